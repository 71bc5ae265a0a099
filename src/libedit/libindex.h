#pragma once
// The library index: section [Library] of the shared settings file in the
// master libraries folder, "libnum" and "lib1".."libN".
//
// Several people may change one master folder's index at once. Every change
// therefore goes through updateIndex(), one change of the settings file
// (platform/libraryindex.h): under the lock every other write of that file
// takes, the options dialog's too, the names as they stand now get the
// caller's change, are sorted as the editor's boxes sort them and replace
// the section atomically, keeping every other section and line of the file.
// A library another process added meanwhile is kept, not lost.
#include "platform/filelock.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace libedit {

// Alphabetical, ignoring letter case: the order of the editor's boxes.
void sortLibraryNames(QStringList &names);

// Whether `names` holds `name`, ignoring letter case.
bool holdsName(const QStringList &names, const QString &name);

// Why a typed `name` cannot name a new library ("" when it can): what no
// library name may be (platform::libraryNameProblem()), or beginning or
// ending with a blank, or wrapped in quotes, which the index would not give
// back as typed.
QString nameProblem(const QString &name);

// A change of the names; returns false with a message to refuse it, in
// which case nothing is written.
using IndexChange = std::function<bool(QStringList &names, QString *error)>;

// Applies `change` to the current names under the index lock and writes
// them sorted, "libnum" being the number written. Returns the names written,
// or nullopt with `error` set when the lock, the change or the write failed;
// the message says what happened and names the file. `waitMs` is how long
// it waits while another process changes the file.
std::optional<QStringList> updateIndex(const QString &indexFile, const IndexChange &change, QString *error = nullptr,
                                       int waitMs = platform::FileLock::kWaitMs);

} // namespace libedit
