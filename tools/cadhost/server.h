#pragma once
// The automation side of the stand-in: answers the client's JSON requests on
// a local socket that only this user can reach. Requests run one at a time,
// in order; a point or string prompt holds the queue until the user answers.
#include "commandline.h"
#include "script.h"

#include <QJsonArray>
#include <QList>
#include <QLocalServer>
#include <QPointer>
#include <QTimer>

#include <optional>

class QLocalSocket;

namespace cadhost {

class CallLog;
class Model;
struct Drawing;

class Server : public QObject {
    Q_OBJECT
public:
    Server(Model *model, CommandLine *line, CallLog *log, QList<FailRule> failures, QObject *parent = nullptr);

    bool listen(const QString &socketPath, QString *error);
    // Ends the program when no client has come for this long.
    void setIdleLimit(int seconds);

    struct Request {
        QPointer<QLocalSocket> socket;
        qint64 id = 0;
        QString member;
        QJsonArray args;
        qint64 target = 0;
    };

private:
    using Handler = void (Server::*)(const Request &);
    struct Entry {
        const char *member;
        Handler handler;
    };
    static const Entry kAutomation[];
    static const Entry kImmediate[];

    void onConnection();
    void onReadyRead(QLocalSocket *socket);
    void onDisconnected(QLocalSocket *socket);
    void handle(const Request &r);
    void processQueue();
    void dispatch(const Request &r);
    void carryOut(const Request &r);
    // Carries `r` out `ms` late, holding the queue meanwhile.
    void carryOutLate(const Request &r, int ms);
    void reply(const Request &r, const QJsonValue &result);
    void fail(const Request &r, const QString &message);
    // Stops answering and ends, as a program that is closed or crashes.
    void endProgram();
    void answer(const Request &r, const QString &key, const QJsonValue &value);
    Drawing *target(const Request &r);
    CommandLine::QueryDone answerWhenDone(const Request &r);
    void answerLater(const Request &r, const QString &rejection);

    void hello(const Request &r);
    void version(const Request &r);
    void caption(const Request &r);
    void visible(const Request &r);
    void activate(const Request &r);
    void activeDocument(const Request &r);
    void open(const Request &r);
    void add(const Request &r);
    void count(const Request &r);
    void item(const Request &r);
    void fullName(const Request &r);
    void blocks(const Request &r);
    std::optional<QJsonValue> commandLineVariable(const QString &name) const;
    void getVariable(const Request &r);
    void setVariable(const Request &r);
    void sendCommand(const Request &r);
    void close(const Request &r);
    void getPoint(const Request &r);
    void getString(const Request &r);
    void hostState(const Request &r);
    void hostType(const Request &r);
    void hostCancel(const Request &r);
    void hostQuit(const Request &r);
    void hostRelease(const Request &r);

    Model *m_model;
    CommandLine *m_line;
    CallLog *m_log;
    QList<FailRule> m_failures;
    QLocalServer m_server;
    QList<Request> m_queue;
    std::optional<Request> m_prompting; // waits for the user's answer
    bool m_busy = false;                // a late call is being carried out
    std::optional<Request> m_held;      // waits for Host.Release
    QTimer m_idle;
};

} // namespace cadhost
