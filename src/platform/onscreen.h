#pragma once
// Where a window opens: wholly on the screen that holds the window it was
// opened from (its parent, else the window the user is working in), centred
// over that window, and shrunk to the screen's free area where it is larger;
// one that cannot be made that small (a fixed dialog on a small screen, or
// in large type) scrolls to the controls that do not fit. Left to the window
// manager, a large window could open partly off-screen.
#include <QMargins>
#include <QRect>

#include <functional>

class QWidget;

namespace platform {

// Places `window` so, now; its frame's margins are those it has once shown,
// or until then those of the window it was opened from.
void placeOnScreen(QWidget *window);

// Places the dialog `dialog`, shown at its size by now, centred over the
// window `opener` it answers (over where that one was last shown, while it
// is hidden; over the screen's middle without one), by their insides and
// wholly on the screen; once more when the desktop has framed the dialog.
// Its controls stay as they are: a dialog is never turned into a scrolled
// pane.
void placeOver(QWidget *dialog, const QWidget *opener);

// Places `window` so when it is first shown, unless it has placed itself by
// then (a stored placement), and once more when its real frame is known.
void keepOnScreen(QWidget *window);

// Where the frame `outer` of `window` (its margins `frame`) may go: where it
// is, when the screens' free areas hold all of it; else moved into the free
// area of the screen that shows most of it, and shrunk to that area where
// it is larger, though never below the window's minimum size. A place kept
// from a larger screen would leave a window's controls beyond the edge. In
// large type, where the program's pixels and the screen's are rounded to
// each other, a window is kept a pixel or two within the edges, so that it
// is wholly on the screen however they round.
QRect withinScreens(const QWidget *window, const QRect &outer, const QMargins &frame);

// The frame the desktop draws around `window`: none before it has framed
// it (the window has not yet been shown).
QMargins drawnFrame(const QWidget *window);

// Runs `then` once, with the frame drawn around `window`, when the desktop
// has first shown it framed: at its first expose, or at the first expose or
// move after it, that finds the frame drawn; with no frame (a null one)
// when the window is still unframed after a few of them, or at once for a
// window that asks for no title bar. Nothing runs once the window is gone.
// The frame is learnt only after the window has first shown, at times only
// just after its first expose: a window placed by a frame guessed before
// then is placed once more by the real one here.
void whenFramed(QWidget *window, std::function<void(const QMargins &frame)> then);

// Whether `window` still waits to be shown framed for a placement of its
// own (placeOnScreen, placeOver, keepOnScreen, placeFrame): until then,
// where it shows is not yet where it goes.
bool placementToCome(const QWidget *window);

} // namespace platform
