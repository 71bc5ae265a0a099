/*
 * Serves automation calls over a local socket: each line a client sends is a JSON object with id,
 * call, args and target, and each answer is one compact JSON line with the same id and either
 * result or error. The handshake and Host members run at once; every other call waits in a queue
 * and is carried out one at a time, in arrival order. The queue stops while a point or string
 * prompt waits, while a late call is pending, or while a held call waits for Host.Release.
 * Scripted fail rules are checked for each queued call before its handler runs.
 */
#include "server.h"

#include "calllog.h"
#include "cad/endpoint.h"
#include "commandline.h"
#include "model.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>

namespace cadhost {
namespace {

QJsonObject documentRef(qint64 id)
{
    return {{QStringLiteral("doc"), id}};
}

} // namespace

// Members are matched by exact text, letter case included; a member in neither table fails as
// unknown.
const Server::Entry Server::kAutomation[] = {
    {"Application.Version", &Server::version},
    {"Application.Caption", &Server::caption},
    {"Application.Visible", &Server::visible},
    {"Application.Activate", &Server::activate},
    {"Application.ActiveDocument", &Server::activeDocument},
    {"Documents.Open", &Server::open},
    {"Documents.Add", &Server::add},
    {"Documents.Count", &Server::count},
    {"Documents.Item", &Server::item},
    {"Document.FullName", &Server::fullName},
    {"Document.Blocks", &Server::blocks},
    {"Document.GetVariable", &Server::getVariable},
    {"Document.SetVariable", &Server::setVariable},
    {"Document.SendCommand", &Server::sendCommand},
    {"Document.Close", &Server::close},
    {"Utility.GetPoint", &Server::getPoint},
    {"Utility.GetString", &Server::getString},
};

// Answered at once, out of the queue, and kept out of the record: the
// handshake and the test-only members.
const Server::Entry Server::kImmediate[] = {
    {"Application.Hello", &Server::hello},
    {"Host.State", &Server::hostState},
    {"Host.Type", &Server::hostType},
    {"Host.Cancel", &Server::hostCancel},
    {"Host.Quit", &Server::hostQuit},
    {"Host.Release", &Server::hostRelease},
};

Server::Server(Model *model, CommandLine *line, CallLog *log, QList<FailRule> failures, QObject *parent)
    : QObject(parent), m_model(model), m_line(line), m_log(log), m_failures(std::move(failures))
{
    connect(&m_server, &QLocalServer::newConnection, this, &Server::onConnection);
    m_idle.setSingleShot(true);
    // Sockets from nextPendingConnection are children of the local server, so this counts
    // connections not yet deleted; while any remain, the countdown restarts instead of quitting.
    connect(&m_idle, &QTimer::timeout, this, [this] {
        if (m_server.findChildren<QLocalSocket *>().isEmpty())
            QCoreApplication::quit();
        else
            m_idle.start();
    });
}

bool Server::listen(const QString &socketPath, QString *error)
{
    if (!cad::ensurePrivateFolder(QFileInfo(socketPath).absolutePath(), error))
        return false;
    // A one-second probe checks whether another program answers at the path; only when none does
    // is a leftover socket file removed, and the new socket is limited to the current user.
    QLocalSocket probe;
    probe.connectToServer(socketPath);
    if (probe.waitForConnected(1000)) {
        *error = QStringLiteral("A CAD program already answers at %1.").arg(socketPath);
        return false;
    }
    QLocalServer::removeServer(socketPath); // left behind by one that crashed
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server.listen(socketPath)) {
        *error = QStringLiteral("Cannot listen at %1: %2").arg(socketPath, m_server.errorString());
        return false;
    }
    return true;
}

void Server::setIdleLimit(int seconds)
{
    // Only headless runs call this; otherwise the interval stays 0 and the idle timer never
    // starts. Example: 300 seconds gives 300000 ms.
    m_idle.setInterval(seconds * 1000);
    m_idle.start();
}

void Server::onConnection()
{
    while (QLocalSocket *s = m_server.nextPendingConnection()) {
        connect(s, &QLocalSocket::readyRead, this, [this, s] { onReadyRead(s); });
        connect(s, &QLocalSocket::disconnected, this, [this, s] { onDisconnected(s); });
    }
    if (m_idle.interval() > 0)
        m_idle.start();
}

void Server::onReadyRead(QLocalSocket *socket)
{
    // Only complete lines are read; a partial line stays buffered until more arrives. A line that
    // is no JSON object becomes a request with id 0 and an empty member, answered as unknown; an
    // absent target reads as 0, which matches no drawing since ids start at 1.
    while (socket->canReadLine()) {
        const QJsonObject o = QJsonDocument::fromJson(socket->readLine()).object();
        handle(Request{socket, o.value(QStringLiteral("id")).toInteger(), o.value(QStringLiteral("call")).toString(),
                       o.value(QStringLiteral("args")).toArray(), o.value(QStringLiteral("target")).toInteger()});
    }
}

void Server::onDisconnected(QLocalSocket *socket)
{
    // Calls still queued from the closed connection are dropped. If its prompt was waiting, the
    // command line's query is dropped and the queue, which that prompt blocked, moves on.
    m_queue.removeIf([socket](const Request &r) { return r.socket == socket; });
    if (m_prompting && m_prompting->socket == socket) {
        m_prompting.reset();
        m_line->dropQuery();
        processQueue();
    }
    socket->deleteLater();
}

void Server::handle(const Request &r)
{
    // Immediate members skip the queue and the fail rules, so Host.Release and Host.Cancel still
    // get through while a call is held or a prompt waits.
    for (const Entry &e : kImmediate) {
        if (r.member == QLatin1String(e.member))
            return (this->*e.handler)(r);
    }
    m_queue.append(r);
    processQueue();
}

void Server::processQueue()
{
    // Each step rechecks all three blocks, since a dispatched call may set one of them. A request
    // whose socket is gone is discarded unanswered.
    while (!m_prompting && !m_busy && !m_held && !m_queue.isEmpty()) {
        const Request r = m_queue.takeFirst();
        if (r.socket)
            dispatch(r);
    }
}

void Server::dispatch(const Request &r)
{
    // The call is recorded before any fail rule, so failed, hanging and ending calls all appear in
    // the record.
    QJsonObject record{{QStringLiteral("call"), r.member}, {QStringLiteral("args"), r.args}};
    if (r.target)
        record.insert(QStringLiteral("target"), r.target);
    m_log->write(record);
    // Rules are asked in order; a rule that does not fire may still count the call, and the first
    // one that fires decides. lateMs wins over exit, hold and hang, and a hanging call leaves the
    // queue running.
    for (FailRule &rule : m_failures) {
        if (!rule.matches(r.member, r.args))
            continue;
        if (rule.lateMs > 0)
            return carryOutLate(r, rule.lateMs);
        if (rule.exit)
            endProgram();   // the call is never answered: the program has gone
        else if (rule.hold)
            m_held = r;
        else if (!rule.hang)
            fail(r, rule.message);
        return; // a hanging call is never answered
    }
    carryOut(r);
}

void Server::carryOutLate(const Request &r, int ms)
{
    // m_busy keeps the queue still until the timer fires; the request is copied into the lambda.
    m_busy = true;
    QTimer::singleShot(ms, this, [this, r] {
        m_busy = false;
        carryOut(r);
        processQueue();
    });
}

void Server::carryOut(const Request &r)
{
    for (const Entry &e : kAutomation) {
        if (r.member == QLatin1String(e.member))
            return (this->*e.handler)(r);
    }
    fail(r, QStringLiteral("Unknown member %1.").arg(r.member));
}

void Server::reply(const Request &r, const QJsonValue &result)
{
    answer(r, QStringLiteral("result"), result);
}

void Server::fail(const Request &r, const QString &message)
{
    answer(r, QStringLiteral("error"), message);
}

void Server::answer(const Request &r, const QString &key, const QJsonValue &value)
{
    if (!r.socket)
        return;
    const QJsonObject o{{QStringLiteral("id"), r.id}, {key, value}};
    // Compact JSON has no line breaks, so the trailing newline ends exactly one answer.
    r.socket->write(QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n');
    r.socket->flush();
}

Drawing *Server::target(const Request &r)
{
    // When the drawing is gone the request is failed right here, so callers only need to return on
    // null.
    Drawing *d = m_model->drawing(r.target);
    if (!d)
        fail(r, QStringLiteral("The drawing has been closed."));
    return d;
}

void Server::hello(const Request &r)
{
    // Each client connection says hello once: the record counts connections.
    m_log->write({{QStringLiteral("event"), QStringLiteral("connect")}});
    reply(r, QJsonObject{{QStringLiteral("program"), QStringLiteral("quorvel-cad")}});
}

void Server::version(const Request &r) { reply(r, m_model->version()); }

void Server::caption(const Request &r) { reply(r, m_model->caption()); }

void Server::visible(const Request &r)
{
    if (!r.args.isEmpty())
        m_model->setVisible(r.args.at(0).toBool());
    reply(r, m_model->visible());
}

// The window comes forward itself; headless, the record shows the request.
void Server::activate(const Request &r)
{
    m_model->activate();
    reply(r, QJsonValue());
}

void Server::activeDocument(const Request &r)
{
    if (Drawing *d = m_model->active())
        reply(r, documentRef(d->id));
    else
        fail(r, QStringLiteral("No drawing is open."));
}

void Server::open(const Request &r)
{
    const QString path = r.args.at(0).toString();
    if (!QFileInfo(path).isFile())
        return fail(r, QStringLiteral("Cannot open the drawing %1: there is no such file.").arg(path));
    reply(r, documentRef(m_model->addDrawing(path)));
}

void Server::add(const Request &r) { reply(r, documentRef(m_model->addDrawing())); }

void Server::count(const Request &r) { reply(r, QJsonValue(qint64(m_model->drawings().size()))); }

void Server::item(const Request &r)
{
    // Indexes start at 0; an absent or non-integer argument reads as -1 and fails. With two
    // drawings, index 2 gives "There is no drawing 2."
    const qsizetype i = r.args.at(0).toInteger(-1);
    if (i < 0 || i >= m_model->drawings().size())
        return fail(r, QStringLiteral("There is no drawing %1.").arg(i));
    reply(r, documentRef(m_model->drawings().at(i).id));
}

void Server::fullName(const Request &r)
{
    if (const Drawing *d = target(r))
        reply(r, d->path);
}

void Server::blocks(const Request &r)
{
    const Drawing *d = target(r);
    if (!d)
        return;
    QJsonArray table;
    for (const BlockDef &b : d->blocks)
        table.append(QJsonObject{{QStringLiteral("Name"), b.name},
                                 {QStringLiteral("IsLayout"), b.layout},
                                 {QStringLiteral("IsXRef"), b.xref}});
    reply(r, table);
}

void Server::getVariable(const Request &r)
{
    if (!target(r))
        return;
    const QString name = r.args.at(0).toString();
    // CMDACTIVE and LASTPROMPT are checked first, so they hide model entries of the same name; the
    // target drawing must exist although the variables are shared by all drawings.
    if (const std::optional<QJsonValue> v = commandLineVariable(name))
        reply(r, *v);
    else if (const std::optional<QJsonValue> v = m_model->variable(name))
        reply(r, *v);
    else
        fail(r, QStringLiteral("Unknown system variable %1.").arg(name));
}

void Server::setVariable(const Request &r)
{
    if (!target(r))
        return;
    const QString name = r.args.at(0).toString();
    if (commandLineVariable(name))
        return fail(r, QStringLiteral("The system variable %1 is read-only.").arg(name.toUpper()));
    QString error;
    // An absent value argument reads as undefined, which the model refuses as an invalid argument.
    if (m_model->setVariable(r.args.at(0).toString(), r.args.at(1), &error))
        reply(r, QJsonValue());
    else
        fail(r, error);
}

// Variables that tell the command line's state, read when asked: CMDACTIVE
// is 1 while a command runs, waiting for a point or a string included;
// LASTPROMPT is the last line the command line showed.
std::optional<QJsonValue> Server::commandLineVariable(const QString &name) const
{
    if (name.compare(QLatin1String("CMDACTIVE"), Qt::CaseInsensitive) == 0)
        return QJsonValue(m_line->activeCommand().isEmpty() ? 0 : 1);
    if (name.compare(QLatin1String("LASTPROMPT"), Qt::CaseInsensitive) == 0)
        return QJsonValue(m_line->lastLine());
    return std::nullopt;
}

// Answers first: the text is taken, the command runs after the caller has
// its answer, and may go on waiting for the user.
void Server::sendCommand(const Request &r)
{
    // Unlike GetPoint and GetString this leaves m_prompting unset, so later calls go on being
    // carried out while the command waits for answers.
    if (!target(r))
        return;
    reply(r, QJsonValue());
    m_line->receive(r.args.at(0).toString());
}

void Server::close(const Request &r)
{
    const Drawing *d = target(r);
    if (!d)
        return;
    // With a true first argument the drawing's save count rises before it is closed; an absent
    // argument means no save.
    if (r.args.at(0).toBool())
        m_model->markSaved(d->id);
    m_model->closeDrawing(d->id);
    reply(r, QJsonValue());
}

void Server::getPoint(const Request &r)
{
    // answerWhenDone runs while the arguments are evaluated, so m_prompting is already set when
    // askPoint starts.
    if (target(r))
        answerLater(r, m_line->askPoint(r.args.at(1).toString(), answerWhenDone(r)));
}

void Server::getString(const Request &r)
{
    if (target(r))
        answerLater(r, m_line->askString(r.args.at(1).toString(), r.args.at(0).toBool(), answerWhenDone(r)));
}

// The queue waits until the user has answered the prompt of `r`.
CommandLine::QueryDone Server::answerWhenDone(const Request &r)
{
    // The callback clears the prompt, answers the request, and resumes the queue only once control
    // is back in the event loop, not from inside the command line's call.
    m_prompting = r;
    return [this, r](const QJsonValue &result, const QString &error) {
        m_prompting.reset();
        error.isEmpty() ? reply(r, result) : fail(r, error);
        QMetaObject::invokeMethod(this, &Server::processQueue, Qt::QueuedConnection);
    };
}

// A prompt the command line refused to start is answered with its reason.
void Server::answerLater(const Request &r, const QString &rejection)
{
    // An empty text means the prompt started and its answer will come through the callback.
    if (rejection.isEmpty())
        return;
    m_prompting.reset();
    fail(r, rejection);
}

void Server::hostState(const Request &r)
{
    QJsonArray names;
    for (const Drawing &d : m_model->drawings())
        names.append(d.name);
    const Drawing *active = m_model->active();
    // A snapshot for tests: the running command, the waiting prompt, the drawing names in list
    // order and the active drawing's name, empty when none is open.
    reply(r, QJsonObject{{QStringLiteral("command"), m_line->activeCommand()},
                         {QStringLiteral("prompt"), m_line->waitingPrompt()},
                         {QStringLiteral("documents"), names},
                         {QStringLiteral("active"), active ? active->name : QString()}});
}

void Server::hostType(const Request &r)
{
    // The reply is written before the text reaches the command line, so the client has its answer
    // whatever the text then sets off.
    reply(r, QJsonValue());
    m_line->answer(Answer{false, r.args.at(0).toString()});
}

void Server::hostCancel(const Request &r)
{
    reply(r, QJsonValue());
    m_line->answer(Answer{true, {}});
}

void Server::hostQuit(const Request &r)
{
    reply(r, QJsonValue());
    endProgram();
}

// The held call is answered now, and the calls queued behind it after it.
void Server::hostRelease(const Request &r)
{
    reply(r, QJsonValue());
    // m_held is cleared first, so processQueue no longer sees a hold; the released call goes
    // straight to its handler without passing the fail rules again.
    if (const std::optional<Request> held = std::exchange(m_held, std::nullopt)) {
        if (held->socket)
            carryOut(*held);
        processQueue();
    }
}

void Server::endProgram()
{
    // No request is answered after this.
    m_server.close();
    // Closing the server stops new connections; the open ones are then disconnected, and quit is
    // queued so the current handler returns first.
    for (QLocalSocket *s : m_server.findChildren<QLocalSocket *>())
        s->disconnectFromServer();
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}

} // namespace cadhost
