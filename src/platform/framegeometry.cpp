#include "platform/framegeometry.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace platform {
namespace {

QSize innerSize(const QWidget *window, const QSize &outer)
{
    const QSize frame = window->frameGeometry().size() - window->size();
    return (outer - frame).expandedTo(QSize(1, 1));
}

// Places the window once more when it is first exposed, the frame being
// known then; it goes after that one time.
class FrameSizer : public QObject {
public:
    FrameSizer(QWidget *window, const QRect &outer) : QObject(window), m_window(window), m_outer(outer)
    {
        window->windowHandle()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && m_window && m_window->isVisible()) {
            watched->removeEventFilter(this);
            m_window->move(m_outer.topLeft());
            m_window->resize(innerSize(m_window, m_outer.size()));
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QWidget> m_window;
    QRect m_outer;
};

} // namespace

void placeFrame(QWidget *window, const QRect &outer)
{
    window->winId(); // the native window, to watch for its first appearance
    // A top-level's position is its frame's corner.
    window->move(outer.topLeft());
    window->resize(innerSize(window, outer.size()));
    if (!window->isVisible())
        new FrameSizer(window, outer);
}

QRect frameRect(const QWidget *window)
{
    return window->frameGeometry();
}

} // namespace platform
