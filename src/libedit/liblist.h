#pragma once
// Library list files as the editors change them: one drawing a line, its
// full path, ";" and its label, CR LF after every line written. Line k of
// the file is entry k - 1 of the list a window shows, and only that
// position identifies a line, so two identical lines stay apart.
//
// A window shows one version of a list (library/listfile.h) and asks for a
// change by position in it (ListChange). Every change is a rewrite through a
// ".ls$" file of the writer's own beside the list, renamed over it in one
// step beneath the list's folder: an interrupted rewrite leaves the old list
// or the new one, never neither. The rewrite takes the list's lock once and
// first checks that the file is still the version the window shows; when
// someone else changed it, the window reloads instead of overwriting their
// change. Lines the change does not touch keep their bytes and endings: the
// new file is the old one's bytes with the changed lines spliced in, so a
// library of a million drawings is rewritten without decoding its lines.
// An Add writes only what it adds: the lines are appended to the file in
// place, under the same lock and check, and the file is cut back to its old
// size when the append fails, so a failed Add leaves the list as it was.
#include "library/listfile.h"
#include "platform/filefault.h"
#include "platform/filereplace.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace libedit {


// The label a drawing gets when it is added: the name it is inserted under
// as a block, its file name in capitals with ".DWG" taken out, at most
// twice ("Door.dwg" -> "DOOR", "A.dwg.b.dwg" -> "A.B"), and without any
// ";", which would split the line ("a;b.dwg" -> "AB").
QString defaultLabel(const QString &pathOrName);

// A drawing whose path holds a line break cannot be kept in a list: its
// line would split in two and read back as two other entries.
bool fitsOnOneLine(const QString &path);
// What the user is told when such a drawing is not added.
QString lineBreakRefusal();

// A label that would break the line format (";", CR or LF) gives the
// message to show; "" when the label can be written.
QString labelProblem(const QString &label);

// One change to a list, by the position of its lines (0-based, every line
// counted, empty ones included) in the version a window shows. A position
// out of range changes nothing.
class ListChange {
public:
    // Adds `lines` ("path;label") after the last line.
    static ListChange append(QStringList lines);
    static ListChange remove(int index);
    // Swaps the lines at `upper` and `upper + 1`.
    static ListChange swapWithNext(int upper);
    // Gives the line at `index` the label `label`; its path stays.
    static ListChange relabel(int index, const QString &label);
    // Leaves no line.
    static ListChange removeAll();

    // The file's bytes after the change, given `content`, the bytes of the
    // version `shown`.
    QByteArray applied(const QByteArray &content, const library::ListLines &shown) const;
    // The lines of a list after the change, for a list held in memory.
    QStringList applied(QStringList lines) const;
    // Lines added after the last, given the version `shown` (single-byte
    // lines only): what an Add appends to the file; empty for any other change.
    QByteArray appended(const library::ListLines &shown) const;

private:
    enum class Kind { Append, Remove, Swap, Relabel, RemoveAll };
    ListChange(Kind kind, int index, QStringList lines) : m_kind(kind), m_index(index), m_lines(std::move(lines)) {}
    bool inRange(int count) const;
    QByteArray spliced(const QByteArray &content, const library::ListLines &shown) const;

    Kind m_kind;
    int m_index;
    QStringList m_lines;   // the lines to add, or the new label
};

enum class ListWrite {
    Done,
    Changed,   // the file is no longer the version shown: nothing written
    Missing,   // the file is gone: nothing written
    Unlisted,  // the library index no longer names the list: nothing written
    Failed,    // the new file could not be written or renamed: old file kept
};

// Applies `change` to `list`, when it is still the version `shown` and, for
// a library of the index, `stillListed` says the index still names it (asked
// under the list's lock: a list renamed or deleted meanwhile is never made
// again). `why` is told what stopped a Failed write. Afterwards `list` holds
// the version on disk (the one written, or the one that stopped the write).
ListWrite rewriteList(library::ListFile &list, const library::ListLines &shown, const ListChange &change,
                      platform::FileFault *why = nullptr, const std::function<bool()> &stillListed = {});

// Creates `list` empty only when no file of that name exists (an existing
// library is never emptied); false when it exists or cannot be made, and
// `why` is told which.
bool createListFile(const library::ListFile &list, platform::FileFault *why = nullptr);

// The message for a failed list write, naming the file and, for a Failed
// write, saying what happened.
QString listWriteMessage(ListWrite result, const QString &listFile, const platform::FileFault &why = {});
// The message for a new library `name` whose list file could not be made.
QString listCreateMessage(const QString &name, const QString &listFile, const platform::FileFault &why);

} // namespace libedit
