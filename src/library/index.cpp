#include "library/index.h"

#include "filecore/copyfile.h"
#include "filecore/filereplace.h"
#include "filecore/folder.h"
#include "filecore/profiletext.h"
#include "filecore/readfile.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <map>

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace library {
namespace {

const QString kSection = QStringLiteral("Library");
const QLatin1StringView kListSuffix(".lst");

// The names a library's files take in the master folder, each as long as
// it can get: the list itself, the hidden temporary file of a rewrite, the
// list's own rewrite file, the lock and its holder file (named in lower
// case). The process id is the longest the kernel hands out.
struct DerivedName {
    const char *before;
    const char *after;
    bool lowerCase;
};
constexpr DerivedName kDerivedNames[] = {
    {"", ".lst", false},
    {".", ".lst.ffffffff-4194304.ffffffff.tmp", false},
    {"", ".ffffffff-4194304.ffffffff.ls$", false},
    {".", ".lst.lock", true},
    {".", ".lst.held", true},
};

// The longest of those names in bytes, as the file system is given them.
qsizetype longestFileName(const QString &name)
{
    qsizetype longest = 0;
    for (const DerivedName &d : kDerivedNames) {
        const QString stem = d.lowerCase ? name.toLower() : name;
        const qsizetype bytes = qsizetype(qstrlen(d.before)) + QFile::encodeName(stem).size() + qsizetype(qstrlen(d.after));
        longest = std::max(longest, bytes);
    }
    return longest;
}

// The file system's limit on one name in `folder`.
qsizetype nameLimit(const platform::Folder &folder)
{
    const long limit = folder.isOpen() ? ::fpathconf(folder.fd(), _PC_NAME_MAX) : -1;
    return limit > 0 ? qsizetype(limit) : qsizetype(NAME_MAX);
}

// K of a "libK" key; 0 for any other key, more than kMaxLibraries for a K
// too long to count.
qint64 libraryNumber(const QString &key)
{
    static const QRegularExpression libKey(QStringLiteral("^lib([1-9][0-9]*)$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = libKey.match(key);
    if (!m.hasMatch())
        return 0;
    bool ok = false;
    const qint64 k = m.captured(1).toLongLong(&ok);
    return ok ? k : qint64(kMaxLibraries) + 1;
}

bool holdsMoreThanKept(const QList<platform::ProfileEntry> &entries)
{
    return std::any_of(entries.begin(), entries.end(),
                       [](const platform::ProfileEntry &e) { return libraryNumber(e.key) > kMaxLibraries; });
}

// The "libK" entries in the order of K; the first of a key wins, as for
// every reader.
std::map<qint64, platform::ProfileEntry> byNumber(const QList<platform::ProfileEntry> &entries)
{
    std::map<qint64, platform::ProfileEntry> out;
    for (const platform::ProfileEntry &e : entries) {
        const qint64 k = libraryNumber(e.key);
        if (k >= 1 && k <= kMaxLibraries)
            out.try_emplace(k, e);
    }
    return out;
}

QStringList namesOf(const QList<platform::ProfileEntry> &entries)
{
    QStringList names;
    for (const auto &[k, e] : byNumber(entries))
        names.append(e.value);
    return names;
}

// The section as written: one blank entry, then the count and the names. An
// entry this program refuses goes back as it stood in the file, so what a
// colleague's program wrote there (a NUL, blanks) is kept whole; a name it
// takes is written so that it reads back as the same name (" Doors ", which
// a colleague's program may have written in quotes, keeps its blanks and so
// its list file).
QStringList sectionLines(const QStringList &names, const QList<platform::ProfileEntry> &before)
{
    QHash<QString, QString> stored;
    for (const auto &[k, e] : byNumber(before))
        stored.insert(e.value, e.stored);
    QStringList lines{QStringLiteral(" "), QStringLiteral("libnum=%1").arg(names.size())};
    for (qsizetype k = 0; k < names.size(); ++k) {
        const QString &name = names[k];
        const QString value = nameProblem(name).isEmpty() ? platform::storedValue(name) : stored.value(name, name);
        lines.append(QStringLiteral("lib%1=").arg(k + 1) + value);
    }
    return lines;
}

QString changeFailure(const QString &indexFile, const platform::FileFault &fault)
{
    return QStringLiteral("The library index could not be changed:\r\n%1\r\n%2").arg(indexFile, fault.reason());
}

// The change, checked and sorted; false with `message` set when refused.
bool checkedChange(const QString &indexFile, const IndexChange &change, QStringList &names, QString &message)
{
    message.clear();
    if (!change(names, &message))
        return false;
    if (names.size() > kMaxLibraries) {
        message = QStringLiteral("The library index cannot hold more than %1 libraries:\r\n%2").arg(kMaxLibraries).arg(indexFile);
        return false;
    }
    sortNames(names);
    return true;
}

// fn(name) for each entry of `folder`, read beneath its handle, until fn
// returns false.
template <class Fn> void forEachEntry(const platform::Folder &folder, Fn fn)
{
    const int fd = folder.isOpen() ? ::openat(folder.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    DIR *dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!dir) {
        if (fd >= 0)
            ::close(fd);
        return;
    }
    while (const dirent *e = ::readdir(dir)) {
        if (!fn(QFile::decodeName(e->d_name)))
            break;
    }
    ::closedir(dir);
}

} // namespace

QString indexFileName(const platform::Folder &folder)
{
    return entryName(folder, QStringLiteral("Quorvel.ini"));
}

QString entryName(const platform::Folder &folder, const QString &name)
{
    struct stat st {};
    if (!folder.isOpen() || ::fstatat(folder.fd(), QFile::encodeName(name).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        return name;
    QString found = name;
    forEachEntry(folder, [&](const QString &entry) {
        if (entry.compare(name, Qt::CaseInsensitive) != 0)
            return true;
        found = entry;
        return false;
    });
    return found;
}

QStringList listFileNames(const platform::Folder &folder)
{
    QStringList names;
    forEachEntry(folder, [&](const QString &entry) {
        // Hidden files are a writer's own; a folder is no list.
        struct stat st {};
        if (entry.endsWith(kListSuffix, Qt::CaseInsensitive) && !entry.startsWith(QLatin1Char('.'))
            && ::fstatat(folder.fd(), QFile::encodeName(entry).constData(), &st, 0) == 0 && S_ISREG(st.st_mode))
            names << entry;
        return true;
    });
    std::sort(names.begin(), names.end());
    return names;
}

QString listFilePattern()
{
    return QLatin1Char('*') + kListSuffix;
}

platform::TempName listRewriteFiles(const QString &listFile)
{
    QString stem = listFile;
    if (stem.endsWith(kListSuffix, Qt::CaseInsensitive))
        stem.chop(kListSuffix.size());
    return {stem, QStringLiteral(".ls$")};
}

QString nameProblem(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("A library name cannot be empty.");
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("\"%1\" cannot name a library.").arg(name);
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return QStringLiteral("A library name cannot hold \"/\", \"\\\" or a control character.");
    }
    return {};
}

QString newNameProblem(const QString &name, const platform::Folder &folder)
{
    if (name.isEmpty())
        return QStringLiteral("Please type a library name.");
    if (QString problem = nameProblem(name); !problem.isEmpty())
        return problem;
    // The index's reader trims a value and strips the quotes around it: such
    // a name would come back as another, and its list file would never be
    // found again.
    if (name != name.trimmed())
        return QStringLiteral("A library name cannot begin or end with a blank: the library index would not keep it as typed.");
    if (name.size() >= 2 && name.front() == name.back() && (name.front() == QLatin1Char('"') || name.front() == QLatin1Char('\'')))
        return QStringLiteral("A library name cannot be wrapped in quotes: the library index would not keep it as typed.");
    // Made now, such a library could never be changed: each rewrite of its
    // list needs a file whose name is longer still.
    const qsizetype limit = nameLimit(folder);
    if (longestFileName(name) > limit)
        return QStringLiteral("This library name is too long: its list file, or the files that rewrite it, would not fit "
                              "the file system of the master folder, whose names hold at most %1 bytes.\r\n"
                              "Please type a shorter name.")
            .arg(limit);
    return {};
}

QString listFileName(const QString &name)
{
    return nameProblem(name).isEmpty() ? name + kListSuffix : QString();
}

QString listFilePath(const MasterFolder &master, const QString &name)
{
    const QString file = listFileName(name);
    return file.isEmpty() ? QString() : master.folder().filePath(file);
}

QString refusedLibrary(const QString &name)
{
    return QStringLiteral("The library \"%1\" was refused and not opened:\r\n%2").arg(name, nameProblem(name));
}

void sortNames(QStringList &names)
{
    std::stable_sort(names.begin(), names.end(),
                     [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
}

bool holdsName(const QStringList &names, const QString &name) { return names.contains(name, Qt::CaseInsensitive); }

Index::Index(const MasterFolder &master)
{
    const platform::Folder &folder = master.folder();
    const QString name = indexFileName(folder);
    m_path = folder.filePath(name);
    // Stamped before it is read: a change in between is seen as a change.
    m_folder = master.handle();
    m_stamp = stampOf(folder, name);
    m_names = namesOf(platform::readProfile(folder, name, &m_fault).section(kSection));
}

Index::Stamp Index::stampOf(const platform::Folder &folder, const QString &name)
{
    struct stat st {};
    // Followed as the read follows it: a link's target is what is read.
    if (!folder.isOpen() || ::fstatat(folder.fd(), QFile::encodeName(name).constData(), &st, 0) != 0)
        return std::nullopt;
    return platform::FileStamp::of(st);
}

bool Index::isCurrent() const
{
    return !m_folder || stampOf(*m_folder, indexFileName(*m_folder)) == m_stamp;
}

bool Index::isUnreadable() const
{
    return !m_fault.ok() && m_fault.kind != platform::FileFault::Missing && m_fault.kind != platform::FileFault::NoFolder;
}

QString unreadableMessage(const Index &index)
{
    return QStringLiteral("The library index ") + platform::couldNotRead(index.path(), index.fault());
}

bool isUnlisted(const MasterFolder &master, const QString &name)
{
    if (master.isEmpty())
        return false;
    const Index index(master);
    const bool readable = index.fault().ok() || index.fault().kind == platform::FileFault::Missing;
    return readable && !holdsName(index.names(), name);
}

QString unlistedLibrary(const QString &name)
{
    return QStringLiteral("Library - %1 - is no longer in the Library Index.\r\n"
                          "It has been renamed or deleted. Please select a Library from the Library List.")
        .arg(name);
}

platform::FileFault changeSharedFile(const MasterFolder &master, const std::function<platform::FileFault(platform::ProfileText &)> &edit,
                                     const platform::LockWait &wait)
{
    return platform::changeProfile(master.folder(), indexFileName(master.folder()), edit, wait);
}

std::optional<QStringList> changeIndex(const MasterFolder &master, const IndexChange &change, QString *error,
                                       const platform::LockWait &wait)
{
    const QString indexFile = master.folder().filePath(indexFileName(master.folder()));
    QString message;
    std::optional<QStringList> written;
    const platform::FileFault fault = changeSharedFile(
        master,
        [&](platform::ProfileText &text) -> platform::FileFault {
            written.reset();
            const QList<platform::ProfileEntry> entries = text.section(kSection);
            if (holdsMoreThanKept(entries))
                return {platform::FileFault::TooLarge, 0};
            QStringList names = namesOf(entries);
            if (!checkedChange(indexFile, change, names, message))
                return {platform::FileFault::Other, 0};
            text.replaceSection(kSection, sectionLines(names, entries));
            written = names;
            return {};
        },
        wait);
    // A refused change says why itself (a missing index is then left missing).
    if (!fault.ok()) {
        if (written || message.isEmpty())
            message = changeFailure(indexFile, fault);
        written.reset();
    }
    if (!written && error)
        *error = message;
    return written;
}

platform::FileFault copyNewFile(const platform::Folder &from, const platform::Folder &to, const QString &name)
{
    platform::FileFault fault;
    const int in = from.openToRead(name, fault);
    if (in < 0)
        return fault;
    const int out = to.openBeneath(name, O_WRONLY | O_CREAT | O_EXCL, 0666, fault);
    if (out < 0) {
        ::close(in);
        return fault.error == EEXIST ? platform::FileFault{platform::FileFault::Other, EEXIST} : fault;
    }
    to.shareMadeFile(out);
    // Synced before it counts as copied: after a power cut the folder holds
    // the whole file or none that this copy made.
    const platform::CopiedBytes copied = platform::copyOpenFile(in, out);
    ::close(in);
    ::close(out);
    if (copied.ok())
        return {};
    ::unlinkat(to.fd(), QFile::encodeName(name).constData(), 0);
    if (copied.readError)
        return {platform::FileFault::Unreadable, copied.readError};
    return platform::FileFault::fromErrno(copied.writeError);
}

} // namespace library
