#pragma once
// What differs between the twenty cells' double-clicks. Every cell inserts
// its own drawing through the one insertion engine; the rest of a run is
// the same for all. Only the wording of the two queue messages differs
// (cell 1 speaks as the Insert button does), and only cells 1 to 3 are
// asked whether they take the drawing list's double-click.
#include "insert/queuestep.h"

namespace insert {

struct CellRow {
    QueueTexts queue;        // the queue messages of this cell's double-click
    bool takesListDoubleClick = false;
};

// Cell `cell`, 1 to 20.
const CellRow &cellRow(int cell);

} // namespace insert
