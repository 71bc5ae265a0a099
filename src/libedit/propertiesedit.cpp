#include "libedit/propertiesedit.h"

#include "cad/cad.h"
#include "insert/connectacad.h"
#include "platform/messagebox.h"
#include "platform/openover.h"
#include "platform/services.h"

#include <QFileInfo>
#include <QWidget>

namespace libedit {
namespace {

// How often an idle check is repeated while the user works in the CAD program.
constexpr int kPollMs = 150;

// The editor's own words for the question asked when the CAD program has
// gone before the drawing could be opened.
const QString kNotLoadedAgain = QStringLiteral("AutoCAD is Not Loaded\r\nWould you like to Load AutoCAD?");

bool samePath(const QString &a, const QString &b)
{
    const QString ca = QFileInfo(a).canonicalFilePath(), cb = QFileInfo(b).canonicalFilePath();
    return ca.isEmpty() || cb.isEmpty() ? a == b : ca == cb;
}

// The drawing when the CAD program has it open already.
std::optional<cad::Document> findOpen(const cad::Application &app, const QString &path)
{
    try {
        const cad::Documents docs = app.Documents();
        for (int i = 0, n = docs.Count(); i < n; ++i) {
            const cad::Document d = docs.Item(i);
            if (samePath(d.FullName(), path))
                return d;
        }
    } catch (const cad::Error &) {
    }
    return std::nullopt;
}

void sayNotOpened(const QString &drawing, const cad::Error &e)
{
    platform::MessageBox(QStringLiteral("The drawing could not be opened in AutoCAD:\r\n%1\r\n%2").arg(drawing, e.message()),
                         platform::vbOKOnly | platform::vbExclamation, QStringLiteral("Drawing Not Opened"));
}

bool busy(const cad::Document &doc)
{
    try {
        if (!cad::commandActive(doc))
            return false;
    } catch (const cad::Error &) {
        return false;
    }
    platform::MessageBox(QStringLiteral("AutoCAD is busy with another command.\r\n"
                                        "Finish or cancel it in AutoCAD, then press Edit again."),
                         platform::vbOKOnly | platform::vbExclamation, QStringLiteral("AutoCAD Busy"));
    return true;
}

// A CAD program that keeps several drawings gets this one closed, without
// saving (the save command has saved it); one that was started here keeps a
// new empty drawing so it is not left with none.
void closeAfterEdit(const cad::Application &app, const cad::Document &doc, const QString &drawing, bool startedHere)
{
    int sdi = 0;
    try {
        sdi = doc.GetVariable(QStringLiteral("SDI")).toInt();
    } catch (const cad::Error &) {
    }
    if (sdi != 0)
        return;
    try {
        if (startedHere)
            app.Documents().Add();
        doc.Close(false, drawing);
    } catch (const cad::Error &) {
    }
}

} // namespace

PropertiesEditRun::PropertiesEditRun(const QString &drawing, QWidget *window, QObject *parent)
    : QObject(parent), m_drawing(drawing), m_window(window)
{
    m_idleCheck.setSingleShot(true);
    m_idleCheck.setInterval(kPollMs);
    connect(&m_idleCheck, &QTimer::timeout, this, &PropertiesEditRun::advance);
}

PropertiesEditRun::~PropertiesEditRun() = default;

void PropertiesEditRun::start()
{
    // Out of the way while the CAD program has the drawing, and back however
    // the edit ends.
    m_way = std::make_unique<platform::MakingWay>(m_window);
    m_startedHere = !insert::runningCad().has_value();
    insert::ConnectSpec spec;
    spec.window = m_way.get();
    spec.activate = false;
    insert::Connection c = insert::ConnectAcad(spec);
    if (c.outcome != insert::Reached::Connected)
        return finish(PropertiesEdit::NotStarted);
    m_app = *c.app;
    m_way->makeWay();

    m_doc = findOpen(*m_app, m_drawing);
    m_wasOpen = m_doc.has_value();
    if (!m_doc) {
        try {
            m_doc = m_app->Documents().Open(m_drawing);
        } catch (const cad::Error &e) {
            // Only a CAD program that has gone is offered a start; any other
            // failure is the drawing's and is told as such.
            if (insert::runningCad()) {
                sayNotOpened(m_drawing, e);
                return finish(PropertiesEdit::Refused);
            }
            QWidget *window = m_window;
            c = insert::askAndStart(*m_way, {[window] { platform::SetAlwaysOnTop(window, false); }, {}},
                                    kNotLoadedAgain);
            if (c.outcome != insert::Reached::Connected)
                return finish(PropertiesEdit::NotStarted);
            m_app = *c.app;
            m_startedHere = true;
            try {
                m_doc = m_app->Documents().Open(m_drawing);
            } catch (const cad::Error &again) {
                sayNotOpened(m_drawing, again);
                return finish(PropertiesEdit::Refused);
            }
        }
    }
    try {
        if (m_startedHere)
            m_app->setVisible(true);
        else
            insert::activateCadWindow(*m_app, m_app->Caption());
    } catch (const cad::Error &) {
    }
    if (busy(*m_doc))
        return finish(PropertiesEdit::Refused);
    try {
        m_doc->SendCommand(QStringLiteral(".DWGPROPS\r"));
    } catch (const cad::Error &e) {
        return finish(commandFailed(e));
    }
    m_step = Step::Properties;
    advance();
}

// Both commands, each after the one before has finished; with no time
// limit, as the user takes their time in the properties dialog.
void PropertiesEditRun::advance()
{
    try {
        while (!cad::commandActive(*m_doc)) {
            if (m_step == Step::Save) {
                if (!m_wasOpen)
                    closeAfterEdit(*m_app, *m_doc, m_drawing, m_startedHere);
                return finish(PropertiesEdit::Done);
            }
            m_doc->SendCommand(QStringLiteral(".qsave\r"));
            m_step = Step::Save;
        }
    } catch (const cad::Error &e) {
        return finish(commandFailed(e));
    }
    m_idleCheck.start();
}

// A call that fails is the CAD program's going away (Interrupted), or its
// refusing the call, which is told.
PropertiesEdit PropertiesEditRun::commandFailed(const cad::Error &e) const
{
    if (!insert::runningCad())
        return PropertiesEdit::Interrupted;
    platform::MessageBox(QStringLiteral("AutoCAD did not edit the properties of %1:\r\n%2").arg(m_drawing, e.message()),
                         platform::vbOKOnly | platform::vbExclamation, QStringLiteral("Properties Not Edited"));
    return PropertiesEdit::Refused;
}

void PropertiesEditRun::finish(PropertiesEdit edit)
{
    m_idleCheck.stop();
    m_way.reset();
    emit ended(edit);
}

} // namespace libedit
