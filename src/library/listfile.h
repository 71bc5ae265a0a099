#pragma once
// Library list files: one drawing a line, its full path, a ";" and its
// label. Every window reads lists through these two classes, so a line is
// split one way and decoded one way everywhere:
//
// - a line is split at its LAST ";": a path may hold ";", a label cannot;
//   a line without ";" is all path with an empty label (it is still the
//   drawing it names, listed without a label, so no window hides a line the
//   others count);
// - each line is decoded by itself (filecore/textcodec.h): valid UTF-8 as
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
#include "filecore/filefault.h"
#include "filecore/filelock.h"
#include "filecore/textcodec.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <functional>
#include <memory>
#include <utility>

struct stat;

namespace library {

class LineTables;

struct ListEntry {
    QString path;
    QString label;
    bool operator==(const ListEntry &) const = default;
};

// The split rule, for a line already in hand.
ListEntry splitListLine(QStringView line);
// The line that holds `path` and `label` (the label must not hold ";").
QString joinListLine(const QString &path, const QString &label);

// The label a drawing gets when it is added: the name it goes by
// (platform::drawingName(): "Door.dwg" -> "DOOR"), without any ";", which
// would split the line ("a;b.dwg" -> "AB").
QString defaultLabel(const QString &path);

// A drawing whose path holds a line break cannot be kept in a list: its
// line would split in two and read back as two other entries.
bool fitsOnOneLine(const QString &path);
// What the user is told when such a drawing is not added.
QString lineBreakRefusal();

// A label that would break the line format (";", CR or LF) gives the
// message to show; "" when the label can be written.
QString labelProblem(const QString &label);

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

// A line as a window showed it: where it was in the version shown (every
// line counted, View::All) and its bytes there, without its ending. A change
// carries the lines it acts on as shown, and is made only where the file
// still holds them byte for byte (ListLines::holds()).
struct ShownLine {
    int index = -1;
    QByteArray bytes;
};

// Which lines a reader counts.
enum class View {
    Drawings,   // the non-empty lines: drawing n is the n-th of them
    All,        // every line, empty ones included
};

// One version of a list file's lines. Cheap to copy; the copies share it.
// Numbers count from 0.
//
// A version is known by the file's device, inode, size, modification time
// and change time. It keeps the file open and reads a line only when it is
// asked for, but it stays the version it was: a line is read from the file
// only while the file is still that version (checked after each read), and
// a line once read is given again as it was read, whatever the file holds
// since. When the file turns out to have changed (isGone()), lines not read
// before read as empty: the window that shows the version reads the list
// afresh.
//
// Times tell a version only as finely as the file system keeps them: where
// they are whole seconds, a rewrite of the same size in the same second
// looks like the same version. So no change relies on them alone: what a
// change acts on is held byte for byte against what the window showed
// (holds(), endsWith()).
class ListLines {
public:
    ListLines() = default;

    int count(View view = View::Drawings) const;
    bool isEmpty(View view = View::Drawings) const { return count(view) == 0; }
    // Line `index` split and decoded; its path and label are each cut at
    // kShownBytes. Out of range, or not to be read from this version: empty.
    ListEntry entry(int index, View view = View::Drawings) const;
    QString path(int index, View view = View::Drawings) const { return entry(index, view).path; }
    QString label(int index, View view = View::Drawings) const { return entry(index, view).label; }
    // The line decoded whole (cut at kShownBytes for a longer line).
    QString text(int index, View view = View::Drawings) const;
    // The line's bytes as they are in this version, without its ending, whole.
    QByteArray bytes(int index, View view = View::Drawings) const;
    // Whether the line holds a label at all (a ";", perhaps with nothing
    // after it).
    bool isLabelled(int index, View view = View::Drawings) const;
    // True when the line is longer than what entry() and text() give.
    bool isCut(int index, View view = View::Drawings) const;
    // The line number (in View::All) of entry `index` of `view`; -1 out of range.
    int lineOf(int index, View view = View::Drawings) const;

    // fn(index, entry) for each entry of `view` from `first`, in file
    // order, until fn returns false: one pass over the file in large
    // reads, for readers that look at every line (the widest label, a
    // search). It stops early, returning false, when the file is found to be
    // another version meanwhile (isGone()).
    bool forEach(View view, const std::function<bool(int, const ListEntry &)> &fn, int first = 0) const;

    // Whether the list is UTF-16 (rare, made by hand on Windows): such a list
    // is only ever written whole.
    bool isUtf16() const;

    // Where line `index` lies in the file, for a writer that splices the
    // file's bytes (every other line kept as it is); empty out of range.
    LineSpan span(int index, View view = View::Drawings) const;
    // The file's size in this version.
    qint64 size() const;
    // Read from the same version of the same file, whoever read it.
    bool isSameVersion(const ListLines &other) const;
    // Whether this is `base` with lines added after it, as an addition made
    // here leaves it (or `base` itself): the same file, its first lines
    // those of `base`, where they were.
    bool extends(const ListLines &base) const;
    // Whether the file was found to be another version since this one was
    // read (changed in place, cut short, or written anew): lines not read
    // before are no longer read from it.
    bool isGone() const;
    // Line `index` of `view` as this version gives it now (its bytes as
    // bytes() gives them), for a window to keep as it shows the line.
    ShownLine shownLine(int index, View view = View::Drawings) const;
    // Whether `content`, the file's bytes as they stand now, still holds
    // `line` whole at its place in this version: its bytes as shown, begun
    // where a line begins and ended as this version found it ended. The
    // times of a file prove nothing where they are kept to the second; the
    // bytes a change acts on are held against those the user was shown.
    bool holds(QByteArrayView content, const ShownLine &line) const;
    // Whether `content`, the file's bytes now, ends as this version ends:
    // with `last`, its last line as shown, and that line's ending (or lack
    // of one), with nothing after; a version without lines, with nothing
    // but its byte-order mark. What an addition appends after.
    bool endsWith(QByteArrayView content, const ShownLine &last) const;
    // Whether entry `index` of `view`, read from the file now, is still the
    // line that showed `bytes`, whole at its place: what a window showed of
    // that line is what a gesture acts on, times alone proving no version.
    // It reads the file this version was read from, so it says something of
    // the list only while the file at the list's name is still this
    // version's (ListFile::refresh()).
    bool stillReads(int index, QByteArrayView bytes, View view = View::Drawings) const;

private:
    friend class ListFile;
    friend class ListChange;
    struct Version;
    // Whether `status` is that of this version's file.
    bool isVersionOf(const struct stat &status) const;
    // endsWith() for the file open at `fd`, found to be this version
    // (isVersionOf()): only its end is read.
    bool endsWith(int fd, const ShownLine &last) const;
    // holds() for the file open at `fd`: only the line and a code unit
    // either side are read.
    bool holds(int fd, const ShownLine &line) const;
    // holds() and endsWith() for `bytes`, the file's bytes from `from` on.
    bool holdsAt(QByteArrayView bytes, qint64 from, const ShownLine &line) const;
    bool endsAt(QByteArrayView bytes, qint64 from, const ShownLine &last) const;
    // This version with the lines `added` after it, the file now being
    // `after`, sharing this version's table but for its last block; none
    // (no version) where the addition is not plainly that: the file was
    // replaced, others wrote too, or the last line gained its ending. Its
    // table is kept in `shared` for the windows that read it next.
    ListLines extendedBy(const QByteArray &added, const struct stat &after, LineTables *shared) const;
    explicit ListLines(std::shared_ptr<const Version> version) : m_version(std::move(version)) {}
    std::shared_ptr<const Version> m_version;

public:
    // While one lives, the lines read from `lines` are read as one page (a
    // page of cells, the rows of one paint): the file is looked at once, as
    // the page begins, rather than after every line.
    class Page {
    public:
        explicit Page(const ListLines &lines);
        // The same, for lines a look made just now found current (a
        // gesture's look, made as a job): the file is not looked at again.
        struct JustLooked {};
        Page(const ListLines &lines, JustLooked);
        ~Page();
        Page(const Page &) = delete;
        Page &operator=(const Page &) = delete;

    private:
        std::shared_ptr<const Version> m_version;
    };
};

// The bytes that add `lines` after the last line of `shown`: each ended by
// CR LF, and an ending first for a last line without one.
QByteArray appendedLines(const QStringList &lines, const ListLines &shown);

class Index;
class ListChange;

// What became of a change of a list file.
class [[nodiscard]] ListWrite {
public:
    enum Outcome {
        Done,
        Changed,    // the file is no longer the version shown: nothing written
        Missing,    // the file is gone: nothing written
        Unlisted,   // the library index no longer names the list: nothing written, or, where its lock
                    // lapsed while it was written, written to the list as it was (why() says)
        Failed,     // the change could not be made: the file is as it was, or, where its lock lapsed
                    // while it was written, as why() says
    };
    ListWrite(Outcome outcome = Done, platform::FileFault why = {}) : m_outcome(outcome), m_why(std::move(why)) {}

    bool ok() const { return m_outcome == Done; }
    Outcome outcome() const { return m_outcome; }
    const platform::FileFault &why() const { return m_why; }
    // Why the list, changed or not, could not be read afterwards (its
    // lines() are then empty, which is not a list without drawings).
    const platform::FileFault &unread() const { return m_unread; }
    void setUnread(platform::FileFault why) { m_unread = std::move(why); }
    // What the user is told of the list file `listFile` ("" when ok()).
    QString message(const QString &listFile) const;

private:
    Outcome m_outcome;
    platform::FileFault m_why;
    platform::FileFault m_unread;
};

// A list file, and the version of its lines read last. Cheap to copy.
//
// A list of the master folder is opened beneath the folder's handle by its
// file name; any other list (the user's own) beneath its own folder, opened
// once. Reading follows links, wherever they lead (a list linked to a
// read-only company library still shows), but never blocks and takes only
// a plain file: a pipe, a device or a folder in a list's place is refused
// with its reason at once.
//
// Every change of a list is made here, beneath the same handle, under the
// list's one lock (filecore/filelock.h), and only to the version a window
// shows: a window asks for what the user did to what it showed ("add these
// drawings", "remove the drawing at row 3"), and the change is made only
// while the file is still that version and still holds, at the lines it
// touches, what was shown there. A change never leaves the user without the
// list: it is an addition at the end that is whole or cut back, or a new
// file put in the list's place in one step. A list of the library index is
// changed only while the index still names it, so a library renamed or
// deleted by someone else is never made again under its old name.
class ListFile {
public:
    // None: no list.
    ListFile() = default;
    // The list of the index entry `name` (<name>.lst) in the master folder;
    // none for a name no list file may be made of (library::nameProblem()).
    static ListFile ofLibrary(const MasterFolder &folder, const QString &name);
    // The same file for a new library, not yet in the index: its changes do
    // not ask the index.
    static ListFile ofNewLibrary(const MasterFolder &folder, const QString &name);
    // A list outside the master folder, by its path.
    static ListFile atPath(const QString &path);

    bool isNone() const { return !m_folder; }
    QString fileName() const { return m_name; }
    // Where it is, for messages ("" for none).
    QString path() const;

    // Looks at the file again: when it is another version than the one
    // read last, its lines are found anew; otherwise nothing is read. The
    // fault says why the file cannot be read (Missing when it is not there);
    // lines() is then empty, which is not a list without drawings.
    [[nodiscard]] platform::FileFault refresh();
    // The version read by the last refresh() or written by the last change.
    const ListLines &lines() const { return m_lines; }
    platform::FileFault fault() const { return m_fault; }

    // The same file (same folder and name) as `other`.
    bool isSameFile(const ListFile &other) const;
    // For a list of the library index, whether the index still names it
    // (an index that cannot be read tells nothing: true); true for any other.
    bool stillListed() const;

    // ---- changes ----
    // Makes the list, empty, when nothing is at its name; an existing list is
    // never emptied (Failed, with the error EEXIST).
    ListWrite create() const;
    // Adds a line for each drawing of `drawings` (its path and its default
    // label, defaultLabel()) after `last`, the last line of `shown` as the
    // window showed it (none for a list without lines), while the file still
    // ends with it and its ending (ListLines::endsWith()). Only the lines
    // added are written, however long the list, unless the file has a second
    // name or is UTF-16: then it is replaced as a whole. A path that does not
    // fit on one line (fitsOnOneLine()) is left out.
    //
    // Either change may be made on any thread, by a copy of the window's
    // list: while another writer holds the list's lock it waits as `wait`
    // says, and one given up is Failed with a GivenUp fault, nothing written.
    ListWrite add(const ListLines &shown, const ShownLine &last, const QStringList &drawings,
                  const platform::LockWait &wait = {});
    // Makes `change` to `shown`.
    ListWrite change(const ListLines &shown, const ListChange &change, const platform::LockWait &wait = {});
    // Afterwards lines() holds the version on disk: the one written, or the
    // one that stopped the change, read afresh: a change refused because the
    // file no longer holds what was shown (Changed) is followed by a new read
    // even where the file's times and size are the same as before, so that
    // the user's repeat acts on what the file holds. Where that read fails,
    // the result's unread() says why.

private:
    ListFile(const MasterFolder &folder, const QString &fileName);
    // refresh() that reads the file's lines anew whatever its times say.
    [[nodiscard]] platform::FileFault readAfresh();
    // Reads the file's version unless it is the one held; with `reuseTable`,
    // its line table is the one another window made of the same stamp.
    platform::FileFault read(bool reuseTable);
    ListWrite addInPlace(const ListLines &shownLines, const ShownLine &last, const QByteArray &added,
                         const platform::LockWait &wait);
    ListWrite writeRefused(const platform::FileFault &fault) const;
    [[nodiscard]] platform::FileFault readAfter(const ListWrite &result);
    [[nodiscard]] platform::FileFault extend(const ListLines &shown, const QByteArray &added, const struct stat &after);

    std::shared_ptr<const platform::Folder> m_folder;
    QString m_name;
    MasterFolder m_master;   // for a list of the library index: where that index is
    // The index as last read to ask whether it names this list, and its
    // answer: while the index file is still that one, asking again costs a stat.
    mutable std::shared_ptr<const Index> m_indexRead;
    mutable bool m_listed = true;
    // The tables of the versions the windows of the master folder hold.
    std::shared_ptr<LineTables> m_tables;
    ListLines m_lines;
    platform::FileFault m_fault{platform::FileFault::Missing, 0};
};

// What the user is told when the list file `listFile` of a new library
// `name` could not be made (ListFile::create()).
QString listCreateMessage(const QString &name, const QString &listFile, const platform::FileFault &why);

// What the user is told when a list that is there cannot be read:
// "<path> could not be read: <why>."
QString listUnreadable(const QString &path, const platform::FileFault &why);

} // namespace library
