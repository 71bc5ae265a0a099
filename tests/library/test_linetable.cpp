// The line table of a list version: every line found where it is, across
// the table's blocks, after an addition as after a fresh read; one table for
// the windows of a master folder that show the same version; and a reader
// on another thread that reads on, undisturbed, while lines are added.
#include "library/linetable.h"
#include "library/listfile.h"
#include "library/masterfolder.h"
#include "../support/filebytes.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

using library::LineTable;
using library::ListEntry;
using library::ListFile;
using library::ListLines;
using library::ListWrite;
using library::View;

namespace {

// Where each line of `bytes` lies, found the plain way: a line ends with
// CR LF, LF or a lone CR.
struct Line {
    qint64 start, length, ending;
};
QList<Line> linesOf(const QByteArray &bytes)
{
    QList<Line> lines;
    qint64 start = 0;
    for (qint64 i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n')
            continue;
        const qint64 ending = bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n' ? 2 : 1;
        lines.append({start, i - start, ending});
        start = i + ending;
        i += ending - 1;
    }
    if (start < bytes.size())
        lines.append({start, bytes.size() - start, 0});
    return lines;
}

// Whether `lines` holds every line of `bytes` where it is, and each
// drawing (a line not empty) in its order.
bool holdsEachLine(const ListLines &lines, const QByteArray &bytes)
{
    const QList<Line> expected = linesOf(bytes);
    if (lines.count(View::All) != expected.size())
        return false;
    int drawing = 0;
    for (int i = 0; i < expected.size(); ++i) {
        const library::LineSpan span = lines.span(i, View::All);
        if (span.start != expected[i].start || span.length != expected[i].length || span.ending != expected[i].ending)
            return false;
        if (expected[i].length > 0 && lines.lineOf(drawing++, View::Drawings) != i)
            return false;
    }
    return lines.count(View::Drawings) == drawing;
}

QByteArray drawingLine(int n)
{
    return "/details/doors/Door_" + QByteArray::number(n).rightJustified(7, '0') + ".dwg;DOOR_" + QByteArray::number(n);
}

// `count` lines, ended by `ending`, every `emptyEvery`-th one empty (none for 0).
QByteArray listOf(int count, const QByteArray &ending = "\r\n", int emptyEvery = 0)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += (emptyEvery && i % emptyEvery == 0 ? QByteArray() : drawingLine(i)) + ending;
    return bytes;
}

QStringList drawingPaths(int from, int count)
{
    QStringList paths;
    for (int i = from; i < from + count; ++i)
        paths << QStringLiteral("/details/added/Door_%1.dwg").arg(i);
    return paths;
}

// Adds `drawings` after the last line of `shown`, as a window showing it does.
ListWrite addAfter(ListFile &list, const ListLines &shown, const QStringList &drawings)
{
    return list.add(shown, shown.shownLine(shown.count(View::All) - 1, View::All), drawings);
}

} // namespace

class TestLineTable : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        return putBytes(path, bytes) ? path : QString();
    }

private slots:
    // Lines of every ending, empty ones among them, over several blocks of
    // the table: each is where the file has it, as first read and after
    // lines were added (the table extended, its last block copied), and the
    // extended table is the one a fresh read finds.
    void findsEachLineAcrossItsBlocks_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const int block = LineTable::kBlockLines;
        QTest::newRow("CR LF, three blocks and some") << listOf(3 * block + 5);
        QTest::newRow("exactly one block") << listOf(block);
        QTest::newRow("LF, every third line empty") << listOf(2 * block + 100, "\n", 3);
        QTest::newRow("lone CRs, empty lines") << listOf(block + 7, "\r", 5);
        QTest::newRow("a whole block of empty lines between drawings")
            << listOf(block - 3) + QByteArray(block + 10, '\n') + listOf(block + 2, "\r\n");
        QTest::newRow("no drawing at all") << QByteArray(block * 2 + 1, '\n');
        QTest::newRow("mixed endings, the last line without one") << listOf(block + 1, "\r\n", 7) + "\n\r\r\n" + drawingLine(1);
        QTest::newRow("empty file") << QByteArray();
    }
    void findsEachLineAcrossItsBlocks()
    {
        QFETCH(QByteArray, bytes);
        const QString path = write(QStringLiteral("list.lst"), bytes);
        ListFile list = ListFile::atPath(path);
        QVERIFY(list.refresh().ok());
        const ListLines read = list.lines();
        QVERIFY(holdsEachLine(read, bytes));

        QVERIFY(addAfter(list, read, drawingPaths(0, 3)).ok());
        const QByteArray grown = fileBytes(path);
        QVERIFY(holdsEachLine(list.lines(), grown));
        // The version read first still holds the lines it had.
        QVERIFY(holdsEachLine(read, bytes));
        QCOMPARE(list.lines().extends(read), read.isEmpty(View::All) || read.span(read.count(View::All) - 1, View::All).ending > 0);
        ListFile fresh = ListFile::atPath(path);
        QVERIFY(fresh.refresh().ok());
        QVERIFY(holdsEachLine(fresh.lines(), grown));
    }

    // A block whose lines span 512 MiB or more keeps its steps in 64 bits:
    // a line that long (a list damaged, or made by a tool) is still found
    // where it is, and the lines after it too.
    void aLineOfHalfAGigabyteIsFoundWhereItIs()
    {
        const qint64 huge = (qint64(1) << 29) + 12345;
        LineTable::Builder builder(3);
        builder.endLine(20, 2);
        builder.endLine(20 + huge, 1);
        builder.endLine(30 + huge, 2);
        for (int i = 0; i < LineTable::kBlockLines; ++i)
            builder.endLine(builder.lineStart() + 10, 2);
        const LineTable table = builder.finish(builder.lineStart() + 4);
        QCOMPARE(table.lines(), LineTable::kBlockLines + 4);
        QCOMPARE(table.start(1), qint64(20));
        QCOMPARE(table.end(1), 19 + huge);
        QCOMPARE(table.start(2), 20 + huge);
        QCOMPARE(table.end(2), 28 + huge);
        QCOMPARE(table.start(table.lines() - 1), 30 + huge + 10 * LineTable::kBlockLines);
        QCOMPARE(table.endingBytes(table.lines() - 1), 0);
        QCOMPARE(table.end(), table.start(table.lines() - 1) + 4);
    }

    // Which tables hold another's lines and more: what a reader of the one
    // may read on from in the other. A table read afresh shares no block
    // with another, and a table whose lines moved holds none of them.
    void knowsWhichTableItExtends()
    {
        auto build = [](int lines, qint64 from = 0) {
            LineTable::Builder builder(from);
            for (int i = 0; i < lines; ++i)
                builder.endLine(builder.lineStart() + 10 + i % 7, 2);
            return builder.finish(builder.lineStart());
        };
        const int block = LineTable::kBlockLines;
        const LineTable base = build(2 * block + 10);
        auto extended = [](const LineTable &from, int lines) {
            LineTable::Builder builder(from);
            for (int i = 0; i < lines; ++i)
                builder.endLine(builder.lineStart() + 5, 1);
            return builder.finish(builder.lineStart());
        };
        const LineTable longer = extended(base, 3);
        const LineTable longest = extended(longer, block);
        QVERIFY(longer.extends(base));
        QVERIFY(longest.extends(base));
        QVERIFY(longest.extends(longer));
        QVERIFY(base.extends(base));
        QVERIFY(!base.extends(longer));
        QVERIFY(!build(2 * block + 10).extends(base));   // the same lines, read again
        QVERIFY(!extended(build(2 * block + 10, 1), 3).extends(base));
        // An extension of a table with a full last block shares all of it.
        const LineTable full = build(block);
        QVERIFY(extended(full, 1).extends(full));
        QCOMPARE(extended(full, 1).lines(), block + 1);
    }

    // The windows of one master folder that show the same version of a list
    // share its table, and take the table an addition made; a folder opened
    // apart shares nothing with them.
    void windowsOfAFolderShareTheTableOfAVersion()
    {
        const QString folder = dir.filePath(QStringLiteral("master"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(!write(QStringLiteral("master/Doors.lst"), listOf(3 * LineTable::kBlockLines)).isEmpty());
        const library::MasterFolder master(folder);
        ListFile browser = ListFile::ofNewLibrary(master, QStringLiteral("Doors"));
        ListFile editor = ListFile::ofNewLibrary(master, QStringLiteral("Doors"));
        QVERIFY(browser.refresh().ok() && editor.refresh().ok());
        // Only a table made from another extends it where it has full blocks.
        QVERIFY(editor.lines().extends(browser.lines()));
        ListFile apart = ListFile::ofNewLibrary(master.another(folder), QStringLiteral("Doors"));
        QVERIFY(apart.refresh().ok());
        QVERIFY(!apart.lines().extends(browser.lines()));

        const ListLines before = browser.lines();
        QVERIFY(addAfter(editor, editor.lines(), drawingPaths(0, 2)).ok());
        QVERIFY(browser.refresh().ok());
        QVERIFY(browser.lines().extends(before));
        QVERIFY(browser.lines().isSameVersion(editor.lines()));
        QVERIFY(holdsEachLine(browser.lines(), fileBytes(master.folder().filePath(QStringLiteral("Doors.lst")))));
    }

    // A reader on another thread (the editor's survey) is part-way through
    // a version when lines are added to the list: it reads on from the same
    // table, which nothing moved or changed, each line as it was, until it
    // finds the file another version; then it reads on from the version
    // the addition made, from where it stopped, to the last line.
    void aReaderReadsOnWhileLinesAreAdded()
    {
        const int count = 200000;
        const QByteArray bytes = listOf(count);
        const QString path = write(QStringLiteral("survey.lst"), bytes);
        ListFile list = ListFile::atPath(path);
        QVERIFY(list.refresh().ok());
        const ListLines shown = list.lines();
        const int pauseAt = count / 2 + 3;

        // The two threads wait for each other through relaxed flags, which
        // order nothing else: under ThreadSanitizer any memory the reader
        // reads and the addition writes is a race it reports.
        std::atomic<bool> paused = false, added = false, allRight = true;
        int next = 0;
        std::thread reader([&] {
            shown.forEach(View::All, [&](int index, const ListEntry &entry) {
                if (index != next || entry.path.toUtf8() + ';' + entry.label.toUtf8() != drawingLine(index))
                    allRight = false;
                next = index + 1;
                if (index == pauseAt) {
                    paused.store(true, std::memory_order_relaxed);
                    while (!added.load(std::memory_order_relaxed))
                        std::this_thread::yield();
                }
                return true;
            });
        });
        while (!paused.load(std::memory_order_relaxed))
            std::this_thread::yield();
        // Enough lines that a table grown in place would have moved.
        const bool wrote = addAfter(list, shown, drawingPaths(0, count / 4)).ok();
        added.store(true, std::memory_order_relaxed);
        reader.join();
        QVERIFY(wrote);
        QVERIFY(allRight);
        QVERIFY(next > pauseAt && next < count);   // it stopped once the file was another version
        QVERIFY(shown.isGone());

        const ListLines now = list.lines();
        QVERIFY(now.extends(shown));
        QCOMPARE(now.count(View::All), count + count / 4);
        now.forEach(View::All, [&](int index, const ListEntry &entry) {
            if (index != next || (index < count && entry.path.toUtf8() + ';' + entry.label.toUtf8() != drawingLine(index)))
                allRight = false;
            next = index + 1;
            return true;
        }, next);
        QVERIFY(allRight);
        QCOMPARE(next, count + count / 4);
    }
};

QTEST_GUILESS_MAIN(TestLineTable)
#include "test_linetable.moc"
