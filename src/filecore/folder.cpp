#include "filecore/folder.h"

#include <QFile>

#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {
namespace {

// openat2(2) has no wrapper in every C library yet.
int openat2Call(int dirfd, const char *name, open_how *how)
{
#ifdef SYS_openat2
    return int(::syscall(SYS_openat2, dirfd, name, how, sizeof *how));
#else
    (void)dirfd, (void)name, (void)how;
    errno = ENOSYS;
    return -1;
#endif
}

// Whether open()'s `flags` may change what is at the name: a write, a
// create, or an unnamed file made in the folder.
bool writes(int flags)
{
    return (flags & (O_WRONLY | O_RDWR | O_CREAT)) || (flags & O_TMPFILE) == O_TMPFILE;
}

} // namespace

struct Folder::Anchor {
    QString path;
    dev_t device = 0;
    ino_t inode = 0;
};

Folder::Folder(const QString &path) : m_path(path)
{
    m_fd = ::open(QFile::encodeName(path).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0)
        m_fault = FileFault::fromErrno(errno, true);
}

Folder::~Folder()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

Folder::Folder(Folder &&other) noexcept
    : m_path(std::move(other.m_path)), m_fd(other.m_fd), m_fault(other.m_fault), m_noLocks(std::move(other.m_noLocks)),
      m_anchor(std::move(other.m_anchor))
{
    other.m_fd = -1;
}

Folder &Folder::operator=(Folder &&other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_path = std::move(other.m_path);
        m_fd = other.m_fd;
        m_fault = other.m_fault;
        m_noLocks = std::move(other.m_noLocks);
        m_anchor = std::move(other.m_anchor);
        other.m_fd = -1;
    }
    return *this;
}

QString Folder::filePath(const QString &name) const
{
    if (m_path.endsWith(QLatin1Char('/')))
        return m_path + name;
    return m_path + QLatin1Char('/') + name;
}

int Folder::openToRead(const QString &name, FileFault &fault) const
{
    if (m_fd < 0) {
        fault = m_fault.ok() ? FileFault{FileFault::Missing, ENOENT} : m_fault;
        return -1;
    }
    const int fd = ::openat(m_fd, QFile::encodeName(name).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        fault = FileFault::fromErrno(errno, true);
        return -1;
    }
    if (fault = plainFileCheck(fd); !fault.ok()) {
        ::close(fd);
        return -1;
    }
    return fd;
}

FileFault Folder::whyClosed() const
{
    if (m_fd >= 0)
        return {};
    return m_fault.ok() ? FileFault{FileFault::NoFolder, ENOENT} : m_fault;
}

int Folder::openBeneath(const QString &name, int flags, mode_t mode, FileFault &fault) const
{
    if (m_fd < 0) {
        fault = whyClosed();
        return -1;
    }
    if (writes(flags)) {
        if (fault = stillAtItsPath(); !fault.ok())
            return -1;
    }
    const QByteArray encoded = QFile::encodeName(name);
    // A handle that only names a place takes no other flag, and cannot block.
    if (!(flags & O_PATH))
        flags |= O_NONBLOCK;
    open_how how{};
    how.flags = quint64(flags | O_CLOEXEC);
    how.mode = (flags & (O_CREAT | O_TMPFILE)) ? mode : 0;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    int fd = openat2Call(m_fd, encoded.constData(), &how);
    if (fd < 0 && errno == ENOSYS) {
        // An older kernel: no link is followed at all, and no name with a
        // folder in it is taken.
        if (encoded.contains('/')) {
            fault = {FileFault::NotAFile, EXDEV};
            return -1;
        }
        fd = ::openat(m_fd, encoded.constData(), flags | O_CLOEXEC | O_NOFOLLOW, mode);
    }
    if (fd < 0) {
        fault = errno == EXDEV ? FileFault{FileFault::NotAFile, EXDEV} : FileFault::fromErrno(errno);
        return -1;
    }
    fault = {};
    return fd;
}

void Folder::shareMadeFile(int fd) const
{
    struct stat folder {}, made {};
    if (m_fd < 0 || ::fstat(m_fd, &folder) != 0 || ::fstat(fd, &made) != 0)
        return;
    // In a folder without the set-group-id bit a new file takes the
    // writer's own group: that group is given nothing.
    if (!(folder.st_mode & S_IWGRP) || made.st_gid != folder.st_gid)
        return;
    const mode_t shared = (made.st_mode | ((made.st_mode & (S_IRUSR | S_IWUSR)) >> 3)) & 07777;
    if (shared != (made.st_mode & 07777))
        ::fchmod(fd, shared);
}

Folder Folder::openFolder(const QString &name) const
{
    FileFault fault;
    const int fd = openBeneath(name, O_PATH | O_DIRECTORY, 0, fault);
    Folder folder(name == QLatin1String(".") ? m_path : filePath(name), fd, fault);
    folder.m_noLocks = m_noLocks;
    folder.m_anchor = m_anchor;
    return folder;
}

Folder Folder::folderOf(const QString &name, QString &file) const
{
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    file = name.mid(slash + 1);
    return openFolder(slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/") : name.left(slash));
}

void Folder::setNoLocksHandler(std::function<void()> handler)
{
    m_noLocks = std::make_shared<const std::function<void()>>(std::move(handler));
}

void Folder::noLocksFound() const
{
    if (m_noLocks && *m_noLocks)
        (*m_noLocks)();
}

void Folder::keepToItsPath()
{
    struct stat st {};
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0)
        return;
    m_anchor = std::make_shared<const Anchor>(Anchor{m_path, st.st_dev, st.st_ino});
}

FileFault Folder::stillAtItsPath() const
{
    if (!m_anchor)
        return {};
    // A path that cannot be looked up (nothing there, a loop of links, a
    // folder on the way the user may not enter) does not lead to the folder
    // the team sees there: it counts as moved, with the cause.
    struct stat there {};
    if (::stat(QFile::encodeName(m_anchor->path).constData(), &there) != 0)
        return {FileFault::FolderMoved, errno, m_anchor->path};
    if (there.st_dev == m_anchor->device && there.st_ino == m_anchor->inode)
        return {};
    return {FileFault::FolderMoved, 0, m_anchor->path};
}

QString Folder::currentPath() const
{
    if (m_fd < 0)
        return {};
    char target[PATH_MAX];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(m_fd);
    const ssize_t n = ::readlink(link.constData(), target, sizeof target);
    if (n <= 0 || n == ssize_t(sizeof target) || target[0] != '/')
        return {};
    return QFile::decodeName(QByteArray(target, n));
}

} // namespace platform
