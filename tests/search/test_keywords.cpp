// Which drawings answer the keywords, and what the search reads to know it.
#include "search/drawings.h"
#include "search/keywords.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <set>

using search::KeywordMatcher;
using search::ListLine;
using search::StoredKeywords;

// Each slot works on drawings written into `dir`, which is removed with the test object. `door` is
// written once and shared by every matching row.
class TestKeywords : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString door;   // "Door-Panel.dwg", label "Front entrance", stored "oak, hinge"

private slots:
    void initTestCase()
    {
        // Only the stored keywords go into the file. The name and label the matcher sees come from
        // the ListLine built in matching().
        door = searchtest::writeDrawing(dir.filePath("lib/Door-Panel.dwg"), "oak, hinge");
    }

    void listLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("name");
        QTest::newRow("windows path") << "C:\\Lib\\Door.dwg;Front door" << true << "C:\\Lib\\Door.dwg" << "Front door"
                                      << "Door";
        // The split is at the last semicolon, so a semicolon inside the file name stays in both
        // path and name: "/l/Door;left.dwg;Label" gives name "Door;left".
        QTest::newRow("last semicolon splits") << "/l/Door;left.dwg;Label" << true << "/l/Door;left.dwg" << "Label"
                                              << "Door;left";
        QTest::newRow("empty label") << "/l/Stair.dwg;" << true << "/l/Stair.dwg" << "" << "Stair";
        // The name drops both the folder and the extension.
        QTest::newRow("no folder") << "Plan.dwg;P" << true << "Plan.dwg" << "P" << "Plan";
        // A line without ";" is the drawing it names, as every window reads it.
        QTest::newRow("no semicolon") << "/l/Door.dwg" << true << "/l/Door.dwg" << "" << "Door";
        // An empty line and a file name too short to lose its extension both give no line at all,
        // so only `valid` is checked for them.
        QTest::newRow("empty line") << "" << false << "" << "" << "";
        // The file name "ab" is shorter than the extension the name is cut from.
        QTest::newRow("name shorter than extension") << "/l/ab;x" << false << "" << "" << "";
    }
    void listLines()
    {
        QFETCH(QString, line);
        QFETCH(bool, valid);
        // The same two steps the scan takes for each list line. The result is empty when the line
        // is not one to search.
        const auto parsed = search::searchedLine(library::splitListLine(line));
        QCOMPARE(parsed.has_value(), valid);
        // QTEST compares with the column of that name in the current row.
        if (valid) {
            QTEST(parsed->path, "path");
            QTEST(parsed->label, "label");
            QTEST(parsed->name, "name");
        }
    }

    void matching_data()
    {
        QTest::addColumn<QStringList>("keywords");
        QTest::addColumn<bool>("found");
        // `fileRead` tells whether the drawing had to be opened because its name and label did not
        // settle the match. Rows where a keyword is found nowhere read the file before answering
        // false.
        QTest::addColumn<bool>("fileRead");
        // Name "Door-Panel", label "Front entrance", stored "oak, hinge".
        QTest::newRow("name, other case") << QStringList{"dOOr"} << true << false;
        QTest::newRow("label") << QStringList{"ENTRANCE"} << true << false;
        QTest::newRow("stored only") << QStringList{"Hinge"} << true << true;
        QTest::newRow("nowhere") << QStringList{"window"} << false << true;
        QTest::newRow("name and label") << QStringList{"panel", "front"} << true << false;
        QTest::newRow("name, label, stored") << QStringList{"door", "front", "oak"} << true << true;
        // Every keyword must be found somewhere: "door" is in the name, but "window" fails the
        // whole match.
        QTest::newRow("one of two nowhere") << QStringList{"door", "window"} << false << true;
        // Only the name and label are searched, so ".dwg" and the folder "lib" in the path don't
        // count.
        QTest::newRow("extension is not the name") << QStringList{"dwg"} << false << true;
        QTest::newRow("folder is not the name") << QStringList{"lib"} << false << true;
        QTest::newRow("inner blank in label") << QStringList{"t ent"} << true << false;
        // Keywords aren't trimmed. In "Door-Panel", "door" is followed by "-", so "door " is
        // nowhere, while "front " matches "Front entrance".
        QTest::newRow("trailing blank where none follows") << QStringList{"door "} << false << true;
        QTest::newRow("trailing blank where one follows") << QStringList{"front "} << true << false;
        // Only "k" needs the stored "oak, hinge", so the file is read once for all six.
        QTest::newRow("six, all found") << QStringList{"d", "o", "p", "f", "e", "k"} << true << true;
        QTest::newRow("sixth box only") << QStringList{"", "", "", "", "", "oak"} << true << true;
        // Empty boxes are skipped. With none left, nothing is found and nothing is read.
        QTest::newRow("all boxes empty") << QStringList{"", "", "", "", "", ""} << false << false;
    }
    void matching()
    {
        QFETCH(QStringList, keywords);
        StoredKeywords stored;
        // Path, label and name are given by hand; the name is not derived from the path here.
        const ListLine line{door, "Front entrance", "Door-Panel"};
        QTEST(KeywordMatcher(keywords).matches(line, stored), "found");
        // A fresh StoredKeywords for each row, so reads() is 0 or 1.
        QTEST(stored.reads() == 1, "fileRead");
    }

    // A repeated search reads no drawing; a changed drawing is read again.
    void storedKeywordsCached()
    {
        const QString path = searchtest::writeDrawing(dir.filePath("cache/Valve.dwg"), "brass");
        StoredKeywords stored;
        QCOMPARE(stored.of(path), QString("brass"));
        QCOMPARE(stored.of(path), QString("brass"));
        QCOMPARE(stored.reads(), 1);

        // The rewrite must look changed to the cache: reads() going to 2 shows the drawing was
        // read again, not served from before.
        searchtest::writeDrawing(path, "bronze and a longer text");
        QCOMPARE(stored.of(path), QString("bronze and a longer text"));
        QCOMPARE(stored.reads(), 2);
    }

    // The table keeps one entry a path, as long as it grows: paths that
    // differ in one character, in letter case, or only in a character
    // beyond Latin-1 are different drawings; the same path is always the
    // same entry, and what was kept in it stays.
    void entriesByPath()
    {
        StoredKeywords stored;
        const auto pathOf = [](int i) {
            static const QString kinds[] = {"/lib/Valve-%1.dwg", "/lib/valve-%1.dwg", "/lib/Ventil-\u03a9-%1.dwg",
                                            "/lib/Ventil-\u00e9-%1.dwg", "C:\\Lib\\\u0100%1.dwg"};
            return kinds[i % 5].arg(i / 5);
        };
        constexpr int kPaths = 5000;
        std::vector<StoredKeywords::EntryId> ids;
        for (int i = 0; i < kPaths; ++i) {
            ids.push_back(stored.entryOf(pathOf(i)));
            search::KeywordRead read;
            read.outcome = search::KeywordRead::Read;
            // A stamp distinct for each entry, so known() can tell which entry's version came
            // back.
            read.stamp = {i, i};
            read.keywords = QString::number(i % 7);
            // keep() returns the keywords the entry holds after it.
            QCOMPARE(stored.keep(ids.back(), read), QString::number(i % 7));
        }
        // 5000 distinct ids: no two paths share an entry.
        QCOMPARE(std::set<StoredKeywords::EntryId>(ids.begin(), ids.end()).size(), std::size_t(kPaths));
        // Every seventh path is asked again. For i = 14, the same id and stamp {14, 14} come back,
        // and an Unchanged read keeps "0".
        for (int i = 0; i < kPaths; i += 7) {
            QCOMPARE(stored.entryOf(pathOf(i)), ids[i]);
            QCOMPARE(stored.known(ids[i]), std::optional<dwg::FileStamp>(dwg::FileStamp{i, i}));
            search::KeywordRead unchanged;
            unchanged.outcome = search::KeywordRead::Unchanged;
            QCOMPARE(stored.keep(ids[i], unchanged), QString::number(i % 7));
        }
        // A path asked for and never kept has no version.
        QCOMPARE(stored.known(stored.entryOf(u"/lib/Valve-0.dwg.bak")), std::nullopt);
        // Only the 5000 Read outcomes count as reads; entryOf, known and Unchanged keeps add none.
        QCOMPARE(stored.reads(), kPaths);
    }

    // Drawings named outside Latin-1 are cached as well as the others.
    void storedKeywordsCachedWhateverTheName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("ascii") << "Valve.dwg";
        QTest::newRow("latin-1") << "T\u00fcr.dwg";
        QTest::newRow("greek") << "\u03a9-Ventil.dwg";
    }
    void storedKeywordsCachedWhateverTheName()
    {
        QFETCH(QString, name);
        const QString path = searchtest::writeDrawing(dir.filePath("names/" + name), "brass");
        StoredKeywords stored;
        QCOMPARE(stored.of(path), QString("brass"));
        QCOMPARE(stored.of(path), QString("brass"));
        // One read for two asks: the second ask was served from the cache for this name too.
        QCOMPARE(stored.reads(), 1);
    }

    // A drawing whose properties cannot be read has none, and is still
    // found by its name.
    void unreadableDrawing()
    {
        const QString path = dir.filePath("Broken-Valve.dwg");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A file that exists but whose content is no drawing.
        f.write("AC1018 this is not a drawing");
        f.close();
        StoredKeywords stored;
        // Both an unreadable file and a missing one give empty keywords rather than an error.
        QCOMPARE(stored.of(path), QString());
        QCOMPARE(stored.of(dir.filePath("missing.dwg")), QString());
        const ListLine line{path, "", "Broken-Valve"};
        // The failed read doesn't stop a name match, but nothing stored can match.
        QVERIFY(KeywordMatcher({"valve"}).matches(line, stored));
        QVERIFY(!KeywordMatcher({"brass"}).matches(line, stored));
    }
};

// Runs the slots without a GUI application.
QTEST_GUILESS_MAIN(TestKeywords)
#include "test_keywords.moc"
