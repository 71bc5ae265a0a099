#pragma once
// The one routine that copies a file's bytes: every copy the program makes
// (a drawing into a project or queue folder, a settings or list file into a
// new master folder, the untouched stretches of a list a change rewrites)
// goes through it, so each is streamed, not held whole in memory. The system
// copies the bytes itself where it can (no byte passes through this
// process); where it cannot, they are read and written here.
#include <QtGlobal>

namespace platform {

struct [[nodiscard]] CopiedBytes {
    qint64 bytes = 0;     // how many were copied
    int readError = 0;    // errno of a failed read of the source, else 0
    int writeError = 0;   // errno of a failed write or sync of the copy, else 0
    bool ok() const { return !readError && !writeError; }
};

// Copies `length` bytes of the open file `from` from `offset` (to its end
// when `length` is negative) into the open file `to` where it stands; fewer
// where `from` ends sooner. Neither file is synced.
CopiedBytes copyRange(int from, qint64 offset, qint64 length, int to);

// Copies the whole of the open file `from` (from its start, whatever its
// offset) into the open file `to` where it stands, then syncs `to`: it is on
// the disk before it counts as made.
CopiedBytes copyOpenFile(int from, int to);

} // namespace platform
