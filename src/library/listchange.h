#pragma once
// What a window may ask of a list's lines.
//
// A window names a change by the lines it showed (ShownLine: a line's
// position, every line counted, empty ones included, and its bytes as
// shown), so two identical lines stay apart, and the change is made only
// where the file still holds those bytes; ListFile::change() makes it. The
// lines it does not touch keep their bytes and endings: the new file is the
// old one's bytes with the changed lines spliced in, written from the old
// file in bounded memory (platform::spliceFile()), so a library of ten
// million drawings is rewritten without holding or decoding its lines. A
// line it writes is UTF-8 ended by CR LF; a UTF-16 list (rare, made by hand)
// is decoded whole and written back whole in UTF-16.
#include "library/listfile.h"
#include "filecore/filefault.h"
#include "filecore/filesplice.h"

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

    // The lines of a list after the change, for a list held in memory. A
    // position out of range changes nothing.
    QStringList applied(QStringList lines) const;

private:
    friend class ListFile;
    // Adds `lines` after `last`, the last line as shown: how a list is added
    // to as a whole (ListFile::add() adds in place where it can).
    static ListChange append(QStringList lines, ShownLine last);
    // Whether the file open at `fd`, the version `shown` (checked by its
    // status first), still holds what the change acts on as that version
    // showed it: each line it names (ListLines::holds()), and for an
    // addition the end it adds after (ListLines::endsWith()). Only those
    // lines are read.
    bool holdsShown(int fd, const ListLines &shown) const;
    // The new file made of the old one open at `fd`, the version `shown`:
    // its untouched stretches kept and the changed lines put between them.
    // Given nothing where the change leaves the bytes as they are (a
    // position out of range, a label given again).
    platform::FileFault splice(int fd, const ListLines &shown, platform::Splice &out) const;

    enum class Kind { Append, Remove, Swap, Relabel, RemoveAll };
    ListChange(Kind kind, QList<ShownLine> shown, QStringList lines = {})
        : m_kind(kind), m_shown(std::move(shown)), m_lines(std::move(lines))
    {
    }
    // The position of the (first) line it names.
    int index() const { return m_shown.isEmpty() ? -1 : m_shown.first().index; }
    bool inRange(int count) const;
    void spliceLines(const ListLines &shown, platform::Splice &out) const;
    platform::FileFault spliceWhole(int fd, platform::Splice &out) const;

    Kind m_kind;
    QList<ShownLine> m_shown;   // the lines it acts on as shown; an addition's: the last line
    QStringList m_lines;        // the lines to add, or the new label
};

} // namespace library
