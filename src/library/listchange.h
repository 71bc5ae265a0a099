#pragma once
// What a window may ask of a list's lines.
//
// A window names a change by the lines it showed (ShownLine: a line's
// position, every line counted, empty ones included, and its bytes as
// shown), so two identical lines stay apart, and the change is made only
// where the file still holds those bytes; ListFile::change() makes it. The
// lines it does not touch keep their bytes and endings: the new file is the
// old one's bytes with the changed lines spliced in, so a library of a
// million drawings is rewritten without decoding its lines. A line it
// writes is UTF-8 ended by CR LF; a UTF-16 list is decoded whole and written
// back in UTF-16.
#include "library/listfile.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace library {

class ListChange {
public:
    static ListChange remove(ShownLine line);
    // Swaps `upper` with `lower`, the line after it.
    static ListChange swapWithNext(ShownLine upper, ShownLine lower);
    // Gives `line` the label `label`; its path stays.
    static ListChange relabel(ShownLine line, const QString &label);
    // Leaves no line. `shown`, the lines the window showed, must still be
    // there as shown.
    static ListChange removeAll(QList<ShownLine> shown = {});

    // The file's bytes after the change, given `content`, the bytes of the
    // version `shown`. A position out of range changes nothing.
    QByteArray applied(const QByteArray &content, const ListLines &shown) const;
    // The lines of a list after the change, for a list held in memory.
    QStringList applied(QStringList lines) const;
    // Whether `content`, the file's bytes now, still holds what the change
    // acts on as the version `shown` showed it: each line it names
    // (ListLines::holds()), and for an addition the end it adds after
    // (ListLines::endsWith()).
    bool holdsShown(QByteArrayView content, const ListLines &shown) const;

private:
    friend class ListFile;
    // Adds `lines` after `last`, the last line as shown: how a list is added
    // to as a whole (ListFile::add() adds in place where it can).
    static ListChange append(QStringList lines, ShownLine last);

    enum class Kind { Append, Remove, Swap, Relabel, RemoveAll };
    ListChange(Kind kind, QList<ShownLine> shown, QStringList lines = {})
        : m_kind(kind), m_shown(std::move(shown)), m_lines(std::move(lines))
    {
    }
    // The position of the (first) line it names.
    int index() const { return m_shown.isEmpty() ? -1 : m_shown.first().index; }
    bool inRange(int count) const;
    QByteArray spliced(const QByteArray &content, const ListLines &shown) const;

    Kind m_kind;
    QList<ShownLine> m_shown;   // the lines it acts on as shown; an addition's: the last line
    QStringList m_lines;        // the lines to add, or the new label
};

} // namespace library
