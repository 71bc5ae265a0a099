#pragma once
// What a window may ask of a list's lines.
//
// A window names a change by the position of the lines it showed (0-based,
// every line counted, empty ones included: View::All), so two identical
// lines stay apart; ListFile::change() makes it. The lines it does not touch
// keep their bytes and endings: the new file is the old one's bytes with the
// changed lines spliced in, so a library of a million drawings is rewritten
// without decoding its lines. A line it writes is UTF-8 ended by CR LF; a
// UTF-16 list is decoded whole and written back in UTF-16.
#include "library/listfile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace library {

class ListChange {
public:
    static ListChange remove(int index);
    // Swaps the lines at `upper` and `upper + 1`.
    static ListChange swapWithNext(int upper);
    // Gives the line at `index` the label `label`; its path stays.
    static ListChange relabel(int index, const QString &label);
    // Leaves no line.
    static ListChange removeAll();

    // The file's bytes after the change, given `content`, the bytes of the
    // version `shown`. A position out of range changes nothing.
    QByteArray applied(const QByteArray &content, const ListLines &shown) const;
    // The lines of a list after the change, for a list held in memory.
    QStringList applied(QStringList lines) const;
    // The first and last line the change rewrites or takes out of a list of
    // `count` lines; none when it touches none.
    std::optional<std::pair<int, int>> touched(int count) const;

private:
    friend class ListFile;
    // Adds `lines` after the last line: how a list is added to as a whole
    // (ListFile::add() adds in place where it can).
    static ListChange append(QStringList lines);

    enum class Kind { Append, Remove, Swap, Relabel, RemoveAll };
    ListChange(Kind kind, int index, QStringList lines) : m_kind(kind), m_index(index), m_lines(std::move(lines)) {}
    bool inRange(int count) const;
    QByteArray spliced(const QByteArray &content, const ListLines &shown) const;

    Kind m_kind;
    int m_index;
    QStringList m_lines;   // the lines to add, or the new label
};

} // namespace library
