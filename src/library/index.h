#pragma once
// The library index: section [Library] of "Quorvel.ini" in the master
// libraries folder, "libnum" and "lib1".."libN". Every window that lists the
// libraries reads them here, so an index damaged by hand shows the same
// libraries in each of them, and every change of it goes through one place.
//
// The index is read beneath the master folder's handle: it may be a link to
// a file elsewhere (a company's read-only index), but it is opened without
// blocking and only as a plain file, so a pipe at its name is told at once.
// A change takes the file's one lock (the options dialog's writes of the
// same file take it too), rereads the names as they stand, applies the
// caller's change, sorts the names as the editor's boxes sort them and
// replaces the file, keeping every other section and line. A library that
// another process added meanwhile is kept, not lost.
#include "library/masterfolder.h"
#include "filecore/filefault.h"
#include "filecore/filelock.h"
#include "filecore/filereplace.h"
#include "filecore/filestamp.h"
#include "filecore/profiletext.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>


namespace platform {
class Folder;
}

namespace library {

// The most libraries the index holds: what a 16-bit counter can count.
constexpr int kMaxLibraries = 32767;

// The file that holds the index in `folder`: "Quorvel.ini", in whatever
// letter case the folder spells it (a settings file made on Windows). The
// windows read and change the master folder's shared settings there too
// (settings/settingsfiles.h), beneath the same handle.
QString indexFileName(const platform::Folder &folder);
// The entry of `folder` that is `name` in any letter case (a file made on a
// system blind to case); `name` itself when it is there, or when none is.
QString entryName(const platform::Folder &folder, const QString &name);

// ---- names ----

// Why the index entry `name` cannot name a library ("" when it can): empty,
// "." or "..", or holding "/", "\", NUL or another control character. Its
// list file would lie outside the master folder, or be no file at all; an
// index edited by hand or by a colleague may hold such an entry.
QString nameProblem(const QString &name);
// Why a name typed for a new or renamed library in `folder` cannot be used
// ("" when it can): what nameProblem() refuses; a name beginning or ending
// with a blank or wrapped in quotes, which the index would not give back as
// typed; and a name whose list file, or the files that rewrite it, would
// not fit the folder's file system.
QString newNameProblem(const QString &name, const platform::Folder &folder);
// "<name>.lst"; empty for a name nameProblem() refuses, so no way from an
// index entry or a typed name leads to a file outside the folder.
QString listFileName(const QString &name);
// The list files `folder` holds ("<name>.lst", any letter case, plain files
// and links to them, hidden files left out), read beneath its handle, sorted.
QStringList listFileNames(const platform::Folder &folder);
// "*.lst", as a file pattern shown to the user.
QString listFilePattern();
// The rewrite files beside a list file: its name with
// ".<machine>-<pid>.<random>.ls$" in place of ".lst", a new one at each
// rewrite (platform::TempName).
platform::TempName listRewriteFiles(const QString &listFile);
// The list file's path in `master`, for messages and for readers that take
// a path; empty for a refused name.
QString listFilePath(const MasterFolder &master, const QString &name);
// What a window says of a library entry it refuses: the entry and why.
QString refusedLibrary(const QString &name);

// Alphabetical, ignoring letter case: the order of the editor's boxes and
// of every rewritten index.
void sortNames(QStringList &names);
// Whether `names` holds `name`, ignoring letter case.
bool holdsName(const QStringList &names, const QString &name);

// ---- the index as it stands ----

class Index {
public:
    // No index: no libraries.
    Index() = default;
    // Reads the index of `master`.
    explicit Index(const MasterFolder &master);

    // The names the index holds: every "libK" entry there is, K from 1 to
    // kMaxLibraries, in the order of K; an entry that is there but empty
    // gives an empty name. "libnum" is not trusted for this: a count damaged
    // by hand or by an older writer must neither invent names that are not
    // there nor hide libraries listed beyond it.
    const QStringList &names() const { return m_names; }
    // Why the index could not be read: Missing when there is none (no
    // libraries yet), Unreadable or NotAFile when something is there that
    // cannot be read (nothing is shown, and nothing will be written).
    platform::FileFault fault() const { return m_fault; }
    // Whether it is there but could not be read: worth telling the user.
    bool isUnreadable() const;
    // The index file's path, for messages.
    QString path() const { return m_path; }
    // Whether the file is still the one read: the same file (device and
    // inode), size, modification and change time, or still none. False once
    // anyone changed, replaced, made or removed it since; a window showing
    // the names reads them afresh then. A look costs one stat.
    bool isCurrent() const;

private:
    // What the file was when it was read (none when it was not there):
    // enough to see any change.
    using Stamp = std::optional<platform::FileStamp>;
    static Stamp stampOf(const platform::Folder &folder, const QString &name);

    QString m_path;
    QStringList m_names;
    platform::FileFault m_fault{platform::FileFault::Missing, 0};
    std::shared_ptr<const platform::Folder> m_folder;
    Stamp m_stamp;
};

// "The library index <path> could not be read: <reason>."
QString unreadableMessage(const Index &index);

// Whether `master`'s index, read now, no longer names `name`: false when
// the index cannot be read (nothing can be told then). An index that is
// not there names no library.
bool isUnlisted(const MasterFolder &master, const QString &name);
// What a window says of a library it had from the index that the index no
// longer names, its list being gone too: it was renamed or deleted.
QString unlistedLibrary(const QString &name);

// ---- changes ----

// A change of the names; returns false with a message to refuse it, in
// which case nothing is written.
using IndexChange = std::function<bool(QStringList &names, QString *error)>;

// Applies `change` to the current names under the index's lock and writes
// them sorted, "libnum" being the number written; an entry this program
// refuses is written back as it stood, whole. Returns the names written, or
// nullopt with `error` set when the lock, the change or the write failed:
// the message says what happened and names the file. An index that is
// there but cannot be read, or holds more entries than kMaxLibraries, is not
// changed. `wait` says how it waits while another process changes the file
// (a change given up writes nothing and says so).
std::optional<QStringList> changeIndex(const MasterFolder &master, const IndexChange &change,
                                       QString *error = nullptr, const platform::LockWait &wait = {});

// One read-modify-write of the master folder's "Quorvel.ini", the index and
// the shared settings alike, under the file's one lock: `edit` is given the
// file as it stands; a fault that is not ok() refuses the change and
// nothing is written; a file left as it was is not rewritten.
platform::FileFault changeSharedFile(const MasterFolder &master,
                                     const std::function<platform::FileFault(platform::ProfileText &)> &edit,
                                     const platform::LockWait &wait = {});

// Copies the file `name` of `from` into `to` under the same name, only when
// `to` holds none (the fault's error is EEXIST otherwise): a new master
// folder is seeded, never overwritten. The source is read as any read in a
// shared folder is (a plain file, never waited on); the copy is made new
// beneath `to`, never through a link.
platform::FileFault copyNewFile(const platform::Folder &from, const platform::Folder &to, const QString &name);

} // namespace library
