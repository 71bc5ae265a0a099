#pragma once
// Finding the running CAD program or, with the user's consent, starting it
// (ConnectAcad), and the later re-check that asks once more when it has gone.
// Shared by every insertion routine; each caller gives its own window, the
// programmatic names it tries and its failure text.
#include "cad/cad.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace platform {
class MakingWay;
}

namespace insert {

inline const QString kRunningProgId = QStringLiteral("AutoCAD.Application");

// "AutoCAD.Application.20" down to "AutoCAD.Application.15".
QStringList versionedProgIds();

QString launchFailedText(); // "Could not launch AutoCAD! Please try loading AutoCAD first."

// Run around a message box: a pinned window releases its pin before and may
// pin itself again after.
struct MessageHooks {
    std::function<void()> before;
    std::function<void()> after;
    int show(const QString &prompt, int buttons, const QString &title = {}) const;
};

struct ConnectSpec {
    platform::MakingWay *window = nullptr;        // makes way while the CAD program starts
    QStringList progIds = versionedProgIds();     // tried in order after Yes
    QString failureText = launchFailedText();
    bool activate = true;                         // `acadver` not 0: bring the CAD window forward
    int activations = 1;                          // how often it is brought forward then
};

enum class Reached { Connected, Declined, Failed };

struct Connection {
    Reached outcome = Reached::Failed;
    std::optional<cad::Application> app;          // set when Connected
};

// Lookup, the first question, the versioned starts with the loading window,
// the version test and the window activation, through the event loop:
// `done` gets the connection once the CAD program has answered, started
// after the user's Yes or already running, unless `context` is gone by then.
// Failed has already told the user and given the window back.
void ConnectAcad(const ConnectSpec &spec, QObject *context, std::function<void(Connection)> done);

// The running CAD program, or nothing, through the event loop.
void runningCad(QObject *context, std::function<void(std::optional<cad::Application>)> done);

// "AutoCAD is Not Loaded", a line break, "Would You Like to Load AutoCAD Now?":
// the second question; the first adds two line breaks.
QString notLoadedQuestion();

// The second question (`question`; the properties edit has its own words);
// on Yes `window` makes way and the program is started without a version
// while the loading window is up, through the event loop: `done` gets the
// connection once the program answers, unless `context` is gone by then
// (`window` lives as long as `context`). A start that fails is told to the
// user and gives Failed, with the window given back.
void askAndStart(platform::MakingWay &window, const MessageHooks &hooks, const QString &question, QObject *context,
                 std::function<void(Connection)> done);

// Brings the CAD program's main window, known by its title, to the front:
// its caption is asked, and the CAD program asked to raise its own window,
// through the event loop, then `done`; a program that has gone meanwhile,
// or fails the call, is passed over.
void bringCadForward(const cad::Application &app, QObject *context, std::function<void()> done);

// Asks the CAD program to take the keyboard back (it raises and activates
// its own window) while it asks the user something, after a window of ours
// took it; nothing waits for the answer, so the request goes even when
// the work that asks ends at once.
void giveCadTheKeyboard(const cad::Application &app);

} // namespace insert
