#include "cad/connection.h"

#include "cad/error.h"
#include "cad/socketlink.h"
#include "cad/timelimits.h"

#include <QJsonDocument>
#include <QTimer>

namespace cad {
namespace {

Error lostError()
{
    return Error(QStringLiteral("The CAD program is no longer running."));
}

Error notRunningError()
{
    return Error(QStringLiteral("The CAD program is not running."));
}

template <typename T> QFuture<T> failedFuture(const Error &error)
{
    return QtFuture::makeExceptionalFuture<T>(std::make_exception_ptr(error));
}

} // namespace

Connection::Connection(std::unique_ptr<QIODevice> socket, const SocketLink &link)
    : m_link(link), m_socket(std::move(socket))
{
}

// Answers are read from the event loop, after the socket's signal: what they
// go on to do runs outside it. A signal that comes while the connection goes
// (what a failed call goes on to do may run an event loop: a message box)
// finds it gone and does nothing.
void Connection::watch()
{
    QIODevice *device = m_socket.get();
    QObject::connect(device, &QIODevice::readyRead, device, [weak = weak_from_this()] {
        if (const std::shared_ptr<Connection> self = weak.lock()) {
            self->holdForThisTurn();
            self->readReplies();
        }
    }, Qt::QueuedConnection);
    m_link.whenDisconnected(*device, device, [weak = weak_from_this()] {
        if (const std::shared_ptr<Connection> self = weak.lock()) {
            self->holdForThisTurn();
            self->failAll();
        }
    });
}

// A request still open when the connection goes is failed, never left
// without an end.
Connection::~Connection()
{
    QObject::disconnect(m_socket.get(), nullptr, m_socket.get(), nullptr);
    failAll();
}

QFuture<std::shared_ptr<Connection>> Connection::connect(const QString &socketPath)
{
    const SocketLink *link = nullptr;
    try {
        link = &socketLink();
    } catch (const Error &e) {
        return failedFuture<std::shared_ptr<Connection>>(e);
    }
    // A local socket that takes the connection does so at once; one that is
    // not there, or not listening, fails at once.
    std::unique_ptr<QIODevice> socket = link->connectTo(socketPath);
    if (!socket)
        return failedFuture<std::shared_ptr<Connection>>(notRunningError());
    std::shared_ptr<Connection> c(new Connection(std::move(socket), *link));
    c->watch();
    // The handshake has the time limit of every call.
    return c->request(QStringLiteral("Application.Hello")).then([c](const QJsonValue &) { return c; });
}

QFuture<QJsonValue> Connection::request(const QString &member, const QJsonArray &args, qint64 target, Wait wait)
{
    if (!m_link.isConnected(*m_socket))
        return failedFuture<QJsonValue>(lostError());
    const qint64 id = m_nextId++;
    QJsonObject request{{QStringLiteral("id"), id},
                        {QStringLiteral("call"), member},
                        {QStringLiteral("args"), args}};
    if (target)
        request.insert(QStringLiteral("target"), target);
    auto promise = std::make_shared<QPromise<QJsonValue>>();
    promise->start();
    QFuture<QJsonValue> future = promise->future();
    m_pending.insert(id, promise);
    const int limit = wait == Wait::ForUser ? 0 : callTimeout();
    // A coarse timer may end the wait early.
    if (limit > 0)
        QTimer::singleShot(limit, Qt::PreciseTimer, m_socket.get(), [weak = weak_from_this(), id, limit] {
            if (const std::shared_ptr<Connection> self = weak.lock()) {
                self->holdForThisTurn();
                self->expire(id, limit);
            }
        });
    m_socket->write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    m_link.flush(*m_socket);
    return future;
}

// Replies are matched by id; one whose request has timed out is dropped.
void Connection::readReplies()
{
    if (m_socket->bytesAvailable() > 0)
        m_buffer += m_socket->readAll();
    qsizetype end;
    while ((end = m_buffer.indexOf('\n')) >= 0) {
        const QJsonObject reply = QJsonDocument::fromJson(m_buffer.left(end)).object();
        m_buffer.remove(0, end + 1);
        settle(reply.value(QStringLiteral("id")).toInteger(), reply);
    }
}

void Connection::settle(qint64 id, const QJsonObject &reply)
{
    const std::shared_ptr<QPromise<QJsonValue>> promise = m_pending.take(id);
    if (!promise)
        return;
    if (reply.contains(QStringLiteral("error")))
        promise->setException(std::make_exception_ptr(Error(reply.value(QStringLiteral("error")).toString())));
    else
        promise->addResult(reply.value(QStringLiteral("result")));
    promise->finish();
}

void Connection::expire(qint64 id, int timeoutMs)
{
    const std::shared_ptr<QPromise<QJsonValue>> promise = m_pending.take(id);
    if (!promise)
        return;
    promise->setException(std::make_exception_ptr(
        Error(QStringLiteral("The CAD program did not answer within %1 seconds.").arg(timeoutMs / 1000.0))));
    promise->finish();
}

// A settled request's continuation may let go of the last hold on this
// connection, from inside one of its socket's signals or while the replies
// are still being read. The hold taken here lasts until the event loop's
// next turn, so the connection and its socket never go while in use.
void Connection::holdForThisTurn()
{
    QTimer::singleShot(0, [self = shared_from_this()] {});
}

void Connection::failAll()
{
    const auto pending = std::exchange(m_pending, {});
    for (const std::shared_ptr<QPromise<QJsonValue>> &promise : pending) {
        promise->setException(std::make_exception_ptr(lostError()));
        promise->finish();
    }
}

} // namespace cad
