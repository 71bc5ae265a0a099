#include "library/listfile.h"

#include "library/index.h"
#include "platform/filestamp.h"
#include "platform/paths.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <deque>
#include <optional>
#include <unordered_map>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace library {

ListEntry splitListLine(QStringView line)
{
    const qsizetype semi = line.lastIndexOf(QLatin1Char(';'));
    if (semi < 0)
        return {line.toString(), QString()};
    return {line.first(semi).toString(), line.sliced(semi + 1).toString()};
}

QString joinListLine(const QString &path, const QString &label)
{
    return path + QLatin1Char(';') + label;
}

QString defaultLabel(const QString &path)
{
    // A file may be named "a;b.dwg": a ";" kept in the label would move the
    // line's split at its last ";" into the label, and the line would read
    // back as another drawing.
    return platform::drawingName(path).remove(QLatin1Char(';'));
}

bool fitsOnOneLine(const QString &path)
{
    return !path.contains(QLatin1Char('\n')) && !path.contains(QLatin1Char('\r'));
}

QString lineBreakRefusal() { return QStringLiteral("A drawing whose name holds a line break cannot be added."); }

QString labelProblem(const QString &label)
{
    if (label.contains(QLatin1Char(';')) || !fitsOnOneLine(label))
        return QStringLiteral("A drawing label cannot hold \";\" or a line break.");
    return {};
}

QByteArray appendedLines(const QStringList &lines, const ListLines &shown)
{
    QByteArray out;
    if (const int count = shown.count(View::All); count > 0 && shown.span(count - 1, View::All).ending == 0)
        out += "\r\n";
    for (const QString &line : lines)
        out += line.toUtf8() + "\r\n";
    return out;
}

QString listUnreadable(const QString &path, const platform::FileFault &why)
{
    if (why.kind == platform::FileFault::NotAFile && why.error != EISDIR)
        return path + QStringLiteral(" could not be read: it is not a plain file (a pipe or a device).");
    return platform::couldNotRead(path, why);
}

namespace {

// Bytes read at once while the line starts are found or every line is read:
// a buffer this small is used again and again, not touched afresh.
constexpr qint64 kPiece = qint64(1) << 16;
// A line up to this long is read whole and decoded as one line; a longer
// one only as far as it is shown.
constexpr qint64 kWholeLine = 4 * kShownBytes;

// Reads `size` bytes at `offset` into `buffer` (already that large); how
// many it read, fewer when the file is shorter now.
qint64 readInto(int fd, QByteArray &buffer, qint64 offset, qint64 size)
{
    qint64 got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd, buffer.data() + got, size_t(size - got), off_t(offset + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    return got;
}

// Reads up to `size` bytes at `offset`; fewer when the file is shorter now.
QByteArray readAt(int fd, qint64 offset, qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    bytes.truncate(readInto(fd, bytes, offset, size));
    return bytes;
}

struct Encoding {
    platform::ByteOrderMark mark = platform::ByteOrderMark::None;
    int unit = 1;         // bytes of one code unit: 2 in a UTF-16 file
    qint64 body = 0;      // where the first line starts, after the mark

    static Encoding of(QByteArrayView head)
    {
        using Bom = platform::ByteOrderMark;
        if (head.startsWith("\xEF\xBB\xBF"))
            return {Bom::Utf8, 1, 3};
        if (head.startsWith("\xFF\xFE"))
            return {Bom::Utf16LE, 2, 2};
        if (head.startsWith("\xFE\xFF"))
            return {Bom::Utf16BE, 2, 2};
        return {};
    }
    bool isWide() const { return unit == 2; }
    // The code unit at `at` of `bytes` (a whole unit is there).
    char16_t unitAt(const char *bytes) const
    {
        if (!isWide())
            return uchar(*bytes);
        const uchar a = uchar(bytes[0]), b = uchar(bytes[1]);
        return mark == platform::ByteOrderMark::Utf16LE ? char16_t(a | b << 8) : char16_t(a << 8 | b);
    }
    QString decode(QByteArrayView bytes) const
    {
        if (!isWide())
            return platform::decodeLine(bytes);
        // A U+FEFF the line begins with is text: the file's mark is not in it.
        QStringDecoder utf16(mark == platform::ByteOrderMark::Utf16LE ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                             QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        return utf16.decode(bytes.first(bytes.size() & ~qsizetype(1)));
    }
    // `bytes` cut at most `limit` long, at the start of a character.
    QByteArrayView cut(QByteArrayView bytes, qint64 limit) const
    {
        if (bytes.size() <= limit)
            return bytes;
        qsizetype size = qsizetype(limit) & ~qsizetype(unit - 1);
        if (isWide()) {
            // Not between the two halves of a surrogate pair.
            if (size >= 2 && (unitAt(bytes.data() + size - 2) & 0xFC00) == 0xD800)
                size -= 2;
        } else {
            // Not inside a UTF-8 sequence.
            qsizetype back = size;
            while (back > 0 && size - back < 3 && (uchar(bytes[back]) & 0xC0) == 0x80)
                --back;
            if ((uchar(bytes[back]) & 0xC0) != 0x80)
                size = back;
        }
        return bytes.first(size);
    }
};

// A line's start shifted left by 3 with the bytes of its ending (0 to 4)
// below, one entry a line. Kept in 32 bits while the file is small enough
// (every list but a huge one): the table is the largest memory a load
// fills, and memory a process touches for the first time is what a first
// load pays for most.
class LineTable {
public:
    explicit LineTable(qint64 fileSize = 0) : m_wide((quint64(fileSize) << 3) > quint64(UINT32_MAX)) {}

    bool empty() const { return size() == 0; }
    std::size_t size() const { return m_wide ? m_wideEntries.size() : m_entries.size(); }
    std::size_t capacity() const { return m_wide ? m_wideEntries.capacity() : m_entries.capacity(); }
    quint64 operator[](std::size_t i) const { return m_wide ? m_wideEntries[i] : m_entries[i]; }
    void push_back(quint64 entry)
    {
        if (m_wide)
            m_wideEntries.push_back(entry);
        else
            m_entries.push_back(quint32(entry));
    }
    void pop_back() { m_wide ? m_wideEntries.pop_back() : m_entries.pop_back(); }
    bool holds(qint64 fileSize) const { return m_wide || (quint64(fileSize) << 3) <= quint64(UINT32_MAX); }
    void reserve(std::size_t n) { m_wide ? m_wideEntries.reserve(n) : m_entries.reserve(n); }
    void shrink_to_fit() { m_wide ? m_wideEntries.shrink_to_fit() : m_entries.shrink_to_fit(); }

private:
    bool m_wide;
    std::vector<quint32> m_entries;
    std::vector<quint64> m_wideEntries;
};

} // namespace

// What a version has given out of its lines: their bytes as read, so that a
// line once shown reads the same again. Kept for the lines read last, as
// many as any window shows and more; lines read in one pass over the whole
// file are not kept. No change relies on it: a change carries the bytes the
// window showed of the lines it acts on.
class SeenLines {
public:
    const QByteArray *find(int line) const
    {
        const auto at = m_lines.find(line);
        return at == m_lines.end() ? nullptr : &at->second;
    }
    void keep(int line, const QByteArray &bytes)
    {
        if (m_lines.size() >= kKept) {
            m_lines.erase(m_order.front());
            m_order.pop_front();
        }
        if (m_lines.emplace(line, bytes).second)
            m_order.push_back(line);
    }

private:
    static constexpr std::size_t kKept = 4096;
    std::unordered_map<int, QByteArray> m_lines;
    std::deque<int> m_order;
};

// The line table of one or more versions: a version that only adds lines at
// the end of the one before shares its table, holding a longer stretch of it.
struct LineIndex {
    LineTable lines;
    // The line of each drawing when some line is empty; when none is, the
    // drawings are the lines and this stays empty.
    std::vector<quint32> drawings;
};

// One version of a list file: who it is (what no tool sets back), where
// each line starts and how long its ending is (the first `entries` of the
// shared table, a last entry holding the file's size), and the open file
// they are read from.
struct ListLines::Version {
    int fd = -1;
    platform::FileStamp stamp;
    Encoding encoding;
    std::shared_ptr<LineIndex> index = std::make_shared<LineIndex>();
    std::size_t entries = 0;
    std::size_t drawingCount = 0;
    bool hasEmptyLines = false;
    // Found to be another file, or the same one changed, since it was read.
    mutable bool gone = false;
    mutable SeenLines seen;
    // Pages being read (ListLines::Page): the file was looked at as the
    // first began, and is not looked at again for each of their lines.
    mutable int pages = 0;

    Version() = default;
    Version(const Version &) = delete;
    Version &operator=(const Version &) = delete;
    ~Version()
    {
        if (fd >= 0)
            ::close(fd);
    }

    bool isVersion(const struct stat &st) const { return platform::FileStamp::of(st) == stamp; }
    // Whether the file is still this version; once it is not, it never is
    // again.
    bool current() const
    {
        struct stat st {};
        if (!gone && (::fstat(fd, &st) != 0 || !isVersion(st)))
            gone = true;
        return !gone;
    }
    // Whether a line just read was read from this version: looked at after
    // the read, or, inside a page, as the page began.
    bool readCurrent() const { return pages > 0 ? !gone : current(); }

    const LineTable &lines() const { return index->lines; }
    int lineCount() const { return entries == 0 ? 0 : int(entries - 1); }
    int count(View view) const
    {
        return view == View::All || !hasEmptyLines ? lineCount() : int(drawingCount);
    }
    // The line of entry `index` of `view`; -1 out of range.
    int lineOf(int at, View view) const
    {
        if (at < 0 || at >= count(view))
            return -1;
        return view == View::All || !hasEmptyLines ? at : int(index->drawings[std::size_t(at)]);
    }
    qint64 start(int line) const { return qint64(lines()[std::size_t(line)] >> 3); }
    qint64 end(int line) const { return start(line + 1) - qint64(lines()[std::size_t(line)] & 7); }
    bool isLong(int line) const { return end(line) - start(line) > kWholeLine; }

    void build();
    void endLine(qint64 lineStart, qint64 next, int endingBytes);
    std::optional<QByteArray> lineBytes(int line) const;
    ListEntry entry(int line) const;
    ListEntry longEntry(int line) const;
    qint64 lastSemicolon(qint64 from, qint64 to) const;
};

namespace {

// The CR and LF code units of one piece of the file, found in order; each
// search runs once over the piece (memchr over the bytes of an 8-bit file).
class Endings {
public:
    Endings(const Encoding &encoding, const char *end) : m_encoding(encoding), m_end(end) {}
    // The next CR or LF at or after `p`; the piece's end when there is none.
    const char *next(const char *p)
    {
        if (m_cr < p)
            m_cr = find(p, '\r');
        if (m_lf < p)
            m_lf = find(p, '\n');
        return std::min(m_cr, m_lf);
    }

private:
    const char *find(const char *p, char c) const
    {
        if (!m_encoding.isWide()) {
            const void *at = std::memchr(p, c, size_t(m_end - p));
            return at ? static_cast<const char *>(at) : m_end;
        }
        for (; p + 2 <= m_end; p += 2) {
            if (m_encoding.unitAt(p) == char16_t(c))
                return p;
        }
        return m_end;
    }

    const Encoding &m_encoding;
    const char *m_end;
    const char *m_cr = nullptr;
    const char *m_lf = nullptr;
};


} // namespace

// Adds the line that starts at `lineStart` and ends (with its ending of
// `endingBytes`) just before `next`.
void ListLines::Version::endLine(qint64 lineStart, qint64 next, int endingBytes)
{
    LineTable &table = index->lines;
    const bool empty = next - endingBytes == lineStart;
    if (empty && !hasEmptyLines) {
        // The first empty line: from here on the drawings are counted apart.
        hasEmptyLines = true;
        index->drawings.reserve(table.capacity());
        for (quint32 line = 0; line < table.size(); ++line)
            index->drawings.push_back(line);
    } else if (!empty && hasEmptyLines) {
        index->drawings.push_back(quint32(table.size()));
    }
    table.push_back(quint64(lineStart) << 3 | quint64(endingBytes));
}

// One pass over the file in pieces read into one small buffer: memory
// touched for the first time is what a first load pays for most. A line
// ends with CR LF, LF or a lone CR; nothing follows the last ending.
void ListLines::Version::build()
{
    LineTable &table = index->lines;
    table = LineTable(stamp.size);
    QByteArray buffer(kPiece, Qt::Uninitialized);
    encoding = Encoding::of(QByteArrayView(buffer.constData(), readInto(fd, buffer, 0, 3)));
    const int unit = encoding.unit;
    qint64 lineStart = encoding.body;
    bool afterCr = false;
    auto endLineAt = [&](qint64 next, int endingBytes) {
        endLine(lineStart, next, endingBytes);
        lineStart = next;
    };
    qint64 offset = encoding.body;
    while (offset < stamp.size) {
        const qint64 want = std::min(kPiece, stamp.size - offset) & ~qint64(unit - 1);
        const qint64 got = readInto(fd, buffer, offset, want) & ~qint64(unit - 1);
        if (got <= 0)
            break;
        const char *begin = buffer.constData(), *end = begin + got;
        Endings endings(encoding, end);
        for (const char *p = begin; p < end;) {
            if (afterCr) {
                afterCr = false;
                const qint64 at = offset + (p - begin);
                if (encoding.unitAt(p) == '\n') {
                    endLineAt(at + unit, 2 * unit);
                    p += unit;
                    continue;
                }
                endLineAt(at, unit);
            }
            const char *ending = endings.next(p);
            if (ending == end)
                break;
            if (encoding.unitAt(ending) == '\n')
                endLineAt(offset + (ending - begin) + unit, unit);
            else
                afterCr = true;
            p = ending + unit;
        }
        if (offset == encoding.body && got < stamp.size - offset) {
            // Room for the whole file at the first piece's rate, made once.
            const double rate = double(table.size() + 1) / double(got);
            table.reserve(std::size_t(rate * double(stamp.size - offset) * 1.05) + 16);
        }
        offset += got;
        if (got < want)
            break;   // cut short since it was looked at
    }
    // The lines end where the whole code units read end: the odd last byte
    // of a UTF-16 file is half a unit, no character, and in no line.
    if (afterCr)
        endLineAt(offset, unit);
    if (lineStart < offset)
        endLineAt(offset, 0);
    table.push_back(quint64(offset) << 3);
    if (table.capacity() > table.size() + table.size() / 4)
        table.shrink_to_fit();
    entries = table.size();
    drawingCount = index->drawings.size();
}

// The bytes of `line` (not a long one) as this version holds them: as given
// before, or read now while the file is still this version; none when the
// file is another version by now.
std::optional<QByteArray> ListLines::Version::lineBytes(int line) const
{
    if (const QByteArray *before = seen.find(line))
        return *before;
    if (gone)
        return std::nullopt;
    const qint64 from = start(line), length = end(line) - from;
    QByteArray bytes = readAt(fd, from, length);
    // Checked after the read: bytes read while the file was this version.
    if (!readCurrent() || bytes.size() != length)
        return std::nullopt;
    seen.keep(line, bytes);
    return bytes;
}

ListEntry ListLines::Version::entry(int line) const
{
    if (isLong(line))
        return longEntry(line);
    const std::optional<QByteArray> bytes = lineBytes(line);
    return bytes ? splitListLine(encoding.decode(*bytes)) : ListEntry();
}

// Where the last ";" between `from` and `to` is, read backwards in large
// pieces; -1 when there is none.
qint64 ListLines::Version::lastSemicolon(qint64 from, qint64 to) const
{
    const int unit = encoding.unit;
    for (qint64 high = to; high > from;) {
        const qint64 low = std::max(from, high - kPiece);
        const QByteArray piece = readAt(fd, low, high - low);
        for (qsizetype i = (piece.size() & ~qsizetype(unit - 1)) - unit; i >= 0; i -= unit) {
            if (encoding.unitAt(piece.constData() + i) == ';')
                return low + i;
        }
        if (piece.size() < high - low)
            return -1;
        high = low;
    }
    return -1;
}

// A line longer than anything shows: its first kShownBytes as its path, and
// the first kShownBytes after its last ";" as its label. A path cut there is
// longer than any path the system opens, so it names no other file.
ListEntry ListLines::Version::longEntry(int line) const
{
    if (gone)
        return {};
    const qint64 from = start(line), to = end(line);
    const qint64 semi = lastSemicolon(from, to);
    const qint64 pathEnd = semi < 0 ? to : semi;
    ListEntry e;
    const QByteArray path = readAt(fd, from, std::min(pathEnd - from, kShownBytes + 4));
    e.path = encoding.decode(encoding.cut(path, kShownBytes));
    if (semi >= 0) {
        const qint64 labelFrom = semi + encoding.unit;
        const QByteArray label = readAt(fd, labelFrom, std::min(to - labelFrom, kShownBytes + 4));
        e.label = encoding.decode(encoding.cut(label, kShownBytes));
    }
    return current() ? e : ListEntry();
}

int ListLines::count(View view) const
{
    return m_version ? m_version->count(view) : 0;
}

int ListLines::lineOf(int index, View view) const
{
    return m_version ? m_version->lineOf(index, view) : -1;
}

ListEntry ListLines::entry(int index, View view) const
{
    const int line = lineOf(index, view);
    return line < 0 ? ListEntry() : m_version->entry(line);
}

QString ListLines::text(int index, View view) const
{
    const int line = lineOf(index, view);
    if (line < 0)
        return {};
    if (!isCut(index, view))
        return m_version->encoding.decode(bytes(index, view));
    const ListEntry e = m_version->longEntry(line);
    return e.label.isNull() ? e.path : joinListLine(e.path, e.label);
}

QByteArray ListLines::bytes(int index, View view) const
{
    const int line = lineOf(index, view);
    if (line < 0)
        return {};
    const Version &v = *m_version;
    if (!v.isLong(line))
        return v.lineBytes(line).value_or(QByteArray());
    const QByteArray whole = readAt(v.fd, v.start(line), v.end(line) - v.start(line));
    return v.current() ? whole : QByteArray();
}

bool ListLines::isLabelled(int index, View view) const
{
    return text(index, view).contains(QLatin1Char(';'));
}

bool ListLines::isCut(int index, View view) const
{
    const int line = lineOf(index, view);
    return line >= 0 && m_version->isLong(line);
}

bool ListLines::forEach(View view, const std::function<bool(int, const ListEntry &)> &fn, int first) const
{
    if (!m_version)
        return true;
    const Version &v = *m_version;
    QByteArray buffer(kPiece, Qt::Uninitialized);
    qint64 bufferAt = 0, held = 0;
    for (int index = std::max(first, 0); index < count(view); ++index) {
        const int line = v.lineOf(index, view);
        const qint64 from = v.start(line), to = v.end(line);
        if (v.isLong(line)) {
            const ListEntry e = v.longEntry(line);
            if (v.gone)
                return false;
            if (!fn(index, e))
                return true;
            continue;
        }
        if (from < bufferAt || to > bufferAt + held) {
            bufferAt = from;
            held = readInto(v.fd, buffer, from, std::min(kPiece, v.stamp.size - from));
            // Every piece read while the file was this version, or none.
            if (!v.current())
                return false;
        }
        const qint64 have = std::max<qint64>(std::min(to, bufferAt + held) - from, 0);
        const QByteArrayView bytes(buffer.constData() + (from - bufferAt), have);
        if (!fn(index, splitListLine(v.encoding.decode(bytes))))
            return true;
    }
    return true;
}

bool ListLines::isUtf16() const
{
    return m_version && m_version->encoding.isWide();
}

LineSpan ListLines::span(int index, View view) const
{
    const int line = lineOf(index, view);
    if (line < 0)
        return {};
    const qint64 from = m_version->start(line), to = m_version->end(line);
    return {from, to - from, m_version->start(line + 1) - to};
}

qint64 ListLines::size() const
{
    return m_version ? m_version->stamp.size : 0;
}

bool ListLines::isSameVersion(const ListLines &other) const
{
    if (!m_version || !other.m_version)
        return m_version == other.m_version;
    return m_version->stamp == other.m_version->stamp;
}

bool ListLines::isGone() const
{
    return m_version && m_version->gone;
}

ListLines::Page::Page(const ListLines &lines) : m_version(lines.m_version)
{
    if (!m_version)
        return;
    m_version->current();
    ++m_version->pages;
}

ListLines::Page::~Page()
{
    if (m_version)
        --m_version->pages;
}

ShownLine ListLines::shownLine(int index, View view) const
{
    const int line = lineOf(index, view);
    return line < 0 ? ShownLine() : ShownLine{line, bytes(index, view)};
}

bool ListLines::holds(QByteArrayView content, const ShownLine &line) const
{
    return holdsAt(content, 0, line);
}

bool ListLines::endsWith(QByteArrayView content, const ShownLine &last) const
{
    return endsAt(content, 0, last);
}

bool ListLines::stillReads(int index, QByteArrayView bytes, View view) const
{
    const int line = lineOf(index, view);
    if (line < 0)
        return false;
    // The line with the code unit before it and the one after its ending:
    // all holdsAt() looks at.
    const Version &v = *m_version;
    const qint64 unit = v.encoding.unit;
    const qint64 from = line > 0 ? v.start(line) - unit : 0;
    const QByteArray now = readAt(v.fd, from, v.start(line + 1) + unit - from);
    return holdsAt(now, from, ShownLine{line, bytes.toByteArray()});
}

// The line is looked at with a code unit either side: the ending before it
// (or, for the first line, the byte-order mark) says a line begins there,
// and the unit after a lone CR must not be an LF, which would make the two
// one ending. So a rewrite of the same size that moved a line's bounds is
// caught even where the bytes at the old place happen to be the same.
bool ListLines::holdsAt(QByteArrayView bytes, qint64 from, const ShownLine &line) const
{
    if (!m_version || line.index < 0 || line.index >= count(View::All))
        return false;
    const Version &v = *m_version;
    const Encoding &code = v.encoding;
    const qint64 unit = code.unit, until = from + bytes.size();
    const qint64 start = v.start(line.index), end = v.end(line.index), next = v.start(line.index + 1);
    if ((line.index > 0 ? start - unit : 0) < from || next > until)
        return false;
    const auto unitAt = [&](qint64 offset) { return code.unitAt(bytes.data() + (offset - from)); };
    const auto isEnding = [](char16_t u) { return u == u'\r' || u == u'\n'; };
    if (line.index == 0 ? Encoding::of(bytes.first(std::min<qsizetype>(bytes.size(), 3))).mark != code.mark
                        : !isEnding(unitAt(start - unit)))
        return false;
    if (bytes.sliced(start - from, end - start) != QByteArrayView(line.bytes))
        return false;
    for (qint64 at = start; at < end; at += unit) {
        if (isEnding(unitAt(at)))
            return false;
    }
    switch ((next - end) / unit) {
    case 2:
        return unitAt(end) == u'\r' && unitAt(end + unit) == u'\n';
    case 1:
        return isEnding(unitAt(end)) && !(unitAt(end) == u'\r' && next + unit <= until && unitAt(next) == u'\n');
    default:
        // No ending: the last line, with no whole unit after it.
        return until - end < unit;
    }
}

bool ListLines::endsAt(QByteArrayView bytes, qint64 from, const ShownLine &last) const
{
    if (!m_version)
        return false;
    const Version &v = *m_version;
    const int lines = count(View::All);
    if (lines == 0)
        return from == 0 && bytes.size() == v.encoding.body
            && Encoding::of(bytes.first(std::min<qsizetype>(bytes.size(), 3))).mark == v.encoding.mark;
    return last.index == lines - 1 && holdsAt(bytes, from, last) && from + bytes.size() - v.start(lines) < v.encoding.unit;
}

bool ListLines::endsWith(int fd, const ShownLine &last) const
{
    struct stat st {};
    if (!m_version || ::fstat(fd, &st) != 0)
        return false;
    const Version &v = *m_version;
    const int lines = count(View::All);
    // From the ending before the last line: all endsAt() looks at.
    const qint64 from = lines <= 1 ? 0 : v.start(lines - 1) - v.encoding.unit;
    return qint64(st.st_size) >= from && endsAt(readAt(fd, from, qint64(st.st_size) - from), from, last);
}

bool ListLines::isVersionOf(const struct stat &status) const
{
    return m_version && m_version->isVersion(status);
}

ListLines ListLines::extendedBy(const QByteArray &added, const struct stat &after) const
{
    const std::shared_ptr<const Version> &base = m_version;
    const int lines = count(View::All);
    const bool plain = base && after.st_dev == base->stamp.device && after.st_ino == base->stamp.inode
        && qint64(after.st_size) == base->stamp.size + added.size() && base->lines().size() == base->entries
        && base->start(int(base->entries) - 1) == base->stamp.size
        && base->lines().holds(after.st_size) && !(lines > 0 && span(lines - 1, View::All).ending == 0);
    const int fd = plain ? ::fcntl(base->fd, F_DUPFD_CLOEXEC, 0) : -1;
    if (fd < 0)
        return {};
    auto version = std::make_shared<Version>();
    version->fd = fd;
    version->stamp = platform::FileStamp::of(after);
    version->encoding = base->encoding;
    version->index = base->index;
    version->hasEmptyLines = base->hasEmptyLines;
    version->seen = base->seen;
    LineTable &table = version->index->lines;
    table.pop_back();   // the old end is the first added line's start
    qint64 lineStart = base->stamp.size;
    for (qsizetype at = 0; (at = added.indexOf("\r\n", at)) >= 0; at += 2) {
        const qint64 next = base->stamp.size + at + 2;
        version->endLine(lineStart, next, 2);
        lineStart = next;
    }
    table.push_back(quint64(after.st_size) << 3);
    version->entries = table.size();
    version->drawingCount = version->index->drawings.size();
    return ListLines(std::move(version));
}

ListFile::ListFile(const MasterFolder &folder, const QString &fileName)
    : m_folder(folder.handle()), m_name(fileName), m_master(folder)
{
    if (!m_folder)
        m_folder = std::make_shared<const platform::Folder>();
}

ListFile ListFile::ofLibrary(const MasterFolder &folder, const QString &name)
{
    const QString fileName = listFileName(name);
    if (fileName.isEmpty())
        return {};
    return ListFile(folder, fileName);
}

ListFile ListFile::ofNewLibrary(const MasterFolder &folder, const QString &name)
{
    ListFile list = ofLibrary(folder, name);
    list.m_master = {};
    return list;
}

ListFile ListFile::atPath(const QString &path)
{
    ListFile list;
    if (path.isEmpty())
        return list;
    const QFileInfo info(path);
    list.m_folder = std::make_shared<const platform::Folder>(info.path());
    list.m_name = info.fileName();
    return list;
}

QString ListFile::path() const
{
    if (!m_folder)
        return {};
    return m_folder->path().isEmpty() ? m_name : m_folder->filePath(m_name);
}

bool ListFile::isSameFile(const ListFile &other) const
{
    return !isNone() && (m_folder == other.m_folder ? m_name == other.m_name : path() == other.path());
}

platform::FileFault ListFile::refresh()
{
    if (!m_folder) {
        m_lines = {};
        return m_fault = {platform::FileFault::Missing, ENOENT};
    }
    platform::FileFault why;
    const int fd = m_folder->openToRead(m_name, why);
    if (fd < 0) {
        m_lines = {};
        return m_fault = why;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        why = platform::FileFault::fromErrno(errno, true);
        ::close(fd);
        m_lines = {};
        return m_fault = why;
    }
    m_fault = {};
    if (m_lines.m_version && m_lines.m_version->isVersion(st)) {
        ::close(fd);
        return m_fault;
    }
    auto version = std::make_shared<ListLines::Version>();
    version->fd = fd;
    version->stamp = platform::FileStamp::of(st);
    version->build();
    m_lines = ListLines(std::move(version));
    return m_fault;
}

platform::FileFault ListFile::readAfresh()
{
    m_lines = {};
    return refresh();
}

} // namespace library
