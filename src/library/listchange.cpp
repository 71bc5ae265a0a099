#include "library/listchange.h"

#include "platform/textcodec.h"

#include <algorithm>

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

bool ListChange::holdsShown(QByteArrayView content, const ListLines &shown) const
{
    if (m_kind == Kind::Append)
        return shown.endsWith(content, m_shown.value(0));
    return std::all_of(m_shown.begin(), m_shown.end(),
                       [&](const ShownLine &line) { return shown.holds(content, line); });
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

QByteArray ListChange::applied(const QByteArray &content, const ListLines &shown) const
{
    if (!inRange(shown.count(View::All)))
        return content;
    // A UTF-16 list is decoded whole and written back in UTF-16.
    if (shown.isUtf16()) {
        platform::LineFile file;
        file.decode(content);
        return file.encode(applied(file.lines()));
    }
    return spliced(content, shown);
}

// The bytes of a list of single-byte lines (UTF-8 or Windows-1252) with the
// change made in place: every line it does not touch keeps its bytes and
// its ending, and a line it writes is UTF-8 ended by CR LF.
QByteArray ListChange::spliced(const QByteArray &content, const ListLines &shown) const
{
    const int count = shown.count(View::All);
    const auto lineAt = [&](int index) { return shown.span(index, View::All); };
    const auto bytesOf = [&](const LineSpan &s) { return QByteArrayView(content).sliced(s.start, s.length); };
    const auto endingOf = [&](const LineSpan &s) { return QByteArrayView(content).sliced(s.start + s.length, s.ending); };
    const int at = index();
    QByteArray out;
    switch (m_kind) {
    case Kind::Append:
        return content + appendedLines(m_lines, shown);
    case Kind::Remove: {
        const LineSpan s = lineAt(at);
        return QByteArray(content).remove(s.start, s.length + s.ending);
    }
    case Kind::Swap: {
        const LineSpan a = lineAt(at), b = lineAt(at + 1);
        const qint64 end = b.start + b.length + b.ending;
        // Each ending stays where it was: a last line without one stays without.
        out = content.first(a.start);
        out += bytesOf(b);
        out += endingOf(a);
        out += bytesOf(a);
        out += endingOf(b);
        out += QByteArrayView(content).sliced(end);
        return out;
    }
    case Kind::Relabel: {
        const LineSpan s = lineAt(at);
        // The whole line, however long: its path is written back whole.
        const QString path = splitListLine(platform::decodeLine(bytesOf(s))).path;
        return QByteArray(content).replace(s.start, s.length, joinListLine(path, m_lines.value(0)).toUtf8());
    }
    case Kind::RemoveAll:
        // A byte-order mark stays: the file keeps its encoding.
        return count > 0 ? content.first(lineAt(0).start) : content;
    }
    return content;
}

} // namespace library
