/*
 * Client objects for a drawing program reached over a local socket. Application, Documents,
 * Document and Utility share one Connection and turn each call into a named request, adding a
 * document id where one drawing is concerned, then convert the JSON answer through the helpers at
 * the top. Answers that name a drawing become Document objects on the same Connection.
 * createInstanceAsync starts the registered program with the socket path in its environment, then
 * retries connecting every 50 ms from the event loop until the program answers, ends or runs out
 * of start time.
 */
#include "cad/cad.h"

#include "cad/classregistry.h"
#include "cad/connection.h"
#include "cad/endpoint.h"
#include "cad/socketlink.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QJsonObject>
#include <QProcess>
#include <QPromise>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <csignal>
#include <limits>

namespace cad {
namespace {

// Key under which an answer gives a drawing's id.
const QString kDoc = QStringLiteral("doc");

QJsonValue toJson(const QVariant &value)
{
    return QJsonValue::fromVariant(value);
}

QVariant fromJson(const QJsonValue &value)
{
    // Whole numbers that fit an int come back as int, so 3.0 gives int 3, while 2.5 and 5e9 stay
    // double.
    if (value.isDouble()) {
        const double d = value.toDouble();
        const qint64 i = value.toInteger(std::numeric_limits<qint64>::min());
        if (i != std::numeric_limits<qint64>::min() && i >= INT_MIN && i <= INT_MAX && d == double(i))
            return int(i);
        return d;
    }
    return value.toVariant();
}

qint64 documentId(const QJsonValue &result)
{
    // An answer without a "doc" key gives id 0.
    return result.toObject().value(kDoc).toInteger();
}

// Turns an answer naming a drawing into that drawing, on `connection`.
auto documentOn(std::shared_ptr<Connection> connection)
{
    return [c = std::move(connection)](const QJsonValue &result) { return Document(c, documentId(result)); };
}

QList<Block> blockTable(const QJsonValue &result)
{
    // A missing key gives an empty name or false for that block.
    QList<Block> blocks;
    for (const QJsonValue &v : result.toArray()) {
        const QJsonObject b = v.toObject();
        blocks.append(Block{b.value(QStringLiteral("Name")).toString(), b.value(QStringLiteral("IsLayout")).toBool(),
                            b.value(QStringLiteral("IsXRef")).toBool()});
    }
    return blocks;
}

Point point(const QJsonValue &result)
{
    const QJsonArray xyz = result.toArray();
    return Point{xyz.at(0).toDouble(), xyz.at(1).toDouble(), xyz.at(2).toDouble()};
}

QString text(const QJsonValue &result)
{
    return result.toString();
}

qint64 startProgram(const QString &progId, const ClassEntry &entry)
{
    // Checked first, so a missing program gets its own message rather than a failed start.
    if (!QFileInfo(entry.program).isExecutable())
        throw Error(QStringLiteral("Cannot create the object %1: the program %2 is missing.").arg(progId, entry.program));
    QProcess process;
    process.setProgram(entry.program);
    // --automation: started for a client, so it stays hidden until made visible.
    process.setArguments(entry.arguments + QStringList{QStringLiteral("--automation")});
    // The program inherits this process's environment, plus the path clients connect to.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUORVEL_CAD_SOCKET"), socketPath());
    process.setProcessEnvironment(env);
    qint64 pid = 0;
    // Started detached so it outlives this QProcess; the pid is kept for processRunning() and for
    // ending it on timeout.
    if (!process.startDetached(&pid))
        throw Error(QStringLiteral("Cannot create the object %1: %2 does not start.").arg(progId, entry.program));
    return pid;
}

qint64 startRegistered(const QString &progId)
{
    const std::optional<ClassEntry> entry = findClass(progId);
    if (!entry)
        throw Error(QStringLiteral("Cannot create the object %1: that name is not registered.").arg(progId));
    return startProgram(progId, *entry);
}

// Throws when the started program can no longer answer: it has ended, or
// the start limit has passed (then it is ended).
void checkStarting(const QString &progId, qint64 pid, const QDeadlineTimer &deadline)
{
    // Tested before the deadline, so a program that has ended is reported as ended even after the
    // limit.
    if (!processRunning(pid))
        throw Error(QStringLiteral("Cannot create the object %1: the program ended before it answered.").arg(progId));
    if (deadline.hasExpired()) {
        ::kill(pid_t(pid), SIGTERM);
        throw Error(QStringLiteral("Cannot create the object %1: the program did not answer within %2 seconds.")
                        .arg(progId)
                        .arg(startTimeout() / 1000.0));
    }
}

QDeadlineTimer startDeadline()
{
    const int limit = startTimeout();
    // A limit of 0 or less means waiting without end.
    return QDeadlineTimer(limit > 0 ? limit : QDeadlineTimer::Forever);
}

// How often a started program's socket is looked at.
constexpr int kStartPollMs = 50;

// A start followed through the event loop: each look at the socket is made
// by a timer, its handshake answered by the socket's signal.
struct PendingStart {
    QString progId;
    qint64 pid = 0;
    QDeadlineTimer deadline;
    QPromise<Application> promise;
};

void lookForStarted(const std::shared_ptr<PendingStart> &start)
{
    // Each attempt connects afresh; result() rethrows a failed connection, which is why it sits
    // inside the try.
    Connection::connect(socketPath()).then([start](QFuture<std::shared_ptr<Connection>> done) {
        try {
            start->promise.addResult(Application(done.result()));
            // Returning here ends the polling; the promise holds the Application.
            return start->promise.finish();
        } catch (const Error &) {
        }
        // A failed connection is not final: the program may still be starting, unless it has ended
        // or the deadline has passed.
        try {
            checkStarting(start->progId, start->pid, start->deadline);
        } catch (const Error &) {
            // The promise carries the Error from checkStarting, so the caller's future fails with
            // that message.
            start->promise.setException(std::current_exception());
            return start->promise.finish();
        }
        // Each retry holds the shared start, so the promise lives until a result or an exception
        // is set.
        QTimer::singleShot(kStartPollMs, [start] { lookForStarted(start); });
    });
}

} // namespace

Application::Application(std::shared_ptr<Connection> connection) : m_connection(std::move(connection)) {}

QFuture<QString> Application::VersionAsync() const
{
    return m_connection->request(QStringLiteral("Application.Version")).then(text);
}

QFuture<QString> Application::CaptionAsync() const
{
    return m_connection->request(QStringLiteral("Application.Caption")).then(text);
}

QFuture<bool> Application::VisibleAsync() const
{
    return m_connection->request(QStringLiteral("Application.Visible")).then([](const QJsonValue &v) {
        return v.toBool();
    });
}

QFuture<QJsonValue> Application::setVisibleAsync(bool visible)
{
    // Sends the value as the request's one argument and passes the raw answer back.
    return m_connection->request(QStringLiteral("Application.Visible"), {visible});
}

QFuture<QJsonValue> Application::ActivateAsync() const
{
    return m_connection->request(QStringLiteral("Application.Activate"));
}

QFuture<Document> Application::ActiveDocumentAsync() const
{
    return m_connection->request(QStringLiteral("Application.ActiveDocument"))
        .then(documentOn(m_connection));
}

Documents Application::Documents() const
{
    return cad::Documents(m_connection);
}

Documents::Documents(std::shared_ptr<Connection> connection) : m_connection(std::move(connection)) {}

QFuture<Document> Documents::OpenAsync(const QString &path) const
{
    return m_connection->request(QStringLiteral("Documents.Open"), {path})
        .then(documentOn(m_connection));
}

QFuture<Document> Documents::AddAsync() const
{
    return m_connection->request(QStringLiteral("Documents.Add"))
        .then(documentOn(m_connection));
}

QFuture<int> Documents::CountAsync() const
{
    return m_connection->request(QStringLiteral("Documents.Count")).then([](const QJsonValue &result) {
        return result.toInt();
    });
}

QFuture<Document> Documents::ItemAsync(int index) const
{
    return m_connection->request(QStringLiteral("Documents.Item"), {index})
        .then(documentOn(m_connection));
}

Utility::Utility(std::shared_ptr<Connection> connection, qint64 document)
    : m_connection(std::move(connection)), m_document(document)
{
}

QFuture<Point> Utility::GetPointAsync(const QString &prompt) const
{
    // Made with Connection::Wait::ForUser, unlike the other requests; the first argument is sent
    // as JSON null.
    return m_connection
        ->request(QStringLiteral("Utility.GetPoint"), {QJsonValue(), prompt}, m_document, Connection::Wait::ForUser)
        .then(point);
}

QFuture<QString> Utility::GetStringAsync(bool allowSpaces, const QString &prompt) const
{
    return m_connection
        ->request(QStringLiteral("Utility.GetString"), {allowSpaces, prompt}, m_document, Connection::Wait::ForUser)
        .then(text);
}

Document::Document(std::shared_ptr<Connection> connection, qint64 id) : m_connection(std::move(connection)), m_id(id) {}

QFuture<QList<Block>> Document::BlocksAsync() const
{
    // The document id sent with the request selects the drawing the answer concerns.
    return m_connection->request(QStringLiteral("Document.Blocks"), {}, m_id).then(blockTable);
}

QFuture<QVariant> Document::GetVariableAsync(const QString &name) const
{
    return m_connection->request(QStringLiteral("Document.GetVariable"), {name}, m_id).then(fromJson);
}

QFuture<QJsonValue> Document::SetVariableAsync(const QString &name, const QVariant &value) const
{
    return m_connection->request(QStringLiteral("Document.SetVariable"), {name, toJson(value)}, m_id);
}

QFuture<QJsonValue> Document::SendCommandAsync(const QString &text) const
{
    return m_connection->request(QStringLiteral("Document.SendCommand"), {text}, m_id);
}

Utility Document::Utility() const
{
    return cad::Utility(m_connection, m_id);
}

Application Document::Application() const
{
    return cad::Application(m_connection);
}

QFuture<QString> Document::FullNameAsync() const
{
    return m_connection->request(QStringLiteral("Document.FullName"), {}, m_id).then(text);
}

QFuture<QJsonValue> Document::CloseAsync(bool saveChanges, const QString &fileName) const
{
    return m_connection->request(QStringLiteral("Document.Close"), {saveChanges, fileName}, m_id);
}

QFuture<bool> commandActiveAsync(const Document &doc)
{
    // True when the drawing's CMDACTIVE variable reads as a nonzero int.
    return doc.GetVariableAsync(QStringLiteral("CMDACTIVE")).then([](const QVariant &v) { return v.toInt() != 0; });
}

QFuture<std::optional<QString>> commandRefusalAsync(const Document &doc, const QString &name, bool xref)
{
    using Refusal = std::optional<QString>;
    // A block matches when it is not a layout, has the asked xref kind and has the name in any
    // case, so "Door" matches "DOOR".
    const auto made = [name, xref](const QList<Block> &blocks) {
        return std::ranges::any_of(blocks, [&](const Block &b) {
            return !b.IsLayout && b.IsXRef == xref && b.Name.compare(name, Qt::CaseInsensitive) == 0;
        });
    };
    // A failure to read LASTPROMPT gives an empty string, not an empty optional, so the call still
    // counts as refused.
    const auto reason = [doc] {
        return doc.GetVariableAsync(QStringLiteral("LASTPROMPT"))
            .then([](const QVariant &said) { return Refusal(said.toString().trimmed()); })
            .onFailed([](const Error &) { return Refusal(QString()); });
    };
    // No reason is given while a command is still running or once the block exists; otherwise the
    // trimmed last prompt is given. Both steps are unwrapped so the caller gets one flat future.
    return commandActiveAsync(doc)
        .then([doc, made, reason](bool active) {
            if (active)
                return QtFuture::makeReadyFuture(Refusal());
            return doc.BlocksAsync()
                .then([made, reason](const QList<Block> &blocks) {
                    return made(blocks) ? QtFuture::makeReadyFuture(Refusal()) : reason();
                })
                .unwrap();
        })
        .unwrap();
}

QFuture<Application> runningInstanceAsync(const QString &progId)
{
    // The name is not used: any program listening on the socket path answers.
    Q_UNUSED(progId)
    return Connection::connect(socketPath()).then([](std::shared_ptr<Connection> c) {
        return Application(std::move(c));
    });
}

QFuture<Application> createInstanceAsync(const QString &progId)
{
    auto start = std::make_shared<PendingStart>();
    // Started at once so the future can be handed back before anything has run.
    start->promise.start();
    QFuture<Application> future = start->promise.future();
    try {
        // Nothing is started that could not be reached.
        socketLink();
        start->progId = progId;
        // The deadline is taken after the start, so the limit counts from the program's launch.
        start->pid = startRegistered(progId);
        start->deadline = startDeadline();
    } catch (const Error &) {
        start->promise.setException(std::current_exception());
        start->promise.finish();
        return future;
    }
    // The first look is made at once; later ones wait kStartPollMs.
    lookForStarted(start);
    return future;
}

void loadLinkAhead(jobs::Jobs &jobs, QObject *context) { loadSocketLinkAhead(jobs, context); }

// Both the started program's environment and each connection use this one path.
QString socketPath() { return defaultSocketPath(); }

} // namespace cad
