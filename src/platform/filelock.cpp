#include "platform/filelock.h"

#include "platform/services.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <chrono>
#include <map>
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

// The busy pointer while a lock that another process holds is waited for:
// the window that asked cannot answer for up to FileLock::kWaitMs, and says
// that it is busy instead of looking frozen. Shown from the first sign of a
// wait (another's hold seen before trying, or a try refused), never for a
// lock that is free.
class WaitPointer {
public:
    void show()
    {
        if (!m_busy)
            m_busy.emplace();
    }
    void showIfHeld(int fd, off_t start, off_t length)
    {
        if (heldElsewhere(fd, start, length))
            show();
    }

private:
    std::optional<BusyCursor> m_busy;
};

// Waits until the range is ours or the deadline passes.
FileFault waitForRange(int fd, off_t start, off_t length, Clock::time_point deadline, WaitPointer &pointer)
{
    for (;;) {
        if (setRange(fd, F_WRLCK, start, length) || noLocksHere(errno))
            return {};
        if (errno != EAGAIN && errno != EACCES && errno != EINTR)
            return FileFault::fromErrno(errno);
        if (Clock::now() >= deadline)
            return {FileFault::InUse, EWOULDBLOCK};
        pointer.show();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

struct Held {
    int fd = -1;
    int count = 0;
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

// The lock file, made when absent; -1 with `fault` set when it cannot be.
int openLockFile(const QByteArray &path, FileFault &fault)
{
    constexpr int flags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    for (int attempt = 0; attempt < 100; ++attempt) {
        int fd = ::open(path.constData(), flags | O_CREAT | O_EXCL, 0666);
        if (fd >= 0) {
            // Every user of a shared folder must be able to take the lock.
            // Only a file made here just now is ours to change; one found
            // at this name may be anyone's.
            ::fchmod(fd, 0666);
            return fd;
        }
        if (errno == EEXIST) {
            fd = ::open(path.constData(), flags);
            if (fd < 0 && errno == ENOENT)
                continue;   // removed between the two opens
        }
        if (fd >= 0 && (fault = plainFileCheck(fd)).ok())
            return fd;
        if (fd >= 0)
            ::close(fd);
        else
            fault = FileFault::fromErrno(errno);
        return -1;
    }
    fault = {FileFault::InUse, EWOULDBLOCK};
    return -1;
}

// The turn first, then the lock: whoever waits holds the turn, so the
// process that has just let the lock go cannot take it again before them.
FileFault takeTurnThenLock(int fd, Clock::time_point deadline)
{
    WaitPointer pointer;
    pointer.showIfHeld(fd, kLockByte, 2);
    FileFault fault = waitForRange(fd, kTurnByte, 1, deadline, pointer);
    if (fault.ok())
        fault = waitForRange(fd, kLockByte, 1, deadline, pointer);
    setRange(fd, F_UNLCK, kTurnByte, 1);
    return fault;
}

} // namespace

QString FileLock::lockPath(const QString &file)
{
    const QFileInfo fi(file);
    return fi.absolutePath() + QStringLiteral("/.") + fi.fileName().toLower() + QStringLiteral(".lock");
}

FileLock::FileLock(const Folder &folder, const QString &name, int waitMs) : FileLock(folder.filePath(name), waitMs) {}

FileLock::FileLock(const QString &file, int waitMs)
    : m_path(QFile::encodeName(lockPath(file)))
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    const int fd = openLockFile(m_path, m_fault);
    if (fd < 0)
        return;
    const auto key = identityOf(fd);
    if (auto held = heldLocks().find(key); held != heldLocks().end()) {
        ::close(fd);
        ++held->second.count;
        m_fd = held->second.fd;
    } else if (!(m_fault = takeTurnThenLock(fd, deadline)).ok()) {
        ::close(fd);
    } else {
        heldLocks()[key] = Held{fd, 1};
        m_fd = fd;
    }
}

FileLock::~FileLock()
{
    if (m_fd < 0)
        return;
    const auto held = heldLocks().find(identityOf(m_fd));
    if (held == heldLocks().end() || --held->second.count > 0)
        return;
    ::close(held->second.fd);
    heldLocks().erase(held);
}

bool FileLock::stillHeld() const
{
    struct stat held {}, now {};
    return m_fd >= 0 && ::fstat(m_fd, &held) == 0 && ::lstat(m_path.constData(), &now) == 0
        && held.st_dev == now.st_dev && held.st_ino == now.st_ino;
}

FileFault lockOpenFile(int fd, int waitMs)
{
    WaitPointer pointer;
    pointer.showIfHeld(fd, 0, 0);
    return waitForRange(fd, 0, 0, Clock::now() + std::chrono::milliseconds(waitMs), pointer);
}

} // namespace platform
