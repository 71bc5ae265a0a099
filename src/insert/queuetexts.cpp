/*
 * Builds the wording of the queue step's two messages for the Insert button and for cell
 * double-clicks.
 */
#include "insert/queuetexts.h"

namespace insert {

QueueTexts insertButtonQueueTexts()
{
    return {QStringLiteral("to the Drawing Queue"), QStringLiteral("Please Select a File to add to Drawing Queue!")};
}

QueueTexts cellQueueTexts(int cell)
{
    if (cell == 1)
        return insertButtonQueueTexts();
    // Every cell but 1, whatever its number, gets this wording.
    return {QStringLiteral("to the Drawing  Queue"), QStringLiteral("Please Select a File to add to the Drawing Queue!")};
}

} // namespace insert
