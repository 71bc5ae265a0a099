#include "platform/framegeometry.h"

#include "platform/onscreen.h"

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
    if (!drawnFrame(window).isNull())
        return;
    // Placed once more as the desktop first shows it framed, when the frame
    // it drew is not the one the window was placed for; a window maximised
    // or minimised by then is the window manager's to place.
    whenFramed(window, [window, outer, frame](const QMargins &drawn) {
        const bool normal = !(window->windowState()
                              & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
        if (normal && !drawn.isNull() && drawn != frame)
            placeFor(window, outer, drawn);
    });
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
