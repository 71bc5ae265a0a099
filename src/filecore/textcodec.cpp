#include "filecore/textcodec.h"

#include "filecore/readfile.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {
namespace {
// Windows-1252 differs from Latin-1 only in 0x80-0x9F.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString fromCp1252(QByteArrayView bytes)
{
    QString out;
    out.resize(bytes.size());
    QChar *d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        d[i] = (b >= 0x80 && b < 0xA0) ? QChar(kCp1252High[b - 0x80]) : QChar(b);
    }
    return out;
}

bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; });
}

// Sets `text` to the bytes as UTF-8; false when they are not valid UTF-8.
// A mark at the start of the bytes is kept as text: the file's own mark is
// gone before this, and a line that starts with one must read the same
// whether it is decoded alone or with the whole file.
bool fromUtf8(QByteArrayView bytes, QString &text)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    text = utf8.decode(bytes);
    return !utf8.hasError();
}

using Bom = ByteOrderMark;

// Each mark's bytes, in the order of ByteOrderMark.
QByteArrayView markBytes(Bom bom)
{
    static const char *const kMarks[] = {"", "\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"};
    return kMarks[int(bom)];
}

Bom bomOf(QByteArrayView bytes)
{
    for (const Bom bom : {Bom::Utf8, Bom::Utf16LE, Bom::Utf16BE}) {
        if (bytes.startsWith(markBytes(bom)))
            return bom;
    }
    return Bom::None;
}

bool isUtf16(Bom bom) { return bom == Bom::Utf16LE || bom == Bom::Utf16BE; }

QStringConverter::Encoding utf16Encoding(Bom bom)
{
    return bom == Bom::Utf16LE ? QStringConverter::Utf16LE : QStringConverter::Utf16BE;
}

// The text of a UTF-16 file's bytes after its mark. A U+FEFF they begin with
// is text, as in fromUtf8(). An odd last byte is half a code unit, no
// character: left out, as the list reader leaves it out of every line (a
// decoder would give U+FFFD for it, or nothing when it is alone, and the
// lines counted would differ from the list reader's).
QString fromUtf16(QByteArrayView body, Bom bom)
{
    QStringDecoder utf16(utf16Encoding(bom), QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return utf16.decode(body.first(body.size() & ~qsizetype(1)));
}

// A file's bytes after its mark.
QByteArrayView bodyOf(QByteArrayView bytes, Bom bom) { return bytes.sliced(markBytes(bom).size()); }

} // namespace

QString decodeLine(QByteArrayView line)
{
    if (isAscii(line))
        return QString::fromLatin1(line);
    QString text;
    return fromUtf8(line, text) ? text : fromCp1252(line);
}

QString decodeText(const QByteArray &bytes)
{
    const Bom bom = bomOf(bytes);
    const QByteArrayView body = bodyOf(bytes, bom);
    if (isUtf16(bom))
        return fromUtf16(body, bom);
    QString text;
    if (fromUtf8(body, text))
        return text;
    // Line by line, endings kept as they are.
    text.clear();
    text.reserve(body.size());
    forEachLine(body, [&](QByteArrayView line, qsizetype end) {
        text += decodeLine(line);
        for (qsizetype i = end; i < std::min(nextLine(body, end), body.size()); ++i)
            text += QLatin1Char(body[i]);
        return true;
    });
    return text;
}

QStringList splitLines(QStringView text)
{
    QStringList lines;
    forEachLine(text, [&lines](QStringView line, qsizetype) {
        lines.append(line.toString());
        return true;
    });
    return lines;
}

EncodedLines::EncodedLines(QByteArrayView bytes)
{
    const Bom bom = bomOf(bytes);
    m_isWide = isUtf16(bom);
    if (m_isWide)
        m_wide = fromUtf16(bodyOf(bytes, bom), bom);
    else
        m_bytes = bodyOf(bytes, bom);
}

FileFault LineFile::read(const QString &path)
{
    *this = LineFile();
    QByteArray bytes;
    if (const FileFault fault = readFileBytes(path, bytes); !fault.ok())
        return fault;
    decode(bytes);
    return {};
}

void LineFile::decode(const QByteArray &bytes)
{
    *this = LineFile();
    m_mark = bomOf(bytes);
    const QByteArrayView body = bodyOf(bytes, m_mark);
    if (isUtf16(m_mark)) {
        m_lines = splitLines(fromUtf16(body, m_mark));
        return;
    }
    forEachLine(body, [this](QByteArrayView line, qsizetype) {
        m_lines.append(decodeLine(line));
        // An ASCII line is its own encoding; the others keep their bytes.
        if (!isAscii(line))
            m_bytesOf[m_lines.last()].append(line.toByteArray());
        return true;
    });
}

LineReader::LineReader(const QString &path)
{
    // Opened here rather than by QFile, to learn why it failed, and not
    // blocking: a pipe in the list's place must not hang the program.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        m_fault = FileFault::fromErrno(errno, true);
        return;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        m_fault = {FileFault::Unreadable, S_ISDIR(st.st_mode) ? EISDIR : EINVAL};
        return;
    }
    if (!m_file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        m_fault = {FileFault::Unreadable, 0};
        return;
    }
    while (m_buffer.size() < 3 && fill()) {
    }
    const Bom bom = bomOf(m_buffer);
    m_at = markBytes(bom).size();
    if (isUtf16(bom))
        m_utf16 = QStringDecoder(utf16Encoding(bom), QStringDecoder::Flag::ConvertInitialBom);
}

// Reads on into the buffer, keeping what is not yet taken; false at the end.
bool LineReader::fill()
{
    constexpr qsizetype kRead = 64 * 1024;
    if (m_atEnd || !m_file.isOpen())
        return false;
    m_buffer.remove(0, m_at);
    m_at = 0;
    const qsizetype kept = m_buffer.size();
    m_buffer.resize(kept + kRead);
    const qint64 n = m_file.read(m_buffer.data() + kept, kRead);
    m_buffer.resize(kept + qMax<qint64>(n, 0));
    m_atEnd = n <= 0;
    if (n < 0)
        m_fault = {FileFault::Unreadable, EIO};
    return n > 0;
}

bool LineReader::next(QString &line)
{
    return m_utf16.isValid() ? nextUtf16Line(line) : nextBytesLine(line);
}

namespace {
// A text holds a whole line once it holds its ending and, after a CR, the
// character that tells whether an LF belongs to that ending.
template <class Text> bool holdsLine(Text text)
{
    const qsizetype end = lineEnd(text, 0);
    return end < text.size() && (text[end] == '\n' || end + 1 < text.size());
}
} // namespace

bool LineReader::nextBytesLine(QString &line)
{
    while (!holdsLine(QByteArrayView(m_buffer).sliced(m_at)) && fill()) {
    }
    const QByteArrayView rest = QByteArrayView(m_buffer).sliced(m_at);
    if (rest.isEmpty())
        return false;
    const qsizetype end = lineEnd(rest, 0);
    line = decodeLine(rest.first(end));
    m_at += std::min(nextLine(rest, end), rest.size());
    return true;
}

bool LineReader::nextUtf16Line(QString &line)
{
    for (;;) {
        m_text += m_utf16.decode(QByteArrayView(m_buffer).sliced(m_at));
        m_at = m_buffer.size();
        if (holdsLine(QStringView(m_text)) || !fill())
            break;
    }
    if (m_text.isEmpty())
        return false;
    const qsizetype end = lineEnd(QStringView(m_text), 0);
    line = m_text.first(end);
    m_text.remove(0, std::min(nextLine(QStringView(m_text), end), m_text.size()));
    return true;
}

QByteArray LineFile::encode(const QStringList &lines) const
{
    QByteArray out = markBytes(m_mark).toByteArray();
    if (isUtf16(m_mark)) {
        QStringEncoder utf16(utf16Encoding(m_mark));
        for (const QString &l : lines)
            out += QByteArray(utf16.encode(l + QStringLiteral("\r\n")));
        return out;
    }
    // Each stored line's bytes serve once, in file order: two lines that read
    // alike but were stored differently each keep their own.
    QHash<QString, QList<QByteArray>> unused = m_bytesOf;
    for (const QString &l : lines) {
        const auto stored = unused.find(l);
        out += (stored != unused.end() && !stored->isEmpty()) ? stored->takeFirst() : l.toUtf8();
        out += "\r\n";
    }
    return out;
}

} // namespace platform
