// The CAD client in a program installed without its CAD link beside it
// (this test is built into a folder of its own, without the copy the other
// tests have): every call fails at once and says why; no CAD program is
// started that could never be reached.
#include "support/cad_host.h"

#include <QtTest>

using cadtest::CadHost;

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
    }
};

QTEST_MAIN(TestCadNoLink)
#include "test_cad_nolink.moc"
