// The twenty cells' double-clicks and the drawing list's, through the real
// main window against a headless stand-in CAD program: each cell queues,
// inserts, attaches or opens the drawing it shows, in its own wording; a
// placeholder or a hidden cell inserts nothing.
#include "../support/appenv.h"
#include "../support/cad_host.h"
#include "../support/plaininserts.h"
#include "../support/controls.h"
#include "../support/filebytes.h"
#include "../support/insertended.h"
#include "app/quorvel.h"
#include "dialogs/cmode.h"
#include "dialogs/xattach.h"
#include "insert/queuelog.h"
#include "mkdwg.h"
#include "platform/forms.h"
#include "platform/messagebox.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

#include <cstdio>
#include <memory>

using platform::forms::find;

namespace {

enum Mode { Block, Xref, Open, Queue };

const QString kButtonQueue = QStringLiteral("to the Drawing Queue");
const QString kCellQueue = QStringLiteral("to the Drawing  Queue");

QString lisp(const QString &path)
{
    return QStringLiteral("(command \"_.-insert\" \"%1\"\"X\"\"1\"\"Y\"\"1\"\"Z\"\"1\")\r").arg(path);
}

// What a real mouse sends for a double-click at `at`: press, release,
// double-click, release.
void doubleClick(QWidget *widget, QPoint at = {})
{
    QTest::mousePress(widget, Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
}

} // namespace

class TestCells : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void everyCellInsertsItsOwnDrawing_data() { modes(); }
    void everyCellInsertsItsOwnDrawing();
    void placeholderAndHiddenCellsInsertNothing_data() { modes(); }
    void placeholderAndHiddenCellsInsertNothing();
    void listDoubleClickSpeaksAsCellOne_data();
    void listDoubleClickSpeaksAsCellOne();
    void demoLibraryPageThree_data() { modes(); }
    void demoLibraryPageThree();
    void aDoubleClickThatFindsTheListChangedActsOnNothing_data();
    void aDoubleClickThatFindsTheListChangedActsOnNothing();

private:
    static void modes();
    void setMode(Mode mode);
    QStringList makeDrawings(int count);
    void loadLibrary(const QString &name, const QStringList &paths);
    // What the double-click of `cell` did with `own` in `mode`, checked; the
    // dialogs a hand-over opened are closed again.
    void checkInserted(Mode mode, int cell, const QString &own);
    QStringList queue() const { return AppEnv::lines(insert::queueFilePath(m_env->user())); }
    QStringList log() const { return AppEnv::lines(q->insertOptions().logFile).mid(3); }
    int sentCommands() const { return int(m_host->calls(QStringLiteral("Document.SendCommand")).size()); }

    std::unique_ptr<AppEnv> m_env;
    std::unique_ptr<cadtest::CadHost> m_host;
    std::unique_ptr<platform::ScriptedDialogs> m_boxes;
    Quorvel *q = nullptr;
};

void TestCells::init()
{
    m_env = std::make_unique<AppEnv>();
    m_host = std::make_unique<cadtest::CadHost>();
    m_boxes = std::make_unique<platform::ScriptedDialogs>();
    QVERIFY(startAnswering(*m_host, 40));
    q = m_env->startMain();
    QVERIFY(q && q->isVisible());
    insertPlainly(q, *m_env);
}

void TestCells::cleanup()
{
    platform::forms::unloadAll();
    m_boxes.reset();
    m_host.reset();
    m_env.reset();
}

void TestCells::modes()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("block") << int(Block);
    QTest::newRow("xref") << int(Xref);
    QTest::newRow("open") << int(Open);
    QTest::newRow("queue") << int(Queue);
}

void TestCells::setMode(Mode mode)
{
    QRadioButton *const buttons[] = {child<QRadioButton>(q, "Option1"), child<QRadioButton>(q, "Option2"), child<QRadioButton>(q, "Option3"), child<QRadioButton>(q, "Option4")};
    buttons[mode]->setChecked(true);
}

QStringList TestCells::makeDrawings(int count)
{
    QStringList paths;
    for (int i = 1; i <= count; ++i) {
        const QString path = m_env->tempDir() + QStringLiteral("/D%1.dwg").arg(i);
        mkdwg::write(path, mkdwg::Drawing{});
        paths << path;
    }
    return paths;
}

void TestCells::loadLibrary(const QString &name, const QStringList &paths)
{
    QStringList lines;
    for (const QString &p : paths)
        lines << p + QStringLiteral(";") + QFileInfo(p).baseName();
    m_env->writeList(name, lines);
    child<QComboBox>(q, "Combo1")->addItem(name);
    child<QComboBox>(q, "Combo1")->setCurrentIndex(child<QComboBox>(q, "Combo1")->count() - 1);
    emit child<QComboBox>(q, "Combo1")->activated(child<QComboBox>(q, "Combo1")->currentIndex());
}

void TestCells::checkInserted(Mode mode, int cell, const QString &own)
{
    QVERIFY(insertEnded(q->insertOptions()));
    const QString at = QStringLiteral("cell %1").arg(cell);
    switch (mode) {
    case Queue: {
        QCOMPARE(queue().value(queue().size() - 1), own);
        const QString wording = cell == 1 ? kButtonQueue : kCellQueue;
        QCOMPARE(m_boxes->boxes.value(m_boxes->boxes.size() - 1).prompt, QStringLiteral("Added: ") + own + QStringLiteral("\r\n") + wording);
        return;   // a queued drawing is not logged
    }
    case Block:
        QCOMPARE(m_host->calls(QStringLiteral("Document.SendCommand")).last().args.at(0).toString(), lisp(own));
        QVERIFY2(log().value(log().size() - 1).endsWith(QStringLiteral(",%1,Insert as Block,").arg(own)), qPrintable(at));
        break;
    case Xref: {
        Xattach *x = find<Xattach>();
        QVERIFY2(x && x->isVisible(), qPrintable(at));
        QCOMPARE(textBox(x, "Text1")->text(), own);
        // Recorded once the CAD program has taken the attach.
        QTest::mouseClick(button(x, "Command3"), Qt::LeftButton);
        QVERIFY(insertEnded(q->insertOptions()));
        QTRY_VERIFY2(log().value(log().size() - 1).endsWith(QStringLiteral(",%1,Insert as Xref,").arg(own)), qPrintable(at));
        break;
    }
    case Open: {
        cmode *c = find<cmode>();
        QVERIFY2(c && c->isVisible(), qPrintable(at));
        QCOMPARE(label(c, "Label1")->text(), QStringLiteral("Open: ") + own);
        // Recorded once the CAD program has opened the drawing.
        checkBox(c, "Check5")->setChecked(false);   // no copy
        QTest::mouseClick(button(c, "Command3"), Qt::LeftButton);
        QVERIFY(insertEnded(q->insertOptions()));
        QTRY_VERIFY2(log().value(log().size() - 1).endsWith(QStringLiteral(",%1,Open/Copy,").arg(own)), qPrintable(at));
        break;
    }
    }
    AppEnv::settle(0);
    QVERIFY2(q->isVisible(), qPrintable(at));
}

// Another cell is the selected one each time: the double-click (arriving
// without a click of its own) acts on the drawing its cell shows.
void TestCells::everyCellInsertsItsOwnDrawing()
{
    QFETCH(int, mode);
    const QStringList paths = makeDrawings(20);
    loadLibrary(QStringLiteral("Twenty"), paths);
    setMode(Mode(mode));
    for (int cell = 1; cell <= 20; ++cell) {
        QTest::mouseClick(q->cellWidget(cell % 20 + 1), Qt::LeftButton);
        QVERIFY(QMetaObject::invokeMethod(q->cellWidget(cell), "doubleClicked"));
        checkInserted(Mode(mode), cell, paths[cell - 1]);
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(sentCommands(), mode == Block || mode == Xref ? 20 : 0);   // the dialog attaches its drawing
    QCOMPARE(queue().size(), mode == Queue ? 20 : 0);
}

// Page 2 of a 37-drawing library shows 17 drawings, the 9th of them missing:
// its cell shows the placeholder and says so; cells 18 to 20 are hidden.
void TestCells::placeholderAndHiddenCellsInsertNothing()
{
    QFETCH(int, mode);
    QStringList paths = makeDrawings(37);
    const QString missing = m_env->tempDir() + QStringLiteral("/Gone.dwg");
    paths[28] = missing;
    loadLibrary(QStringLiteral("Short"), paths);
    child<GraphicButton>(q, "Command3")->click();
    QVERIFY(AppEnv::gesturesAnswered(q));
    QVERIFY(q->cellWidget(17)->isVisible() && !q->cellWidget(18)->isVisible());
    setMode(Mode(mode));
    for (int cell : {9, 18, 19, 20})
        QTest::mouseDClick(q->cellWidget(cell), Qt::LeftButton);

    QCOMPARE(m_boxes->titles(), QStringList{QStringLiteral("Drawing Not Loaded")});
    QCOMPARE(m_boxes->prompts(),
             QStringList{QStringLiteral("The drawing could not be loaded:\r\n") + missing + QStringLiteral(": the file does not exist")});
    QCOMPARE(m_host->calls().size(), 0);
    QCOMPARE(queue(), QStringList());
    QCOMPARE(log(), QStringList());
    QVERIFY(!find<Xattach>() && !find<cmode>());
}

void TestCells::listDoubleClickSpeaksAsCellOne_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("mode");
    for (int row : {0, 1, 2, 28}) {
        const QByteArray tag = "entry " + QByteArray::number(row + 1);
        QTest::newRow(tag + " queue") << row << int(Queue);
        QTest::newRow(tag + " block") << row << int(Block);
    }
}

// Entries shown in cells 1, 2 and 3, and one of page 2: the list inserts
// its selected drawing in cell 1's wording, and cell 1 keeps its own.
void TestCells::listDoubleClickSpeaksAsCellOne()
{
    QFETCH(int, row);
    QFETCH(int, mode);
    const QStringList paths = makeDrawings(45);
    loadLibrary(QStringLiteral("Many"), paths);
    setMode(Mode(mode));
    child<browse::DrawingListView>(q, "List1")->setCurrentRow(row);
    emit child<browse::DrawingListView>(q, "List1")->doubleClicked(child<browse::DrawingListView>(q, "List1")->currentIndex());
    checkInserted(Mode(mode), 1, paths[row]);
    QVERIFY(AppEnv::previewsShown(q));
    QCOMPARE(q->browser()->cellDrawing(1), paths[row / 20 * 20]);
}

// The demo library as a new user has it, turned to page 3 (drawings 41
// to 45): a double-click (its click first) in each mode.
void TestCells::demoLibraryPageThree()
{
    QFETCH(int, mode);
    const int at = child<QComboBox>(q, "Combo1")->findText(QStringLiteral("Demo Details"));
    QVERIFY(at >= 0);
    child<QComboBox>(q, "Combo1")->setCurrentIndex(at);
    emit child<QComboBox>(q, "Combo1")->activated(at);
    child<GraphicButton>(q, "Command3")->click();
    child<GraphicButton>(q, "Command3")->click();
    QVERIFY(AppEnv::gesturesAnswered(q));
    QCOMPARE(child<QGroupBox>(q, "Frame4")->title(), QStringLiteral("DEMO DETAILS   Page 3 of 3"));
    QVERIFY(AppEnv::previewsShown(q));
    const QString own = child<DwgThumbnail>(q, cellName(4))->DwgFileName();
    QCOMPARE(own, child<browse::DrawingListView>(q, "List1")->path(43));
    setMode(Mode(mode));
    // A user's double-click: its first press selects, the second activates.
    QTest::mouseClick(q->cellWidget(4), Qt::LeftButton);
    QTest::mouseDClick(q->cellWidget(4), Qt::LeftButton);
    QCOMPARE(q->browser()->selectedDrawing(), own);
    checkInserted(Mode(mode), 4, own);
}

void TestCells::aDoubleClickThatFindsTheListChangedActsOnNothing_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("inPlace");
    QTest::addColumn<bool>("onRow");
    const char *const names[] = {"block", "xref", "open", "queue"};
    for (int mode : {Block, Xref, Open, Queue}) {
        for (bool inPlace : {false, true}) {
            for (bool onRow : {false, true}) {
                QTest::addRow("%s, %s, %s", names[mode], inPlace ? "rewritten in place" : "saved anew",
                              onRow ? "row" : "cell")
                    << mode << inPlace << onRow;
            }
        }
    }
}

// Doors shows Door A, Door B and Door C in that order; the user has chosen
// Door C. A colleague saves the list with Door B first, either as a new
// file renamed over it or in place with its size and modification time
// kept. The user double-clicks Door B's cell (cell 2) or row: the press
// finds the list changed and shows it afresh, and the double-click of the
// same gesture inserts nothing, though cell 2 and row 2 hold Door A by
// then. The next double-click acts on what the window shows now.
void TestCells::aDoubleClickThatFindsTheListChangedActsOnNothing()
{
    QFETCH(int, mode);
    QFETCH(bool, inPlace);
    QFETCH(bool, onRow);
    const QString a = m_env->drawing(QStringLiteral("aa.dwg")), b = m_env->drawing(QStringLiteral("bbbb.dwg")),
                  c = m_env->drawing(QStringLiteral("cc.dwg"));
    const QString list = m_env->writeList(QStringLiteral("Doors"), {a + ";Door A", b + ";Door B", c + ";Door C"});
    child<QComboBox>(q, "Combo1")->addItem(QStringLiteral("Doors"));
    child<QComboBox>(q, "Combo1")->setCurrentIndex(child<QComboBox>(q, "Combo1")->count() - 1);
    emit child<QComboBox>(q, "Combo1")->activated(child<QComboBox>(q, "Combo1")->currentIndex());
    setMode(Mode(mode));
    auto *rows = child<browse::DrawingListView>(q, "List1");
    QTest::mouseClick(q->cellWidget(3), Qt::LeftButton);
    QCOMPARE(q->browser()->selectedDrawing(), c);

    const QByteArray saved = (b + ";Door B\r\n" + a + ";Door A\r\n" + c + ";Door C\r\n").toUtf8();
    if (inPlace) {
        QCOMPARE(saved.size(), fileBytes(list).size());
        QVERIFY(rewriteInPlace(list, saved));
    } else {
        QVERIFY(putBytes(list + QStringLiteral(".new"), saved));
        QCOMPARE(std::rename(QFile::encodeName(list + QStringLiteral(".new")).constData(), QFile::encodeName(list).constData()), 0);
    }
    const auto gesture = [&] {
        if (onRow)
            doubleClick(rows->viewport(), rows->visualRect(rows->model()->index(1, 0)).center());
        else
            doubleClick(q->cellWidget(2));
    };
    gesture();
    QTRY_COMPARE(rows->text(0), QStringLiteral("Door B"));
    QVERIFY(AppEnv::previewsShown(q));
    QCOMPARE(q->browser()->cellDrawing(2), a);
    QCOMPARE(m_boxes->titles(), QStringList());
    QCOMPARE(m_host->calls().size(), 0);
    QCOMPARE(queue(), QStringList());
    QCOMPARE(log(), QStringList());
    QVERIFY(!find<Xattach>() && !find<cmode>());

    gesture();
    checkInserted(Mode(mode), onRow ? 1 : 2, a);
}

QTEST_MAIN(TestCells)
#include "test_cells.moc"
