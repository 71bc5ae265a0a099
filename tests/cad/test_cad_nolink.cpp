// The CAD client in a program installed without its CAD link beside it
// (this test is built into a folder of its own, without the copy the other
// tests have): every call fails at once and says why; no CAD program is
// started that could never be reached.
#include "support/cad_host.h"

#include <QDir>
#include <QtTest>

#include <csignal>

using cadtest::CadHost;

namespace {

// The processes whose command line holds `argument`. A program is started
// (QProcess::startDetached) only once it runs, so one started by a call is
// here when the call has returned.
QList<qint64> processesWith(const QString &argument)
{
    QList<qint64> out;
    const QByteArray wanted = QFile::encodeName(argument);
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isProcess = false;
        const qint64 pid = entry.toLongLong(&isProcess);
        QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(entry));
        if (isProcess && commandLine.open(QIODevice::ReadOnly) && commandLine.readAll().split('\0').contains(wanted))
            out << pid;
    }
    return out;
}

} // namespace

class TestCadNoLink : public QObject {
    Q_OBJECT

private slots:
    void aMissingLinkIsToldAndStartsNothing_data()
    {
        QTest::addColumn<bool>("create");
        QTest::newRow("the running program") << false;
        QTest::newRow("a program to start") << true;
    }
    void aMissingLinkIsToldAndStartsNothing()
    {
        QFETCH(bool, create);
        CadHost host;
        host.registerAs(QStringLiteral("AutoCAD.Application"));
        QFuture<cad::Application> reached = create ? cad::createInstanceAsync(QStringLiteral("AutoCAD.Application"))
                                                   : cad::runningInstanceAsync(QStringLiteral("AutoCAD.Application"));
        // Settled before any program could have been started and waited for.
        QVERIFY(reached.isFinished());
        try {
            reached.result();
            QFAIL("the CAD program was reached without the link");
        } catch (const cad::Error &e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("The link to the CAD program could not be loaded: ")),
                     qPrintable(e.message()));
        }
        // The registered program runs with the host's script: none does.
        const QList<qint64> started = processesWith(host.scriptFile());
        for (const qint64 pid : started)
            ::kill(pid_t(pid), SIGKILL);
        QCOMPARE(started, QList<qint64>());
    }
};

QTEST_MAIN(TestCadNoLink)
#include "test_cad_nolink.moc"
