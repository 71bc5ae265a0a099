// The scan over library lists against the plain search the lists ask for:
// each line in turn, its drawing's stored keywords read when its name and
// label leave it to them. With the scan's steps and the keywords read
// ahead run as jobs on several threads, it must find the same drawings in
// the same order, tell at each report only what it has taken, and take no
// line after a stop.
#include "search/drawings.h"
#include "search/scan.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using search::KeywordMatcher;
using search::Scan;
using search::StoredKeywords;

namespace {

// Drawings with plain writes: a few hundred made durable one by one would
// take the test's time.
void writeDrawing(const QString &path, const QString &keywords)
{
    mkdwg::Drawing d;
    d.preview = QImage(8, 8, QImage::Format_RGB32);
    d.preview.fill(Qt::black);
    d.properties.keywords = keywords;
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(mkdwg::build(d));
}

// What a drawing of line `i` stores and whether it is there: a drawing
// each line of three kinds of keywords, some missing, some that are no
// drawing, and the first one again now and then.
QString keywordsOf(int i)
{
    static const char *const kinds[] = {"steel, gate valve", "brass, needle valve", "steel pipe, flange"};
    return QString::fromLatin1(kinds[i % 3]);
}

} // namespace

class TestScan : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QStringList lines[2];   // the two libraries' list lines
    QList<search::Library> libraries;
    jobs::Jobs jobs;

    // Runs `scan` to its end, as the event loop tells it.
    static Scan::End runToEnd(Scan &scan)
    {
        QSignalSpy ended(&scan, &Scan::ended);
        scan.start();
        if (!ended.wait(300000))
            return Scan::End(-1);
        return ended.first().first().value<Scan::End>();
    }

    // The drawings found in `lists`, in order, searching line after line
    // as the lists ask, with `keywords` up to line `switchAt` (counted over
    // the lists from 1) and `later` after it.
    static QStringList plainSearch(const QList<QStringList> &lists, const QStringList &keywords, int switchAt = -1,
                                   const QStringList &later = {})
    {
        StoredKeywords stored;
        QStringList found;
        int n = 0;
        for (const QStringList &list : lists) {
            for (const QString &text : list) {
                const auto line = search::searchedLine(library::splitListLine(text));
                ++n;
                const KeywordMatcher matcher(switchAt >= 0 && n > switchAt ? later : keywords);
                if (line && matcher.matches(*line, stored))
                    found << line->path;
            }
        }
        return found;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QDir(dir.path()).mkpath("lib");
        for (int l = 0; l < 2; ++l) {
            for (int i = 0; i < 400; ++i) {
                const QString path = dir.filePath(QString("lib/Part-%1-%2.dwg").arg(l).arg(i));
                if (i % 37 == 5) {
                    lines[l] << path + ";missing";
                } else if (i % 41 == 7) {
                    QFile broken(path);
                    QVERIFY(broken.open(QIODevice::WriteOnly));
                    broken.write("AC1018 no drawing here");
                    lines[l] << path + ";Broken valve";
                } else if (i % 50 == 9) {
                    lines[l] << lines[0].first();   // a drawing listed again
                } else if (i % 61 == 3) {
                    lines[l] << "ab;too short a name";
                } else {
                    writeDrawing(path, keywordsOf(i));
                    lines[l] << path + QString(";Standard detail %1").arg(i);
                }
            }
            QFile list(dir.filePath(QString("Lib%1.lst").arg(l)));
            QVERIFY(list.open(QIODevice::WriteOnly));
            list.write((lines[l].join("\r\n") + "\r\n").toUtf8());
        }
        const library::MasterFolder master(dir.path());
        for (int l = 0; l < 2; ++l)
            libraries.append({QString("Lib%1").arg(l), library::ListFile::ofLibrary(master, QString("Lib%1").arg(l))});
    }

    void sameDrawingsInListOrder_data()
    {
        QTest::addColumn<QStringList>("keywords");
        QTest::addColumn<bool>("everyLine");
        QTest::newRow("stored only") << QStringList{"steel"} << false;
        QTest::newRow("stored only, a yield a line") << QStringList{"steel"} << true;
        QTest::newRow("stored and label") << QStringList{"valve", "detail 1"} << false;
        QTest::newRow("name in one library") << QStringList{"part-1-"} << false;
        QTest::newRow("name or stored") << QStringList{"", "", "", "", "", "needle"} << false;
        QTest::newRow("found nowhere") << QStringList{"copper"} << false;
    }
    void sameDrawingsInListOrder()
    {
        QFETCH(QStringList, keywords);
        QFETCH(bool, everyLine);
        const QStringList expected = plainSearch({lines[0], lines[1]}, keywords);
        // Searched twice: the drawings read, then each only looked at.
        const auto stored = std::make_shared<search::KeywordShelf>();
        for (int round = 0; round < 2; ++round) {
            Scan scan(libraries, true, [&] { return keywords; }, stored, jobs);
            scan.setReportHook([](int) {}, everyLine);
            QStringList found;
            connect(&scan, &Scan::found, this, [&](const QString &path) { found << path; });
            QCOMPARE(runToEnd(scan), Scan::End::Finished);
            QCOMPARE(found, expected);
        }
    }

    // A report after every line: the drawing shown as looked at is the line
    // just taken, the drawings found are those of the lines up to it, and a
    // stop ends the scan there.
    void eachYieldShowsWhatIsTaken()
    {
        const QStringList keywords{"valve"};
        const auto stored = std::make_shared<search::KeywordShelf>();
        Scan scan(libraries.mid(0, 1), false, [&] { return keywords; }, stored, jobs);
        QStringList found;
        QString shown;
        connect(&scan, &Scan::found, this, [&](const QString &path) { found << path; });
        connect(&scan, &Scan::scanning, this, [&](const QString &, const QString &path) { shown = path; });
        constexpr int kStopAt = 150;
        int checked = 0;
        scan.setReportHook([&](int n) {
            if (QTest::currentTestFailed()) {   // told once, not at every report after
                scan.stop();
                return;
            }
            const QStringList upToHere = plainSearch({lines[0].mid(0, n)}, keywords);
            const auto line = search::searchedLine(library::splitListLine(lines[0][n - 1]));
            if (line)
                QCOMPARE(shown, line->path);
            QCOMPARE(found, upToHere);
            checked = n;
            if (n == kStopAt)
                scan.stop();
        }, true);
        QCOMPARE(runToEnd(scan), Scan::End::Stopped);
        QCOMPARE(checked, kStopAt);
        QVERIFY(stored->table.reads() <= kStopAt);   // nothing read ahead was kept
    }

    // Keywords typed while the scan runs count from the next line on, also
    // for lines whose drawings were read ahead with the keywords before.
    void keywordsChangedOnTheWay()
    {
        QStringList keywords{"part-0-1"};
        const QStringList later{"needle"};
        Scan scan(libraries, false, [&] { return keywords; }, std::make_shared<search::KeywordShelf>(), jobs);
        QStringList found;
        connect(&scan, &Scan::found, this, [&](const QString &path) { found << path; });
        scan.setReportHook([&](int n) {
            if (n == 120)
                keywords = later;
        }, true);
        QCOMPARE(runToEnd(scan), Scan::End::Finished);
        QCOMPARE(found, plainSearch({lines[0], lines[1]}, {"part-0-1"}, 120, later));
    }
};

QTEST_GUILESS_MAIN(TestScan)
#include "test_scan.moc"
