#pragma once
// A drawing copied into a folder the way every copy of the dialogs and the
// queue makes it: the file it would replace found (whatever the case of its
// name), the user asked before it is replaced, and a failure told. What the
// folder then means (remembered, attached from) stays with each caller.
#include <QString>

class QWidget;

namespace dialogs {

class DrawingSource;

// Asks whether `target`, already there, is to be replaced, with `pinned`
// released from on top so the question is not hidden; `icon` is the box's
// icon (0 for none). True for Yes.
bool replaceAsked(QWidget *pinned, const QString &target, int icon);

struct PlacedCopy {
    enum Result {
        Copied,     // the drawing is now in the folder
        SameFile,   // the file in the folder is the drawing itself
        KeptThere,  // a file of that name was there and the user kept it
        Failed,
    } result = Failed;
    QString path;    // the file in the folder: copied, the drawing, or kept
    QString error;   // why it failed, for the user
};

// Copies `source` into `folder` under `fileName`, or over the file there
// whose name differs from it only in case, asking first (with `pinned`
// released from on top and the box's `icon`) when a file is there.
PlacedCopy placeCopy(const DrawingSource &source, const QString &folder, const QString &fileName, QWidget *pinned,
                     int icon);

enum class ProjectCopy {
    Copied,      // the drawing is now in the folder (or was that very file)
    KeptThere,   // a file of that name was there and the user kept it
    Failed,      // told to the user under the dialog's failure title
};

// placeCopy() for the xref and open-and-copy dialogs, the folder checked
// first and a failure told under `failureTitle`; `path` becomes the file in
// the folder that the command is to use.
ProjectCopy copyToProject(QWidget *dialog, const DrawingSource &source, const QString &folder, const QString &fileName,
                          const QString &failureTitle, QString &path);

// Tells the user why `source` cannot be copied, under `failureTitle`; false
// when it can be.
bool refusedSource(const DrawingSource &source, const QString &failureTitle);

} // namespace dialogs
