#pragma once
// The wording of the queue step's two messages (Add Queue mode): each
// caller has its own.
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

} // namespace insert
