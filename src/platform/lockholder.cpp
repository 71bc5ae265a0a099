#include "platform/lockholder.h"

#include "platform/machine.h"
#include "platform/writeall.h"

#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// A lock is held for one change, seconds at most: one held for longer than
// this is left by a writer that stopped.
constexpr qint64 kDeadAfterSeconds = 24 * 60 * 60;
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

// "3 minutes", for how long a lock has been held.
QString age(qint64 seconds)
{
    const auto count = [](qint64 n, const char *one, const char *many) {
        return n == 1 ? QString::fromLatin1(one) : QStringLiteral("%1 %2").arg(n).arg(QLatin1String(many));
    };
    if (seconds < 60)
        return QStringLiteral("less than a minute");
    if (seconds < 60 * 60)
        return count(seconds / 60, "a minute", "minutes");
    if (seconds < kDeadAfterSeconds)
        return count(seconds / 3600, "an hour", "hours");
    return count(seconds / kDeadAfterSeconds, "a day", "days");
}

// When and how long ago, as "2024-05-02 14:02, 3 minutes ago".
QString sinceText(qint64 since, qint64 now)
{
    const QString when = QDateTime::fromSecsSinceEpoch(since).toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    return now >= since ? when + QStringLiteral(", ") + age(now - since) + QStringLiteral(" ago") : when;
}

} // namespace

LockHolder LockHolder::thisProcess()
{
    LockHolder holder;
    holder.machine = machineTag();
    holder.machineName = platform::machineName();
    holder.pid = ::getpid();
    holder.boot = bootId();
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
        + QByteArray::number(pid) + "\nboot=" + boot + "\nstart=" + QByteArray::number(start) + "\nend\n";
}

LockHolder LockHolder::parsed(const QByteArray &text)
{
    LockHolder holder;
    // Read while its writer was still writing it, it says nothing: a
    // process number cut short would name another process.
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
        else if (key == "start")
            holder.start = value.toLongLong();
    }
    return holder;
}

bool LockHolder::isThisMachine() const
{
    return !machine.isEmpty() && machine == machineTag();
}

bool LockHolder::isDead(qint64 now) const
{
    if (now - since > kDeadAfterSeconds)
        return true;
    if (!isThisMachine() || pid <= 0)
        return false;
    if (!boot.isEmpty() && !bootId().isEmpty() && boot != bootId())
        return true;
    if (processGone(pid))
        return true;
    // The number given to a later process: started at another time.
    const qint64 running = processStart(pid);
    return start >= 0 && running >= 0 && running != start;
}

QString LockHolder::describe(const QString &path, qint64 now) const
{
    if (machine.isEmpty() || pid <= 0)
        return QStringLiteral("Its lock file %1 has been there since %2, and does not say who holds it. If nobody is "
                              "changing the file, removing that lock file lets it be changed again.")
            .arg(path, sinceText(since, now));
    if (isThisMachine())
        return QStringLiteral("Quorvel (process %1) on this computer has held its lock since %2.")
            .arg(pid)
            .arg(sinceText(since, now));
    return QStringLiteral("Quorvel (process %1) on the computer \"%2\" has held its lock since %3. If Quorvel is no "
                          "longer running there, removing its lock file %4 lets the file be changed again.")
        .arg(QString::number(pid), machineName, sinceText(since, now), path);
}

FileFault makeHolderFile(const Folder &folder, const QString &name, LockHolder &made)
{
    FileFault fault;
    const int fd = folder.openBeneath(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0644, fault);
    if (fd < 0)
        return fault;
    made = LockHolder::thisProcess();
    // Read by every writer who finds it; not synced: a lock has no
    // business outliving a power cut.
    ::fchmod(fd, 0644);
    const bool written = writeAll(fd, made.text());
    const int error = written ? 0 : errno;
    struct stat st {};
    ::fstat(fd, &st);
    ::close(fd);
    made.since = st.st_mtim.tv_sec;
    made.file = identityOf(st);
    if (!written) {
        releaseHolderFile(folder, name, made.file);
        made = {};
        return FileFault::fromErrno(error);
    }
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
    if (fd >= 0)
        ::close(fd);
    if (n < 0)
        return {FileFault::LockFile, error, folder.filePath(name)};
    text.truncate(n);
    holder = LockHolder::parsed(text);
    holder.since = st.st_mtim.tv_sec;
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
    const QByteArray held = QFile::encodeName(name);
    // A short name of this process's own, whatever the length of the held one.
    const QByteArray aside = QFile::encodeName(QStringLiteral(".held.%1-%2.%3")
                                                   .arg(machineTag())
                                                   .arg(::getpid())
                                                   .arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0')));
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

} // namespace platform
