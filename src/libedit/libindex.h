#pragma once
// The library index: section [Library] of the shared settings file in the
// master libraries folder, "libnum" and "lib1".."libN".
//
// Several people may change one master folder's index at once. Every change
// therefore goes through updateIndex(): it takes a lock file beside the
// index, reads the names as they stand now, applies the caller's change,
// sorts the names as the editor's boxes sort them and replaces the section
// atomically, keeping every other section and line of the file. A library
// another process added meanwhile is kept, not lost.
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace libedit {

// <folder>/Quorvel.ini
QString indexFilePath(const QString &folder);

// The names lib1..libN, N being "libnum"; a missing key reads as "". An
// absent or negative count gives no names.
QStringList readIndex(const QString &indexFile);

// Alphabetical, ignoring letter case: the order of the editor's boxes.
void sortLibraryNames(QStringList &names);

// Whether `names` holds `name`, ignoring letter case.
bool holdsName(const QStringList &names, const QString &name);

// Why `name` cannot name a library ("" when it can): empty, ".", "..", or
// holding "/", "\" or a control character, any of which would leave the
// master folder or break the index.
QString nameProblem(const QString &name);

// A change of the names; returns false with a message to refuse it, in
// which case nothing is written.
using IndexChange = std::function<bool(QStringList &names, QString *error)>;

// Applies `change` to the current names under the index lock and writes
// them sorted, "libnum" being the number written. Returns the names written,
// or nullopt with `error` set when the lock, the change or the write failed.
std::optional<QStringList> updateIndex(const QString &indexFile, const IndexChange &change, QString *error = nullptr);

// The lock file beside an index.
QString indexLockPath(const QString &indexFile);

} // namespace libedit
