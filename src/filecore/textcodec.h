#pragma once
// The lines of a text file (lists, queue, log, settings): CR LF on write; on
// read a line ends with CR LF, LF or a lone CR, as Windows' line input reads
// it. Each line is decoded on its own: valid UTF-8 as UTF-8, anything else as
// Windows-1252, so a list made on Windows, or one Windows and Linux have both
// added to, loads as it was written. A file with a UTF-16 byte-order mark is
// read as UTF-16.
#include "filecore/filefault.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringDecoder>
#include <QStringView>

namespace platform {

// The byte-order mark a text file may begin with.
enum class ByteOrderMark { None, Utf8, Utf16LE, Utf16BE };

// The text of a file's bytes, each line decoded on its own; line endings are
// kept as they are.
QString decodeText(const QByteArray &bytes);

// Where the line that starts at `from` ends: the index of its CR or LF, or
// the text's size. Works on QStringView and QByteArrayView alike.
template <class Text> qsizetype lineEnd(Text text, qsizetype from)
{
    for (qsizetype i = from; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n')
            return i;
    }
    return text.size();
}

// Where the next line starts after the ending at `end` (CR LF is one ending).
template <class Text> qsizetype nextLine(Text text, qsizetype end)
{
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
        return end + 2;
    return end + 1;
}

// Calls fn(line, end) for each line of `text`, without its ending, in order
// until fn returns false; `end` is where the line's ending starts. Nothing
// follows the last ending. Works on QStringView and QByteArrayView alike.
template <class Text, class Fn> void forEachLine(Text text, Fn fn)
{
    for (qsizetype from = 0; from < text.size();) {
        const qsizetype end = lineEnd(text, from);
        if (!fn(text.sliced(from, end - from), end))
            return;
        from = nextLine(text, end);
    }
}

// The lines of `text` without their endings; nothing follows the last ending.
QStringList splitLines(QStringView text);

// One line's bytes, without its ending, as text: valid UTF-8 as UTF-8,
// anything else as Windows-1252.
QString decodeLine(QByteArrayView line);

// A text file's lines, found in its bytes without decoding them: each line is
// decoded, as the lines of any text file are, only when asked for, so a
// reader that shows twenty lines of a long list decodes twenty. The bytes are
// not copied and must outlive this. A UTF-16 file is decoded whole at once.
class EncodedLines {
public:
    explicit EncodedLines(QByteArrayView bytes);

    // One line without its ending, not yet decoded.
    class Line {
    public:
        bool isEmpty() const { return m_bytes.isEmpty() && m_wide.isEmpty(); }
        QString text() const { return m_isWide ? m_wide.toString() : decodeLine(m_bytes); }

    private:
        friend class EncodedLines;
        explicit Line(QByteArrayView bytes) : m_bytes(bytes) {}
        explicit Line(QStringView wide) : m_wide(wide), m_isWide(true) {}
        QByteArrayView m_bytes;
        QStringView m_wide; // a line of a UTF-16 file
        bool m_isWide = false;
    };

    // Calls fn(line) for each line in file order until fn returns false.
    template <class Fn> void forEach(Fn fn) const
    {
        if (m_isWide)
            walk(QStringView(m_wide), fn);
        else
            walk(m_bytes, fn);
    }

private:
    template <class Text, class Fn> static void walk(Text all, Fn &fn)
    {
        forEachLine(all, [&fn](Text line, qsizetype) { return fn(Line(line)); });
    }

    QByteArrayView m_bytes; // after a UTF-8 byte-order mark
    QString m_wide;         // a UTF-16 file's text
    bool m_isWide = false;
};

// A file's lines as read, with what it takes to write them back as they
// were: a rewrite gives every line it did not change its own bytes again
// (a Windows-1252 line stays Windows-1252), and a UTF-16 file stays UTF-16.
class LineFile {
public:
    FileFault read(const QString &path);
    // The lines of a file's bytes already read.
    void decode(const QByteArray &bytes);
    const QStringList &lines() const { return m_lines; }
    // `lines` as this file holds them: known lines with their bytes as read,
    // new ones in UTF-8 (or UTF-16 in a UTF-16 file), each ended by CR LF.
    QByteArray encode(const QStringList &lines) const;

private:
    ByteOrderMark m_mark = ByteOrderMark::None;
    QStringList m_lines;
    QHash<QString, QList<QByteArray>> m_bytesOf;   // non-ASCII lines, in file order
};

// A file read one line at a time, for lists too long to hold whole: each
// line is read, decoded as the lines of any text file are and given back,
// and only a small buffer is kept.
class LineReader {
public:
    explicit LineReader(const QString &path);
    bool isOpen() const { return m_file.isOpen(); }
    // The next line without its ending; false at the end of the file (or
    // when it cannot be read further).
    bool next(QString &line);
    // Why the file could not be opened or read to its end: Missing when it
    // is not there, Unreadable when it is (no rights, not a plain file, a
    // read error). None while all went well.
    FileFault fault() const { return m_fault; }

private:
    bool fill();
    bool nextBytesLine(QString &line);
    bool nextUtf16Line(QString &line);

    QFile m_file;
    FileFault m_fault;
    QByteArray m_buffer;              // bytes read and not yet taken
    qsizetype m_at = 0;
    bool m_atEnd = false;
    QStringDecoder m_utf16;           // valid for a UTF-16 file only
    QString m_text;                   // a UTF-16 file's text not yet taken
};

} // namespace platform
