#pragma once
// The queue step of the insertion routines (Add Queue mode): the drawing is
// appended to the user's queue file and the user told so. Each caller has
// its own wording of the two messages (queuetexts.h).
#include "insert/queuetexts.h"

#include <QString>

#include <functional>

class QObject;

namespace insert {

class RecordWrites;

// Appends `path` when it has more than one character and confirms it;
// otherwise says nothing is selected. A queue file that cannot be written
// is reported. True when the drawing was added.
bool queueDrawing(const QString &user, const QString &path, const QueueTexts &texts);
// The same, the append made by `records`, after the records asked before
// it, whenever the queue's lock comes; the user is told what became of it
// then, whatever window asked. `kept(true)` runs once the line is written
// or waits (RecordWrites::write()), unless `context` is gone by then;
// `kept(false)` at once for a path that may not be queued (told).
void queueDrawingLater(RecordWrites &records, const QString &user, const QString &path, const QueueTexts &texts,
                       QObject *context, std::function<void(bool kept)> kept);

} // namespace insert
