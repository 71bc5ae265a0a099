#pragma once
// The one routine that copies a file's bytes: every copy the program makes
// (a drawing into a project or queue folder, a settings or list file into a
// new master folder) reads and writes through it, so each is streamed, not
// held whole in memory, and is on the disk before it counts as made.
#include <QtGlobal>

namespace platform {

struct CopiedBytes {
    qint64 bytes = 0;     // how many were copied
    int readError = 0;    // errno of a failed read of the source, else 0
    int writeError = 0;   // errno of a failed write or sync of the copy, else 0
    bool ok() const { return !readError && !writeError; }
};

// Copies the whole of the open file `from` (from its start, whatever its
// offset) into the open file `to` where it stands, then syncs `to`.
CopiedBytes copyOpenFile(int from, int to);

} // namespace platform
