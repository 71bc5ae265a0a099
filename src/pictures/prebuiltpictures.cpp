#include "pictures/prebuiltpictures.h"

#include <QImage>

#include <algorithm>

namespace images::prebuilt {

QPixmap find(const Picture *first, const Picture *last, int list, int index)
{
    const Picture *found = std::find_if(first, last, [&](const Picture &p) { return p.list == list && p.index == index; });
    if (found == last)
        return {};
    // Read where the data lies; the pixmap takes its own copy.
    QImage image(reinterpret_cast<const uchar *>(found->argb), found->width, found->height, found->width * 4,
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(kPixelRatio);
    return QPixmap::fromImage(image);
}

} // namespace images::prebuilt
