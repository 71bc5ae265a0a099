// The personal library window: what each change does to the list shown and
// to the personal list file, byte for byte; opening; choosing a library;
// the preview; and that a list that cannot be read or written is never
// emptied or cut.
#include "mylibenv.h"
#include "../support/piperescue.h"
#include "../support/filebytes.h"
#include "../support/filesizelimit.h"
#include "../support/heldreads.h"
#include "../support/windowanswers.h"
#include "../support/rows.h"
#include "../support/unstamped.h"

#include "dwg/dwgthumbnail.h"
#include "libedit/mylib.h"
#include "libedit/pathlist.h"
#include "platform/forms.h"
#include "filecore/filelock.h"
#include "platform/listbox.h"
#include "platform/lockedwrites.h"
#include "platform/messagebox.h"
#include "platform/profile.h"
#include "platform/services.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QScrollBar>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QListView>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <cstdio>
#include <functional>
#include <memory>

#include <sys/stat.h>

using namespace platform;

namespace {

QStringList texts(const QAbstractItemView *list)
{
    QStringList out;
    for (int i = 0; i < list->model()->rowCount(); ++i)
        out << list->model()->index(i, 0).data().toString();
    return out;
}

int selected(const ListBox *list)
{
    const auto items = list->selectedItems();
    return items.isEmpty() ? -1 : list->row(items.first());
}

QToolButton *button(MyLib *w, const char *name) { return w->findChild<QToolButton *>(QLatin1String(name)); }
// A click on a button that changes the personal list, and the wait until
// the change, made off the window's thread, is made or said.
void change(MyLib *w, const char *name)
{
    button(w, name)->click();
    QTRY_VERIFY_WITH_TIMEOUT(!w->isWriting(), 30000);
}
ListBox *list(MyLib *w, const char *name) { return w->findChild<ListBox *>(QLatin1String(name)); }
// The chosen library's drawings, a view over the library's list file.
QListView *libraryList(MyLib *w) { return w->findChild<QListView *>(QStringLiteral("List2")); }
QLineEdit *line(MyLib *w, const char *name) { return w->findChild<QLineEdit *>(QLatin1String(name)); }

// The drawing picked is read off the window's thread: until it is shown.
bool previewed(const MyLib *w)
{
    return QTest::qWaitFor([w] { return !w->isPreviewing(); }, 30000);
}

// The window on screen with `lines` both in the library `name`, the last
// one loaded, and in the personal list; null when it never showed.
MyLib *showWithLines(MyLibEnv &env, const QString &name, const QStringList &lines)
{
    env.writeIndex({name});
    env.writeList(name, lines);
    env.writeUserList(lines);
    env.setUserSetting("LibLoad", "LastLoad", name);
    MyLib *w = forms::getOrMake<MyLib>(env.context());
    w->show();
    return QTest::qWaitForWindowExposed(w) ? w : nullptr;
}

// The personal list and the chosen library's drawings.
QList<QAbstractItemView *> bothLists(MyLib *w) { return {list(w, "List1"), libraryList(w)}; }

void chooseLibrary(MyLib *w, const QString &name)
{
    auto *box = w->findChild<QComboBox *>(QStringLiteral("Combo1"));
    const int i = box->findText(name);
    box->setCurrentIndex(i);
    if (i < 0)
        box->setEditText(name);
    emit box->activated(i);
}

void selectRows(QListView *l, const QList<int> &rows)
{
    l->clearSelection();
    for (int r : rows)
        l->selectionModel()->select(l->model()->index(r, 0), QItemSelectionModel::Select);
}

} // namespace

class TestMyLib : public QObject {
    Q_OBJECT
private slots:
    void changesReachTheListAtOnce();
    void addedDrawingsAreLabelledFromTheirNames_data();
    void addedDrawingsAreLabelledFromTheirNames();
    void opening_data();
    void opening();
    void aMissingLibraryIsReported();
    void aPipeInPlaceOfALibraryIsToldAtOnce();
    void previewShowsTheEntryAndItsLabel();
    void aPickedDrawingIsShownOnceItsReadComes();
    void onlyTheLastPickIsShown();
    void tabThroughTheListsPreviewsNothing();
    void pathsShowTheirFileNames();
    void rowsHoldWholeLines();
    void aLongLibraryIsReadAsItIsShown();
    void libraryListsAreReadLineByLine_data();
    void libraryListsAreReadLineByLine();
    void aListThatCannotBeReadIsNeverEmptied();
    void aListThatCannotBeMadeIsToldSo();
    void aFailedWriteLeavesTheListWhole();
    void aListChangedElsewhereIsReadAgainNotEdited();
    void aRewriteTheStampDoesNotShowIsRefusedAndTheRepeatMade_data();
    void aRewriteTheStampDoesNotShowIsRefusedAndTheRepeatMade();
    void anAddTakesTheDrawingsAsShown();
    void aWriteWaitingForAnotherWriterLeavesTheWindowAnswering_data();
    void aWriteWaitingForAnotherWriterLeavesTheWindowAnswering();
    void everyWayOfClosingBringsTheMainWindowBackOnce();
    void messagesReleaseThePinThatFollowsTheOption();
};

// One table over every change: the personal list before, what the user
// does, and the list file (and so the list shown) afterwards.
void TestMyLib::changesReachTheListAtOnce()
{
    MyLibEnv env;
    const QStringList d = env.doors;
    const QString x = env.drawing(QStringLiteral("x.dwg")), y = env.drawing(QStringLiteral("y.dwg")),
                  z = env.drawing(QStringLiteral("z.dwg"));
    const QString outside = env.drawing(QStringLiteral("Outside.DWG"));
    const QStringList xyz = {x + ";X", y + ";Y", z + ";Z"};
    using Act = std::function<void(MyLib *, ScriptedDialogs &)>;
    auto remove = [](int row) {
        return [row](MyLib *w, ScriptedDialogs &) {
            list(w, "List1")->setCurrentRow(row);
            change(w, "Command2");
        };
    };
    auto relabel = [](int row, QString label) {
        return [row, label](MyLib *w, ScriptedDialogs &) {
            list(w, "List1")->setCurrentRow(row);
            line(w, "Text4")->setText(label);
            change(w, "Command5");
        };
    };
    auto add = [](QList<int> rows, int times = 1) {
        return [rows, times](MyLib *w, ScriptedDialogs &) {
            chooseLibrary(w, QStringLiteral("Doors"));
            selectRows(libraryList(w), rows);
            for (int i = 0; i < times; ++i)
                change(w, "Command1");
        };
    };
    auto clearAll = [](int answer) {
        return [answer](MyLib *w, ScriptedDialogs &dlg) {
            dlg.answers << answer;
            change(w, "Command3");
        };
    };
    auto browse = [](QString file) {
        return [file](MyLib *w, ScriptedDialogs &dlg) {
            dlg.files << file;
            change(w, "Command4");
        };
    };
    struct Case {
        const char *name;
        QStringList before;
        Act act;
        QStringList after;
        int selectedAfter;   // List1's selection, -1 none
        QString message;     // title of the one message shown, "" none
    };
    const Case cases[] = {
        {"add several", {x + ";X"}, add({0, 2}), {x + ";X", d[0] + ";DOOR-01", d[2] + ";GATE"}, -1, ""},
        {"add the same drawing twice", {}, add({1}, 2), {d[1] + ";PLAN", d[1] + ";PLAN"}, -1, ""},
        {"add with nothing selected", {x + ";X"}, add({}), {x + ";X"}, -1, ""},
        {"add a file", {x + ";X"}, browse(outside), {x + ";X", outside + ";OUTSIDE"}, -1, ""},
        {"add a file, cancelled", {x + ";X"}, browse(""), {x + ";X"}, -1, ""},
        {"remove first", xyz, remove(0), {xyz[1], xyz[2]}, 0, ""},
        {"remove middle", xyz, remove(1), {xyz[0], xyz[2]}, 1, ""},
        {"remove last", xyz, remove(2), {xyz[0], xyz[1]}, 0, ""},
        {"remove only", {x + ";X"}, remove(0), {}, -1, ""},
        {"remove one of two equal lines", {x + ";A", x + ";A", y + ";Y"}, remove(1), {x + ";A", y + ";Y"}, 1, ""},
        {"remove keeps malformed lines", {"", x + ";X", "no separator", y + ";Y"}, remove(1),
         {"", "no separator", y + ";Y"}, 1, ""},
        {"remove with nothing selected", xyz, [](MyLib *w, ScriptedDialogs &) { change(w, "Command2"); }, xyz,
         -1, "No File Selected!"},
        {"remove all, Yes", xyz, clearAll(vbYes), {}, -1, "Clear MyLib List"},
        {"remove all, No", xyz, clearAll(vbNo), xyz, -1, "Clear MyLib List"},
        {"relabel", xyz, relabel(1, "Front door, 2 m"), {xyz[0], y + ";Front door, 2 m", xyz[2]}, 1, ""},
        {"relabel to nothing", xyz, relabel(2, ""), {xyz[0], xyz[1], z + ";"}, 2, ""},
        {"relabel with ;", xyz, relabel(1, "a;b"), xyz, 1, "Label Not Changed"},
    };
    for (const Case &c : cases) {
        const QByteArray name(c.name);
        env.writeUserList(c.before);
        WritePrivateProfileString("MyLib", "Userlib", "1", env.appIni());
        ScriptedDialogs dlg;
        MyLib *w = forms::getOrMake<MyLib>(env.context());
        c.act(w, dlg);
        QVERIFY2(MyLibEnv::bytes(env.userList()) == MyLibEnv::listBytes(c.after), name);
        QStringList shown;
        for (const QString &l : c.after)
            shown << l.left(l.lastIndexOf(';') < 0 ? l.size() : l.lastIndexOf(';'));
        QVERIFY2(texts(list(w, "List1")) == shown, name);
        QVERIFY2(selected(list(w, "List1")) == c.selectedAfter, name);
        QVERIFY2(dlg.titles() == (c.message.isEmpty() ? QStringList() : QStringList{c.message}), name);
        QVERIFY2(!QFile::exists(env.userDir() + "/" + env.user() + ".ls$"), name);
        forms::unload(w);
        AppEnv::settle(0);
    }
}

void TestMyLib::addedDrawingsAreLabelledFromTheirNames_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("label");
    QTest::newRow("plain") << "/d/door-01.dwg" << "DOOR-01";
    QTest::newRow("two .dwg") << "/d/plan.dwg.dwg" << "PLAN";
    QTest::newRow("three .dwg") << "/d/a.dwg.dwg.dwg" << "A.DWG";
    QTest::newRow("any case") << "/d/Gate.Dwg" << "GATE";
    QTest::newRow("inner .dwg first") << "/d.dwg/a.dwgx.dwg" << "AX";
    QTest::newRow("Windows path") << "C:\\Lib\\wall.dwg" << "WALL";
    QTest::newRow("a ; would split the line") << "/d/a;b.dwg" << "AB";
}

void TestMyLib::addedDrawingsAreLabelledFromTheirNames()
{
    QFETCH(QString, path);
    QFETCH(QString, label);
    MyLibEnv env;
    WritePrivateProfileString("MyLib", "Userlib", "1", env.appIni());
    ScriptedDialogs dlg;
    dlg.files << path;
    change(forms::getOrMake<MyLib>(env.context()), "Command4");
    QCOMPARE(AppEnv::lines(env.userList()), QStringList{path + ";" + label});
}

void TestMyLib::opening_data()
{
    QTest::addColumn<QString>("userlib");   // "<absent>": no key
    QTest::addColumn<QString>("lastLoad");  // "<absent>": no key
    QTest::addColumn<bool>("browseEnabled");
    QTest::addColumn<QString>("comboText");
    QTest::addColumn<int>("libraryDrawings");
    QTest::newRow("last library shown") << "1" << "Doors" << true << "Doors" << 3;
    QTest::newRow("personal library last") << "0" << "TESTER" << false << "TESTER" << 0;
    QTest::newRow("no last library") << "<absent>" << "<absent>" << false << " " << 0;
    QTest::newRow("missing last library") << "2" << "Gone" << true << "Gone" << 0;
}

void TestMyLib::opening()
{
    QFETCH(QString, userlib);
    QFETCH(QString, lastLoad);
    QFETCH(bool, browseEnabled);
    QFETCH(QString, comboText);
    QFETCH(int, libraryDrawings);
    MyLibEnv env;
    env.writeUserList({env.doors[0] + ";Mine"});
    if (userlib != "<absent>")
        WritePrivateProfileString("MyLib", "Userlib", userlib, env.appIni());
    if (lastLoad != "<absent>")
        env.setUserSetting("LibLoad", "LastLoad", lastLoad);
    ScriptedDialogs dlg;
    MyLib *w = forms::getOrMake<MyLib>(env.context());

    QCOMPARE(button(w, "Command4")->isEnabled(), browseEnabled);
    auto *combo = w->findChild<QComboBox *>("Combo1");
    QCOMPARE(combo->currentText(), comboText);
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->itemText(0), QString("Doors"));
    QCOMPARE(libraryList(w)->model()->rowCount(), libraryDrawings);
    QCOMPARE(texts(list(w, "List1")), QStringList{env.doors[0]});
    QCOMPARE(line(w, "Text1")->text(), env.user());
    QVERIFY(dlg.boxes.isEmpty());
}

void TestMyLib::aMissingLibraryIsReported()
{
    MyLibEnv env;
    ScriptedDialogs dlg;
    MyLib *w = forms::getOrMake<MyLib>(env.context());
    chooseLibrary(w, "Doors");
    QCOMPARE(texts(libraryList(w)), env.doors);

    dlg.clear();
    chooseLibrary(w, "Gone");
    QCOMPARE(libraryList(w)->model()->rowCount(), 0);
    QCOMPARE(dlg.titles(), QStringList{"Library Not Found"});
    QCOMPARE(dlg.boxes[0].prompt, QDir(env.masterDir()).filePath("Gone.lst") + " Does Not Exist");
    QCOMPARE(dlg.boxes[0].buttons, vbOKOnly | vbCritical);

    // A name that would reach outside the master folder is refused, not
    // looked for: the list it names is never read.
    dlg.clear();
    chooseLibrary(w, "../" + QDir(env.masterDir()).dirName() + "/Doors");
    QCOMPARE(libraryList(w)->model()->rowCount(), 0);
    QCOMPARE(dlg.titles(), QStringList{"Library Name"});
    QVERIFY2(dlg.boxes[0].prompt.contains("refused"), qPrintable(dlg.boxes[0].prompt));
}

// A colleague's pipe where a list belongs, as the library used last and as
// one chosen: the window says it cannot be read, and never waits on it.
void TestMyLib::aPipeInPlaceOfALibraryIsToldAtOnce()
{
    MyLibEnv env;
    const QString pipe = QDir(env.masterDir()).filePath("Windows.lst");
    QFile::remove(pipe);
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0666), 0);
    env.setUserSetting("LibLoad", "LastLoad", "Windows");
    ScriptedDialogs dlg;
    // Told at the window's start, and again when the library is chosen.
    PipeRescue rescue(pipe);
    MyLib *w = forms::getOrMake<MyLib>(env.context());
    const QStringList atStart = dlg.prompts();
    QCOMPARE(dlg.titles(), QStringList{"Library List Unreadable"});
    QCOMPARE(libraryList(w)->model()->rowCount(), 0);
    chooseLibrary(w, "Doors");
    dlg.clear();
    chooseLibrary(w, "Windows");
    QVERIFY2(!rescue.finish(), "the window waited on the pipe");
    QVERIFY2(atStart.value(0).contains(pipe), qPrintable(atStart.join(" | ")));
    QCOMPARE(dlg.titles(), QStringList{"Library List Unreadable"});
    QVERIFY2(dlg.prompts().value(0).contains(pipe), qPrintable(dlg.prompts().join(" | ")));
    QCOMPARE(libraryList(w)->model()->rowCount(), 0);
}

void TestMyLib::previewShowsTheEntryAndItsLabel()
{
    MyLibEnv env;
    const QString broken = env.brokenDrawing();
    env.writeUserList({env.doors[0] + ";My door", broken + ";Bad"});
    ScriptedDialogs dlg;
    MyLib *w = forms::getOrMake<MyLib>(env.context());
    auto *thumb = w->findChild<DwgThumbnail *>("DwgThumbnail1");
    auto *comments = w->findChild<QPlainTextEdit *>("Text3");
    QLineEdit *label = line(w, "Text4");
    const QColor face = label->palette().color(QPalette::Base);

    list(w, "List1")->setCurrentRow(0);
    QVERIFY(previewed(w));
    QCOMPARE(thumb->DwgFileName(), env.doors[0]);
    QCOMPARE(label->text(), QString("My door"));
    QCOMPARE(label->palette().color(QPalette::Base), QColor(255, 255, 192));
    const dwg::Properties stored = AppEnv::drawingProperties();
    QCOMPARE(comments->toPlainText(), "Drawing Name: " + env.doors[0] + "\n\n" + stored.comments);
    QCOMPARE(line(w, "Text2")->text(), stored.keywords);

    list(w, "List1")->setCurrentRow(1);
    QVERIFY(previewed(w));
    QCOMPARE(thumb->DwgFileName(), QDir(env.appDir()).filePath("failed.dwg"));
    QCOMPARE(comments->toPlainText(), "Error Loading: " + broken);
    QCOMPARE(line(w, "Text2")->text(), QString("NA"));
    QCOMPARE(label->text(), QString("Bad"));

    chooseLibrary(w, "Doors");
    libraryList(w)->setCurrentIndex(libraryList(w)->model()->index(2, 0));
    QVERIFY(previewed(w));
    QCOMPARE(thumb->DwgFileName(), env.doors[2]);
    QCOMPARE(label->text(), QString());
    QCOMPARE(label->palette().color(QPalette::Base), face);

    // Remove All empties the texts; the picture stays.
    dlg.answers << vbYes;
    change(w, "Command3");
    QCOMPARE(thumb->DwgFileName(), env.doors[2]);
    QVERIFY(comments->toPlainText().isEmpty());
    QVERIFY(dlg.boxes.last().buttons == vbYesNo && dlg.boxes.last().title == "Clear MyLib List");
}

// A drawing picked on a share that has not answered yet: the window
// answers meanwhile and shows the entry's label at once, the drawing once
// the read comes.
void TestMyLib::aPickedDrawingIsShownOnceItsReadComes()
{
    MyLibEnv env;
    env.writeUserList({env.doors[0] + ";My door"});
    HeldReads reads;
    libedit::LibraryContext context = env.context();
    context.beforeDrawingRead = [&reads](const QString &path) { reads(path); };
    MyLib *w = forms::getOrMake<MyLib>(context);
    auto *thumb = w->findChild<DwgThumbnail *>("DwgThumbnail1");
    reads.hold({env.doors[0]});
    list(w, "List1")->setCurrentRow(0);
    QVERIFY(reads.waitUntil(anyHeld));
    QCOMPARE(line(w, "Text4")->text(), QString("My door"));
    QVERIFY(windowAnswers());
    QVERIFY(w->isPreviewing());
    QCOMPARE(thumb->DwgFileName(), QString());

    reads.release();
    QVERIFY(previewed(w));
    QCOMPARE(thumb->DwgFileName(), env.doors[0]);
    QCOMPARE(w->findChild<QPlainTextEdit *>("Text3")->toPlainText(),
             "Drawing Name: " + env.doors[0] + "\n\n" + AppEnv::drawingProperties().comments);
}

// A drawing picked while the one picked before it is not read yet: only
// the last is shown, also once the first read comes.
void TestMyLib::onlyTheLastPickIsShown()
{
    MyLibEnv env;
    env.writeUserList({env.doors[0] + ";My door", env.doors[1] + ";Plan"});
    HeldReads reads;
    libedit::LibraryContext context = env.context();
    context.beforeDrawingRead = [&reads](const QString &path) { reads(path); };
    MyLib *w = forms::getOrMake<MyLib>(context);
    auto *thumb = w->findChild<DwgThumbnail *>("DwgThumbnail1");
    reads.hold({env.doors[1]});
    list(w, "List1")->setCurrentRow(1);
    QVERIFY(reads.waitUntil(anyHeld));
    list(w, "List1")->setCurrentRow(0);
    QVERIFY(previewed(w));
    QCOMPARE(thumb->DwgFileName(), env.doors[0]);

    reads.release();
    QTRY_COMPARE(env.jobs().running(), 0);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(thumb->DwgFileName(), env.doors[0]);
    QVERIFY(w->findChild<QPlainTextEdit *>("Text3")->toPlainText().startsWith("Drawing Name: " + env.doors[0]));
    QCOMPARE(line(w, "Text4")->text(), QString("My door"));
}

// Two doors of one deep folder differ only at the end of their paths: each
// list cuts a path in its middle to fit, keeping the file name in sight,
// and its tool tip is the whole path. The keywords read from their start.
// Tab through the window passes both lists without previewing their first
// drawing or filling the label box, as if the user had chosen it; the
// arrow keys then choose.
void TestMyLib::tabThroughTheListsPreviewsNothing()
{
    MyLibEnv env;
    MyLib *w = showWithLines(env, "Doors", {env.doors[0] + ";Door", env.doors[1] + ";Plan"});
    QVERIFY(w && QTest::qWaitForWindowActive(w));
    auto *thumb = w->findChild<DwgThumbnail *>("DwgThumbnail1");
    QStringList reached;
    for (int press = 0; press < 30; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached << QApplication::focusWidget()->objectName();
        QCOMPARE(thumb->DwgFileName(), QString());
        QCOMPARE(line(w, "Text4")->text(), QString());
    }
    QVERIFY(reached.contains("List1") && reached.contains("List2"));

    list(w, "List1")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(list(w, "List1"), Qt::Key_Down);
    QVERIFY(previewed(w));
    QCOMPARE(thumb->DwgFileName(), env.doors[0]);
    QCOMPARE(line(w, "Text4")->text(), QString("Door"));
}

void TestMyLib::pathsShowTheirFileNames()
{
    MyLibEnv env;
    const QString folder = env.tempDir() + "/standard details of the practice/doors and frames/ground floor";
    QVERIFY(QDir().mkpath(folder));
    const QStringList doors = {folder + "/Door_Double_700.dwg", folder + "/Door_Double_900.dwg"};
    QStringList lines;
    for (const QString &door : doors) {
        QVERIFY(QFile::copy(env.doors[0], door));
        lines << door + ";" + QFileInfo(door).baseName();
    }
    ScriptedDialogs dlg;
    MyLib *w = showWithLines(env, "Deep", lines);
    QVERIFY(w);

    for (QAbstractItemView *view : bothLists(w)) {
        QStringList shown;
        for (int row = 0; row < doors.size(); ++row) {
            const QModelIndex index = view->model()->index(row, 0);
            QCOMPARE(index.data(Qt::ToolTipRole).toString(), doors[row]);
            // The row ends inside the list, so its text is cut to fit, not run off the edge.
            const QRect rect = view->visualRect(index);
            QVERIFY2(rect.right() < view->viewport()->width(), qPrintable(view->objectName()));
            shown << libedit::fitPath(doors[row], view->fontMetrics(), rect.width());
            QVERIFY2(shown.last() != doors[row], "the path fits: the case shows nothing");
            QVERIFY2(shown.last().endsWith(QFileInfo(doors[row]).fileName()), qPrintable(shown.last()));
        }
        QVERIFY(shown[0] != shown[1]);
        QVERIFY(!view->horizontalScrollBar()->isVisible());
    }

    QLineEdit *keywords = line(w, "Text2");
    list(w, "List1")->setCurrentRow(0);
    QVERIFY(previewed(w));
    QVERIFY(!keywords->text().isEmpty());
    QCOMPARE(keywords->cursorPosition(), 0);
    libraryList(w)->setCurrentIndex(libraryList(w)->model()->index(1, 0));
    QVERIFY(previewed(w));
    QCOMPARE(w->findChild<DwgThumbnail *>(QStringLiteral("DwgThumbnail1"))->DwgFileName(), doors[1]);
    QCOMPARE(keywords->cursorPosition(), 0);
}

// Both lists hold whole rows: the dots over capitals and the underscores
// of a drawing's name are not cut by the row below or above.
void TestMyLib::rowsHoldWholeLines()
{
    MyLibEnv env;
    const QStringList lines = {env.tempDir() + "/TÜR_ÖFFNUNG.dwg;TÜR", env.tempDir() + "/Long_Keywords_Detail.dwg;LONG",
                               env.tempDir() + "/Übergröße_gjpq.dwg;ÜBER"};
    ScriptedDialogs dlg;
    MyLib *w = showWithLines(env, "Details", lines);
    QVERIFY(w);
    for (QAbstractItemView *view : bothLists(w)) {
        QCOMPARE(view->model()->rowCount(), lines.size());
        const QString cut = rows::firstCutRow(view);
        QVERIFY2(cut.isEmpty(), qPrintable(view->objectName() + ": " + cut));
    }
}

// A long last library shows every drawing at once, in order, and a drawing
// far down is added as any other.
void TestMyLib::aLongLibraryIsReadAsItIsShown()
{
    MyLibEnv env;
    QStringList lines, paths;
    for (int i = 0; i < 30000; ++i) {
        paths << QString("%1/folder %2/Door_%3.dwg").arg(env.tempDir()).arg(i % 7).arg(i);
        lines << paths.last() + ";DOOR " + QString(i % 13, QChar('x'));
    }
    env.writeIndex({"Doors", "Long"});
    env.writeList("Long", lines);
    env.setUserSetting("LibLoad", "LastLoad", "Long");
    ScriptedDialogs dlg;
    MyLib *w = forms::getOrMake<MyLib>(env.context());
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QListView *view = libraryList(w);
    QCOMPARE(texts(view), paths);

    selectRows(view, {29999, 0});
    change(w, "Command1");
    QCOMPARE(texts(list(w, "List1")), (QStringList{paths[0], paths[29999]}));
}

// The lines of a library list as every list is read (any line ending, each
// line UTF-8 or else Windows-1252, UTF-16 with its mark), across the parts
// the list is read in.
void TestMyLib::libraryListsAreReadLineByLine_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("paths");
    const QByteArray part(64 * 1024 - 1, 'p');   // a line that ends a part with its CR
    QTest::newRow("CR LF, LF, lone CR") << QByteArray("a;A\r\nb;B\nc;C\rd;D") << QStringList{"a", "b", "c", "d"};
    QTest::newRow("empty lines are no drawings") << QByteArray("\r\na;A\r\n\r\n") << QStringList{"a"};
    QTest::newRow("a path holding ;") << QByteArray("a;b;L\r\n") << QStringList{"a;b"};
    QTest::newRow("UTF-8 with its mark") << QByteArray("\xEF\xBB\xBFT\xC3\x9CR;X\r\n") << QStringList{"T\u00DCR"};
    QTest::newRow("Windows-1252") << QByteArray("T\xDCR;X\r\nok;Y\r\n") << QStringList{"T\u00DCR", "ok"};
    QTest::newRow("UTF-16") << (QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(u"a;A\r\nb;B\r\n"), 20))
                            << QStringList{"a", "b"};
    QTest::newRow("CR LF across two parts") << part + "\r\nb;B\r\n" << QStringList{QString(part).left(library::kShownBytes), "b"};
    // Shown as far as any window shows a path; the line stays whole on disk.
    QTest::newRow("a line longer than a part") << QByteArray(200000, 'q') + ";L\r\nb;B"
                                               << QStringList{QString(library::kShownBytes, 'q'), "b"};
}

void TestMyLib::libraryListsAreReadLineByLine()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, paths);
    QTemporaryDir dir;
    QFile file(dir.filePath("list.lst"));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();
    libedit::ListPathsModel model(library::View::Drawings);
    QVERIFY(model.setListFile(library::ListFile::atPath(file.fileName())).ok());
    QStringList read;
    for (int row = 0; row < model.rowCount(); ++row)
        read << model.path(row);
    QCOMPARE(read, paths);
    QCOMPARE(model.setListFile(library::ListFile::atPath(dir.filePath("gone.lst"))).kind, platform::FileFault::Missing);
    QCOMPARE(model.rowCount(), 0);
}

void TestMyLib::aListThatCannotBeReadIsNeverEmptied()
{
    MyLibEnv env;
    // A list that exists is opened as it is, never made again.
    const QStringList mine = {env.doors[0] + ";Mine", "kept as it is"};
    env.writeUserList(mine);
    {
        ScriptedDialogs dlg;
        forms::getOrMake<MyLib>(env.context());
        forms::unload<MyLib>();
        AppEnv::settle(0);
        QCOMPARE(MyLibEnv::bytes(env.userList()), MyLibEnv::listBytes(mine));
    }
    // A list that cannot be read at all: every change says so and writes nothing.
    QFile::remove(env.userList());
    QVERIFY(QDir().mkpath(env.userList() + "/held"));
    ScriptedDialogs dlg;
    MyLib *w = forms::getOrMake<MyLib>(env.context());
    QCOMPARE(dlg.titles(), QStringList{"MyLib Not Read"});
    chooseLibrary(w, "Doors");
    selectRows(libraryList(w), {0});
    dlg.clear();
    change(w, "Command1");
    QCOMPARE(dlg.titles(), QStringList{"MyLib Not Read"});
    QVERIFY(QFileInfo(env.userList() + "/held").isDir());
}

// An absent personal list whose folder cannot be written to (here a file
// stands in its place, which stops root too) is told as not created, with
// the reason, when the window opens and at each Add; never as unreadable.
void TestMyLib::aListThatCannotBeMadeIsToldSo()
{
    MyLibEnv env;
    libedit::LibraryContext context = env.context();
    const QString blocked = env.tempDir() + "/private";
    {
        QFile f(blocked);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    context.personalList = blocked + "/" + env.user() + ".lst";
    ScriptedDialogs dlg;
    MyLib *w = forms::getOrMake<MyLib>(context);
    const QStringList told = {context.personalList + " could not be created: Not a directory."};
    QCOMPARE(dlg.prompts(), told);
    QCOMPARE(dlg.titles(), QStringList{"MyLib Not Created"});
    chooseLibrary(w, "Doors");
    selectRows(libraryList(w), {0});
    dlg.clear();
    change(w, "Command1");
    QCOMPARE(dlg.prompts(), told);
    QCOMPARE(list(w, "List1")->count(), 0);
}

void TestMyLib::aFailedWriteLeavesTheListWhole()
{
    MyLibEnv env;
    QStringList mine;
    for (int i = 0; i < 50; ++i)
        mine << QString("%1;Entry %2").arg(env.doors[i % 3]).arg(i);
    env.writeUserList(mine);
    ScriptedDialogs dlg;
    MyLib *w = forms::getOrMake<MyLib>(env.context());
    list(w, "List1")->setCurrentRow(3);
    line(w, "Text4")->setText("Relabelled");

    // The new list cannot be written in full: the old one must stand.
    {
        FileSizeLimit limit(100);
        change(w, "Command5");
        change(w, "Command2");
    }

    QCOMPARE(MyLibEnv::bytes(env.userList()), MyLibEnv::listBytes(mine));
    QCOMPARE(dlg.titles(), (QStringList{"MyLib Not Saved", "MyLib Not Saved"}));
    QCOMPARE(list(w, "List1")->count(), 50);
}

void TestMyLib::aListChangedElsewhereIsReadAgainNotEdited()
{
    MyLibEnv env;
    const QStringList before = {env.doors[0] + ";A", env.doors[1] + ";B"};
    env.writeUserList(before);
    ScriptedDialogs dlg;
    MyLib *w = forms::getOrMake<MyLib>(env.context());
    list(w, "List1")->setCurrentRow(0);
    // Another Quorvel of the same user puts a drawing first.
    const QStringList changed = {env.doors[2] + ";C", before[0], before[1]};
    env.writeUserList(changed);
    change(w, "Command2");
    QCOMPARE(MyLibEnv::bytes(env.userList()), MyLibEnv::listBytes(changed));
    QCOMPARE(dlg.titles(), QStringList{"MyLib Changed"});
    QCOMPARE(texts(list(w, "List1")), (QStringList{env.doors[2], env.doors[0], env.doors[1]}));
}

// Another Quorvel of the same user rewrites the personal list in place
// where its times do not show it (a file system keeping whole seconds, the
// same second): a Remove is held against the bytes the row showed, an Add
// against the last line and its ending, so each is refused, not made at
// the wrong line or glued on; the list is read afresh though its stamp is
// the same, and the user's repeat is made.
void TestMyLib::aRewriteTheStampDoesNotShowIsRefusedAndTheRepeatMade_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("remove the first drawing, moved") << "remove";
    QTest::newRow("add after a last line whose ending is gone") << "add";
}

void TestMyLib::aRewriteTheStampDoesNotShowIsRefusedAndTheRepeatMade()
{
    QFETCH(QString, action);
    MyLibEnv env;
    const QStringList mine = {env.doors[0] + ";A", env.doors[1] + ";B", env.doors[2] + ";Door C"};
    env.writeUserList(mine);
    QByteArray theirs = MyLibEnv::listBytes(mine);
    if (action == "add")
        theirs.replace(theirs.size() - 2, 2, "XY");
    else
        theirs = MyLibEnv::listBytes({mine[1], mine[0], mine[2]});
    UnstampedRewrite colleague(env.userList());
    ScriptedDialogs dlg;
    MyLib *w = forms::getOrMake<MyLib>(env.context());
    chooseLibrary(w, "Doors");
    if (action == "remove")
        list(w, "List1")->setCurrentRow(0);
    else
        selectRows(libraryList(w), {0});
    if (!colleague.rewrite(theirs))
        QSKIP("This file system stamps every write through a mapping: the rewrite shows in its times.");

    change(w, action == "add" ? "Command1" : "Command2");
    QCOMPARE(dlg.titles(), QStringList{"MyLib Changed"});
    QCOMPARE(MyLibEnv::bytes(env.userList()), theirs);
    QCOMPARE(texts(list(w, "List1")).value(action == "add" ? 0 : 1), env.doors[0]);

    // The repeat, on the list as it is now.
    if (action == "remove")
        list(w, "List1")->setCurrentRow(1);
    change(w, action == "add" ? "Command1" : "Command2");
    QCOMPARE(dlg.titles(), QStringList{"MyLib Changed"});
    QCOMPARE(MyLibEnv::bytes(env.userList()),
             action == "add" ? theirs + "\r\n" + MyLibEnv::listBytes({env.doors[0] + ";" + library::defaultLabel(env.doors[0])})
                             : MyLibEnv::listBytes({mine[1], mine[2]}));
}

// A colleague's tool rewrites the library shown in place (same file, same
// size, two lines swapped, the modification time put back). Add takes the
// drawing the user chose as it was shown beside its place in the list, or
// nothing, with that said: never the drawing that now stands at that place.
void TestMyLib::anAddTakesTheDrawingsAsShown()
{
    MyLibEnv env;
    const QString dir = env.tempDir();
    const QStringList lines = {dir + "/aa.dwg;Door A", dir + "/bbbb.dwg;Door B", dir + "/c.dwg;Door C"};
    ScriptedDialogs dlg;
    MyLib *w = showWithLines(env, "Doors", lines);
    QVERIFY(w);
    env.writeUserList({});
    QListView *view = libraryList(w);
    view->grab();   // every row painted, as the user sees them
    QCOMPARE(texts(view).value(1), dir + "/bbbb.dwg");
    const QString file = QDir(env.masterDir()).filePath("Doors.lst");
    const QStringList theirs = {lines[1], lines[0], lines[2]};
    QVERIFY(rewriteInPlace(file, MyLibEnv::listBytes(theirs)));

    selectRows(view, {1});
    change(w, "Command1");
    const QStringList added = texts(list(w, "List1"));
    QVERIFY2(!added.contains(dir + "/aa.dwg"), qPrintable(added.join(", ")));
    QVERIFY2(added == QStringList{dir + "/bbbb.dwg"} || (added.isEmpty() && dlg.titles() == QStringList{"Library Changed"}),
             qPrintable(added.join(", ") + " / " + dlg.titles().join(", ")));
}

void TestMyLib::aWriteWaitingForAnotherWriterLeavesTheWindowAnswering_data()
{
    QTest::addColumn<bool>("givenUp");
    QTest::newRow("the lock comes") << false;
    QTest::newRow("the user gives up") << true;
}

// Another writer holds the personal list's lock while the user adds a
// drawing: the window takes clicks all the while, says it waits, and offers
// to give up. The Add is made when the lock comes; given up, nothing is
// written, and the user is told so.
void TestMyLib::aWriteWaitingForAnotherWriterLeavesTheWindowAnswering()
{
    QFETCH(bool, givenUp);
    MyLibEnv env;
    const QStringList mine = {env.doors[0] + ";A"};
    env.writeUserList(mine);
    ScriptedDialogs dlg;
    MyLib *w = forms::getOrMake<MyLib>(env.context());
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    chooseLibrary(w, "Doors");
    selectRows(libraryList(w), {1});

    auto other = std::make_unique<FileLock>(env.userList());   // another writer
    QVERIFY(other->isLocked());
    button(w, "Command1")->click();
    QVERIFY(w->isWriting());
    auto *waiting = w->findChild<LockedWrites *>();
    QTRY_VERIFY(waiting->isVisible());
    QVERIFY2(waiting->findChild<QLabel *>()->text().contains("in use by another user"),
             qPrintable(waiting->findChild<QLabel *>()->text()));
    // A pick in the personal list is answered while the lock is held.
    list(w, "List1")->setCurrentRow(0);
    QCOMPARE(line(w, "Text4")->text(), QString("A"));
    QVERIFY(w->isWriting());
    QVERIFY(!button(w, "Command2")->isEnabled());
    QCOMPARE(MyLibEnv::bytes(env.userList()), MyLibEnv::listBytes(mine));

    if (givenUp)
        waiting->findChild<QPushButton *>()->click();
    else
        other.reset();
    QTRY_VERIFY_WITH_TIMEOUT(!w->isWriting(), 30000);
    other.reset();
    const QStringList added = {mine[0], env.doors[1] + ";" + library::defaultLabel(env.doors[1])};
    QCOMPARE(MyLibEnv::bytes(env.userList()), MyLibEnv::listBytes(givenUp ? mine : added));
    QCOMPARE(list(w, "List1")->count(), givenUp ? 1 : 2);
    QCOMPARE(dlg.titles(), givenUp ? QStringList{"MyLib Not Saved"} : QStringList());
    if (givenUp)
        QVERIFY2(dlg.prompts().value(0).contains("nothing was written"), qPrintable(dlg.prompts().value(0)));
    QVERIFY(button(w, "Command2")->isEnabled());
}

void TestMyLib::everyWayOfClosingBringsTheMainWindowBackOnce()
{
    MyLibEnv env;
    const QList<std::function<void(MyLib *)>> ways = {
        [](MyLib *w) { button(w, "Command11")->click(); },
        [](MyLib *w) { button(w, "Command8")->click(); },
        [](MyLib *w) { QTest::keyClick(w, Qt::Key_Escape); },
        [](MyLib *w) { w->close(); },
    };
    for (const auto &close : ways) {
        MyLib *w = forms::getOrMake<MyLib>(env.context());
        w->show();
        QSignalSpy closed(w, &MyLib::closed);
        close(w);
        AppEnv::settle(0);
        QCOMPARE(closed.count(), 1);
        QVERIFY(!forms::find<MyLib>());
    }
}

// A pinned window lets go for its messages and is pinned again afterwards
// only while "Always on top" is set.
void TestMyLib::messagesReleaseThePinThatFollowsTheOption()
{
    for (const bool alwaysOnTop : {true, false}) {
        MyLibEnv env;
        libedit::LibraryContext context = env.context();
        context.alwaysOnTop = alwaysOnTop;
        MyLib *w = forms::getOrMake<MyLib>(context);
        QCOMPARE(isAlwaysOnTop(w), alwaysOnTop);
        QList<bool> pinnedDuringBox;
        setMessageBoxHandler([&](const MessageBoxCall &) {
            pinnedDuringBox << isAlwaysOnTop(w);
            return int(vbNo);
        });
        chooseLibrary(w, "Gone");
        QCOMPARE(isAlwaysOnTop(w), alwaysOnTop);
        change(w, "Command2");
        change(w, "Command3");
        setMessageBoxHandler({});
        QCOMPARE(pinnedDuringBox, (QList<bool>{false, false, false}));
        QCOMPARE(isAlwaysOnTop(w), alwaysOnTop);
        forms::unload(w);
        AppEnv::settle(0);
    }
}

QTEST_MAIN(TestMyLib)
#include "test_mylib.moc"
