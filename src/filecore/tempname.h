#pragma once
// The names of the temporary files a writer makes beside the file it
// replaces, and the removal of those whose writers are surely gone.
#include "filecore/folder.h"

#include <QString>

#include <sys/stat.h>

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
    // A new name under which this process keeps the version of the file it
    // replaces, a second name of that file, until it knows that its lock
    // held while it replaced it: `stem`.<machine>-<pid>.<random>.kept.
    QString keptNow() const;
};
// The temporary files of a file, given the name of the file really written
// (the target of a link) in its own folder; the stem is a name in that
// folder too.
using TempNaming = TempName (*)(const QString &file);

// A writer killed half-way leaves its temporary file: removes those of
// `name` whose writers are surely gone (killed in this very boot, or left
// unwritten for longer than a live writer lets one be, by `now`, the
// folder's clock), and no other.
// The kept versions (TempName::keptNow()) of writers surely gone are removed
// too: made in this very boot by a process that no longer runs, or linked
// more than a day ago.
void removeStaleTemps(const Folder &folder, const TempName &name, qint64 now);

// How many names of the file `status` in `folder` are versions that
// writers keep of `name` while they replace it: names that are nobody's
// second name of the file, and go once the replacement is known to be
// whole.
int keptNames(const Folder &folder, const TempName &name, const struct stat &status);

} // namespace platform
