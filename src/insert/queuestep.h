#pragma once
// The queue step of the insertion routines (Add Queue mode): the drawing is
// appended to the user's queue file and the user told so. Each caller has
// its own wording of the two messages.
#include <QString>

namespace insert {

struct QueueTexts {
    QString addedSecondLine;   // after "Added: <path>" and a line break
    QString nothingTitle;      // title of "No Files Selected for the Drawing Queue"
};

// The Insert button's and cell 1's wording.
QueueTexts insertButtonQueueTexts();
// Cells 2 to 20.
QueueTexts cellQueueTexts();

// Appends `path` when it has more than one character and confirms it;
// otherwise says nothing is selected. A queue file that cannot be written
// is reported. True when the drawing was added.
bool queueDrawing(const QString &user, const QString &path, const QueueTexts &texts);

} // namespace insert
