/*
 * Reaches the CAD program for an insert: a running instance is used as it is, otherwise the user
 * is asked and a new one is started. Each call goes through the event loop, and the next step runs
 * only once the call before has answered or failed. ConnectAcad tries the versioned program ids
 * newest first under a shared busy cursor, then reads the version and may bring the program
 * forward; askAndStart starts the plain id under a loading window. A failed start is told in a
 * message, and the caller's window, if any, is given back.
 */
#include "insert/connectacad.h"

#include "insert/loadacad.h"
#include "platform/messagebox.h"
#include "platform/openover.h"
#include "platform/services.h"

namespace insert {
namespace {

const QString kNotLoadedTitle = QStringLiteral("AutoCAD Not Loaded");

// Clears the busy state, shows the critical message, gives the caller's window back, and yields an
// empty Connection for the caller to pass on.
Connection failed(const QString &text, platform::MakingWay *window)
{
    platform::setBusy(false);
    platform::MessageBox(text, platform::vbOKOnly | platform::vbCritical);
    if (window)
        window->giveBack();
    return {};
}

// That version's window is left where it is.
bool isVersion16(const QString &version)
{
    // The test is a case-insensitive prefix test: "16.0" matches, while "16.1" and "15.0" do not.
    return version.startsWith(QStringLiteral("16.0"), Qt::CaseInsensitive);
}

// The first question and, on Yes, the loading window put up and taken down
// before the starts. Gives whether the user said Yes.
bool askFirst(const ConnectSpec &spec)
{
    // Answering No returns before the window makes way or the loading window appears.
    if (platform::MessageBox(notLoadedQuestion() + QStringLiteral("\r\n\r\n"), platform::vbYesNo, kNotLoadedTitle)
        != platform::vbYes)
        return false;
    if (spec.window)
        spec.window->makeWay();
    { LoadingWindow loading; }
    return true;
}

using SharedBusy = std::shared_ptr<std::optional<platform::BusyCursor>>;

// The versioned starts through the event loop, from `next` on, the cursor
// busy until one answers or none is left.
void startFirst(const ConnectSpec &spec, qsizetype next, const SharedBusy &busy, QObject *context,
                const std::function<void(Connection)> &done)
{
    // Every id was tried without an answer, so the busy cursor is dropped before the failure
    // message appears.
    if (next >= spec.progIds.size()) {
        busy->reset();
        return done(failed(spec.failureText, spec.window));
    }
    cad::onAnswer(
        cad::createInstanceAsync(spec.progIds.at(next)), context,
        [busy, done](const cad::Application &app) {
            busy->reset();
            done({Reached::Connected, app});
        },
        [spec, next, busy, context, done](const cad::Error &) { startFirst(spec, next + 1, busy, context, done); });
}

// Each activation waits for the previous one's answer: times 2 brings the program forward, then
// again, then calls done; 0 or less calls done at once.
void bringForwardTimes(const cad::Application &app, int times, QObject *context, const std::function<void()> &done)
{
    if (times <= 0)
        return done();
    bringCadForward(app, context, [app, times, context, done] { bringForwardTimes(app, times - 1, context, done); });
}

// Every connection tests the version; only `acadver` decides the activation.
void greet(const ConnectSpec &spec, const cad::Application &app, QObject *context,
           const std::function<void(Connection)> &done)
{
    const auto activate = [spec, app, context, done](bool version16) {
        const auto connected = [app, done] { done({Reached::Connected, app}); };
        if (spec.activate && !version16)
            bringForwardTimes(app, spec.activations, context, connected);
        else
            connected();
    };
    // A version that cannot be read counts as not 16.0, so the program is still brought forward.
    cad::onAnswer(
        app.VersionAsync(), context, [activate](const QString &version) { activate(isVersion16(version)); },
        [activate](const cad::Error &) { activate(false); });
}

} // namespace

QStringList versionedProgIds()
{
    QStringList ids;
    // Six ids, newest first: the base id with ".20", then ".19", down to ".15".
    for (int v = 20; v >= 15; --v)
        ids << kRunningProgId + QLatin1Char('.') + QString::number(v);
    return ids;
}

QString notLoadedQuestion()
{
    return QStringLiteral("AutoCAD is Not Loaded\r\nWould You Like to Load AutoCAD Now?");
}

QString launchFailedText()
{
    return QStringLiteral("Could not launch AutoCAD! Please try loading AutoCAD first.");
}

void bringCadForward(const cad::Application &app, QObject *context, std::function<void()> done)
{
    // A failure at either step still calls done, so a program that will not come forward never
    // stops the chain.
    const auto passOver = [done](const cad::Error &) { done(); };
    cad::onAnswer(
        app.CaptionAsync(), context,
        [app, context, done, passOver](const QString &) {
            cad::onAnswer(
                app.ActivateAsync(), context,
                [done](const QJsonValue &) { done(); },
                passOver);
        },
        passOver);
}

void giveCadTheKeyboard(const cad::Application &app)
{
    // The session is held until the CAD program has answered: a
    // connection does not go with a call of its own still open.
    app.ActivateAsync().then([app](const QJsonValue &) {}).onFailed([app](const cad::Error &) {});
}

void runningCad(QObject *context, std::function<void(std::optional<cad::Application>)> done)
{
    cad::onAnswer(
        cad::runningInstanceAsync(kRunningProgId), context, [done](const cad::Application &app) { done(app); },
        [done](const cad::Error &) { done(std::nullopt); });
}

void ConnectAcad(const ConnectSpec &spec, QObject *context, std::function<void(Connection)> done)
{
    runningCad(context, [spec, context, done](std::optional<cad::Application> app) {
        if (app)
            return greet(spec, *app, context, done);
        if (!askFirst(spec))
            return done({Reached::Declined, std::nullopt});
        // Shared so the cursor outlives this call; the first answer, or running out of ids, resets
        // it.
        auto busy = std::make_shared<std::optional<platform::BusyCursor>>();
        busy->emplace();
        startFirst(spec, 0, busy, context,
                   [spec, context, done](Connection started) {
                       // A failed start was already told by failed(), so it is passed on
                       // unchanged.
                       if (started.outcome != Reached::Connected)
                           return done(started);
                       greet(spec, *started.app, context, done);
                   });
    });
}

int MessageHooks::show(const QString &prompt, int buttons, const QString &title) const
{
    if (before)
        before();
    const int answer = platform::MessageBox(prompt, buttons, title);
    if (after)
        after();
    return answer;
}

void askAndStart(platform::MakingWay &window, const MessageHooks &hooks, const QString &question, QObject *context,
                 std::function<void(Connection)> done)
{
    if (hooks.show(question, platform::vbYesNo, kNotLoadedTitle) != platform::vbYes)
        return done({Reached::Declined, std::nullopt});
    window.makeWay();
    // The loading window is up, and the cursor busy, until the program answers.
    struct Starting {
        LoadingWindow loading;
        platform::BusyCursor busy;
    };
    // Held in a shared optional so the callbacks can end both at once: resetting it takes the
    // window down and the cursor off before done or the failure message.
    auto starting = std::make_shared<std::optional<Starting>>(std::in_place);
    const auto started = [starting, way = &window, done](std::optional<cad::Application> app) {
        starting->reset();
        done(app ? Connection{Reached::Connected, app} : failed(launchFailedText(), way));
    };
    cad::onAnswer(
        cad::createInstanceAsync(kRunningProgId), context, [started](const cad::Application &app) { started(app); },
        [started](const cad::Error &) { started(std::nullopt); });
}

} // namespace insert
