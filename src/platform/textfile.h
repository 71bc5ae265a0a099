#pragma once
// Line-oriented text files (lists, queue, log, settings): CR LF on write; on
// read a line ends with CR LF, LF or a lone CR, as Windows' line input reads
// it. UTF-8, with files that are not valid UTF-8 read as Windows-1252 so
// lists made on Windows still load.
#include <QByteArray>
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

// The file's lines without their endings. A final line without an ending is
// kept; nothing follows the last ending. `ok` is false when it cannot be read.
QStringList readLines(const QString &path, bool *ok = nullptr);

// Writes `lines` to `tempPath` (default: a hidden temporary file beside
// `path`), then renames it over `path` in one step: the old list stays whole
// until the new one is complete.
bool writeLines(const QString &path, const QStringList &lines, const QString &tempPath = {});

// Writes `data` to `tempPath` (default: a hidden file beside `path`) and
// renames it over `path`; false, with `path` untouched, on any failure.
bool writeFileAtomic(const QString &path, const QByteArray &data, const QString &tempPath = {});

// Appends one line (CR LF) and creates the file when it is absent.
bool appendLine(const QString &path, const QString &line);

// Creates an empty file only when none exists (exclusive create): a failed
// look-up never empties an existing file. True when the file exists afterwards.
bool createIfAbsent(const QString &path);

} // namespace platform
