/*
 * Turns a failed system call's errno into a fault kind, and each kind into the sentence a message
 * box shows. fromErrno is where faults from plain system calls begin. reason() then picks the
 * wording by kind, refines it by the kept error number, and fills in `subject` and `detail` where
 * the kind names another file. plainFileCheck and couldNotRead are small helpers built on the same
 * struct.
 */
#include "filecore/filefault.h"

#include "filecore/liveness.h"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace platform {

// `reading` decides between a read-side and a write-side kind. For example, EACCES while reading
// gives Unreadable, and while writing gives NotWritable. Every non-zero error is kept in the fault
// so systemText can quote it.
FileFault FileFault::fromErrno(int error, bool reading)
{
    switch (error) {
    // Zero means no fault, so ok() is true.
    case 0:
        return {};
    case ENOENT:
    case ENOTDIR:
        return {reading ? Missing : NoFolder, error};
    case EACCES:
    case EPERM:
    case EROFS:
        return {reading ? Unreadable : NotWritable, error};
    // A full disk or quota reads the same for reads and writes.
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return {DiskFull, error};
    // Any errno equal to EWOULDBLOCK means another holds the lock, whether reading or not.
    case EWOULDBLOCK:
        return {InUse, error};
    case EIO:
        return {reading ? Unreadable : DiskError, error};
    case ELOOP:   // what opening without following links says of a link
    case ENXIO:   // what opening a pipe without blocking says when nobody reads it
        return {NotAFile, error};
    case EISDIR:
        return {reading ? Unreadable : NotAFile, error};
    // Unlisted errors keep their number, so the Other fallback in reason() can quote the system's
    // words.
    default:
        return {reading ? Unreadable : Other, error};
    }
}

namespace {
// What is wrong with the lock file beside the file: another member may have
// put something at its name, or taken its rights away.
QString lockFileReason(const FileFault &fault)
{
    // `what` completes the sentence below. For ELOOP with subject "/m/.a.lock", the result begins
    // "Its lock file /m/.a.lock is a symbolic link…".
    QString what;
    switch (fault.error) {
    case ELOOP:
        what = QStringLiteral("is a symbolic link, which Quorvel does not follow");
        break;
    case EISDIR:
        what = QStringLiteral("is a folder, not a file");
        break;
    case ENXIO:
        what = QStringLiteral("is not a plain file (a pipe or a device)");
        break;
    case EACCES:
    case EPERM:
        what = QStringLiteral("cannot be opened for writing (%1): its owner may have taken the rights away")
                   .arg(fault.systemText());
        break;
    default:
        // Without an error number, no empty parentheses are shown.
        what = fault.error ? QStringLiteral("cannot be used (%1)").arg(fault.systemText()) : QStringLiteral("cannot be used");
        break;
    }
    return QStringLiteral("Its lock file %1 %2, so it was left as it is. Removing that lock file lets Quorvel make a "
                          "new one.")
        .arg(fault.subject, what);
}

// The folder a write was to go into is no longer the folder at its path:
// another is there, nothing is, or the path cannot be looked up (a loop of
// links, a folder on the way the user may not enter), which tells nothing
// of where the folder went, so it counts as moved too.
QString folderMovedReason(const FileFault &fault)
{
    // The first two cases share this closing sentence; the default case words its own.
    const QString reopen = QStringLiteral("Quorvel opens the folder at that path when it next starts, or when the "
                                          "folder is chosen again with Set Path.");
    switch (fault.error) {
    // Error 0 stands for another folder now at the path, so there is no system text to quote.
    case 0:
        return QStringLiteral("The folder %1 was moved or replaced while Quorvel was running, so nothing was written "
                              "there. ")
                   .arg(fault.subject)
            + reopen;
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("The folder %1 is no longer at its path: it was moved, renamed or removed while Quorvel "
                              "was running, so nothing was written there. ")
                   .arg(fault.subject)
            + reopen;
    // A lookup failure other than a missing entry, such as ELOOP or EACCES, quotes the system's
    // words.
    default:
        return QStringLiteral("The path of the folder %1 can no longer be looked up (%2), so Quorvel takes the folder "
                              "for moved and wrote nothing there. Once the path leads to the folder again, Quorvel "
                              "opens it there when it next starts, or when it is chosen again with Set Path.")
            .arg(fault.subject, fault.systemText());
    }
}
// The first sentence of a change written after its lock lapsed.
QString lapsedReason(const FileFault &fault)
{
    // Ends with a space so that each Lapsed kind can append its own second sentence directly.
    return QStringLiteral("Quorvel could not renew its lock of %1 for more than %2 seconds (the computer was "
                          "suspended, Quorvel was stopped, or the share did not answer): another writer took the lock "
                          "over while this computer did not answer. ")
        .arg(fault.subject)
        .arg(kLapseSeconds);
}
} // namespace

// Each kind has its own sentence. Kinds that carry `subject` or `detail` put them in. Other leaves
// the switch and shares the generic fallback at the end.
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
        // A read-only file system is told apart from missing rights, because it can clear without
        // the user's rights changing.
        if (error == EROFS)
            return QStringLiteral("The file system it is on is read-only, so nothing could be written there. It can "
                                  "be changed once that file system is writable again.");
        return QStringLiteral("The file or its folder cannot be written to.");
    case DiskFull:
        return QStringLiteral("The disk is full. Making room on it lets the change be made.");
    case DiskError:
        return QStringLiteral("The disk reported an error (%1), so nothing more was written. The disk or the network "
                              "share may be failing: please tell whoever looks after it.")
            .arg(systemText());
    case TempLost:
        return QStringLiteral("The new copy Quorvel was writing beside it, %1, was removed or replaced by someone else "
                              "meanwhile, so the file was left as it is. Please try again.")
            .arg(subject);
    case HolderLost:
        // A non-zero error means the holder file was removed while it was being made. Zero is the
        // lapse that another writer took over, which is how FileLock::takenOver reports it.
        if (error)
            return QStringLiteral("Its lock file %1 was removed by someone else while Quorvel was making it, so "
                                  "nothing was written. Please try again.")
                .arg(subject);
        return QStringLiteral("Quorvel could not renew its lock file %1 for more than %2 seconds (the computer was "
                              "suspended, Quorvel was stopped, or the share did not answer), and another writer has "
                              "taken the lock over since, so nothing was written. Please try again: the change is then "
                              "made to the file as it is now.")
            .arg(subject)
            .arg(kLapseSeconds);
    case LapsedWritten:
        return lapsedReason(*this)
            + QStringLiteral("The change was written after theirs, so nothing of theirs was written over. Please "
                             "check the file.");
    case LapsedUndone:
        return lapsedReason(*this)
            + QStringLiteral("The change was taken back, so the file is as the other writer left it. Please try "
                             "again: the change is then made to the file as it is now.");
    case LapsedKept:
        // An empty `detail` means the replaced version could not be kept, so there is no name to
        // give.
        if (detail.isEmpty())
            return lapsedReason(*this)
                + QStringLiteral("The file holds this change; the version it replaced could not be kept. Please check "
                                 "the file.");
        return lapsedReason(*this)
            + QStringLiteral("The file holds this change; the version it replaced, which may hold the other writer's "
                             "change, is kept beside it as %1.")
                  .arg(detail);
    case CannotCreate:
        return QStringLiteral("Quorvel needs the right to create files in the master folder %1 to change it: the lock "
                              "that keeps the other computers' changes apart is a file made there. Nothing was written. "
                              "Whoever looks after the folder can give you that right.")
            .arg(subject);
    case GivenUp:
        return QStringLiteral("You gave up waiting for the other user's change of it, so nothing was written.");
    case InUse: {
        const QString busy = QStringLiteral("It is in use by another user; please try again in a moment.");
        // The holder's description in `detail`, when present, follows the same sentence after one
        // space.
        return detail.isEmpty() ? busy : busy + QLatin1Char(' ') + detail;
    }
    case NotAFile:
        // ELOOP and EISDIR get their own wording; ENXIO or any other error reads as a pipe or
        // device.
        if (error == ELOOP)
            return QStringLiteral("It is a symbolic link, which Quorvel does not write through here.");
        if (error == EISDIR)
            return QStringLiteral("It is a folder, not a file.");
        return QStringLiteral("It is not a plain file (a pipe or a device), so Quorvel does not write to it.");
    case ReadOnly:
        return QStringLiteral("The file is read-only, so it was left as it is.");
    case GroupNotKept:
        return QStringLiteral("Its group could not be kept, so it was left as it is: the other members of its group "
                              "would have lost access to it. The folder's set-group-id bit, or membership of the file's "
                              "group, lets it be written.");
    case TooLarge:
        return QStringLiteral("It holds more than Quorvel keeps, so it was left as it is.");
    case OutsideFolder:
        return QStringLiteral("It is a link that leads outside the folder %1, so Quorvel does not write through it.")
            .arg(subject);
    case LockFile:
        return lockFileReason(*this);
    case AttributesNotKept:
        return QStringLiteral("Its access list or extended attributes%1 could not be kept (%2), so it was left as it "
                              "is: whoever they give access to would have lost it.")
            .arg(subject.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(subject), systemText());
    case FolderMoved:
        return folderMovedReason(*this);
    case Other:
        // Falls through to the generic sentence after the switch.
        break;
    }
    return error ? QStringLiteral("It could not be written (%1).").arg(systemText())
                 : QStringLiteral("It could not be written.");
}

QString FileFault::systemText() const
{
    // strerror text is in the locale's encoding, hence fromLocal8Bit.
    return error ? QString::fromLocal8Bit(std::strerror(error)) : QString();
}

FileFault plainFileCheck(int fd)
{
    // A failed fstat is reported as a write-side fault, since `reading` defaults to false.
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return FileFault::fromErrno(errno);
    if (S_ISREG(st.st_mode))
        return {};
    // The error chosen here steers reason(): EISDIR reads as a folder, and ENXIO as a pipe or
    // device.
    return {FileFault::NotAFile, S_ISDIR(st.st_mode) ? EISDIR : ENXIO};
}

QString couldNotRead(const QString &path, const FileFault &why)
{
    const QString reason = why.systemText();
    // For example, "/a/b.dwg" with EACCES gives "/a/b.dwg could not be read: Permission denied.";
    // with no error number, it gives "/a/b.dwg could not be read.".
    return path + QStringLiteral(" could not be read") + (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason)
        + QLatin1Char('.');
}

} // namespace platform
