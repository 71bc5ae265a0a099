#pragma once
// What a window does once the desktop has shown it framed. The frame the
// window manager draws is learnt only after the window has first shown,
// and at times only just after its first expose; a window placed by a
// frame guessed before then is placed once more by the real one here.
#include <QMargins>

#include <functional>

class QWidget;

namespace platform {

// Runs `then` once, with the frame drawn around `window`, when the desktop
// has first shown it framed: at its first expose, or at the first expose or
// move after it, that finds the frame drawn; with no frame (a null one)
// when the window is still unframed after a few of them, or at once for a
// window that asks for no title bar. Nothing runs once the window is gone.
void whenFramed(QWidget *window, std::function<void(const QMargins &frame)> then);

// Whether `window` still waits to be shown framed for a placement of its
// own (placeOnScreen, placeOver, keepOnScreen, placeFrame): until then,
// where it shows is not yet where it goes.
bool placementToCome(const QWidget *window);

} // namespace platform
