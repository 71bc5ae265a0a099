// The line format of a list, and what the user is told of a line or a list
// that cannot be kept or read.
#include "library/listfile.h"

#include "filecore/paths.h"

#include <cerrno>

namespace library {

ListEntry splitListLine(QStringView line)
{
    const qsizetype semi = line.lastIndexOf(QLatin1Char(';'));
    if (semi < 0)
        return {line.toString(), QString()};
    return {line.first(semi).toString(), line.sliced(semi + 1).toString()};
}

QString joinListLine(const QString &path, const QString &label)
{
    return path + QLatin1Char(';') + label;
}

QString defaultLabel(const QString &path)
{
    // A file may be named "a;b.dwg": a ";" kept in the label would move the
    // line's split at its last ";" into the label, and the line would read
    // back as another drawing.
    return platform::drawingName(path).remove(QLatin1Char(';'));
}

bool fitsOnOneLine(const QString &path)
{
    return !path.contains(QLatin1Char('\n')) && !path.contains(QLatin1Char('\r'));
}

QString lineBreakRefusal() { return QStringLiteral("A drawing whose name holds a line break cannot be added."); }

QString labelProblem(const QString &label)
{
    if (label.contains(QLatin1Char(';')) || !fitsOnOneLine(label))
        return QStringLiteral("A drawing label cannot hold \";\" or a line break.");
    return {};
}

QByteArray appendedLines(const QStringList &lines, const ListLines &shown)
{
    QByteArray out;
    if (const int count = shown.count(View::All); count > 0 && shown.span(count - 1, View::All).ending == 0)
        out += "\r\n";
    for (const QString &line : lines)
        out += line.toUtf8() + "\r\n";
    return out;
}

QString listUnreadable(const QString &path, const platform::FileFault &why)
{
    if (why.kind == platform::FileFault::NotAFile && why.error != EISDIR)
        return path + QStringLiteral(" could not be read: it is not a plain file (a pipe or a device).");
    return platform::couldNotRead(path, why);
}

} // namespace library
