// The program closed while a search waits on a share that stopped
// answering: the process ends at once, not once the share comes back. The
// share is a folder served through a user-space file system whose daemon
// the test stops; the program runs in a child of this test, as a user runs
// it: the main window, the search window opened from it, a search whose
// drawing's read hangs, then both windows closed.
#include "search/drawings.h"
#include "search/searchcontrols.h"
#include "support/appenv.h"
#include "support/bindfs.h"
#include "support/childprocess.h"
#include "support/controls.h"

#include "app/quorvel.h"
#include "app/ribbon_widgets.h"
#include "platform/forms.h"
#include "search/search.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <csignal>
#include <unistd.h>

namespace {

// A folder served by bindfs, which the test can stop answering.
class HungShare {
public:
    HungShare()
    {
        m_whyNot = whyNoBindfs();
        if (!m_whyNot.isEmpty())
            return;
        const QString bindfs = QStandardPaths::findExecutable(QStringLiteral("bindfs"));
        QDir(m_dir.path()).mkpath(QStringLiteral("folder"));
        QDir(m_dir.path()).mkpath(QStringLiteral("share"));
        // In the foreground: its process is the daemon that answers.
        m_daemon.start(bindfs, {QStringLiteral("-f"), folder(), mount()});
        if (!m_daemon.waitForStarted())
            m_whyNot = QStringLiteral("bindfs did not start.");
    }
    ~HungShare()
    {
        if (m_daemon.state() == QProcess::NotRunning)
            return;
        answer();
        unmountLazily(mount());
        m_daemon.terminate();
        m_daemon.waitForFinished();
    }
    HungShare(const HungShare &) = delete;
    HungShare &operator=(const HungShare &) = delete;

    QString whyNot() const { return m_whyNot; }
    QString folder() const { return m_dir.filePath(QStringLiteral("folder")); }
    QString mount() const { return m_dir.filePath(QStringLiteral("share")); }
    // Whether `name` of the folder shows through the share (once mounted).
    bool shows(const QString &name) const { return QFile::exists(mount() + QLatin1Char('/') + name); }
    void stopAnswering() { ::kill(pid_t(m_daemon.processId()), SIGSTOP); }
    void answer() { ::kill(pid_t(m_daemon.processId()), SIGCONT); }

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_whyNot;
};

// Whether a thread of process `pid` waits for a user-space file system's answer.
bool waitsOnShare(qint64 pid)
{
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile wchan(tasks + QLatin1Char('/') + task + QStringLiteral("/wchan"));
        if (wchan.open(QIODevice::ReadOnly) && wchan.readAll().startsWith("request_wait_answer"))
            return true;
    }
    return false;
}

// ---- the child: the program, a search on the share, then closed ----

int searchThenClose(int &argc, char **argv, const QString &share)
{
    QApplication app(argc, argv);
    int code = 0;
    {
        AppEnv env;
        env.writeIndex({"Local", "Share"});
        env.writeList("Local", {env.drawing("Local.dwg") + ";L"});
        env.writeList("Share", {share + "/Door.dwg;D"});
        Quorvel *q = env.startMain();
        child<GraphicButton>(q, "Command4")->click();
        Search *s = platform::forms::find<Search>();
        const SearchControls ui(s);
        ui.allLibrariesBox->click();
        // Not in the drawing's name or label: its stored keywords are read.
        ui.keywordBoxes[0]->setText("oak");
        ui.searchButton->click();
        say("searching");
        QSocketNotifier told(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(&told, &QSocketNotifier::activated, q, [&] {
            told.setEnabled(false);
            hear();
            s->close();
            q->close();
            say("closed");
            app.quit();
        });
        code = app.exec();
    }
    return code;
}

std::optional<int> runChild(int &argc, char **argv)
{
    if (argc == 3 && QByteArray(argv[1]) == "--search-then-close")
        return searchThenClose(argc, argv, QString::fromLocal8Bit(argv[2]));
    return std::nullopt;
}

} // namespace

class TestSearchExit : public QObject {
    Q_OBJECT
private slots:
    void endsWhileAReadWaitsOnTheShare()
    {
        HungShare share;
        if (!share.whyNot().isEmpty())
            QSKIP(qPrintable(share.whyNot()));
        searchtest::writeDrawing(share.folder() + "/Door.dwg", "oak");
        QTRY_VERIFY_WITH_TIMEOUT(share.shows("Door.dwg"), 60000);
        share.stopAnswering();

        // A sanitized program's leak check stops every thread at its end,
        // and a thread held by a share that does not answer cannot be
        // stopped: the check would hold the end it is here to time. Leaks
        // are looked for by every other test.
        const QByteArray sanitizerOptions = qgetenv("ASAN_OPTIONS");
        qputenv("ASAN_OPTIONS", sanitizerOptions + ":detect_leaks=0");
        Child program({"--search-then-close", share.mount()});
        qputenv("ASAN_OPTIONS", sanitizerOptions);
        QVERIFY(program.says("searching"));
        QTRY_VERIFY_WITH_TIMEOUT(waitsOnShare(program.process.processId()), 60000);
        program.tell();
        QVERIFY(program.says("closed"));
        // The bound the program's end is held to, whatever the share does.
        const bool ended = program.process.waitForFinished(2000);
        share.answer();
        QVERIFY2(ended, "the program waited for the share to answer before it ended");
        QCOMPARE(program.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.process.exitCode(), 0);
    }
};

int main(int argc, char **argv)
{
    if (const std::optional<int> child = runChild(argc, argv))
        return *child;
    QApplication app(argc, argv);
    TestSearchExit test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_search_exit.moc"
