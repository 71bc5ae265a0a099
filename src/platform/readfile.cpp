#include "platform/readfile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {
// The whole file at `path` opened with `flags`, not blocking: a pipe in the
// file's place must not hang the program. `nonFile` is the fault for
// something other than a plain file there.
FileFault readWhole(const QString &path, int flags, QByteArray &bytes, struct stat &st, FileFault::Kind nonFile)
{
    bytes.clear();
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | flags);
    if (fd < 0)
        return FileFault::fromErrno(errno, true);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return {nonFile, S_ISDIR(st.st_mode) ? EISDIR : EINVAL};
    }
    const FileFault fault = readOpenFile(fd, bytes);
    ::close(fd);
    return fault;
}
} // namespace

FileFault readOpenFile(int fd, QByteArray &bytes)
{
    struct stat st {};
    bytes.clear();
    if (::fstat(fd, &st) != 0)
        return {FileFault::Unreadable, errno};
    bytes.resize(qsizetype(st.st_size) + 1);
    qsizetype done = 0;
    for (;;) {
        if (done == bytes.size())
            bytes.resize(done + 65536);   // the file grew while it was read
        const ssize_t n = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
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
    bytes.truncate(done);
    return {};
}

FileFault readFileBytes(const QString &path, QByteArray &bytes)
{
    struct stat st {};
    return readWhole(path, 0, bytes, st, FileFault::Unreadable);
}

FileFault readPlainFile(const QString &path, QByteArray &bytes, struct stat &status)
{
    const FileFault fault = readWhole(path, O_NOFOLLOW, bytes, status, FileFault::NotAFile);
    // A link where the file was a moment ago is not read through.
    return fault.error == ELOOP ? FileFault{FileFault::NotAFile, ELOOP} : fault;
}


} // namespace platform
