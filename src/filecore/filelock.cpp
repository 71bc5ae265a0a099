#include "filecore/filelock.h"

#include "filecore/busycursor.h"
#include "filecore/lockholder.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// Two bytes of the lock file: the lock itself, and the turn of the one
// waiting next. Open-file-description locks: they belong to the open file,
// not the process, so they also keep two threads apart, and a killed
// process's locks go with it.
constexpr off_t kLockByte = 0;
constexpr off_t kTurnByte = 1;

struct flock rangeOf(short type, off_t start, off_t length)
{
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = start;
    range.l_len = length;
    return range;
}

bool setRange(int fd, short type, off_t start, off_t length)
{
    struct flock range = rangeOf(type, start, length);
    return ::fcntl(fd, F_OFD_SETLK, &range) == 0;
}

// A file system that keeps no locks (some network and user-space ones):
// the files there are written as they were before locks existed, rather
// than not at all.
bool noLocksHere(int error)
{
    return error == EINVAL || error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS;
}

// Whether another open file holds the range or waits for it.
bool heldElsewhere(int fd, off_t start, off_t length)
{
    struct flock range = rangeOf(F_WRLCK, start, length);
    return ::fcntl(fd, F_OFD_GETLK, &range) == 0 && range.l_type != F_UNLCK;
}

// Who holds the lock, as its holder file says, when it says anything.
QString holderDetail(const Folder &folder, const QString &name)
{
    LockHolder holder;
    if (!readHolderFile(folder, name, holder).ok())
        return {};
    return holder.describe(folder.filePath(name), shareNow(folder));
}

// A wait for a lock that another writer holds: over at its deadline, or as
// soon as the one waiting gives up. Whoever watches it is told whom it
// waits for as it begins and every second after (the holder renews its
// file, and the age said grows); on the window's thread of a program with
// windows, a wait nobody watches shows the busy pointer instead. Nothing is
// told, and no pointer shown, for a lock that is free.
class Waiter {
public:
    // `holderName`: the holder file beneath `folder` that names the holder;
    // no folder for a lock that has none.
    Waiter(const LockWait &wait, const Folder *folder = nullptr, QString holderName = {})
        : m_wait(wait), m_clock(wait.clock ? wait.clock : steadyWaitClock()), m_folder(folder),
          m_holderName(std::move(holderName))
    {
        if (wait.ms >= 0)
            m_deadline = m_clock() + std::chrono::milliseconds(wait.ms);
    }

    // Waits a little, or says why the wait is over (GivenUp, or InUse at
    // the deadline, when it has one).
    FileFault pause(std::chrono::milliseconds poll)
    {
        if (m_wait.givenUp && m_wait.givenUp())
            return {FileFault::GivenUp, ECANCELED};
        const auto now = m_clock();
        if (m_deadline && now >= *m_deadline)
            return {FileFault::InUse, EWOULDBLOCK};
        begin();
        if (m_wait.waitingFor && now >= m_nextTelling) {
            m_wait.waitingFor(m_folder ? holderDetail(*m_folder, m_holderName) : QString());
            m_nextTelling = now + std::chrono::seconds(1);
        }
        std::this_thread::sleep_for(poll);
        return {};
    }
    // Shown as waiting before the first try where another's hold is seen.
    void beginIfHeld(int fd, off_t start, off_t length)
    {
        if (heldElsewhere(fd, start, length))
            begin();
    }

private:
    void begin()
    {
        if (!m_wait.waitingFor && !m_busy)
            m_busy.emplace();
    }

    const LockWait &m_wait;
    const WaitClock m_clock;
    std::optional<Clock::time_point> m_deadline;   // none for a wait until the user gives up
    const Folder *m_folder;
    const QString m_holderName;
    Clock::time_point m_nextTelling{};
    std::optional<BusyCursor> m_busy;
};

// Waits until the range is ours or the wait is over; `noLocks` is set where
// the file system keeps none.
FileFault waitForRange(int fd, off_t start, off_t length, Waiter &waiter, bool &noLocks)
{
    for (;;) {
        if (setRange(fd, F_WRLCK, start, length))
            return {};
        if (noLocksHere(errno)) {
            noLocks = true;
            return {};
        }
        if (errno != EAGAIN && errno != EACCES && errno != EINTR)
            return FileFault::fromErrno(errno);
        if (FileFault over = waiter.pause(std::chrono::milliseconds(1)); !over.ok())
            return over;
    }
}

struct Held {
    int fd = -1;
    int count = 0;
    LockHolder holder;   // its holder file, when one was made
    std::shared_ptr<HolderRenewal> renewal;   // keeps that file fresh
};

// The locks this thread holds, by the lock file's identity.
std::map<std::pair<dev_t, ino_t>, Held> &heldLocks()
{
    thread_local std::map<std::pair<dev_t, ino_t>, Held> held;
    return held;
}

std::pair<dev_t, ino_t> identityOf(int fd)
{
    struct stat st {};
    ::fstat(fd, &st);
    return {st.st_dev, st.st_ino};
}

// What is at the lock file's name, as the error that tells it (a link, a
// folder, something that is no plain file), or `error` for a plain file
// that could not be opened.
int kindOfError(const Folder &folder, const QString &name, int error)
{
    struct stat st {};
    if (::fstatat(folder.fd(), QFile::encodeName(name).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return error;
    if (S_ISLNK(st.st_mode))
        return ELOOP;
    if (S_ISDIR(st.st_mode))
        return EISDIR;
    return S_ISREG(st.st_mode) ? error : ENXIO;
}

// Whether what stopped the lock file being opened lies in the lock file
// itself: something else at its name, or rights taken away from it.
bool isLockFileFault(int error)
{
    return error == ELOOP || error == EISDIR || error == ENXIO || error == EACCES || error == EPERM;
}

// The lock file `name` in `folder`, made when absent; -1 with `fault` set
// when it cannot be. What another member left at its name (a link, a
// folder, a pipe, a file they took the rights away from) is named in the
// fault, as the lock file that is the trouble.
int openLockFile(const Folder &folder, const QString &name, FileFault &fault)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The lock file is there, but for the first change of the file:
        // opened as it is, and made only where it is missing.
        int fd = folder.openBeneath(name, O_RDWR | O_NOFOLLOW, 0, fault);
        if (fd < 0 && fault.error == ENOENT) {
            // Every user of a shared folder must be able to take the lock:
            // it appears at its name with the rights for that, never first
            // with what the umask leaves and opened up after.
            fd = makeWholeFile(folder, name, QByteArray(), 0666, fault);
            if (fd >= 0)
                return fd;
            if (fault.error == EEXIST)
                continue;   // made by another meanwhile
            return -1;
        }
        if (fd >= 0 && (fault = plainFileCheck(fd)).ok())
            return fd;
        if (fd >= 0)
            ::close(fd);
        if (fault.kind == FileFault::FolderMoved)
            return -1;
        // The lock file is named only where it is the trouble; a folder
        // moved away, a read-only file system or a failing disk is said as
        // itself.
        if (const int error = kindOfError(folder, name, fault.error); isLockFileFault(error))
            fault = {FileFault::LockFile, error, folder.filePath(name)};
        return -1;
    }
    fault = {FileFault::InUse, EWOULDBLOCK};
    return -1;
}

// The turn first, then the lock: whoever waits holds the turn, so the
// process that has just let the lock go cannot take it again before them.
FileFault takeTurnThenLock(int fd, Waiter &waiter, bool &noLocks)
{
    waiter.beginIfHeld(fd, kLockByte, 2);
    FileFault fault = waitForRange(fd, kTurnByte, 1, waiter, noLocks);
    if (fault.ok())
        fault = waitForRange(fd, kLockByte, 1, waiter, noLocks);
    setRange(fd, F_UNLCK, kTurnByte, 1);
    return fault;
}

// A wait for a holder on another machine polls its file: often at first,
// then less, so a share is not flooded by a long wait.
std::chrono::milliseconds nextPoll(std::chrono::milliseconds poll)
{
    return std::min(poll * 2, std::chrono::milliseconds(50));
}

// The share's clock, read once the first time it is asked (a file made
// there and written; where this user may make none, the lock file written
// as it is) and run on by this machine's steady clock: its pace is trusted,
// never its setting.
class ShareClock {
public:
    ShareClock(const Folder &folder, int lockFd) : m_folder(folder), m_lockFd(lockFd) {}
    qint64 now()
    {
        if (!m_read) {
            m_at = shareNow(m_folder);
            if (m_at <= 0)
                m_at = shareNowByWriting(m_lockFd);
            m_read = Clock::now();
        }
        const auto since = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - *m_read);
        return m_at > 0 ? m_at + since.count() : 0;
    }

private:
    const Folder &m_folder;
    const int m_lockFd;
    qint64 m_at = 0;
    std::optional<Clock::time_point> m_read;
};

// Why a member who may write the folder's files but make none there does
// not write: its holder file, which other machines must see, cannot be made.
FileFault cannotCreate(const Folder &folder, int error)
{
    return {FileFault::CannotCreate, error, folder.path()};
}

// Makes the holder file `name` in `folder` for this process, waiting while
// a live holder has it, until the wait is over; a dead one's place is
// taken. In a folder where this user may lock and write but not make files,
// nothing is written (CannotCreate): another machine would not see the
// lock. A holder there is honoured all the same, judged by the share's time
// read through the lock file `lockFd`.
FileFault takeHolder(const Folder &folder, const QString &name, int lockFd, Waiter &waiter, LockHolder &made, int &fd)
{
    auto poll = std::chrono::milliseconds(1);
    ShareClock share(folder, lockFd);
    for (;;) {
        FileFault fault = makeHolderFile(folder, name, made, fd);
        if (fault.ok())
            return {};
        // Refused, or a holder there that this user could not have made.
        const bool mayNotMake = fault.error == EACCES || fault.error == EPERM
            || (fault.kind == FileFault::NotWritable && fault.error == EEXIST);
        if (mayNotMake && fault.error != EEXIST)
            return cannotCreate(folder, fault.error);
        if (fault.error != EEXIST)
            return fault;
        LockHolder holder;
        fault = readHolderFile(folder, name, holder);
        if (fault.kind == FileFault::Missing)
            continue;   // let go meanwhile
        if (!fault.ok())
            return fault;
        const qint64 now = share.now();
        if (holder.isDead(now) && mayNotMake)
            return cannotCreate(folder, EACCES);
        if (holder.isDead(now) && removeDeadHolder(folder, name, holder.file))
            continue;
        if (FileFault over = waiter.pause(poll); !over.ok()) {
            if (over.kind == FileFault::InUse)
                over = {FileFault::InUse, EWOULDBLOCK, folder.filePath(name), holder.describe(folder.filePath(name), now)};
            return over;
        }
        poll = nextPoll(poll);
    }
}

} // namespace

WaitClock steadyWaitClock()
{
    return [] { return Clock::now(); };
}

QString FileLock::lockName(const QString &name)
{
    return QStringLiteral(".") + name.toLower() + QStringLiteral(".lock");
}

QString FileLock::holderName(const QString &name)
{
    return QStringLiteral(".") + name.toLower() + QStringLiteral(".held");
}

QString FileLock::lockPath(const QString &file)
{
    const QFileInfo fi(file);
    return fi.absolutePath() + QLatin1Char('/') + lockName(fi.fileName());
}

FileLock::FileLock(const Folder &folder, const QString &name, const LockWait &wait)
{
    QString file;
    m_folder = folder.folderOf(name, file);
    m_name = lockName(file);
    m_holderName = holderName(file);
    if (!m_folder.isOpen()) {
        m_fault = m_folder.fault();
        return;
    }
    const int fd = openLockFile(m_folder, m_name, m_fault);
    if (fd < 0)
        return;
    const auto key = identityOf(fd);
    if (auto held = heldLocks().find(key); held != heldLocks().end()) {
        ::close(fd);
        ++held->second.count;
        m_fd = held->second.fd;
        m_holder = held->second.holder;
        m_renewal = held->second.renewal;
        return;
    }
    bool noLocks = false;
    Waiter waiter(wait, &m_folder, m_holderName);
    m_fault = takeTurnThenLock(fd, waiter, noLocks);
    if (m_fault.kind == FileFault::InUse)
        m_fault.detail = holderDetail(m_folder, m_holderName);
    // The byte-range lock keeps this machine's writers apart and in turn;
    // the holder file keeps out every other machine's too.
    int holderFd = -1;
    if (m_fault.ok())
        m_fault = takeHolder(m_folder, m_holderName, fd, waiter, m_holder, holderFd);
    // Where the file itself cannot be written either, that is what the user
    // is told: a member who may change nothing there.
    if (m_fault.kind == FileFault::CannotCreate
        && ::faccessat(m_folder.fd(), QFile::encodeName(file).constData(), W_OK, AT_EACCESS) != 0)
        m_fault = {FileFault::NotWritable, EACCES};
    if (holderFd >= 0)
        m_renewal = wait.renewals ? std::make_shared<HolderRenewal>(holderFd, m_holder.text().size(), wait.renewals)
                                  : std::make_shared<HolderRenewal>(holderFd, m_holder.text().size());
    if (m_fault.ok() && wait.locked && !wait.locked()) {
        m_renewal.reset();
        if (m_holder.file.isSet())
            releaseHolderFile(m_folder, m_holderName, m_holder.file);
        m_fault = {FileFault::GivenUp, ECANCELED};
    }
    if (!m_fault.ok()) {
        ::close(fd);
    } else {
        heldLocks()[key] = Held{fd, 1, m_holder, m_renewal};
        m_fd = fd;
    }
    // The write goes on all the same; the folder's owner may tell the user
    // afterwards.
    if (noLocks)
        m_folder.noLocksFound();
}

FileLock::FileLock(const QString &file, const LockWait &wait)
    : FileLock(Folder(QFileInfo(file).absolutePath()), QFileInfo(file).fileName(), wait)
{
}

FileLock::~FileLock()
{
    if (m_fd < 0)
        return;
    const auto held = heldLocks().find(identityOf(m_fd));
    if (held == heldLocks().end() || --held->second.count > 0)
        return;
    // The holder file goes first: a writer of this machine that gets the
    // byte-range lock next finds the way clear. It is renewed no more.
    held->second.renewal.reset();
    m_renewal.reset();
    if (m_holder.file.isSet())
        releaseHolderFile(m_folder, m_holderName, m_holder.file);
    ::close(held->second.fd);
    heldLocks().erase(held);
}

bool FileLock::stillHeld() const
{
    struct stat held {}, now {};
    return m_fd >= 0 && ::fstat(m_fd, &held) == 0
        && ::fstatat(m_folder.fd(), QFile::encodeName(m_name).constData(), &now, AT_SYMLINK_NOFOLLOW) == 0
        && held.st_dev == now.st_dev && held.st_ino == now.st_ino
        && (!m_holder.file.isSet() || isHolderFile(m_folder, m_holderName, m_holder.file));
}

FileFault FileLock::takenOver() const
{
    if (!m_renewal || !m_renewal->lapsed())
        return {};
    return {FileFault::HolderLost, 0, m_folder.filePath(m_holderName)};
}

bool FileLock::heldThroughout() const
{
    if (m_renewal && m_renewal->lapsed())
        return false;
    return !m_holder.file.isSet() || isHolderFile(m_folder, m_holderName, m_holder.file);
}

void FileLock::keepFresh(int fd) const
{
    if (m_renewal)
        m_renewal->keepFresh(fd);
}

void FileLock::stopKeepingFresh(int fd) const
{
    if (m_renewal)
        m_renewal->stopKeepingFresh(fd);
}

qint64 FileLock::takenAt() const
{
    return m_holder.renewed;
}

FileFault lockOpenFile(int fd, const LockWait &wait)
{
    Waiter waiter(wait);
    waiter.beginIfHeld(fd, 0, 0);
    bool noLocks = false;
    FileFault fault = waitForRange(fd, 0, 0, waiter, noLocks);
    if (fault.ok() && wait.locked && !wait.locked()) {
        setRange(fd, F_UNLCK, 0, 0);
        fault = {FileFault::GivenUp, ECANCELED};
    }
    return fault;
}

} // namespace platform
