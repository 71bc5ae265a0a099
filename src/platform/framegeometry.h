#pragma once
// A top-level window's outer rectangle: its frame, title bar and borders
// included, as stored window placements have always meant it.
//
// A window is always placed by its inside, the frame being the desktop's:
// the window manager draws it around the inside wherever that is put. Placed
// by its frame instead, a window lands where its inside was meant to be
// whenever the window system has not yet learnt the frame (before the
// window manager has first shown the window), a title bar too high.
#include <QMargins>
#include <QRect>

class QWidget;

namespace platform {

// Places `window` so that its frame covers `outer`, kept on the screens
// (withinScreens): a place stored on a larger screen, or a window whose
// minimum size is larger than `outer`, would leave part of it beyond the
// edge. Until the desktop has framed the window, its frame is taken to be
// `expected` (what it was when the window was last shown); should the
// frame the desktop draws turn out otherwise, the window is placed once
// more then, unless it is maximised by then.
void placeFrame(QWidget *window, const QRect &outer, const QMargins &expected = {});

// Places the inside of `window` at `inside`, kept on the screens with the
// frame the desktop draws around it (`expected` until it has framed it).
void placeInside(QWidget *window, const QRect &inside, const QMargins &expected = {});

// Where the window's frame lies now, as the window system tells.
QRect frameRect(const QWidget *window);

} // namespace platform
