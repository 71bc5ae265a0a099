// The job helper: results come back on the thread of the object they are
// for, and only while it lives and the job was not cancelled; a job not
// begun when cancelled never begins; and the program's end waits for no
// job, even one that never ends by itself. A sequence's jobs run one at a
// time in the order asked, past a context that is gone, and stop at the
// program's end.
#include "jobs/jobs.h"
#include "jobs/sequence.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

namespace {

// A job that waits until it is let go, as a read of a share that stopped
// answering does.
struct Gate {
    QSemaphore entered;
    QSemaphore open;
    void pass()
    {
        entered.release();
        open.acquire();
    }
};

} // namespace

class TestJobs : public QObject {
    Q_OBJECT
private slots:
    void resultComesBackOnTheContextsThread();
    void progressAndTheLastResultOfAPromise();
    void resultDroppedWhenItsContextIsGone();
    void cancelledJobIsNeitherBegunNorTold();
    void theEndWaitsForNoStuckJob();
    void aSequenceRunsItsJobsOneAtATimeInOrder();
    void aSequenceGoesOnPastAContextThatIsGone();
    void theEndWaitsForNoStuckSequence_data();
    void theEndWaitsForNoStuckSequence();
};

void TestJobs::resultComesBackOnTheContextsThread()
{
    jobs::Jobs jobs;
    QObject context;
    Qt::HANDLE ranOn = nullptr;
    Qt::HANDLE toldOn = nullptr;
    int told = 0;
    jobs.run(
        &context,
        [&ranOn] {
            ranOn = QThread::currentThreadId();
            return 42;
        },
        [&](int value) {
            toldOn = QThread::currentThreadId();
            told = value;
        });
    QTRY_COMPARE(told, 42);
    QCOMPARE(toldOn, QThread::currentThreadId());
    QVERIFY(ranOn != QThread::currentThreadId());
    QTRY_COMPARE(jobs.running(), 0);
}

void TestJobs::progressAndTheLastResultOfAPromise()
{
    jobs::Jobs jobs;
    QObject context;
    QStringList progress;
    QString told;
    jobs.run(
        &context,
        [](QPromise<QString> &promise) {
            promise.setProgressRange(0, 2);
            promise.setProgressValueAndText(1, QStringLiteral("waiting for Ann"));
            promise.addResult(QStringLiteral("first"));
            promise.addResult(QStringLiteral("last"));
        },
        [&told](const QString &value) { told = value; },
        [&progress](const QString &text) { progress << text; });
    QTRY_COMPARE(told, QStringLiteral("last"));
    QCOMPARE(progress, QStringList{QStringLiteral("waiting for Ann")});
}

void TestJobs::resultDroppedWhenItsContextIsGone()
{
    jobs::Jobs jobs;
    auto gate = std::make_shared<Gate>();
    auto context = std::make_unique<QObject>();
    bool told = false;
    std::atomic<bool> ended = false;
    jobs.run(
        context.get(),
        [gate, &ended] {
            gate->pass();
            ended = true;
            return 1;
        },
        [&told](int) { told = true; });
    gate->entered.acquire();
    context.reset();
    gate->open.release();
    QTRY_VERIFY(ended);
    QTRY_COMPARE(jobs.running(), 0);
    // Anything still posted for the gone context is handed out now.
    QCoreApplication::sendPostedEvents();
    QVERIFY(!told);
}

void TestJobs::cancelledJobIsNeitherBegunNorTold()
{
    jobs::Jobs jobs;
    QObject context;
    // Every thread of the pool held, so the last job waits to begin.
    auto gate = std::make_shared<Gate>();
    const int threads = 256;
    std::vector<jobs::Job> holders;
    for (int i = 0; i < threads; ++i)
        holders.push_back(jobs.run(&context, [gate] { gate->pass(); return 0; }, [](int) {}));
    std::atomic<bool> begun = false;
    bool told = false;
    jobs::Job waiting = jobs.run(&context, [&begun] { begun = true; return 0; }, [&told](int) { told = true; });
    waiting.cancel();
    // Half the holders told as well: a cancelled job that has begun ends, untold.
    for (int i = 0; i < threads / 2; ++i)
        holders[i].cancel();
    gate->open.release(threads);
    QTRY_COMPARE(jobs.running(), 0);
    QCoreApplication::sendPostedEvents();
    QVERIFY(!begun);
    QVERIFY(!told);
}

void TestJobs::theEndWaitsForNoStuckJob()
{
    auto gate = std::make_shared<Gate>();
    QObject context;
    {
        jobs::Jobs jobs;
        jobs.run(&context, [gate] { gate->pass(); return 0; }, [](int) {});
        gate->entered.acquire();
        // Ends here with its job stuck: were it to wait, the test would hang.
    }
    gate->open.release();
}

void TestJobs::aSequenceRunsItsJobsOneAtATimeInOrder()
{
    jobs::Jobs jobs;
    jobs::Sequence sequence(jobs);
    QObject context;
    auto gate = std::make_shared<Gate>();
    std::atomic<int> inside = 0;
    std::atomic<bool> overlapped = false;
    QList<int> begun;   // in the order the jobs began, written one job at a time
    QList<int> told;
    QStringList progress;
    const int count = 20;
    for (int n = 0; n < count; ++n)
        sequence.run(
            &context,
            [n, gate, &inside, &overlapped, &begun](QPromise<int> &promise) {
                if (++inside > 1)
                    overlapped = true;
                begun << n;
                if (n == 0)
                    gate->pass();
                promise.setProgressValueAndText(1, QString::number(n));
                promise.addResult(n);
                --inside;
            },
            [&told](int n) { told << n; }, [&progress](const QString &text) { progress << text; });
    gate->entered.acquire();
    // With the first held, a job asked after the rest ends on a pool with
    // threads to spare, while the rest wait their turn.
    bool plainJobDone = false;
    jobs.run(&context, [] { return 0; }, [&plainJobDone](int) { plainJobDone = true; });
    QTRY_VERIFY(plainJobDone);
    QCOMPARE(sequence.pending(), count);
    gate->open.release();
    QTRY_COMPARE(told.size(), count);
    QVERIFY(!overlapped);
    QList<int> inOrder;
    QStringList progressInOrder;
    for (int n = 0; n < count; ++n) {
        inOrder << n;
        progressInOrder << QString::number(n);
    }
    QCOMPARE(begun, inOrder);
    QCOMPARE(told, inOrder);
    QCOMPARE(progress, progressInOrder);
    QCOMPARE(sequence.pending(), 0);
}

void TestJobs::aSequenceGoesOnPastAContextThatIsGone()
{
    jobs::Jobs jobs;
    jobs::Sequence sequence(jobs);
    auto gate = std::make_shared<Gate>();
    auto gone = std::make_unique<QObject>();
    QObject stays;
    std::atomic<bool> firstEnded = false;
    bool firstTold = false;
    QString secondTold;
    sequence.run(
        gone.get(),
        [gate, &firstEnded](QPromise<QString> &promise) {
            gate->pass();
            promise.setProgressValueAndText(1, QStringLiteral("first"));
            promise.addResult(QStringLiteral("first"));
            firstEnded = true;
        },
        [&firstTold](const QString &) { firstTold = true; }, [&firstTold](const QString &) { firstTold = true; });
    sequence.run(&stays, [] { return QStringLiteral("second"); }, [&secondTold](const QString &value) { secondTold = value; });
    gate->entered.acquire();
    gone.reset();
    gate->open.release();
    QTRY_COMPARE(secondTold, QStringLiteral("second"));
    QVERIFY(firstEnded);
    QVERIFY(!firstTold);
}

void TestJobs::theEndWaitsForNoStuckSequence_data()
{
    QTest::addColumn<bool>("sequenceGoesFirst");
    QTest::newRow("the sequence goes, then the jobs") << true;
    QTest::newRow("the jobs go, then the sequence (kept state)") << false;
}

// The program's end with a sequence's job stuck and another behind it: the
// end waits for neither, the one behind never begins, and the stuck one,
// once it ends, begins nothing on jobs that are gone.
void TestJobs::theEndWaitsForNoStuckSequence()
{
    QFETCH(bool, sequenceGoesFirst);
    auto gate = std::make_shared<Gate>();
    QObject context;
    auto jobs = std::make_unique<jobs::Jobs>();
    auto sequence = std::make_unique<jobs::Sequence>(*jobs);
    std::atomic<bool> behindBegun = false;
    sequence->run(&context, [gate] { gate->pass(); return 0; }, [](int) {});
    sequence->run(&context, [&behindBegun] { behindBegun = true; return 0; }, [](int) {});
    gate->entered.acquire();
    if (sequenceGoesFirst)
        sequence.reset();
    // Were either to wait for the stuck job, the test would hang here.
    jobs.reset();
    gate->open.release();
    if (sequence)
        QTRY_COMPARE(sequence->pending(), 0);
    sequence.reset();
    QCoreApplication::sendPostedEvents();
    QVERIFY(!behindBegun);
}

QTEST_GUILESS_MAIN(TestJobs)
#include "test_jobs.moc"
