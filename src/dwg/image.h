#pragma once
// Turning the images stored in a preview block into QImages.
#include "dwg/source.h"

#include <QSize>

#include <functional>

namespace dwg::detail {

// Largest side we accept for a preview image; stored previews are a few
// hundred pixels, so anything bigger is a damaged header, and refusing it
// keeps a forged size from making us allocate gigabytes.
constexpr int kMaxPreviewSide = 4096;

// The bytes of one stored image, wherever they lie: `read(at, n)` gives the
// n bytes at offset `at` of an image of `size` bytes (the caller asks only
// within it).
struct StoredImage {
    qint64 size;
    std::function<QByteArray(qint64 at, qint64 n)> read;
};

// A Windows packed DIB (BITMAPINFOHEADER, palette, pixels; no file header),
// uncompressed, with colour masks, or run-length coded (RLE8, RLE4). Throws
// NoPreview for a kind of bitmap it does not draw, Error for a damaged one.
// Uncompressed rows are read a band at a time, so a big bitmap needs no
// buffer of its own size besides the image.
QImage decodeDib(const StoredImage &dib, const Source &src);
QImage decodeDib(const QByteArray &dib, const Source &src);
// The bytes a DIB's size can be read from: its header and colour masks.
constexpr qint64 kDibHeadBytes = 64;
QSize dibSize(const QByteArray &dib);   // invalid size when unreadable

// A complete PNG file (pngimage.cpp).
QImage decodePng(const QByteArray &png, const Source &src);
constexpr qint64 kPngHeadBytes = 24;   // signature and the size in IHDR
QSize pngSize(const QByteArray &png);

} // namespace dwg::detail
