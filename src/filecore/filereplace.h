#pragma once
// The one way a file that others share is changed (the library index with
// the shared settings, a library list, a settings file, the drawing queue):
// lock once, read once, change, write a new temporary file, replace, unlock.
//
// A master folder is shared by a team, and any member may put anything at
// any name in it, or rename its entries, so a change of a file in a folder
// guarantees:
// - every file it touches (the file, its lock, its temporary files) is
//   reached beneath the folder's handle (folder.h), never by a path looked
//   up afresh: nothing is read, made, written, renamed or removed outside
//   the folder, whatever a member does to it meanwhile;
// - a file that is a link is written to its target, so the link stays and
//   every writer takes the target's lock (named after the target, the
//   temporary file beside it), as long as the whole chain of links stays
//   inside the folder; a link that leads outside, dangling or not, made by
//   whoever and through whatever chain, is refused (OutsideFolder) and
//   nothing is made anywhere;
// - the lock file and the temporary file are opened without following a
//   link and without blocking; the temporary file is always new (exclusive
//   create), and only it has its mode set;
// - the new file keeps the old one's group and mode (its owner where the
//   writer may set it), its access list and extended attributes; where one
//   of them cannot be kept, nothing is replaced and the fault says why;
// - a file the user could not write in place (read-only), or one that is
//   there but cannot be read, or is not a plain file, is left as it is;
// - the new content is synced before the rename and the folder after it, so
//   a power cut leaves the old file or the new one; before the rename the
//   lock is checked to be still the lock, and the temporary file to be still
//   the one written;
// - two writers on machines whose byte-range locks do not meet (a share that
//   does not pass them on) still never hold a file's lock at once
//   (filelock.h), and a writer removes only the temporary files of writers
//   surely gone, never one that another may be writing;
// - no lease keeps a writer stopped between its last check of its lock and
//   its write (a suspended computer, a share that stopped answering it) from
//   writing after another took its lapsed lock over, so a write is made safe
//   to land late and checked after: an addition lands at the file's end as
//   it is then (O_APPEND), in one write, after the other's; a replacement is
//   an exchange of the two names where the file system has one, taken back
//   when the lock lapsed meanwhile, and elsewhere a rename that keeps the
//   replaced version under a second name until the check, put back or left
//   beside the file and named. A lapse is said (LapsedWritten, LapsedUndone,
//   LapsedKept), never taken for success. Where the file system has no
//   exchange, another's whole-file change made in the instant between the
//   check and the rename is found and told, but not kept.
#include "filecore/filefault.h"
#include "filecore/filelock.h"
#include "filecore/filesplice.h"
#include "filecore/folder.h"
#include "filecore/tempname.h"
#include "filecore/writeall.h"

#include <QByteArray>
#include <QString>

#include <functional>

#include <sys/stat.h>

namespace platform {

// What a change makes of a file: `content` holds the file's bytes as they
// stand under the lock (empty when `exists` is false) and is changed in
// place. An existing file whose content is left as it was is not written; a
// missing file is made. A fault that is not ok() refuses the change (an edit
// that must not make a missing file returns Missing); it is given back and
// nothing is written.
using FileEdit = std::function<FileFault(QByteArray &content, bool exists)>;

// Changes the file `name` beneath `folder` as `edit` says (`name` may name a
// file in a subfolder). A file that is there but cannot be read, is
// read-only, or is not a plain file is left as it is and the fault says why;
// so is a file whose group the new one could not be given. Temporary files
// of the same file whose writers are surely gone (tempname.h) are removed
// first; no other. When the lock was removed or
// replaced while held, the lock is taken again and the file read again, and
// `edit` is called once more. When its own temporary file was removed or
// replaced meanwhile, nothing is renamed or removed and the fault says so
// (TempLost).
FileFault changeFile(const Folder &folder, const QString &name, const FileEdit &edit,
                     TempNaming temp = &TempName::hiddenBeside, const LockWait &wait = {});

// The same for a file given by its path (a per-user file in the private
// folder): its folder is opened, and the file changed beneath it.
FileFault changeFile(const QString &path, const FileEdit &edit, TempNaming temp = &TempName::hiddenBeside,
                     const LockWait &wait = {});

// What an addition to the end of a file adds, decided under the file's lock:
// given the file open for reading and its status, `added` is set to the
// bytes to add (none: nothing is written), or a fault refuses the addition
// and nothing is written.
using FileAddition = std::function<FileFault(int fd, const struct stat &status, QByteArray &added)>;

// Adds to the end of the file `name` beneath `folder`, reached and locked as
// changeFile() reaches and locks it, temporary files of writers surely gone
// removed first as a change removes them. Only the bytes added are written,
// in one write at the end the file has when it lands (O_APPEND), and synced;
// a write that fails is cut back off, so the file is whole or as it was.
// Where the lock lapsed before the write landed, the addition is in the file
// after whatever another writer added meanwhile, and the fault says so
// (LapsedWritten). A file with a second name (a hard link) is replaced
// instead, as changeFile() replaces it, by a new file holding its content and
// the addition: the other name keeps its bytes. A missing file is not made
// (Missing). `after`, when given, receives the status of the file written.
FileFault appendFile(const Folder &folder, const QString &name, const FileAddition &add,
                     TempNaming temp = &TempName::hiddenBeside, const LockWait &wait = {},
                     struct stat *after = nullptr);

// What a splice makes of a file, decided under its lock: given the file open
// for reading and its status, `splice` is given the pieces of the new file
// (filesplice.h); given none, nothing is written. A fault refuses the change,
// and nothing is written.
using FileSplicing = std::function<FileFault(int fd, const struct stat &status, Splice &splice)>;

// Changes the file `name` beneath `folder` as changeFile() changes it, with
// the same guarantees, but without holding it in memory: the new file is
// written from the old one, its untouched stretches copied by the system,
// however large the file. A missing file is not made (Missing). Should the
// file change while it is copied (a writer that takes no lock), nothing is
// replaced, and `splicing` is called once more on the file as it is then.
FileFault spliceFile(const Folder &folder, const QString &name, const FileSplicing &splicing,
                     TempNaming temp = &TempName::hiddenBeside, const LockWait &wait = {});

// The file that a change of `name` beneath `folder` writes, and whose lock it
// takes (FileLock(folder, target)): `name` itself or the end of its links, as
// a name beneath `folder`. A link that leads outside the folder is refused
// (OutsideFolder), as changeFile() refuses it. Whoever moves or removes the
// file under its lock takes the same one.
FileFault fileWritten(const Folder &folder, const QString &name, QString &target);

// changeFile() that replaces the content by `data`.
FileFault replaceFile(const Folder &folder, const QString &name, const QByteArray &data);
FileFault replaceFile(const QString &path, const QByteArray &data);

// Makes the names in `folder` (a rename into it, a new file) survive a power cut.
void syncFolder(const QString &folder);

} // namespace platform
