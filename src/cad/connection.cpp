#include "cad/connection.h"

#include "cad/error.h"
#include "cad/timelimits.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QTimer>

namespace cad {
namespace {

Error lostError()
{
    return Error(QStringLiteral("The CAD program is no longer running."));
}

} // namespace

std::shared_ptr<Connection> Connection::open(const QString &socketPath, int timeoutMs)
{
    std::shared_ptr<Connection> c(new Connection);
    c->m_socket.connectToServer(socketPath);
    // A local connect either succeeds or fails at once.
    if (!c->m_socket.waitForConnected(timeoutMs > 0 ? timeoutMs : -1))
        throw Error(QStringLiteral("The CAD program is not running."));
    c->call(QStringLiteral("Application.Hello"), {}, 0, Wait::Limited);
    return c;
}

QJsonValue Connection::call(const QString &member, const QJsonArray &args, qint64 target, Wait wait)
{
    if (m_socket.state() != QLocalSocket::ConnectedState)
        throw lostError();
    const qint64 id = m_nextId++;
    QJsonObject request{{QStringLiteral("id"), id},
                        {QStringLiteral("call"), member},
                        {QStringLiteral("args"), args}};
    if (target)
        request.insert(QStringLiteral("target"), target);
    m_socket.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    m_socket.flush();

    const QJsonObject reply = awaitReply(id, wait == Wait::ForUser ? 0 : callTimeout());
    if (reply.contains(QStringLiteral("error")))
        throw Error(reply.value(QStringLiteral("error")).toString());
    return reply.value(QStringLiteral("result"));
}

// Waits in a local event loop: repaints and timers go on, user input of this
// program does not. Replies are matched by id, so a call made from a timer
// while another waits gets its own answer.
QJsonObject Connection::awaitReply(qint64 id, int timeoutMs)
{
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    limit.setTimerType(Qt::PreciseTimer); // a coarse timer may end the wait early
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&m_socket, &QLocalSocket::readyRead, &loop, [this, &loop, id] {
        readReplies();
        if (m_replies.contains(id))
            loop.quit();
    });
    QObject::connect(&m_socket, &QLocalSocket::disconnected, &loop, &QEventLoop::quit);
    if (timeoutMs > 0)
        limit.start(timeoutMs);

    readReplies();
    while (!m_replies.contains(id) && m_socket.state() == QLocalSocket::ConnectedState
           && (timeoutMs <= 0 || limit.isActive()))
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    readReplies();

    if (m_replies.contains(id))
        return m_replies.take(id);
    if (m_socket.state() != QLocalSocket::ConnectedState)
        throw lostError();
    m_abandoned.insert(id);
    throw Error(QStringLiteral("The CAD program did not answer within %1 seconds.").arg(timeoutMs / 1000.0));
}

void Connection::readReplies()
{
    if (m_socket.bytesAvailable() > 0)
        m_buffer += m_socket.readAll();
    qsizetype end;
    while ((end = m_buffer.indexOf('\n')) >= 0) {
        const QJsonObject reply = QJsonDocument::fromJson(m_buffer.left(end)).object();
        m_buffer.remove(0, end + 1);
        const qint64 id = reply.value(QStringLiteral("id")).toInteger();
        if (id > 0 && !m_abandoned.remove(id))
            m_replies.insert(id, reply);
    }
}

} // namespace cad
