#include "platform/filelock.h"

#include "platform/services.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <chrono>
#include <map>
#include <optional>
#include <thread>
#include <utility>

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

// The lock file, made when absent; -1 with `fault` set when it cannot be.
int openLockFile(const QString &path, struct stat &st, FileFault &fault)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        fault = FileFault::fromErrno(errno);
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    // Every user of a shared folder must be able to take the lock.
    if (st.st_uid == ::geteuid() && (st.st_mode & 0666) != 0666)
        ::fchmod(fd, 0666);
    return fd;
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

FileLock::FileLock(const QString &file, int waitMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    struct stat st {};
    const int fd = openLockFile(lockPath(file), st, m_fault);
    if (fd < 0)
        return;
    const auto key = std::make_pair(st.st_dev, st.st_ino);
    if (auto held = heldLocks().find(key); held != heldLocks().end()) {
        ::close(fd);
        ++held->second.count;
    } else if (!(m_fault = takeTurnThenLock(fd, deadline)).ok()) {
        ::close(fd);
        return;
    } else {
        heldLocks()[key] = Held{fd, 1};
    }
    m_device = st.st_dev;
    m_inode = st.st_ino;
}

FileLock::~FileLock()
{
    if (!m_fault.ok())
        return;
    const auto held = heldLocks().find(std::make_pair(m_device, m_inode));
    if (held == heldLocks().end() || --held->second.count > 0)
        return;
    ::close(held->second.fd);
    heldLocks().erase(held);
}

FileFault lockOpenFile(int fd, int waitMs)
{
    WaitPointer pointer;
    pointer.showIfHeld(fd, 0, 0);
    return waitForRange(fd, 0, 0, Clock::now() + std::chrono::milliseconds(waitMs), pointer);
}

} // namespace platform
