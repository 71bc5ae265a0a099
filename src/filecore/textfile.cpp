#include "filecore/textfile.h"

#include "filecore/filelock.h"
#include "filecore/textcodec.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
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

// Opens the file `name` in `folder` (made when absent) and takes the lock
// that every writer adding to it or rewriting it takes. A rewrite replaces
// the file while others wait for the lock of the old one: whoever gets that
// lock then lets it go and takes the file that is there now. -1 on failure,
// with `fault` set; `held` describes the file locked.
//
// The log usually lies in a folder others share: a link there may lead to
// anyone's file, and a pipe would block the program before any lock wait
// applies. So the file is reached beneath the folder's handle, opened
// without following a link and without blocking, and anything but a plain
// file is refused.
int openLocked(const Folder &folder, const QString &name, int flags, const LockWait &wait, struct stat &held, FileFault &fault)
{
    const QByteArray encoded = QFile::encodeName(name);
    for (int attempt = 0;; ++attempt) {
        // Made new when absent (and then shared as the folder is shared),
        // else the file that is there.
        int fd = folder.openBeneath(name, flags | O_CREAT | O_EXCL | O_NOFOLLOW, 0666, fault);
        if (fd >= 0) {
            folder.shareMadeFile(fd);
        } else if (fault.error == EEXIST) {
            fd = folder.openBeneath(name, flags | O_NOFOLLOW, 0, fault);
            if (fd < 0 && fault.error == ENOENT && attempt < 100)
                continue;   // removed between the two opens
        }
        if (fd < 0)
            return -1;
        if (!(fault = plainFileCheck(fd)).ok() || !(fault = lockOpenFile(fd, wait)).ok()) {
            ::close(fd);
            return -1;
        }
        struct stat now {};
        // Its size as the share has it now: it decides whether the header
        // is written, and what a failed append is cut back to.
        freshStatus(fd, held);
        if (::fstatat(folder.fd(), encoded.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_ino == held.st_ino
            && now.st_dev == held.st_dev)
            return fd;
        ::close(fd);
        if (attempt == 100) {
            fault = {FileFault::InUse, EWOULDBLOCK};
            return -1;
        }
    }
}

} // namespace

QStringList readLines(const QString &path, bool *ok)
{
    QByteArray bytes;
    const FileFault fault = readFileBytes(path, bytes);
    if (ok)
        *ok = fault.ok();
    return splitLines(decodeText(bytes));
}

bool writeLines(const QString &path, const QStringList &lines)
{
    return replaceFile(path, encodeLines(lines)).ok();
}

FileFault appendLines(const Folder &folder, const QString &name, const QStringList &lines, const QStringList &header,
                      const LockWait &wait)
{
    struct stat opened {};
    FileFault fault;
    // The queue window replaces the queue file when it takes drawings out:
    // the lines go into the file that is there once the lock is held.
    const int fd = openLocked(folder, name, O_WRONLY | O_APPEND, wait, opened, fault);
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

FileFault appendLines(const QString &path, const QStringList &lines, const QStringList &header, const LockWait &wait)
{
    const QFileInfo file(path);
    return appendLines(Folder(file.absolutePath()), file.fileName(), lines, header, wait);
}

FileFault updateLines(const QString &path, const std::function<QStringList(const QStringList &now)> &change)
{
    const QFileInfo file(path);
    const Folder folder(file.absolutePath());
    struct stat held {};
    FileFault fault;
    // Opened for writing: the lock is a write lock. It keeps appenders out
    // until the new file has taken this one's place; the rewrite itself
    // takes the lock every rewrite of the file takes.
    const int fd = openLocked(folder, file.fileName(), O_RDWR, FileLock::kWaitMs, held, fault);
    if (fd < 0)
        return fault;
    fault = changeFile(folder, file.fileName(), [&](QByteArray &content, bool) {
        content = encodeLines(change(splitLines(decodeText(content))));
        return FileFault{};
    });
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
