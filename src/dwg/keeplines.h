#pragma once
// Shrinking a preview so that its lines survive: each target pixel takes the
// source pixel of its box that stands out most from the picture's paper, so
// a light line on a dark preview and a dark line on a light one both stay.
#include <QImage>

namespace dwg {

// The paper: the colour most of `image` (Format_RGB32 or Format_Indexed8)
// is painted in. On a tie, the colour that reached the count first in
// reading order.
QRgb paperColor(const QImage &image);

// The line-keeping shrink, in one pass over the source's rows (32-bit
// colours, or palette indices as they are) with the paper found once. Boxes split the source evenly; along a side that grows,
// each target pixel reads the one source pixel it falls on.
QImage keepLines(const QImage &image, QSize size);

// The same picture searched box by box, tallying every pixel's colour in a
// hash. Several times slower; it stays as the measure keepLines() is checked
// and timed against.
QImage keepLinesByBox(const QImage &image, QSize size);

} // namespace dwg
