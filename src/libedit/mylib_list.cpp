/*
 * Reads and edits the personal list file line by line. Every edit goes through rewrite: it rereads
 * the whole file, checks that it still holds the paths the caller showed, applies a lambda to the
 * lines and writes them back through a side copy. Entries are counted by entryLines, which skips
 * empty lines, so an entry index maps to a line position.
 */
#include "libedit/mylib_list.h"

#include "browse/listfile.h"
#include "platform/textfile.h"

#include <QFileInfo>

namespace libedit {
namespace {

// Positions of the lines that are entries.
QList<int> entryLines(const QStringList &lines)
{
    QList<int> at;
    for (int i = 0; i < lines.size(); ++i)
        if (!lines[i].isEmpty())
            at << i;
    return at;
}

QStringList pathsOf(const QStringList &lines)
{
    QStringList paths;
    for (int i : entryLines(lines))
        paths << browse::splitListLine(lines[i]).path;
    return paths;
}

QString lineFor(const QString &path) { return path + QLatin1Char(';') + labelForDrawing(path); }

} // namespace

PersonalList::PersonalList(const QString &path) : m_path(path) {}

bool PersonalList::createIfAbsent() const { return platform::createIfAbsent(m_path); }

QStringList PersonalList::paths(bool *ok) const { return pathsOf(platform::readLines(m_path, ok)); }

QString PersonalList::label(int entry) const
{
    const QStringList lines = platform::readLines(m_path);
    const QList<int> at = entryLines(lines);
    return entry >= 0 && entry < at.size() ? browse::splitListLine(lines[at[entry]]).label : QString();
}

template <class Edit> PersonalList::Result PersonalList::rewrite(const QStringList *shown, Edit edit) const
{
    bool ok = false;
    QStringList lines = platform::readLines(m_path, &ok);
    if (!ok)
        return Result::Unreadable;
    // With `shown` given, any difference between the file's entry paths and those the caller
    // displayed returns Changed before anything is edited, so an index taken from the window never
    // hits a different entry.
    if (shown && pathsOf(lines) != *shown)
        return Result::Changed;
    edit(lines);
    return write(lines) ? Result::Done : Result::Unwritable;
}

bool PersonalList::write(const QStringList &lines) const
{
    // The rewrite copy lies beside the list under the list's own name.
    const QFileInfo fi(m_path);
    const QString copy = fi.absolutePath() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral(".ls$");
    return platform::writeLines(m_path, lines, copy);
}

PersonalList::Result PersonalList::append(const QStringList &drawings) const
{
    // A list removed since the window opened starts again empty.
    platform::createIfAbsent(m_path);
    // Passing no shown list skips the Changed check, since appending does not depend on entry
    // positions.
    return rewrite(nullptr, [&](QStringList &lines) {
        for (const QString &d : drawings)
            lines << lineFor(d);
    });
}

PersonalList::Result PersonalList::remove(int entry, const QStringList &shown) const
{
    return rewrite(&shown, [entry](QStringList &lines) {
        const QList<int> at = entryLines(lines);
        if (entry >= 0 && entry < at.size())
            lines.removeAt(at[entry]);
    });
}

PersonalList::Result PersonalList::relabel(int entry, const QString &label, const QStringList &shown) const
{
    return rewrite(&shown, [&](QStringList &lines) {
        const QList<int> at = entryLines(lines);
        if (entry >= 0 && entry < at.size())
            lines[at[entry]] = browse::splitListLine(lines[at[entry]]).path + QLatin1Char(';') + label;
    });
}

// Writes an empty list without reading the file first, so it never reports Unreadable or Changed.
PersonalList::Result PersonalList::clear() const { return write({}) ? Result::Done : Result::Unwritable; }

QString labelForDrawing(const QString &path)
{
    // Takes the later of the last '/' and '\\'. With neither present, slash is -1 and the whole
    // path is kept.
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    QString name = path.mid(slash + 1).toUpper();
    // Example: "c:\\x\\Plan.dwg.dwg" upper-cases to "PLAN.DWG.DWG" and loses both ".DWG" to become
    // "PLAN"; a third one would stay.
    for (int n = 0; n < 2; ++n) {
        const qsizetype at = name.indexOf(QLatin1String(".DWG"));
        if (at < 0)
            break;
        name.remove(at, 4);
    }
    name.remove(QLatin1Char(';'));
    return name;
}

bool isValidLabel(const QString &label)
{
    return !label.contains(QLatin1Char(';')) && !label.contains(QLatin1Char('\r')) && !label.contains(QLatin1Char('\n'));
}

} // namespace libedit
