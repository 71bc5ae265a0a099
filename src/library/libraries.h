#pragma once
// A library as a whole: its list file and its entry in the library index,
// changed together beneath the master folder's handle.
//
// Each change may be made on any thread: while another writer holds a lock
// it needs, it waits as its `wait` says; one given up before it had its
// first lock changes nothing, one that had it is made whole.
//
// A rename or a deletion holds the list's lock (the one every change of the
// list takes: listfile.h) while it moves or removes the file and changes the
// index, so no change of the list under way makes it again behind them, and
// the file operation comes first: the index names only lists that are there.
// An entry of the folder is renamed or removed as itself: a link at the
// name is never followed.
#include "library/index.h"
#include "library/masterfolder.h"
#include "filecore/filefault.h"
#include "filecore/filelock.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace library {

// Whether the master folder holds anything at the list file name of `name`,
// in any letter case ("Doors.lst", "DOORS.LST"): a name that a new library
// cannot take, whether or not the index names it.
bool hasListFile(const MasterFolder &master, const QString &name);

// What became of a change of the libraries.
class [[nodiscard]] LibrariesChange {
public:
    // Done: the index as written.
    explicit LibrariesChange(QStringList written) : m_names(std::move(written)) {}
    // Refused or failed: what the user is told, under `title`.
    LibrariesChange(QString message, QString title) : m_message(std::move(message)), m_title(std::move(title)) {}

    bool ok() const { return m_names.has_value(); }
    const QStringList &names() const { return *m_names; }
    QString message() const { return m_message; }
    QString title() const { return m_title; }
    // A deletion that found no list file to delete, though the index named
    // it: the entry is gone all the same, and the user is told no file was.
    bool listWasMissing() const { return m_listMissing; }
    void setListWasMissing() { m_listMissing = true; }

private:
    std::optional<QStringList> m_names;
    QString m_message, m_title;
    bool m_listMissing = false;
};

// Changes the names of the index (changeIndex()): the names written, or
// what the user is told of why none were, under "Library Index".
LibrariesChange changeLibraryNames(const MasterFolder &master, const IndexChange &change,
                                   const platform::LockWait &wait = {});

// Renames library `from` to `to`: its list file first (never over an
// existing file), then its index entry; the file is renamed back when the
// index cannot be changed. Where the file cannot be renamed whole (its old
// name stays beside the new one), or cannot be given its old name back, the
// message names both files and says which one the index names.
LibrariesChange renameLibrary(const MasterFolder &master, const QString &from, const QString &to,
                              const platform::LockWait &wait = {});
// Deletes library `name`: its list file first, then its index entry. A list
// file that is not there leaves the index all the same.
LibrariesChange deleteLibrary(const MasterFolder &master, const QString &name, const platform::LockWait &wait = {});

// Removes `name`'s list file and no index entry: for a list made for a new
// library that was never saved. It is taken back from the folder it was made
// in, beneath the handle it was made through, even if that folder has been
// moved since: it was this program's own. Missing when there was none.
[[nodiscard]] platform::FileFault removeListFile(const MasterFolder &master, const QString &name);

} // namespace library
