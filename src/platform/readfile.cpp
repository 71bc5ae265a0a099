/*
 * Reads a whole file with POSIX calls: readFileBytes opens it without blocking and hands the
 * descriptor to readOpenFile, which checks it is a plain file and reads to end of file.
 */
#include "platform/readfile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

FileFault readOpenFile(int fd, QByteArray &bytes, struct stat &st)
{
    bytes.clear();
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return {FileFault::NotAFile, S_ISDIR(st.st_mode) ? EISDIR : EINVAL};
    // One byte beyond the reported size, so a file that has not grown leaves room, and the next
    // read returns 0 and ends the loop.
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
    // Drops the spare byte and any unused growth room.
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
    // Callers of readFileBytes see a folder or special file as Unreadable.
    if (fault.kind == FileFault::NotAFile)
        fault.kind = FileFault::Unreadable;
    return fault;
}

} // namespace platform
