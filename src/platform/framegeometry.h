#pragma once
// A top-level window's outer rectangle: its frame, title bar and borders
// included, as stored window placements have always meant it.
#include <QRect>

class QWidget;

namespace platform {

// Places `window` so that its frame covers `outer`, kept on the screens
// (withinScreens): a place stored on a larger screen, or a window whose
// minimum size is larger than `outer`, would leave part of it beyond the
// edge. The desktop frames a window only once it is shown, so the frame's
// size may not be known yet: the window then takes its size again when it
// first appears.
void placeFrame(QWidget *window, const QRect &outer);

// Where the window's frame lies now.
QRect frameRect(const QWidget *window);

} // namespace platform
