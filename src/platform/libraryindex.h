#pragma once
// The library index: section [Library] of "Quorvel.ini" in the master
// libraries folder, "libnum" and "lib1".."libN". Every window that lists the
// libraries reads them here, so an index damaged by hand shows the same
// libraries in each of them.
#include "platform/filefault.h"
#include "platform/filelock.h"
#include "platform/profile.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

// The most libraries the index holds: what a 16-bit counter can count.
constexpr int kMaxLibraries = 32767;

// <folder>/Quorvel.ini: the application settings file in the application
// folder, the shared settings file in a master folder.
QString settingsFile(const QString &folder);
// The application settings file, in the application folder.
QString appSettingsFile();
// The master folder's shared settings file, which holds the library index.
QString libraryIndexFile(const QString &folder);
// Why `name` cannot name a library ("" when it can): empty, "." or "..", or
// holding "/", "\" or a control character. Its list file would lie outside
// the master folder, or be no file at all; an index edited by hand or by a
// colleague may hold such an entry, as a user may type one.
QString libraryNameProblem(const QString &name);
// <folder>/<name>.lst, one separator between them whatever the folder ends
// with; empty for a name libraryNameProblem() refuses, so no way from an
// index entry or a typed name leads to a file outside the folder.
QString libraryListFile(const QString &folder, const QString &name);
// What a window says of a library entry it refuses: the entry and why.
QString refusedLibrary(const QString &name);

// The names the index holds: every "libK" entry there is, K from 1 to
// kMaxLibraries, in the order of K; an entry that is there but empty gives an
// empty name. "libnum" is not trusted for this: a count damaged by hand or by
// an older writer must neither invent names that are not there nor hide
// libraries listed beyond it.
QStringList readLibraryIndex(const QString &indexFile);
// The same names from the [Library] section's entries.
QStringList libraryNames(const QList<ProfileEntry> &entries);

// Changes the index under the lock of its file (profile.h): `change` is
// given the names as they stand now and returns false to leave the index as
// it is. The names it leaves are written in its order, "libnum" being their
// number; every other line of the file stays. An index holding an entry
// beyond kMaxLibraries is not changed (TooLarge): the rewrite would cut it.
FileFault changeLibraryIndex(const QString &indexFile, const std::function<bool(QStringList &names)> &change,
                             int waitMs = FileLock::kWaitMs);

} // namespace platform
