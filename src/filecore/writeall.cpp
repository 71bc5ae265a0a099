/*
 * Loops write() until the whole buffer is out, restarting when a signal interrupts it.
 */
#include "filecore/writeall.h"

#include <cerrno>

#include <unistd.h>

namespace platform {

bool writeAll(int fd, QByteArrayView data)
{
    for (qsizetype done = 0; done < data.size();) {
        const ssize_t n = ::write(fd, data.data() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write of zero bytes would loop forever, so it fails and reports ENOSPC.
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        done += n;
    }
    return true;
}

} // namespace platform
