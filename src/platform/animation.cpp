/*
 * Plays uncompressed AVI clips in a widget. readAviClip() loads a whole file of at most 64 MiB,
 * and Parser walks its RIFF chunks, taking the frame time and the first video stream's format from
 * the header lists and turning each whole frame chunk of that stream into an RGB32 image.
 * Animation holds the clip; its timer calls advance() each frame time to step and repaint.
 */
#include "platform/animation.h"

#include <QFile>
#include <QPainter>
#include <QtEndian>

namespace platform {
namespace {

// Nothing bigger is a clip for a small animation control.
constexpr qint64 kMaxClipBytes = 64 * 1024 * 1024;
constexpr int kMaxSide = 4096;

struct Format {
    int width = 0, height = 0;
    bool bottomUp = true;
    int bits = 0;
    QList<QRgb> palette;
    // Rows are padded to four bytes: 10 pixels at 24 bits are 30 bytes, rounded up to 32.
    qsizetype stride() const { return ((qsizetype(width) * bits / 8) + 3) & ~qsizetype(3); }
    qsizetype frameBytes() const { return stride() * height; }
};

// Walks the RIFF tree of one clip, bounds-checked at every read.
class Parser {
public:
    explicit Parser(const QByteArray &data) : d(data) {}

    std::optional<AviClip> parse()
    {
        if (d.size() < 12 || tag(0) != "RIFF" || tag(8) != "AVI ")
            return std::nullopt;
        // The walk ends at the RIFF size the header states plus its 8-byte header, or at the
        // data's end if the file is shorter.
        walk(12, qMin<qint64>(d.size(), 8 + qint64(u32(4))));
        if (!haveFormat || clip.frames.isEmpty())
            return std::nullopt;
        // A missing or non-positive frame time becomes 100 ms; any other is held between 10 ms and
        // 10 s.
        clip.frameMs = clip.frameMs > 0 ? qBound(10, clip.frameMs, 10000) : 100;
        return clip;
    }

private:
    QByteArray tag(qint64 at) const { return d.mid(at, 4); }
    quint32 u32(qint64 at) const { return qFromLittleEndian<quint32>(d.constData() + at); }
    quint16 u16(qint64 at) const { return qFromLittleEndian<quint16>(d.constData() + at); }

    void walk(qint64 at, qint64 end)
    {
        while (at + 8 <= end) {
            const QByteArray id = tag(at);
            const qint64 size = u32(at + 4);
            const qint64 body = at + 8;
            // A list cut short is read as far as it goes; a chunk cut short
            // ends the walk (frames are only taken whole).
            if (id == "LIST" && size >= 4 && body + 4 <= end)
                list(tag(body), body + 4, qMin(body + size, end));
            else if (body + size > end)
                return;
            else
                leaf(id, body, size);
            // A chunk body of odd size is followed by one pad byte, so the next chunk starts at an
            // even offset.
            at = body + size + (size & 1);
        }
    }

    void list(const QByteArray &type, qint64 at, qint64 end)
    {
        // Each stream list is counted, so streams - 1 is the index of the stream whose headers are
        // being read.
        if (type == "strl")
            ++streams;
        if (type == "hdrl" || type == "strl" || type == "movi" || type == "rec ")
            walk(at, end);
    }

    void leaf(const QByteArray &id, qint64 at, qint64 size)
    {
        // The main header gives microseconds per frame; a video stream header read later overrides
        // it.
        if (id == "avih" && size >= 4 && clip.frameMs == 0)
            clip.frameMs = int(u32(at) / 1000);
        else if (id == "strh" && size >= 32 && videoStream < 0 && tag(at) == "vids")
            streamHeader(at);
        else if (id == "strf" && size >= 40 && videoStream == streams - 1 && !haveFormat)
            streamFormat(at, size);
        else if (haveFormat && isFrameChunk(id))
            frame(at, size);
    }

    void streamHeader(qint64 at)
    {
        videoStream = streams - 1;
        const quint32 scale = u32(at + 20), rate = u32(at + 24);
        // The frame time is scale/rate seconds: scale 1, rate 15 gives 1000 * 1 / 15 = 66 ms.
        if (scale && rate)
            clip.frameMs = int(qint64(1000) * scale / rate);
    }

    void streamFormat(qint64 at, qint64 size)
    {
        const quint32 headerSize = u32(at);
        const qint32 w = qint32(u32(at + 4)), h = qint32(u32(at + 8));
        const int bits = u16(at + 14);
        const quint32 compression = u32(at + 16);
        // Only uncompressed 8-, 24- or 32-bit formats up to 4096 pixels a side are taken; a
        // negative height means rows stored top-down.
        if (headerSize < 40 || headerSize > size || compression != 0 || w <= 0 || h == 0 || w > kMaxSide
            || qAbs(h) > kMaxSide || (bits != 8 && bits != 24 && bits != 32))
            return;
        fmt.width = w;
        fmt.height = qAbs(h);
        fmt.bottomUp = h > 0;
        fmt.bits = bits;
        if (bits == 8) {
            const quint32 used = u32(at + 32);
            // Palette entries are four bytes, blue first; their count is the header's used-colour
            // count, or 256 when that is zero, cut to what the chunk holds.
            const qint64 count = qMin<qint64>(used ? used : 256, (size - headerSize) / 4);
            for (qint64 i = 0; i < count; ++i)
                fmt.palette.append(qRgb(uchar(d[at + headerSize + i * 4 + 2]), uchar(d[at + headerSize + i * 4 + 1]),
                                        uchar(d[at + headerSize + i * 4])));
            // Padded to 256 so that any 8-bit pixel value indexes an entry; the added entries are
            // black.
            fmt.palette.resize(256, qRgb(0, 0, 0));
        }
        haveFormat = true;
    }

    bool isFrameChunk(const QByteArray &id) const
    {
        // Stream 0 gives "00db" or "00dc" as the ids of its frame chunks.
        const QByteArray stream = QByteArray::number(videoStream).rightJustified(2, '0');
        return id.left(2) == stream && (id.mid(2) == "db" || id.mid(2) == "dc");
    }

    void frame(qint64 at, qint64 size)
    {
        // An empty chunk repeats the frame before it.
        if (size == 0 && !clip.frames.isEmpty()) {
            clip.frames.append(clip.frames.last());
            return;
        }
        // A chunk shorter than one frame of the stated format is dropped, so only whole frames are
        // kept.
        if (size < fmt.frameBytes())
            return;
        QImage img(fmt.width, fmt.height, QImage::Format_RGB32);
        for (int y = 0; y < fmt.height; ++y) {
            // For bottom-up frames, image row 0 comes from the last stored row.
            const uchar *src = reinterpret_cast<const uchar *>(d.constData() + at
                                                               + fmt.stride() * (fmt.bottomUp ? fmt.height - 1 - y : y));
            auto *dst = reinterpret_cast<QRgb *>(img.scanLine(y));
            for (int x = 0; x < fmt.width; ++x)
                dst[x] = pixel(src, x);
        }
        clip.frames.append(img);
    }

    QRgb pixel(const uchar *row, int x) const
    {
        if (fmt.bits == 8)
            return fmt.palette[row[x]];
        const uchar *p = row + x * (fmt.bits / 8);
        // 24- and 32-bit pixels are stored blue, green, red; the fourth byte of a 32-bit pixel is
        // ignored.
        return qRgb(p[2], p[1], p[0]);
    }

    const QByteArray &d;
    AviClip clip{{}, 0};
    Format fmt;
    bool haveFormat = false;
    int streams = 0;
    int videoStream = -1;
};

} // namespace

std::optional<AviClip> readAviClip(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxClipBytes)
        return std::nullopt;
    const QByteArray data = f.readAll();
    return Parser(data).parse();
}

Animation::Animation(QWidget *parent) : QWidget(parent)
{
    m_timer.callOnTimeout(this, &Animation::advance);
}

bool Animation::Open(const QString &path)
{
    // Closing first stops the timer and clears the old clip, so a failed open leaves the widget
    // empty.
    Close();
    auto clip = readAviClip(path);
    if (!clip)
        return false;
    m_clip = std::move(*clip);
    if (m_autoPlay)
        Play();
    update();
    return true;
}

void Animation::Close()
{
    Stop();
    m_clip = {};
    m_frame = 0;
    update();
}

void Animation::Play(int repeat)
{
    if (m_clip.frames.isEmpty())
        return;
    m_frame = 0;
    m_loopsLeft = repeat;
    m_timer.start(m_clip.frameMs);
    update();
}

void Animation::Stop()
{
    m_timer.stop();
}

void Animation::advance()
{
    if (m_frame + 1 < m_clip.frames.size()) {
        ++m_frame;
    } else if (m_loopsLeft < 0 || --m_loopsLeft > 0) {
        m_frame = 0;
    } else {
        Stop();
    }
    update();
}

void Animation::paintEvent(QPaintEvent *)
{
    if (m_clip.frames.isEmpty())
        return;
    const QImage &img = m_clip.frames.at(m_frame);
    QPainter p(this);
    // Centred in the widget; a frame larger than the widget is cut on each side.
    p.drawImage(QPoint((width() - img.width()) / 2, (height() - img.height()) / 2), img);
}

} // namespace platform
