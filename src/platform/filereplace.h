#pragma once
// The one way a file that others share is changed (the library index with
// the shared settings, a library list, a settings file, the drawing queue):
// lock once, read once, change, write a new temporary file, replace, unlock.
//
// A master folder is shared by a team, and any member may put anything at
// any name in it, so every step trusts no further than the file's owners:
// the lock and the temporary file are opened without following links, the
// temporary file is always new, and it takes the group and mode of the file
// it replaces. A file the user could not write in place is not replaced; a
// file that is a link is written to its target, so the link stays and every
// writer takes the target's lock. The new content is synced before the
// rename and the folder after it, so a power cut leaves the old file or the
// new one.
#include "platform/filefault.h"
#include "platform/filelock.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace platform {

// The temporary files of one file's rewrites, beside it:
// `stem`.<pid>.<random>`suffix`, made new by each writer.
struct TempName {
    QString stem;     // full path without the process id
    QString suffix;
    // ".<name>.<pid>.<random>.tmp", hidden beside `path`.
    static TempName hiddenBeside(const QString &path);
};
// The temporary files of a file, given the file really written (the target
// of a link).
using TempNaming = TempName (*)(const QString &file);

// What a change makes of a file: `content` holds the file's bytes as they
// stand under the lock (empty when `exists` is false) and is changed in
// place. An existing file whose content is left as it was is not written; a
// missing file is made. A fault that is not ok() refuses the change (an edit
// that must not make a missing file returns Missing); it is given back and
// nothing is written.
using FileEdit = std::function<FileFault(QByteArray &content, bool exists)>;

// Changes `path` as `edit` says. A file that is there but cannot be read, is
// read-only, or is not a plain file is left as it is and the fault says why;
// so is a file whose group the new one could not be given. A temporary file
// of the same kind left by a writer that was killed is removed first. When
// the lock file was removed or replaced while held, the lock is taken again
// and the file read again, and `edit` is called once more.
FileFault changeFile(const QString &path, const FileEdit &edit, TempNaming temp = &TempName::hiddenBeside,
                     int waitMs = FileLock::kWaitMs);

// The file that a change of `path` writes, and whose lock it takes: `path`
// itself, or the end of its links. A link that another member of the folder
// planted is refused (NotAFile), as changeFile() refuses it. Whoever moves or
// removes the file under its lock takes the same one.
FileFault fileWritten(const QString &path, QString &target);

// changeFile() that replaces the content by `data`.
FileFault replaceFile(const QString &path, const QByteArray &data);

// Writes all of `data` to `fd`; false with errno set on a short or failed
// write (a write of nothing at all counts as a full disk).
bool writeAll(int fd, QByteArrayView data);

// Makes the names in `folder` (a rename into it, a new file) survive a power cut.
void syncFolder(const QString &folder);

} // namespace platform
