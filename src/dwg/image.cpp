#include "dwg/image.h"

#include <array>
#include <cstring>

namespace dwg::detail {
namespace {

struct DibHeader {
    qint64 width = 0, height = 0;  // height < 0: rows stored top-down
    int bpp = 0;
    quint32 compression = 0;
    qint64 headerSize = 0;
    qint64 paletteEntries = 0;
    int paletteEntrySize = 4;
    std::array<quint32, 3> masks{0x00FF0000, 0x0000FF00, 0x000000FF};
};

constexpr quint32 kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3;

// Reads the header and the colour masks; returns false if the bytes do not
// form a header we understand.
bool parseHeader(const QByteArray &dib, DibHeader &h)
{
    if (dib.size() < 12)
        return false;
    const char *p = dib.constData();
    h.headerSize = le32(p);
    if (h.headerSize == 12) {  // old OS/2 core header
        h.width = le16(p + 4);
        h.height = qint16(le16(p + 6));
        h.bpp = le16(p + 10);
        h.paletteEntrySize = 3;
        h.paletteEntries = h.bpp <= 8 ? (1 << h.bpp) : 0;
        return true;
    }
    if (h.headerSize < 40 || dib.size() < 40)
        return false;
    h.width = qint32(le32(p + 4));
    h.height = qint32(le32(p + 8));
    h.bpp = le16(p + 14);
    h.compression = le32(p + 16);
    const quint32 used = le32(p + 32);
    if (h.bpp > 8)
        h.paletteEntries = used;          // optional table, skipped
    else
        h.paletteEntries = used ? used : (1 << h.bpp);
    if (h.compression == kBiBitfields) {
        if (dib.size() < 52)
            return false;
        for (int i = 0; i < 3; ++i)
            h.masks[i] = le32(p + 40 + 4 * i);
        if (h.headerSize == 40)
            h.headerSize += 12;            // masks follow a plain header
    }
    return true;
}

int shiftOf(quint32 mask)
{
    int s = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++s;
    }
    return s;
}

// Scales a masked channel to 0..255.
int channel(quint32 pixel, quint32 mask)
{
    if (!mask)
        return 0;
    const quint32 max = mask >> shiftOf(mask);
    return int(((pixel & mask) >> shiftOf(mask)) * 255 / max);
}

// Masked pixels (16 bits, or BITFIELDS): the general, slower path.
QRgb maskedPixel(const char *row, qint64 x, const DibHeader &h)
{
    if (h.bpp == 16) {
        const quint32 v = le16(row + 2 * x);
        if (h.compression != kBiBitfields)   // 5-5-5
            return qRgb(((v >> 10) & 31) * 255 / 31, ((v >> 5) & 31) * 255 / 31, (v & 31) * 255 / 31);
        return qRgb(channel(v, h.masks[0]), channel(v, h.masks[1]), channel(v, h.masks[2]));
    }
    const quint32 v = le32(row + 4 * x);
    return qRgb(channel(v, h.masks[0]), channel(v, h.masks[1]), channel(v, h.masks[2]));
}

// One row of palette indices (1, 4 or 8 bits) into bytes.
void decodeIndexRow(const char *row, uchar *out, const DibHeader &h)
{
    const auto *r = reinterpret_cast<const uchar *>(row);
    const qint64 w = h.width;
    switch (h.bpp) {
    case 1:
        for (qint64 x = 0; x < w; ++x)
            out[x] = (r[x >> 3] >> (7 - (x & 7))) & 1;
        return;
    case 4:
        for (qint64 x = 0; x < w; ++x)
            out[x] = (r[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF;
        return;
    default:
        std::memcpy(out, r, size_t(w));
    }
}

// One row of colours into 32-bit pixels. With BI_RGB the fourth byte of a
// 32-bit pixel is padding, not alpha.
void decodeRow(const char *row, QRgb *out, const DibHeader &h)
{
    const auto *r = reinterpret_cast<const uchar *>(row);
    const qint64 w = h.width;
    switch (h.bpp) {
    case 24:
        for (qint64 x = 0; x < w; ++x)
            out[x] = qRgb(r[3 * x + 2], r[3 * x + 1], r[3 * x]);
        return;
    case 32:
        if (h.compression == kBiRgb) {
            for (qint64 x = 0; x < w; ++x)
                out[x] = qRgb(r[4 * x + 2], r[4 * x + 1], r[4 * x]);
            return;
        }
        [[fallthrough]];
    default:
        for (qint64 x = 0; x < w; ++x)
            out[x] = maskedPixel(row, x, h);
    }
}

// The depths and compressions we draw; anything else is a valid kind of
// bitmap (JPEG or PNG inside a DIB, 2 or 64 bits) that we leave undrawn.
bool drawable(const DibHeader &h)
{
    switch (h.compression) {
    case kBiRgb: return h.bpp == 1 || h.bpp == 4 || h.bpp == 8 || h.bpp == 16 || h.bpp == 24 || h.bpp == 32;
    case kBiRle8: return h.bpp == 8;
    case kBiRle4: return h.bpp == 4;
    case kBiBitfields: return h.bpp == 16 || h.bpp == 32;
    default: return false;
    }
}

// Run-length coded pixels: (count, index) runs, or an escape (0, code):
// 0 ends a row, 1 ends the bitmap, 2 moves right and up by the next two
// bytes, and 3 or more starts that many literal indices, padded to two
// bytes. Pixels the stream skips keep palette index 0, as Qt's own reader
// leaves them; a stream that stops early leaves the rest so as well, and
// runs past a row's end are clipped rather than wrapped.
void decodeRle(const uchar *p, qint64 n, const DibHeader &h, QImage &image)
{
    const bool nibbles = h.compression == kBiRle4;
    const qint64 rows = image.height(), width = image.width();
    qint64 x = 0, row = 0;   // row in stored order
    const auto put = [&](int index) {
        if (x < width && row < rows) {
            const qint64 y = h.height > 0 ? rows - 1 - row : row;
            image.scanLine(int(y))[x] = uchar(index);
        }
        ++x;
    };
    const auto nibble = [](quint8 byte, qint64 i) { return (i & 1) ? byte & 0x0F : byte >> 4; };
    for (qint64 i = 0; i + 1 < n && row < rows;) {
        const quint8 count = p[i], code = p[i + 1];
        i += 2;
        if (count) {
            for (int k = 0; k < count && x < width; ++k)
                put(nibbles ? nibble(code, k) : code);
        } else if (code == 0) {
            x = 0;
            ++row;
        } else if (code == 1) {
            return;
        } else if (code == 2) {
            if (i + 1 >= n)
                return;
            x += p[i];
            row += p[i + 1];
            i += 2;
        } else {
            const qint64 bytes = nibbles ? (code + 1) / 2 : code;
            if (bytes > n - i)
                return;
            for (int k = 0; k < code && x < width; ++k)
                put(nibbles ? nibble(p[i + k / 2], k) : p[i + k]);
            i += bytes + (bytes & 1);
        }
    }
}

// The colours of every index the depth can hold; indices past the stored
// palette show black.
QList<QRgb> colourTable(const StoredImage &dib, const DibHeader &h)
{
    QList<QRgb> table(qsizetype(1) << h.bpp, qRgb(0, 0, 0));
    const qint64 used = qMin<qint64>(h.paletteEntries, table.size());
    const QByteArray palette = dib.read(h.headerSize, used * h.paletteEntrySize);
    for (qint64 i = 0; i < used; ++i) {
        const auto *e = reinterpret_cast<const uchar *>(palette.constData() + i * h.paletteEntrySize);
        table[i] = qRgb(e[2], e[1], e[0]);
    }
    return table;
}

} // namespace

QSize dibSize(const QByteArray &dib)
{
    DibHeader h;
    if (!parseHeader(dib, h))
        return {};
    const qint64 limit = kMaxPreviewSide + 1;
    return QSize(int(qBound(qint64(-1), h.width, limit)), int(qBound(qint64(-1), qAbs(h.height), limit)));
}

QImage decodeDib(const StoredImage &dib, const Source &src)
{
    DibHeader h;
    if (!parseHeader(dib.read(0, qMin(dib.size, kDibHeadBytes)), h))
        src.fail(QStringLiteral("the preview bitmap header is damaged"));
    if (h.width <= 0 || h.height == 0 || h.width > kMaxPreviewSide || qAbs(h.height) > kMaxPreviewSide)
        src.fail(QStringLiteral("the preview bitmap has an impossible size (%1 x %2)").arg(h.width).arg(h.height));
    if (!drawable(h))
        src.noPreview(QStringLiteral("the preview bitmap is of a kind Quorvel does not draw (%1 bits, compression %2)")
                          .arg(h.bpp).arg(h.compression));

    const bool runLength = h.compression == kBiRle8 || h.compression == kBiRle4;
    const qint64 rows = qAbs(h.height);
    const qint64 stride = ((h.width * h.bpp + 31) / 32) * 4;
    const qint64 paletteOffset = h.headerSize;
    const qint64 pixelOffset = paletteOffset + h.paletteEntries * h.paletteEntrySize;
    if (h.paletteEntries > 1 << 16 || pixelOffset > dib.size
        || (!runLength && stride * rows > dib.size - pixelOffset))
        src.fail(QStringLiteral("the preview bitmap is cut short"));

    // Palette bitmaps stay palette images: a quarter of the memory, and
    // they draw the same.
    const bool indexed = h.bpp <= 8;
    QImage image(int(h.width), int(rows), indexed ? QImage::Format_Indexed8 : QImage::Format_RGB32);
    if (image.isNull())
        src.fail(QStringLiteral("not enough memory for the preview bitmap"));
    if (indexed)
        image.setColorTable(colourTable(dib, h));
    if (runLength) {
        image.fill(0);
        const QByteArray coded = dib.read(pixelOffset, dib.size - pixelOffset);
        decodeRle(reinterpret_cast<const uchar *>(coded.constData()), coded.size(), h, image);
        return image;
    }
    constexpr qint64 kBand = 32 * 1024;
    const qint64 bandRows = qMax<qint64>(1, kBand / stride);
    for (qint64 first = 0; first < rows; first += bandRows) {
        const qint64 count = qMin(bandRows, rows - first);
        const QByteArray band = dib.read(pixelOffset + first * stride, count * stride);
        for (qint64 stored = first; stored < first + count; ++stored) {
            const qint64 y = h.height > 0 ? rows - 1 - stored : stored;
            const char *row = band.constData() + (stored - first) * stride;
            if (indexed)
                decodeIndexRow(row, image.scanLine(int(y)), h);
            else
                decodeRow(row, reinterpret_cast<QRgb *>(image.scanLine(int(y))), h);
        }
    }
    return image;
}

QImage decodeDib(const QByteArray &dib, const Source &src)
{
    return decodeDib(StoredImage{dib.size(), [&dib](qint64 at, qint64 n) {
                                     return QByteArray::fromRawData(dib.constData() + at, n);
                                 }},
                     src);
}

QSize pngSize(const QByteArray &png)
{
    // Signature (8), IHDR length and type (8), then big-endian width, height.
    if (png.size() < 24 || !png.startsWith("\x89PNG\r\n\x1a\n") || png.mid(12, 4) != "IHDR")
        return {};
    auto be32 = [&](int at) {
        const auto *p = reinterpret_cast<const uchar *>(png.constData() + at);
        return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3];
    };
    return QSize(int(qMin<quint32>(be32(16), kMaxPreviewSide + 1)),
                 int(qMin<quint32>(be32(20), kMaxPreviewSide + 1)));
}

} // namespace dwg::detail
