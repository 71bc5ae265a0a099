#pragma once
// The one loop that writes a whole buffer to an open file, for every writer
// of the file core.
#include <QByteArrayView>

namespace platform {

// Writes all of `data` to `fd`; false with errno set on a short or failed
// write (a write of nothing at all counts as a full disk).
bool writeAll(int fd, QByteArrayView data);

} // namespace platform
