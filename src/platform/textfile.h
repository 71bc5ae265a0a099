#pragma once
// Line-oriented text files (lists, queue, log): CR LF on write, CR LF or LF on
// read; UTF-8, with files that are not valid UTF-8 read as Windows-1252 so
// lists made on Windows still load.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform {

QString decodeText(const QByteArray &bytes);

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
