#pragma once
// The queue step of the insertion routines (Add Queue mode): the drawing is
// appended to the user's queue file and the user told so. Each caller has
// its own wording of the two messages (queuetexts.h).
#include "insert/queuetexts.h"

#include <QString>

#include <functional>

namespace platform {
class LockedWrites;
}

namespace insert {

// Appends `path` when it has more than one character and confirms it;
// otherwise says nothing is selected. A queue file that cannot be written
// is reported. True when the drawing was added.
bool queueDrawing(const QString &user, const QString &path, const QueueTexts &texts);
// The same, the append made as a write of `writes`, after the writes asked
// of it before, off the window's thread; `done(added)` runs on the window's
// thread once the user has been told, not at all when `writes` is gone by
// then.
void queueDrawingLater(platform::LockedWrites &writes, const QString &user, const QString &path,
                       const QueueTexts &texts, std::function<void(bool added)> done);

} // namespace insert
