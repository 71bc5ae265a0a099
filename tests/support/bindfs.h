#pragma once
// A folder served through bindfs, a user-space file system, stands for a
// share in the tests that need one; not every machine can mount one.
#include <QStandardPaths>
#include <QString>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

// Why no folder can be served through bindfs here; empty when one can.
inline QString whyNoBindfs()
{
    const int fuse = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (fuse < 0)
        return QStringLiteral("FUSE is not available here (/dev/fuse: %1).").arg(QString::fromLocal8Bit(std::strerror(errno)));
    ::close(fuse);
    if (QStandardPaths::findExecutable(QStringLiteral("bindfs")).isEmpty())
        return QStringLiteral("bindfs is not installed (scripts/deps.sh --tests installs it).");
    return {};
}
