#pragma once
// Why a file could not be read or written, in the words a message needs:
// the user is told what happened (a folder that cannot be written to, a full
// disk, a file another user is changing), not merely that it failed.
#include <QString>

namespace platform {

struct [[nodiscard]] FileFault {
    enum Kind {
        None,
        Missing,       // there is no such file
        Unreadable,    // the file is there but cannot be read
        NoFolder,      // the folder to write in is not there
        NotWritable,   // the folder or the file refuses writing
        DiskFull,      // no room left (or the file-size limit reached)
        InUse,         // another user holds the file's lock
        NotAFile,      // a link, a pipe, a device or a folder where a file belongs
        ReadOnly,      // the file itself refuses writing; the folder would allow a replace
        GroupNotKept,  // a replace would take the file away from its group
        TooLarge,      // it holds more than the program keeps; a rewrite would cut it
        OutsideFolder, // a link that leads outside the folder it was reached in (`subject`)
        LockFile,      // its lock file (`subject`) cannot be used; `error` says why
        AttributesNotKept, // a replace would lose its access list or an extended attribute (`subject`)
        FolderMoved,   // the folder (`subject`) is no longer the one at its path: moved, replaced, or its
                       // path cannot be looked up (`error` says why; none when another folder is there)
        DiskError,     // the disk or the share failed the write (EIO)
        TempLost,      // the new copy (`subject`) was removed or replaced while it was written
        HolderLost,    // the lock's holder file (`subject`) went unrenewed and was taken over; or
                       // removed (`error`) while it was made
        LapsedWritten, // written, but the lock (of the file `subject`) lapsed before: another writer took it
                       // over while this computer did not answer; an addition landed after theirs
        LapsedUndone,  // the same, and the replacement was taken back: the file is as the other writer left it
        LapsedKept,    // the same, and the file holds this change; the version it replaced is kept at `detail`
        CannotCreate,  // the user may not make files in the folder (`subject`), where the lock's holder
                       // file must be made for other machines to see: nothing was written
        GivenUp,       // the user gave up waiting for another user's lock: nothing was written
        Other,
    };
    Kind kind = None;
    int error = 0;   // the system's error number, when there is one
    // The other file the reason names: the lock file, or the folder a link
    // leads out of.
    QString subject = {};
    // What the reason adds: for InUse, who holds the lock and since when.
    QString detail = {};

    // True when nothing went wrong. There is deliberately no conversion to
    // bool: next to functions whose bool means success, a fault's truth
    // would read the wrong way round.
    bool ok() const { return kind == None; }

    // From a failed system call's errno; `reading` tells a read from a write.
    static FileFault fromErrno(int error, bool reading = false);

    // One sentence that says what happened, for a message box.
    QString reason() const;
    // The system's own words for the error ("Permission denied"); empty
    // without an error number.
    QString systemText() const;
};

// NotAFile unless the open file `fd` is a plain file: a pipe would block a
// writer, a device or a folder is no place for the program's text. (A link
// is refused by opening without following it.)
FileFault plainFileCheck(int fd);

// "<path> could not be read: <the system's reason>.", for a file that is
// there but could not be read.
QString couldNotRead(const QString &path, const FileFault &why);

} // namespace platform
