#pragma once
// Library list files: one drawing a line, its full path, a ";" and its
// label. Every window reads lists through these two classes, so a line is
// split one way and decoded one way everywhere:
//
// - a line is split at its LAST ";": a path may hold ";", a label cannot;
//   a line without ";" is all path with an empty label (it is still the
//   drawing it names, listed without a label, so no window hides a line the
//   others count);
// - each line is decoded by itself (platform/textcodec.h): valid UTF-8 as
//   UTF-8, anything else as Windows-1252; a file with a UTF-16 byte-order
//   mark is read as UTF-16;
// - an empty line is no drawing: the drawings are the non-empty lines, in
//   file order (View::Drawings). The editors keep empty lines as entries of
//   their own (View::All).
//
// A list is never copied into memory: the file is read once per version to
// find where its lines start, and a line is read and decoded only when it
// is shown. A line longer than any window shows is read only as far as it
// is shown (kShownBytes of its path and of its label); the file itself is
// never changed here.
#include "library/masterfolder.h"
#include "platform/filefault.h"
#include "platform/textcodec.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <functional>
#include <memory>

namespace library {

struct ListEntry {
    QString path;
    QString label;
    bool operator==(const ListEntry &) const = default;
};

// The split rule, for a line already in hand.
ListEntry splitListLine(QStringView line);
// The line that holds `path` and `label` (the label must not hold ";").
QString joinListLine(const QString &path, const QString &label);

// How far a path or a label of one line is read and shown. More than any
// path may be long, so a path cut here names no file at all.
constexpr qint64 kShownBytes = 8192;

// Where a line lies in its file: its first byte, its bytes without its
// ending, and the ending's bytes (none for a last line without one).
struct LineSpan {
    qint64 start = 0;
    qint64 length = 0;
    qint64 ending = 0;
};

// Which lines a reader counts.
enum class View {
    Drawings,   // the non-empty lines: drawing n is the n-th of them
    All,        // every line, empty ones included
};

// One version of a list file's lines. Cheap to copy; the copies share it,
// and it stays as it was read while the file changes on disk (a window's
// drawing list keeps showing the list it loaded). Numbers count from 0.
class ListLines {
public:
    ListLines() = default;

    int count(View view = View::Drawings) const;
    bool isEmpty(View view = View::Drawings) const { return count(view) == 0; }
    // Line `index` split and decoded; its path and label are each cut at
    // kShownBytes. Out of range (or a file cut short since): empty.
    ListEntry entry(int index, View view = View::Drawings) const;
    QString path(int index, View view = View::Drawings) const { return entry(index, view).path; }
    QString label(int index, View view = View::Drawings) const { return entry(index, view).label; }
    // The line decoded whole (cut at kShownBytes for a longer line).
    QString text(int index, View view = View::Drawings) const;
    // The line's bytes as they are on disk, without its ending, whole.
    QByteArray bytes(int index, View view = View::Drawings) const;
    // True when the line is longer than what entry() and text() give.
    bool isCut(int index, View view = View::Drawings) const;
    // The line number (in View::All) of entry `index` of `view`; -1 out of range.
    int lineOf(int index, View view = View::Drawings) const;

    // fn(index, entry) for each entry of `view` from `first`, in file
    // order, until fn returns false: one pass over the file in large
    // reads, for readers that look at every line (the widest label, a
    // search).
    void forEach(View view, const std::function<bool(int, const ListEntry &)> &fn, int first = 0) const;

    // The byte-order mark the file begins with.
    platform::ByteOrderMark byteOrderMark() const;

    // Where line `index` lies in the file, for a writer that splices the
    // file's bytes (every other line kept as it is); empty out of range.
    LineSpan span(int index, View view = View::Drawings) const;
    // The file's size in this version.
    qint64 size() const;
    // Read from the same version of the same file (device, inode, size and
    // modification time), whoever read it.
    bool isSameVersion(const ListLines &other) const;
    // Whether the file open at `fd` is this version.
    bool isVersionAt(int fd) const;

private:
    friend class ListFile;
    struct Version;
    explicit ListLines(std::shared_ptr<const Version> version) : m_version(std::move(version)) {}
    std::shared_ptr<const Version> m_version;
};

// A list file, and the version of its lines read last. Cheap to copy.
//
// A list of the master folder is opened beneath the folder's handle by its
// file name; any other list (the user's own) beneath its own folder, opened
// once. Reading follows links, wherever they lead (a list linked to a
// read-only company library still shows), but never blocks and takes only
// a plain file: a pipe, a device or a folder in a list's place is refused
// with its reason at once.
class ListFile {
public:
    // None: no list.
    ListFile() = default;
    // `fileName` ("Doors.lst") beneath the master folder.
    ListFile(const MasterFolder &folder, const QString &fileName);
    // The list of the index entry `name` (<name>.lst); none for a name no
    // list file may be made of (library::nameProblem()).
    static ListFile ofLibrary(const MasterFolder &folder, const QString &name);
    // A list outside the master folder, by its path.
    static ListFile atPath(const QString &path);

    bool isNone() const { return !m_folder; }
    // The folder it lies in and its name there, for a writer that changes
    // it beneath the folder's handle.
    const platform::Folder &folder() const;
    QString fileName() const { return m_name; }
    // Where it is, for messages ("" for none).
    QString path() const;

    // Looks at the file again: when it is another version than the one
    // read last (device, inode, size or modification time changed), its
    // lines are found anew; otherwise nothing is read. The fault says why
    // the file cannot be read (Missing when it is not there); lines() is
    // then empty.
    platform::FileFault refresh();
    // The version read by the last refresh().
    const ListLines &lines() const { return m_lines; }
    platform::FileFault fault() const { return m_fault; }

    // The same file (same folder and name) as `other`.
    bool isSameFile(const ListFile &other) const;

private:
    std::shared_ptr<const platform::Folder> m_folder;
    QString m_name;
    ListLines m_lines;
    platform::FileFault m_fault{platform::FileFault::Missing, 0};
};

// What the user is told when a list that is there cannot be read:
// "<path> could not be read: <why>."
QString listUnreadable(const QString &path, const platform::FileFault &why);

} // namespace library
