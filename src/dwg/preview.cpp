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
    QByteArray data;   // a view into the block, which outlives its entries
    QSize size;
};

bool isR2004Family(Release r)
{
    return r == Release::R2004 || r == Release::R2010 || r == Release::R2013 || r == Release::R2018;
}

// Splits a whole block (sentinels included) into its entries, which point
// into it. `base` is the block's file address when known; otherwise it is
// inferred from the first entry, whose data follows the table.
QList<Entry> entries(const QByteArray &block, std::optional<qint64> base, const Source &src)
{
    Cursor c(src, block, "the preview block", 16);
    const quint32 overall = c.rl();
    if (qint64(overall) + kHead + 16 != block.size()
        || std::memcmp(block.constData() + kHead + overall, kEndSentinel, 16) != 0)
        src.fail(QStringLiteral("the preview block is damaged"));
    const int count = c.rc();
    const qint64 dataStart = kHead + 1 + 9 * qint64(count);
    if (dataStart > kHead + qint64(overall))
        src.fail(QStringLiteral("the preview block is damaged"));
    QList<Entry> out;
    for (int i = 0; i < count; ++i) {
        const quint8 code = c.rc();
        const qint64 start = c.rl(), size = c.rl();
        if (!base)
            base = start - dataStart;
        const qint64 at = start - *base;
        if (at < dataStart || size > kHead + qint64(overall) - at)
            src.fail(QStringLiteral("an entry of the preview block points outside it"));
        Entry e{code, QByteArray::fromRawData(block.constData() + at, size), {}};
        e.size = code == kBmp ? dibSize(e.data) : code == kPng ? pngSize(e.data) : QSize();
        out.append(e);
    }
    return out;
}

QByteArray blockFromFile(const Source &src, qint64 seeker)
{
    const QByteArray head = src.read(seeker, kHead, "the preview block");
    const quint32 overall = le32(head.constData() + 16);
    return src.read(seeker, kHead + qint64(overall) + 16, "the preview block");
}

// The largest image we can draw. An image of a kind we do not draw gives
// way to the next largest; only when none is left is there no preview.
QImage decodeBest(const QList<Entry> &list, const Source &src, int *code)
{
    QList<const Entry *> images;
    bool metafile = false, damagedImage = false;
    for (const Entry &e : list) {
        metafile |= e.code == kWmf;
        if (e.code != kBmp && e.code != kPng)
            continue;
        if (e.size.isValid())
            images.append(&e);
        else
            damagedImage = true;
    }
    const auto area = [](const Entry *e) { return qint64(e->size.width()) * e->size.height(); };
    std::stable_sort(images.begin(), images.end(), [&](const Entry *a, const Entry *b) { return area(a) > area(b); });
    std::optional<NoPreview> undrawn;
    for (const Entry *e : images) {
        try {
            QImage image = e->code == kBmp ? decodeDib(e->data, src) : decodePng(e->data, src);
            if (code)
                *code = e->code;
            return image;
        } catch (const NoPreview &why) {
            if (!undrawn)
                undrawn = why;
        }
    }
    if (undrawn)
        throw *undrawn;
    if (damagedImage)
        src.fail(QStringLiteral("the preview image is damaged"));
    src.noPreview(metafile ? QStringLiteral("the drawing stores only a metafile preview")
                           : QStringLiteral("the drawing stores no preview image"));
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
        const QByteArray block = blockFromFile(src, seeker);
        return decodeBest(entries(block, seeker, src), src, code);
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
        const QByteArray block = section->left(length);
        return decodeBest(entries(block, std::nullopt, src), src, code);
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
