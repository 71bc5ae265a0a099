#include "platform/framegeometry.h"

#include "platform/onscreen.h"

#include <QEvent>
#include <QMargins>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace platform {
namespace {

QMargins sureMargins(const QMargins &frame)
{
    return {std::max(0, frame.left()), std::max(0, frame.top()), std::max(0, frame.right()),
            std::max(0, frame.bottom())};
}

QSize innerSize(const QSize &outer, const QMargins &frame)
{
    return outer.shrunkBy(sureMargins(frame)).expandedTo(QSize(1, 1));
}

// Sizes `window` for the frame `outer` and gives back where that frame goes:
// kept on the screens, at the size the window took (its minimum may be
// larger than asked).
QRect sizeFor(QWidget *window, const QRect &outer, const QMargins &frame)
{
    const QMargins margins = sureMargins(frame);
    window->resize(innerSize(outer.size(), margins));
    const QRect taken(outer.topLeft(), window->size().grownBy(margins));
    const QRect fitted = withinScreens(window, taken, margins);
    if (fitted.size() != taken.size())
        window->resize(fitted.size().shrunkBy(margins));
    return fitted;
}

// Places the window once more when the desktop has framed it, the frame
// being known then. The frame is asked of the window system each time,
// never taken from the widget's cache: a window shown while another closes
// can be exposed before its frame is known, and placing it then would put
// its inside where its frame belongs. A window the desktop never frames is
// left as first placed after a few events; it goes after that one time.
class FrameSizer : public QObject {
public:
    FrameSizer(QWidget *window, const QRect &outer) : QObject(window), m_window(window), m_outer(outer)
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
        // A frame still being made can read as none or as less than none.
        const QMargins frame = m_window->windowHandle()->frameMargins();
        const bool known = frame.left() >= 0 && frame.top() > 0 && frame.right() >= 0 && frame.bottom() >= 0;
        if (!known && ++m_waited < kPatience)
            return false;
        watched->removeEventFilter(this);
        // Resized first: a widget's resize sends its own idea of its place
        // along, which would undo the frame's.
        const QRect outer = sizeFor(m_window, m_outer, frame);
        m_window->windowHandle()->setFramePosition(outer.topLeft());
        deleteLater();
        return false;
    }

private:
    static constexpr int kPatience = 16;
    QPointer<QWidget> m_window;
    QRect m_outer;
    int m_waited = 0;
};

} // namespace

void placeFrame(QWidget *window, const QRect &outer)
{
    window->winId(); // the native window, to watch for its first appearance
    const QRect fitted = sizeFor(window, outer, window->windowHandle()->frameMargins());
    if (window->isVisible()) {
        // Framed already: a top-level's position is its frame's corner.
        window->move(fitted.topLeft());
        return;
    }
    // The frame's corner, whatever the frame turns out to be; the window
    // has its own place, which nothing centres it away from.
    window->windowHandle()->setFramePosition(fitted.topLeft());
    window->setAttribute(Qt::WA_Moved);
    new FrameSizer(window, outer);
}

QRect frameRect(const QWidget *window)
{
    return window->frameGeometry();
}

} // namespace platform
