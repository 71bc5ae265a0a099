#include "libedit/liblist.h"

#include "library/listfile.h"
#include "insert/blockcommand.h"
#include "platform/textcodec.h"
#include "platform/textfile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace libedit {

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
    return library::splitListLine(line).path;
}

QString labelOfLine(const QString &line)
{
    return library::splitListLine(line).label;
}

QString makeLine(const QString &path, const QString &label)
{
    return path + QLatin1Char(';') + label;
}

QString defaultLabel(const QString &pathOrName)
{
    // A file may be named "a;b.dwg": a ";" kept in the label would move the
    // line's split at its last ";" into the label, and the line would read
    // back as another drawing.
    return insert::blockName(pathOrName).remove(QLatin1Char(';'));
}

bool fitsOnOneLine(const QString &path)
{
    return !path.contains(QLatin1Char('\n')) && !path.contains(QLatin1Char('\r'));
}

QString lineBreakRefusal() { return QStringLiteral("A drawing whose name holds a line break cannot be added."); }

QString labelProblem(const QString &label)
{
    if (label.contains(QLatin1Char(';')) || label.contains(QLatin1Char('\r')) || label.contains(QLatin1Char('\n')))
        return QStringLiteral("A drawing label cannot hold \";\" or a line break.");
    return {};
}

ListWrite rewriteList(const QString &listFile, const QStringList &expected, const QStringList &lines,
                      platform::FileFault *why, const std::function<bool()> &stillListed)
{
    // The check and the rename happen under one hold of the list's lock: a
    // change another process makes in between would otherwise be written
    // over unseen. A rename or delete of the library takes it too, so none
    // falls between them.
    ListWrite result = ListWrite::Failed;
    const platform::FileFault fault = platform::changeFile(
        listFile,
        [&](QByteArray &content, bool exists) {
            result = stillListed && !stillListed() ? ListWrite::Unlisted : exists ? ListWrite::Done : ListWrite::Missing;
            // A list the index no longer names, or one that is gone, is
            // neither written nor made again.
            if (result != ListWrite::Done)
                return platform::FileFault{platform::FileFault::Missing, ENOENT};
            platform::LineFile current;
            current.decode(content);
            if (current.lines() != expected)
                result = ListWrite::Changed;
            // Lines not changed keep their bytes: a line saved on Windows stays as it was.
            else
                content = current.encode(lines);
            return platform::FileFault{};
        },
        &rewriteFiles);
    if (!fault.ok() && fault.kind != platform::FileFault::Missing)
        result = ListWrite::Failed;
    if (why)
        *why = fault;
    return result;
}

bool createListFile(const QString &listFile, platform::FileFault *why)
{
    const int fd = ::open(QFile::encodeName(listFile).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (why)
        *why = fd < 0 ? platform::FileFault::fromErrno(errno) : platform::FileFault{};
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

QString listCreateMessage(const QString &name, const QString &listFile, const platform::FileFault &why)
{
    if (why.error == EEXIST)
        return QStringLiteral("A library list named \"%1\" already exists:\r\n%2").arg(name, listFile);
    return QStringLiteral("A library list named \"%1\" cannot be made:\r\n%2\r\n%3").arg(name, listFile, why.reason());
}

QString listWriteMessage(ListWrite result, const QString &listFile, const platform::FileFault &why)
{
    switch (result) {
    case ListWrite::Done:
        return {};
    case ListWrite::Changed:
        return QStringLiteral("The library list was changed by someone else:\r\n%1\r\nIt has been read again; please repeat your change.").arg(listFile);
    case ListWrite::Missing:
        return QStringLiteral("The library list file is missing:\r\n%1").arg(listFile);
    case ListWrite::Unlisted:
        return QStringLiteral("The library was renamed or deleted by someone else:\r\n%1\r\n"
                              "Nothing was written. The library names have been read again.").arg(listFile);
    case ListWrite::Failed:
        break;
    }
    QStringList text{QStringLiteral("The library list could not be written:"), listFile};
    if (!why.ok())
        text << why.reason();
    // The reason of a list that could not be read says so itself.
    if (why.kind != platform::FileFault::Unreadable)
        text << QStringLiteral("It is unchanged.");
    return text.join(QStringLiteral("\r\n"));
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
