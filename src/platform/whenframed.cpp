#include "platform/whenframed.h"

#include "platform/onscreen.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace platform {
namespace {

// A window that asks for no title bar gets no frame from the desktop: it
// is shown framed as it is first exposed.
bool untitled(const QWidget *window)
{
    const Qt::WindowFlags flags = window->windowFlags();
    return flags.testFlag(Qt::FramelessWindowHint)
        || (flags.testFlag(Qt::CustomizeWindowHint) && !flags.testFlag(Qt::WindowTitleHint));
}

// Watches the native window of its window, whose child it is, until the
// desktop has shown it framed; does what was asked, once, and goes.
class WhenFramed : public QObject {
public:
    WhenFramed(QWidget *window, std::function<void(const QMargins &)> then)
        : QObject(window), m_window(window), m_then(std::move(then))
    {
        window->windowHandle()->installEventFilter(this);
    }

    bool waiting() const { return m_waiting; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Not on a resize: the window's own resizing would wear out the
        // patience before the desktop has framed it.
        const QEvent::Type type = event->type();
        if (!m_waiting || (type != QEvent::Expose && type != QEvent::Move) || !m_window || !m_window->isVisible())
            return false;
        m_exposed = m_exposed || type == QEvent::Expose;
        if (!m_exposed)
            return false;
        // The first expose may come before the window system has learnt
        // the frame: the move that brings it follows.
        const QMargins frame = drawnFrame(m_window);
        if (frame.isNull() && !untitled(m_window) && ++m_unframed < kPatience)
            return false;
        watched->removeEventFilter(this);
        m_waiting = false;
        m_then(frame);
        deleteLater();
        return false;
    }

private:
    static constexpr int kPatience = 16;
    QPointer<QWidget> m_window;
    std::function<void(const QMargins &)> m_then;
    bool m_exposed = false;
    int m_unframed = 0;
    bool m_waiting = true;
};

} // namespace

void whenFramed(QWidget *window, std::function<void(const QMargins &frame)> then)
{
    window->winId(); // the native window, to watch for its first appearance
    new WhenFramed(window, std::move(then));
}

bool placementToCome(const QWidget *window)
{
    const QObjectList &children = window->children();
    return std::any_of(children.begin(), children.end(), [](const QObject *child) {
        const auto *watch = dynamic_cast<const WhenFramed *>(child);
        return watch && watch->waiting();
    });
}

} // namespace platform
