#include "library/listchange.h"

#include "platform/textcodec.h"

namespace library {

ListChange ListChange::append(QStringList lines) { return {Kind::Append, 0, std::move(lines)}; }
ListChange ListChange::remove(int index) { return {Kind::Remove, index, {}}; }
ListChange ListChange::swapWithNext(int upper) { return {Kind::Swap, upper, {}}; }
ListChange ListChange::relabel(int index, const QString &label) { return {Kind::Relabel, index, {label}}; }
ListChange ListChange::removeAll() { return {Kind::RemoveAll, 0, {}}; }

bool ListChange::inRange(int count) const
{
    switch (m_kind) {
    case Kind::Remove:
    case Kind::Relabel:
        return m_index >= 0 && m_index < count;
    case Kind::Swap:
        return m_index >= 0 && m_index + 1 < count;
    case Kind::Append:
    case Kind::RemoveAll:
        break;
    }
    return true;
}

std::optional<std::pair<int, int>> ListChange::touched(int count) const
{
    if (!inRange(count))
        return std::nullopt;
    switch (m_kind) {
    case Kind::Remove:
    case Kind::Relabel:
        return std::pair{m_index, m_index};
    case Kind::Swap:
        return std::pair{m_index, m_index + 1};
    case Kind::RemoveAll:
        return count > 0 ? std::optional(std::pair{0, count - 1}) : std::nullopt;
    case Kind::Append:
        // A last line without an ending gets one.
        return count > 0 ? std::optional(std::pair{count - 1, count - 1}) : std::nullopt;
    }
    return std::nullopt;
}

QStringList ListChange::applied(QStringList lines) const
{
    if (!inRange(int(lines.size())))
        return lines;
    switch (m_kind) {
    case Kind::Append:
        return lines + m_lines;
    case Kind::Remove:
        lines.removeAt(m_index);
        break;
    case Kind::Swap:
        lines.swapItemsAt(m_index, m_index + 1);
        break;
    case Kind::Relabel:
        lines[m_index] = joinListLine(splitListLine(lines[m_index]).path, m_lines.value(0));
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
    QByteArray out;
    switch (m_kind) {
    case Kind::Append:
        return content + appendedLines(m_lines, shown);
    case Kind::Remove: {
        const LineSpan s = lineAt(m_index);
        return QByteArray(content).remove(s.start, s.length + s.ending);
    }
    case Kind::Swap: {
        const LineSpan a = lineAt(m_index), b = lineAt(m_index + 1);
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
        const LineSpan s = lineAt(m_index);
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
