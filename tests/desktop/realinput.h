#pragma once
// Input as a user gives it: pointer moves, button presses and key strokes
// sent to the X server through its XTest extension, so the program gets them
// as it gets a real mouse's and keyboard's, with the server's own times,
// through the window manager, with hover and double-click made by Qt's own
// reading of the server's events (QTest's mouse functions skip all of that).
//
// Each call only sends; arrived() is the handshake that the program has
// taken in everything sent so far.
#include <QPoint>
#include <Qt>

class QWidget;

namespace realinput {

// Whether the display the program shows its windows on takes XTest input.
bool available();

// Moves the pointer to `global`, a point of the screen.
void moveTo(QPoint global);
// The point `local` of `widget` on the screen.
QPoint onScreen(const QWidget *widget, QPoint local);

// A button pressed or released; the server takes it `afterMs` after the
// event before it, as a hand's pace would.
void press(Qt::MouseButton button = Qt::LeftButton, int afterMs = 0);
void release(Qt::MouseButton button = Qt::LeftButton, int afterMs = 0);
// A click, and a double-click with `gapMs` between its four steps, where
// the pointer is.
void click(Qt::MouseButton button = Qt::LeftButton);
void doubleClick(int gapMs = 80, Qt::MouseButton button = Qt::LeftButton);

// A key (an X keysym: 0xff0d is Return) pressed and released.
void tapKey(unsigned keysym);

// Returns once the server has carried out everything sent so far and the
// program has taken in the events that came of it; false when the server
// did not answer.
bool arrived();

} // namespace realinput
