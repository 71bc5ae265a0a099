// The browsing model without a window: list-file reading, page arithmetic,
// the grid's cell placement and the proportional resizer.
#include "browse/drawinglist.h"
#include "browse/gridlayout.h"
#include "browse/listfile.h"
#include "browse/paging.h"
#include "platform/fonts.h"
#include "platform/linedelegate.h"
#include "platform/listbox.h"
#include "../support/rows.h"
#include "platform/resizer.h"

#include <QFile>
#include <QSignalSpy>
#include <QStyle>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

using namespace browse;

namespace {
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

// Turns one page forward or back as the window does, returning the lines of
// the page that the fill would read and whether the cells were emptied first.
struct Turn {
    int start, page, grouplib;
    Buttons buttons;
};
Turn next(PageState &s, Buttons &b)
{
    bool clear = false;
    if (beginNext(s, b, &clear))
        endNext(s, b);
    return {s.start, int(s.panenbr), s.grouplib, b};
}
Turn previous(PageState &s, Buttons &b)
{
    if (beginPrevious(s, b))
        endPrevious(s, b);
    return {s.start, int(s.panenbr), s.grouplib, b};
}
} // namespace

class TestBrowseModel : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void splitsAtTheLastSemicolon_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("label");
        QTest::newRow("plain") << "C:\\Lib\\Door.dwg;Door" << "C:\\Lib\\Door.dwg" << "Door";
        QTest::newRow("path holds ;") << "C:\\Lib;Old\\Door.dwg;Single door"
                                       << "C:\\Lib;Old\\Door.dwg" << "Single door";
        QTest::newRow("empty label") << "/lib/a.dwg;" << "/lib/a.dwg" << "";
        QTest::newRow("no ;") << "/lib/bare.dwg" << "/lib/bare.dwg" << "";
    }
    void splitsAtTheLastSemicolon()
    {
        QFETCH(QString, line);
        QFETCH(QString, path);
        QFETCH(QString, label);
        QCOMPARE(splitListLine(line), (ListEntry{path, label}));
    }

    void readsEveryDrawingSkippingEmptyLines()
    {
        // CR LF and LF endings, an empty line, a last line without ending, a
        // byte-order mark, and a list saved in the Windows code page.
        const QString f = writeFile(dir, "mixed.lst",
                                    "\xEF\xBB\xBF/a.dwg;A\r\n\r\n/b.dwg;B\n/c;d.dwg;C\r\n/bare.dwg");
        bool ok = false;
        const QList<ListEntry> all = readList(f, &ok);
        QVERIFY(ok);
        QCOMPARE(all, (QList<ListEntry>{{"/a.dwg", "A"}, {"/b.dwg", "B"}, {"/c;d.dwg", "C"}, {"/bare.dwg", ""}}));

        const QString ansi = writeFile(dir, "ansi.lst", "/caf\xE9.dwg;Caf\xE9\r\n");
        QCOMPARE(readList(ansi), (QList<ListEntry>{{QStringLiteral("/caf\u00e9.dwg"), QStringLiteral("Caf\u00e9")}}));

        // A long UTF-8 list: characters that straddle the reader's pieces
        // still decode as UTF-8.
        QByteArray utf8;
        for (int i = 0; i < 3000; ++i)
            utf8 += "/\xC3\xA9\xC3\xA9.dwg;\xC3\xA9\r\n";
        const QList<ListEntry> long8 = readList(writeFile(dir, "utf8.lst", utf8));
        QCOMPARE(long8.size(), 3000);
        QVERIFY(std::all_of(long8.begin(), long8.end(), [](const ListEntry &e) {
            return e == ListEntry{QStringLiteral("/\u00e9\u00e9.dwg"), QStringLiteral("\u00e9")};
        }));

        readList(dir.filePath("missing.lst"), &ok);
        QVERIFY(!ok);
    }

    // A list that Windows and Linux have both added to: each line is decoded
    // by itself, so one Windows-1252 line leaves the UTF-8 lines around it
    // as they are ("Blöcke", not "BlÃ¶cke"), and a page read in the middle
    // of the list decodes as the whole list does.
    void decodesEachLineByItself()
    {
        const QString bloecke = QStringLiteral("Bl\u00f6cke");
        const QString f = writeFile(dir, "mixed-codes.lst",
                                    "/m/Bl\xC3\xB6"
                                    "cke/a.dwg;Bl\xC3\xB6"
                                    "cke\r\n"
                                    "C:\\Bl\xF6"
                                    "cke\\b.dwg;Bl\xF6"
                                    "cke \x80\r\n"
                                    "/m/plain.dwg;plain\r\n"
                                    "/m/Bl\xC3\xB6"
                                    "cke/c.dwg;\xC3\xA9;Bl\xC3\xB6"
                                    "cke\r\n");
        const QList<ListEntry> expected{{"/m/" + bloecke + "/a.dwg", bloecke},
                                        {"C:\\" + bloecke + "\\b.dwg", bloecke + QStringLiteral(" \u20ac")},
                                        {"/m/plain.dwg", "plain"},
                                        {"/m/" + bloecke + QStringLiteral("/c.dwg;\u00e9"), bloecke}};
        QCOMPARE(readList(f), expected);
        const ListSlice page = readSlice(f, 2, 2);
        QCOMPARE(page.total, 4);
        QCOMPARE(page.entries, expected.mid(1, 2));

        // A list saved as UTF-16 (with its byte-order mark) reads as UTF-16.
        const QString wide = QStringLiteral("/m/Bl\u00f6cke/a.dwg;Bl\u00f6cke\r\n\r\n/m/plain.dwg;plain\r\n");
        const QString w = writeFile(dir, "wide.lst", "\xFF\xFE" + QStringEncoder(QStringEncoder::Utf16LE).encode(wide));
        QCOMPARE(readList(w), (QList<ListEntry>{expected[0], expected[2]}));
        QCOMPARE(readSlice(w, 2, 20).entries, QList<ListEntry>{expected[2]});
    }

    // Lists saved by old Mac tools end lines with a lone CR; both decoding
    // paths (UTF-8 and the Windows code page) read them as lines.
    void aLoneCarriageReturnEndsALine()
    {
        const QList<ListEntry> expected{{"/a.dwg", "A"}, {"/b.dwg", "B"}, {QStringLiteral("/\u00e9.dwg"), "C"}};
        QCOMPARE(readList(writeFile(dir, "cr8.lst", "/a.dwg;A\r/b.dwg;B\r\r\n/\xC3\xA9.dwg;C\r")), expected);
        QCOMPARE(readList(writeFile(dir, "cr1252.lst", "/a.dwg;A\r/b.dwg;B\r\r\n/\xE9.dwg;C")), expected);
        QCOMPARE(readSlice(writeFile(dir, "cr.lst", "/a;1\r/b;2\r/c;3"), 2, 20).total, 3);
    }

    void readsOneSliceAndCountsTheRest()
    {
        QByteArray text;
        for (int i = 1; i <= 45; ++i)
            text += QByteArray("/d") + QByteArray::number(i) + ".dwg;L" + QByteArray::number(i) + "\r\n";
        const QString f = writeFile(dir, "45.lst", text);
        ListSlice s = readSlice(f, 41, 20);
        QVERIFY(s.ok);
        QCOMPARE(s.total, 45);
        QCOMPARE(s.entries.size(), 5);
        QCOMPARE(s.entries.first(), (ListEntry{"/d41.dwg", "L41"}));
        QCOMPARE(readSlice(f, 60, 20).entries.size(), 0);
        QVERIFY(!readSlice(dir.filePath("gone.lst"), 1, 20).ok);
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
        QTest::addColumn<int>("ctr");
        QTest::addColumn<double>("groups");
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
        PageState s{.ctr = 99, .groups = 9, .start = 61, .panenbr = 4, .grouplib = 2};
        Buttons b{true, true};
        finishLoad(s, b, lines, LoadKind(kind));
        QTEST(s.ctr, "ctr");
        QTEST(s.groups, "groups");
        QTEST(cellsShownAfterLoad(lines, LoadKind(kind)), "shown");
        QCOMPARE(b.previous, false);
        QTEST(b.next, "next");
        QCOMPARE(s.start, 1);
        QCOMPARE(s.panenbr, 1.0);
        QCOMPARE(s.grouplib, 1);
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
        QCOMPARE(s.panenbr, 2.0);
        QCOMPARE(b, (Buttons{true, true}));
        QVERIFY(beginNext(s, b, &clear));
        QVERIFY(clear);
        endNext(s, b);
        QCOMPARE(s.start, 41);
        QCOMPARE(s.panenbr, 3.0);
        QCOMPARE(s.grouplib, 3);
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
        QCOMPARE(t.grouplib, 1);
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
        PageState s{.ctr = 45, .groups = 3, .start = 1, .panenbr = 1, .grouplib = 1, .dtn = 5, .emode = 1};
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
        PageState last{.ctr = 45, .groups = 3, .start = 41, .panenbr = 3, .grouplib = 3, .dtn = 4, .emode = 1};
        const Step s45 = beginStep(last, b, true);
        QCOMPARE(s45.entry, 44);
        QCOMPARE(b.next, false);
        endStepForward(last, b, s45, 45);
        QCOMPARE(b.next, false);
    }

    void listSelectionSetsThePageAndButtons()
    {
        PageState s{.ctr = 45, .groups = 3};
        Buttons b;
        const Location at = selectRow(s, 44);
        QCOMPARE(at, (Location{3, 41, 5}));
        QCOMPARE(s.start, 41);
        QCOMPARE(s.panenbr, 3.0);
        s.dtn = at.cell;
        listButtons(s, b, 45);
        QCOMPARE(b, (Buttons{true, false}));

        // Twelve drawings, line 12: Next off outside Enlarge Mode, on inside.
        PageState twelve{.ctr = 20, .groups = 1};
        selectRow(twelve, 11);
        twelve.dtn = 12;
        listButtons(twelve, b, 12);
        QCOMPARE(b, (Buttons{false, false}));
        twelve.emode = 1;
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
        auto entries = [](const QStringList &labels) {
            QList<ListEntry> out;
            for (const QString &l : labels)
                out.append({QStringLiteral("/d/") + l, l});
            return out;
        };
        list.setEntries(entries({"short", QString(60, 'W'), "mid label"}));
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
        list.setEntries(entries({"x"}));
        QCOMPARE(list.horizontalExtent(), wide);
        list.setEntries(entries({QString(90, 'W')}));
        QVERIFY(list.horizontalExtent() > wide);
    }

    // Labels in capitals keep their underscores and the dots over their
    // letters at the main window's small type, where the rows are tightest.
    void drawingListRowsHoldAWholeLine()
    {
        platform::substituteVerdana();
        DrawingListView list;
        list.setFont(platform::verdana(7.2));
        QList<ListEntry> entries;
        for (const char *l : {"DOOR_SINGLE_700", "TÜR Ä VENTIL", "Übergröße_jgpq"})
            entries.append({QStringLiteral("/d/") + QString::fromUtf8(l), QString::fromUtf8(l)});
        list.setEntries(entries);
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
    }
};

QTEST_MAIN(TestBrowseModel)
#include "test_browse_model.moc"
