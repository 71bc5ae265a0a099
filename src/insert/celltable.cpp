/*
 * Looks up a cell's queue wording and list double-click flag in a fixed twenty-row table.
 */
#include "insert/celltable.h"

#include <algorithm>
#include <array>

namespace insert {
namespace {

CellRow row(const QueueTexts &queue, bool list) { return {queue, list}; }

// One row a cell, in cell order.
const std::array<CellRow, 20> &rows()
{
    const QueueTexts button = insertButtonQueueTexts();
    const QueueTexts cell = cellQueueTexts();
    // Built once, on the first call; every later call returns the same table.
    static const std::array<CellRow, 20> table{
        row(button, true),  row(cell, true),   row(cell, true),   row(cell, false),  row(cell, false),   // 1-5
        row(cell, false),   row(cell, false),  row(cell, false),  row(cell, false),  row(cell, false),   // 6-10
        row(cell, false),   row(cell, false),  row(cell, false),  row(cell, false),  row(cell, false),   // 11-15
        row(cell, false),   row(cell, false),  row(cell, false),  row(cell, false),  row(cell, false),   // 16-20
    };
    return table;
}

} // namespace

const CellRow &cellRow(int cell)
{
    // Cells out of range are clamped: 0 reads as cell 1 and 25 as cell 20.
    return rows()[std::size_t(std::clamp(cell, 1, 20) - 1)];
}

} // namespace insert
