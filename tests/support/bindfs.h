#pragma once
// A folder served through bindfs, a user-space file system, stands for a
// share in the tests that need one; not every machine can mount one.
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/mount.h>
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

// Takes the share at `mountPoint` away at once: lazily, so a file still
// open there does not keep it, and through fusermount where this process
// may not unmount.
inline void unmountLazily(const QString &mountPoint)
{
    if (::umount2(QFile::encodeName(mountPoint).constData(), MNT_DETACH) != 0)
        QProcess::execute(QStringLiteral("fusermount"), {QStringLiteral("-u"), QStringLiteral("-z"), mountPoint});
}
