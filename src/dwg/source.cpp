#include "dwg/source.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace dwg {

Error::Error(const QString &message) : std::runtime_error(message.toStdString()) {}

} // namespace dwg

namespace dwg::detail {

quint16 le16(const char *p)
{
    return quint16(quint8(p[0]) | quint8(p[1]) << 8);
}

quint32 le32(const char *p)
{
    return quint32(le16(p)) | quint32(le16(p + 2)) << 16;
}

quint64 le64(const char *p)
{
    return quint64(le32(p)) | quint64(le32(p + 4)) << 32;
}

namespace {

// The tags of the releases before R13: "AC1.2" to "AC2.22" (a digit, a
// point, digits) and "AC1001" to "AC1011".
bool isOlderThanR13(const QByteArray &tag)
{
    const auto digit = [&](int i) { return i < tag.size() && tag[i] >= '0' && tag[i] <= '9'; };
    if (tag.startsWith("AC") && digit(2) && tag.size() > 3 && tag[3] == '.' && digit(4))
        return true;
    bool number = false;
    const int release = tag.startsWith("AC") ? tag.mid(2).toInt(&number) : 0;
    return number && release >= 1001 && release < 1012;
}

} // namespace

Source::Source(const QString &path, FileStamp *stamp) : m_name(QDir::toNativeSeparators(path))
{
    if (path.isEmpty())
        throw Error(QStringLiteral("No drawing file given"));
    // Plain system calls: a search opens thousands of drawings, and QFile's
    // own bookkeeping cost about as much as reading them. Not blocking, so
    // that a pipe named like a drawing is refused rather than waited on.
    m_file.fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (m_file.fd < 0) {
        if (errno == ENOENT)
            fail(QStringLiteral("the file does not exist"));
        fail(QStringLiteral("the file cannot be opened (%1)").arg(qt_error_string(errno)));
    }
    struct stat st;
    if (::fstat(m_file.fd, &st) != 0 || !S_ISREG(st.st_mode))
        fail(QStringLiteral("the file cannot be opened (it is not a file)"));
    m_size = st.st_size;
    if (stamp)
        *stamp = {m_size, qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
    detectRelease();
}

Source::Descriptor::~Descriptor()
{
    if (fd >= 0)
        ::close(fd);
}

Source::Source(const QByteArray &data, const QString &name)
    : m_name(name), m_data(data), m_size(data.size())
{
    detectRelease();
}

Source::~Source() = default;

void Source::detectRelease()
{
    if (m_size == 0)
        fail(QStringLiteral("the file is empty"));
    if (m_size < 0x19)
        fail(QStringLiteral("the file is too short to be a drawing"));
    static const struct { const char *tag; Release release; } known[] = {
        {"AC1012", Release::R13},   {"AC1014", Release::R14},   {"AC1015", Release::R2000},
        {"AC1018", Release::R2004}, {"AC1021", Release::R2007}, {"AC1024", Release::R2010},
        {"AC1027", Release::R2013}, {"AC1032", Release::R2018},
    };
    const QByteArray tag = read(0, 6, "the file header");
    for (const auto &k : known) {
        if (tag == k.tag) {
            m_release = k.release;
            return;
        }
    }
    if (isOlderThanR13(tag))
        fail(QStringLiteral("the drawing's format (%1) is older than Quorvel reads; "
                            "save it again as R13 or later")
                 .arg(QString::fromLatin1(tag).remove(QChar(0)).trimmed()));
    if (tag.startsWith("AC10"))
        fail(QStringLiteral("drawing format %1 is not supported").arg(QString::fromLatin1(tag)));
    fail(QStringLiteral("not a drawing file"));
}

bool Source::contains(qint64 offset, qint64 length) const
{
    return offset >= 0 && length >= 0 && offset <= m_size && length <= m_size - offset;
}

QByteArray Source::read(qint64 offset, qint64 length, const char *what) const
{
    if (!contains(offset, length))
        fail(QStringLiteral("%1 lies beyond the end of the file (file cut short or damaged)")
                 .arg(QLatin1String(what)));
    if (m_file.fd < 0)
        return m_data.mid(offset, length);
    const Chunk &chunk = chunkFor(offset, length, what);
    return chunk.bytes.mid(offset - chunk.offset, length);
}

Source::Range Source::chunkRange(qint64 offset, qint64 length) const
{
    // One system call brings the 32 KiB around a small read (or all that
    // is left of a smaller file).
    constexpr qint64 kChunk = 32 * 1024;
    const qint64 start = length >= kChunk ? offset : qMax<qint64>(0, offset - kChunk / 4) & ~qint64(4095);
    return {start, qMin(qMax(length + (offset - start), kChunk), m_size - start)};
}

qint64 Source::readCached(char *into, qint64 size, qint64 at) const
{
    // Takes only what is already in memory: where the system cannot tell,
    // the file is taken to be on the disk.
    iovec buffer{into, size_t(size)};
    const ssize_t n = ::preadv2(m_file.fd, &buffer, 1, at, RWF_NOWAIT);
    return n > 0 ? n : 0;
}

const Source::Chunk &Source::chunkFor(qint64 offset, qint64 length, const char *what) const
{
    for (int i = 0; i < 2; ++i) {
        if (m_chunks[i].holds(offset, length)) {
            m_older = 1 - i;
            return m_chunks[i];
        }
    }
    const auto [start, size] = chunkRange(offset, length);
    Chunk &chunk = m_chunks[m_older];
    chunk.bytes = QByteArray(size, Qt::Uninitialized);
    chunk.offset = start;
    qint64 done = readCached(chunk.bytes.data(), size, start);
    if (done < size)
        m_fromDisk = true;
    while (done < size) {
        const ssize_t n = ::pread(m_file.fd, chunk.bytes.data() + done, size_t(size - done), start + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    if (done != size) {
        chunk.bytes.clear();
        fail(QStringLiteral("%1 cannot be read").arg(QLatin1String(what)));
    }
    m_older = 1 - m_older;
    return chunk;
}

void Source::prefetch(qint64 offset, qint64 length) const
{
    // A file in memory gains nothing from a hint, and a search reads
    // thousands of them: hints only once a read had to wait for the disk.
    if (!m_fromDisk || m_file.fd < 0 || offset < 0 || length <= 0 || offset >= m_size)
        return;
    length = qMin(length, m_size - offset);
    for (const Chunk &chunk : m_chunks)
        if (chunk.holds(offset, length))
            return;
    // The range the reads will take, so the request covers them whole and
    // is not followed by a second one for the rest of a chunk.
    const Range first = chunkRange(offset, qMin<qint64>(length, 1));
    const qint64 end = qMax(first.start + first.size, offset + length);
    ::posix_fadvise(m_file.fd, first.start, end - first.start, POSIX_FADV_WILLNEED);
}

quint32 Source::u32(qint64 offset, const char *what) const
{
    return le32(read(offset, 4, what).constData());
}

void Source::fail(const QString &fault) const
{
    throw Error(QStringLiteral("%1: %2").arg(m_name, fault));
}

void Source::cutShort(const QString &what) const
{
    throw CutShort(QStringLiteral("%1: %2 is cut short").arg(m_name, what));
}

void Source::noPreview(const QString &why) const
{
    throw noPreviewError(why);
}

NoPreview Source::noPreviewError(const QString &why) const
{
    return NoPreview(QStringLiteral("%1: %2").arg(m_name, why));
}

void Cursor::cutShort() const
{
    m_src.cutShort(QLatin1String(m_what));
}

const char *Cursor::need(qint64 n)
{
    if (n < 0 || n > remaining())
        cutShort();
    const char *p = m_bytes.constData() + m_pos;
    m_pos += n;
    return p;
}

quint16 Cursor::rs() { return le16(need(2)); }
quint32 Cursor::rl() { return le32(need(4)); }
quint64 Cursor::rll() { return le64(need(8)); }

double Cursor::rd()
{
    const quint64 bits = rll();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

QByteArray Cursor::bytes(qint64 n)
{
    const char *p = need(n);
    return QByteArray(p, n);
}

void Cursor::skip(qint64 n) { need(n); }

void Cursor::seek(qsizetype pos)
{
    if (pos < 0 || pos > m_bytes.size())
        fail(QStringLiteral("%1 points outside itself").arg(QLatin1String(m_what)));
    m_pos = pos;
}

void Cursor::fail(const QString &fault) const { m_src.fail(fault); }

} // namespace dwg::detail
