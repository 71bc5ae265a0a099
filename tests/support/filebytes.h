#pragma once
// A file's bytes as they are on disk, and a file made of given bytes: what
// tests of file writers compare and start from.
#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>

// "<missing>" when the file cannot be read, so a comparison says so.
inline QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

inline bool putBytes(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

// The same, last modified `seconds` ago: what a writer that stopped then
// left behind.
inline bool putOldBytes(const QString &path, const QByteArray &data, qint64 seconds)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size() && f.flush()
        && f.setFileTime(QDateTime::currentDateTime().addSecs(-seconds), QFileDevice::FileModificationTime);
}

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// What a colleague's tool does to a list in place ("cp -p" over it, "rsync
// --inplace -t", an editor that writes back into the same file): the same
// file (same inode) takes `data`, cut or grown to its size, and its
// modification time is set back to what it was. Only the change time, which
// no tool can set back, tells that it changed.
inline bool rewriteInPlace(const QString &path, const QByteArray &data)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat before {};
    const int fd = ::open(name.constData(), O_WRONLY);
    if (fd < 0 || ::fstat(fd, &before) != 0) {
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    const bool written = ::pwrite(fd, data.constData(), size_t(data.size()), 0) == data.size()
        && ::ftruncate(fd, data.size()) == 0;
    const timespec times[2] = {before.st_atim, before.st_mtim};
    const bool timed = ::futimens(fd, times) == 0;
    return ::close(fd) == 0 && written && timed;
}
