// A double-click on a drawing after a colleague's save, given as a user
// gives it: pointer moves, presses and releases sent through the X server
// (realinput), on a real desktop (under-wm.sh). Doors lists D01 to D30;
// the user has chosen D05; a colleague saves Doors in reverse
// order. The user's pointer passes over the list on its way, which paints
// the rows under it: that paint finds the list changed and shows it
// afresh, unasked. The double-click that follows within a second, on a row
// or on a cell, was aimed at what the window showed before: it acts on
// nothing, in every insert mode, and the window says why while the grid
// shows the page that holds D05. A second later the same double-click
// acts on what is shown now.
#include "../support/appenv.h"
#include "../support/cad_host.h"
#include "../support/plaininserts.h"
#include "../support/controls.h"
#include "../support/filebytes.h"
#include "../support/insertended.h"
#include "../support/steppedclock.h"
#include "desktop.h"
#include "realinput.h"

#include "app/quorvel.h"
#include "browse/drawinglist.h"
#include "dialogs/cmode.h"
#include "dialogs/xattach.h"
#include "insert/queuelog.h"
#include "platform/forms.h"
#include "platform/messagebox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>

#include <cstdio>
#include <memory>

using platform::forms::find;

namespace {

enum Mode { Block, Xref, Open, Queue };
enum Save { Renamed, InPlace };
enum Control { Row, Cell };

constexpr int kDrawings = 30;
const QString kShownAfresh = QStringLiteral("The library was changed by someone else and is shown as it is now.");

} // namespace

class TestGestures : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void aDoubleClickJustAfterAnUnaskedRefreshActsOnNothing_data();
    void aDoubleClickJustAfterAnUnaskedRefreshActsOnNothing();

private:
    void loadDoors();
    void save(Save how);
    // Where the pointer is on the screen for row `row` or for cell `cell`.
    QPoint rowCentre(int row) const { return m_rows->visualRect(m_rows->model()->index(row, 0)).center(); }
    QPoint cellPoint(int cell) const { return realinput::onScreen(q->cellWidget(cell), q->cellWidget(cell)->rect().center()); }
    // The drawing the last insertion in `mode` acted on ("" when none);
    // a dialog it opened is closed again.
    QString actedOn(Mode mode);

    std::unique_ptr<AppEnv> m_env;
    std::unique_ptr<cadtest::CadHost> m_host;
    std::unique_ptr<platform::ScriptedDialogs> m_boxes;
    SteppedClock m_clock;
    QStringList m_drawings;   // D01 to D30
    Quorvel *q = nullptr;
    browse::DrawingListView *m_rows = nullptr;
};

void TestGestures::initTestCase()
{
    if (!realinput::available())
        QSKIP("the display takes no XTest input");
}

void TestGestures::init()
{
    m_env = std::make_unique<AppEnv>();
    m_host = std::make_unique<cadtest::CadHost>();
    m_boxes = std::make_unique<platform::ScriptedDialogs>();
    QVERIFY(startAnswering(*m_host, 4));
    platform::kept<Quorvel>().gestureClock = m_clock.clock();
    q = m_env->startMain();
    QVERIFY(q && q->isVisible());
    insertPlainly(q, *m_env);
    m_rows = child<browse::DrawingListView>(q, "List1");
    m_drawings.clear();
    for (int i = 1; i <= kDrawings; ++i)
        m_drawings << m_env->drawing(QStringLiteral("D%1.dwg").arg(i, 2, 10, QLatin1Char('0')));
    loadDoors();
    QVERIFY(desktop::settle());
}

void TestGestures::cleanup()
{
    platform::forms::unloadAll();
    m_boxes.reset();
    m_host.reset();
    m_env.reset();
}

void TestGestures::loadDoors()
{
    QStringList lines;
    for (const QString &d : m_drawings)
        lines << d + QStringLiteral(";") + QFileInfo(d).baseName();
    m_env->writeList(QStringLiteral("Doors"), lines);
    auto *box = child<QComboBox>(q, "Combo1");
    box->addItem(QStringLiteral("Doors"));
    box->setCurrentIndex(box->count() - 1);
    emit box->activated(box->currentIndex());
}

// The same lines in reverse order: the file keeps its size.
void TestGestures::save(Save how)
{
    QByteArray saved;
    for (auto d = m_drawings.crbegin(); d != m_drawings.crend(); ++d)
        saved += (*d + QStringLiteral(";") + QFileInfo(*d).baseName() + QStringLiteral("\r\n")).toUtf8();
    const QString list = q->browser()->libraryFile();
    if (how == InPlace) {
        QCOMPARE(saved.size(), fileBytes(list).size());
        QVERIFY(rewriteInPlace(list, saved));
        return;
    }
    QVERIFY(putBytes(list + QStringLiteral(".new"), saved));
    QCOMPARE(std::rename(QFile::encodeName(list + QStringLiteral(".new")).constData(), QFile::encodeName(list).constData()), 0);
}

QString TestGestures::actedOn(Mode mode)
{
    if (!insertEnded(q->insertOptions()))
        return QStringLiteral("an insert that did not end");
    switch (mode) {
    case Block: {
        const QList<cadtest::Call> sent = m_host->calls(QStringLiteral("Document.SendCommand"));
        for (const QString &d : m_drawings)
            if (!sent.isEmpty() && sent.last().args.at(0).toString().contains(d))
                return d;
        return {};
    }
    case Xref:
        if (Xattach *x = find<Xattach>()) {
            const QString d = textBox(x, "Text1")->text();
            x->close();
            return d;
        }
        return {};
    case Open:
        if (cmode *c = find<cmode>()) {
            const QString d = label(c, "Label1")->text().remove(QStringLiteral("Open: "));
            c->close();
            return d;
        }
        return {};
    case Queue:
        return AppEnv::lines(insert::queueFilePath(m_env->user())).value(0);
    }
    return {};
}

void TestGestures::aDoubleClickJustAfterAnUnaskedRefreshActsOnNothing_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("save");
    QTest::addColumn<int>("control");
    const char *const modes[] = {"block", "xref", "open", "queue"};
    for (int mode : {Block, Xref, Open, Queue})
        for (int how : {Renamed, InPlace})
            for (int control : {Row, Cell})
                QTest::addRow("%s, %s, %s", modes[mode], how == InPlace ? "saved in place" : "saved anew",
                              control == Row ? "row" : "cell")
                    << mode << how << control;
}

void TestGestures::aDoubleClickJustAfterAnUnaskedRefreshActsOnNothing()
{
    QFETCH(int, mode);
    QFETCH(int, save);
    QFETCH(int, control);
    QRadioButton *const modeButtons[] = {child<QRadioButton>(q, "Option1"), child<QRadioButton>(q, "Option2"),
                                         child<QRadioButton>(q, "Option3"), child<QRadioButton>(q, "Option4")};
    modeButtons[mode]->setChecked(true);
    m_rows->setCurrentRow(4);   // the user's choice before the save
    QCOMPARE(q->browser()->selectedDrawing(), m_drawings[4]);

    this->save(Save(save));
    // On its way the pointer passes over row 2: the rows it paints show the
    // list afresh (and scroll it to D05's row).
    const QPoint overRow = rowCentre(1);
    realinput::moveTo(realinput::onScreen(m_rows->viewport(), overRow));
    QVERIFY(realinput::arrived());
    QTRY_COMPARE(m_rows->text(0), QStringLiteral("D30"));
    const QPoint target = control == Row ? realinput::onScreen(m_rows->viewport(), overRow) : cellPoint(2);
    realinput::moveTo(target);
    realinput::doubleClick();
    QVERIFY(realinput::arrived());
    QVERIFY(desktop::settle());

    QCOMPARE(actedOn(Mode(mode)), QString());
    QCOMPARE(m_host->calls(QStringLiteral("Document.SendCommand")).size(), 0);
    QCOMPARE(AppEnv::lines(q->insertOptions().logFile), QStringList());
    QCOMPARE(m_boxes->titles(), QStringList());
    QVERIFY2(child<QPlainTextEdit>(q, "Text1")->toPlainText().startsWith(kShownAfresh),
             qPrintable(child<QPlainTextEdit>(q, "Text1")->toPlainText()));
    // D05 is line 26 now: the grid shows page 2, D05 in its highlighted cell 6.
    QCOMPARE(q->browser()->selectedDrawing(), m_drawings[4]);
    QCOMPARE(q->browser()->pageShown(), 2);
    QCOMPARE(q->browser()->selectedCell(), 6);
    QCOMPARE(q->browser()->cellDrawing(6), m_drawings[4]);

    // A second later the user has seen the list as it is.
    m_clock.pass(std::chrono::milliseconds(1001));
    const QString shown = control == Row ? m_rows->path(m_rows->indexAt(overRow).row())
                                         : q->browser()->cellDrawing(2);
    QVERIFY(!shown.isEmpty());
    realinput::doubleClick();
    QVERIFY(realinput::arrived());
    QVERIFY(desktop::settle());
    // The queue's line, and its message, come once the insert has ended.
    QCOMPARE(actedOn(Mode(mode)), shown);
    QVERIFY2(m_boxes->titles() == (mode == Queue ? QStringList{QStringLiteral("File Added to Queue")} : QStringList()),
             qPrintable(m_boxes->prompts().join(QStringLiteral(" | "))));
}

QTEST_MAIN(TestGestures)
#include "test_gestures.moc"
