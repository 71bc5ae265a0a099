// The library editor's survey of a list off the window's thread: it counts
// every drawing of the version it began with once, also when lines are
// added to the list while it runs, it ends without totals when someone else
// changed the list under it, and stopping it never waits for its job.
#include "libedit/drawingpreview.h"
#include "libedit/listsurvey.h"
#include "library/listfile.h"
#include "../support/filebytes.h"

#include <QApplication>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <semaphore>

using libedit::ListSurvey;
using libedit::ListTotals;
using library::ListFile;
using library::View;

Q_DECLARE_METATYPE(libedit::ListTotals)

class TestListSurvey : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QStringList drawings;   // drawings of different sizes, and one that is not there
    QList<qint64> sizes;
    jobs::Jobs jobs;        // the surveys' (a held one outlives its case)

    // A list of `count` lines naming the drawings in turn, and the total
    // its survey gives: each size in kilobytes added, rounding as it goes.
    QString writeList(const QString &name, int count, qint64 *kilobytes)
    {
        QByteArray bytes;
        double total = 0;
        for (int i = 0; i < count; ++i) {
            bytes += QFile::encodeName(drawings[i % drawings.size()]) + ";D\r\n";
            total = double(libedit::roundHalfEven(total + libedit::kilobytes(sizes[i % sizes.size()])));
        }
        *kilobytes = qint64(total);
        const QString path = dir.filePath(name);
        return putBytes(path, bytes) ? path : QString();
    }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<ListTotals>();
        for (const qint64 size : {1000, 1536, 3000, 0}) {
            drawings << dir.filePath(QStringLiteral("Door_%1.dwg").arg(size));
            sizes << size;
            if (size > 0)
                QVERIFY(putBytes(drawings.last(), QByteArray(size, 'x')));
        }
    }

    // Lines added while the survey runs (the editor's Add): the survey reads
    // on from the list as it is now and totals the lines it began with, each
    // once; the editor counts the ones it added itself. The survey's thread
    // is held at its second line until the lines are added, so it reads the
    // rest of them across the addition, from the version the Add made.
    void readsOnAcrossAnAddition()
    {
        const int count = 100000;
        qint64 expected = 0;
        ListFile list = ListFile::atPath(writeList(QStringLiteral("long.lst"), count, &expected));
        QVERIFY(list.refresh().ok());
        std::binary_semaphore held{0}, added{0};
        // Each version the survey read and the line it began at there, as
        // its thread went; read here once it has finished.
        QList<QPair<int, int>> stretches;
        ListSurvey survey(jobs, nullptr, [&](int stretch, int line) {
            if (stretches.isEmpty() || stretches.last().first != stretch)
                stretches.append({stretch, line});
            if (stretch == 0 && line == 1) {
                held.release();
                added.acquire();
            }
        });
        bool released = false;
        const auto release = qScopeGuard([&] {
            if (!released)
                added.release();
        });
        QSignalSpy finished(&survey, &ListSurvey::finished), gone(&survey, &ListSurvey::linesGone);
        survey.start(list.lines(), QApplication::font());
        QVERIFY(survey.isRunning());
        QVERIFY(held.try_acquire_for(std::chrono::minutes(5)));
        const library::ListLines shown = list.lines();
        const library::ShownLine last = shown.shownLine(shown.count(library::View::All) - 1, library::View::All);
        QVERIFY(list.add(shown, last, {drawings.first(), drawings.last()}).ok());
        survey.follow(list.lines());
        released = true;
        added.release();
        QTRY_VERIFY_WITH_TIMEOUT(finished.count() + gone.count() > 0, 300000);
        QCOMPARE(gone.count(), 0);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().value<ListTotals>().kilobytes, expected);
        QVERIFY(finished.first().first().value<ListTotals>().widest > 0);
        QVERIFY(!survey.isRunning());
        // Begun at the first line, and read on over the version the Add
        // made from where the one begun with was found gone.
        QCOMPARE(stretches.size(), 2);
        QCOMPARE(stretches[0], (QPair<int, int>{0, 0}));
        QCOMPARE(stretches[1].first, 1);
        QVERIFY2(stretches[1].second > 1 && stretches[1].second < count, qPrintable(QString::number(stretches[1].second)));
    }

    // A list changed by someone else since the version surveyed was read:
    // no totals, but the word that the list must be read again.
    void endsWithoutTotalsWhenSomeoneElseChangedTheList_data()
    {
        QTest::addColumn<int>("lines");
        QTest::newRow("short") << 10;
        QTest::newRow("long") << 40000;
    }
    void endsWithoutTotalsWhenSomeoneElseChangedTheList()
    {
        QFETCH(int, lines);
        qint64 kilobytes = 0;
        const QString path = writeList(QStringLiteral("changed.lst"), lines, &kilobytes);
        ListFile list = ListFile::atPath(path);
        QVERIFY(list.refresh().ok());
        QFile other(path);
        QVERIFY(other.open(QIODevice::Append) && other.write("/elsewhere/Window.dwg;W\r\n") > 0);
        other.close();
        ListSurvey survey(jobs);
        QSignalSpy finished(&survey, &ListSurvey::finished), gone(&survey, &ListSurvey::linesGone);
        survey.start(list.lines(), QApplication::font());
        QVERIFY(gone.count() == 1 || gone.wait(300000));
        QCOMPARE(finished.count(), 0);
        QVERIFY(!survey.isRunning());
    }

    // A survey stopped, or destroyed, while its drawing has not answered
    // returns at once: the job ends by itself once the drawing answers, and
    // tells nothing.
    void stopsWithoutWaitingForItsJob_data()
    {
        QTest::addColumn<bool>("destroyed");
        QTest::newRow("stopped") << false;
        QTest::newRow("destroyed") << true;
    }
    void stopsWithoutWaitingForItsJob()
    {
        QFETCH(bool, destroyed);
        qint64 kilobytes = 0;
        ListFile list = ListFile::atPath(writeList(QStringLiteral("held.lst"), 10, &kilobytes));
        QVERIFY(list.refresh().ok());
        struct Gate {
            std::binary_semaphore held{0}, go{0}, done{0};
            std::atomic<bool> timedOut{false};
        };
        const auto gate = std::make_shared<Gate>();
        auto survey = std::make_unique<ListSurvey>(jobs, nullptr, [gate](int, int line) {
            if (line == 0) {
                gate->held.release();
                // Not let go within a minute: the test's thread waited for the job.
                gate->timedOut = !gate->go.try_acquire_for(std::chrono::minutes(1));
                gate->done.release();
            }
        });
        QSignalSpy finished(survey.get(), &ListSurvey::finished), gone(survey.get(), &ListSurvey::linesGone);
        survey->start(list.lines(), QApplication::font());
        QVERIFY(gate->held.try_acquire_for(std::chrono::minutes(1)));
        if (destroyed)
            survey.reset();
        else
            survey->stop();
        gate->go.release();
        QVERIFY(gate->done.try_acquire_for(std::chrono::minutes(1)));
        QVERIFY(!gate->timedOut);
        if (!destroyed) {
            QVERIFY(!survey->isRunning());
            // A queued word of the job's would have come by now.
            QTest::qWait(0);
            QCOMPARE(finished.count() + gone.count(), 0);
        }
    }
};

QTEST_MAIN(TestListSurvey)
#include "test_listsurvey.moc"
