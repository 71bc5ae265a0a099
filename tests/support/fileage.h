#pragma once
// The share's clock moved on: files made to look unwritten for a while, as
// what a writer left behind looks once that time has passed without a
// renewal, with no wait.
#include <QDir>
#include <QFile>
#include <QString>

#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>

// Sets the file's modification time `seconds` back from now (ahead, for a
// negative number); a link itself, not its target.
inline bool setFileAge(const QString &path, qint64 seconds)
{
    timespec times[2] = {};
    ::clock_gettime(CLOCK_REALTIME, &times[1]);
    times[1].tv_sec -= seconds;
    times[0] = times[1];
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

// The same for every file in `folder`, hidden ones included.
inline bool ageFolder(const QString &folder, qint64 seconds)
{
    bool all = true;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
        all = setFileAge(folder + QLatin1Char('/') + name, seconds) && all;
    return all;
}
