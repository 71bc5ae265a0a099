#pragma once
// Line-oriented text files (lists, queue, log, settings) on disk: whole
// reads that tell a missing file from an unreadable one, atomic rewrites
// under the file's lock, and appends that are whole or not at all. How their
// bytes become lines is textcodec.h.
#include "platform/filefault.h"
#include "platform/textcodec.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

// The whole file. Missing when there is none; Unreadable when it is there
// but cannot be read (no rights, a folder in its place, a read error).
FileFault readFileBytes(const QString &path, QByteArray &bytes);

// The file's lines without their endings. A final line without an ending is
// kept; nothing follows the last ending. `ok` is false when it cannot be read.
QStringList readLines(const QString &path, bool *ok = nullptr);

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

// A read-modify-write of a file that others append to with appendLines()
// (the drawing queue): under the lock the appenders take, `change` is given
// the lines the file holds now and what it returns replaces the file
// (replaceFile()). An append that waited meanwhile goes into the new file.
// A missing file counts as empty; one that cannot be read is left as it is.
FileFault updateLines(const QString &path, const std::function<QStringList(const QStringList &now)> &change);

// Creates an empty file only when none exists (exclusive create): a failed
// look-up never empties an existing file. True when the file exists afterwards.
bool createIfAbsent(const QString &path);

} // namespace platform
