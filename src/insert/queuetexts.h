#pragma once
// The wording of the queue step's two messages (Add Queue mode): each
// caller has its own.
#include <QString>

namespace insert {

struct QueueTexts {
    QString addedSecondLine;   // after "Added: <path>" and a line break
    QString nothingTitle;      // title of "No Files Selected for the Drawing Queue"
};

// The Insert button's wording.
QueueTexts insertButtonQueueTexts();
// The wording of cell `cell`'s double-click: cell 1 speaks as the Insert
// button does, cells 2 to 20 alike.
QueueTexts cellQueueTexts(int cell);

} // namespace insert
