#include "libedit/propertiesedit.h"

#include "cad/cad.h"
#include "insert/connectacad.h"
#include "platform/messagebox.h"
#include "platform/openover.h"
#include "platform/services.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>

#include <optional>

namespace libedit {
namespace {

// How often an idle check is repeated while the user works in the CAD program.
constexpr int kPollMs = 150;

// The editor's own words for the question asked when the CAD program has
// gone before the drawing could be opened.
const QString kNotLoadedAgain = QStringLiteral("AutoCAD is Not Loaded\r\nWould you like to Load AutoCAD?");

// Waits, with no time limit (the user takes their time in the properties
// dialog), until no command runs in `doc`. Throws cad::Error once the CAD
// program can no longer be asked.
void waitUntilIdle(const cad::Document &doc)
{
    while (cad::commandActive(doc)) {
        QEventLoop loop;
        QTimer::singleShot(kPollMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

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

// Both commands, each after the one before has finished. A call that
// fails is the CAD program's going away (Interrupted), or its refusing the
// call, which is told.
PropertiesEdit runCommands(const cad::Document &doc, const QString &drawing)
{
    try {
        doc.SendCommand(QStringLiteral(".DWGPROPS\r"));
        waitUntilIdle(doc);
        doc.SendCommand(QStringLiteral(".qsave\r"));
        waitUntilIdle(doc);
        return PropertiesEdit::Done;
    } catch (const cad::Error &e) {
        if (!insert::runningCad())
            return PropertiesEdit::Interrupted;
        platform::MessageBox(QStringLiteral("AutoCAD did not edit the properties of %1:\r\n%2").arg(drawing, e.message()),
                             platform::vbOKOnly | platform::vbExclamation, QStringLiteral("Properties Not Edited"));
        return PropertiesEdit::Refused;
    }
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

PropertiesEdit editPropertiesInCad(const QString &drawing, QWidget *window)
{
    // Out of the way while the CAD program has the drawing, and back however
    // the edit ends.
    platform::MakingWay way(window);
    bool startedHere = !insert::runningCad().has_value();
    insert::ConnectSpec spec;
    spec.window = &way;
    spec.activate = false;
    insert::Connection c = insert::ConnectAcad(spec);
    if (c.outcome != insert::Reached::Connected)
        return PropertiesEdit::NotStarted;
    cad::Application app = *c.app;
    way.makeWay();

    std::optional<cad::Document> doc = findOpen(app, drawing);
    const bool wasOpen = doc.has_value();
    if (!doc) {
        try {
            doc = app.Documents().Open(drawing);
        } catch (const cad::Error &e) {
            // Only a CAD program that has gone is offered a start; any other
            // failure is the drawing's and is told as such.
            if (insert::runningCad()) {
                sayNotOpened(drawing, e);
                return PropertiesEdit::Refused;
            }
            c = insert::askAndStart(way, {[window] { platform::SetAlwaysOnTop(window, false); }, {}}, kNotLoadedAgain);
            if (c.outcome != insert::Reached::Connected)
                return PropertiesEdit::NotStarted;
            app = *c.app;
            startedHere = true;
            try {
                doc = app.Documents().Open(drawing);
            } catch (const cad::Error &again) {
                sayNotOpened(drawing, again);
                return PropertiesEdit::Refused;
            }
        }
    }
    try {
        if (startedHere)
            app.setVisible(true);
        else
            insert::activateCadWindow(app, app.Caption());
    } catch (const cad::Error &) {
    }
    if (busy(*doc))
        return PropertiesEdit::Refused;
    const PropertiesEdit edit = runCommands(*doc, drawing);
    if (edit == PropertiesEdit::Done && !wasOpen)
        closeAfterEdit(app, *doc, drawing, startedHere);
    return edit;
}

} // namespace libedit
