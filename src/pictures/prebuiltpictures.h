#pragma once
// Pictures the build draws once (tools/mkpictures writes them into the
// program as data), so that a start does not draw the ribbon's pictures and
// the logo again: drawing them took milliseconds of every start. Each is the
// drawing routine's own result, kept as premultiplied 32-bit pixels at
// twice its size in device-independent pixels.
#include <QPixmap>

namespace images::prebuilt {

struct Picture {
    int list;    // the image list (1, 3, 4); 0 for the logo
    int index;   // the image's index in its list; the logo's size
    int width, height;
    const quint32 *argb;
};

constexpr qreal kPixelRatio = 2.0;
// The logo's sizes a start shows: the window icon and the ribbon's logo.
constexpr int kLogoSizes[] = {43, 64};

extern const Picture kPictures[];
extern const int kPictureCount;
extern const Picture kLogos[];
extern const int kLogoCount;

// The picture of `list` and `index` among [first, last); null when the build
// drew none.
QPixmap find(const Picture *first, const Picture *last, int list, int index);

} // namespace images::prebuilt
