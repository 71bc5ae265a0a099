#pragma once
// Which file and which version of it, by what no tool can set back: the
// device and inode say which file, the size and the modification and change
// times which version. A tool may put the modification time back after
// rewriting a file in place (cp -p, rsync -t); the change time it cannot.
#include <QtGlobal>

#include <sys/stat.h>

namespace platform {

struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    qint64 size = 0;
    qint64 modified = 0;   // nanoseconds since the epoch
    qint64 changed = 0;    // nanoseconds since the epoch

    static FileStamp of(const struct stat &status)
    {
        return {status.st_dev, status.st_ino, qint64(status.st_size), nanoseconds(status.st_mtim),
                nanoseconds(status.st_ctim)};
    }
    bool operator==(const FileStamp &) const = default;

private:
    static qint64 nanoseconds(const timespec &t) { return qint64(t.tv_sec) * 1000000000 + t.tv_nsec; }
};

} // namespace platform
