// The external-reference dialog's Insert: the entries checked, the CAD
// program reached, FILEDIA kept, the optional copy into the project folder,
// the attach command sent, and the screen handed back.
#include "dialogs/cadrun.h"
#include "dialogs/xattach.h"
#include "insert/cadbusy.h"
#include "platform/messagebox.h"
#include "platform/services.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>

#include <optional>

using dialogs::Outcome;

namespace {

void tellBadEntry(const dialogs::BadEntry &bad)
{
    platform::MessageBox(bad.message(), platform::vbOKOnly | platform::vbExclamation, QStringLiteral("Invalid Entry"));
}

// The scale answers, asked in the CAD program's command line; a prompt that
// fails counts as an empty answer.
QString askScale(cad::Document &doc, const QString &prompt)
{
    try {
        return doc.Utility().GetString(false, prompt);
    } catch (const cad::Error &) {
        return {};
    }
}

} // namespace

void Xattach::insertClicked()
{
    // The drawing scale comes from the CAD program, which may have been
    // started only after the dialog opened.
    if (autoScaleBox->isChecked() && drawingScaleBox->text().isEmpty())
        readDimscale();
    dialogs::XrefValues values;
    // A bad entry is named before anything reaches the CAD program; the
    // dialog keeps every entry.
    if (const auto bad = dialogs::checkEntries(entries(), values)) {
        tellBadEntry(*bad);
        return;
    }
    dialogs::CadRun run(this, m_host.mainOptions());
    // A box left checked where the installation offers no project copy
    // asks for nothing.
    const bool copying = m_projectOffered && projectCopyBox->isChecked();
    QString path = drawingBox->text();
    if (!run.start(copying ? std::optional(dialogs::CopyFrom{path, QStringLiteral("Xref Copy Failed")}) : std::nullopt))
        return;
    if (copying && !copyToProject(run, path)) {
        run.end(Outcome::Stay);
        return;
    }
    run.end(sendCommand(run, path, values) ? Outcome::Done : Outcome::Stay);
}

bool Xattach::copyToProject(dialogs::CadRun &run, QString &path)
{
    const QString folder = projectFolderBox->text();
    if (folder.isEmpty()) {
        platform::SetAlwaysOnTop(this, false);
        platform::MessageBox(QStringLiteral("Xref Copy Path Not Specfied"), platform::vbOKOnly | platform::vbInformation,
                             QStringLiteral("Specify Xref Copy Path"));
        return false;
    }
    // No keeps the file already in the project folder, and attaches it.
    const QString name = QFileInfo(path).fileName().toUpper();
    if (run.copyToProject(folder, name, path) == dialogs::ProjectCopy::Failed)
        return false;
    m_host.userSettings().setProjectPath(folder);
    return true;
}

bool Xattach::sendCommand(dialogs::CadRun &run, const QString &path, dialogs::XrefValues values)
{
    run.bringForward();
    cad::Document &doc = *run.drawing();
    // A command still waiting in the CAD program would take this text as
    // its answers.
    if (insert::commandRunning(doc)) {
        insert::tellBusy();
        return false;
    }
    const dialogs::XrefEntries in = entries();
    if (dialogs::asksScaleFirst(in)) {
        const QString x = askScale(doc, dialogs::scalePromptX());
        const QString y = askScale(doc, dialogs::scalePromptY());
        const QString z = askScale(doc, dialogs::scalePromptZ());
        if (const auto bad = dialogs::scaleAnswers(x, y, z, values)) {
            tellBadEntry(*bad);
            return false;
        }
    }
    QString text;
    try {
        text = dialogs::xrefCommand(in, path, values);
    } catch (const cad::Error &e) {
        platform::MessageBox(e.message(), platform::vbOKOnly | platform::vbExclamation, QStringLiteral("Cannot Attach Drawing"));
        return false;
    }
    try {
        doc.SendCommand(text);
    } catch (const cad::Error &) {
    }
    run.restoreFiledia();
    return true;
}
