#pragma once
// Copying a drawing into a folder without ever harming the source: the copy
// onto the same file does nothing, and a copy is written beside its target
// and renamed over it, so a failure leaves the old target whole.
#include <QString>

namespace dialogs {

struct CopyOutcome {
    enum Result { Copied, SameFile, Failed } result = Failed;
    QString error;   // why it failed, for the user
    bool ok() const { return result != Failed; }
};

// True when both paths name one existing file (links and "." resolved).
bool sameFile(const QString &a, const QString &b);

// Why `folder` cannot take a copy ("" when it can): it does not exist, is
// not a folder, or cannot be written to.
QString folderProblem(const QString &folder);

// Copies `source` to the file `target`, replacing it when it exists.
CopyOutcome copyDrawing(const QString &source, const QString &target);

// Why `name` cannot be a new folder's name ("" when it can): empty, holds a
// separator or a control character, or is "." or "..".
QString folderNameProblem(const QString &name);

} // namespace dialogs
