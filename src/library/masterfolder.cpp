/*
 * Opens the master folder once and shares the open handle, the line tables and the LockNotice with
 * every copy and with another(). The folder's no-locks handler feeds LockNotice, and
 * takeLockNotice() drains it once. writable() makes a file beneath the handle: first a nameless
 * one, then, where the file system has none, one under a fresh random name.
 */
#include "library/masterfolder.h"

#include "library/linetable.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace library {

void LockNotice::found(const QString &folder)
{
    const std::lock_guard<std::mutex> hold(m_mutex);
    // Only the first folder found is kept, so the notice names the folder where locks were first
    // missed.
    if (m_found)
        return;
    m_found = true;
    m_folder = folder;
}

QString LockNotice::take()
{
    const std::lock_guard<std::mutex> hold(m_mutex);
    // Empty until found() has run, and empty again after the first take(); the mutex lets only one
    // caller get the text.
    if (!m_found || m_told)
        return {};
    m_told = true;
    return QStringLiteral("The master libraries folder\r\n%1\r\nis on a file system that keeps no locks. Quorvel "
                          "keeps changes apart there with lock files of its own, which every computer sees; a lock "
                          "file left by a computer that stopped while it wrote is named when it is in the way, and "
                          "removing it lets that file be changed again.")
        .arg(m_folder);
}

MasterFolder::MasterFolder(const QString &path, std::shared_ptr<LockNotice> notice) : m_notice(notice)
{
    // With an empty path the folder and line tables stay null, so isEmpty() is true and handle()
    // and lineTables() give null.
    if (path.isEmpty())
        return;
    auto folder = std::make_shared<platform::Folder>(path);
    if (notice)
        folder->setNoLocksHandler([notice, path] { notice->found(path); });
    folder->keepToItsPath();
    m_folder = std::move(folder);
    m_lineTables = std::make_shared<LineTables>();
}

QString MasterFolder::path() const
{
    return m_folder ? m_folder->path() : QString();
}

const platform::Folder &MasterFolder::folder() const
{
    // One unopened Folder stands for no folder, so callers get a reference they can test with
    // isOpen() instead of a null.
    static const platform::Folder none;
    return m_folder ? *m_folder : none;
}

namespace {
// A file made under a name of its own, new (exclusive create, so never a
// link or anything a colleague left) and removed again only while that name
// is still the file made.
bool makeNamedProbe(const platform::Folder &folder)
{
    // A name such as "$write.4123.00001a2b.tmp": the process id and eight hex digits of a random
    // number.
    const QString name = QStringLiteral("$write.%1.%2.tmp")
                             .arg(::getpid())
                             .arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
    platform::FileFault fault;
    const int fd = folder.openBeneath(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600, fault);
    if (fd < 0)
        return false;
    const QByteArray encoded = QFile::encodeName(name);
    struct stat made {}, there {};
    // The name is removed only if it still names the same device and inode as the descriptor;
    // making the file has already shown the folder is writable, so true is returned either way.
    if (::fstat(fd, &made) == 0 && ::fstatat(folder.fd(), encoded.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0
        && made.st_dev == there.st_dev && made.st_ino == there.st_ino)
        ::unlinkat(folder.fd(), encoded.constData(), 0);
    ::close(fd);
    return true;
}
} // namespace

bool MasterFolder::writable() const
{
    const platform::Folder &handle = folder();
    if (!handle.isOpen())
        return false;
    // A file with no name at all, where the file system can make one: there
    // is nothing to remove afterwards.
    platform::FileFault fault;
    const int fd = handle.openBeneath(QStringLiteral("."), O_TMPFILE | O_WRONLY, 0600, fault);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    // These errors mean no nameless file could be made here, so a named one is tried; any other
    // error means not writable.
    if (fault.error != EOPNOTSUPP && fault.error != EISDIR && fault.error != EINVAL)
        return false;
    return makeNamedProbe(handle);
}

bool MasterFolder::isMoved() const
{
    return m_folder && m_folder->stillAtItsPath().kind == platform::FileFault::FolderMoved;
}

QString MasterFolder::takeLockNotice() const
{
    return m_notice ? m_notice->take() : QString();
}

QList<platform::OpenParent> MasterFolder::openParents() const
{
    return m_folder ? platform::openParents(QFileInfo(m_folder->path()).absoluteFilePath())
                    : QList<platform::OpenParent>();
}

} // namespace library
