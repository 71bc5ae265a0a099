// The preview block: start sentinel, overall size, a table of entries
// (code, start, size), the entries' data, end sentinel.
#include "dwg/image.h"
#include "dwg/r2004.h"
#include "dwg/source.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace dwg::detail {
namespace {

const char kStartSentinel[16] = {'\x1F', '\x25', '\x6D', '\x07', '\xD4', '\x36', '\x28', '\x28',
                                 '\x9D', '\x57', '\xCA', '\x3F', '\x9D', '\x44', '\x10', '\x2B'};
const char kEndSentinel[16] = {'\xE0', '\xDA', '\x92', '\xF8', '\x2B', '\xC9', '\xD7', '\xD7',
                               '\x62', '\xA8', '\x35', '\xC0', '\x62', '\xBB', '\xEF', '\xD4'};
constexpr qint64 kSeekerOffset = 0x0D;
constexpr qint64 kSecurityFlags = 0x18;
constexpr quint32 kPreviewEncrypted = 0x2;
constexpr qint64 kHead = 16 + 4;          // sentinel and overall size

enum Code { kBmp = 2, kWmf = 3, kPng = 6 };

struct Entry {
    quint8 code;
    qint64 at, size;   // within the block
    QSize pixels;
};

bool isR2004Family(Release r)
{
    return r == Release::R2004 || r == Release::R2010 || r == Release::R2013 || r == Release::R2018;
}

// A preview block, in the file at the seeker's address or in a preview
// section already read. Its parts are read as they are needed: the table
// and each image's header, then only the image that is drawn.
class Block {
public:
    Block(const Source &src, qint64 fileOffset) : m_src(src), m_offset(fileOffset) {}
    Block(const Source &src, QByteArray bytes) : m_src(src), m_bytes(std::move(bytes)), m_inMemory(true) {}

    // `n` bytes at `at` of the block.
    QByteArray read(qint64 at, qint64 n, const char *what) const
    {
        if (!m_inMemory)
            return m_src.read(m_offset + at, n, what);
        if (at < 0 || n < 0 || at > m_bytes.size() || n > m_bytes.size() - at)
            m_src.cutShort(QLatin1String(what));
        return QByteArray::fromRawData(m_bytes.constData() + at, n);
    }

    // The whole block will be read (its table, an image, then its end
    // sentinel): one request for all of it when the file is not in memory.
    void prefetch(qint64 length) const
    {
        if (!m_inMemory)
            m_src.prefetch(m_offset, length);
    }

    StoredImage image(const Entry &e) const
    {
        return {e.size, [this, e](qint64 at, qint64 n) { return read(e.at + at, n, "the preview bitmap"); }};
    }

private:
    const Source &m_src;
    qint64 m_offset = 0;
    QByteArray m_bytes;
    bool m_inMemory = false;
};

// The block's end sentinel, after the `overall` bytes the block declares.
void checkEnd(const Block &block, quint32 overall, const Source &src)
{
    if (block.read(kHead + overall, 16, "the preview block") != QByteArray::fromRawData(kEndSentinel, 16))
        src.fail(QStringLiteral("the preview block is damaged"));
}

// The block's entries (its table checked). `base` is the block's file
// address when known; otherwise it is inferred from the first entry, whose
// data follows the table.
QList<Entry> entries(const Block &block, quint32 overall, std::optional<qint64> base, const Source &src)
{
    const int count = quint8(block.read(kHead, 1, "the preview block")[0]);
    const qint64 dataStart = kHead + 1 + 9 * qint64(count);
    if (dataStart > kHead + qint64(overall))
        src.fail(QStringLiteral("the preview block is damaged"));
    Cursor table(src, block.read(kHead + 1, 9 * qint64(count), "the preview block"), "the preview block");
    QList<Entry> out;
    for (int i = 0; i < count; ++i) {
        const quint8 code = table.rc();
        const qint64 start = table.rl(), size = table.rl();
        if (!base)
            base = start - dataStart;
        const qint64 at = start - *base;
        if (at < dataStart || size > kHead + qint64(overall) - at)
            src.fail(QStringLiteral("an entry of the preview block points outside it"));
        Entry e{code, at, size, {}};
        if (code == kBmp)
            e.pixels = dibSize(block.read(at, qMin(size, kDibHeadBytes), "the preview block"));
        else if (code == kPng)
            e.pixels = pngSize(block.read(at, qMin(size, kPngHeadBytes), "the preview block"));
        out.append(e);
    }
    return out;
}

// The largest image we can draw, or why there is none: an image of a kind
// we do not draw gives way to the next largest, and only when none is left
// is there no preview. Told by result, so that the block's end is checked
// before "no preview" is thrown, and thrown once.
struct Decoded {
    QImage image;
    std::optional<NoPreview> none;
};

Decoded decodeBest(const Block &block, const QList<Entry> &list, const Source &src, int *code)
{
    QList<const Entry *> images;
    bool metafile = false, damagedImage = false;
    for (const Entry &e : list) {
        metafile |= e.code == kWmf;
        if (e.code != kBmp && e.code != kPng)
            continue;
        if (e.pixels.isValid())
            images.append(&e);
        else
            damagedImage = true;
    }
    const auto area = [](const Entry *e) { return qint64(e->pixels.width()) * e->pixels.height(); };
    std::stable_sort(images.begin(), images.end(), [&](const Entry *a, const Entry *b) { return area(a) > area(b); });
    std::optional<NoPreview> undrawn;
    for (const Entry *e : images) {
        try {
            QImage image = e->code == kBmp ? decodeDib(block.image(*e), src)
                                           : decodePng(block.read(e->at, e->size, "the preview image"), src);
            if (code)
                *code = e->code;
            return {image, std::nullopt};
        } catch (const NoPreview &why) {
            if (!undrawn)
                undrawn = why;
        }
    }
    if (undrawn)
        return {{}, undrawn};
    if (damagedImage)
        src.fail(QStringLiteral("the preview image is damaged"));
    return {{}, src.noPreviewError(metafile ? QStringLiteral("the drawing stores only a metafile preview")
                                            : QStringLiteral("the drawing stores no preview image"))};
}

// The block read front to back: its table, then the image drawn, and its
// end sentinel last, so that a block bigger than the first read streams in
// while the rows already there are decoded. A block whose sentinel is wrong
// is damaged whatever its images gave.
QImage decodeBlock(const Block &block, std::optional<qint64> base, const Source &src, int *code)
{
    const quint32 overall = le32(block.read(16, 4, "the preview block").constData());
    block.prefetch(kHead + qint64(overall) + 16);
    const Decoded decoded = decodeBest(block, entries(block, overall, base, src), src, code);
    checkEnd(block, overall, src);
    if (decoded.none)
        throw *decoded.none;
    return decoded.image;
}

} // namespace

QImage readPreview(const Source &src, int *code)
{
    const bool paged = src.release() >= Release::R2004;
    if (paged && (src.u32(kSecurityFlags, "the file header") & kPreviewEncrypted))
        src.noPreview(QStringLiteral("the preview is protected by a password"));
    const qint64 seeker = src.u32(kSeekerOffset, "the file header");
    const bool atSentinel = seeker != 0 && src.contains(seeker, 16)
        && src.read(seeker, 16, "the preview block") == QByteArray(kStartSentinel, 16);
    if (atSentinel) {
        return decodeBlock(Block(src, seeker), seeker, src, code);
    }

    // The seeker is wrong: R2004-family drawings still list the preview in
    // their section map.
    if (isR2004Family(src.release())) {
        const r2004::Container container(src);
        const std::optional<QByteArray> section = container.section("AcDb:Preview");
        if (!section)
            src.noPreview(QStringLiteral("the drawing stores no preview"));
        if (!section->startsWith(QByteArray(kStartSentinel, 16)) || section->size() < kHead)
            src.fail(QStringLiteral("the preview section is damaged"));
        const qint64 length = kHead + qint64(le32(section->constData() + 16)) + 16;
        if (length > section->size())
            src.fail(QStringLiteral("the preview section is cut short"));
        return decodeBlock(Block(src, section->left(length)), std::nullopt, src, code);
    }
    if (seeker == 0)
        src.noPreview(QStringLiteral("the drawing stores no preview"));
    src.fail(QStringLiteral("the preview address is damaged or the file is cut short"));
}

} // namespace dwg::detail

namespace dwg {

QImage readPreview(const QString &path)
{
    const detail::Source src(path);
    return detail::readPreview(src);
}

} // namespace dwg
