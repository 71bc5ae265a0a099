#pragma once
// Library list files as the editors change them: one drawing a line, its
// full path, ";" and its label, CR LF after every line. Line k of the file is
// entry k - 1 of the list a window shows, and only that position identifies
// a line, so two identical lines stay apart.
//
// Every change is a whole-file rewrite through a ".ls$" file of the writer's
// own beside the list, renamed over it in one step: an interrupted rewrite
// leaves the old list or the new one, never neither. Rewrites of one list
// take its lock once (platform/filereplace.h) and first check that the file still
// holds the lines the window shows; when someone else changed it, the window
// reloads instead of overwriting their change.
#include "platform/textfile.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace libedit {

// The rewrite files beside a list file: its path with ".<pid>.<random>.ls$" in
// place of ".lst", a new one at each rewrite.
platform::TempName rewriteFiles(const QString &listFile);

// The lines of a list file, empty ones included (each is an entry).
// `ok` is false when the file cannot be read.
QStringList readListLines(const QString &listFile, bool *ok = nullptr);

// The parts of a line, split at its last ";" (a line without one is all path).
QString pathOfLine(const QString &line);
QString labelOfLine(const QString &line);
QString makeLine(const QString &path, const QString &label);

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

enum class ListWrite {
    Done,
    Changed,   // the file no longer holds the lines expected: nothing written
    Missing,   // the file is gone: nothing written
    Unlisted,  // the library index no longer names the list: nothing written
    Failed,    // the new file could not be written or renamed: old file kept
};

// Replaces the lines of `listFile` with `lines`, when it still holds `expected`
// and, for a library of the index, `stillListed` says the index still names
// it (asked under the list's lock: a list renamed or deleted meanwhile is
// never made again). `why` is told what stopped a Failed write.
ListWrite rewriteList(const QString &listFile, const QStringList &expected, const QStringList &lines,
                      platform::FileFault *why = nullptr, const std::function<bool()> &stillListed = {});

// Creates an empty list file only when no file of that name exists (an
// existing library is never emptied); false when it exists or cannot be made,
// and `why` is told which.
bool createListFile(const QString &listFile, platform::FileFault *why = nullptr);

// The message for a failed list write, naming the file and, for a Failed
// write, saying what happened.
QString listWriteMessage(ListWrite result, const QString &listFile, const platform::FileFault &why = {});
// The message for a new library `name` whose list file could not be made.
QString listCreateMessage(const QString &name, const QString &listFile, const platform::FileFault &why);

// Edits by position (0-based); an index out of range returns `lines` unchanged.
QStringList withoutLine(QStringList lines, int index);
// Swaps the lines at `upper` and `upper + 1`.
QStringList swapWithNext(QStringList lines, int upper);
QStringList relabelled(QStringList lines, int index, const QString &label);

} // namespace libedit
