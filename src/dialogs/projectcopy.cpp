#include "dialogs/projectcopy.h"

#include "dialogs/filecopy.h"
#include "platform/messagebox.h"
#include "platform/services.h"

#include <QFileInfo>

namespace dialogs {

bool replaceAsked(QWidget *pinned, const QString &target, int icon)
{
    // The question must not sit under the pinned window.
    if (pinned)
        platform::SetAlwaysOnTop(pinned, false);
    return platform::MessageBox(QStringLiteral("File: ") + target + QStringLiteral(" Already Exists, Would you Like to Overwrite?"),
                                platform::vbYesNo | icon, QStringLiteral("File Already Exists in Specified Directory"))
        == platform::vbYes;
}

ProjectCopy copyToProject(QWidget *dialog, const QString &source, const QString &folder, const QString &target,
                          const QString &failureTitle)
{
    if (const QString problem = folderProblem(folder); !problem.isEmpty()) {
        platform::MessageBox(problem, platform::vbOKOnly | platform::vbExclamation, failureTitle);
        return ProjectCopy::Failed;
    }
    if (QFileInfo::exists(target) && !sameFile(source, target) && !replaceAsked(dialog, target, 0))
        return ProjectCopy::KeptThere;
    const CopyOutcome c = copyDrawing(source, target);
    if (!c.ok()) {
        platform::MessageBox(c.error, platform::vbOKOnly | platform::vbExclamation, failureTitle);
        return ProjectCopy::Failed;
    }
    return ProjectCopy::Copied;
}

} // namespace dialogs
