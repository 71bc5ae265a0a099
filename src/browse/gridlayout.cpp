#include "browse/gridlayout.h"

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
    return QRect(place(fw / kColumnDivisors[column]), place(fh / kRowDivisors[row]),
                 place(fw / kWidthDivisor), place(fh / kHeightDivisor));
}

} // namespace browse
