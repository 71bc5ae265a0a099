#pragma once
// The lock of a file that several processes read, change and write back (the
// library index with the shared settings, a library list, a settings file).
// A read-modify-write holds it from the read to the rename, so no process
// writes back over a change it has not seen.
//
// The lock lives in a small file beside the guarded one (".<name>.lock",
// kept afterwards): the guarded file is replaced at every write and cannot
// carry a lock itself. A waiter takes its turn before the lock, so a process
// that writes again and again cannot keep another one out.
//
// A share may keep byte-range locks for each machine alone (mounted without
// shared locks, a user-space file system), so the holder of a lock also
// makes a holder file (".<name>.held", removed as the lock is let go),
// linked into place whole, which every machine sees (lockholder.h), and
// renews it while it holds the lock. A holder file not renewed for
// kLapseSeconds by the share's clock, or left by a process of this very boot
// that is gone and not renewed for two renewals, is taken over; any other is
// waited for, and the fault names its holder and when it was last renewed.
// A member who may write the folder's files but make none there cannot make
// a holder file the other machines see: the lock is refused to it
// (CannotCreate, naming the folder), after any holder there was waited for,
// judged by the share's time read through the lock file it may write.
//
// Anyone sharing the folder can put anything at the lock file's name, so it
// is reached beneath the folder's handle, opened without following a link
// and without blocking, refused (naming it) unless it is a plain file; one
// made here appears at its name with the rights every member needs.
// A file system that keeps no byte-range locks (a share mounted without
// them) refuses them: the change goes on under the holder file alone, and
// the folder's no-locks handler is called (folder.h).
//
// Every change of a file takes the lock once (filereplace.h). A lock this
// thread already holds is taken again at no cost all the same, so a caller
// that holds a list's lock around a step of its own (a rename, a test
// standing for a rewrite under way) is not kept waiting by itself.
#include "filecore/filefault.h"
#include "filecore/folder.h"
#include "filecore/lockholder.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace platform {

// The steady time a wait is measured by: the machine's own, or one a test
// moves itself so that no test waits for real seconds.
using WaitClock = std::function<std::chrono::steady_clock::time_point()>;
WaitClock steadyWaitClock();

// How a change waits while another writer holds the lock: for up to `ms`,
// or, for a change made off the window's thread, until the lock comes or
// the user gives up, telling whom it waits for all the while. A bare time
// converts to a wait nobody watches.
struct LockWait {
    static constexpr int kDefaultMs = 10000;
    // No bound: the wait ends when the lock comes or `givenUp` says so.
    static constexpr int kUntilGivenUp = -1;
    LockWait(int waitMs = kDefaultMs) : ms(waitMs) {}

    int ms;
    // What the wait's time is read from; the machine's steady clock when unset.
    WaitClock clock = {};
    // Asked between the tries of a wait: true ends it at once (GivenUp).
    std::function<bool()> givenUp = {};
    // Told as the wait begins, and every second while it goes on: who holds
    // the lock and when they last renewed it, as the "in use" reason names
    // them (empty when their holder file says nothing).
    std::function<void(const QString &holder)> waitingFor = {};
    // Asked once the lock is had, before anything is written: false lets it
    // go again and the change ends as given up. What a user's give-up
    // decides, in one step with the writer, so that a change given up is
    // surely not made and one begun is surely made whole.
    std::function<bool()> locked = {};
    // The thread that renews the holder file while the lock is held, kept
    // across changes by one who makes many (a window's writes); without
    // one, each lock starts a thread of its own.
    std::shared_ptr<HolderRenewals> renewals = {};
};

class FileLock {
public:
    // How long a change waits for another process's change of the same file.
    static constexpr int kWaitMs = LockWait::kDefaultMs;

    // The lock of the file `name` beneath `folder`; the lock file is reached
    // beneath the folder's handle too.
    FileLock(const Folder &folder, const QString &name, const LockWait &wait = {});
    // The lock of the file at `file`, whose folder is opened for it.
    explicit FileLock(const QString &file, const LockWait &wait = {});
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    bool isLocked() const { return m_fault.ok(); }
    // Why the lock could not be taken: InUse after the wait (its detail
    // names the holder, when its holder file says), GivenUp when the one
    // waiting gave up, or what stopped the lock
    // file being made (a folder that cannot be written, a full disk,
    // something other than a plain file at its name).
    FileFault fault() const { return m_fault; }

    // Whether the lock file and the holder file at their names are still the
    // files locked and made. Someone tidying hidden files, or a sync tool,
    // may remove them while held; the next writer then locks new files, and
    // both would hold "the" lock.
    bool stillHeld() const;
    // Why a lock no longer held must not be taken again and the change made
    // after all (HolderLost, naming the holder file): its holder file went
    // unrenewed past the lapse (this process stopped, the computer
    // suspended, the share unreachable), so another writer may have taken
    // it for dead and changed the file since. None when it was only removed.
    FileFault takenOver() const;
    // Asked after a write made under this lock, which may have landed any
    // time after stillHeld() said so (this computer stopped between the
    // two): whether the lock was held all along, its holder file never
    // unrenewed past the lapse and still this writer's at its name. False
    // means another writer may have taken the lock over and changed the
    // file meanwhile.
    bool heldThroughout() const;

    // Keeps the open file `fd` (a temporary file the writer writes under
    // this lock) fresh with the holder file, until stopKeepingFresh(fd),
    // which comes before it is closed.
    void keepFresh(int fd) const;
    void stopKeepingFresh(int fd) const;

    // When the lock was taken, in seconds since the epoch, by the clock of
    // the folder's file system, which gave the holder file its time (the
    // ages of the files there are counted in it); 0 without a holder file.
    qint64 takenAt() const;

    // The name of the lock file of the file `name`, beside it. In lower
    // case: "Quorvel.ini" and "quorvel.ini" are one settings file and must
    // share one lock.
    static QString lockName(const QString &name);
    // The name of its holder file, in lower case too.
    static QString holderName(const QString &name);
    // The lock file of the file at `file`.
    static QString lockPath(const QString &file);

private:
    Folder m_folder;   // the folder of the lock file
    QString m_name;
    QString m_holderName;
    int m_fd = -1;
    LockHolder m_holder;   // this process, in the holder file made; unset without one
    std::shared_ptr<HolderRenewal> m_renewal;   // renews that file; none without one
    FileFault m_fault;
};

// Locks an open file itself, for a writer that only adds to its end (the
// drawing queue, the activity log); released when `fd` is closed.
FileFault lockOpenFile(int fd, const LockWait &wait = {});

} // namespace platform
