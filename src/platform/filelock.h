#pragma once
// The lock of a file that several processes read, change and write back (the
// library index with the shared settings, a library list, a settings file).
// A read-modify-write holds it from the read to the rename, so no process
// writes back over a change it has not seen.
//
// The lock lives in a small file beside the guarded one (".<name>.lock",
// kept afterwards): the guarded file is replaced at every write and cannot
// carry a lock itself. A waiter takes its turn before the lock, so a process
// that writes again and again cannot keep another one out. A lock this
// thread already holds is taken again at no cost, so a read-modify-write may
// call another that locks the same file; two holds of one process would
// otherwise wait for each other for ever.
#include "platform/filefault.h"

#include <QString>

#include <sys/types.h>

namespace platform {

class FileLock {
public:
    // How long a change waits for another process's change of the same file.
    static constexpr int kWaitMs = 10000;

    explicit FileLock(const QString &file, int waitMs = kWaitMs);
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    bool isLocked() const { return m_fault.ok(); }
    // Why the lock could not be taken: InUse after the wait, or what stopped
    // the lock file being made (a folder that cannot be written, a full disk).
    FileFault fault() const { return m_fault; }

    // The lock file of `file`. Named in lower case: "Quorvel.ini" and
    // "quorvel.ini" are one settings file and must share one lock.
    static QString lockPath(const QString &file);

private:
    FileFault m_fault;
    dev_t m_device = 0;
    ino_t m_inode = 0;
};

// Locks an open file itself, for a writer that only adds to its end (the
// drawing queue, the activity log); released when `fd` is closed.
FileFault lockOpenFile(int fd, int waitMs = FileLock::kWaitMs);

} // namespace platform
