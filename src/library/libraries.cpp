#include "library/libraries.h"

#include "library/index.h"
#include "library/listfile.h"
#include "filecore/filelock.h"
#include "filecore/filereplace.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <unistd.h>

namespace library {
namespace {

// What a rename or a removal of a list file in the folder says: a list that
// is not there is missing, whatever else the name is.
platform::FileFault entryFault(int error)
{
    switch (error) {
    case ENOENT:
        return {platform::FileFault::Missing, error};
    case EISDIR:
        return {platform::FileFault::NotAFile, error};
    default:
        return platform::FileFault::fromErrno(error);
    }
}

// The folder, when an entry of it may be renamed or removed now: open, and
// still the folder at its path.
platform::FileFault entriesMayChange(const platform::Folder &folder)
{
    if (!folder.isOpen())
        return folder.whyClosed();
    return folder.stillAtItsPath();
}

// What became of a rename of a list file.
struct ListRenamed {
    platform::FileFault fault;   // ok(): renamed
    // Not renamed, yet the file has the new name too: linked to it, its old
    // name could not be taken away (fault says why).
    bool bothNames = false;
};

// Renames `from`'s list file to `to`'s; an existing file of the new name is
// never replaced (the fault's error is EEXIST).
ListRenamed renameListFile(const MasterFolder &master, const QString &from, const QString &to)
{
    const platform::Folder &folder = master.folder();
    const QString fromFile = listFileName(from), toFile = listFileName(to);
    if (fromFile.isEmpty() || toFile.isEmpty())
        return {{platform::FileFault::NotAFile, EINVAL}};
    if (const platform::FileFault fault = entriesMayChange(folder); !fault.ok())
        return {fault};
    const QByteArray a = QFile::encodeName(fromFile), b = QFile::encodeName(toFile);
    if (::renameat2(folder.fd(), a.constData(), folder.fd(), b.constData(), RENAME_NOREPLACE) == 0)
        return {};
    if (errno != EINVAL && errno != ENOSYS)
        return {entryFault(errno)};
    // A file system without the no-replace rename: a new link refuses an
    // existing name all the same.
    if (::linkat(folder.fd(), a.constData(), folder.fd(), b.constData(), 0) != 0)
        return {entryFault(errno)};
    // The old name gone already is gone all the same.
    if (::unlinkat(folder.fd(), a.constData(), 0) != 0 && errno != ENOENT)
        return {entryFault(errno), true};
    return {};
}

// The lock every change of library `name`'s list takes: the one named after
// the file its links lead to. A link that would be refused is moved or
// removed as itself, under a lock of its own name.
QString lockedFile(const MasterFolder &master, const QString &name)
{
    const QString list = listFileName(name);
    QString target;
    return platform::fileWritten(master.folder(), list, target).ok() ? target : list;
}

} // namespace

LibrariesChange changeLibraryNames(const MasterFolder &master, const IndexChange &change, const platform::LockWait &wait)
{
    QString error;
    if (const auto written = changeIndex(master, change, &error, wait))
        return LibrariesChange(*written);
    return {error, QStringLiteral("Library Index")};
}

bool hasListFile(const MasterFolder &master, const QString &name)
{
    const QString file = listFileName(name);
    struct stat st {};
    return !file.isEmpty()
        && ::fstatat(master.folder().fd(), QFile::encodeName(entryName(master.folder(), file)).constData(), &st,
                     AT_SYMLINK_NOFOLLOW) == 0;
}

platform::FileFault removeListFile(const MasterFolder &master, const QString &name)
{
    const platform::Folder &folder = master.folder();
    const QString file = listFileName(name);
    if (file.isEmpty())
        return {platform::FileFault::NotAFile, EINVAL};
    if (!folder.isOpen())
        return folder.whyClosed();
    if (::unlinkat(folder.fd(), QFile::encodeName(file).constData(), 0) != 0)
        return entryFault(errno);
    return {};
}

LibrariesChange renameLibrary(const MasterFolder &master, const QString &from, const QString &to,
                              const platform::LockWait &wait)
{
    const QString oldFile = listFilePath(master, from), newFile = listFilePath(master, to);
    const QString title = QStringLiteral("Rename Library");
    // Under the list's lock: a change under way ends first, and one that
    // waits finds the list gone rather than making it again. Released as
    // this returns, before any message, which would keep other writers
    // waiting.
    const platform::FileLock lock(master.folder(), lockedFile(master, from), wait);
    if (!lock.isLocked())
        return {ListWrite(ListWrite::Failed, lock.fault()).message(oldFile), title};
    const ListRenamed moved = renameListFile(master, from, to);
    if (moved.bothNames)
        return {QStringLiteral("The library list could not be renamed: its old name could not be removed once the new "
                               "one was made, so it now has both:\r\n%1\r\n%2\r\n%3\r\n"
                               "The library index still names the old one.")
                    .arg(oldFile, newFile, moved.fault.reason()),
                title};
    if (moved.fault.kind == platform::FileFault::Missing)
        return {ListWrite(ListWrite::Missing).message(oldFile), title};
    if (moved.fault.error == EEXIST)
        return {QStringLiteral("The library list could not be renamed: a file of the new name is already there.\r\n%1").arg(newFile), title};
    if (!moved.fault.ok())
        return {QStringLiteral("The library list could not be renamed:\r\n%1\r\n%2").arg(oldFile, moved.fault.reason()),
                title};
    const LibrariesChange renamed = changeLibraryNames(master, [&](QStringList &names, QString *) {
        const qsizetype at = names.indexOf(from);
        if (at >= 0)
            names[at] = to;
        else
            names.append(to);
        return true;
    }, wait);
    if (renamed.ok())
        return renamed;
    // The index still names the old list: the file takes its old name back,
    // and where it cannot, the user is told where the list now is.
    const ListRenamed back = renameListFile(master, to, from);
    if (back.fault.ok())
        return renamed;
    const QString where = back.bothNames
        ? QStringLiteral("The library list was given its old name back, but its new name could not be removed, "
                         "so it now has both:\r\n%1\r\n%2\r\n%3")
              .arg(oldFile, newFile, back.fault.reason())
        : QStringLiteral("The library list could not be given its old name back. It is now\r\n%1\r\n"
                         "but the library index names\r\n%2\r\n%3")
              .arg(newFile, oldFile,
                   back.fault.error == EEXIST ? QStringLiteral("A file of that name has been made meanwhile.")
                                              : back.fault.reason());
    return {renamed.message() + QStringLiteral("\r\n\r\n") + where, title};
}

LibrariesChange deleteLibrary(const MasterFolder &master, const QString &name, const platform::LockWait &wait)
{
    const QString file = listFilePath(master, name);
    // Under the list's lock, as a rename: no change under way makes the list
    // again after it has gone.
    const platform::FileLock lock(master.folder(), lockedFile(master, name), wait);
    const platform::FileFault removed = lock.isLocked() ? removeListFile(master, name) : lock.fault();
    const bool found = removed.kind != platform::FileFault::Missing;
    if (!lock.isLocked() || (!removed.ok() && found))
        return {QStringLiteral("The library list could not be deleted:\r\n%1\r\n%2").arg(file, removed.reason()),
                QStringLiteral("Delete Library")};
    LibrariesChange change = changeLibraryNames(master, [&](QStringList &names, QString *) {
        names.removeAll(name);
        return true;
    }, wait);
    if (change.ok() && !found)
        change.setListWasMissing();
    return change;
}

} // namespace library
