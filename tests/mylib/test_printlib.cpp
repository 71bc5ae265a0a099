// The print window: a run over the ticked libraries prints one PDF page per
// drawing on the printer chosen once, counts what fails instead of calling
// it done, stops cleanly when the window closes in the middle, and prints
// nothing when nothing is ticked.
#include "mylibenv.h"
#include "../support/heldreads.h"
#include "../support/windowanswers.h"
#include "../support/piperescue.h"

#include "dwg/dwgthumbnail.h"
#include "dwg/dwgviewx.h"
#include "dwg/previewcache.h"
#include "libedit/printlib.h"
#include "platform/animation.h"
#include "platform/forms.h"
#include "platform/messagebox.h"

#include <QFile>
#include <QLabel>
#include <QDir>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <atomic>
#include <cstdio>
#include <functional>
#include <sys/stat.h>

using namespace platform;

namespace {

// Pages of a PDF file: its page objects (not the page tree's "/Pages").
int pdfPages(const QString &path)
{
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![s\\w])"));
    const QByteArray pdf = MyLibEnv::bytes(path);
    if (!pdf.startsWith("%PDF"))
        return -1;
    return int(QString::fromLatin1(pdf).count(page));
}

struct PrintSetup {
    QString pdf;
    int dialogs = 0;      // times the printer was asked for
    int helperRuns = 0;
    QStringList counters; // the counter as each later page is done
};

// `beforeRead`: called before the run reads each drawing, off the window's thread.
PrintLib *openPrintLib(MyLibEnv &env, PrintSetup &setup, std::function<void(const QString &)> beforeRead = {})
{
    setup.pdf = env.tempDir() + "/out.pdf";
    libedit::LibraryContext context = env.context();
    context.beforeDrawingRead = std::move(beforeRead);
    PrintLib *w = forms::getOrMake<PrintLib>(context);
    w->setPrinterChooser([&setup](QPrinter &printer, QWidget *) {
        ++setup.dialogs;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(setup.pdf);
        return true;
    });
    w->setPageHelper([&setup, w] {
        ++setup.helperRuns;
        setup.counters << w->findChild<QLabel *>("Label1")->text();
    });
    return w;
}

// The window opened and on screen; null when it never showed.
PrintLib *showPrintLib(MyLibEnv &env, PrintSetup &setup, std::function<void(const QString &)> beforeRead = {})
{
    PrintLib *w = openPrintLib(env, setup, std::move(beforeRead));
    w->show();
    return QTest::qWaitForWindowExposed(w) ? w : nullptr;
}

void tick(PrintLib *w, const QStringList &names)
{
    auto *list = w->findChild<QListWidget *>("List1");
    for (const QString &name : names)
        list->findItems(name, Qt::MatchExactly).first()->setCheckState(Qt::Checked);
}

QString text(PrintLib *w, const char *name) { return w->findChild<QPlainTextEdit *>(name)->toPlainText(); }
QString label(PrintLib *w) { return w->findChild<QLabel *>("Label1")->text(); }
QToolButton *button(PrintLib *w, const char *name) { return w->findChild<QToolButton *>(name); }

// Presses Print Lib and waits for the run to end: it goes on from the
// event loop, step by step, and Print Lib is offered again at its end.
bool printAndWait(PrintLib *w)
{
    button(w, "Command7")->click();
    return QTest::qWaitFor([w] { return button(w, "Command7")->isEnabled(); }, 60000);
}

QStringList drawingLines(MyLibEnv &env, const QString &prefix, int n)
{
    QStringList lines;
    for (int i = 1; i <= n; ++i)
        lines << env.drawing(QStringLiteral("%1%2.dwg").arg(prefix).arg(i)) + ";" + prefix;
    return lines;
}

} // namespace

class TestPrintLib : public QObject {
    Q_OBJECT
private slots:
    void listsThePersonalLibraryThenTheIndex();
    void theEmptyDrawingBoxIsASheetAsElsewhere();
    void printsOnePagePerDrawingOfTheTickedLibraries();
    void theUsersNamePrintsThePersonalList();
    void failuresAreCountedNotCalledComplete();
    void closingMidRunStopsAtTheNextPause();
    void theViewerShowsTheDrawingTheRunRead();
    void nothingTickedPrintsNothing();
    void aClickAnywhereOnALineTicksIt();
    void anEntryOutsideTheFolderIsShownRefused();
    void aPipeInPlaceOfAListIsNamedNotWaitedFor();
};

void TestPrintLib::listsThePersonalLibraryThenTheIndex()
{
    MyLibEnv env;
    env.writeIndex({"Doors", "", "Windows"});
    PrintSetup setup;
    auto *list = openPrintLib(env, setup)->findChild<QListWidget *>("List1");
    QStringList names;
    for (int i = 0; i < list->count(); ++i) {
        names << list->item(i)->text();
        QCOMPARE(list->item(i)->checkState(), Qt::Unchecked);
    }
    QCOMPARE(names, (QStringList{env.user(), "Doors", "", "Windows"}));
}

// Before a run the "Current Drawing" box is empty and white, as the
// preview boxes of the other windows are, not a dark hole.
void TestPrintLib::theEmptyDrawingBoxIsASheetAsElsewhere()
{
    MyLibEnv env;
    PrintSetup setup;
    PrintLib *w = showPrintLib(env, setup);
    QVERIFY(w);
    auto *viewer = w->findChild<DwgViewX *>("DwgViewX1");
    QVERIFY(viewer->isVisible());
    DwgThumbnail empty;
    empty.resize(viewer->size());
    const QImage box = viewer->grab().toImage(), thumbnail = empty.grab().toImage();
    QCOMPARE(box.pixelColor(box.rect().center()), thumbnail.pixelColor(thumbnail.rect().center()));
    QCOMPARE(box.pixelColor(box.rect().center()), QColor(Qt::white));
    for (int y = 0; y < box.height(); y += 7)
        for (int x = 0; x < box.width(); x += 7)
            QVERIFY2(box.pixel(x, y) == qRgb(255, 255, 255), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
}

void TestPrintLib::printsOnePagePerDrawingOfTheTickedLibraries()
{
    MyLibEnv env;
    env.writeIndex({"Three", "FortyFive", "Untouched"});
    env.writeList("Three", drawingLines(env, "t", 3));
    env.writeList("FortyFive", drawingLines(env, "f", 45));
    env.writeList("Untouched", drawingLines(env, "u", 2));
    PrintSetup setup;
    PrintLib *w = openPrintLib(env, setup);
    tick(w, {"Three", "FortyFive"});
    w->show();
    // Once the run has begun, the ticks change and Print Lib is pressed
    // again: the run prints what was ticked at its press, once.
    QTimer meddler;
    meddler.setSingleShot(true);
    QObject::connect(&meddler, &QTimer::timeout, [w] {
        w->findChild<QListWidget *>("List1")->findItems("FortyFive", Qt::MatchExactly).first()->setCheckState(Qt::Unchecked);
        tick(w, {"Untouched"});
        emit button(w, "Command7")->clicked();
    });
    meddler.start(0);
    QVERIFY(printAndWait(w));
    QVERIFY(!meddler.isActive());

    QCOMPARE(pdfPages(setup.pdf), 48);
    QCOMPARE(setup.dialogs, 1);
    QCOMPARE(setup.helperRuns, 47);   // every page but the first
    QCOMPARE(setup.counters.first(), QString("Printing: \n2 of 48"));
    QCOMPARE(setup.counters.last(), QString("Printing: \n48 of 48"));
    QCOMPARE(text(w, "Text1"), QString("Printing of Library Complete"));
    QCOMPARE(text(w, "Text3"), QString());
    QCOMPARE(label(w), QString("Printed: \n48 of 48"));
    QVERIFY(!w->findChild<DwgViewX *>("DwgViewX1")->isVisible());
    QVERIFY(!w->findChild<Animation *>("Animation1")->isVisible());
    QVERIFY(button(w, "Command7")->isEnabled() && button(w, "Command6")->isEnabled());
}

void TestPrintLib::theUsersNamePrintsThePersonalList()
{
    MyLibEnv env;
    env.writeUserList(drawingLines(env, "mine", 2));
    // An index name that is the user's in other letters is the personal library too.
    env.writeIndex({env.user().toUpper()});
    PrintSetup setup;
    PrintLib *w = openPrintLib(env, setup);
    tick(w, {env.user(), env.user().toUpper()});
    QVERIFY(printAndWait(w));
    QCOMPARE(pdfPages(setup.pdf), 4);
    QCOMPARE(text(w, "Text1"), QString("Printing of Library Complete"));
}

void TestPrintLib::failuresAreCountedNotCalledComplete()
{
    MyLibEnv env;
    const QString empty = env.tempDir() + "/empty.dwg", noise = env.tempDir() + "/noise.dwg";
    const QString missing = env.tempDir() + "/missing.dwg";
    QFile(empty).open(QIODevice::WriteOnly);
    QFile f(noise);
    QVERIFY(f.open(QIODevice::WriteOnly));
    for (int i = 0; i < 4096; ++i)
        f.putChar(char((i * 7919 + 13) % 251));
    f.close();
    env.writeIndex({"Mixed", "Gone"});
    env.writeList("Mixed", {env.doors[0] + ";Good", empty + ";Empty", noise + ";Noise", missing + ";Missing", "",
                            env.doors[1] + ";Good too"});
    ScriptedDialogs dlg;
    PrintSetup setup;
    PrintLib *w = openPrintLib(env, setup);
    tick(w, {"Mixed", "Gone"});
    QVERIFY(printAndWait(w));

    QCOMPARE(pdfPages(setup.pdf), 2);
    // The status box holds the counts, which it shows whole.
    const QString summary = "Printing of Library Finished with Errors:\r\n3 drawings could not be printed\r\n"
                            "1 library could not be read";
    QCOMPARE(text(w, "Text1"), QString(summary).remove('\r'));
    QCOMPARE(label(w), QString("Printed: \n2 of 5"));
    // The closing box says the same and names each failure, in the order
    // printed, with its own reason, in its details.
    QCOMPARE(dlg.boxes.size(), 1);
    QCOMPARE(dlg.boxes[0].prompt, summary);
    QCOMPARE(dlg.boxes[0].title, QString("Output Libraries"));
    QCOMPARE(dlg.boxes[0].buttons, vbOKOnly | vbExclamation);
    const QStringList named = dlg.boxes[0].details.split('\n');
    QCOMPARE(named.size(), 4);
    const std::pair<QString, const char *> expected[] = {
        {empty, "the file is empty"}, {noise, "not a drawing"}, {missing, "does not exist"}, {env.masterDir() + "/Gone.lst", "could not be read"}};
    for (int i = 0; i < 4; ++i) {
        QVERIFY2(named[i].startsWith(expected[i].first + ": "), qPrintable(named[i]));
        QVERIFY2(named[i].contains(expected[i].second), qPrintable(named[i]));
    }

    // However many fail, each is named.
    QStringList gone;
    for (int i = 1; i <= 13; ++i)
        gone << QStringLiteral("%1/gone%2.dwg;G").arg(env.tempDir()).arg(i);
    env.writeList("Mixed", gone);
    tick(w, {"Mixed"});
    w->findChild<QListWidget *>("List1")->findItems("Gone", Qt::MatchExactly).first()->setCheckState(Qt::Unchecked);
    dlg.clear();
    QVERIFY(printAndWait(w));
    QCOMPARE(text(w, "Text1"), QString("Printing of Library Finished with Errors:\n13 drawings could not be printed"));
    const QStringList many = dlg.boxes.value(0).details.split('\n');
    QCOMPARE(many.size(), 13);
    QVERIFY(many.first().startsWith(env.tempDir() + "/gone1.dwg: "));
    QVERIFY(many.last().startsWith(env.tempDir() + "/gone13.dwg: "));
}

void TestPrintLib::closingMidRunStopsAtTheNextPause()
{
    const QList<std::pair<const char *, std::function<void(PrintLib *)>>> ways = {
        {"Close", [](PrintLib *w) { button(w, "Command5")->click(); }},
        {"close box", [](PrintLib *w) { w->close(); }},
    };
    for (const auto &[way, close] : ways) {
        MyLibEnv env;
        env.writeIndex({"Five"});
        env.writeList("Five", drawingLines(env, "v", 5));
        PrintSetup setup;
        QPointer<PrintLib> w = openPrintLib(env, setup);
        tick(w, {"Five"});
        QSignalSpy closed(w.data(), &PrintLib::closed);
        // Watches every pause of the run: tries a second start at drawing 2
        // and closes the window while the counter shows drawing 3.
        QTimer watcher;
        int secondStarts = 0;
        QObject::connect(&watcher, &QTimer::timeout, [&, close = close] {
            if (!w)
                return;
            // Print Lib is disabled during a run; its click handler is
            // still run, as a second start would run it.
            if (label(w) == "Printing: \n2 of 5" && !secondStarts++)
                emit button(w, "Command7")->clicked();
            if (label(w) == "Printing: \n3 of 5")
                close(w);
        });
        watcher.start(0);
        button(w, "Command7")->click();
        QTRY_VERIFY2(!w, way);
        watcher.stop();
        AppEnv::settle(0);

        QVERIFY2(!w, way);
        QVERIFY2(!forms::find<PrintLib>(), way);
        QCOMPARE(closed.count(), 1);
        QCOMPARE(setup.dialogs, 1);
        QCOMPARE(pdfPages(setup.pdf), 2);   // drawing 3 was shown, not printed
    }
}

// A drawing on a share that has not answered yet: the window answers while
// the run waits for it, the drawing before it still in the viewer; each
// drawing is shown as the run's job read it, the window looking at no file
// itself (the preview cache is not asked again), and printed once read.
void TestPrintLib::theViewerShowsTheDrawingTheRunRead()
{
    MyLibEnv env;
    PrintSetup setup;
    HeldReads reads;
    std::atomic<bool> reached = false;   // the run came to the read held
    PrintLib *w = showPrintLib(env, setup, [&](const QString &path) {
        reached = reached || path == env.doors[1];
        reads(path);
    });
    QVERIFY(w);
    auto *viewer = w->findChild<DwgViewX *>("DwgViewX1");
    tick(w, {"Doors"});
    reads.hold({env.doors[1]});
    // The viewer's cache knows every drawing: a look of the viewer's own
    // would be found there, and counted.
    const auto cache = std::make_shared<dwg::PreviewCache>();
    for (const QString &door : env.doors)
        cache->load(door);
    viewer->setPreviewCache(cache);
    const int looks = cache->hits();
    button(w, "Command7")->click();
    // The run goes on from the window's event loop, which runs meanwhile.
    QTRY_VERIFY(reached);
    QVERIFY(windowAnswers());
    QCOMPARE(label(w), QString("Printing: \n1 of 3"));
    QCOMPARE(viewer->DrawingFile(), env.doors[0]);
    QVERIFY(!viewer->imageRect().isEmpty());

    reads.release();
    QVERIFY(QTest::qWaitFor([w] { return button(w, "Command7")->isEnabled(); }, 60000));
    QCOMPARE(label(w), QString("Printed: \n3 of 3"));
    QCOMPARE(pdfPages(setup.pdf), 3);
    QCOMPARE(cache->hits(), looks);
}

// Nothing ticked: the user is told, no printer is asked for and no list
// is read, and the run ends as any run does, having printed nought of
// nought. While a printer is being chosen for a later run, the status
// claims nothing yet.
void TestPrintLib::nothingTickedPrintsNothing()
{
    MyLibEnv env;
    env.writeIndex({"Doors"});
    env.writeList("Doors", drawingLines(env, "d", 2));
    ScriptedDialogs dlg;
    PrintSetup setup;
    PrintLib *w = showPrintLib(env, setup);
    QVERIFY(w);
    QVERIFY(printAndWait(w));
    QCOMPARE(dlg.prompts(), QStringList{"Please Select Library to Print"});
    QCOMPARE(dlg.boxes[0].title, QString("No Library Selected"));
    QCOMPARE(dlg.boxes[0].buttons, vbOKOnly | vbExclamation);
    QCOMPARE(setup.dialogs, 0);
    QVERIFY(!QFile::exists(setup.pdf));
    QCOMPARE(text(w, "Text1"), QString("Printing of Library Complete"));
    QCOMPARE(text(w, "Text3"), QString());
    QCOMPARE(label(w), QString("Printed: \n0 of 0"));
    QVERIFY(!w->findChild<DwgViewX *>("DwgViewX1")->isVisible());
    QVERIFY(!w->findChild<Animation *>("Animation1")->isVisible());
    QVERIFY(button(w, "Command7")->isEnabled() && button(w, "Command6")->isEnabled());

    // Ticked now: while the printer is being chosen, the last run's status
    // stands and nothing says the new one is done.
    tick(w, {"Doors"});
    QString statusWhileChoosing;
    w->setPrinterChooser([&](QPrinter &printer, QWidget *) {
        statusWhileChoosing = label(w);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(setup.pdf);
        return true;
    });
    QVERIFY(printAndWait(w));
    QCOMPARE(statusWhileChoosing, QString("Printed: \n0 of 0"));
    QCOMPARE(label(w), QString("Printed: \n2 of 2"));
    QCOMPARE(pdfPages(setup.pdf), 2);
}

void TestPrintLib::aClickAnywhereOnALineTicksIt()
{
    MyLibEnv env;
    const QString bad = "../" + QDir(env.masterDir()).dirName() + "/Doors";
    env.writeIndex({"Doors", bad});
    env.writeList("Doors", drawingLines(env, "d", 1));
    ScriptedDialogs dlg;
    PrintSetup setup;
    PrintLib *w = showPrintLib(env, setup);
    QVERIFY(w);
    auto *list = w->findChild<QListWidget *>("List1");
    QListWidgetItem *doors = list->findItems("Doors", Qt::MatchExactly).first();
    const QRect row = list->visualItemRect(doors);
    const int text = row.left() + list->fontMetrics().horizontalAdvance("Do") + row.height();
    const QList<QPoint> places = {{row.left(), row.center().y()}, {row.left() + 2, row.top() + 1},
                                  {text, row.center().y()}, {row.left() + 1, row.bottom() - 1},
                                  {row.center().x(), row.center().y()}};
    for (const QPoint &at : places) {
        const Qt::CheckState before = doors->checkState();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QVERIFY2(doors->checkState() != before, qPrintable(QStringLiteral("click at %1,%2").arg(at.x()).arg(at.y())));
    }
    QCOMPARE(doors->checkState(), Qt::Checked);
    QListWidgetItem *refused = list->findItems(bad, Qt::MatchExactly).first();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(refused).center());
    QCOMPARE(refused->checkState(), Qt::Unchecked);

    QVERIFY(printAndWait(w));
    QCOMPARE(dlg.prompts(), QStringList());
    QCOMPARE(pdfPages(setup.pdf), 1);
}

// An index entry that would reach outside the master folder is listed, but
// cannot be ticked and says why: its list is never read or printed.
void TestPrintLib::anEntryOutsideTheFolderIsShownRefused()
{
    MyLibEnv env;
    const QString bad = "../" + QDir(env.masterDir()).dirName() + "/Doors";
    env.writeIndex({bad, "Doors"});
    PrintSetup setup;
    PrintLib *w = openPrintLib(env, setup);
    QListWidgetItem *item = w->findChild<QListWidget *>("List1")->findItems(bad, Qt::MatchExactly).value(0);
    QVERIFY(item);
    QVERIFY(!(item->flags() & (Qt::ItemIsUserCheckable | Qt::ItemIsEnabled)));
    QVERIFY2(item->toolTip().contains("refused"), qPrintable(item->toolTip()));
}

// A colleague's pipe where a list belongs: the run neither waits on it nor
// counts it printed; it names the list among its failures and goes on.
void TestPrintLib::aPipeInPlaceOfAListIsNamedNotWaitedFor()
{
    MyLibEnv env;
    const QString pipe = env.masterDir() + "/Windows.lst";
    QFile::remove(pipe);
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0666), 0);
    ScriptedDialogs dlg;
    PrintSetup setup;
    PrintLib *w = openPrintLib(env, setup);
    tick(w, {"Windows", "Doors"});
    PipeRescue rescue(pipe);
    QVERIFY(printAndWait(w));
    QVERIFY2(!rescue.finish(), "the print run waited on the pipe");
    QCOMPARE(text(w, "Text1"), QString("Printing of Library Finished with Errors:\n1 library could not be read"));
    QCOMPARE(dlg.boxes.size(), 1);
    QVERIFY2(dlg.boxes[0].details.startsWith(pipe + ": "), qPrintable(dlg.boxes[0].details));
    QCOMPARE(pdfPages(setup.pdf), 3);
    QCOMPARE(label(w), QString("Printed: \n3 of 3"));
}

QTEST_MAIN(TestPrintLib)
#include "test_printlib.moc"
