/*
 * Places a drawing into a folder. The source's own problem and a target that is the source itself
 * are settled first. An existing name is replaced only after the user says Yes, and a failed copy
 * comes back as text. copyToProject adds a folder check and reports failures itself; refusedSource
 * reports a source's refusal alone.
 */
#include "dialogs/projectcopy.h"

#include "dialogs/filecopy.h"
#include "platform/messagebox.h"
#include "platform/services.h"

#include <QFile>

#include <sys/stat.h>

namespace dialogs {

namespace {
void tellFailure(const QString &text, const QString &title)
{
    platform::MessageBox(text, platform::vbOKOnly | platform::vbExclamation, title);
}

// Anything under that name, a link that leads nowhere included: replacing
// it is replacing something.
bool taken(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}
} // namespace

bool replaceAsked(QWidget *pinned, const QString &target, int icon)
{
    // The question must not sit under the pinned window.
    if (pinned)
        platform::SetAlwaysOnTop(pinned, false);
    return platform::MessageBox(QStringLiteral("File: ") + target + QStringLiteral(" Already Exists, Would you Like to Overwrite?"),
                                platform::vbYesNo | icon, QStringLiteral("File Already Exists in Specified Directory"))
        == platform::vbYes;
}

PlacedCopy placeCopy(const DrawingSource &source, const QString &folder, const QString &fileName, QWidget *pinned,
                     int icon)
{
    if (!source.problem().isEmpty())
        return {PlacedCopy::Failed, {}, source.refusal()};
    const QString target = copyTarget(folder, fileName);
    // The same-file case returns before the taken check, so the user is never asked to overwrite
    // the drawing with itself.
    if (source.isFile(target))
        return {PlacedCopy::SameFile, target, {}};
    // No gives KeptThere with the target path, which copyToProject still hands back.
    if (taken(target) && !replaceAsked(pinned, target, icon))
        return {PlacedCopy::KeptThere, target, {}};
    const CopyOutcome c = copyDrawing(source, target);
    if (!c.ok())
        return {PlacedCopy::Failed, target, c.error};
    // copyDrawing may itself find the target to be the source, which is also reported as SameFile.
    return {c.result == CopyOutcome::SameFile ? PlacedCopy::SameFile : PlacedCopy::Copied, target, {}};
}

ProjectCopy copyToProject(QWidget *dialog, const DrawingSource &source, const QString &folder, const QString &fileName,
                          const QString &failureTitle, QString &path)
{
    if (const QString problem = folderProblem(folder); !problem.isEmpty()) {
        tellFailure(problem, failureTitle);
        return ProjectCopy::Failed;
    }
    // Icon 0 means the replace question shows no icon; the dialog is the window released from on
    // top.
    const PlacedCopy placed = placeCopy(source, folder, fileName, dialog, 0);
    if (placed.result == PlacedCopy::Failed) {
        tellFailure(placed.error, failureTitle);
        return ProjectCopy::Failed;
    }
    // path is set only when the result is not Failed; otherwise the caller's string is left as it
    // was.
    path = placed.path;
    return placed.result == PlacedCopy::KeptThere ? ProjectCopy::KeptThere : ProjectCopy::Copied;
}

bool refusedSource(const DrawingSource &source, const QString &failureTitle)
{
    if (source.problem().isEmpty())
        return false;
    tellFailure(source.refusal(), failureTitle);
    return true;
}

} // namespace dialogs
