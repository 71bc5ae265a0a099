#include "filecore/filereplace.h"

#include "filecore/filestamp.h"
#include "filecore/readfile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace platform {
namespace {

// How often a change starts again because its lock file was taken away
// while it was held, before it gives up.
constexpr int kRelocks = 20;
// How many links are followed from a name to the file it stands for.
constexpr int kLinkHops = 40;

// A file as it is written: its own folder, reached beneath the folder it was
// named in, and its name there.
struct Written {
    Folder folder;
    QString name;
};

QByteArray encoded(const QString &name) { return QFile::encodeName(name); }

bool isFileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..");
}

bool leavesFolder(const QString &relative)
{
    return relative == QLatin1String("..") || relative.startsWith(QLatin1String("../")) || QDir::isAbsolutePath(relative);
}

FileFault outside(const Folder &root) { return {FileFault::OutsideFolder, EXDEV, root.path()}; }

// `absolute` as a name beneath `root`, when it lies inside the folder as the
// system names it now, or as the path it was opened by still names it.
std::optional<QString> beneathRoot(const Folder &root, const QString &absolute)
{
    const QString clean = QDir::cleanPath(absolute);
    QStringList places{root.currentPath()};
    struct stat opened {}, named {};
    if (::fstat(root.fd(), &opened) == 0 && ::stat(encoded(root.path()).constData(), &named) == 0
        && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino)
        places << QDir::cleanPath(QFileInfo(root.path()).absoluteFilePath());
    for (const QString &place : std::as_const(places)) {
        if (place.isEmpty())
            continue;
        if (clean == place)
            return QStringLiteral(".");
        if (clean.startsWith(place + QLatin1Char('/')))
            return clean.mid(place.size() + 1);
    }
    return std::nullopt;
}

// Where the folder `folder` (beneath `root`) lies beneath `root`, as the
// system names it now: "" for the root itself. Without the system's names,
// `asNamed` as it was spelt.
QString placeBeneath(const Folder &root, const Folder &folder, const QString &asNamed)
{
    const QString here = folder.currentPath();
    if (const auto beneath = here.isEmpty() ? std::nullopt : beneathRoot(root, here))
        return *beneath == QLatin1String(".") ? QString() : *beneath;
    return asNamed.isEmpty() ? QString() : QDir::cleanPath(asNamed);
}

// The file `name` beneath `root` stands for: `name` itself, or the end of
// its links while every link of the chain stays inside the folder. A name
// that is not there yet, or a link that leads to nothing inside the folder,
// is the file a change makes. `beneath` is the file's name beneath `root`.
FileFault resolveWritten(const Folder &root, const QString &name, Written &out, QString &beneath)
{
    if (!root.isOpen())
        return root.whyClosed();
    QString current = QDir::cleanPath(name);
    for (int hop = 0; hop < kLinkHops; ++hop) {
        if (leavesFolder(current))
            return outside(root);
        QString file;
        Folder folder = root.folderOf(current, file);
        if (!isFileName(file))
            return {FileFault::NotAFile, EISDIR};
        if (!folder.isOpen())
            return folder.fault().error == EXDEV ? outside(root) : folder.fault();
        const QString place = placeBeneath(root, folder, current.chopped(file.size()));
        beneath = place.isEmpty() ? file : place + QLatin1Char('/') + file;
        struct stat st {};
        const bool found = ::fstatat(folder.fd(), encoded(file).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
        if (!found && errno != ENOENT)
            return FileFault::fromErrno(errno);
        if (!found || !S_ISLNK(st.st_mode)) {
            out = {std::move(folder), file};
            return {};
        }
        char to[PATH_MAX];
        const ssize_t n = ::readlinkat(folder.fd(), encoded(file).constData(), to, sizeof to);
        if (n <= 0 || n == ssize_t(sizeof to))
            return {FileFault::NotAFile, ELOOP};
        const QString text = QFile::decodeName(QByteArray(to, n));
        if (QDir::isAbsolutePath(text)) {
            const auto inside = beneathRoot(root, text);
            if (!inside)
                return outside(root);
            current = *inside;
        } else {
            current = QDir::cleanPath(place.isEmpty() ? text : place + QLatin1Char('/') + text);
        }
    }
    return {FileFault::NotAFile, ELOOP};
}

// The folder open for listing or syncing; -1 when it cannot be.
int openForListing(const Folder &folder)
{
    return ::openat(folder.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

bool mayWrite(const Folder &folder, const QString &name)
{
    return ::faccessat(folder.fd(), encoded(name).constData(), W_OK, AT_EACCESS) == 0;
}

// Whether the user may write the file itself, as a plain write would. A
// replace needs only the folder's permission, and would otherwise override
// the owner's "read-only". A folder that cannot be written is said first:
// no replace could happen there at all.
FileFault writableInPlace(const Folder &folder, const QString &name)
{
    if (mayWrite(folder, name))
        return {};
    const int error = errno;
    if (!mayWrite(folder, QStringLiteral(".")))
        return FileFault::fromErrno(errno);
    return error == EACCES || error == EPERM ? FileFault{FileFault::ReadOnly, error} : FileFault::fromErrno(error);
}

// Gives the new file what the old one had: its group always, or the file is
// not replaced (in a folder without the set-group-id bit the new file would
// take the writer's own group and lock the rest of the group out); its owner
// where this writer may set it; its mode.
FileFault keepOwnership(int fd, const struct stat &old)
{
    struct stat made {};
    if (::fstat(fd, &made) != 0)
        return FileFault::fromErrno(errno);
    if (made.st_uid != old.st_uid && ::fchown(fd, old.st_uid, old.st_gid) == 0)
        made.st_gid = old.st_gid;
    if (made.st_gid != old.st_gid && ::fchown(fd, uid_t(-1), old.st_gid) != 0)
        return {FileFault::GroupNotKept, errno};
    // After the owner: a change of owner clears the set-id bits.
    if (::fchmod(fd, old.st_mode & 07777) != 0)
        return FileFault::fromErrno(errno);
    return {};
}

// The names of the extended attributes of `fd` this writer can see.
std::optional<QList<QByteArray>> attributeNames(int fd)
{
    for (;;) {
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP ? std::optional<QList<QByteArray>>(QList<QByteArray>()) : std::nullopt;
        QByteArray names(size, '\0');
        const ssize_t got = size ? ::flistxattr(fd, names.data(), size_t(size)) : 0;
        if (got < 0 && errno == ERANGE)
            continue;   // one was added meanwhile
        if (got < 0)
            return std::nullopt;
        names.truncate(got);
        QList<QByteArray> list = names.split('\0');
        list.removeAll(QByteArray());
        return list;
    }
}

std::optional<QByteArray> attributeValue(int fd, const QByteArray &name)
{
    for (;;) {
        const ssize_t size = ::fgetxattr(fd, name.constData(), nullptr, 0);
        if (size < 0)
            return std::nullopt;
        QByteArray value(size, '\0');
        const ssize_t got = size ? ::fgetxattr(fd, name.constData(), value.data(), size_t(size)) : 0;
        if (got < 0 && errno == ERANGE)
            continue;
        if (got < 0)
            return std::nullopt;
        value.truncate(got);
        return value;
    }
}

// Gives the new file the old one's extended attributes, its access list
// among them ("system.posix_acl_access"): a colleague given rights to the
// file keeps them. One that is already there as it was is left alone (a
// security label the system gave the new file); one that cannot be set
// stops the replace.
FileFault keepAttributes(int from, int to)
{
    const auto names = attributeNames(from);
    if (!names)
        return {FileFault::AttributesNotKept, errno};
    for (const QByteArray &name : *names) {
        const auto value = attributeValue(from, name);
        if (!value) {
            if (errno == ENODATA)
                continue;   // removed meanwhile
            return {FileFault::AttributesNotKept, errno, QString::fromUtf8(name)};
        }
        if (attributeValue(to, name) == value)
            continue;
        if (::fsetxattr(to, name.constData(), value->constData(), size_t(value->size()), 0) != 0)
            return {FileFault::AttributesNotKept, errno, QString::fromUtf8(name)};
    }
    return {};
}

// The file as it stands under the lock, opened without following a link or
// blocking: a plain file, its status, and its bytes where it is read whole.
struct Stored {
    int fd = -1;
    QByteArray bytes;
    struct stat status {};
    ~Stored()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Opened, its status not yet asked.
FileFault openOnly(const Folder &folder, const QString &name, Stored &stored)
{
    FileFault fault;
    stored.fd = folder.openBeneath(name, O_RDONLY | O_NOFOLLOW, 0, fault);
    if (stored.fd < 0)
        return fault.error == ELOOP || fault.error == ENXIO ? FileFault{FileFault::NotAFile, fault.error}
                                                             : FileFault::fromErrno(fault.error, true);
    return {};
}

// Its status as the share has it now (readfile.h): a size the share kept
// from before a colleague's write would cut the copy short.
FileFault openStored(const Folder &folder, const QString &name, Stored &stored)
{
    if (const FileFault fault = openOnly(folder, name, stored); !fault.ok())
        return fault;
    if (!freshStatus(stored.fd, stored.status))
        return {FileFault::Unreadable, errno};
    if (!S_ISREG(stored.status.st_mode))
        return {FileFault::NotAFile, S_ISDIR(stored.status.st_mode) ? EISDIR : EINVAL};
    return {};
}

FileFault readStored(const Folder &folder, const QString &name, Stored &stored)
{
    if (const FileFault fault = openOnly(folder, name, stored); !fault.ok())
        return fault;
    return readOpenFile(stored.fd, stored.bytes, stored.status);
}

// A new temporary file (exclusive create, never through a link), with the
// old file's group, mode and attributes when there is an old file; -1 with
// `fault` set.
int makeTemp(const Folder &folder, const TempName &name, const Stored *old, QByteArray &temp, FileFault &fault)
{
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temp = encoded(name.madeNow());
        fd = folder.openBeneath(QFile::decodeName(temp), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666, fault);
        if (fd < 0 && fault.error != EEXIST)
            break;
    }
    if (fd < 0)
        return -1;
    if (!old)
        folder.shareMadeFile(fd);
    if (old && (!(fault = keepOwnership(fd, old->status)).ok() || !(fault = keepAttributes(old->fd, fd)).ok())) {
        ::close(fd);
        // Made, then gone: what a share answers for a file another machine removed.
        if (fault.error == ENOENT || fault.error == ESTALE)
            fault = {FileFault::TempLost, fault.error, folder.filePath(QFile::decodeName(temp))};
        else
            ::unlinkat(folder.fd(), temp.constData(), 0);
        return -1;
    }
    return fd;
}

void syncFolder(const Folder &folder)
{
    const int fd = openForListing(folder);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Whether the name `temp` in `folder` is still the file `made`.
bool stillThere(const Folder &folder, const QByteArray &temp, const struct stat &made)
{
    struct stat there {};
    return ::fstatat(folder.fd(), temp.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0 && there.st_dev == made.st_dev
        && there.st_ino == made.st_ino;
}

// Whether the name `name` in `folder` is still the file `made` as it was
// written, as the share has it now: the same file, of the same size and
// modification time (another writer may have added to it since).
bool unchangedThere(const Folder &folder, const QByteArray &name, const struct stat &made)
{
    struct statx now {};
    return ::statx(folder.fd(), name.constData(), AT_SYMLINK_NOFOLLOW | AT_STATX_FORCE_SYNC, STATX_BASIC_STATS, &now) == 0
        && makedev(now.stx_dev_major, now.stx_dev_minor) == made.st_dev && now.stx_ino == made.st_ino
        && qint64(now.stx_size) == qint64(made.st_size) && now.stx_mtime.tv_sec == made.st_mtim.tv_sec
        && now.stx_mtime.tv_nsec == made.st_mtim.tv_nsec;
}

// Writes the new content into an open temporary file: 0, or the errno of
// what failed.
using ContentWriter = std::function<int(int fd)>;

// A file system that cannot exchange two names (renameat2(RENAME_EXCHANGE)):
// many network and user-space shares.
bool noExchangeHere(int error) { return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP; }

// The kept version `kept` (a name in the folder), left beside the file
// whose change went on after its lock lapsed, under a name of its own that
// no writer removes as a temporary file; the fault names it.
FileFault keptBeside(const Written &file, const QByteArray &kept)
{
    const QString path = file.folder.filePath(file.name);
    if (kept.isEmpty())
        return {FileFault::LapsedKept, 0, path};
    const QString lasting = file.name + QDateTime::currentDateTime().toString(QStringLiteral(".'replaced'-yyyyMMdd-hhmmss"));
    const int dir = file.folder.fd();
    const bool renamed = ::renameat2(dir, kept.constData(), dir, encoded(lasting).constData(), RENAME_NOREPLACE) == 0;
    return {FileFault::LapsedKept, 0, path, file.folder.filePath(renamed ? lasting : QFile::decodeName(kept))};
}

// After an exchange of the new file `made`, at `temp`, with the old one at
// `file`: the old one, now at `temp`, goes while the lock held all along.
// Where it lapsed meanwhile (this computer stopped between its check and
// the exchange, and another writer took the lock over and changed the
// file), the exchange is made again, back, while the file is still the one
// this writer put there, unchanged: the other's version is the file once
// more. Where the file was changed since, what was exchanged out stays
// beside it.
FileFault checkExchanged(const Written &file, const QByteArray &temp, const struct stat &made, const FileLock &lock)
{
    const int dir = file.folder.fd();
    const QByteArray target = encoded(file.name);
    if (lock.heldThroughout()) {
        ::unlinkat(dir, temp.constData(), 0);
        return {};
    }
    if (unchangedThere(file.folder, target, made)
        && ::renameat2(dir, temp.constData(), dir, target.constData(), RENAME_EXCHANGE) == 0) {
        ::unlinkat(dir, temp.constData(), 0);
        return {FileFault::LapsedUndone, 0, file.folder.filePath(file.name)};
    }
    return keptBeside(file, temp);
}

// Renames the new file `made`, at `temp`, over `file` where the share has
// no exchange: the version it replaces is kept under a second name first,
// put back after the rename where the lock lapsed meanwhile and nothing
// changed the file since, or else left beside it and named. A share
// without hard links keeps nothing.
FileFault renameKeeping(const Written &file, const QByteArray &temp, const struct stat &made, const TempName &name,
                        const FileLock &lock)
{
    const int dir = file.folder.fd();
    const QByteArray target = encoded(file.name);
    QByteArray kept = encoded(name.keptNow());
    if (::linkat(dir, target.constData(), dir, kept.constData(), 0) != 0) {
        if (errno == ENOENT)
            return {FileFault::Missing, ENOENT};
        kept.clear();
    }
    if (::renameat(dir, temp.constData(), dir, target.constData()) != 0) {
        const int error = errno;
        // A user-space share may have moved the file aside (as it does a
        // file still open there) before it found the new one gone: the kept
        // version takes its name again where nothing is there.
        if (!kept.isEmpty()) {
            ::linkat(dir, kept.constData(), dir, target.constData(), 0);
            ::unlinkat(dir, kept.constData(), 0);
        }
        return FileFault::fromErrno(error);
    }
    if (lock.heldThroughout()) {
        if (!kept.isEmpty())
            ::unlinkat(dir, kept.constData(), 0);
        return {};
    }
    if (!kept.isEmpty() && unchangedThere(file.folder, target, made)
        && ::renameat(dir, kept.constData(), dir, target.constData()) == 0)
        return {FileFault::LapsedUndone, 0, file.folder.filePath(file.name)};
    return keptBeside(file, kept);
}

// Puts the new file `made`, at `temp`, in the place of `file`, and checks
// after it that the lock held all along (no lease keeps a stopped computer
// from writing once its lock lapsed): an exchange where the share has one,
// else a rename that keeps the replaced version. A file that is not there
// (a new one) is made only where nothing is at its name; `relock` is set
// where something is by now.
FileFault putInPlace(const Written &file, const QByteArray &temp, const struct stat &made, bool replaces,
                     const TempName &name, const FileLock &lock, bool &relock)
{
    const int dir = file.folder.fd();
    const QByteArray target = encoded(file.name);
    if (!replaces) {
        if (::renameat2(dir, temp.constData(), dir, target.constData(), RENAME_NOREPLACE) != 0) {
            if (errno == EEXIST) {
                relock = true;
                return {};
            }
            if (!noExchangeHere(errno) || ::renameat(dir, temp.constData(), dir, target.constData()) != 0)
                return FileFault::fromErrno(errno);
        }
        return lock.heldThroughout() ? FileFault{} : FileFault{FileFault::LapsedWritten, 0, file.folder.filePath(file.name)};
    }
    if (::renameat2(dir, temp.constData(), dir, target.constData(), RENAME_EXCHANGE) == 0)
        return checkExchanged(file, temp, made, lock);
    // Gone meanwhile: renamed or deleted with its library by another
    // writer, and not made again here.
    if (errno == ENOENT && stillThere(file.folder, temp, made))
        return {FileFault::Missing, ENOENT};
    if (!noExchangeHere(errno))
        return FileFault::fromErrno(errno);
    return renameKeeping(file, temp, made, name, lock);
}

// Why the lock went, where it went for having lapsed: the true cause of
// what else the writer found (its temporary file removed as a dead
// writer's); else `found`.
FileFault lapsedOr(const FileLock &lock, const FileFault &found)
{
    const FileFault takenOver = lock.takenOver();
    return takenOver.ok() ? found : takenOver;
}

// Writes a new temporary file by `write` and puts it in the place of
// `name`, while the lock is still the lock (putInPlace()). `relock` is
// set, and nothing replaced, when the lock went away meanwhile. A temporary
// file that someone else removed or replaced meanwhile fails the write
// (TempLost, or HolderLost where the lock lapsed and its taker removed it):
// nothing is renamed, and nothing of theirs removed.
FileFault writeAndReplace(const Written &file, const ContentWriter &write, const Stored *old, const TempName &name,
                          const FileLock &lock, bool &relock)
{
    removeStaleTemps(file.folder, name, lock.takenAt());
    QByteArray temp;
    FileFault fault;
    const int fd = makeTemp(file.folder, name, old, temp, fault);
    if (fd < 0)
        return fault;
    struct stat made {};
    lock.keepFresh(fd);
    int error = write(fd);
    if (!error && ::fsync(fd) != 0)
        error = errno;
    // As the share has it: what it says of the file later is held against this.
    if (!freshStatus(fd, made) && !error)
        error = errno;
    lock.stopKeepingFresh(fd);
    if (::close(fd) != 0 && !error)
        error = errno;
    relock = !error && !lock.stillHeld();
    const FileFault takenOver = relock ? lock.takenOver() : FileFault{};
    relock = relock && takenOver.ok();
    // The last moment to find that the folder was moved away meanwhile.
    fault = !takenOver.ok() ? takenOver : error || relock ? FileFault::fromErrno(error) : file.folder.stillAtItsPath();
    const int dir = file.folder.fd();
    const FileFault lost{FileFault::TempLost, ENOENT, file.folder.filePath(QFile::decodeName(temp))};
    // What a share answers a write to a file another machine removed.
    if ((error == ENOENT || error == ESTALE) && !stillThere(file.folder, temp, made))
        return lapsedOr(lock, lost);
    if (fault.ok() && !relock && !stillThere(file.folder, temp, made))
        return lapsedOr(lock, lost);
    if (fault.ok() && !relock) {
        fault = putInPlace(file, temp, made, old != nullptr, name, lock, relock);
        if (fault.kind == FileFault::NoFolder && !stillThere(file.folder, temp, made))
            return lapsedOr(lock, lost);
    }
    if (!fault.ok() || relock) {
        if (stillThere(file.folder, temp, made))
            ::unlinkat(dir, temp.constData(), 0);
        if (fault.kind == FileFault::LapsedUndone || fault.kind == FileFault::LapsedKept)
            syncFolder(file.folder);
        return fault;
    }
    syncFolder(file.folder);
    return {};
}

// One read-change-replace of `file` under `lock`.
FileFault changeLocked(const Written &file, const FileEdit &edit, const TempName &name, const FileLock &lock,
                       bool &relock)
{
    Stored stored;
    const FileFault read = readStored(file.folder, file.name, stored);
    const bool exists = read.ok();
    if (!exists && read.kind != FileFault::Missing)
        return read;
    if (exists) {
        if (const FileFault fault = writableInPlace(file.folder, file.name); !fault.ok())
            return fault;
    }
    QByteArray content = stored.bytes;
    if (const FileFault refused = edit(content, exists); !refused.ok())
        return refused;
    if (exists && content == stored.bytes)
        return {};
    const ContentWriter write = [&](int fd) { return writeAll(fd, content) ? 0 : errno; };
    return writeAndReplace(file, write, exists ? &stored : nullptr, name, lock, relock);
}

// One splice of `file` under `lock`: the file is opened, never read whole,
// and the new one written from it. Should it change while it is copied (a
// writer that takes no lock), nothing is replaced and the step runs again.
FileFault spliceLocked(const Written &file, const FileSplicing &splicing, const TempName &name, const FileLock &lock,
                       bool &relock)
{
    Stored stored;
    if (const FileFault fault = openStored(file.folder, file.name, stored); !fault.ok())
        return fault;
    if (const FileFault fault = writableInPlace(file.folder, file.name); !fault.ok())
        return fault;
    Splice splice;
    if (const FileFault refused = splicing(stored.fd, stored.status, splice); !refused.ok() || !splice.isChange())
        return refused;
    bool changedMeanwhile = false;
    const ContentWriter write = [&](int fd) {
        const int error = splice.writeTo(stored.fd, fd);
        struct stat now {};
        changedMeanwhile = !freshStatus(stored.fd, now) || FileStamp::of(now) != FileStamp::of(stored.status);
        return changedMeanwhile ? ECANCELED : error;
    };
    const FileFault fault = writeAndReplace(file, write, &stored, name, lock, relock);
    if (!changedMeanwhile)
        return fault;
    relock = true;
    return {};
}

// The file's content with `added` after it, as a new file in its place.
FileFault appendAsReplace(const Written &file, const QByteArray &added, const TempName &name, const FileLock &lock,
                          bool &relock)
{
    return spliceLocked(file, [&](int, const struct stat &status, Splice &splice) {
        splice.keep(0, qint64(status.st_size));
        splice.put(added);
        return FileFault{};
    }, name, lock, relock);
}

// Adds `added` to the end of the open file `fd`, opened to add at its end
// (O_APPEND): where the end is when the write lands, in one write, so an
// addition that lands late (this computer stopped after its lock was
// checked) lands after another writer's, never over it. Synced; a write that
// fails is cut back off while nothing follows it, so the file is whole.
FileFault addAtEnd(int fd, const QByteArray &added)
{
    const ssize_t n = ::write(fd, added.constData(), size_t(added.size()));
    if (n == added.size() && ::fsync(fd) == 0)
        return {};
    const FileFault fault = FileFault::fromErrno(n >= 0 && n < added.size() ? ENOSPC : errno);
    // Whole or not at all: no half line is left for the next addition to join.
    struct stat now {};
    const off_t end = n > 0 ? ::lseek(fd, 0, SEEK_CUR) : -1;
    if (end >= n && freshStatus(fd, now) && now.st_size == end && ::ftruncate(fd, end - n) != 0)
        return FileFault::fromErrno(errno);
    return fault;
}

// One addition to `file` under `lock`.
FileFault appendLocked(const Written &file, const FileAddition &add, const TempName &name, const FileLock &lock,
                       bool &relock, struct stat *after)
{
    removeStaleTemps(file.folder, name, lock.takenAt());
    if (const FileFault fault = writableInPlace(file.folder, file.name); !fault.ok())
        return fault.error == ENOENT ? FileFault{FileFault::Missing, ENOENT} : fault;
    FileFault fault;
    Stored open;   // only its descriptor and status: nothing is read here
    open.fd = file.folder.openBeneath(file.name, O_RDWR | O_APPEND | O_NOFOLLOW, 0, fault);
    if (open.fd < 0)
        return fault.kind == FileFault::FolderMoved ? fault : FileFault::fromErrno(fault.error, fault.error == ENOENT);
    const int fd = open.fd;
    struct stat &status = open.status;
    if (fault = plainFileCheck(fd); !fault.ok())
        return fault;
    // Where it ends as the share has it now: a size the share kept from
    // before a colleague's addition would put this one over theirs.
    if (!freshStatus(fd, status))
        return FileFault::fromErrno(errno, true);
    QByteArray added;
    if (fault = add(fd, status, added); !fault.ok() || added.isEmpty())
        return fault;
    if (!lock.stillHeld()) {
        const FileFault takenOver = lock.takenOver();
        relock = takenOver.ok();
        return takenOver;
    }
    // A second name that a writer keeps while it replaces the file is no
    // one's other name for it: the addition is made in place all the same,
    // so that it is in the version that writer puts back.
    if (qint64(status.st_nlink) > 1 + keptNames(file.folder, name, status)) {
        fault = appendAsReplace(file, added, name, lock, relock);
        if (fault.ok() && after && ::fstatat(file.folder.fd(), encoded(file.name).constData(), after, AT_SYMLINK_NOFOLLOW) != 0)
            *after = {};
        return fault;
    }
    if (fault = file.folder.stillAtItsPath(); !fault.ok())
        return fault;
    if (fault = addAtEnd(fd, added); !fault.ok())
        return fault;
    if (after)
        freshStatus(fd, *after);
    if (!lock.heldThroughout())
        return {FileFault::LapsedWritten, 0, file.folder.filePath(file.name)};
    return {};
}

// One step of a writer, on the file `name` stands for beneath `folder`,
// under that file's lock; taken again, and the step run again, while the
// lock file is taken away under it or the file changed under a splice (the
// step sets `relock`).
using LockedStep = std::function<FileFault(const Written &, const TempName &, const FileLock &, bool &relock)>;
FileFault underLock(const Folder &folder, const QString &name, TempNaming temp, const LockWait &wait, const LockedStep &step)
{
    Written file;
    QString beneath;
    if (const FileFault fault = resolveWritten(folder, name, file, beneath); !fault.ok())
        return fault;
    const TempName tempName = temp(file.name);
    for (int attempt = 0; attempt < kRelocks; ++attempt) {
        const FileLock lock(file.folder, file.name, wait);
        if (!lock.isLocked())
            return lock.fault();
        bool relock = false;
        const FileFault fault = step(file, tempName, lock, relock);
        if (!relock)
            return fault;
    }
    return {FileFault::InUse, EWOULDBLOCK};
}

} // namespace

FileFault fileWritten(const Folder &folder, const QString &name, QString &target)
{
    Written file;
    return resolveWritten(folder, name, file, target);
}

FileFault changeFile(const Folder &folder, const QString &name, const FileEdit &edit, TempNaming temp, const LockWait &wait)
{
    return underLock(folder, name, temp, wait, [&](const Written &file, const TempName &tempName, const FileLock &lock, bool &relock) {
        return changeLocked(file, edit, tempName, lock, relock);
    });
}

FileFault spliceFile(const Folder &folder, const QString &name, const FileSplicing &splicing, TempNaming temp, const LockWait &wait)
{
    return underLock(folder, name, temp, wait, [&](const Written &file, const TempName &tempName, const FileLock &lock, bool &relock) {
        return spliceLocked(file, splicing, tempName, lock, relock);
    });
}

FileFault appendFile(const Folder &folder, const QString &name, const FileAddition &add, TempNaming temp, const LockWait &wait,
                     struct stat *after)
{
    return underLock(folder, name, temp, wait, [&](const Written &file, const TempName &tempName, const FileLock &lock, bool &relock) {
        return appendLocked(file, add, tempName, lock, relock, after);
    });
}

FileFault changeFile(const QString &path, const FileEdit &edit, TempNaming temp, const LockWait &wait)
{
    const QFileInfo file(path);
    return changeFile(Folder(file.absolutePath()), file.fileName(), edit, temp, wait);
}

FileFault replaceFile(const Folder &folder, const QString &name, const QByteArray &data)
{
    return changeFile(folder, name, [&](QByteArray &content, bool) {
        content = data;
        return FileFault{};
    });
}

FileFault replaceFile(const QString &path, const QByteArray &data)
{
    const QFileInfo file(path);
    return replaceFile(Folder(file.absolutePath()), file.fileName(), data);
}

void syncFolder(const QString &folder)
{
    syncFolder(Folder(folder));
}

} // namespace platform
