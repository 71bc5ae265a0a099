// The job helper: results come back on the thread of the object they are
// for, and only while it lives and the job was not cancelled; a job not
// begun when cancelled never begins; and the program's end waits for no
// job, even one that never ends by itself.
#include "jobs/jobs.h"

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

QTEST_GUILESS_MAIN(TestJobs)
#include "test_jobs.moc"
