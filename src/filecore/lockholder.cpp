#include "filecore/lockholder.h"

#include "filecore/machine.h"
#include "filecore/writeall.h"

#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace platform {
namespace {

// More than any holder file's text.
constexpr qsizetype kLongestText = 4096;

FileIdentity identityOf(const struct stat &st) { return {st.st_dev, st.st_ino}; }

bool identityAt(const Folder &folder, const QByteArray &name, FileIdentity &out)
{
    struct stat st {};
    if (::fstatat(folder.fd(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    out = identityOf(st);
    return true;
}

// When the open file `fd` was last written, by the share's clock, asked of
// the file system itself (a network or user-space share fetches it rather
// than answer from what it cached): seconds since the epoch, 0 unknown.
// `gone`, when given, is set where the share says the file is no longer
// there: removed by another machine since it was opened here (a user-space
// share asks for it by its name, a network share finds its handle stale).
qint64 modifiedAt(int fd, bool *gone = nullptr)
{
    struct statx status {};
    const int asked = ::statx(fd, "", AT_EMPTY_PATH | AT_STATX_FORCE_SYNC, STATX_MTIME, &status);
    if (asked == 0 && (status.stx_mask & STATX_MTIME))
        return status.stx_mtime.tv_sec;
    if (gone)
        *gone = asked != 0 && (errno == ENOENT || errno == ESTALE);
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? qint64(st.st_mtim.tv_sec) : 0;
}

// Writes `byte` at `offset` of the open file `fd` and has the share keep it,
// so that the share gives the file its own time now: that time, or 0. A
// write, not a change of the file's times: some shares set those by the
// clock of the machine that asks.
qint64 writtenNow(int fd, off_t offset, char byte)
{
    if (::pwrite(fd, &byte, 1, offset) != 1 || ::fdatasync(fd) != 0)
        return 0;
    return modifiedAt(fd);
}

// A name of this process's own beside the others, short whatever the length
// of theirs.
QByteArray privateName()
{
    return QFile::encodeName(QStringLiteral(".held.%1-%2.%3")
                                 .arg(machineTag())
                                 .arg(::getpid())
                                 .arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0')));
}

bool noLinksHere(int error) { return error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL; }

// Puts the written file `fd` (unnamed, or at the name `aside`) at `target`
// in the folder `dir`, unless something is there (EEXIST): 0, or the error.
int placeWhole(int dir, int fd, const QByteArray &aside, const QByteArray &target)
{
    if (aside.isEmpty()) {
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
        return ::linkat(AT_FDCWD, self.constData(), dir, target.constData(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
    }
    if (::linkat(dir, aside.constData(), dir, target.constData(), 0) == 0)
        return 0;
    // A share without hard links may still move a file where nothing is.
    if (!noLinksHere(errno))
        return errno;
    return ::renameat2(dir, aside.constData(), dir, target.constData(), RENAME_NOREPLACE) == 0 ? 0 : errno;
}

// The file written whole, unnamed where the file system can make such a
// file (a crash then leaves no name behind), else under a private name, and
// put at `name`; -1 with `error` set.
int writtenThenPlaced(const Folder &folder, const QString &name, const QByteArray &text, mode_t mode, bool unnamed,
                      FileFault &fault)
{
    const QByteArray aside = unnamed ? QByteArray() : privateName();
    const int fd = unnamed ? folder.openBeneath(QStringLiteral("."), O_RDWR | O_TMPFILE, mode, fault)
                           : folder.openBeneath(QFile::decodeName(aside), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, mode, fault);
    if (fd < 0)
        return -1;
    // Made here just now, and nobody else's yet: its rights are ours to set,
    // whatever the umask took away, before anyone can open it.
    int error = ::fchmod(fd, mode) == 0 && writeAll(fd, text) ? 0 : errno;
    if (!error)
        error = placeWhole(folder.fd(), fd, aside, QFile::encodeName(name));
    if (!aside.isEmpty())
        ::unlinkat(folder.fd(), aside.constData(), 0);
    if (!error)
        return fd;
    ::close(fd);
    // Made, then gone before it was in place: someone removed it (a share
    // answers a write to a file another machine removed so).
    const bool removed = error == ENOENT || error == ESTALE;
    fault = removed ? FileFault{FileFault::HolderLost, error, folder.filePath(name)} : FileFault::fromErrno(error);
    return -1;
}

// "12 seconds ago", for when a holder was last renewed.
QString renewedAgo(qint64 renewed, qint64 now)
{
    const qint64 seconds = now - renewed;
    if (now <= 0 || seconds < 0)
        return QDateTime::fromSecsSinceEpoch(renewed).toString(QStringLiteral("'at' yyyy-MM-dd hh:mm:ss"));
    if (seconds == 0)
        return QStringLiteral("just now");
    if (seconds == 1)
        return QStringLiteral("a second ago");
    if (seconds < 120)
        return QStringLiteral("%1 seconds ago").arg(seconds);
    if (seconds < 2 * 60 * 60)
        return QStringLiteral("%1 minutes ago").arg(seconds / 60);
    if (seconds < 2 * 24 * 60 * 60)
        return QStringLiteral("%1 hours ago").arg(seconds / 3600);
    return QStringLiteral("%1 days ago").arg(seconds / (24 * 3600));
}

} // namespace

LockHolder LockHolder::thisProcess()
{
    LockHolder holder;
    holder.machine = machineTag();
    holder.machineName = platform::machineName();
    holder.pid = ::getpid();
    holder.boot = bootId();
    holder.space = processSpace();
    // Read from the system once a thread, not at every lock; again in the
    // child of a fork, which has another number.
    thread_local qint64 startOf = 0, start = -1;
    if (startOf != holder.pid) {
        start = processStart(holder.pid);
        startOf = holder.pid;
    }
    holder.start = start;
    return holder;
}

QByteArray LockHolder::text() const
{
    return "Quorvel lock\nmachine=" + machine.toUtf8() + "\nname=" + machineName.toUtf8() + "\npid="
        + QByteArray::number(pid) + "\nboot=" + boot + "\nspace=" + space + "\nstart=" + QByteArray::number(start)
        + "\nend\n";
}

LockHolder LockHolder::parsed(const QByteArray &text)
{
    LockHolder holder;
    // Read while its writer was still writing it (a version that made it
    // in place), it says nothing: a process number cut short would name
    // another process.
    if (!text.endsWith("\nend\n"))
        return holder;
    for (const QByteArray &line : text.split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            continue;
        const QByteArray key = line.left(equals), value = line.mid(equals + 1).trimmed();
        if (key == "machine")
            holder.machine = QString::fromLatin1(value);
        else if (key == "name")
            holder.machineName = QString::fromUtf8(value);
        else if (key == "pid")
            holder.pid = value.toLongLong();
        else if (key == "boot")
            holder.boot = value;
        else if (key == "space")
            holder.space = value;
        else if (key == "start")
            holder.start = value.toLongLong();
    }
    return holder;
}

bool LockHolder::isThisBoot() const
{
    return platform::isThisBoot(machine) && boot == bootId() && space == processSpace();
}

bool LockHolder::isDead(qint64 now) const
{
    // The share's now, as a writer reads it, is whole seconds run on from
    // one reading: it lags the share's own clock by a few seconds at most.
    // A holder dated further ahead was renewed by no clock of the share's
    // (its time set by hand, or by a tool): it is taken as not renewed.
    constexpr qint64 kReadingLag = 5;
    if (now > 0 && (now - renewed > kLapseSeconds || renewed - now > kReadingLag))
        return true;
    // Of this very boot, its process gone, and unrenewed for two renewals
    // too: a running clone of this boot has the same numbers and renews.
    if (!isThisBoot() || pid <= 0 || now <= 0 || now - renewed <= kOwnLapseSeconds)
        return false;
    if (processGone(pid))
        return true;
    // The number given to a later process: started at another time. Where
    // the start cannot be read (not recorded, or another user's process
    // hidden), the holder dies of not being renewed.
    const qint64 running = processStart(pid);
    return start >= 0 && running >= 0 && running != start;
}

QString LockHolder::describe(const QString &path, qint64 now) const
{
    const QString when = renewedAgo(renewed, now), lapse = QString::number(kLapseSeconds);
    if (machine.isEmpty() || pid <= 0)
        return QStringLiteral("Its lock file %1 does not say who holds it; it was written %2. Unless it is written "
                              "again, the file can be changed %3 seconds after that.")
            .arg(path, when, lapse);
    // A process of this boot is named by its number alone: under another
    // user's name it may be any program that was given that number.
    if (isThisBoot())
        return QStringLiteral("Process %1 on this computer holds its lock, which it last renewed %2.")
            .arg(QString::number(pid), when);
    const QString computer = machineName == platform::machineName()
        ? QStringLiteral("another computer also named \"%1\"").arg(machineName)
        : QStringLiteral("the computer \"%1\"").arg(machineName);
    return QStringLiteral("Quorvel (process %1) on %2 holds its lock, which it last renewed %3. Should Quorvel stop "
                          "there, its lock file %4 lapses %5 seconds after it was last renewed, and the file can be "
                          "changed again.")
        .arg(QString::number(pid), computer, when, path, lapse);
}

qint64 shareNow(const Folder &folder)
{
    FileFault fault;
    const QByteArray name = privateName();
    const int fd = makeWholeFile(folder, QFile::decodeName(name), QByteArrayLiteral("\n"), 0600, fault);
    if (fd < 0)
        return 0;
    const qint64 now = writtenNow(fd, 0, '\n');
    ::unlinkat(folder.fd(), name.constData(), 0);
    ::close(fd);
    return now;
}

qint64 shareNowByWriting(int fd)
{
    char byte = '\n';
    if (fd < 0 || ::pread(fd, &byte, 1, 0) < 0)
        return 0;
    return writtenNow(fd, 0, byte);
}

int makeWholeFile(const Folder &folder, const QString &name, const QByteArray &text, mode_t mode, FileFault &fault)
{
    int fd = writtenThenPlaced(folder, name, text, mode, true, fault);
    if (fd < 0 && fault.error != EEXIST)
        fd = writtenThenPlaced(folder, name, text, mode, false, fault);
    // Where this user may make no file, one already there is still there,
    // as an exclusive create would say.
    struct stat there {};
    const bool mayNotMake = fault.error == EACCES || fault.error == EPERM || fault.error == EROFS;
    if (fd < 0 && fault.kind != FileFault::FolderMoved && mayNotMake
        && ::fstatat(folder.fd(), QFile::encodeName(name).constData(), &there, AT_SYMLINK_NOFOLLOW) == 0)
        fault = {FileFault::NotWritable, EEXIST};
    if (fd >= 0 || !noLinksHere(fault.error))
        return fd;
    // A share that neither links nor moves without replacing: made at its
    // name, as it can be there.
    fd = folder.openBeneath(name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, mode, fault);
    if (fd >= 0 && (::fchmod(fd, mode) != 0 || !writeAll(fd, text))) {
        fault = FileFault::fromErrno(errno);
        ::close(fd);
        ::unlinkat(folder.fd(), QFile::encodeName(name).constData(), 0);
        return -1;
    }
    return fd;
}

FileFault makeHolderFile(const Folder &folder, const QString &name, LockHolder &made, int &fd)
{
    LockHolder holder = LockHolder::thisProcess();
    FileFault fault;
    // Read by every writer who finds it; not synced: a lock has no
    // business outliving a power cut.
    fd = makeWholeFile(folder, name, holder.text(), 0644, fault);
    if (fd < 0)
        return fault;
    // Asked at its name, which is this writer's now, not of the descriptor:
    // that was opened under a private name, gone since, and a user-space
    // share asks for an open file by the name it was opened under, where
    // it may find another file by then.
    struct statx status {};
    if (::statx(folder.fd(), QFile::encodeName(name).constData(), AT_SYMLINK_NOFOLLOW | AT_STATX_FORCE_SYNC,
                STATX_INO | STATX_MTIME, &status) == 0) {
        holder.file = {makedev(status.stx_dev_major, status.stx_dev_minor), status.stx_ino};
        holder.renewed = status.stx_mtime.tv_sec;
    } else {
        struct stat st {};
        ::fstat(fd, &st);
        holder.file = identityOf(st);
        holder.renewed = modifiedAt(fd);
    }
    made = holder;
    return {};
}

FileFault readHolderFile(const Folder &folder, const QString &name, LockHolder &holder)
{
    FileFault fault;
    const int fd = folder.openBeneath(name, O_RDONLY | O_NOFOLLOW, 0, fault);
    if (fd < 0 && fault.error == ENOENT)
        return {FileFault::Missing, ENOENT};
    // What a holder writes is short: no more is read, whatever a member
    // put at its name.
    QByteArray text(kLongestText, '\0');
    struct stat st {};
    ssize_t n = -1;
    if (fd >= 0 && (fault = plainFileCheck(fd)).ok() && ::fstat(fd, &st) == 0)
        n = ::read(fd, text.data(), size_t(text.size()));
    const int error = fault.ok() ? errno : fault.error;
    bool gone = false;
    const qint64 renewed = n >= 0 ? modifiedAt(fd, &gone) : 0;
    if (fd >= 0)
        ::close(fd);
    // Let go while it was read: a share may answer so for a file another
    // machine removed. Its text is then that of a lock let go, and the
    // time the share no longer gives is no age of the holder's.
    if (gone)
        return {FileFault::Missing, ENOENT};
    if (n < 0 && (error == ENOENT || error == ESTALE))
        return {FileFault::Missing, error};
    if (n < 0)
        return {FileFault::LockFile, error, folder.filePath(name)};
    text.truncate(n);
    holder = LockHolder::parsed(text);
    holder.renewed = renewed;
    holder.file = identityOf(st);
    return {};
}

bool isHolderFile(const Folder &folder, const QString &name, const FileIdentity &file)
{
    FileIdentity there;
    return identityAt(folder, QFile::encodeName(name), there) && there == file;
}

void releaseHolderFile(const Folder &folder, const QString &name, const FileIdentity &file)
{
    if (isHolderFile(folder, name, file))
        ::unlinkat(folder.fd(), QFile::encodeName(name).constData(), 0);
}

bool removeDeadHolder(const Folder &folder, const QString &name, const FileIdentity &file)
{
    const QByteArray held = QFile::encodeName(name), aside = privateName();
    const int dir = folder.fd();
    if (::renameat(dir, held.constData(), dir, aside.constData()) != 0)
        return false;
    FileIdentity moved;
    if (identityAt(folder, aside, moved) && moved == file) {
        ::unlinkat(dir, aside.constData(), 0);
        return true;
    }
    // A live writer's, who took the dead one's place first: back where it
    // was, never over yet another's (a share without such renames links it
    // back). Where yet another took the name meanwhile, the one moved here
    // goes: its writer finds its lock gone before it replaces anything.
    if (::renameat2(dir, aside.constData(), dir, held.constData(), RENAME_NOREPLACE) == 0)
        return false;
    if ((errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)
        && ::linkat(dir, aside.constData(), dir, held.constData(), 0) != 0 && errno != EEXIST)
        return false;
    ::unlinkat(dir, aside.constData(), 0);
    return false;
}

struct HolderRenewals::Shared {
    explicit Shared(int every) : everyMs(every) {}
    // Starts the thread, unless one of this process renews already (a
    // process forked from this one has none). With `mutex` held.
    void start(const std::shared_ptr<Shared> &self);
    void run();

    std::mutex mutex;
    std::condition_variable wake;
    const int everyMs;
    std::vector<HolderRenewal::Held *> held;   // renewed at every round
    bool stop = false;
    bool running = false;
    pid_t runningIn = 0;
};

HolderRenewals::HolderRenewals(int everyMs) : m_shared(std::make_shared<Shared>(everyMs)) {}

HolderRenewals::~HolderRenewals()
{
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->stop = true;
    }
    m_shared->wake.notify_one();
}

void HolderRenewals::Shared::start(const std::shared_ptr<Shared> &self)
{
    if (running && runningIn == ::getpid())
        return;
    // A small stack: the thread does little. It is also a stack of its own,
    // not one cached from an ended thread, whose identity a process forked
    // from a threaded one may share with a thread still running in its
    // parent (which the thread sanitizer takes for one thread started twice).
    pthread_attr_t attributes;
    ::pthread_attr_init(&attributes);
    ::pthread_attr_setstacksize(&attributes, 256 * 1024);
    // Nobody waits for it: it ends by itself, and takes its share with it.
    ::pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    const auto run = [](void *shared) -> void * {
        const std::unique_ptr<std::shared_ptr<Shared>> own(static_cast<std::shared_ptr<Shared> *>(shared));
        ::pthread_setname_np(::pthread_self(), "lock renewal");
        (*own)->run();
        return nullptr;
    };
    auto *shared = new std::shared_ptr<Shared>(self);
    pthread_t thread {};
    running = ::pthread_create(&thread, &attributes, run, shared) == 0;
    if (running)
        runningIn = ::getpid();
    else
        delete shared;
    ::pthread_attr_destroy(&attributes);
}

void HolderRenewals::Shared::run()
{
    // Ten seconds with nothing to renew, and the thread ends: a writer that
    // writes seldom keeps none, and its next lock starts another.
    constexpr auto kIdle = std::chrono::seconds(10);
    std::unique_lock lock(mutex);
    auto lastHeld = std::chrono::steady_clock::now();
    while (!wake.wait_for(lock, std::chrono::milliseconds(everyMs), [this] { return stop; })) {
        for (HolderRenewal::Held *one : held)
            one->renew();
        const auto now = std::chrono::steady_clock::now();
        if (!held.empty())
            lastHeld = now;
        else if (now - lastHeld >= kIdle)
            break;
    }
    running = false;
}

HolderRenewal::HolderRenewal(int fd, qint64 length, int everyMs)
    : HolderRenewal(fd, length, std::make_shared<HolderRenewals>(everyMs))
{
}

HolderRenewal::HolderRenewal(int fd, qint64 length, const std::shared_ptr<HolderRenewals> &renewals)
    : m_renewals(renewals), m_held{fd, length, false, {}}
{
    const std::shared_ptr<HolderRenewals::Shared> &shared = m_renewals->m_shared;
    const std::lock_guard lock(shared->mutex);
    shared->held.push_back(&m_held);
    shared->start(shared);
}

HolderRenewal::~HolderRenewal()
{
    // Out of the thread's rounds, and closed, before the holder file is let
    // go: the thread never writes to it again.
    HolderRenewals::Shared &shared = *m_renewals->m_shared;
    const std::lock_guard lock(shared.mutex);
    std::erase(shared.held, &m_held);
    ::close(m_held.fd);
}

void HolderRenewal::keepFresh(int fd)
{
    const std::lock_guard lock(m_renewals->m_shared->mutex);
    m_held.fresh.push_back(fd);
}

void HolderRenewal::stopKeepingFresh(int fd)
{
    const std::lock_guard lock(m_renewals->m_shared->mutex);
    std::erase(m_held.fresh, fd);
}

bool HolderRenewal::lapsed()
{
    const std::lock_guard lock(m_renewals->m_shared->mutex);
    m_held.renew();
    return m_held.lapsed;
}

void HolderRenewal::Held::renew()
{
    // Its last byte written again as it is: the text stays, the share gives
    // it the time of now. The time it had tells how long it went without.
    const qint64 before = modifiedAt(fd), after = writtenNow(fd, off_t(length - 1), '\n');
    if (before > 0 && after > 0 && after - before > kLapseSeconds)
        lapsed = true;
    // A temporary file is written as a whole, not byte by byte: only its
    // time is set.
    for (const int one : fresh)
        ::futimens(one, nullptr);
}

} // namespace platform
