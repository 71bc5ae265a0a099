#pragma once
// One connection to the CAD program: JSON requests and answers, one object a
// line, over a local socket. Internal to the client.
#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocalSocket>
#include <QSet>

#include <memory>

namespace cad {

class Connection {
public:
    // Connects and checks that a CAD program answers. Throws cad::Error.
    static std::shared_ptr<Connection> open(const QString &socketPath, int timeoutMs);

    enum class Wait { Limited, ForUser };
    // Calls `member` (e.g. "Document.GetVariable") on `target` (a document
    // id, 0 for the application) and returns its result. Throws cad::Error
    // with the CAD program's message when the call fails there.
    QJsonValue call(const QString &member, const QJsonArray &args = {}, qint64 target = 0,
                    Wait wait = Wait::Limited);

private:
    Connection() = default;
    QJsonObject awaitReply(qint64 id, int timeoutMs);
    void readReplies();

    QLocalSocket m_socket;
    QByteArray m_buffer;
    QHash<qint64, QJsonObject> m_replies;
    QSet<qint64> m_abandoned; // timed out; their late answers are dropped
    qint64 m_nextId = 1;
};

} // namespace cad
