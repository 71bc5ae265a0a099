/*
 * Reads bytes at an offset with pread, leaving the file's position alone: readInto fills a
 * caller's buffer, and readAt makes one and trims it to what came back.
 */
#include "library/listbytes.h"

#include <cerrno>

#include <unistd.h>

namespace library {

qint64 readInto(int fd, QByteArray &buffer, qint64 offset, qint64 size)
{
    qint64 got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd, buffer.data() + got, size_t(size - got), off_t(offset + got));
        // A read interrupted by a signal is tried again; end of file (zero) or another error stops
        // the loop, and the bytes read so far are returned.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    return got;
}

QByteArray readAt(int fd, qint64 offset, qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    bytes.truncate(readInto(fd, bytes, offset, size));
    return bytes;
}

} // namespace library
