#include "platform/filereplace.h"

#include "platform/readfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// How often a change starts again because its lock file was taken away
// while it was held, before it gives up.
constexpr int kRelocks = 20;
// How many links are followed from a name to the file it stands for.
constexpr int kLinkHops = 40;

QString tempPathOf(const TempName &name)
{
    return name.stem + QStringLiteral(".%1.%2").arg(::getpid()).arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'))
        + name.suffix;
}

// A writer killed half-way leaves its temporary file. While this process
// holds the file's lock no other writer is busy, so every temporary file of
// this kind is a leftover (names without the random part, or without the
// process id, are the ones earlier versions used).
void removeStaleTemps(const TempName &name)
{
    const QFileInfo stem(name.stem);
    const QRegularExpression ours(QLatin1Char('^') + QRegularExpression::escape(stem.fileName())
                                  + QStringLiteral("(\\.\\d+(\\.[0-9a-f]{8})?)?") + QRegularExpression::escape(name.suffix)
                                  + QLatin1Char('$'));
    QDir folder(stem.absolutePath());
    for (const QString &entry : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (ours.match(entry).hasMatch())
            folder.remove(entry);
    }
}

// A link is followed only when it is the writer's own, the folder owner's
// (who may replace the file anyway) or the system's: one that another member
// of a shared folder planted would turn the writer's rights against the
// writer's own files.
bool trustedLink(const QString &folder, const struct stat &link)
{
    if (link.st_uid == ::geteuid() || link.st_uid == 0)
        return true;
    struct stat owner {};
    return ::stat(QFile::encodeName(folder).constData(), &owner) == 0 && owner.st_uid == link.st_uid;
}

bool mayWrite(const QString &path)
{
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) == 0;
}

// Whether the user may write the file itself, as a plain write would. A
// replace needs only the folder's permission, and would otherwise override
// the owner's "read-only". A folder that cannot be written is said first:
// no replace could happen there at all.
FileFault writableInPlace(const QString &file)
{
    if (mayWrite(file))
        return {};
    const int error = errno;
    if (!mayWrite(QFileInfo(file).absolutePath()))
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

// A new temporary file (exclusive create, never through a link), with the
// old file's group and mode when there is an old file; -1 with `fault` set.
int makeTemp(const TempName &name, const struct stat *old, QByteArray &path, FileFault &fault)
{
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        path = QFile::encodeName(tempPathOf(name));
        fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        fault = FileFault::fromErrno(errno);
        return -1;
    }
    if (old && !(fault = keepOwnership(fd, *old)).ok()) {
        ::close(fd);
        ::unlink(path.constData());
        return -1;
    }
    return fd;
}

// Writes `content` to a new temporary file and renames it over `target`,
// while the lock is still the lock. `relock` is set, and nothing replaced,
// when the lock file went away meanwhile.
FileFault writeAndReplace(const QString &target, const QByteArray &content, const struct stat *old,
                          const TempName &name, const FileLock &lock, bool &relock)
{
    removeStaleTemps(name);
    QByteArray temp;
    FileFault fault;
    const int fd = makeTemp(name, old, temp, fault);
    if (fd < 0)
        return fault;
    int error = writeAll(fd, content) ? 0 : errno;
    if (!error && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && !error)
        error = errno;
    relock = !error && !lock.stillHeld();
    if (!error && !relock && std::rename(temp.constData(), QFile::encodeName(target).constData()) != 0) {
        error = errno;
        // Gone from under us: a writer that locked a new lock file took it
        // for a leftover. The lock was lost meanwhile; start again.
        relock = error == ENOENT;
        if (relock)
            error = 0;
    }
    if (error || relock) {
        ::unlink(temp.constData());
        return FileFault::fromErrno(error);
    }
    syncFolder(QFileInfo(target).absolutePath());
    return {};
}

// One read-change-replace of `target` under `lock`.
FileFault changeLocked(const QString &target, const FileEdit &edit, const TempName &name, const FileLock &lock,
                       bool &relock)
{
    QByteArray stored;
    struct stat old {};
    const FileFault read = readPlainFile(target, stored, old);
    const bool exists = read.ok();
    if (!exists && read.kind != FileFault::Missing)
        return read;
    if (exists) {
        if (const FileFault fault = writableInPlace(target); !fault.ok())
            return fault;
    }
    QByteArray content = stored;
    if (const FileFault refused = edit(content, exists); !refused.ok())
        return refused;
    if (exists && content == stored)
        return {};
    return writeAndReplace(target, content, exists ? &old : nullptr, name, lock, relock);
}

} // namespace

FileFault fileWritten(const QString &path, QString &target)
{
    target = QFileInfo(path).absoluteFilePath();
    for (int hop = 0; hop < kLinkHops; ++hop) {
        const QByteArray name = QFile::encodeName(target);
        struct stat st {};
        if (::lstat(name.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return {};
        const QString folder = QFileInfo(target).absolutePath();
        char to[4096];
        const ssize_t n = ::readlink(name.constData(), to, sizeof to);
        if (!trustedLink(folder, st) || n <= 0 || n == ssize_t(sizeof to))
            return {FileFault::NotAFile, ELOOP};
        target = QDir::cleanPath(QDir(folder).absoluteFilePath(QFile::decodeName(QByteArray(to, n))));
    }
    return {FileFault::NotAFile, ELOOP};
}

TempName TempName::hiddenBeside(const QString &path)
{
    const QFileInfo fi(path);
    return {fi.absolutePath() + QStringLiteral("/.") + fi.fileName(), QStringLiteral(".tmp")};
}

FileFault changeFile(const QString &path, const FileEdit &edit, TempNaming temp, int waitMs)
{
    QString target;
    if (const FileFault fault = fileWritten(path, target); !fault.ok())
        return fault;
    const TempName name = temp(target);
    for (int attempt = 0; attempt < kRelocks; ++attempt) {
        const FileLock lock(target, waitMs);
        if (!lock.isLocked())
            return lock.fault();
        bool relock = false;
        const FileFault fault = changeLocked(target, edit, name, lock, relock);
        if (!relock)
            return fault;
    }
    return {FileFault::InUse, EWOULDBLOCK};
}

FileFault changeFile(const Folder &folder, const QString &name, const FileEdit &edit, TempNaming temp, int waitMs)
{
    return changeFile(folder.filePath(name), edit, temp, waitMs);
}

FileFault fileWritten(const Folder &folder, const QString &name, QString &target)
{
    const FileFault fault = fileWritten(folder.filePath(name), target);
    target = QDir(folder.path()).relativeFilePath(target);
    return fault;
}

FileFault replaceFile(const Folder &folder, const QString &name, const QByteArray &data)
{
    return replaceFile(folder.filePath(name), data);
}

FileFault replaceFile(const QString &path, const QByteArray &data)
{
    return changeFile(path, [&](QByteArray &content, bool) {
        content = data;
        return FileFault{};
    });
}

bool writeAll(int fd, QByteArrayView data)
{
    for (qsizetype done = 0; done < data.size();) {
        const ssize_t n = ::write(fd, data.data() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        done += n;
    }
    return true;
}

void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace platform
