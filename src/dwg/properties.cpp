#include "dwg/r2000.h"
#include "dwg/r2004.h"
#include "dwg/source.h"
#include "dwg/summary.h"

namespace dwg::detail {
namespace {

constexpr qint64 kCodePage = 0x13;
constexpr qint64 kSecurityFlags = 0x18;
constexpr qint64 kSummaryAddress = 0x20;
constexpr quint32 kSummaryEncrypted = 0x2;
// The summary information is a few hundred bytes; an R2007 read from its
// address starts with this much and takes at most kMaxSummary.
constexpr qint64 kFirstSummaryRead = 4096;
constexpr qint64 kMaxSummary = 1 << 20;

int codePage(const Source &src)
{
    return le16(src.read(kCodePage, 2, "the file header").constData());
}

Properties fromContainer(const Source &src)
{
    const r2004::Container container(src);
    if (container.isEncrypted("AcDb:SummaryInfo"))
        return {};
    const std::optional<QByteArray> data = container.section("AcDb:SummaryInfo");
    if (!data)
        return {};
    Cursor c(src, *data, "the drawing properties");
    return parseSummary(c, src.release() != Release::R2004, codePage(src), false);
}

// R2007 stores the summary information raw, and the RL at 0x20 addresses
// its first byte; the strict parse checks what that address leads to.
Properties fromR2007(const Source &src)
{
    const qint64 address = src.u32(kSummaryAddress, "the file header");
    if (address == 0)
        return {};
    if (address < 0x480 || address >= src.size())
        src.fail(QStringLiteral("the drawing properties address is damaged"));
    // Nothing gives its length but its own strings: a first small read, and
    // a longer one only when the parse runs past it.
    const qint64 available = qMin(kMaxSummary, src.size() - address);
    for (qint64 length = qMin(kFirstSummaryRead, available);; length = qMin(length * 16, available)) {
        Cursor c(src, src.read(address, length, "the drawing properties"), "the drawing properties");
        try {
            return parseSummary(c, true, 0, true);
        } catch (const CutShort &) {
            if (length == available)
                throw;
        }
    }
}

} // namespace

Properties readProperties(const Source &src)
{
    switch (src.release()) {
    case Release::R13:
    case Release::R14:   // a drawing saved down by a later program keeps the record
    case Release::R2000:
        return r2000::readProperties(src);
    case Release::R2007:
        if (src.u32(kSecurityFlags, "the file header") & kSummaryEncrypted)
            return {};
        return fromR2007(src);
    default:
        if (src.u32(kSecurityFlags, "the file header") & kSummaryEncrypted)
            return {};
        return fromContainer(src);
    }
}

} // namespace dwg::detail

namespace dwg {

Properties readProperties(const QString &path)
{
    return readProperties(path, nullptr);
}

Properties readProperties(const QString &path, FileStamp *stamp)
{
    const detail::Source src(path, stamp);
    return detail::readProperties(src);
}

} // namespace dwg
