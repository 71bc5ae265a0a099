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

void sayNotOpened(const QString &drawing, const QString &why)
{
    platform::MessageBox(QStringLiteral("The drawing could not be opened in AutoCAD:\r\n%1\r\n%2").arg(drawing, why),
                         platform::vbOKOnly | platform::vbExclamation, QStringLiteral("Drawing Not Opened"));
}

void sayBusy()
{
    platform::MessageBox(QStringLiteral("AutoCAD is busy with another command.\r\n"
                                        "Finish or cancel it in AutoCAD, then press Edit again."),
                         platform::vbOKOnly | platform::vbExclamation, QStringLiteral("AutoCAD Busy"));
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
    insert::runningCad(this, [this](const std::optional<cad::Application> &app) {
        m_startedHere = !app;
        connectCad();
    });
}

void PropertiesEditRun::connectCad()
{
    insert::ConnectSpec spec;
    spec.window = m_way.get();
    spec.activate = false;
    insert::ConnectAcad(spec, this, [this](const insert::Connection &c) {
        if (c.outcome != insert::Reached::Connected)
            return finish(PropertiesEdit::NotStarted);
        m_app = *c.app;
        m_way->makeWay();
        cad::onAnswer(
            m_app->Documents().CountAsync(), this, [this](int count) { findOpen(0, count); },
            [this](const cad::Error &) { open(); });
    });
}

// A drawing the CAD program has open already is edited there and left open.
void PropertiesEditRun::findOpen(int index, int count)
{
    if (index >= count)
        return open();
    const auto notFound = [this](const cad::Error &) { open(); };
    cad::onAnswer(
        m_app->Documents().ItemAsync(index), this,
        [this, index, count, notFound](const cad::Document &doc) {
            cad::onAnswer(
                doc.FullNameAsync(), this,
                [this, index, count, doc](const QString &name) {
                    if (!samePath(name, m_drawing))
                        return findOpen(index + 1, count);
                    m_wasOpen = true;
                    opened(doc);
                },
                notFound);
        },
        notFound);
}

void PropertiesEditRun::open()
{
    cad::onAnswer(
        m_app->Documents().OpenAsync(m_drawing), this, [this](const cad::Document &doc) { opened(doc); },
        [this](const cad::Error &e) {
            // Only a CAD program that has gone is offered a start; any other
            // failure is the drawing's and is told as such.
            insert::runningCad(this, [this, why = e.message()](const std::optional<cad::Application> &app) {
                if (!app)
                    return openAgain();
                sayNotOpened(m_drawing, why);
                finish(PropertiesEdit::Refused);
            });
        });
}

void PropertiesEditRun::openAgain()
{
    QWidget *window = m_window;
    const insert::MessageHooks hooks{[window] { platform::SetAlwaysOnTop(window, false); }, {}};
    insert::askAndStart(*m_way, hooks, kNotLoadedAgain, this, [this](const insert::Connection &c) {
        if (c.outcome != insert::Reached::Connected)
            return finish(PropertiesEdit::NotStarted);
        m_app = *c.app;
        m_startedHere = true;
        cad::onAnswer(
            m_app->Documents().OpenAsync(m_drawing), this, [this](const cad::Document &doc) { opened(doc); },
            [this](const cad::Error &e) {
                sayNotOpened(m_drawing, e.message());
                finish(PropertiesEdit::Refused);
            });
    });
}

void PropertiesEditRun::opened(const cad::Document &doc)
{
    m_doc = doc;
    showCad();
}

// A CAD program started here is shown; one the user runs is brought forward.
void PropertiesEditRun::showCad()
{
    if (!m_startedHere)
        return insert::bringCadForward(*m_app, this, [this] { checkFree(); });
    cad::onAnswer(
        m_app->setVisibleAsync(true), this, [this](const QJsonValue &) { checkFree(); },
        [this](const cad::Error &) { checkFree(); });
}

// A command still running in the CAD program would read ours as its answers.
void PropertiesEditRun::checkFree()
{
    const auto sendProperties = [this] { send(QStringLiteral(".DWGPROPS\r"), Step::Properties); };
    cad::onAnswer(
        cad::commandActiveAsync(*m_doc), this,
        [this, sendProperties](bool active) {
            if (!active)
                return sendProperties();
            sayBusy();
            finish(PropertiesEdit::Refused);
        },
        [sendProperties](const cad::Error &) { sendProperties(); });
}

void PropertiesEditRun::send(const QString &command, Step step)
{
    cad::onAnswer(
        m_doc->SendCommandAsync(command), this,
        [this, step](const QJsonValue &) {
            m_step = step;
            advance();
        },
        [this](const cad::Error &e) { commandFailed(e); });
}

// Both commands, each after the one before has finished; with no time
// limit, as the user takes their time in the properties dialog.
void PropertiesEditRun::advance()
{
    cad::onAnswer(
        cad::commandActiveAsync(*m_doc), this,
        [this](bool active) {
            if (active)
                return m_idleCheck.start();
            if (m_step == Step::Properties)
                return send(QStringLiteral(".qsave\r"), Step::Save);
            closeAfterEdit();
        },
        [this](const cad::Error &e) { commandFailed(e); });
}

// Closed without saving (the save command has saved it), unless the CAD
// program keeps one drawing only; one started here keeps a new empty
// drawing so it is not left with none.
void PropertiesEditRun::closeAfterEdit()
{
    if (m_wasOpen)
        return finish(PropertiesEdit::Done);
    cad::onAnswer(
        m_doc->GetVariableAsync(QStringLiteral("SDI")), this,
        [this](const QVariant &sdi) {
            if (sdi.toInt() != 0)
                return finish(PropertiesEdit::Done);
            closeDrawing();
        },
        [this](const cad::Error &) { closeDrawing(); });
}

void PropertiesEditRun::closeDrawing()
{
    const auto done = [this] { finish(PropertiesEdit::Done); };
    const auto close = [this, done] {
        cad::onAnswer(
            m_doc->CloseAsync(false, m_drawing), this, [done](const QJsonValue &) { done(); },
            [done](const cad::Error &) { done(); });
    };
    if (!m_startedHere)
        return close();
    cad::onAnswer(
        m_app->Documents().AddAsync(), this, [close](const cad::Document &) { close(); },
        [done](const cad::Error &) { done(); });
}

// A call that fails is the CAD program's going away (Interrupted), or its
// refusing the call, which is told.
void PropertiesEditRun::commandFailed(const cad::Error &e)
{
    insert::runningCad(this, [this, why = e.message()](const std::optional<cad::Application> &app) {
        if (!app)
            return finish(PropertiesEdit::Interrupted);
        platform::MessageBox(QStringLiteral("AutoCAD did not edit the properties of %1:\r\n%2").arg(m_drawing, why),
                             platform::vbOKOnly | platform::vbExclamation, QStringLiteral("Properties Not Edited"));
        finish(PropertiesEdit::Refused);
    });
}

void PropertiesEditRun::finish(PropertiesEdit edit)
{
    m_idleCheck.stop();
    m_way.reset();
    emit ended(edit);
}

} // namespace libedit
