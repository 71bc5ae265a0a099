#include "dialogs/filecopy.h"

#include "platform/filereplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace dialogs {

bool sameFile(const QString &a, const QString &b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

QString folderProblem(const QString &folder)
{
    const QFileInfo fi(folder);
    if (folder.trimmed().isEmpty() || !fi.exists())
        return QStringLiteral("The folder %1 does not exist.").arg(folder);
    if (!fi.isDir())
        return QStringLiteral("%1 is not a folder.").arg(folder);
    if (!fi.isWritable())
        return QStringLiteral("The folder %1 cannot be written to.").arg(folder);
    return {};
}

CopyOutcome copyDrawing(const QString &source, const QString &target)
{
    if (sameFile(source, target))
        return {CopyOutcome::SameFile, {}};
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return {CopyOutcome::Failed, QStringLiteral("Cannot read %1: %2").arg(source, in.errorString())};
    const QString folder = QFileInfo(target).absolutePath();
    if (const QString problem = folderProblem(folder); !problem.isEmpty())
        return {CopyOutcome::Failed, problem};
    QTemporaryFile temp(QDir(folder).filePath(QStringLiteral(".copy-XXXXXX")));
    if (!temp.open())
        return {CopyOutcome::Failed, QStringLiteral("Cannot write in %1: %2").arg(folder, temp.errorString())};
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() && in.error() != QFile::NoError)
            return {CopyOutcome::Failed, QStringLiteral("Cannot read %1: %2").arg(source, in.errorString())};
        if (temp.write(chunk) != chunk.size())
            return {CopyOutcome::Failed, QStringLiteral("Cannot write %1: %2").arg(target, temp.errorString())};
    }
    if (!temp.flush())
        return {CopyOutcome::Failed, QStringLiteral("Cannot write %1: %2").arg(target, temp.errorString())};
    temp.setPermissions(in.permissions() | QFileDevice::WriteOwner);
    // On the disk before it takes the drawing's name: after a power cut the
    // name holds the old drawing or the whole new one, never an empty file.
    if (::fsync(temp.handle()) != 0)
        return {CopyOutcome::Failed, QStringLiteral("Cannot write %1: %2").arg(target, QString::fromLocal8Bit(strerror(errno)))};
    // rename() replaces an existing target in one step.
    if (::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(target).constData()) != 0)
        return {CopyOutcome::Failed, QStringLiteral("Cannot replace %1: %2").arg(target, QString::fromLocal8Bit(strerror(errno)))};
    temp.setAutoRemove(false);
    platform::syncFolder(folder);
    return {CopyOutcome::Copied, {}};
}

QString folderNameProblem(const QString &name)
{
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("\"%1\" cannot be the name of a new folder.").arg(name);
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\'))
            return QStringLiteral("A folder name cannot hold \"%1\".").arg(c);
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("A folder name cannot hold a control character.");
    }
    return {};
}

} // namespace dialogs
