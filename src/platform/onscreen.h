#pragma once
// Where a window opens: wholly on the screen that holds the window it was
// opened from (its parent, else the window the user is working in), centred
// over that window, and shrunk to the screen's free area where it is larger.
// Left to the window manager, a large window could open partly off-screen.
class QWidget;

namespace platform {

// Places `window` so, now; its frame's margins are those it has once shown,
// or until then those of the window it was opened from.
void placeOnScreen(QWidget *window);

// Places `window` so when it is first shown, unless it has placed itself by
// then (a stored placement), and once more when its real frame is known.
void keepOnScreen(QWidget *window);

} // namespace platform
