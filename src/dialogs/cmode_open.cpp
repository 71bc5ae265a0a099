// The open-and-copy dialog's Open: the CAD program reached, FILEDIA kept,
// the optional copy into the project folder (asked before a file is
// replaced), the drawing opened, and the screen handed back.
#include "dialogs/cadrun.h"
#include "dialogs/cmode.h"
#include "platform/messagebox.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>

#include <optional>

using dialogs::Outcome;

namespace {
void tellMissingPath()
{
    platform::MessageBox(QStringLiteral("Copy Path Not Specfied"), platform::vbOKOnly | platform::vbInformation,
                         QStringLiteral("Specify DWG Copy Path"));
}
} // namespace

void cmode::openClicked()
{
    // The dialog stays with its entries, so the next Open still hands back
    // to the window that opened it.
    const bool copying = projectCopyBox->isChecked();
    if (copying && copyPathBox->text().isEmpty()) {
        tellMissingPath();
        return;
    }
    dialogs::CadRun run(this, m_host.mainOptions());
    // The program's own document collection opens a file with no drawing open.
    if (!run.start(copying ? std::optional(dialogs::CopyFrom{m_drawing, QStringLiteral("Copy Failed")}) : std::nullopt,
                   false))
        return;
    QString destination = m_drawing;
    if (copying && !copyFirst(run, destination)) {
        run.end(Outcome::Stay);
        return;
    }
    openDrawing(run, destination);
    run.end(Outcome::Done);
}

bool cmode::copyFirst(dialogs::CadRun &run, QString &destination)
{
    const QFileInfo typed(copyPathBox->text());
    const QString folder = typed.absolutePath();
    const dialogs::ProjectCopy copy = run.copyToProject(folder, typed.fileName(), destination);
    // No opens the file already there, untouched; the folder is remembered
    // only once a copy into it has succeeded.
    if (copy == dialogs::ProjectCopy::Copied)
        m_host.userSettings().setProjectPath(folder);
    return copy != dialogs::ProjectCopy::Failed;
}

void cmode::openDrawing(dialogs::CadRun &run, const QString &destination)
{
    run.bringForward();
    if (!QFileInfo(destination).isFile()) {
        platform::MessageBox(QStringLiteral("File ") + destination + QStringLiteral(" does not exist."), platform::vbOKOnly);
    } else {
        try {
            run.app().Documents().Open(destination);
        } catch (const cad::Error &e) {
            platform::MessageBox(e.message(), platform::vbOKOnly | platform::vbExclamation,
                                 QStringLiteral("Cannot Open Drawing"));
        }
    }
    run.restoreFiledia();
}
