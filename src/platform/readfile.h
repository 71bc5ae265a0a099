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

// The whole of the open file `fd` from where it stands, with its status;
// NotAFile (EISDIR for a folder) unless it is a plain file.
FileFault readOpenFile(int fd, QByteArray &bytes, struct stat &status);

} // namespace platform
