// The browsing model without a window: list-file reading, page arithmetic,
// the grid's cell placement and the proportional resizer.
#include "browse/drawinglist.h"
#include "browse/gridlayout.h"
#include "browse/paging.h"
#include "library/listfile.h"
#include "platform/fonts.h"
#include "platform/linedelegate.h"
#include "platform/listbox.h"
#include "filecore/textcodec.h"
#include "../support/filebytes.h"
#include "../support/rows.h"
#include "platform/resizer.h"
#include "platform/textwidth.h"

#include <QFile>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace browse;
using library::ListEntry;
using library::View;

namespace {
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

// The lines of a list file as the windows read them.
library::ListLines linesOf(const QString &path)
{
    library::ListFile list = library::ListFile::atPath(path);
    (void)list.refresh();   // one that cannot be read has no lines, as a case may want
    return list.lines();
}
QList<ListEntry> oneByOne(const library::ListLines &lines, View view)
{
    QList<ListEntry> out;
    for (int i = 0; i < lines.count(view); ++i)
        out.append(lines.entry(i, view));
    return out;
}
QList<ListEntry> inOnePass(const library::ListLines &lines, View view)
{
    QList<ListEntry> out;
    lines.forEach(view, [&](int index, const ListEntry &e) {
        if (index != out.size())
            return false;
        out.append(e);
        return true;
    });
    return out;
}

// Turns one page forward or back as the window does, returning the lines of
// the page that the fill would read and whether the cells were emptied first.
struct Turn {
    int start, page, pageCounter;
    Buttons buttons;
};
Turn next(PageState &s, Buttons &b)
{
    bool clear = false;
    if (beginNext(s, b, &clear))
        endNext(s, b);
    return {s.start, int(s.page), s.pageCounter, b};
}
Turn previous(PageState &s, Buttons &b)
{
    if (beginPrevious(s, b))
        endPrevious(s, b);
    return {s.start, int(s.page), s.pageCounter, b};
}
} // namespace

class TestBrowseModel : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    // The split rule and the decoding, on lists as they are met: both
    // endings and a lone CR, empty lines, a last line without an ending,
    // byte-order marks, ";" in a path, a line without one, Windows-1252 and
    // UTF-8 lines side by side, UTF-16. Every entry reads the same one at a
    // time (a page, a cell) and in one pass (the drawing list).
    void readsTheLinesOfAList_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<ListEntry>>("drawings");
        QTest::addColumn<int>("lines");   // empty ones included
        const QString bloecke = QStringLiteral("Bl\u00f6cke");
        const QString cafe = QStringLiteral("caf\u00e9");
        QTest::newRow("plain") << QByteArray("C:\\Lib\\Door.dwg;Door\r\n") << QList<ListEntry>{{"C:\\Lib\\Door.dwg", "Door"}} << 1;
        QTest::newRow("path holds ;") << QByteArray("C:\\Lib;Old\\Door.dwg;Single door\r\n")
                                       << QList<ListEntry>{{"C:\\Lib;Old\\Door.dwg", "Single door"}} << 1;
        QTest::newRow("empty label") << QByteArray("/lib/a.dwg;\r\n") << QList<ListEntry>{{"/lib/a.dwg", ""}} << 1;
        QTest::newRow("no ;") << QByteArray("/lib/bare.dwg\r\n/lib/b.dwg;B") << QList<ListEntry>{{"/lib/bare.dwg", ""}, {"/lib/b.dwg", "B"}}
                              << 2;
        QTest::newRow("endings, empty lines, mark") << QByteArray("\xEF\xBB\xBF/a.dwg;A\r\n\r\n/b.dwg;B\n\n/c;d.dwg;C\r\n/bare.dwg")
                                                     << QList<ListEntry>{{"/a.dwg", "A"}, {"/b.dwg", "B"}, {"/c;d.dwg", "C"}, {"/bare.dwg", ""}}
                                                     << 6;
        QTest::newRow("lone CR, UTF-8") << QByteArray("/a.dwg;A\r/b.dwg;B\r\r\n/\xC3\xA9.dwg;C\r")
                                        << QList<ListEntry>{{"/a.dwg", "A"}, {"/b.dwg", "B"}, {QStringLiteral("/\u00e9.dwg"), "C"}} << 4;
        QTest::newRow("lone CR, 1252") << QByteArray("/a.dwg;A\r/b.dwg;B\r\r\n/\xE9.dwg;C")
                                       << QList<ListEntry>{{"/a.dwg", "A"}, {"/b.dwg", "B"}, {QStringLiteral("/\u00e9.dwg"), "C"}} << 4;
        QTest::newRow("Windows-1252") << QByteArray("/caf\xE9.dwg;Caf\xE9\r\n")
                                      << QList<ListEntry>{{"/" + cafe + ".dwg", QStringLiteral("Caf\u00e9")}} << 1;
        // Windows and Linux have both added to it: one Windows-1252 line
        // leaves the UTF-8 lines around it as they are ("Blöcke", not "BlÃ¶cke").
        QTest::newRow("line by line") << QByteArray("/m/Bl\xC3\xB6" "cke/a.dwg;Bl\xC3\xB6" "cke\r\n"
                                                    "C:\\Bl\xF6" "cke\\b.dwg;Bl\xF6" "cke \x80\r\n"
                                                    "/m/Bl\xC3\xB6" "cke/c.dwg;\xC3\xA9;Bl\xC3\xB6" "cke\r\n")
                                      << QList<ListEntry>{{"/m/" + bloecke + "/a.dwg", bloecke},
                                                          {"C:\\" + bloecke + "\\b.dwg", bloecke + QStringLiteral(" \u20ac")},
                                                          {"/m/" + bloecke + QStringLiteral("/c.dwg;\u00e9"), bloecke}}
                                      << 3;
        const QString wide = QStringLiteral("/m/Bl\u00f6cke/a.dwg;Bl\u00f6cke\r\n\r\n/m/plain.dwg;plain\r/x\u20ac;\u20ac");
        const QList<ListEntry> wideEntries{{"/m/" + bloecke + "/a.dwg", bloecke}, {"/m/plain.dwg", "plain"},
                                           {QStringLiteral("/x\u20ac"), QStringLiteral("\u20ac")}};
        QTest::newRow("UTF-16LE") << "\xFF\xFE" + QStringEncoder(QStringEncoder::Utf16LE).encode(wide) << wideEntries << 4;
        QTest::newRow("UTF-16BE") << "\xFE\xFF" + QStringEncoder(QStringEncoder::Utf16BE).encode(wide) << wideEntries << 4;
        // The odd last byte of a UTF-16 file is half a code unit, no
        // character: it ends no line and makes none.
        QTest::newRow("UTF-16BE, CR, half a unit") << QByteArray("\xFE\xFF\x00\x0D\x58", 5) << QList<ListEntry>{} << 1;
        QTest::newRow("UTF-16LE, CR, half a unit") << QByteArray("\xFF\xFE\x0D\x00\x58", 5) << QList<ListEntry>{} << 1;
        QTest::newRow("UTF-16BE, half a unit only") << QByteArray("\xFE\xFF\x58") << QList<ListEntry>{} << 0;
        // A U+FEFF a line begins with is text, as in a UTF-8 file.
        QTest::newRow("UTF-16LE, marks in the lines")
            << "\xFF\xFE" + QStringEncoder(QStringEncoder::Utf16LE).encode(QStringLiteral("\uFEFF;A\r\n\uFEFF/b.dwg;\uFEFFB"))
            << QList<ListEntry>{{QStringLiteral("\uFEFF"), "A"}, {QStringLiteral("\uFEFF/b.dwg"), QStringLiteral("\uFEFFB")}} << 2;
        QTest::newRow("empty file") << QByteArray() << QList<ListEntry>{} << 0;
        QTest::newRow("only endings") << QByteArray("\r\n\n\r") << QList<ListEntry>{} << 3;
    }
    void readsTheLinesOfAList()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<ListEntry>, drawings);
        const library::ListLines read = linesOf(writeFile(dir, "table.lst", bytes));
        QCOMPARE(oneByOne(read, View::Drawings), drawings);
        QCOMPARE(inOnePass(read, View::Drawings), drawings);
        QTEST(read.count(View::All), "lines");
        // Every line, the empty ones as empty entries, the others as the drawings.
        QList<ListEntry> all = oneByOne(read, View::All);
        QCOMPARE(inOnePass(read, View::All), all);
        all.removeIf([](const ListEntry &e) { return e == ListEntry{}; });
        QCOMPARE(all, drawings);
        QCOMPARE(read.entry(drawings.size()), ListEntry{});
        QCOMPARE(read.entry(-1), ListEntry{});
    }

    // Reads of a million lines go in large pieces: a CR LF split between
    // two of them is one ending, a character split between them decodes
    // whole, and a line longer than anything shows is cut where it shows
    // (its path too long to name any file) and kept whole on disk.
    void readsAcrossItsPiecesAndCutsWhatNoWindowShows()
    {
        constexpr int kPiece = 1 << 20;
        QByteArray text = "/long/" + QByteArray(kPiece - 1 - 6 - 2, 'a') + ";L";
        text += "\r\n";   // CR last in the first piece, LF first in the next
        QCOMPARE(text.indexOf('\r'), kPiece - 1);
        while (text.size() < 2 * kPiece + 100)
            text += "/\xC3\xA9\xC3\xA9.dwg;\xC3\xA9\r\n";
        const QString f = writeFile(dir, "pieces.lst", text);
        const library::ListLines read = linesOf(f);
        QCOMPARE(read.count(View::All), read.count());
        const ListEntry first = read.entry(0);
        QVERIFY(first.path.startsWith("/long/aaa"));
        QCOMPARE(first.path.size(), library::kShownBytes);
        QCOMPARE(first.label, QStringLiteral("L"));
        QVERIFY(read.isCut(0));
        QCOMPARE(read.bytes(0), text.first(kPiece - 1));
        QCOMPARE(inOnePass(read, View::Drawings).first(), first);
        const ListEntry e{QStringLiteral("/\u00e9\u00e9.dwg"), QStringLiteral("\u00e9")};
        const QList<ListEntry> rest = inOnePass(read, View::Drawings).mid(1);
        QVERIFY(std::all_of(rest.begin(), rest.end(), [&](const ListEntry &r) { return r == e; }));
        QCOMPARE(read.entry(read.count() - 1), e);
        QCOMPARE(fileBytes(f), text);
    }

    // A UTF-16 list of odd size: each line ends on a whole code unit, so a
    // last line longer than one piece is searched for its ";" unit by unit
    // from its start, and a CR just before the odd byte is a whole ending.
    // The text reader that rewrites a UTF-16 list finds the same lines in
    // such a file, and in one whose text begins with a U+FEFF after its mark
    // (an edit of line n changes the line n shown).
    void oddSizedUtf16ListsEndOnWholeUnits()
    {
        // Past 64 KiB, the last line without an ending, the odd byte after it.
        const QString path = "/long/" + QString(40000, QLatin1Char('p')) + ".dwg";
        const QString shownPath = path.first(library::kShownBytes / 2);
        for (const auto encoding : {QStringEncoder::Utf16LE, QStringEncoder::Utf16BE}) {
            const QByteArray mark = encoding == QStringEncoder::Utf16LE ? "\xFF\xFE" : "\xFE\xFF";
            const QByteArray bytes = mark + QStringEncoder(encoding).encode("/a.dwg;A\r\n" + path + ";Door") + "X";
            const library::ListLines read = linesOf(writeFile(dir, "oddlong.lst", bytes));
            QCOMPARE(read.count(), 2);
            QVERIFY(read.isCut(1));
            QCOMPARE(read.entry(1), (ListEntry{shownPath, "Door"}));
            QCOMPARE(read.text(1), shownPath + ";Door");
        }

        const QByteArray crThenHalf("\xFE\xFF\x00\x0D\x58", 5);
        const library::LineSpan cr = linesOf(writeFile(dir, "odd.lst", crThenHalf)).span(0, View::All);
        QCOMPARE((QList<qint64>{cr.start, cr.length, cr.ending}), (QList<qint64>{2, 0, 2}));
        const QByteArray twoLines = "\xFF\xFE" + QStringEncoder(QStringEncoder::Utf16LE).encode(QStringLiteral("/a.dwg;A\r\n/b.dwg;B"));
        for (const QByteArray &odd : {crThenHalf, QByteArray("\xFE\xFF\x58"), twoLines + "X", twoLines + QByteArray("\r\0X", 3),
                                      QByteArray("\xFF\xFE\xFF\xFE")}) {
            const library::ListLines read = linesOf(writeFile(dir, "odd.lst", odd));
            platform::LineFile text;
            text.decode(odd);
            QStringList shown;
            for (int i = 0; i < read.count(View::All); ++i)
                shown << read.text(i, View::All);
            QCOMPARE(shown, text.lines());
        }
    }

    // A list changed on disk is read anew at the next look, whether it was
    // replaced or written in place; a window's copy of the earlier lines
    // keeps showing what it loaded.
    void anEditOnDiskIsReadAtTheNextLook()
    {
        const QString f = writeFile(dir, "edited.lst", "/a.dwg;A\r\n/b.dwg;B\r\n");
        library::ListFile list = library::ListFile::atPath(f);
        QVERIFY(list.refresh().ok());
        const library::ListLines loaded = list.lines();
        QVERIFY(list.refresh().ok());
        QCOMPARE(list.lines().entry(1), (ListEntry{"/b.dwg", "B"}));

        // Replaced by a rename, as the editors write.
        const QString next = writeFile(dir, "edited.tmp", "/a.dwg;A\r\n/c.dwg;C\r\n/d.dwg;D\r\n");
        QVERIFY(::rename(QFile::encodeName(next).constData(), QFile::encodeName(f).constData()) == 0);
        QVERIFY(list.refresh().ok());
        QCOMPARE(list.lines().count(), 3);
        QCOMPARE(list.lines().entry(2), (ListEntry{"/d.dwg", "D"}));
        QCOMPARE(loaded.count(), 2);
        QCOMPARE(loaded.entry(1), (ListEntry{"/b.dwg", "B"}));

        // Written in place, the same size: its time tells it apart.
        QFile same(f);
        QVERIFY(same.open(QIODevice::ReadWrite));
        same.write("/a.dwg;A\r\n/e.dwg;E\r\n/f.dwg;F\r\n");
        same.setFileTime(same.fileTime(QFileDevice::FileModificationTime).addSecs(5), QFileDevice::FileModificationTime);
        same.close();
        QVERIFY(list.refresh().ok());
        QCOMPARE(list.lines().entry(2), (ListEntry{"/f.dwg", "F"}));

        // Gone: told, and no lines.
        QFile::remove(f);
        QCOMPARE(list.refresh().kind, platform::FileFault::Missing);
        QCOMPARE(list.lines().count(), 0);
    }

    // A line a window showed is checked against the file as it is now, not
    // against what the version remembers: on a share that keeps times to
    // the second only the bytes prove it.
    void aLineShownIsCheckedAgainstTheFileNow()
    {
        const QString f = writeFile(dir, "checked.lst", "/aa.dwg;A\r\n/bbbb.dwg;B\r\n");
        const library::ListLines lines = linesOf(f);
        const QByteArray shown = lines.bytes(1);
        QVERIFY(lines.stillReads(1, shown));
        QVERIFY(!lines.stillReads(1, "/aa.dwg;A"));
        QVERIFY(!lines.stillReads(2, shown));
        QVERIFY(rewriteInPlace(f, "/bbbb.dwg;B\r\n/aa.dwg;A\r\n"));
        QCOMPARE(lines.bytes(1), shown);
        QVERIFY(!lines.stillReads(1, shown));
    }

    // A pipe, a device or a folder in a list's place is refused at once
    // with its reason; a pipe nobody writes to must not hang the reader.
    void onlyAPlainFileIsAList()
    {
        const QString pipe = dir.filePath("pipe.lst");
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        QVERIFY(QDir(dir.path()).mkdir("folder.lst"));
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::alarm(20);
            bool refused = true;
            for (const QString &path : {pipe, QStringLiteral("/dev/zero"), dir.filePath("folder.lst")}) {
                library::ListFile list = library::ListFile::atPath(path);
                refused = refused && list.refresh().kind != platform::FileFault::None && list.lines().count() == 0;
            }
            ::_exit(refused ? 0 : 1);
        }
        int status = 0;
        QCOMPARE(::waitpid(pid, &status, 0), pid);
        QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, "a list that is no plain file blocked or was read");
        library::ListFile list = library::ListFile::atPath(pipe);
        QCOMPARE(list.refresh().kind, platform::FileFault::NotAFile);
        QCOMPARE(library::listUnreadable(list.path(), list.fault()),
                 pipe + " could not be read: it is not a plain file (a pipe or a device).");
    }

    void locatesLinesOnPages_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("cell");
        QTest::newRow("none") << 0 << 1 << 1 << 0;
        QTest::newRow("20") << 20 << 1 << 1 << 20;
        QTest::newRow("21") << 21 << 2 << 21 << 1;
        QTest::newRow("40") << 40 << 2 << 21 << 20;
        QTest::newRow("41") << 41 << 3 << 41 << 1;
        QTest::newRow("45") << 45 << 3 << 41 << 5;
        QTest::newRow("47") << 47 << 3 << 41 << 7;
    }
    void locatesLinesOnPages()
    {
        QFETCH(int, line);
        QFETCH(int, page);
        QFETCH(int, first);
        QFETCH(int, cell);
        QCOMPARE(locate(line), (Location{page, first, cell}));
    }

    void loadCountsShortListsUpToTwenty_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("lineCount");
        QTest::addColumn<double>("pageCount");
        QTest::addColumn<int>("shown");
        QTest::addColumn<bool>("next");
        QTest::newRow("0 picked") << 0 << int(LoadKind::Pick) << 20 << 1.0 << 0 << false;
        QTest::newRow("0 at start-up") << 0 << int(LoadKind::StartUp) << 0 << 0.0 << 20 << false;
        QTest::newRow("5") << 5 << int(LoadKind::Pick) << 20 << 1.0 << 5 << false;
        QTest::newRow("20") << 20 << int(LoadKind::Pick) << 20 << 1.0 << 20 << false;
        QTest::newRow("21") << 21 << int(LoadKind::Pick) << 21 << 2.0 << 20 << true;
        QTest::newRow("41") << 41 << int(LoadKind::StartUp) << 41 << 3.0 << 20 << true;
    }
    void loadCountsShortListsUpToTwenty()
    {
        QFETCH(int, lines);
        QFETCH(int, kind);
        PageState s{.lineCount = 99, .pageCount = 9, .start = 61, .page = 4, .pageCounter = 2};
        Buttons b{true, true};
        finishLoad(s, b, lines, LoadKind(kind));
        QTEST(s.lineCount, "lineCount");
        QTEST(s.pageCount, "pageCount");
        QTEST(cellsShownAfterLoad(lines, LoadKind(kind)), "shown");
        QCOMPARE(b.previous, false);
        QTEST(b.next, "next");
        QCOMPARE(s.start, 1);
        QCOMPARE(s.page, 1.0);
        QCOMPARE(s.pageCounter, 1);
    }

    void pagesThroughFortyFiveLinesAndBack()
    {
        PageState s;
        Buttons b;
        finishLoad(s, b, 45, LoadKind::Pick);
        bool clear = true;
        QVERIFY(beginNext(s, b, &clear));
        QVERIFY(!clear);   // leaving page 1 refills the cells in place
        endNext(s, b);
        QCOMPARE(s.start, 21);
        QCOMPARE(s.page, 2.0);
        QCOMPARE(b, (Buttons{true, true}));
        QVERIFY(beginNext(s, b, &clear));
        QVERIFY(clear);
        endNext(s, b);
        QCOMPARE(s.start, 41);
        QCOMPARE(s.page, 3.0);
        QCOMPARE(s.pageCounter, 3);
        QCOMPARE(b, (Buttons{true, false}));
        QCOMPARE(firstHiddenCell(5), 6);
        QCOMPARE(firstHiddenCell(20), 21);
        QCOMPARE(firstHiddenCell(0), 21);

        Turn t = previous(s, b);
        QCOMPARE(t.start, 21);
        QCOMPARE(t.page, 2);
        QCOMPARE(t.buttons, (Buttons{true, true}));
        t = previous(s, b);
        QCOMPARE(t.start, 1);
        QCOMPARE(t.page, 1);
        QCOMPARE(t.pageCounter, 1);
        QCOMPARE(t.buttons, (Buttons{false, true}));
    }

    void nextOntoTheLastFullPageDisablesNext()
    {
        PageState s;
        Buttons b;
        finishLoad(s, b, 40, LoadKind::Pick);
        const Turn t = next(s, b);
        QCOMPARE(t.start, 21);
        QCOMPARE(t.page, 2);
        QCOMPARE(t.buttons, (Buttons{true, false}));
    }

    void enlargeModeStepsOneDrawing()
    {
        // Line 5 selected (cell 5 of page 1): Next selects entry 5 (line 6),
        // Previous entry 3 (line 4).
        PageState s{.lineCount = 45, .pageCount = 3, .start = 1, .page = 1, .pageCounter = 1, .selectedCell = 5, .enlarged = true};
        Buttons b;
        bool clear = false;
        QVERIFY(!beginNext(s, b, &clear));
        PageState forward = s;
        const Step n = beginStep(forward, b, true);
        QCOMPARE(n.entry, 5);
        QCOMPARE(n.target, 6);
        QCOMPARE(b, (Buttons{true, true}));
        QVERIFY(!beginPrevious(s, b));
        const Step p = beginStep(s, b, false);
        QCOMPARE(p.entry, 3);
        QCOMPARE(p.target, 5);

        // Onto the list's last drawing: Next ends disabled.
        PageState last{.lineCount = 45, .pageCount = 3, .start = 41, .page = 3, .pageCounter = 3, .selectedCell = 4, .enlarged = true};
        const Step s45 = beginStep(last, b, true);
        QCOMPARE(s45.entry, 44);
        QCOMPARE(b.next, false);
        endStepForward(last, b, s45, 45);
        QCOMPARE(b.next, false);
    }

    void listSelectionSetsThePageAndButtons()
    {
        PageState s{.lineCount = 45, .pageCount = 3};
        Buttons b;
        const Location at = selectRow(s, 44);
        QCOMPARE(at, (Location{3, 41, 5}));
        QCOMPARE(s.start, 41);
        QCOMPARE(s.page, 3.0);
        s.selectedCell = at.cell;
        listButtons(s, b, 45);
        QCOMPARE(b, (Buttons{true, false}));

        // Twelve drawings, line 12: Next off outside Enlarge Mode, on inside.
        PageState twelve{.lineCount = 20, .pageCount = 1};
        selectRow(twelve, 11);
        twelve.selectedCell = 12;
        listButtons(twelve, b, 12);
        QCOMPARE(b, (Buttons{false, false}));
        twelve.enlarged = true;
        listButtons(twelve, b, 12);
        QCOMPARE(b, (Buttons{true, true}));
    }

    void cellsTakeTheirFractionsOfTheFrame()
    {
        // In the frame's design size (twips) the grid lands where it always did.
        const QSize design(7215, 4815);
        const int lefts[5] = {168, 1545, 2927, 4307, 5681};
        const int tops[4] = {224, 1356, 2482, 3609};
        for (int n = 1; n <= kCells; ++n) {
            const QRect r = gridCellRect(n, design);
            QVERIFY2(r.width() >= 1374 && r.height() >= 1120, qPrintable(QString::number(n)));
            QVERIFY2(qAbs(r.left() - lefts[(n - 1) % 5]) <= 1, qPrintable(QString::number(n)));
            QVERIFY2(qAbs(r.top() - tops[(n - 1) / 5]) <= 1, qPrintable(QString::number(n)));
        }
        QCOMPARE(gridCellRect(kCells, design).size(), QSize(1374, 1120));   // the last keeps its fraction
    }

    // At any size the cells tile the grid: no sliver of the frame between
    // two neighbours shows as a line across it.
    void cellsMeetTheirNeighbours()
    {
        for (const QSize frame : {QSize(481, 321), QSize(570, 430), QSize(640, 480), QSize(733, 577), QSize(1200, 900)}) {
            for (int n = 1; n <= kCells; ++n) {
                const QRect r = gridCellRect(n, frame);
                const QString where = QStringLiteral("cell %1 in %2x%3").arg(n).arg(frame.width()).arg(frame.height());
                if (n % 5 != 0)
                    QVERIFY2(r.right() + 1 >= gridCellRect(n + 1, frame).left(), qPrintable(where));
                if (n <= 15)
                    QVERIFY2(r.bottom() + 1 >= gridCellRect(n + 5, frame).top(), qPrintable(where));
                QVERIFY2(qAbs(r.width() - frame.width() / 5.25) <= 3 && qAbs(r.height() - frame.height() / 4.3) <= 3,
                         qPrintable(where));
            }
        }
    }

    // The list is a model over the list's entries; its horizontal range
    // follows the widest label and only grows.
    void drawingListExtentOnlyGrows()
    {
        DrawingListView list;
        int made = 0;
        auto entries = [&](const QStringList &labels) {
            QByteArray text;
            for (const QString &l : labels)
                text += "/d/" + l.toUtf8() + ";" + l.toUtf8() + "\r\n";
            return linesOf(writeFile(dir, QStringLiteral("extent%1.lst").arg(++made), text));
        };
        list.setLines(entries({"short", QString(60, 'W'), "mid label"}));
        QCOMPARE(list.count(), 3);
        QCOMPARE(list.text(1), QString(60, 'W'));
        QCOMPARE(list.path(1), QStringLiteral("/d/") + QString(60, 'W'));
        const int wide = list.horizontalExtent();
        QVERIFY(wide > list.fontMetrics().horizontalAdvance(QString(50, 'W')));
        // The rows hold the widest label and its margins; the scroll bar's
        // share of the extent is the view's own, beside them.
        QCOMPARE(list.sizeHintForColumn(0),
                 wide - list.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &list) + platform::textMargins(&list));
        QVERIFY(list.sizeHintForRow(0) >= list.fontMetrics().height());   // rows are drawn
        // Emptied and refilled with a shorter library: the wider range stays.
        list.clear();
        list.setLines(entries({"x"}));
        QCOMPARE(list.horizontalExtent(), wide);
        list.setLines(entries({QString(90, 'W')}));
        QVERIFY(list.horizontalExtent() > wide);
    }

    // Only the labels that come into view are measured: a wide label far
    // down a long list widens the range when the user scrolls to it, and
    // the range then lets the whole of it be scrolled into view.
    void drawingListExtentFollowsTheRowsShown()
    {
        QByteArray text;
        for (int i = 0; i < 2000; ++i)
            text += "/d/" + QByteArray::number(i) + ";" + (i == 1500 ? QByteArray(90, 'W') : "label") + "\r\n";
        DrawingListView list;
        list.resize(300, 200);
        list.setLines(linesOf(writeFile(dir, "far.lst", text)));
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        const int wide = platform::TextWidths(list.font()).width(QString(90, 'W'));
        QVERIFY(list.horizontalExtent() < wide);
        list.scrollTo(list.model()->index(1500, 0));
        QTRY_VERIFY(list.horizontalExtent() >= wide);
        QTRY_VERIFY(list.horizontalScrollBar()->maximum() >= wide + platform::textMargins(&list) - list.viewport()->width());
        // Scrolled back, the range stays.
        const int grown = list.horizontalExtent();
        list.scrollToTop();
        QCoreApplication::processEvents();
        QCOMPARE(list.horizontalExtent(), grown);
    }

    // Labels in capitals keep their underscores and the dots over their
    // letters at the main window's small type, where the rows are tightest.
    void drawingListRowsHoldAWholeLine()
    {
        platform::substituteVerdana();
        DrawingListView list;
        list.setFont(platform::verdana(7.2));
        QByteArray text;
        for (const char *l : {"DOOR_SINGLE_700", "TÜR Ä VENTIL", "Übergröße_jgpq"})
            text += QByteArray("/d/") + l + ";" + l + "\r\n";
        list.setLines(linesOf(writeFile(dir, "rows.lst", text)));
        list.resize(300, 200);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        const QString cut = rows::firstCutRow(&list);
        QVERIFY2(cut.isEmpty(), qPrintable(cut));
    }

    void resizerKeepsNamedControlsInProportion()
    {
        QWidget form;
        form.resize(400, 300);
        auto *frame = new QWidget(&form);
        frame->setObjectName("Frame1");
        frame->setGeometry(100, 30, 200, 150);
        auto *inner = new QWidget(frame);
        inner->setObjectName("Text1");
        inner->setGeometry(10, 10, 50, 40);
        auto *part = new QWidget(frame);   // a control's own unnamed part
        part->setGeometry(0, 0, 5, 5);
        platform::Resizer resizer(&form);
        form.show();   // a hidden widget's resize waits for its showing
        resizer.capture();
        QSignalSpy after(&resizer, &platform::Resizer::AfterResize);

        form.resize(800, 450);
        QCOMPARE(after.count(), 1);
        QCOMPARE(frame->geometry(), QRect(200, 45, 400, 225));
        QCOMPARE(inner->geometry(), QRect(20, 15, 100, 60));
        QCOMPARE(part->geometry(), QRect(0, 0, 5, 5));
        form.resize(400, 300);
        QCOMPARE(frame->geometry(), QRect(100, 30, 200, 150));
        QCOMPARE(after.count(), 2);

        // A resize reported late by the window system names a size the form
        // no longer has: the controls follow the form's own size.
        form.resize(800, 450);
        QResizeEvent late(QSize(400, 300), QSize(200, 150));
        QCoreApplication::sendEvent(&form, &late);
        QCOMPARE(frame->geometry(), QRect(200, 45, 400, 225));
        QCOMPARE(inner->geometry(), QRect(20, 15, 100, 60));
    }
};

QTEST_MAIN(TestBrowseModel)
#include "test_browse_model.moc"
