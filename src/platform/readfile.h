#pragma once
// A whole file read at once, telling a missing file from one that is there
// but cannot be read, and never waiting on a pipe in the file's place.
#include "platform/filefault.h"

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

namespace platform {

// The whole file. Missing when there is none; Unreadable when it is there
// but cannot be read (no rights, a folder in its place, a read error).
FileFault readFileBytes(const QString &path, QByteArray &bytes);

// The whole of the open plain file `fd`, read from where it stands.
FileFault readOpenFile(int fd, QByteArray &bytes);

// readFileBytes() for a writer about to replace the file, with the file's
// status: a link is not read through, and anything but a plain file is
// NotAFile.
FileFault readPlainFile(const QString &path, QByteArray &bytes, struct stat &status);

} // namespace platform
