#pragma once
// Line-oriented text files (lists, queue, log, settings): CR LF on write; on
// read a line ends with CR LF, LF or a lone CR, as Windows' line input reads
// it. Each line is decoded on its own: valid UTF-8 as UTF-8, anything else as
// Windows-1252, so a list made on Windows, or one Windows and Linux have both
// added to, loads as it was written. A file with a UTF-16 byte-order mark is
// read as UTF-16.
#include "platform/filefault.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace platform {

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

// The lines of `text` without their endings; nothing follows the last ending.
QStringList splitLines(QStringView text);

// The whole file. Missing when there is none; Unreadable when it is there
// but cannot be read (no rights, a folder in its place, a read error).
FileFault readFileBytes(const QString &path, QByteArray &bytes);

// The file's lines without their endings. A final line without an ending is
// kept; nothing follows the last ending. `ok` is false when it cannot be read.
QStringList readLines(const QString &path, bool *ok = nullptr);

// A file's lines as read, with what it takes to write them back as they
// were: a rewrite gives every line it did not change its own bytes again
// (a Windows-1252 line stays Windows-1252), and a UTF-16 file stays UTF-16.
class LineFile {
public:
    FileFault read(const QString &path);
    const QStringList &lines() const { return m_lines; }
    // `lines` as this file holds them: known lines with their bytes as read,
    // new ones in UTF-8 (or UTF-16 in a UTF-16 file), each ended by CR LF.
    QByteArray encode(const QStringList &lines) const;

private:
    enum class Form { Bytes, Utf8Bom, Utf16LE, Utf16BE };
    Form m_form = Form::Bytes;
    QStringList m_lines;
    QHash<QString, QList<QByteArray>> m_bytesOf;   // non-ASCII lines, in file order
};

// The temporary files of one file's rewrites, beside it: `stem`.<pid>`suffix`
// for the writer with that process id, so two writers never share one.
struct TempName {
    QString stem;     // full path without the process id
    QString suffix;
    // ".<name>.<pid>.tmp", hidden beside `path`.
    static TempName hiddenBeside(const QString &path);
};

// Replaces `path` by `data` under the file's lock (filelock.h): a temporary
// file of this process is written, flushed and renamed over `path` in one
// step, so the old file stays whole until the new one is complete. A
// temporary file of the same kind left by a writer that was killed is
// removed first. On failure `path` is untouched and the fault says why.
FileFault replaceFile(const QString &path, const QByteArray &data, const TempName &temp = {});

// replaceFile() with `lines` in UTF-8, each ended by CR LF.
bool writeLines(const QString &path, const QStringList &lines);

// Adds `lines` (each ended by CR LF) at the end of `path`, creating it when
// absent; a new or empty file gets the `header` lines first. Written under
// the file's own lock, flushed and checked: on failure the file is cut back
// to its previous size, so a later append never joins onto half a line.
FileFault appendLines(const QString &path, const QStringList &lines, const QStringList &header = {});

// Creates an empty file only when none exists (exclusive create): a failed
// look-up never empties an existing file. True when the file exists afterwards.
bool createIfAbsent(const QString &path);

} // namespace platform
