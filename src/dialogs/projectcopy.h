#pragma once
// The copy into the project folder that the xref and open-and-copy dialogs
// make before their command: the folder checked, a file already there
// replaced only when the user says so, and a failure told. What the folder
// then means (remembered, attached from) stays with each dialog.
#include <QString>

class QWidget;

namespace dialogs {

enum class ProjectCopy {
    Copied,      // the drawing is now in the folder (or was that very file)
    KeptThere,   // a file of that name was there and the user kept it
    Failed,      // told to the user under the dialog's failure title
};

// Asks whether `target`, already there, is to be replaced, with `pinned`
// released from on top so the question is not hidden; `icon` is the box's
// icon (0 for none). True for Yes.
bool replaceAsked(QWidget *pinned, const QString &target, int icon);

// Copies `source` to `target` in `folder`. The question about a file already
// there is asked with `dialog` released from on top, so it is not hidden.
ProjectCopy copyToProject(QWidget *dialog, const QString &source, const QString &folder, const QString &target,
                          const QString &failureTitle);

} // namespace dialogs
