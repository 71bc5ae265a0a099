#pragma once
// Test helper: a headless stand-in CAD program (quorvel-cad) with a script,
// in a private temporary folder, and the CAD client pointed at it, so a test
// never touches the user's own socket or class registry.
//
//   cadtest::CadHost host;
//   host.script()["variables"] = QJsonObject{{"FILEDIA", 0}};
//   host.script()["input"] = QJsonArray{cadtest::point(1, 2, 0)};
//   QVERIFY(host.start());                 // running, as if the user had started it
//   // or: host.registerAs("AutoCAD.Application.20");  createInstanceAsync starts it
//   ... run the code under test ...
//   QCOMPARE(host.calls("Document.SendCommand").at(0).args.at(0).toString(), expected);
//
// The script format is described in tools/cadhost/script.h. The program is
// found in QUORVEL_APP_DIR (the build's bin folder).
#include "cad/cad.h"
#include "cad/classregistry.h"
#include "cad/endpoint.h"
#include "cad_answer.h"
#include "cad_testing.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>

namespace cadtest {

// Items of the script's "input" list.
inline QJsonValue point(double x, double y, double z) { return QJsonObject{{"point", QJsonArray{x, y, z}}}; }
inline QJsonValue text(const QString &t) { return QJsonObject{{"text", t}}; }
inline QJsonValue cancel() { return QJsonObject{{"cancel", true}}; }

// One automation call as the stand-in received it.
struct Call {
    QString member; // "Document.SetVariable"
    QJsonArray args;
    qint64 target = 0; // the drawing called, 0 for the application
};

class CadHost {
public:
    // The client finds the stand-in's socket and registry through the
    // environment, as a program it starts does.
    CadHost()
    {
        qputenv("QUORVEL_CAD_SOCKET", QFile::encodeName(socketPath()));
        qputenv("QUORVEL_CAD_CLASSES", QFile::encodeName(m_dir.filePath("cadclasses.ini")));
    }

    // A host made in its place before this goes keeps the environment.
    ~CadHost()
    {
        quit();
        if (qEnvironmentVariable("QUORVEL_CAD_SOCKET") == socketPath()) {
            qunsetenv("QUORVEL_CAD_SOCKET");
            qunsetenv("QUORVEL_CAD_CLASSES");
        }
    }

    CadHost(const CadHost &) = delete;
    CadHost &operator=(const CadHost &) = delete;

    static QString program() { return qEnvironmentVariable("QUORVEL_APP_DIR") + "/quorvel-cad"; }

    // Edit before start() or registerAs().
    QJsonObject &script() { return m_script; }

    QString dir() const { return m_dir.path(); }
    QString socketPath() const { return m_dir.filePath("run/cad.socket"); }
    QString logFile() const { return m_dir.filePath("calls.log"); }
    QString scriptFile() const { return m_dir.filePath("script.json"); }

    // With its window and command line, where prompts wait for the user
    // as in the program a user runs (a test on a real desktop); headless
    // otherwise. Set before start() or registerAs().
    void setWindowed(bool windowed) { m_windowed = windowed; }

    // The arguments that run the stand-in with this script and log.
    QStringList arguments(const QStringList &extra = {}) const
    {
        const QStringList mode = m_windowed ? QStringList() : QStringList{"--headless"};
        return mode + QStringList{"--script", scriptFile(), "--log", logFile()} + extra;
    }

    // Starts the stand-in as a user would and waits until it answers.
    bool start(const QStringList &extra = {}, QString *error = nullptr)
    {
        writeScript();
        m_process.start(program(), arguments(extra) + QStringList{"--socket", socketPath()});
        // Ends as soon as it answers; the limit only catches a stand-in that
        // never will, so it is wide enough for a loaded or sanitized build.
        const QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired()) {
            try {
                answer(cad::runningInstanceAsync("AutoCAD.Application"));
                return true;
            } catch (const cad::Error &) {
            }
            if (m_process.state() == QProcess::NotRunning)
                break;
            QThread::msleep(20);
        }
        if (error)
            *error = QString::fromLocal8Bit(m_process.readAllStandardError());
        return false;
    }

    // Registers the stand-in with this script under `progId`, so that
    // cad::createInstanceAsync(progId) starts it.
    void registerAs(const QString &progId, const QStringList &extra = {})
    {
        writeScript();
        cad::registerClass(progId, cad::ClassEntry{program(), arguments(extra)});
    }

    cad::Application app() const { return answer(cad::runningInstanceAsync("AutoCAD.Application")); }

    // The automation calls received, in order; only those of `member` when given.
    QList<Call> calls(const QString &member = {}) const
    {
        QList<Call> out;
        for (const QJsonObject &o : records()) {
            const QString m = o.value("call").toString();
            if (!m.isEmpty() && (member.isEmpty() || m == member))
                out.append(Call{m, o.value("args").toArray(), o.value("target").toInteger()});
        }
        return out;
    }

    // The calls received, in order, each as "Member [arguments]" (the
    // arguments as compact JSON): "Document.SetVariable [\"Filedia\",0]".
    QStringList callLog() const
    {
        QStringList out;
        for (const Call &c : calls())
            out << c.member + QLatin1Char(' ') + QString::fromUtf8(QJsonDocument(c.args).toJson(QJsonDocument::Compact));
        return out;
    }

    // What the command line did: "command" events ({"name", "input",
    // "result": "done"/"cancelled"/"failed"/"unknown"}), "prompt" events
    // ({"text"}) when it waited for the user, "error" for unreadable text,
    // "start" ({"pid"}) for each start of the program.
    QList<QJsonObject> events(const QString &kind = {}) const
    {
        QList<QJsonObject> out;
        for (const QJsonObject &o : records()) {
            const QString e = o.value("event").toString();
            if (!e.isEmpty() && (kind.isEmpty() || e == kind))
                out.append(o);
        }
        return out;
    }

    // Ends every stand-in started with this helper's script.
    void quit()
    {
        try {
            cad::testing::quitHost(app());
        } catch (const cad::Error &) {
        }
        m_process.waitForFinished(5000);
        for (const QJsonObject &e : events("start")) {
            const qint64 pid = e.value("pid").toInteger();
            for (int i = 0; i < 100 && cad::processRunning(pid); ++i)
                QThread::msleep(20);
            if (cad::processRunning(pid))
                ::kill(pid_t(pid), SIGKILL); // a start that never answered
        }
    }

private:
    void writeScript() const
    {
        QFile f(scriptFile());
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(QJsonDocument(m_script).toJson());
    }

    // The record is complete up to now once the stand-in has answered a
    // later request: it works through one request at a time.
    QList<QJsonObject> records() const
    {
        try {
            cad::testing::hostState(app());
        } catch (const cad::Error &) {
        }
        QList<QJsonObject> out;
        QFile f(logFile());
        if (!f.open(QIODevice::ReadOnly))
            return out;
        while (!f.atEnd()) {
            const QByteArray line = f.readLine().trimmed();
            if (!line.isEmpty())
                out.append(QJsonDocument::fromJson(line).object());
        }
        return out;
    }

    QTemporaryDir m_dir;
    QJsonObject m_script;
    QProcess m_process;
    bool m_windowed = false;
};

} // namespace cadtest
