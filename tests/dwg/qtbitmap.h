#pragma once
// Qt's own BMP reader as the reference for our bitmap decoding: a packed
// DIB becomes a .bmp file by putting the 14-byte file header in front.
#include <QByteArray>
#include <QImage>
#include <cstring>

inline QImage qtDecodedDib(const QByteArray &dib)
{
    auto at32 = [&](int offset) {
        quint32 v = 0;
        std::memcpy(&v, dib.constData() + offset, 4);
        return v;
    };
    const quint32 headerSize = at32(0), colours = at32(32);
    const int bpp = quint8(dib[14]) | quint8(dib[15]) << 8;
    const quint32 palette = bpp <= 8 ? (colours ? colours : 1u << bpp) : 0;
    QByteArray bmp("BM");
    auto put32 = [&](quint32 x) { bmp.append(reinterpret_cast<const char *>(&x), 4); };
    put32(quint32(14 + dib.size()));
    put32(0);
    put32(14 + headerSize + 4 * palette);
    bmp.append(dib);
    return QImage::fromData(bmp, "BMP").convertToFormat(QImage::Format_RGB32);
}
