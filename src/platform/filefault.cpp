/*
 * Maps an errno, together with whether the file was being read or written, to a fault kind, and
 * turns a kind into a sentence for the user. The raw errno is kept for the system's own text.
 */
#include "platform/filefault.h"

#include <cerrno>
#include <cstring>

namespace platform {

FileFault FileFault::fromErrno(int error, bool reading)
{
    switch (error) {
    case 0:
        return {};
    case ENOENT:
    case ENOTDIR:
        // The same errno means different things by direction: ENOENT while reading gives Missing,
        // while writing NoFolder.
        return {reading ? Missing : NoFolder, error};
    case EACCES:
    case EPERM:
    case EROFS:
        return {reading ? Unreadable : NotWritable, error};
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return {DiskFull, error};
    // A refused non-blocking request is reported as the file being in use elsewhere.
    case EWOULDBLOCK:
        return {InUse, error};
    default:
        // An unlisted errno still reads as Unreadable when reading; when writing it becomes Other,
        // whose sentence carries the system text.
        return {reading ? Unreadable : Other, error};
    }
}

QString FileFault::reason() const
{
    switch (kind) {
    case None:
        return {};
    case Missing:
        return QStringLiteral("The file does not exist.");
    case Unreadable:
        return QStringLiteral("The file could not be read, so it was left as it is.");
    case NoFolder:
        return QStringLiteral("Its folder does not exist.");
    case NotWritable:
        return QStringLiteral("The file or its folder cannot be written to.");
    case DiskFull:
        return QStringLiteral("The disk is full.");
    case InUse:
        return QStringLiteral("It is in use by another user; please try again in a moment.");
    case Other:
        break;
    }
    // Only Other reaches here; with error 0 the sentence has no parenthesis.
    return error ? QStringLiteral("It could not be written (%1).").arg(systemText())
                 : QStringLiteral("It could not be written.");
}

QString FileFault::systemText() const
{
    // Error 0 gives an empty text rather than strerror's text for zero.
    return error ? QString::fromLocal8Bit(std::strerror(error)) : QString();
}

QString couldNotRead(const QString &path, const FileFault &why)
{
    const QString reason = why.systemText();
    // Uses only the system text, never reason(); with error 0, path /a gives "/a could not be
    // read."
    return path + QStringLiteral(" could not be read") + (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason)
        + QLatin1Char('.');
}

} // namespace platform
