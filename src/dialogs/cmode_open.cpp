// The open-and-copy dialog's Open: the CAD program reached, FILEDIA kept,
// the optional copy into the project folder (asked before a file is
// replaced), the drawing opened, and the screen handed back; each call to
// the CAD program once it has answered the one before.
#include "dialogs/cadrun.h"
#include "dialogs/cmode.h"
#include "platform/messagebox.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>

#include <optional>

using dialogs::CadRun;
using dialogs::Outcome;

namespace {

void tellMissingPath()
{
    platform::MessageBox(QStringLiteral("Copy Path Not Specfied"), platform::vbOKOnly | platform::vbInformation,
                         QStringLiteral("Specify DWG Copy Path"));
}

// The insertion is recorded only once the CAD program has opened the
// drawing: a file it could not open is told and not recorded.
void openDrawing(CadRun *run, const QString &destination, const std::function<void()> &record)
{
    run->bringForward([run, destination, record] {
        const auto over = [run](const std::function<void()> &then) {
            run->restoreFiledia([run, then] {
                run->end(Outcome::Done);
                if (then)
                    then();
            });
        };
        if (!QFileInfo(destination).isFile()) {
            platform::MessageBox(QStringLiteral("File ") + destination + QStringLiteral(" does not exist."),
                                 platform::vbOKOnly);
            return over({});
        }
        run->ask(run->app().Documents().OpenAsync(destination), [over, record](const cad::Document &) { over(record); },
                 [over](const cad::Error &e) {
                     platform::MessageBox(e.message(), platform::vbOKOnly | platform::vbExclamation,
                                          QStringLiteral("Cannot Open Drawing"));
                     over({});
                 });
    });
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
    CadRun *run = CadRun::begin(this, m_host);
    if (!run)
        return;
    // The run acts on what the dialog shows now, whenever the CAD program
    // answers; the program's own document collection opens a file with no
    // drawing open.
    const QString drawing = m_drawing;
    const QString copyPath = copyPathBox->text();
    const std::function<void()> record = m_record;
    run->start(copying ? std::optional(dialogs::CopyFrom{drawing, QStringLiteral("Copy Failed")}) : std::nullopt, false,
               [this, run, copying, drawing, copyPath, record] {
                   if (!copying)
                       return openDrawing(run, drawing, record);
                   copyFirst(run, copyPath,
                             [run, record](const QString &destination) { openDrawing(run, destination, record); });
               });
}

void cmode::copyFirst(CadRun *run, const QString &copyPath, std::function<void(const QString &destination)> copied)
{
    const QFileInfo typed(copyPath);
    const QString folder = typed.absolutePath();
    run->copyToProject(folder, typed.fileName(), [this, run, folder, copied](dialogs::ProjectCopy copy, const QString &path) {
        // No opens the file already there, untouched; the folder is
        // remembered only once a copy into it has succeeded.
        if (copy == dialogs::ProjectCopy::Copied)
            m_host.userSettings().setProjectPath(folder);
        if (copy == dialogs::ProjectCopy::Failed)
            return run->end(Outcome::Stay);
        copied(path);
    });
}
