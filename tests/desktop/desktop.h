#pragma once
// The X desktop a test runs on (under-wm.sh): where the window manager
// shows a window, asked of the X server itself, and a handshake with the
// window manager, so that a test reads a place only once the windows have
// placed themselves and the window manager has done what it was asked.
#include <QList>
#include <QRect>
#include <QString>

class QWidget;

namespace desktop {

// What the desktop shows of a top-level window.
struct Place {
    QRect frame;  // its frame on the screen, title bar included
    QRect inside; // its inside on the screen
    bool maximised = false;
    bool operator==(const Place &) const = default;
};
QString describe(const Place &place); // "x,y wxh" of the frame, and "maximised"

// A window manager that names itself (_NET_SUPPORTING_WM_CHECK) runs on
// the display the program shows its windows on.
bool managed();

// Where `window` is now, as the X server and the window manager tell.
Place placeOf(const QWidget *window);

// Returns once no shown window is still to place itself as the desktop
// first shows it framed (platform::placementToCome), and the window
// manager has handled every request made before, those placements' too (it
// answers a request of its own, made after them, only then), and the
// program has taken in what it heard back. False when a window never
// places itself, or the window manager does not answer.
bool settle();

// What the user asks of the window manager by the title bar's buttons.
void maximise(const QWidget *window);
void restore(const QWidget *window); // from maximised
void pressCloseBox(const QWidget *window);

} // namespace desktop
