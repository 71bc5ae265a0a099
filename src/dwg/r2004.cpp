/*
 * Reads the paged container. The constructor decrypts and checks the file header, then loads the
 * page map (page number to file address and size) and, through it, the section map that lists each
 * named section's pages. section() builds a named section from its pages: it looks each one up in
 * the page map, decrypts its header, checks both checksums, expands compressed data and copies it
 * to its recorded start in a zero-filled buffer. section() and isEncrypted() use only m_pages and
 * m_sections, which the constructor fills.
 */
#include "dwg/r2004.h"

#include "dwg/lz77.h"

#include <array>
#include <cstring>

namespace dwg::detail::r2004 {

// The decrypted header must start with these twelve bytes, terminating NUL included; the
// constructor compares all sizeof kHeaderMagic of them.
const char kHeaderMagic[12] = {'A', 'c', 'F', 's', 's', 'F', 'c', 'A', 'J', 'M', 'B', '\0'};

namespace {
// Compressed pages expand to at most this many bytes.
constexpr quint32 kMaxExpandedPage = 0x7400;

// Writes v least significant byte first. Every caller here stays inside the array: offset 0x68 of
// 0x6C bytes, 0x10 of 0x14, 0x18 of 0x20, and cryptPageHeader only in whole groups of four.
void putLe32(QByteArray &b, qsizetype at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char(v >> (8 * i));
}
} // namespace

void cryptHeader(QByteArray &header)
{
    // The key stream depends only on the position, never on the data, so applying it twice
    // restores the bytes. Each step advances a linear congruential state and XORs bits 16 to 23 of
    // it into the byte.
    quint32 seed = 1;
    for (char &c : header) {
        seed = seed * 0x343FD + 0x269EC3;
        c = char(quint8(c) ^ quint8(seed >> 16));
    }
}

void cryptPageHeader(QByteArray &header, qint64 address)
{
    // The mask depends on the page's address, so the same header bytes decrypt differently at each
    // address; copyPage passes page->address. A trailing group of fewer than four bytes would be
    // left unchanged.
    const quint32 mask = kPageHeaderMask ^ quint32(address);
    for (qsizetype at = 0; at + 4 <= header.size(); at += 4)
        putLe32(header, at, le32(header.constData() + at) ^ mask);
}

quint32 pageChecksum(quint32 seed, const char *data, qsizetype size)
{
    // The seed carries both running sums (low half sum1, high half sum2), so a checksum can be
    // continued over a second buffer, as systemPage and copyPage do.
    quint32 sum1 = seed & 0xFFFF, sum2 = seed >> 16;
    while (size > 0) {
        // Reducing modulo 0xFFF1 only after each chunk of at most 0x15B0 bytes, rather than after
        // every byte, keeps sum2 within 32 bits.
        const qsizetype chunk = qMin<qsizetype>(size, 0x15B0);
        for (qsizetype i = 0; i < chunk; ++i) {
            sum1 += quint8(data[i]);
            sum2 += sum1;
        }
        sum1 %= 0xFFF1;
        sum2 %= 0xFFF1;
        data += chunk;
        size -= chunk;
    }
    // With size 0 the loop never runs and the seed comes back unchanged.
    return sum2 << 16 | sum1;
}

quint32 crc32(const QByteArray &data)
{
    // Built on the first call and kept for later calls: entry i is the CRC of the single byte i.
    static const auto table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320 ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    // Starting from all ones and inverting at the end: an empty array gives 0xFFFFFFFF ^
    // 0xFFFFFFFF = 0.
    quint32 crc = 0xFFFFFFFF;
    for (char c : data)
        crc = table[(crc ^ quint8(c)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFF;
}

Container::Container(const Source &src) : m_src(src)
{
    QByteArray h = src.read(kHeaderOffset, kHeaderSize, "the file header");
    cryptHeader(h);
    if (std::memcmp(h.constData(), kHeaderMagic, sizeof kHeaderMagic) != 0)
        src.fail(QStringLiteral("the encrypted file header is damaged"));
    // The stored CRC lies inside the checked bytes, so it is zeroed in this local copy before
    // crc32 runs over all 0x6C bytes.
    const quint32 crc = le32(h.constData() + 0x68);
    putLe32(h, 0x68, 0);
    if (crc32(h) != crc)
        src.fail(QStringLiteral("the file header fails its checksum"));

    const qint32 mapId = qint32(le32(h.constData() + 0x50));
    const quint64 mapOffset = le64(h.constData() + 0x54);
    const qint32 sectionMapId = qint32(le32(h.constData() + 0x5C));
    // The header's offset counts from kFirstPage. Bounding it by the file size before the
    // conversion keeps the signed address from wrapping negative.
    if (mapOffset > quint64(src.size()))
        src.fail(QStringLiteral("the page map lies beyond the end of the file"));
    const qint64 mapAddress = qint64(mapOffset) + kFirstPage;
    // The page map's stored size is unknown until its header is read, so the hint covers the
    // largest expanded page.
    src.prefetch(mapAddress, kMaxExpandedPage);
    // The page map must be read first: the section map is then found by its page number in
    // m_pages.
    readPageMap(systemPage(mapAddress, kPageMapType, "the page map"), mapId, mapAddress);
    const auto it = m_pages.constFind(sectionMapId);
    if (it == m_pages.cend())
        src.fail(QStringLiteral("the section map is missing from the page map"));
    src.prefetch(it->address, it->size);
    readSectionMap(systemPage(it->address, kSectionMapType, "the section map"));
}

QByteArray Container::systemPage(qint64 address, quint32 type, const char *what) const
{
    QByteArray header = m_src.read(address, kSystemHeaderSize, what);
    Cursor c(m_src, header, what);
    // Only method 2 is accepted, so every system page is expanded by decompressR2004.
    const quint32 pageType = c.rl(), expanded = c.rl(), stored = c.rl(), method = c.rl(), sum = c.rl();
    const QString name = QLatin1String(what);
    if (pageType != type || method != 2)
        m_src.fail(QStringLiteral("%1 is damaged").arg(name));
    if (expanded > m_src.size())
        m_src.fail(QStringLiteral("%1 claims more bytes than the file holds").arg(name));
    const QByteArray data = m_src.read(address + kSystemHeaderSize, stored, what);
    // The checksum field is zeroed before the header is summed. The header's sum then seeds the
    // sum over the data, and that result must equal the stored value.
    putLe32(header, 0x10, 0);
    const quint32 seed = pageChecksum(0, header.constData(), header.size());
    if (pageChecksum(seed, data.constData(), data.size()) != sum)
        m_src.fail(QStringLiteral("%1 fails its checksum").arg(name));
    const QByteArray out = decompressR2004(data, expanded, m_src);
    // decompressR2004 gets expanded as its target size; any other output length counts as
    // truncation.
    if (out.size() != qsizetype(expanded))
        m_src.fail(QStringLiteral("%1 is cut short").arg(name));
    return out;
}

void Container::readPageMap(const QByteArray &map, qint32 mapId, qint64 mapAddress)
{
    Cursor c(m_src, map, "the page map");
    // Pages lie end to end from kFirstPage, so each address is the sum of the sizes before it,
    // gaps included. With sizes 0x400 and 0x200, the second page starts at 0x100 + 0x400 = 0x500.
    qint64 address = kFirstPage;
    while (!c.atEnd()) {
        const qint32 number = qint32(c.rl());
        const quint32 size = c.rl();
        // The bytes of a gap still advance address. For a duplicate page number, the first entry
        // is kept.
        if (number < 0)
            c.skip(16);                    // a gap: parent, left, right, 0
        else if (!m_pages.contains(number))
            m_pages.insert(number, {address, size});
        address += size;
    }
    // The map must list itself at the very address the file header gave.
    const auto it = m_pages.constFind(mapId);
    if (it == m_pages.cend() || it->address != mapAddress)
        m_src.fail(QStringLiteral("the page map does not match the file header"));
}

void Container::readSectionMap(const QByteArray &map)
{
    Cursor c(m_src, map, "the section map");
    const quint32 count = c.rl();
    c.skip(16);
    // Each descriptor takes at least kDescriptorSize bytes, so a count that the remaining bytes
    // cannot hold is refused before the loop.
    if (count > c.remaining() / kDescriptorSize)
        c.fail(QStringLiteral("the section map is damaged"));
    for (quint32 i = 0; i < count; ++i) {
        Descriptor d;
        d.size = c.rll();
        const quint32 pages = c.rl();
        d.maxPageSize = c.rl();
        c.skip(4);
        d.compressed = c.rl();
        d.id = c.rl();
        d.encrypted = c.rl();
        d.name = c.bytes(64);
        // Names are NUL-padded to 64 bytes; a name that fills all 64 keeps its full length.
        d.name.truncate(d.name.indexOf('\0') < 0 ? 64 : d.name.indexOf('\0'));
        // Each page reference takes 16 bytes (RL, RL, RLL); checking first bounds the loop by the
        // data actually present.
        if (pages > c.remaining() / 16)
            c.fail(QStringLiteral("the section map is damaged"));
        for (quint32 p = 0; p < pages; ++p) {
            PageRef ref;
            ref.number = qint32(c.rl());
            ref.dataSize = c.rl();
            ref.start = c.rll();
            d.pages.append(ref);
        }
        m_sections.append(d);
    }
}

// Exact-name linear search; on duplicate names the first descriptor wins.
const Container::Descriptor *Container::find(const char *name) const
{
    for (const Descriptor &d : m_sections)
        if (d.name == name)
            return &d;
    return nullptr;
}

bool Container::isEncrypted(const char *name) const
{
    const Descriptor *d = find(name);
    // Only the value 1 counts as encrypted; a missing section counts as not encrypted.
    return d && d->encrypted == 1;
}

std::optional<QByteArray> Container::section(const char *name) const
{
    const Descriptor *d = find(name);
    if (!d)
        return std::nullopt;
    if (d->size > quint64(m_src.size()))
        m_src.fail(QStringLiteral("section %1 claims more bytes than the file holds").arg(QLatin1String(name)));
    QByteArray out(qsizetype(d->size), '\0');   // pages of zeros are not stored
    // Pages do not overlap: listing more bytes than the file holds is damage
    // (and would repeat the same work many times over).
    qint64 budget = m_src.size();
    // All the hints go first, so the reads in the second loop find the bytes already requested.
    // Page numbers missing from the map are skipped here and refused in copyPage.
    for (const PageRef &ref : d->pages)
        if (const auto page = m_pages.constFind(ref.number); page != m_pages.cend())
            m_src.prefetch(page->address, page->size);
    for (const PageRef &ref : d->pages)
        copyPage(*d, ref, out, budget);
    return out;
}

void Container::copyPage(const Descriptor &d, const PageRef &ref, QByteArray &out, qint64 &budget) const
{
    const QString name = QString::fromLatin1(d.name);
    auto damaged = [&] { m_src.fail(QStringLiteral("a page of section %1 is damaged").arg(name)); };
    const auto page = m_pages.constFind(ref.number);
    if (page == m_pages.cend())
        m_src.fail(QStringLiteral("a page of section %1 is missing from the page map").arg(name));
    QByteArray header = m_src.read(page->address, kDataHeaderSize, "a data page");
    cryptPageHeader(header, page->address);
    Cursor c(m_src, header, "a data page");
    const quint32 type = c.rl(), id = c.rl(), dataSize = c.rl();
    c.skip(4);
    const quint64 start = c.rll();
    const quint32 headerSum = c.rl(), dataSum = c.rl();
    // The decrypted header must agree with the section map: the same section id, the same start, a
    // start inside the output, and data no larger than the page's slot.
    if (type != kDataPageType || id != d.id || start != ref.start || start > quint64(out.size())
        || dataSize > page->size)
        damaged();
    // Each page's data size is charged against the file size. In a 1 MiB file, a section that
    // lists the same 600 KiB page twice fails on the second copy.
    budget -= dataSize;
    if (budget < 0)
        m_src.fail(QStringLiteral("the section map is damaged"));
    const QByteArray data = m_src.read(page->address + kDataHeaderSize, dataSize, "a data page");
    // Here the data sum seeds the sum over the header, whose checksum field is zeroed, so both
    // stored sums must match.
    putLe32(header, 0x18, 0);
    if (pageChecksum(0, data.constData(), data.size()) != dataSum
        || pageChecksum(dataSum, header.constData(), header.size()) != headerSum)
        m_src.fail(QStringLiteral("a page of section %1 fails its checksum").arg(name));
    // Compressed pages expand to the section's maximum page size, capped at kMaxExpandedPage. Any
    // other value of compressed copies the bytes as stored.
    const QByteArray plain = d.compressed == 2
        ? decompressR2004(data, qMin(d.maxPageSize, kMaxExpandedPage), m_src)
        : data;
    // A last page may expand past the section's end, so copying stops at out.size(). Since start
    // <= out.size() was checked, n is never negative.
    const qsizetype n = qMin<qsizetype>(plain.size(), out.size() - qsizetype(start));
    std::memcpy(out.data() + start, plain.constData(), size_t(n));
}

} // namespace dwg::detail::r2004
