/*
 * Reads a whole file into memory. readFileBytes opens the path without blocking and passes the
 * handle to readOpenFile. That function first asks freshStatus for the file's current status,
 * refuses anything but a plain file, and then reads until read() reports the end.
 */
#include "filecore/readfile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace platform {
namespace {

timespec timeOf(const struct statx_timestamp &t) { return {time_t(t.tv_sec), long(t.tv_nsec)}; }

} // namespace

bool freshStatus(int fd, struct stat &st)
{
    struct statx x {};
    // With an empty path and AT_EMPTY_PATH, statx describes `fd` itself. AT_STATX_FORCE_SYNC makes
    // the file system fetch the status rather than answer from what it cached.
    if (::statx(fd, "", AT_EMPTY_PATH | AT_STATX_FORCE_SYNC, STATX_BASIC_STATS, &x) != 0)
        // Where the system has no statx(), what it keeps is all there is.
        return errno == ENOSYS && ::fstat(fd, &st) == 0;
    // Zeroed first, so fields statx does not fill stay zero.
    st = {};
    st.st_dev = makedev(x.stx_dev_major, x.stx_dev_minor);
    st.st_ino = x.stx_ino;
    st.st_mode = x.stx_mode;
    st.st_nlink = x.stx_nlink;
    st.st_uid = x.stx_uid;
    st.st_gid = x.stx_gid;
    st.st_rdev = makedev(x.stx_rdev_major, x.stx_rdev_minor);
    st.st_size = off_t(x.stx_size);
    st.st_blksize = blksize_t(x.stx_blksize);
    st.st_blocks = blkcnt_t(x.stx_blocks);
    st.st_atim = timeOf(x.stx_atime);
    st.st_mtim = timeOf(x.stx_mtime);
    st.st_ctim = timeOf(x.stx_ctime);
    return true;
}

FileFault readOpenFile(int fd, QByteArray &bytes, struct stat &st)
{
    bytes.clear();
    if (!freshStatus(fd, st))
        return {FileFault::Unreadable, errno};
    if (!S_ISREG(st.st_mode))
        return {FileFault::NotAFile, S_ISDIR(st.st_mode) ? EISDIR : EINVAL};
    // One spare byte means an unchanged file ends without a resize. For size 10 the buffer is 11:
    // read gives 10, the next read gives 0, and the loop breaks.
    bytes.resize(qsizetype(st.st_size) + 1);
    qsizetype done = 0;
    for (;;) {
        if (done == bytes.size())
            bytes.resize(done + 65536);   // the file grew while it was read
        const ssize_t n = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
        // An interrupted read is simply retried.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            bytes.clear();
            return {FileFault::Unreadable, error};
        }
        if (n == 0)
            break;
        done += n;
    }
    // Drops the spare byte and any unused growth.
    bytes.truncate(done);
    return {};
}

FileFault readFileBytes(const QString &path, QByteArray &bytes)
{
    bytes.clear();
    // Not blocking: a pipe in the file's place must not hang the program.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return FileFault::fromErrno(errno, true);
    struct stat st {};
    FileFault fault = readOpenFile(fd, bytes, st);
    ::close(fd);
    // Keeps the errno but reports a folder or pipe as Unreadable, as the header promises.
    if (fault.kind == FileFault::NotAFile)
        fault.kind = FileFault::Unreadable;
    return fault;
}

} // namespace platform
