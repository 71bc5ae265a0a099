#include "library/listfile.h"

#include "library/index.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <vector>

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
    void reserve(std::size_t n) { m_wide ? m_wideEntries.reserve(n) : m_entries.reserve(n); }
    void shrink_to_fit() { m_wide ? m_wideEntries.shrink_to_fit() : m_entries.shrink_to_fit(); }

private:
    bool m_wide;
    std::vector<quint32> m_entries;
    std::vector<quint64> m_wideEntries;
};

} // namespace

// One version of a list file: where each line starts and how long its
// ending is (`lines`, a last entry holding the file's size), and the open
// file they are read from.
struct ListLines::Version {
    int fd = -1;
    dev_t device = 0;
    ino_t inode = 0;
    qint64 size = 0;
    qint64 modified = 0;
    Encoding encoding;
    LineTable lines;
    // The line of each drawing when some line is empty; when none is, the
    // drawings are the lines and this stays empty.
    std::vector<quint32> drawings;
    bool hasEmptyLines = false;

    Version() = default;
    Version(const Version &) = delete;
    Version &operator=(const Version &) = delete;
    ~Version()
    {
        if (fd >= 0)
            ::close(fd);
    }

    bool isVersion(const struct stat &st) const
    {
        return st.st_dev == device && st.st_ino == inode && st.st_size == size
            && qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec == modified;
    }
    int lineCount() const { return lines.empty() ? 0 : int(lines.size() - 1); }
    int count(View view) const
    {
        return view == View::All || !hasEmptyLines ? lineCount() : int(drawings.size());
    }
    // The line of entry `index` of `view`; -1 out of range.
    int lineOf(int index, View view) const
    {
        if (index < 0 || index >= count(view))
            return -1;
        return view == View::All || !hasEmptyLines ? index : int(drawings[std::size_t(index)]);
    }
    qint64 start(int line) const { return qint64(lines[std::size_t(line)] >> 3); }
    qint64 end(int line) const { return start(line + 1) - qint64(lines[std::size_t(line)] & 7); }

    void build();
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

// One pass over the file in pieces read into one small buffer: memory
// touched for the first time is what a first load pays for most. A line
// ends with CR LF, LF or a lone CR; nothing follows the last ending.
void ListLines::Version::build()
{
    lines = LineTable(size);
    QByteArray buffer(kPiece, Qt::Uninitialized);
    encoding = Encoding::of(QByteArrayView(buffer.constData(), readInto(fd, buffer, 0, 3)));
    const int unit = encoding.unit;
    qint64 lineStart = encoding.body;
    bool afterCr = false;
    auto endLine = [&](qint64 next, int endingBytes) {
        const bool empty = next - endingBytes == lineStart;
        if (empty && !hasEmptyLines) {
            // The first empty line: from here on the drawings are counted apart.
            hasEmptyLines = true;
            drawings.reserve(lines.capacity());
            for (quint32 line = 0; line < lines.size(); ++line)
                drawings.push_back(line);
        } else if (!empty && hasEmptyLines) {
            drawings.push_back(quint32(lines.size()));
        }
        lines.push_back(quint64(lineStart) << 3 | quint64(endingBytes));
        lineStart = next;
    };
    qint64 offset = encoding.body;
    while (offset < size) {
        const qint64 want = std::min(kPiece, size - offset) & ~qint64(unit - 1);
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
                    endLine(at + unit, 2 * unit);
                    p += unit;
                    continue;
                }
                endLine(at, unit);
            }
            const char *ending = endings.next(p);
            if (ending == end)
                break;
            if (encoding.unitAt(ending) == '\n')
                endLine(offset + (ending - begin) + unit, unit);
            else
                afterCr = true;
            p = ending + unit;
        }
        if (offset == encoding.body && got < size - offset) {
            // Room for the whole file at the first piece's rate, made once.
            const double rate = double(lines.size() + 1) / double(got);
            lines.reserve(std::size_t(rate * double(size - offset) * 1.05) + 16);
        }
        offset += got;
        if (got < want)
            break;   // cut short since it was looked at
    }
    // The lines end where the whole code units read end: the odd last byte
    // of a UTF-16 file is half a unit, no character, and in no line.
    if (afterCr)
        endLine(offset, unit);
    if (lineStart < offset)
        endLine(offset, 0);
    lines.push_back(quint64(offset) << 3);
    if (lines.capacity() > lines.size() + lines.size() / 4)
        lines.shrink_to_fit();
}

ListEntry ListLines::Version::entry(int line) const
{
    const qint64 from = start(line), to = end(line);
    if (to - from > kWholeLine)
        return longEntry(line);
    const QByteArray bytes = readAt(fd, from, to - from);
    return splitListLine(encoding.decode(bytes));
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
    return e;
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
    return readAt(m_version->fd, m_version->start(line), m_version->end(line) - m_version->start(line));
}

bool ListLines::isCut(int index, View view) const
{
    const int line = lineOf(index, view);
    return line >= 0 && m_version->end(line) - m_version->start(line) > kWholeLine;
}

void ListLines::forEach(View view, const std::function<bool(int, const ListEntry &)> &fn, int first) const
{
    if (!m_version)
        return;
    const Version &v = *m_version;
    QByteArray buffer(kPiece, Qt::Uninitialized);
    qint64 bufferAt = 0, held = 0;
    for (int index = std::max(first, 0); index < count(view); ++index) {
        const int line = v.lineOf(index, view);
        const qint64 from = v.start(line), to = v.end(line);
        if (to - from > kWholeLine) {
            if (!fn(index, v.longEntry(line)))
                return;
            continue;
        }
        if (from < bufferAt || to > bufferAt + held) {
            bufferAt = from;
            held = readInto(v.fd, buffer, from, std::min(kPiece, v.size - from));
        }
        const qint64 have = std::max<qint64>(std::min(to, bufferAt + held) - from, 0);
        const QByteArrayView bytes(buffer.constData() + (from - bufferAt), have);
        if (!fn(index, splitListLine(v.encoding.decode(bytes))))
            return;
    }
}

platform::ByteOrderMark ListLines::byteOrderMark() const
{
    return m_version ? m_version->encoding.mark : platform::ByteOrderMark::None;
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
    return m_version ? m_version->size : 0;
}

bool ListLines::isSameVersion(const ListLines &other) const
{
    if (!m_version || !other.m_version)
        return m_version == other.m_version;
    const Version &a = *m_version, &b = *other.m_version;
    return a.device == b.device && a.inode == b.inode && a.size == b.size && a.modified == b.modified;
}

ListFile::ListFile(const MasterFolder &folder, const QString &fileName) : m_folder(folder.handle()), m_name(fileName)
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

bool ListLines::isVersionAt(int fd) const
{
    struct stat st {};
    return m_version && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && m_version->isVersion(st);
}

const platform::Folder &ListFile::folder() const
{
    static const platform::Folder none;
    return m_folder ? *m_folder : none;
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
    version->device = st.st_dev;
    version->inode = st.st_ino;
    version->size = st.st_size;
    version->modified = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    version->build();
    m_lines = ListLines(std::move(version));
    return m_fault;
}

} // namespace library
