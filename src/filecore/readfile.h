#pragma once
// A whole file read at once, telling a missing file from one that is there
// but cannot be read, and never waiting on a pipe in the file's place.
#include "filecore/filefault.h"

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

namespace platform {

// The whole file. Missing when there is none; Unreadable when it is there
// but cannot be read (no rights, a folder in its place, a read error).
FileFault readFileBytes(const QString &path, QByteArray &bytes);

// The status of the open file `fd` as its file system has it now. A network
// or user-space share (NFS, sshfs, rclone) otherwise answers from what this
// computer kept of it, up to a second old: a file a colleague has just
// appended to still shows its old size, and reads of it stop there. Asked
// this way, the share fetches the status, and reads of `fd` afterwards reach
// the true end. Whatever a writer under a file's lock takes a size or a
// version from is asked here. False, with errno set, when there is none.
bool freshStatus(int fd, struct stat &status);

// The whole of the open file `fd` from where it stands, with its fresh
// status (freshStatus()); NotAFile (EISDIR for a folder) unless it is a plain
// file.
FileFault readOpenFile(int fd, QByteArray &bytes, struct stat &status);

} // namespace platform
