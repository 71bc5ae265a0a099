// The external-reference dialog's Insert: the entries checked, the CAD
// program reached, FILEDIA kept, the optional copy into the project folder,
// the attach command sent, and the screen handed back; each call to the
// CAD program once it has answered the one before.
#include "dialogs/cadrun.h"
#include "dialogs/xattach.h"
#include "insert/blockcommand.h"
#include "insert/cadbusy.h"
#include "platform/messagebox.h"
#include "platform/services.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>

#include <optional>

using dialogs::CadRun;
using dialogs::Outcome;

namespace {

void tellBadEntry(const dialogs::BadEntry &bad)
{
    platform::MessageBox(bad.message(), platform::vbOKOnly | platform::vbExclamation, QStringLiteral("Invalid Entry"));
}

using Answers = std::function<void(const QStringList &)>;

// The scale answers, asked in turn in the CAD program's command line; a
// prompt that fails counts as an empty answer.
void askScales(CadRun *run, QStringList prompts, QStringList answers, Answers done)
{
    if (prompts.isEmpty())
        return done(answers);
    const QString prompt = prompts.takeFirst();
    const auto next = [run, prompts, answers, done](const QString &answer) {
        askScales(run, prompts, answers + QStringList{answer}, done);
    };
    run->ask(run->drawing()->Utility().GetStringAsync(false, prompt), next, [next](const cad::Error &) { next({}); });
}

const QString kCannotAttach = QStringLiteral("Cannot Attach Drawing");

// Refused (a bad path, or the CAD program's own refusal): the dialog comes
// back with its entries, and nothing is recorded.
void refuse(CadRun *run, const QString &why)
{
    platform::MessageBox(why, platform::vbOKOnly | platform::vbExclamation, kCannotAttach);
    run->end(Outcome::Stay);
}

// The CAD program's answer to the attach: refused, it says why; taken (it
// asks the user for the insertion point, or has attached the drawing), the
// dialog is done and the insertion recorded. A program that cannot tell
// counts as having taken it.
void takeAnswer(CadRun *run, const QString &path, const std::function<void()> &record)
{
    const auto taken = [run, record] {
        run->restoreFiledia([run, record] {
            run->end(Outcome::Done);
            if (record)
                record();
        });
    };
    run->ask(
        cad::commandRefusalAsync(*run->drawing(), insert::blockName(path), true),
        [run, path, taken](const std::optional<QString> &refusal) {
            if (!refusal)
                return taken();
            refuse(run, insert::refusalText(QStringLiteral("attach"), path, *refusal));
        },
        [taken](const cad::Error &) { taken(); });
}

void attach(CadRun *run, const QString &path, const dialogs::XrefEntries &in, const dialogs::XrefValues &values,
            const std::function<void()> &record)
{
    QString text;
    try {
        text = dialogs::xrefCommand(in, path, values);
    } catch (const cad::Error &e) {
        return refuse(run, e.message());
    }
    run->ask(run->drawing()->SendCommandAsync(text), [run, path, record](const QJsonValue &) { takeAnswer(run, path, record); },
             [run](const cad::Error &e) { refuse(run, e.message()); });
}

void sendCommand(CadRun *run, const QString &path, const dialogs::XrefEntries &in, const dialogs::XrefValues &values,
                 const std::function<void()> &record)
{
    const auto checked = [run, path, in, values, record](bool busy) {
        if (busy) {
            insert::tellBusy();
            return run->end(Outcome::Stay);
        }
        if (!dialogs::asksScaleFirst(in))
            return attach(run, path, in, values, record);
        const QStringList prompts{dialogs::scalePromptX(), dialogs::scalePromptY(), dialogs::scalePromptZ()};
        askScales(run, prompts, {}, [run, path, in, values, record](const QStringList &xyz) {
            dialogs::XrefValues scaled = values;
            if (const auto bad = dialogs::scaleAnswers(xyz.at(0), xyz.at(1), xyz.at(2), scaled)) {
                tellBadEntry(*bad);
                return run->end(Outcome::Stay);
            }
            attach(run, path, in, scaled, record);
        });
    };
    // A command still waiting in the CAD program would take this text as
    // its answers; a program that cannot tell counts as free.
    run->bringForward([run, checked] {
        run->ask(insert::commandRunning(*run->drawing()), checked, [checked](const cad::Error &) { checked(false); });
    });
}

} // namespace

void Xattach::insertClicked()
{
    CadRun *run = CadRun::begin(this, m_host);
    if (!run)
        return;
    // The run acts on what the dialog shows now, whenever the CAD program
    // answers. A box left checked where the installation offers no project
    // copy asks for nothing.
    Press press{entries(), drawingBox->text(), projectFolderBox->text(), m_projectOffered && projectCopyBox->isChecked(),
                m_record};
    // The drawing scale comes from the CAD program, which may have been
    // started only after the dialog opened.
    if (press.entries.autoScale && press.entries.drawingScale.isEmpty()) {
        return readDimscale(run, run->resumed([this, run, press]() mutable {
            press.entries.drawingScale = drawingScaleBox->text();
            startRun(run, press);
        }));
    }
    startRun(run, press);
}

void Xattach::startRun(CadRun *run, const Press &press)
{
    dialogs::XrefValues values;
    // A bad entry is named before anything reaches the CAD program; the
    // dialog keeps every entry.
    if (const auto bad = dialogs::checkEntries(press.entries, values)) {
        tellBadEntry(*bad);
        return run->drop();
    }
    const auto copy = press.copying ? std::optional(dialogs::CopyFrom{press.drawing, QStringLiteral("Xref Copy Failed")})
                                    : std::nullopt;
    run->start(copy, true, [this, run, press, values] {
        if (!press.copying)
            return sendCommand(run, press.drawing, press.entries, values, press.record);
        copyToProject(run, press, [run, press, values](const QString &path) {
            sendCommand(run, path, press.entries, values, press.record);
        });
    });
}

void Xattach::copyToProject(CadRun *run, const Press &press, std::function<void(const QString &path)> copied)
{
    const QString &folder = press.projectFolder;
    if (folder.isEmpty()) {
        platform::SetAlwaysOnTop(this, false);
        platform::MessageBox(QStringLiteral("Xref Copy Path Not Specfied"), platform::vbOKOnly | platform::vbInformation,
                             QStringLiteral("Specify Xref Copy Path"));
        return run->end(Outcome::Stay);
    }
    // No keeps the file already in the project folder, and attaches it.
    const QString name = QFileInfo(press.drawing).fileName().toUpper();
    run->copyToProject(folder, name, [this, run, folder, copied](dialogs::ProjectCopy copy, const QString &path) {
        if (copy == dialogs::ProjectCopy::Failed)
            return run->end(Outcome::Stay);
        m_host.userSettings().setProjectPath(folder);
        copied(path);
    });
}

