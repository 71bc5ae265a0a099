#pragma once
// One connection to the CAD program: JSON requests and answers, one object a
// line, over a local socket (socketlink.h). Internal to the client.
//
// Every request is answered through the event loop: request() gives a future
// that the socket's readyRead completes, or that its time limit fails.
// Nothing waits for an answer in place.
#include <QByteArray>
#include <QFuture>
#include <QHash>
#include <QIODevice>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QPromise>

#include <memory>

namespace cad {

struct SocketLink;

class Connection : public std::enable_shared_from_this<Connection> {
public:
    ~Connection();

    // Connects; the future holds the connection once the CAD program has
    // answered the handshake, or cad::Error.
    static QFuture<std::shared_ptr<Connection>> connect(const QString &socketPath);

    enum class Wait { Limited, ForUser };
    // Calls `member` (e.g. "Document.GetVariable") on `target` (a document
    // id, 0 for the application). The future holds its result, or cad::Error
    // with the CAD program's message when the call fails there, when the
    // time limit passes, or when the program goes away.
    QFuture<QJsonValue> request(const QString &member, const QJsonArray &args = {}, qint64 target = 0,
                                Wait wait = Wait::Limited);

private:
    Connection(std::unique_ptr<QIODevice> socket, const SocketLink &link);
    // Follows the socket's answers and its end, once shared.
    void watch();
    void readReplies();
    void settle(qint64 id, const QJsonObject &reply);
    void expire(qint64 id, int timeoutMs);
    void failAll();
    void holdForThisTurn();

    const SocketLink &m_link;
    const std::unique_ptr<QIODevice> m_socket;
    QByteArray m_buffer;
    QHash<qint64, std::shared_ptr<QPromise<QJsonValue>>> m_pending;
    qint64 m_nextId = 1;
};

} // namespace cad
