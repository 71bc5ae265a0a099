#include "dwg/r2000.h"

#include "dwg/text.h"

#include <QStringEncoder>
#include <algorithm>
#include <optional>
#include <vector>

namespace dwg::detail::r2000 {

const char kCookie[] = "DWGPROPS COOKIE";
constexpr qint64 kCodePage = 0x13;

namespace {

// A "modular char": 7 data bits a byte, low bits first, high bit = more
// bytes follow; in the last byte of a signed value bit 0x40 is the sign.
qint64 modularChar(Cursor &c, bool isSigned)
{
    quint64 value = 0;
    for (int shift = 0; shift < 63; shift += 7) {
        const quint8 b = c.rc();
        if (b & 0x80) {
            value |= quint64(b & 0x7F) << shift;
            continue;
        }
        if (!isSigned)
            return qint64(value | quint64(b) << shift);
        value |= quint64(b & 0x3F) << shift;
        return (b & 0x40) ? -qint64(value) : qint64(value);
    }
    c.fail(QStringLiteral("the object map is damaged"));
}

qint64 locator(const Source &src, int number)
{
    const quint32 count = src.u32(kLocatorCount, "the section locators");
    if (!src.contains(kLocatorCount + 4, qint64(count) * 9))
        src.fail(QStringLiteral("the section locators are damaged"));
    Cursor c(src, src.read(kLocatorCount + 4, qint64(count) * 9, "the section locators"), "the section locators");
    for (quint32 i = 0; i < count; ++i) {
        const quint8 n = c.rc();
        const quint32 offset = c.rl(), size = c.rl();
        if (n == number && size > 0) {
            if (!src.contains(offset, size))
                src.fail(QStringLiteral("the object map lies beyond the end of the file"));
            src.prefetch(offset, size);   // read block by block next
            return offset;
        }
    }
    src.fail(QStringLiteral("the drawing has no object map"));
}

// handle -> file offset. A big drawing lists tens of thousands of objects,
// and a properties read looks up two or three: the map keeps where each of
// its blocks lies and the first handle it lists, and a look-up decodes the
// blocks that can hold the handle. The map is written in handle order; one
// that is not, or a handle not where the order puts it, is searched whole.
class ObjectMap {
public:
    using Entry = std::pair<quint64, qint64>;

    explicit ObjectMap(const Source &src) : m_src(src)
    {
        for (qint64 at = locator(src, kObjectMapLocator);;) {
            const QByteArray sizeBytes = src.read(at, 2, "the object map");
            const int size = quint8(sizeBytes[0]) << 8 | quint8(sizeBytes[1]);
            if (size == 2)
                break;
            if (size < 2)
                src.fail(QStringLiteral("the object map is damaged"));
            Block block{at + 2, size - 2, 0};
            if (decode(block, [&](const Entry &e) {
                    block.first = e.first;
                    return true;
                })) {
                m_ordered = m_ordered && (m_blocks.empty() || block.first >= m_blocks.back().first);
                m_blocks.push_back(block);
            }
            at += size + 2;   // the block and its CRC
        }
    }

    // The first entry for `handle` in handle order (in file order among equals).
    std::optional<qint64> offsetOf(quint64 handle) const
    {
        if (!m_whole.empty()) {
            const auto it = std::lower_bound(m_whole.cbegin(), m_whole.cend(), handle,
                                             [](const Entry &e, quint64 h) { return e.first < h; });
            return it != m_whole.cend() && it->first == handle ? std::optional(it->second) : std::nullopt;
        }
        std::optional<qint64> found;
        const auto match = [&](const Entry &e) {
            if (e.first == handle)
                found = e.second;
            return found.has_value();
        };
        if (m_ordered) {
            // The handle lies in the last block starting below it, or
            // starts the next one.
            const auto next = std::lower_bound(m_blocks.cbegin(), m_blocks.cend(), handle,
                                               [](const Block &b, quint64 h) { return b.first < h; });
            if ((next != m_blocks.cbegin() && decode(*std::prev(next), match))
                || (next != m_blocks.cend() && next->first == handle && decode(*next, match)))
                return found;
        }
        for (const Block &b : m_blocks)
            if (decode(b, match))
                break;
        return found;
    }

    // Every handle in handle order (in file order among equals). Whoever
    // asks for them goes through many: the whole map is kept from then on.
    std::vector<quint64> handles() const
    {
        if (m_whole.empty()) {
            for (const Block &b : m_blocks)
                decode(b, [&](const Entry &e) {
                    m_whole.push_back(e);
                    return false;
                });
            const auto byHandle = [](const Entry &a, const Entry &b) { return a.first < b.first; };
            if (!std::is_sorted(m_whole.begin(), m_whole.end(), byHandle))
                std::stable_sort(m_whole.begin(), m_whole.end(), byHandle);
        }
        std::vector<quint64> out;
        out.reserve(m_whole.size());
        for (const Entry &e : m_whole)
            out.push_back(e.first);
        return out;
    }

private:
    struct Block {
        qint64 at;
        int size;
        quint64 first;   // the handle it lists first
    };

    // Pairs of (handle delta, offset delta), restarting at 0 in each block.
    // Calls fn(entry) until it returns true; returns whether it did.
    template <class Fn> bool decode(const Block &b, Fn fn) const
    {
        Cursor c(m_src, m_src.read(b.at, b.size, "the object map"), "the object map");
        quint64 handle = 0;
        qint64 offset = 0;
        while (!c.atEnd()) {
            handle += quint64(modularChar(c, false));
            offset += modularChar(c, true);
            if (fn(Entry{handle, offset}))
                return true;
        }
        return false;
    }

    const Source &m_src;
    std::vector<Block> m_blocks;
    bool m_ordered = true;
    mutable std::vector<Entry> m_whole;   // empty until handles() needs it
};

// The fields every non-entity object starts with.
struct Object {
    quint64 handle = 0;
    int type = 0;
    quint32 sizeBits = 0;     // where the handle references start
    quint32 reactors = 0;
};

class Objects {
public:
    explicit Objects(const Source &src) : m_src(src), m_map(src) {}

    // The object's bit stream, positioned after its common fields (after
    // its type only, for objects other than dictionaries and xrecords, and
    // other than class-numbered ones when `classTypes` is false).
    BitReader open(quint64 handle, Object &o, bool classTypes = false) const
    {
        const std::optional<qint64> offset = m_map.offsetOf(handle);
        if (!offset)
            m_src.fail(QStringLiteral("object %1 is missing from the object map").arg(handle, 0, 16));
        qint64 size = 0, at = *offset;
        for (int shift = 0;; shift += 15) {   // "modular short" size, in 2-byte units
            if (shift > 30)
                m_src.fail(QStringLiteral("object %1 is damaged").arg(handle, 0, 16));
            const quint16 w = le16(m_src.read(at, 2, "an object").constData());
            at += 2;
            size |= qint64(w & 0x7FFF) << shift;
            if (!(w & 0x8000))
                break;
        }
        // Objects do not overlap, so a sound map never reads more than the
        // file; a forged one pointing many handles at big objects would.
        m_budget -= size;
        if (m_budget < 0)
            m_src.fail(QStringLiteral("the object map is damaged"));
        BitReader r(m_src, m_src.read(at, size, "an object"), "an object");
        o.type = r.bs();
        if (o.type != kDictionaryType && o.type != kXRecordType && !(classTypes && o.type >= kFirstClassType))
            return r;   // entities lay out what follows differently
        // R13 and R14 put the size in bits after the extended data.
        const bool sizeFirst = m_src.release() >= Release::R2000;
        if (sizeFirst)
            o.sizeBits = r.rl();
        o.handle = r.h().value;
        for (quint16 n = r.bs(); n; n = r.bs()) {   // extended data
            r.h();
            r.seek(r.pos() + qint64(n) * 8);
        }
        if (!sizeFirst)
            o.sizeBits = r.rl();
        o.reactors = r.bl();
        return r;
    }

    const ObjectMap &map() const { return m_map; }
    bool has(quint64 handle) const { return m_map.offsetOf(handle).has_value(); }

private:
    const Source &m_src;
    ObjectMap m_map;
    mutable qint64 m_budget = 2 * m_src.size();
};

struct Dictionary {
    quint64 owner = 0;
    QList<QPair<QByteArray, quint64>> items;
};

Dictionary readDictionary(BitReader &r, const Object &o, Release release)
{
    Dictionary d;
    const quint32 count = r.bl();
    if (count > r.bitsLeft() / 2 || o.reactors > r.bitsLeft() / 8)
        r.fail();
    if (release >= Release::R2000) {
        r.bs();   // cloning flag
        r.rc();   // hard-owner flag
    } else if (release == Release::R14) {
        r.rc();   // a byte R14 writes before the names
    }
    QList<QByteArray> names;
    for (quint32 i = 0; i < count; ++i) {
        QByteArray name = r.t();
        while (name.endsWith('\0'))
            name.chop(1);
        names.append(name);
    }
    r.seek(o.sizeBits);
    d.owner = r.h().resolve(o.handle);
    for (quint32 i = 0; i < o.reactors; ++i)
        r.h();
    r.h();   // extension dictionary
    for (const QByteArray &name : names)
        d.items.append({name, r.h().resolve(o.handle)});
    return d;
}

// The dictionary without an owner. It is usually handle 0xC, but not
// always, so the other objects are tried in handle order after it.
Dictionary namedObjectDictionary(const Source &src, const Objects &objects)
{
    const auto ownerless = [&](quint64 handle) -> std::optional<Dictionary> {
        Object o;
        BitReader r = objects.open(handle, o);
        if (o.type != kDictionaryType)
            return std::nullopt;
        const Dictionary d = readDictionary(r, o, src.release());
        return d.owner == 0 ? std::optional(d) : std::nullopt;
    };
    if (objects.has(kUsualDictionaryHandle))
        if (const auto d = ownerless(kUsualDictionaryHandle))
            return *d;
    for (const quint64 handle : objects.map().handles())
        if (handle != kUsualDictionaryHandle)
            if (const auto d = ownerless(handle))
                return *d;
    src.fail(QStringLiteral("the named object dictionary is missing"));
}

void assign(Properties &p, int code, const QString &text, bool &cookieSeen)
{
    switch (code) {
    case 1:
        if (cookieSeen)
            p.hyperlinkBase = text;
        cookieSeen = true;
        break;
    case 2: p.title = text; break;
    case 3: p.subject = text; break;
    case 4: p.author = text; break;
    case 6: p.comments = text; break;
    case 7: p.keywords = text; break;
    case 8: p.lastSavedBy = text; break;
    case 9: p.revisionNumber = text; break;
    default: {   // 300-309: "name=value"; unused slots hold "="
        const qsizetype eq = text.indexOf(QLatin1Char('='));
        const QString name = eq < 0 ? text : text.left(eq);
        if (!name.isEmpty())
            p.custom.append({name, eq < 0 ? QString() : text.mid(eq + 1)});
    }
    }
}

bool isString(int code)
{
    return (code >= 1 && code <= 9) || (code >= 300 && code <= 309);
}

// Group-coded records: strings are RS length, RC code page, bytes. A code
// page number we do not know reads as the drawing's own.
Properties parseDwgProps(Cursor &c, int drawingCodePage)
{
    Properties p;
    bool cookieSeen = false;
    while (c.remaining() >= 2) {
        const int code = c.rs();
        if (isString(code)) {
            const quint16 n = c.rs();
            const int codePage = c.rc();
            const QByteArray raw = c.bytes(n);
            if (!cookieSeen && (code != 1 || raw != kCookie))
                c.fail(QStringLiteral("the drawing properties record is damaged"));
            const int page = isKnownCodePage(codePage) ? codePage : drawingCodePage;
            assign(p, code, decodeCodePage(raw, page), cookieSeen);
        } else if (code >= 40 && code <= 42) {
            c.skip(8);   // editing time, created, modified
        } else if (code == 90) {
            c.skip(4);   // number of custom properties
        } else {
            break;       // a writer's extension we do not know
        }
    }
    if (!cookieSeen)
        c.fail(QStringLiteral("the drawing properties record is damaged"));
    return p;
}

} // namespace

Properties readProperties(const Source &src)
{
    const Objects objects(src);
    const Dictionary nod = namedObjectDictionary(src, objects);
    const auto entry = std::find_if(nod.items.cbegin(), nod.items.cend(),
                                    [](const auto &item) { return item.first == "DWGPROPS"; });
    if (entry == nod.items.cend())
        return {};
    Object o;
    // Drawings saved down to R13 or R14 number XRECORD as a class of their
    // own; the cookie check below tells whether it is one.
    BitReader r = objects.open(entry->second, o, true);
    if (o.type != kXRecordType && o.type < kFirstClassType)
        src.fail(QStringLiteral("the drawing properties record is damaged"));
    const quint32 size = r.bl();
    if (qint64(size) * 8 > r.bitsLeft())
        r.fail();
    QByteArray data(qsizetype(size), Qt::Uninitialized);
    for (quint32 i = 0; i < size; ++i)
        data[i] = char(r.rc());
    Cursor c(src, data, "the drawing properties record");
    return parseDwgProps(c, le16(src.read(kCodePage, 2, "the file header").constData()));
}

QByteArray writeDwgProps(const Properties &p)
{
    QByteArray out;
    QStringEncoder encode("windows-1252");
    auto put16 = [&](int v) {
        out.append(char(v & 0xFF));
        out.append(char(v >> 8));
    };
    auto text = [&](int code, const QString &s) {
        const QByteArray raw = encode.encode(s);
        put16(code);
        put16(int(raw.size()));
        out.append(char(30));
        out.append(raw);
    };
    text(1, QString::fromLatin1(kCookie));
    const QList<QPair<int, QString>> fields{{2, p.title},    {3, p.subject},   {4, p.author},
                                            {6, p.comments}, {7, p.keywords},  {8, p.lastSavedBy},
                                            {9, p.revisionNumber}};
    for (const auto &[code, value] : fields)
        text(code, value);
    for (int slot = 0; slot < 10; ++slot) {
        const auto pair = p.custom.value(slot);
        text(300 + slot, pair.first + QLatin1Char('=') + pair.second);
    }
    for (int code = 40; code <= 42; ++code) {
        put16(code);
        out.append(8, '\0');
    }
    text(1, p.hyperlinkBase);
    put16(90);
    const int used = int(qMin<qsizetype>(p.custom.size(), 10));
    put16(used);
    put16(0);
    return out;
}

} // namespace dwg::detail::r2000
