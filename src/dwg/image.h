#pragma once
// Turning the images stored in a preview block into QImages.
#include "dwg/source.h"

#include <QSize>

namespace dwg::detail {

// Largest side we accept for a preview image; stored previews are a few
// hundred pixels, so anything bigger is a damaged header, and refusing it
// keeps a forged size from making us allocate gigabytes.
constexpr int kMaxPreviewSide = 4096;

// A Windows packed DIB (BITMAPINFOHEADER, palette, pixels; no file header),
// uncompressed, with colour masks, or run-length coded (RLE8, RLE4). Throws
// NoPreview for a kind of bitmap it does not draw, Error for a damaged one.
QImage decodeDib(const QByteArray &dib, const Source &src);
QSize dibSize(const QByteArray &dib);   // invalid size when unreadable

// A complete PNG file (pngimage.cpp).
QImage decodePng(const QByteArray &png, const Source &src);
QSize pngSize(const QByteArray &png);

} // namespace dwg::detail
