#include "library/listfile.h"

#include "library/index.h"
#include "library/linetable.h"
#include "library/listbytes.h"
#include "filecore/filestamp.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cerrno>
#include <atomic>
#include <deque>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace library {

namespace {

// Bytes read at once where every line is read or a long line searched: a
// buffer this small is used again and again, not touched afresh.
constexpr qint64 kPiece = qint64(1) << 16;
// A line up to this long is read whole and decoded as one line; a longer
// one only as far as it is shown.
constexpr qint64 kWholeLine = 4 * kShownBytes;

} // namespace

// What a version has given out of its lines: their bytes as read, so that a
// line once shown reads the same again. Kept for the lines read last, as
// many as any window shows and more; lines read in one pass over the whole
// file are not kept. No change relies on it: a change carries the bytes the
// window showed of the lines it acts on. A change made off the window's
// thread hands them on to the version it writes while the window reads on.
class SeenLines {
public:
    SeenLines() = default;
    SeenLines(const SeenLines &other)
    {
        const std::lock_guard<std::mutex> hold(other.m_mutex);
        m_lines = other.m_lines;
        m_order = other.m_order;
    }
    SeenLines &operator=(const SeenLines &other)
    {
        if (this == &other)
            return *this;
        std::scoped_lock hold(m_mutex, other.m_mutex);
        m_lines = other.m_lines;
        m_order = other.m_order;
        return *this;
    }
    std::optional<QByteArray> find(int line) const
    {
        const std::lock_guard<std::mutex> hold(m_mutex);
        const auto at = m_lines.find(line);
        return at == m_lines.end() ? std::nullopt : std::optional<QByteArray>(at->second);
    }
    void keep(int line, const QByteArray &bytes)
    {
        const std::lock_guard<std::mutex> hold(m_mutex);
        if (m_lines.size() >= kKept) {
            m_lines.erase(m_order.front());
            m_order.pop_front();
        }
        if (m_lines.emplace(line, bytes).second)
            m_order.push_back(line);
    }

private:
    static constexpr std::size_t kKept = 4096;
    mutable std::mutex m_mutex;
    std::unordered_map<int, QByteArray> m_lines;
    std::deque<int> m_order;
};

// One version of a list file: who it is (what no tool sets back), where
// its lines lie (a table no one changes, perhaps shared with other versions
// and windows) and the open file they are read from. Any thread may read a
// version's lines through forEach().
struct ListLines::Version {
    int fd = -1;
    platform::FileStamp stamp;
    Encoding encoding;
    std::shared_ptr<const LineTable> table = std::make_shared<const LineTable>();
    // Found to be another file, or the same one changed, since it was read.
    mutable std::atomic<bool> gone = false;
    mutable SeenLines seen;
    // Pages being read (ListLines::Page): the file was looked at as the
    // first began, and is not looked at again for each of their lines. A
    // gesture's look reads its page on a job's thread while the window's
    // thread reads its own.
    mutable std::atomic<int> pages = 0;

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

    int count(View view) const { return view == View::All ? table->lines() : table->drawings(); }
    // The line of entry `index` of `view`; -1 out of range.
    int lineOf(int at, View view) const
    {
        if (at < 0 || at >= count(view))
            return -1;
        return view == View::All ? at : table->lineOfDrawing(at);
    }
    qint64 start(int line) const { return table->start(line); }
    qint64 end(int line) const { return table->end(line); }
    bool isLong(int line) const { return end(line) - start(line) > kWholeLine; }

    // Finds the lines of the file open at `fd`, whose status is `status`,
    // or takes them from `shared` where a window holds that version.
    static std::shared_ptr<Version> read(int fd, const struct stat &status, LineTables *shared, bool reuse);
    std::optional<QByteArray> lineBytes(int line) const;
    ListEntry entry(int line) const;
    ListEntry longEntry(int line) const;
    qint64 lastSemicolon(qint64 from, qint64 to) const;
};

// The bytes of `line` (not a long one) as this version holds them: as given
// before, or read now while the file is still this version; none when the
// file is another version by now.
std::optional<QByteArray> ListLines::Version::lineBytes(int line) const
{
    if (std::optional<QByteArray> before = seen.find(line))
        return before;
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

bool ListLines::extends(const ListLines &base) const
{
    if (!m_version || !base.m_version)
        return !base.m_version;
    const platform::FileStamp &mine = m_version->stamp, &theirs = base.m_version->stamp;
    return mine.device == theirs.device && mine.inode == theirs.inode && m_version->table->extends(*base.m_version->table);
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

ListLines::Page::Page(const ListLines &lines, JustLooked) : m_version(lines.m_version)
{
    if (m_version)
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
    return line >= 0 && holds(m_version->fd, ShownLine{line, bytes.toByteArray()});
}

bool ListLines::holds(int fd, const ShownLine &line) const
{
    if (!m_version || line.index < 0 || line.index >= count(View::All))
        return false;
    // The line with the code unit before it and the one after its ending:
    // all holdsAt() looks at.
    const Version &v = *m_version;
    const qint64 unit = v.encoding.unit;
    const qint64 from = line.index > 0 ? v.start(line.index) - unit : 0;
    const QByteArray now = readAt(fd, from, v.start(line.index + 1) + unit - from);
    return holdsAt(now, from, line);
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
    if (!m_version)
        return false;
    const Version &v = *m_version;
    const int lines = count(View::All);
    // From the ending before the last line: all endsAt() looks at. The file
    // is this version (its status, asked of the share, said so): its size is
    // the version's, and no size the share kept from before decides here.
    const qint64 from = lines <= 1 ? 0 : v.start(lines - 1) - v.encoding.unit;
    return v.stamp.size >= from && endsAt(readAt(fd, from, v.stamp.size - from), from, last);
}

bool ListLines::isVersionOf(const struct stat &status) const
{
    return m_version && m_version->isVersion(status);
}

ListLines ListLines::extendedBy(const QByteArray &added, const struct stat &after, LineTables *shared) const
{
    const std::shared_ptr<const Version> &base = m_version;
    const int lines = count(View::All);
    const bool plain = base && after.st_dev == base->stamp.device && after.st_ino == base->stamp.inode
        && qint64(after.st_size) == base->stamp.size + added.size() && base->table->end() == base->stamp.size
        && !(lines > 0 && span(lines - 1, View::All).ending == 0);
    const int fd = plain ? ::fcntl(base->fd, F_DUPFD_CLOEXEC, 0) : -1;
    if (fd < 0)
        return {};
    auto version = std::make_shared<Version>();
    version->fd = fd;
    version->stamp = platform::FileStamp::of(after);
    version->encoding = base->encoding;
    version->seen = base->seen;
    // A table of its own that shares the base's blocks: whoever reads the
    // base (a survey on another thread) reads on undisturbed.
    LineTable::Builder table(*base->table);
    for (qsizetype at = 0; (at = added.indexOf("\r\n", at)) >= 0; at += 2)
        table.endLine(base->stamp.size + at + 2, 2);
    version->table = std::make_shared<const LineTable>(table.finish(after.st_size));
    if (shared)
        shared->keep(version->stamp, version->table);
    return ListLines(std::move(version));
}

// With `reuse`, a table `shared` holds for the same stamp is taken instead of
// scanning the file: a rewrite the stamp does not show is read without it.
std::shared_ptr<ListLines::Version> ListLines::Version::read(int fd, const struct stat &status, LineTables *shared, bool reuse)
{
    auto version = std::make_shared<Version>();
    version->fd = fd;
    version->stamp = platform::FileStamp::of(status);
    version->encoding = Encoding::of(readAt(fd, 0, 3));
    if (std::shared_ptr<const LineTable> table = shared && reuse ? shared->find(version->stamp) : nullptr) {
        version->table = std::move(table);
        return version;
    }
    version->table = std::make_shared<const LineTable>(LineTable::scan(fd, version->stamp.size, version->encoding));
    if (shared)
        shared->keep(version->stamp, version->table);
    return version;
}

ListFile::ListFile(const MasterFolder &folder, const QString &fileName)
    : m_folder(folder.handle()), m_name(fileName), m_master(folder), m_tables(folder.lineTables())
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
    return read(true);
}

platform::FileFault ListFile::read(bool reuseTable)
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
    m_lines = ListLines(ListLines::Version::read(fd, st, m_tables.get(), reuseTable));
    return m_fault;
}

platform::FileFault ListFile::readAfresh()
{
    m_lines = {};
    return read(false);
}

} // namespace library
