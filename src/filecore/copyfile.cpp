#include "filecore/copyfile.h"

#include "filecore/writeall.h"

#include <QByteArray>

#include <algorithm>
#include <cerrno>

#include <unistd.h>

namespace platform {
namespace {

// How much one call copies at most: a call that copies less is not an end.
constexpr qint64 kStep = qint64(1) << 30;
constexpr qint64 kBuffer = qint64(1) << 20;

qint64 stepOf(qint64 left) { return left < 0 ? kStep : std::min(left, kStep); }

// The system's own copy, for as long as it copies: it stops at the end of
// `from`, or at the first call it refuses (another file system, a kind of
// file it cannot copy, or a real fault the plain copy then meets again).
void copyBySystem(int from, qint64 &offset, qint64 &left, int to, CopiedBytes &copied)
{
    while (left != 0) {
        loff_t at = offset;
        const ssize_t n = ::copy_file_range(from, &at, to, nullptr, size_t(stepOf(left)), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        offset += n;
        copied.bytes += n;
        if (left > 0)
            left -= n;
    }
}

} // namespace

CopiedBytes copyRange(int from, qint64 offset, qint64 length, int to)
{
    CopiedBytes copied;
    qint64 left = length;
    copyBySystem(from, offset, left, to, copied);
    if (left == 0)
        return copied;
    // Read and written here: where the system's copy stopped early, this
    // tells an end of the file from a fault, and a read's from a write's.
    QByteArray chunk(std::min(kBuffer, left < 0 ? kBuffer : left), Qt::Uninitialized);
    while (left != 0) {
        const ssize_t n = ::pread(from, chunk.data(), size_t(std::min<qint64>(chunk.size(), stepOf(left))), off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            copied.readError = errno;
            return copied;
        }
        if (n == 0)
            break;
        if (!writeAll(to, QByteArrayView(chunk.constData(), n))) {
            copied.writeError = errno;
            return copied;
        }
        offset += n;
        copied.bytes += n;
        if (left > 0)
            left -= n;
    }
    return copied;
}

CopiedBytes copyOpenFile(int from, int to)
{
    CopiedBytes copied = copyRange(from, 0, -1, to);
    if (copied.ok() && ::fsync(to) != 0)
        copied.writeError = errno;
    return copied;
}

} // namespace platform
