#pragma once
// Where the twenty cells sit inside the grid frame: fixed fractions of the
// frame's size. The column and row offsets are deliberately not even: they
// are the design's own, so each cell keeps its place and size; a cell
// reaches on to its neighbours, so the cells tile the grid without gaps.
#include <QRect>
#include <QSize>

namespace browse {

// Cell n (1 to 20, along the rows) in a frame of `frame` pixels.
QRect gridCellRect(int cell, QSize frame);

} // namespace browse
