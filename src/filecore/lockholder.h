#pragma once
// The holder file of a lock (filelock.h): while a change is made, a file
// beside the lock file says who makes it. It is put in place by linking a
// file already written (linking is exclusive, and a share passes it on to
// every machine, where a byte-range lock may be kept by each machine for
// itself alone), so two writers on two machines never both hold a lock, and
// no crash leaves a holder file that says nothing.
//
// Whether its writer lives is asked of the share, not of this machine: the
// writer renews the file every few seconds while it holds the lock, and one
// not renewed for kLapseSeconds, by the share's own clock (the time the
// share gives a file written now), is dead. One made in this very boot
// (machine.h) by a process that has ended is dead once it has gone
// unrenewed for two renewals: a running clone of this boot has its numbers. Nothing else
// decides: a host name, a machine id alone or this machine's clock prove
// nothing of another writer, since clones share them and clocks drift.
#include "filecore/filefault.h"
#include "filecore/folder.h"
#include "filecore/liveness.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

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
    QString machine;        // machineTag() of the boot it was made in; empty when the file does not say
    QString machineName;    // what the user knows that machine by
    qint64 pid = 0;
    QByteArray boot;        // bootId() of that boot
    QByteArray space;       // processSpace() of its process
    qint64 start = -1;      // processStart() of the holder, -1 unknown
    qint64 renewed = 0;     // when it was last written, seconds since the epoch, by the share's clock
    FileIdentity file;

    // This process, as its holder file records it.
    static LockHolder thisProcess();
    // The file's text, one "key=value" a line.
    QByteArray text() const;
    // What a holder file's text says (nothing when it says nothing).
    static LockHolder parsed(const QByteArray &text);

    // Made in this very boot, in this process-number space: the process
    // number it records names a process seen here.
    bool isThisBoot() const;
    // Surely gone at `now` (seconds since the epoch by the share's clock, 0
    // when that could not be read): not renewed for longer than
    // kLapseSeconds, or dated ahead of the share's now; or a process of this
    // very boot that no longer runs, or whose number another process was
    // given since, and not renewed for kOwnLapseSeconds either.
    bool isDead(qint64 now) const;
    // Who holds the lock and when it was last renewed, as sentences for a
    // message; `path` is the holder file's path.
    QString describe(const QString &path, qint64 now) const;
};

// The share's clock now, in seconds since the epoch: the time it gives a
// file of this writer's own, made beside the others and written now, then
// removed. 0 when no such file can be made there.
qint64 shareNow(const Folder &folder);
// The same, read by writing the first byte of the open file `fd` (a file
// this user may write where it may make none: a lock file) as it is, or a
// line end in an empty one. 0 when it cannot be written.
qint64 shareNowByWriting(int fd);

// A new file `name` in `folder` holding `text`, with the rights `mode`,
// which appears at its name only whole (written first, then linked there:
// exclusive, so the fault's error is EEXIST when something is there
// already). Its descriptor, open for reading and writing, or -1 with `fault`.
int makeWholeFile(const Folder &folder, const QString &name, const QByteArray &text, mode_t mode, FileFault &fault);

// Makes the holder file `name` in `folder` for this process (whole, never
// through a link, readable by everyone who shares the folder): `made` is
// its identity and time, and `fd` its descriptor, which the caller closes.
// The fault's error is EEXIST when there is one already.
FileFault makeHolderFile(const Folder &folder, const QString &name, LockHolder &made, int &fd);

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

// The thread that keeps the holder files of held locks fresh (HolderRenewal).
// A writer that takes lock after lock (a window's writes, one a press) keeps
// one across them, so that no thread is started, and none waited for, at
// every lock; made without one, a renewal has a thread of its own. The
// thread is started with the first renewal, and ends on its own once it has
// had nothing to renew for a while, or once this is let go: nothing ever
// waits for it to end.
class HolderRenewals {
public:
    explicit HolderRenewals(int everyMs = kRenewMs);
    ~HolderRenewals();
    HolderRenewals(const HolderRenewals &) = delete;
    HolderRenewals &operator=(const HolderRenewals &) = delete;

private:
    friend class HolderRenewal;
    struct Shared;   // what the thread shares with the renewals
    std::shared_ptr<Shared> m_shared;
};

// Keeps a held lock's holder file fresh while the lock is held, from a
// thread other than the writer's (the writer itself may be busy for longer
// than the lapse, copying a long list), and with it the temporary files the
// writer makes while it writes them. Made as the lock is taken, let go as
// it is let go.
class HolderRenewal {
public:
    // Renews the holder file open at `fd`, whose text is `length` bytes,
    // every `everyMs`, from a thread of its own; the descriptor is the
    // renewal's, closed with it.
    HolderRenewal(int fd, qint64 length, int everyMs = kRenewMs);
    // The same from the thread of `renewals`.
    HolderRenewal(int fd, qint64 length, const std::shared_ptr<HolderRenewals> &renewals);
    // Stops renewing, at once: the descriptor is closed before this returns,
    // and the thread is not waited for.
    ~HolderRenewal();
    HolderRenewal(const HolderRenewal &) = delete;
    HolderRenewal &operator=(const HolderRenewal &) = delete;

    // Keeps the open file `fd` fresh too, until stopKeepingFresh(fd), which
    // comes before it is closed.
    void keepFresh(int fd);
    void stopKeepingFresh(int fd);

    // Renews the holder file now, and says whether it ever went unrenewed
    // for longer than kLapseSeconds (this process stopped, the computer
    // suspended, the share unreachable): another writer may then have taken
    // it for dead and the lock over.
    bool lapsed();

    // One holder file as its thread renews it.
    struct Held {
        int fd;
        qint64 length;
        bool lapsed = false;
        std::vector<int> fresh;   // the temporary files kept fresh with it
        void renew();
    };

private:
    std::shared_ptr<HolderRenewals> m_renewals;
    Held m_held;
};

} // namespace platform
