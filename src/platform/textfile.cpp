#include "platform/textfile.h"

#include "platform/filelock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {
QByteArray encodeLines(const QStringList &lines)
{
    QByteArray out;
    for (const QString &l : lines) {
        out += l.toUtf8();
        out += "\r\n";
    }
    return out;
}

// Writes all of `data`; false with errno set on a short or failed write.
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

QString tempPathOf(const TempName &name)
{
    return name.stem + QLatin1Char('.') + QString::number(::getpid()) + name.suffix;
}

// A writer killed half-way leaves its temporary file. While this process
// holds the file's lock no other writer is busy, so every temporary file of
// this kind is a leftover (the name without a process id is the one earlier
// versions used).
void removeStaleTemps(const TempName &name)
{
    const QFileInfo stem(name.stem);
    const QRegularExpression ours(QLatin1Char('^') + QRegularExpression::escape(stem.fileName())
                                  + QStringLiteral("(\\.\\d+)?") + QRegularExpression::escape(name.suffix)
                                  + QLatin1Char('$'));
    QDir folder(stem.absolutePath());
    for (const QString &entry : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (ours.match(entry).hasMatch())
            folder.remove(entry);
    }
}

// Opens the file at `name` (made when absent) and takes the lock that every
// writer adding to it or rewriting it takes. A rewrite replaces the file
// while others wait for the lock of the old one: whoever gets that lock
// then lets it go and takes the file that is there now. -1 on failure, with
// `fault` set; `held` describes the file locked.
int openLocked(const QByteArray &name, int flags, struct stat &held, FileFault &fault)
{
    for (int attempt = 0;; ++attempt) {
        const int fd = ::open(name.constData(), flags | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) {
            fault = FileFault::fromErrno(errno);
            return -1;
        }
        if (!(fault = lockOpenFile(fd)).ok()) {
            ::close(fd);
            return -1;
        }
        struct stat now {};
        ::fstat(fd, &held);
        if (::stat(name.constData(), &now) == 0 && now.st_ino == held.st_ino && now.st_dev == held.st_dev)
            return fd;
        ::close(fd);
        if (attempt == 100) {
            fault = {FileFault::InUse, EWOULDBLOCK};
            return -1;
        }
    }
}

} // namespace

FileFault readFileBytes(const QString &path, QByteArray &bytes)
{
    bytes.clear();
    // Not blocking: a pipe in the file's place must not hang the program.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return FileFault::fromErrno(errno, true);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return {FileFault::Unreadable, S_ISDIR(st.st_mode) ? EISDIR : EINVAL};
    }
    bytes.resize(qsizetype(st.st_size) + 1);
    qsizetype done = 0;
    for (;;) {
        if (done == bytes.size())
            bytes.resize(done + 65536);   // the file grew while it was read
        const ssize_t n = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            bytes.clear();
            return {FileFault::Unreadable, error};
        }
        if (n == 0)
            break;
        done += n;
    }
    ::close(fd);
    bytes.truncate(done);
    return {};
}

QStringList readLines(const QString &path, bool *ok)
{
    QByteArray bytes;
    const FileFault fault = readFileBytes(path, bytes);
    if (ok)
        *ok = fault.ok();
    return splitLines(decodeText(bytes));
}

TempName TempName::hiddenBeside(const QString &path)
{
    const QFileInfo fi(path);
    return {fi.absolutePath() + QStringLiteral("/.") + fi.fileName(), QStringLiteral(".tmp")};
}

FileFault replaceFile(const QString &path, const QByteArray &data, const TempName &temp)
{
    const FileLock lock(path);
    if (!lock.isLocked())
        return lock.fault();
    const TempName name = temp.stem.isEmpty() ? TempName::hiddenBeside(path) : temp;
    removeStaleTemps(name);
    const QByteArray tempName = QFile::encodeName(tempPathOf(name));
    const QByteArray target = QFile::encodeName(path);
    // Plain system calls: every short or failed write is seen, so a full disk
    // never turns into a truncated file renamed over a good one.
    const int fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return FileFault::fromErrno(errno);
    int error = writeAll(fd, data) ? 0 : errno;
    // The new file keeps the mode of the one it replaces.
    struct stat old {};
    if (!error && ::stat(target.constData(), &old) == 0)
        ::fchmod(fd, old.st_mode & 07777);
    if (!error && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && !error)
        error = errno;
    if (!error && std::rename(tempName.constData(), target.constData()) != 0)
        error = errno;
    if (error)
        ::unlink(tempName.constData());
    return FileFault::fromErrno(error);
}

bool writeLines(const QString &path, const QStringList &lines)
{
    return replaceFile(path, encodeLines(lines)).ok();
}

FileFault appendLines(const QString &path, const QStringList &lines, const QStringList &header)
{
    struct stat opened {};
    FileFault fault;
    // The queue window replaces the queue file when it takes drawings out:
    // the lines go into the file that is there once the lock is held.
    const int fd = openLocked(QFile::encodeName(path), O_WRONLY | O_APPEND, opened, fault);
    if (fd < 0)
        return fault;
    const QByteArray data = (opened.st_size == 0 ? encodeLines(header) : QByteArray()) + encodeLines(lines);
    int error = writeAll(fd, data) ? 0 : errno;
    if (!error && ::fsync(fd) != 0)
        error = errno;
    if (error && ::ftruncate(fd, opened.st_size) == 0)
        ::fsync(fd);
    ::close(fd);
    return FileFault::fromErrno(error);
}

FileFault updateLines(const QString &path, const std::function<QStringList(const QStringList &now)> &change)
{
    struct stat held {};
    FileFault fault;
    // Opened for writing: the lock is a write lock.
    const int fd = openLocked(QFile::encodeName(path), O_RDWR, held, fault);
    if (fd < 0)
        return fault;
    // The file at `path` is the one held: nobody replaces it while we hold
    // its lock, and the new file takes its place before the lock is let go.
    QByteArray bytes;
    if ((fault = readFileBytes(path, bytes)).ok())
        fault = replaceFile(path, encodeLines(change(splitLines(decodeText(bytes)))));
    ::close(fd);
    return fault;
}

bool createIfAbsent(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    return errno == EEXIST;
}

} // namespace platform
