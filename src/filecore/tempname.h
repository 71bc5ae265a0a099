#pragma once
// The names of the temporary files a writer makes beside the file it
// replaces, and the removal of those whose writers are surely gone.
#include "filecore/folder.h"

#include <QString>

namespace platform {

// The temporary files of one file's rewrites, beside it:
// `stem`.<machine>-<pid>.<random>`suffix`, made new by each writer. The name
// says whose it is, so that a writer removes only those of writers surely
// gone (machine.h); and of one file alone: a name of this form is a
// temporary file of one stem only, since what follows the stem is of one
// fixed form, which a longer stem cannot end in ("A.<tag>.ls$" is no
// temporary file of a list "A.<tag>", whose own end in a second tag).
struct TempName {
    QString stem;     // the name in the file's folder, before the writer's part
    QString suffix;
    // ".<name>.<machine>-<pid>.<random>.tmp", hidden beside the file `name`.
    static TempName hiddenBeside(const QString &name);
    // The name a writer of machine `machine` (machineTag()) and process
    // `pid` gives its temporary file.
    QString writtenBy(const QString &machine, qint64 pid, quint32 random) const;
    // A new name for this process's next temporary file.
    QString madeNow() const;
};
// The temporary files of a file, given the name of the file really written
// (the target of a link) in its own folder; the stem is a name in that
// folder too.
using TempNaming = TempName (*)(const QString &file);

// A writer killed half-way leaves its temporary file: removes those of
// `name` whose writers are surely gone (killed in this very boot, or left
// unwritten for longer than a live writer lets one be, by `now`, the
// folder's clock), and no other.
void removeStaleTemps(const Folder &folder, const TempName &name, qint64 now);

} // namespace platform
