#pragma once
// The holder file of a lock (filelock.h): while a change is made, a file
// beside the lock file says who makes it. It is made by exclusive create,
// which a share passes on to every machine, where a byte-range lock may be
// kept by each machine for itself alone (a share mounted without shared
// locks, a user-space file system): so two writers on two machines never
// both hold a lock, whatever the share does with byte-range locks.
//
// It names its holder (machine, process, boot, the process's start) so a
// writer can tell a holder that is surely dead, and take its place: a
// process of this machine that no longer runs, or a lock older than a day.
// A holder on another machine may be alive whatever this machine sees: it
// is waited for, and reported with its age.
#include "platform/filefault.h"
#include "platform/folder.h"

#include <QByteArray>
#include <QString>

#include <sys/types.h>

namespace platform {

// Which file: a holder file is removed only while its name is still that
// very file.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool isSet() const { return device != 0 || inode != 0; }
    bool operator==(const FileIdentity &) const = default;
};

struct LockHolder {
    QString machine;        // machineTag() of its machine; empty when the file does not say
    QString machineName;    // what the user knows that machine by
    qint64 pid = 0;
    QByteArray boot;        // bootId() of that machine when the lock was taken
    qint64 start = -1;      // processStart() of the holder, -1 unknown
    qint64 since = 0;       // when the file was made, seconds since the epoch, by the folder's clock
    FileIdentity file;

    // This process, as its holder file records it.
    static LockHolder thisProcess();
    // The file's text, one "key=value" a line.
    QByteArray text() const;
    // What a holder file's text says (nothing when it says nothing).
    static LockHolder parsed(const QByteArray &text);

    bool isThisMachine() const;
    // Surely gone at `now` (seconds since the epoch): a process of this
    // machine that no longer runs, or runs no more since that boot; or a lock
    // taken more than a day ago, which no change takes.
    bool isDead(qint64 now) const;
    // Who holds the lock and since when, and what the user can do, as
    // sentences for a message; `path` is the holder file's path.
    QString describe(const QString &path, qint64 now) const;
};

// Makes the holder file `name` in `folder` for this process (exclusive
// create, never through a link, readable by everyone who shares the
// folder): `made` is its identity and time. The fault's error is EEXIST when
// there is one already.
FileFault makeHolderFile(const Folder &folder, const QString &name, LockHolder &made);

// The holder file `name` in `folder` as it stands: Missing when there is
// none; LockFile, naming it, when something else is at its name (a link, a
// folder, a pipe) or it cannot be read.
FileFault readHolderFile(const Folder &folder, const QString &name, LockHolder &holder);

// Whether the holder file `name` in `folder` is still the file `file`.
bool isHolderFile(const Folder &folder, const QString &name, const FileIdentity &file);

// Removes this process's own holder file `name` as its lock is let go,
// while it is still the file `file`.
void releaseHolderFile(const Folder &folder, const QString &name, const FileIdentity &file);

// Removes the dead holder's file `name`, that file and no other: it is first
// moved to a name of this process's own, so a holder file that another
// writer made there meanwhile, taking the dead one's place before this one,
// is put back rather than lost. False when it was not removed.
bool removeDeadHolder(const Folder &folder, const QString &name, const FileIdentity &file);

} // namespace platform
