/*
 * Builds an uncompressed AVI in memory and writes it in one go. aviFromFrames turns each frame
 * into bottom-up BGR rows and packs them as "00db" chunks in the "movi" list, filling the "idx1"
 * index alongside. It then wraps headers, movie data and index in one RIFF chunk. The header
 * builders need only size, frame count, rate and bytes per frame, all fixed by the first frame.
 * writeAvi goes through QSaveFile, so an existing file is replaced only when commit succeeds.
 */
#include "aviwriter.h"

#include <QSaveFile>
#include <QtEndian>

namespace mkclip {
namespace {

void put32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

void put16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void putTag(QByteArray &out, const char *tag) { out.append(tag, 4); }

// A chunk: tag, size, data, a pad byte to keep chunks on even offsets.
QByteArray chunk(const char *tag, const QByteArray &data)
{
    QByteArray out;
    putTag(out, tag);
    put32(out, quint32(data.size()));
    out += data;
    // The size field counts the data alone, never the pad byte.
    if (data.size() % 2)
        out.append('\0');
    return out;
}

// A LIST chunk: its data opens with the four-character list type, then the body.
QByteArray list(const char *type, const QByteArray &body)
{
    QByteArray data;
    putTag(data, type);
    data += body;
    return chunk("LIST", data);
}

// Rounds three bytes per pixel up to a multiple of four: width 5 needs 15 bytes and is stored as
// 16, while width 56 gives 168 as it is.
int rowStride(int width) { return (width * 3 + 3) & ~3; }

// Bottom-up BGR rows padded to four bytes: a DIB as AVI stores it.
QByteArray dibBits(const QImage &frame)
{
    const QImage img = frame.convertToFormat(QImage::Format_RGB888);
    const int stride = rowStride(img.width());
    QByteArray bits(qsizetype(stride) * img.height(), '\0');
    for (int y = 0; y < img.height(); ++y) {
        const uchar *src = img.constScanLine(img.height() - 1 - y);
        char *dst = bits.data() + qsizetype(y) * stride;
        for (int x = 0; x < img.width(); ++x) {
            // Swaps red and blue, since RGB888 holds R, G, B and the DIB wants B, G, R.
            dst[x * 3] = char(src[x * 3 + 2]);
            dst[x * 3 + 1] = char(src[x * 3 + 1]);
            dst[x * 3 + 2] = char(src[x * 3]);
        }
    }
    return bits;
}

QByteArray mainHeader(int w, int h, int frames, int fps, int frameBytes)
{
    QByteArray a;
    // With 12 frames per second this is 83333.
    put32(a, quint32(1000000 / fps)); // microseconds per frame
    put32(a, quint32(frameBytes * fps));
    put32(a, 0);
    put32(a, 0x10); // has an index
    put32(a, quint32(frames));
    put32(a, 0);
    put32(a, 1); // streams
    put32(a, quint32(frameBytes));
    put32(a, quint32(w));
    put32(a, quint32(h));
    for (int i = 0; i < 4; ++i)
        put32(a, 0);
    return chunk("avih", a);
}

QByteArray streamHeader(int w, int h, int frames, int fps, int frameBytes)
{
    QByteArray s;
    putTag(s, "vids");
    putTag(s, "DIB ");
    put32(s, 0);
    put16(s, 0);
    put16(s, 0);
    put32(s, 0);
    put32(s, 1);   // scale
    put32(s, quint32(fps)); // rate: fps frames per second
    put32(s, 0);
    put32(s, quint32(frames));
    put32(s, quint32(frameBytes));
    put32(s, 0xFFFFFFFF);
    put32(s, 0);
    put16(s, 0);
    put16(s, 0);
    // The frame rectangle: left and top 0, right and bottom the frame size.
    put16(s, quint16(w));
    put16(s, quint16(h));
    return chunk("strh", s);
}

QByteArray streamFormat(int w, int h, int frameBytes)
{
    QByteArray f;
    put32(f, 40);
    put32(f, quint32(w));
    put32(f, quint32(h)); // positive: rows stored bottom-up
    put16(f, 1);
    put16(f, 24);
    put32(f, 0); // BI_RGB
    put32(f, quint32(frameBytes));
    for (int i = 0; i < 4; ++i)
        put32(f, 0);
    return chunk("strf", f);
}

} // namespace

QByteArray aviFromFrames(const QList<QImage> &frames, int fps)
{
    // With no frames the size is 0 x 0, frameBytes is 0, and the clip holds headers and an empty
    // index.
    fps = qMax(1, fps);
    const int w = frames.isEmpty() ? 0 : frames.first().width();
    const int h = frames.isEmpty() ? 0 : frames.first().height();
    const int frameBytes = rowStride(w) * h;

    QByteArray movi, index;
    for (const QImage &f : frames) {
        putTag(index, "00db");
        put32(index, 0x10); // key frame
        // Every frame's size is a multiple of four, so no pad byte shifts the offsets: the first
        // frame sits at 4, the next at 4 + 8 + frameBytes.
        put32(index, quint32(4 + movi.size())); // from the "movi" tag
        put32(index, quint32(frameBytes));
        // Each frame is scaled to the first frame's size, so frameBytes fits all of them.
        movi += chunk("00db", dibBits(f.scaled(w, h)));
    }
    const QByteArray hdrl = list("hdrl", mainHeader(w, h, int(frames.size()), fps, frameBytes)
                                             + list("strl", streamHeader(w, h, int(frames.size()), fps, frameBytes)
                                                                + streamFormat(w, h, frameBytes)));
    QByteArray body;
    putTag(body, "AVI ");
    body += hdrl + list("movi", movi) + chunk("idx1", index);
    return chunk("RIFF", body);
}

bool writeAvi(const QString &path, const QList<QImage> &frames, int fps)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(aviFromFrames(frames, fps));
    return file.commit();
}

} // namespace mkclip
