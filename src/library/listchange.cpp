#include "library/listchange.h"

#include "filecore/readfile.h"
#include "filecore/textcodec.h"

#include <algorithm>

#include <sys/stat.h>

namespace library {

ListChange ListChange::append(QStringList lines, ShownLine last)
{
    return {Kind::Append, {std::move(last)}, std::move(lines)};
}
ListChange ListChange::remove(ShownLine line) { return {Kind::Remove, {std::move(line)}}; }
ListChange ListChange::swapWithNext(ShownLine upper, ShownLine lower)
{
    return {Kind::Swap, {std::move(upper), std::move(lower)}};
}
ListChange ListChange::relabel(ShownLine line, const QString &label)
{
    return {Kind::Relabel, {std::move(line)}, {label}};
}
ListChange ListChange::removeAll(QList<ShownLine> shown) { return {Kind::RemoveAll, std::move(shown)}; }

bool ListChange::inRange(int count) const
{
    const int at = index();
    switch (m_kind) {
    case Kind::Remove:
    case Kind::Relabel:
        return at >= 0 && at < count;
    case Kind::Swap:
        return at >= 0 && at + 1 < count && m_shown.value(1).index == at + 1;
    case Kind::Append:
    case Kind::RemoveAll:
        break;
    }
    return true;
}

bool ListChange::holdsShown(int fd, const ListLines &shown) const
{
    if (m_kind == Kind::Append)
        return shown.endsWith(fd, m_shown.value(0));
    return std::all_of(m_shown.begin(), m_shown.end(), [&](const ShownLine &line) { return shown.holds(fd, line); });
}

QStringList ListChange::applied(QStringList lines) const
{
    if (!inRange(int(lines.size())))
        return lines;
    const int at = index();
    switch (m_kind) {
    case Kind::Append:
        return lines + m_lines;
    case Kind::Remove:
        lines.removeAt(at);
        break;
    case Kind::Swap:
        lines.swapItemsAt(at, at + 1);
        break;
    case Kind::Relabel:
        lines[at] = joinListLine(splitListLine(lines[at]).path, m_lines.value(0));
        break;
    case Kind::RemoveAll:
        return {};
    }
    return lines;
}

platform::FileFault ListChange::splice(int fd, const ListLines &shown, platform::Splice &out) const
{
    if (!inRange(shown.count(View::All)))
        return {};
    if (shown.isUtf16())
        return spliceWhole(fd, out);
    spliceLines(shown, out);
    return {};
}

// A UTF-16 list is decoded whole and written back whole in UTF-16.
platform::FileFault ListChange::spliceWhole(int fd, platform::Splice &out) const
{
    QByteArray content;
    struct stat status {};
    if (const platform::FileFault fault = platform::readOpenFile(fd, content, status); !fault.ok())
        return fault;
    platform::LineFile file;
    file.decode(content);
    if (QByteArray changed = file.encode(applied(file.lines())); changed != content)
        out.put(std::move(changed));
    return {};
}

// A list of single-byte lines (UTF-8 or Windows-1252) with the change made
// in place: every line it does not touch keeps its bytes and its ending,
// copied from the old file, and a line it writes is UTF-8 ended by CR LF.
// The lines it moves or relabels are the bytes the window showed, which the
// file was found to hold (holdsShown()).
void ListChange::spliceLines(const ListLines &shown, platform::Splice &out) const
{
    const qint64 size = shown.size();
    const auto keepFrom = [&](qint64 from) { out.keep(from, size - from); };
    const auto lineAt = [&](int index) { return shown.span(index, View::All); };
    const int at = index();
    switch (m_kind) {
    case Kind::Append:
        keepFrom(0);
        out.put(appendedLines(m_lines, shown));
        return;
    case Kind::Remove: {
        const LineSpan s = lineAt(at);
        out.keep(0, s.start);
        keepFrom(s.start + s.length + s.ending);
        return;
    }
    case Kind::Swap: {
        const ShownLine &upper = m_shown.value(0), &lower = m_shown.value(1);
        if (upper.bytes == lower.bytes)
            return;
        const LineSpan a = lineAt(at), b = lineAt(at + 1);
        // Each ending stays where it was: a last line without one stays without.
        out.keep(0, a.start);
        out.put(lower.bytes);
        out.keep(a.start + a.length, a.ending);
        out.put(upper.bytes);
        out.keep(b.start + b.length, b.ending);
        keepFrom(b.start + b.length + b.ending);
        return;
    }
    case Kind::Relabel: {
        const ShownLine &line = m_shown.value(0);
        // The whole line, however long: its path is written back whole.
        const QString path = splitListLine(platform::decodeLine(line.bytes)).path;
        const QByteArray relabelled = joinListLine(path, m_lines.value(0)).toUtf8();
        if (relabelled == line.bytes)
            return;
        const LineSpan s = lineAt(at);
        out.keep(0, s.start);
        out.put(relabelled);
        keepFrom(s.start + s.length);
        return;
    }
    case Kind::RemoveAll:
        // A byte-order mark stays: the file keeps its encoding.
        if (shown.count(View::All) > 0)
            out.keep(0, lineAt(0).start);
        return;
    }
}

} // namespace library
