#include "browse/gridlayout.h"

#include <algorithm>
#include <cmath>

namespace browse {
namespace {
constexpr double kWidthDivisor = 5.25;
constexpr double kHeightDivisor = 4.3;
constexpr double kColumnDivisors[5] = {43, 4.67, 2.465, 1.675, 1.27};
constexpr double kRowDivisors[4] = {21.5, 3.55, 1.94, 1.334};

// The cells take single-precision placements, as the grid always did.
int place(double v) { return int(std::lround(float(v))); }
} // namespace

QRect gridCellRect(int cell, QSize frame)
{
    const double fw = frame.width();
    const double fh = frame.height();
    const int column = (cell - 1) % 5;
    const int row = (cell - 1) / 5;
    const int left = place(fw / kColumnDivisors[column]);
    const int top = place(fh / kRowDivisors[row]);
    int width = place(fw / kWidthDivisor);
    int height = place(fh / kHeightDivisor);
    // The fractions leave slivers between some neighbours, which would show
    // the frame's grey as lines across the black grid: a cell reaches on to
    // the cell at its right and the one below it.
    if (column < 4)
        width = std::max(width, place(fw / kColumnDivisors[column + 1]) - left);
    if (row < 3)
        height = std::max(height, place(fh / kRowDivisors[row + 1]) - top);
    return QRect(left, top, width, height);
}

} // namespace browse
