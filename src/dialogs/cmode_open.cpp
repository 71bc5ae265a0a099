// The open-and-copy dialog's Open: the CAD program reached, FILEDIA kept,
// the optional copy into the project folder (asked before a file is
// replaced), the drawing opened, and the screen handed back.
#include "dialogs/cadrun.h"
#include "dialogs/cmode.h"
#include "dialogs/filecopy.h"
#include "dialogs/projectcopy.h"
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
    if (projectCopyBox->isChecked() && copyPathBox->text().isEmpty()) {
        tellMissingPath();
        return;
    }
    // The drawing to copy is held open from here, and one that is no
    // drawing is refused before the CAD program hears of it.
    std::optional<dialogs::DrawingSource> source;
    if (projectCopyBox->isChecked() && dialogs::refusedSource(source.emplace(m_drawing), QStringLiteral("Copy Failed")))
        return;
    dialogs::CadRun run(this, m_host.mainOptions());
    // The program's own document collection opens a file with no drawing open.
    if (!run.start(false))
        return;
    QString destination = m_drawing;
    if (source && !copyFirst(run, *source, destination)) {
        leave(false, run);
        return;
    }
    openDrawing(run, destination);
    leave(true, run);
}

bool cmode::copyFirst(dialogs::CadRun &run, const dialogs::DrawingSource &source, QString &destination)
{
    const QFileInfo typed(copyPathBox->text());
    run.activate();
    const QString folder = typed.absolutePath();
    const dialogs::ProjectCopy copy =
        dialogs::copyToProject(this, source, folder, typed.fileName(), QStringLiteral("Copy Failed"), destination);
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

void cmode::leave(bool done, dialogs::CadRun &run)
{
    m_commandDone = done;
    run.end(done ? Outcome::Done : Outcome::Stay);
}
