#pragma once
// Work that waits for a widget's first paint.
#include <functional>

class QWidget;

namespace browse {

// Calls `then` once `widget` has been painted the first time, after that
// paint is over (on a later turn of the event loop); never once `widget`
// is gone.
void afterFirstPaint(QWidget *widget, std::function<void()> then);

} // namespace browse
