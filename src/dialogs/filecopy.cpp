/*
 * Checks a drawing's path and holds the file open, then copies from that open descriptor into a
 * folder without reading the path again. DrawingSource stats the name, refuses anything but a
 * non-empty regular file, opens it read-only without blocking and checks the open file again. It
 * keeps that file's status for the same-file test and for the copy's permissions. copyDrawing
 * refuses a bad source, reports a copy onto the same file, checks the folder, writes a temporary
 * file there and renames it over the target. copyTarget reuses an existing name that differs only
 * in case, and folderNameProblem vets names for new folders.
 */
#include "dialogs/filecopy.h"

#include "filecore/copyfile.h"
#include "filecore/filereplace.h"
#include "filecore/paths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace dialogs {

namespace {

QString systemText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Why a file of status `st` is no drawing to copy; "" when it may be one.
QString kindProblem(const struct stat &st)
{
    // Order matters: a folder, pipe or device is named as such, and size is judged only for a
    // regular file, so an empty pipe reads as a pipe, not as empty.
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("it is a folder, not a drawing");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("it is a pipe, not a drawing");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return QStringLiteral("it is a device, not a drawing");
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("it is not a plain file");
    if (st.st_size == 0)
        return QStringLiteral("it is empty");
    return {};
}

QString openProblem(int error)
{
    // A vanished file gets its own wording; any other errno gets the system's text.
    return error == ENOENT ? QStringLiteral("the drawing no longer exists") : systemText(error);
}

} // namespace

DrawingSource::DrawingSource(const QString &path)
    : m_path(path)
{
    const QByteArray name = QFile::encodeName(path);
    // Looked at before it is opened, so a device is not even opened; the
    // open file is checked again, as the name may have changed meanwhile.
    struct stat named {};
    // stat follows links, so a link to a device is judged as the device.
    if (::stat(name.constData(), &named) != 0) {
        m_problem = openProblem(errno);
        return;
    }
    m_problem = kindProblem(named);
    if (!m_problem.isEmpty())
        return;
    // O_NONBLOCK keeps the open of a pipe from waiting for a writer, O_NOCTTY keeps a terminal
    // from becoming the controlling one, and O_CLOEXEC keeps the descriptor out of child
    // processes.
    m_fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (m_fd < 0) {
        m_problem = openProblem(errno);
        return;
    }
    if (::fstat(m_fd, &m_status) != 0)
        m_problem = systemText(errno);
    else
        m_problem = kindProblem(m_status);
    if (!m_problem.isEmpty()) {
        ::close(m_fd);
        // With a problem the descriptor is closed and set to -1, so isFile is false for every
        // path.
        m_fd = -1;
    }
}

DrawingSource::~DrawingSource()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QString DrawingSource::refusal() const
{
    return QStringLiteral("Cannot copy %1: %2.").arg(m_path, m_problem);
}

bool DrawingSource::isFile(const QString &other) const
{
    struct stat st {};
    // Same device and inode as the open file; a missing target, or a source never opened, gives
    // false.
    return m_fd >= 0 && ::stat(QFile::encodeName(other).constData(), &st) == 0 && st.st_dev == m_status.st_dev
        && st.st_ino == m_status.st_ino;
}

QString folderProblem(const QString &folder)
{
    const QFileInfo fi(folder);
    // A name of spaces only counts as missing.
    if (folder.trimmed().isEmpty() || !fi.exists())
        return QStringLiteral("The folder %1 does not exist.").arg(folder);
    if (!fi.isDir())
        return QStringLiteral("%1 is not a folder.").arg(folder);
    if (!fi.isWritable())
        return QStringLiteral("The folder %1 cannot be written to.").arg(folder);
    return {};
}

QString copyTarget(const QString &folder, const QString &fileName)
{
    const QString exact = platform::joinPath(folder, fileName);
    struct stat st {};
    // lstat, so a link at the exact name counts as present even when it points nowhere.
    if (::lstat(QFile::encodeName(exact).constData(), &st) == 0)
        return exact;
    QString found;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QString name = it.nextFileInfo().fileName();
        // With PLAN.DWG and Plan.dwg both present and fileName plan.dwg, PLAN.DWG wins, since 'L'
        // sorts before 'l'.
        if (name.compare(fileName, Qt::CaseInsensitive) == 0 && (found.isEmpty() || name < found))
            found = name;
    }
    return found.isEmpty() ? exact : platform::joinPath(folder, found);
}

CopyOutcome copyDrawing(const DrawingSource &source, const QString &target)
{
    if (!source.problem().isEmpty())
        return {CopyOutcome::Failed, source.refusal()};
    // Tested before the folder, so a drawing already in a read-only folder still counts as
    // SameFile, not Failed.
    if (source.isFile(target))
        return {CopyOutcome::SameFile, {}};
    const QString folder = QFileInfo(target).absolutePath();
    if (const QString problem = folderProblem(folder); !problem.isEmpty())
        return {CopyOutcome::Failed, problem};
    // The temporary sits in the target's folder so the rename stays in one file system; it is
    // removed on every early return.
    QTemporaryFile temp(QDir(folder).filePath(QStringLiteral(".copy-XXXXXX")));
    if (!temp.open())
        return {CopyOutcome::Failed, QStringLiteral("Cannot write in %1: %2").arg(folder, temp.errorString())};
    ::fchmod(temp.handle(), (source.mode() & 0777) | S_IWUSR);
    // On the disk before it takes the drawing's name: after a power cut the
    // name holds the old drawing or the whole new one, never an empty file.
    const platform::CopiedBytes copied = platform::copyOpenFile(source.handle(), temp.handle());
    if (copied.readError)
        return {CopyOutcome::Failed, QStringLiteral("Cannot read %1: %2").arg(source.path(), systemText(copied.readError))};
    if (copied.writeError)
        return {CopyOutcome::Failed, QStringLiteral("Cannot write %1: %2").arg(target, systemText(copied.writeError))};
    // Emptied since it was opened: an empty drawing is no copy.
    if (copied.bytes == 0)
        return {CopyOutcome::Failed, QStringLiteral("Cannot copy %1: it is empty.").arg(source.path())};
    // rename() replaces an existing target in one step.
    if (::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(target).constData()) != 0)
        return {CopyOutcome::Failed, QStringLiteral("Cannot replace %1: %2").arg(target, systemText(errno))};
    // The temporary's name is now the target's, so its removal is turned off.
    temp.setAutoRemove(false);
    platform::syncFolder(folder);
    return {CopyOutcome::Copied, {}};
}

QString folderNameProblem(const QString &name)
{
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("\"%1\" cannot be the name of a new folder.").arg(name);
    // The first offending character is named, e.g. "a/b" gives: A folder name cannot hold "/".
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\'))
            return QStringLiteral("A folder name cannot hold \"%1\".").arg(c);
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("A folder name cannot hold a control character.");
    }
    return {};
}

} // namespace dialogs
