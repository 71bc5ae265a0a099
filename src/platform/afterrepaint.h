#pragma once
// Work that can wait until the window shows what the user asked for: a
// settings write that waits for the disk, say, after a pick whose result
// the user is looking for.
#include <QObject>

#include <functional>

namespace platform {

// Runs `work` once the events already posted have been handled, the
// windows' repaints among them (Qt posts those last of all, so work merely
// queued would run before them). Never runs once `context` is gone.
void afterRepaint(QObject *context, std::function<void()> work);

} // namespace platform
