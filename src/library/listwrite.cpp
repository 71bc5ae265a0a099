// The changes of a list file: made, added to, changed, each beneath the
// list's folder under its one lock, and only to the version a window shows.
#include "library/listfile.h"

#include "library/index.h"
#include "library/listchange.h"
#include "filecore/filereplace.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace library {
namespace {
// A change written after its lock lapsed (platform::FileFault says what
// the file holds).
bool isLapse(const platform::FileFault &why)
{
    using platform::FileFault;
    return why.kind == FileFault::LapsedWritten || why.kind == FileFault::LapsedUndone || why.kind == FileFault::LapsedKept;
}
} // namespace

QString ListWrite::message(const QString &listFile) const
{
    switch (m_outcome) {
    case Done:
        return {};
    case Changed:
        return QStringLiteral("The library list was changed by someone else:\r\n%1\r\nIt has been read again; please repeat your change.").arg(listFile);
    case Missing:
        return QStringLiteral("The library list file is missing:\r\n%1").arg(listFile);
    case Unlisted:
        if (isLapse(m_why))
            return QStringLiteral("The library was renamed or deleted by someone else while this computer did not "
                                  "answer:\r\n%1\r\nThe change was written after its lock lapsed, to the list as it "
                                  "was: it went with the list, to the library's new name or nowhere. The library "
                                  "names have been read again.").arg(listFile);
        return QStringLiteral("The library was renamed or deleted by someone else:\r\n%1\r\n"
                              "Nothing was written. The library names have been read again.").arg(listFile);
    case Failed:
        break;
    }
    using platform::FileFault;
    // Written after its lock lapsed: the reason says what the file holds.
    const bool lapsed = isLapse(m_why);
    const bool written = lapsed && m_why.kind != FileFault::LapsedUndone;
    QStringList text{written ? QStringLiteral("The library list was written after its lock lapsed:")
                             : QStringLiteral("The library list could not be written:"),
                     listFile};
    if (!m_why.ok())
        text << m_why.reason();
    // The reason of a list that could not be read says so itself.
    if (m_why.kind != FileFault::Unreadable && !lapsed)
        text << QStringLiteral("It is unchanged.");
    return text.join(QStringLiteral("\r\n"));
}

QString listCreateMessage(const QString &name, const QString &listFile, const platform::FileFault &why)
{
    if (why.error == EEXIST)
        return QStringLiteral("A library list named \"%1\" already exists:\r\n%2").arg(name, listFile);
    return QStringLiteral("A library list named \"%1\" cannot be made:\r\n%2\r\n%3").arg(name, listFile, why.reason());
}

namespace {
// What stops a change the callback of a writer refused: nothing is
// written, and the outcome says why.
const platform::FileFault kStopped{platform::FileFault::Other, ECANCELED};
} // namespace

bool ListFile::stillListed() const
{
    if (m_master.isEmpty())
        return true;
    if (m_indexRead && m_indexRead->isCurrent())
        return m_listed;
    const auto index = std::make_shared<const Index>(m_master);
    const QStringList &names = index->names();
    // An index that cannot be read tells nothing of who renamed what.
    m_listed = index->isUnreadable()
        || std::any_of(names.begin(), names.end(), [&](const QString &name) { return listFileName(name) == m_name; });
    m_indexRead = index;
    return m_listed;
}

ListWrite ListFile::create() const
{
    if (!m_folder)
        return {ListWrite::Failed, {platform::FileFault::NoFolder, ENOENT}};
    platform::FileFault fault;
    const int fd = m_folder->openBeneath(m_name, O_WRONLY | O_CREAT | O_EXCL, 0666, fault);
    if (fd < 0)
        return {ListWrite::Failed, fault};
    m_folder->shareMadeFile(fd);
    ::close(fd);
    return {};
}

ListWrite ListFile::add(const ListLines &shown, const ShownLine &last, const QStringList &drawings,
                       const platform::LockWait &wait)
{
    QStringList lines;
    for (const QString &path : drawings) {
        if (fitsOnOneLine(path))
            lines << joinListLine(path, defaultLabel(path));
    }
    if (lines.isEmpty())
        return {};
    if (shown.isUtf16())
        return change(shown, ListChange::append(lines, last), wait);
    return addInPlace(shown, last, appendedLines(lines, shown), wait);
}

// Only the lines added are written, after checking under the lock that the
// file is still the version shown and still ends with the last line shown;
// a list with a second name is replaced instead (platform::appendFile()).
ListWrite ListFile::addInPlace(const ListLines &shownLines, const ShownLine &last, const QByteArray &added,
                               const platform::LockWait &wait)
{
    if (!m_folder)
        return {ListWrite::Missing};
    // A copy: `shownLines` may be this list's own lines, which a read replaces.
    const ListLines shown = shownLines;
    ListWrite result;
    struct stat after {};
    const platform::FileFault fault = platform::appendFile(
        *m_folder, m_name,
        [&](int fd, const struct stat &status, QByteArray &out) {
            if (!stillListed())
                result = ListWrite::Unlisted;
            else if (shown.isGone() || !shown.isVersionOf(status) || !shown.endsWith(fd, last))
                result = ListWrite::Changed;
            else
                out = added;
            return result.ok() ? platform::FileFault{} : kStopped;
        },
        &listRewriteFiles, wait, &after);
    if (result.ok() && fault.ok()) {
        result.setUnread(extend(shown, added, after));
        return result;
    }
    if (result.ok())
        result = writeRefused(fault);
    result.setUnread(readAfter(result));
    return result;
}

ListWrite ListFile::change(const ListLines &shownLines, const ListChange &change, const platform::LockWait &wait)
{
    if (!m_folder)
        return {ListWrite::Missing};
    // A copy: `shownLines` may be this list's own lines, which a read replaces.
    const ListLines shown = shownLines;
    ListWrite result;
    const platform::FileFault fault = platform::spliceFile(
        *m_folder, m_name,
        [&](int fd, const struct stat &status, platform::Splice &splice) {
            // A list the index no longer names is not written.
            result = stillListed() ? ListWrite::Done : ListWrite::Unlisted;
            if (!result.ok())
                return kStopped;
            // The file as it stands under the lock, against the version
            // shown (its times, a quick test) and the bytes the window
            // showed of what the change acts on (the proof).
            if (shown.isGone() || !shown.isVersionOf(status) || !change.holdsShown(fd, shown)) {
                result = ListWrite::Changed;
                return platform::FileFault{};
            }
            return change.splice(fd, shown, splice);
        },
        &listRewriteFiles, wait);
    if (result.ok() && !fault.ok())
        result = writeRefused(fault);
    result.setUnread(readAfter(result));
    return result;
}

// What a write the file core refused tells: a list that is gone was removed,
// or renamed with its library, and neither is made again.
ListWrite ListFile::writeRefused(const platform::FileFault &fault) const
{
    // Written after its lock lapsed, while another writer renamed or deleted
    // the library: the list written to is no longer the library's.
    if (isLapse(fault) && !stillListed())
        return {ListWrite::Unlisted, fault};
    if (fault.kind != platform::FileFault::Missing)
        return {ListWrite::Failed, fault};
    return stillListed() ? ListWrite(ListWrite::Missing) : ListWrite(ListWrite::Unlisted);
}

// After a change: the version on disk. Where the file no longer held what
// was shown, it is read afresh, even if its times and size are those of the
// version read before (a file system keeping whole seconds): the lines read
// of that version are not given again, and the user's repeat acts on what
// the file holds.
platform::FileFault ListFile::readAfter(const ListWrite &result)
{
    return result.outcome() == ListWrite::Changed ? readAfresh() : refresh();
}

// The version after an addition, found without reading the whole file again
// where the addition is plainly that; its table is the one the folder's
// other windows take for it.
platform::FileFault ListFile::extend(const ListLines &shown, const QByteArray &added, const struct stat &after)
{
    if (ListLines extended = shown.extendedBy(added, after, m_tables.get()); extended.m_version) {
        m_lines = std::move(extended);
        return m_fault = {};
    }
    return refresh();
}

} // namespace library
