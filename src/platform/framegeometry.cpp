#include "platform/framegeometry.h"

#include "platform/onscreen.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace platform {
namespace {

// A frame still being made can read as less than none.
QMargins sureMargins(const QMargins &frame)
{
    return {std::max(0, frame.left()), std::max(0, frame.top()), std::max(0, frame.right()),
            std::max(0, frame.bottom())};
}

// Places the inside of `window` for the frame `outer` drawn as `frame`:
// kept on the screens, at the size the window takes (its minimum may be
// larger than asked). The window has placed itself then, even where it
// already was: nothing centres it over another as it shows.
void placeFor(QWidget *window, const QRect &outer, const QMargins &frame)
{
    const QSize inner = outer.size().shrunkBy(frame).expandedTo(window->minimumSize()).boundedTo(window->maximumSize());
    const QRect taken(outer.topLeft(), inner.grownBy(frame));
    window->setGeometry(withinScreens(window, taken, frame).marginsRemoved(frame));
}

// Places the window once more as the desktop first shows it framed, when
// the frame it drew is not the one the window was placed for. A window the
// desktop never frames is left as first placed after a few events; a
// window maximised or minimised by then is the window manager's to place.
// It goes after that one time.
class FrameSizer : public QObject {
public:
    FrameSizer(QWidget *window, const QRect &outer, const QMargins &assumed)
        : QObject(window), m_window(window), m_outer(outer), m_assumed(assumed)
    {
        window->windowHandle()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Not on a resize: the window's own resizing would wear out the
        // patience before the desktop has framed it.
        const QEvent::Type type = event->type();
        if (type != QEvent::Expose && type != QEvent::Move)
            return false;
        if (!m_window || !m_window->isVisible())
            return false;
        const QMargins frame = drawnFrame(m_window);
        if (frame.isNull() && ++m_waited < kPatience)
            return false;
        watched->removeEventFilter(this);
        const bool normal = !(m_window->windowState()
                              & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
        if (normal && !frame.isNull() && frame != m_assumed)
            placeFor(m_window, m_outer, frame);
        deleteLater();
        return false;
    }

private:
    static constexpr int kPatience = 16;
    QPointer<QWidget> m_window;
    QRect m_outer;
    QMargins m_assumed;
    int m_waited = 0;
};

// The frame the desktop drew around `window`, or `expected` until it has.
QMargins frameToPlaceBy(const QWidget *window, const QMargins &expected)
{
    const QMargins drawn = drawnFrame(window);
    return drawn.isNull() ? sureMargins(expected) : drawn;
}

} // namespace

void placeFrame(QWidget *window, const QRect &outer, const QMargins &expected)
{
    const QMargins frame = frameToPlaceBy(window, expected);
    placeFor(window, outer, frame);
    if (drawnFrame(window).isNull()) {
        window->winId(); // the native window, to watch for its first appearance
        new FrameSizer(window, outer, frame);
    }
}

void placeInside(QWidget *window, const QRect &inside, const QMargins &expected)
{
    const QMargins frame = frameToPlaceBy(window, expected);
    placeFor(window, inside.marginsAdded(frame), frame);
}

QRect frameRect(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    return handle ? handle->frameGeometry() : window->frameGeometry();
}

} // namespace platform
