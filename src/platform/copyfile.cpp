/*
 * Streams a file in one-megabyte chunks, read at explicit offsets, and writes each chunk whole
 * before the next read. It reports the bytes copied along with the errno of the first failing
 * read, write or sync.
 */
#include "platform/copyfile.h"

#include "platform/filereplace.h"

#include <QByteArray>

#include <cerrno>

#include <unistd.h>

namespace platform {

CopiedBytes copyOpenFile(int from, int to)
{
    CopiedBytes copied;
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (;;) {
        // pread at the count copied so far leaves the source's own offset untouched, so the copy
        // starts at byte zero whatever that offset was.
        const ssize_t n = ::pread(from, chunk.data(), size_t(chunk.size()), off_t(copied.bytes));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            copied.readError = errno;
            return copied;
        }
        if (n == 0)
            break;
        // A failed write returns at once, and bytes then counts only the chunks written before it.
        if (!writeAll(to, QByteArrayView(chunk.constData(), n))) {
            copied.writeError = errno;
            return copied;
        }
        copied.bytes += n;
    }
    // The sync runs only after a complete copy, and its failure counts as a write error.
    if (::fsync(to) != 0)
        copied.writeError = errno;
    return copied;
}

} // namespace platform
