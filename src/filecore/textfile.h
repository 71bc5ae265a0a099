#pragma once
// Line-oriented text files (lists, queue, log, settings) on disk: whole
// reads that tell a missing file from an unreadable one, atomic rewrites
// under the file's lock, and appends that are whole or not at all. How their
// bytes become lines is textcodec.h.
#include "filecore/filefault.h"
#include "filecore/filereplace.h"
#include "filecore/folder.h"
#include "filecore/readfile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>


namespace platform {

// The file's lines without their endings. A final line without an ending is
// kept; nothing follows the last ending. `ok` is false when it cannot be read.
QStringList readLines(const QString &path, bool *ok = nullptr);

// replaceFile() with `lines` in UTF-8, each ended by CR LF.
bool writeLines(const QString &path, const QStringList &lines);

// Adds `lines` (each ended by CR LF) at the end of `path`, creating it when
// absent; a new or empty file gets the `header` lines first. Written under
// the file's own lock, flushed and checked: on failure the file is cut back
// to its previous size, so a later append never joins onto half a line.
// A link, a pipe, a device or a folder at `path` is refused (NotAFile),
// never written through and never waited on. `wait` says how it waits
// while another process holds the file's lock.
FileFault appendLines(const QString &path, const QStringList &lines, const QStringList &header = {},
                      const LockWait &wait = {});
// The same for the file `name` in `folder`, reached beneath its handle, so
// a folder swapped for a link after it was opened takes no line; `wait` says
// how long it waits while another process holds the file's lock.
FileFault appendLines(const Folder &folder, const QString &name, const QStringList &lines, const QStringList &header,
                      const LockWait &wait);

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
