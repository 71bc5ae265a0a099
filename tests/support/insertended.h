#pragma once
// An insert goes on through the event loop after its gesture has returned,
// as the CAD program answers: a test waits for it to end before it looks at
// what the insert left.
#include "insert/insertion.h"

#include <QTest>

inline bool insertEnded(const insert::Options &options)
{
    // The limit only catches an insert that never ends, so it is wide
    // enough for a loaded or sanitized build.
    return QTest::qWaitFor([&options] { return !options.inserts.underWay(); }, 120000);
}
