#include "dialogs/cadrun.h"

#include "dialogs/host.h"
#include "platform/forms.h"
#include "platform/messagebox.h"
#include "platform/services.h"

namespace dialogs {

CadRun::CadRun(platform::Form *dialog, const MainOptions &options)
    : m_dialog(dialog), m_dialogMakingWay(dialog), m_keepFiledia(options.keepFiledia), m_activateCad(options.activateCad)
{
}

bool CadRun::start(std::optional<CopyFrom> copy, bool needDrawing)
{
    if (copy) {
        m_copyFailureTitle = copy->failureTitle;
        if (refusedSource(m_source.emplace(copy->drawing), m_copyFailureTitle))
            return false;
    }
    if (connect() != insert::Reached::Connected) {
        end(Outcome::Stay);
        return false;
    }
    platform::SetAlwaysOnTop(m_dialog, true);
    try {
        takeDrawing(needDrawing);
    } catch (const cad::Error &e) {
        platform::MessageBox(e.message(), platform::vbOKOnly);
        end(Outcome::Stay);
        return false;
    }
    m_dialogMakingWay.makeWay();
    return true;
}

ProjectCopy CadRun::copyToProject(const QString &folder, const QString &fileName, QString &path)
{
    Q_ASSERT(m_source);   // start() holds the drawing to copy
    activate();
    return dialogs::copyToProject(m_dialog, *m_source, folder, fileName, m_copyFailureTitle, path);
}

QStringList CadRun::progIds()
{
    return {QStringLiteral("AutoCAD.Application.16"), QStringLiteral("AutoCAD.Application.15")};
}

QString CadRun::launchFailedText()
{
    return QStringLiteral("Could not launch AutoCAD! AutoCAD 2000, 2002, or 2004 not found!");
}

insert::Reached CadRun::connect()
{
    insert::ConnectSpec spec;
    spec.window = &m_dialogMakingWay;
    spec.progIds = progIds();
    spec.failureText = launchFailedText();
    spec.activate = m_activateCad;
    insert::Connection c = insert::ConnectAcad(spec);
    m_app = std::move(c.app);
    return c.outcome;
}

void CadRun::takeDrawing(bool needDrawing)
{
    Q_ASSERT(m_app);   // start() connects first
    try {
        m_doc = m_app.value().ActiveDocument();
    } catch (const cad::Error &) {
        // With no drawing open the program's own document collection
        // still opens a file; an attach needs a drawing.
        if (needDrawing)
            throw;
        return;
    }
    m_filedia.switchOff(*m_doc, m_keepFiledia, insert::Filedia::OnFailure::Throw);
}

void CadRun::activate()
{
    if (m_app)
        insert::bringCadForward(*m_app);
}

void CadRun::bringForward()
{
    activate();
    try {
        if (m_app)
            m_app->setVisible(true);
    } catch (const cad::Error &) {
    }
    activate();
}

void CadRun::restoreFiledia()
{
    m_filedia.restore();
}

void CadRun::closeOut()
{
    m_filedia.closeOut(m_keepFiledia);
}

void CadRun::end(Outcome outcome)
{
    if (outcome == Outcome::Stay) {
        platform::SetAlwaysOnTop(m_dialog, true);
        m_dialogMakingWay.giveBack();
        restoreFiledia();
    } else {
        // Its command sent, the CAD program asks the user (the insertion
        // point) and keeps the keyboard while it does.
        platform::unloadLeavingKeyboard(m_dialog);
    }
    closeOut();
}

} // namespace dialogs
