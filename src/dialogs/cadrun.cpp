/*
 * Drives one dialog's run against the CAD program as a chain of callbacks. begin() takes the
 * inserts' turn, start() holds the source drawing and calls connect(), which keeps the Application
 * and hands over to takeDrawing(), which saves FILEDIA before the caller's step. Every callback
 * passes through resumed() or ask(), so a dialog closed meanwhile sends the run to abandon().
 * end(), abandon() and drop() all finish in drop(), which releases the turn and deletes the run
 * later.
 */
#include "dialogs/cadrun.h"

#include "dialogs/host.h"
#include "insert/cadbusy.h"
#include "insert/connectacad.h"
#include "platform/forms.h"
#include "platform/messagebox.h"
#include "platform/services.h"

namespace dialogs {

CadRun *CadRun::begin(platform::Form *dialog, const Host &host)
{
    // A turn that tests false means another run or insert holds it; no run is built and the user
    // is told.
    insert::InsertGate::Turn turn = host.inserts.take();
    if (!turn) {
        insert::tellBusy();
        return nullptr;
    }
    return new CadRun(dialog, host.mainOptions(), std::move(turn));
}

CadRun::CadRun(platform::Form *dialog, const MainOptions &options, insert::InsertGate::Turn turn)
    : m_dialog(dialog), m_turn(std::move(turn)), m_keepFiledia(options.keepFiledia), m_activateCad(options.activateCad)
{
}

void CadRun::start(std::optional<CopyFrom> copy, bool needDrawing, Step started)
{
    // Emplaced first, so that end(Stay) always has a MakingWay to give back and drop() one to
    // reset.
    m_dialogMakingWay.emplace(m_dialog);
    if (copy) {
        m_copyFailureTitle = copy->failureTitle;
        // A refused source ends the run with drop() rather than end(), because neither the CAD
        // program nor FILEDIA has been touched yet.
        if (refusedSource(m_source.emplace(copy->drawing), m_copyFailureTitle))
            return drop();
    }
    connect(needDrawing, std::move(started));
}

void CadRun::copyToProject(const QString &folder, const QString &fileName,
                           std::function<void(ProjectCopy copy, const QString &path)> done)
{
    Q_ASSERT(m_source);   // start() holds the drawing to copy
    activate([this, folder, fileName, done] {
        QString path;
        const ProjectCopy copy = dialogs::copyToProject(m_dialog, *m_source, folder, fileName, m_copyFailureTitle, path);
        done(copy, path);
    });
}

QStringList CadRun::progIds()
{
    return {QStringLiteral("AutoCAD.Application.16"), QStringLiteral("AutoCAD.Application.15")};
}

QString CadRun::launchFailedText()
{
    return QStringLiteral("Could not launch AutoCAD! AutoCAD 2000, 2002, or 2004 not found!");
}

bool CadRun::dialogHere() const
{
    return m_dialog && !m_dialog->isUnloading();
}

CadRun::Step CadRun::resumed(Step step)
{
    // The check runs when the step is called, not when it is made, so a dialog unloaded while the
    // CAD program worked is caught at that moment.
    return [this, step = std::move(step)] {
        if (!dialogHere())
            return abandon();
        step();
    };
}

void CadRun::connect(bool needDrawing, Step started)
{
    insert::ConnectSpec spec;
    spec.window = &*m_dialogMakingWay;
    spec.progIds = progIds();
    spec.failureText = launchFailedText();
    spec.activate = m_activateCad;
    insert::ConnectAcad(spec, this, [this, needDrawing, started](insert::Connection c) {
        if (!dialogHere())
            return abandon();
        if (c.outcome != insert::Reached::Connected)
            return end(Outcome::Stay);
        m_app = std::move(c.app);
        platform::SetAlwaysOnTop(m_dialog, true);
        takeDrawing(needDrawing, [this, started] {
            // The dialog is hidden only once the drawing and FILEDIA are settled, so any failure
            // before this point leaves it on screen for end(Stay).
            m_dialogMakingWay->makeWay();
            started();
        });
    });
}

void CadRun::takeDrawing(bool needDrawing, Step taken)
{
    ask(
        m_app->ActiveDocumentAsync(),
        [this, taken](const cad::Document &doc) {
            m_doc = doc;
            m_filedia.switchOff(doc, m_keepFiledia, this, resumed(taken), [this](const cad::Error &e) {
                if (!dialogHere())
                    return abandon();
                failed(e);
            });
        },
        [this, needDrawing, taken](const cad::Error &e) {
            // With no drawing open the program's own document collection
            // still opens a file; an attach needs a drawing.
            if (needDrawing)
                return failed(e);
            taken();
        });
}

void CadRun::failed(const cad::Error &e)
{
    platform::MessageBox(e.message(), platform::vbOKOnly);
    end(Outcome::Stay);
}

void CadRun::activate(Step done)
{
    insert::bringCadForward(*m_app, this, resumed(std::move(done)));
}

void CadRun::bringForward(Step done)
{
    activate([this, done] {
        const auto forward = [this, done] { activate(done); };
        // Success and failure of setVisible both lead to a second activate, so a visibility error
        // never stops the command.
        ask(m_app->setVisibleAsync(true), [forward](const QJsonValue &) { forward(); },
            [forward](const cad::Error &) { forward(); });
    });
}

void CadRun::restoreFiledia(Step done)
{
    m_filedia.restore(this, resumed(std::move(done)));
}

void CadRun::end(Outcome outcome)
{
    if (outcome == Outcome::Stay) {
        platform::SetAlwaysOnTop(m_dialog, true);
        m_dialogMakingWay->giveBack();
        return closeOut(true);
    }
    // Its command sent, the CAD program asks the user (the insertion
    // point) and keeps the keyboard while it does.
    platform::unloadLeavingKeyboard(m_dialog);
    closeOut(false);
}

void CadRun::abandon()
{
    m_dialogMakingWay.reset();
    closeOut(true);
}

void CadRun::closeOut(bool restoreFirst)
{
    // With restoreFirst the saved FILEDIA is put back before the close-out; drop() runs last in
    // either case.
    const Step over = [this] { drop(); };
    const Step rest = [this, over] { m_filedia.closeOut(m_keepFiledia, this, over); };
    if (restoreFirst)
        m_filedia.restore(this, rest);
    else
        rest();
}

void CadRun::drop()
{
    m_dialogMakingWay.reset();
    m_turn.reset();
    // deleteLater rather than delete, because drop() is called from inside this object's own
    // callbacks.
    deleteLater();
}

} // namespace dialogs
