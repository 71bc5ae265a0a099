#include "libedit/liblist.h"

#include "browse/listfile.h"
#include "insert/blockcommand.h"
#include "platform/filelock.h"
#include "platform/paths.h"
#include "platform/textfile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace libedit {

QString listFilePath(const QString &folder, const QString &name)
{
    return platform::joinPath(folder, name + QStringLiteral(".lst"));
}

platform::TempName rewriteFiles(const QString &listFile)
{
    QString stem = listFile;
    if (stem.endsWith(QLatin1String(".lst"), Qt::CaseInsensitive))
        stem.chop(4);
    return {stem, QStringLiteral(".ls$")};
}

QStringList readListLines(const QString &listFile, bool *ok)
{
    return platform::readLines(listFile, ok);
}

QString pathOfLine(const QString &line)
{
    return browse::splitListLine(line).path;
}

QString labelOfLine(const QString &line)
{
    return browse::splitListLine(line).label;
}

QString makeLine(const QString &path, const QString &label)
{
    return path + QLatin1Char(';') + label;
}

QString defaultLabel(const QString &pathOrName)
{
    return insert::blockName(pathOrName);
}

QString labelProblem(const QString &label)
{
    if (label.contains(QLatin1Char(';')) || label.contains(QLatin1Char('\r')) || label.contains(QLatin1Char('\n')))
        return QStringLiteral("A drawing label cannot hold \";\" or a line break.");
    return {};
}

ListWrite rewriteList(const QString &listFile, const QStringList &expected, const QStringList &lines)
{
    // Held from the check to the rename: a change another process makes in
    // between would otherwise be written over unseen.
    const platform::FileLock lock(listFile);
    if (!lock.isLocked())
        return ListWrite::Failed;
    platform::LineFile current;
    if (const platform::FileFault fault = current.read(listFile))
        return fault.kind == platform::FileFault::Missing ? ListWrite::Missing : ListWrite::Failed;
    if (current.lines() != expected)
        return ListWrite::Changed;
    // Lines not changed keep their bytes: a line saved on Windows stays as it was.
    return platform::replaceFile(listFile, current.encode(lines), rewriteFiles(listFile)) ? ListWrite::Failed
                                                                                          : ListWrite::Done;
}

bool createListFile(const QString &listFile)
{
    const int fd = ::open(QFile::encodeName(listFile).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

QString listWriteMessage(ListWrite result, const QString &listFile)
{
    switch (result) {
    case ListWrite::Done:
        return {};
    case ListWrite::Changed:
        return QStringLiteral("The library list was changed by someone else:\r\n%1\r\nIt has been read again; please repeat your change.").arg(listFile);
    case ListWrite::Missing:
        return QStringLiteral("The library list file is missing:\r\n%1").arg(listFile);
    case ListWrite::Failed:
        break;
    }
    return QStringLiteral("The library list could not be written:\r\n%1\r\nIt is unchanged.").arg(listFile);
}

QStringList withoutLine(QStringList lines, int index)
{
    if (index >= 0 && index < lines.size())
        lines.removeAt(index);
    return lines;
}

QStringList swapWithNext(QStringList lines, int upper)
{
    if (upper >= 0 && upper + 1 < lines.size())
        lines.swapItemsAt(upper, upper + 1);
    return lines;
}

QStringList relabelled(QStringList lines, int index, const QString &label)
{
    if (index >= 0 && index < lines.size())
        lines[index] = makeLine(pathOfLine(lines[index]), label);
    return lines;
}

} // namespace libedit
