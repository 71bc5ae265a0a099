// The library editor driven as a user drives it: its modes and the
// controls each way in switches, list editing with the file written byte
// for byte, the index decisions of Save/Done/Rename/Delete, the totals, and
// the master-folder dialog.
#include "newlib_fixture.h"
#include "../support/controls.h"

#include "app/quorvel.h"
#include "libedit/drawingpreview.h"
#include "libedit/qvypath.h"
#include "library/index.h"
#include "dwg/dwgthumbnail.h"
#include "filecore/filelock.h"
#include "filecore/filereplace.h"
#include "platform/lockedwrites.h"
#include "platform/profile.h"
#include "filecore/textfile.h"
#include "../support/colleague.h"
#include "../support/filebytes.h"
#include "../support/filesizelimit.h"
#include "../support/heldreads.h"
#include "../support/piperescue.h"
#include "../support/realboxes.h"
#include "../support/steppedclock.h"
#include "../support/unstamped.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <semaphore>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::vbNo;
using platform::vbOK;
using platform::vbYes;

Q_DECLARE_METATYPE(QList<int>)

namespace {

platform::LockedWrites *waiting(const Newlib *w)
{
    return w->findChild<platform::LockedWrites *>();
}

// The window's thread while a window writes: a 5 ms timer, how often it
// was served while `writing` held, and the longest gap between two of its
// services.
struct WindowServices {
    explicit WindowServices(std::function<bool()> writing)
    {
        tick.setInterval(5);
        QObject::connect(&tick, &QTimer::timeout, [this, writing = std::move(writing)] {
            longest = std::max(longest, clock.elapsed() - last);
            last = clock.elapsed();
            served += writing();
        });
        clock.start();
        tick.start();
    }
    QElapsedTimer clock;
    QTimer tick;
    qint64 last = 0, longest = 0;
    int served = 0;
};

QStringList indexNames(const QString &ini)
{
    return library::Index(library::MasterFolder(QFileInfo(ini).absolutePath())).names();
}

// Whether a process waits for the lock of `file`: a waiter holds a byte of
// the lock file beyond the lock's own, which a holder never does.
bool lockWaitedFor(const QString &file)
{
    const int fd = ::open(QFile::encodeName(platform::FileLock::lockPath(file)).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock range {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    range.l_start = 1;
    range.l_len = 0;
    const bool waited = ::fcntl(fd, F_OFD_GETLK, &range) == 0 && range.l_type != F_UNLCK;
    ::close(fd);
    return waited;
}

} // namespace

class TestNewlib : public QObject {
    Q_OBJECT
private slots:
    void init() { fx = std::make_unique<EditorFixture>(); }
    void cleanup() { fx.reset(); }

    void boxesListTheIndexSorted();
    void onlyTheThreeOuterFramesHaveBoldCaptions();
    void waysIntoTheModes();
    void listEditing_data();
    void listEditing();
    void listChangedElsewhereIsReloadedNotOverwritten();
    void afterSaveOnlyWhatIsShownIsOffered();
    void aListThatCannotBeReadIsSaidNotShownEmpty_data();
    void aListThatCannotBeReadIsSaidNotShownEmpty();
    void aRowPickedAfterTheListWentNamesItAndShowsTheDrawing();
    void aListThatCannotBeRemovedIsSaidAndKept_data();
    void aListThatCannotBeRemovedIsSaidAndKept();
    void aListRewrittenInPlaceIsNeverChangedBlind_data();
    void aListRewrittenInPlaceIsNeverChangedBlind();
    void aRewriteTheStampDoesNotShowIsRefusedAndTheRepeatMade_data();
    void aRewriteTheStampDoesNotShowIsRefusedAndTheRepeatMade();
    void aFolderMovedAsideGetsNoWrite_data();
    void aFolderMovedAsideGetsNoWrite();
    void anAddThroughAHardLinkLeavesTheOtherNameAlone();
    void resetTakesBackTheNewLibrarysList();
    void setPathNamesTheFoldersOthersMayRenameIn_data();
    void setPathNamesTheFoldersOthersMayRenameIn();
    void anAddKeepsEveryOtherLineByteForByte();
    void aPipeInPlaceOfTheListIsToldAtOnce();
    void indexDecisions_data();
    void indexDecisions();
    void namesTheIndexCannotKeepAreRefused_data();
    void namesTheIndexCannotKeepAreRefused();
    void anEntryOutsideTheFolderIsNeverOpenedOrWritten();
    void aPipeIndexIsToldAtLoad();
    void aNulEntryIsRefusedAndKeptWhole();
    void aListLeftUnsavedGoesFromTheFolderItWasMadeIn();
    void renameOrDeleteElsewhereWaitsForTheListAndIsTold_data();
    void renameOrDeleteElsewhereWaitsForTheListAndIsTold();
    void aWriteWaitingForAnotherWriterLeavesTheWindowAnswering_data();
    void aWriteWaitingForAnotherWriterLeavesTheWindowAnswering();
    void controlsHeldOnlyWhileAWriteWaits();
    void aLibraryChangeWaitingForAnotherWriterLeavesTheWindowAnswering_data();
    void aLibraryChangeWaitingForAnotherWriterLeavesTheWindowAnswering();
    void totals();
    void theSurveyLeavesTheWindowAnswering();
    void anAddShowsTheListAsARepaintWould_data();
    void anAddShowsTheListAsARepaintWould();
    void preview();
    void aPickedDrawingIsShownOnceItsReadComes();
    void onlyTheLastPickIsShown();
    void aClickOnTheHighlightedFilePreviewsIt();
    void tabIntoAListChoosesNothing();
    void masterFolderDialog();
    void theMasterFolderDialogWaitsForAnotherWriterOffTheWindowsThread_data();
    void theMasterFolderDialogWaitsForAnotherWriterOffTheWindowsThread();
    void libraryButtonRoundTrip();
    void yesNoBoxesWaitForAnAnswer_data();
    void yesNoBoxesWaitForAnAnswer();

private:
    std::unique_ptr<EditorFixture> fx;
};

void TestNewlib::boxesListTheIndexSorted()
{
    // libnum 3 with only two names: the names that are there, no empty one.
    platform::WritePrivateProfileSection("Library", QString("libnum=3") + QChar(0) + "lib1=Zeta" + QChar(0) + "lib2=alpha",
                                         fx->env->sharedIni());
    Newlib *w = fx->open();
    for (auto *box : {libraryBox(w, "Combo2"), libraryBox(w, "Combo1"), libraryBox(w, "Combo3")})
        QCOMPARE(box->names(), QStringList({"alpha", "Zeta"}));
    QCOMPARE(w->mode(), Newlib::Mode::NoLibrary);

    fx->env->writeIndex({});
    platform::forms::unload(w);
    w = fx->open();
    QCOMPARE(libraryBox(w, "Combo2")->count(), 0);
    textBox(w, "Text1")->setText("First");
    QCOMPARE(w->mode(), Newlib::Mode::NewName);
}

// "Create/Edit Library", "Drawing Preview" and "DWG Properties" are bold;
// the frames within and every control keep the window's type.
void TestNewlib::onlyTheThreeOuterFramesHaveBoldCaptions()
{
    Newlib *w = fx->open();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    const QStringList bold = {"Frame1", "Frame3", "Frame4"};
    for (const char *name : {"Frame1", "Frame3", "Frame4", "Frame7", "Frame5", "Frame8", "Frame10", "Frame6", "Frame9", "Frame2"})
        QVERIFY2(child<QGroupBox>(w, name)->font().bold() == bold.contains(name), name);
    for (QWidget *control : w->findChildren<QWidget *>()) {
        if (control->objectName().isEmpty() || bold.contains(control->objectName()))
            continue;
        const QFont font = control->font();
        QVERIFY2(!font.bold() && font.pointSizeF() == w->font().pointSizeF() && font.family() == w->font().family(),
                 qPrintable(control->objectName() + ": " + font.toString()));
    }
}

// Each step's enabled controls, in the order of `controls` below ("1" on).
void TestNewlib::waysIntoTheModes()
{
    fx->env->writeIndex({"Alpha", "Beta"});
    fx->env->writeList("Alpha", {fx->line("a.dwg", "A")});
    fx->drawing("a.dwg");
    Newlib *w = fx->open();
    QList<QWidget *> controls;
    for (const char *name : {"Text1", "Combo2", "Combo1", "Text2", "Command4", "Combo3", "Command6", "File1", "List1",
                             "Command1", "Text5", "Command5", "Command7"})
        controls << child<QWidget>(w, name);
    auto state = [&] {
        QString s;
        for (QWidget *c : controls)
            s += c->isEnabled() ? '1' : '0';
        return s;
    };
    //                            Text1 C2 C1 T2 Cmd4 C3 Cmd6 File List Add T5 Cmd5 Up
    QCOMPARE(state(), QString("1" "1" "1" "1" "0" "1" "0" "0" "0" "0" "0" "0" "0"));   // load
    textBox(w, "Text1")->setText("New");
    QCOMPARE(state(), QString("1" "0" "0" "0" "0" "0" "0" "1" "1" "0" "1" "0" "0"));
    QVERIFY(Newlib::isGreyed(libraryBox(w, "Combo2")) && !Newlib::isGreyed(fileListBox(w, "File1")));
    toolButton(w, "Command8")->click();
    QCOMPARE(textBox(w, "Text1")->text(), QString());
    QCOMPARE(w->mode(), Newlib::Mode::NoLibrary);
    EditorFixture::choose(libraryBox(w, "Combo2"), "Alpha");
    QCOMPARE(state(), QString("0" "1" "0" "0" "0" "0" "0" "1" "1" "0" "1" "0" "0"));
    QCOMPARE(w->mode(), Newlib::Mode::Existing);
    QCOMPARE(fx->shown(), QStringList({fx->line("a.dwg", "").chopped(1)}));
    QVERIFY(libraryBox(w, "Combo1")->isLocked() && libraryBox(w, "Combo3")->isLocked());
    // A row picked offers its label to change; the library opened again
    // shows no row picked, and no label of one.
    linesView(w, "List1")->setCurrentRow(0);
    fx->waitForPreview();
    QCOMPARE(textBox(w, "Text5")->text(), QString("A"));
    QVERIFY(button(w, "Command5")->isEnabled());
    EditorFixture::choose(libraryBox(w, "Combo2"), "Alpha");
    QCOMPARE(textBox(w, "Text5")->text(), QString());
    QVERIFY(!button(w, "Command5")->isEnabled());
    toolButton(w, "Command8")->click();
    EditorFixture::choose(libraryBox(w, "Combo1"), "Beta");
    QCOMPARE(state(), QString("0" "1" "1" "1" "1" "0" "0" "0" "0" "0" "0" "0" "0"));
    QVERIFY(Newlib::isGreyed(libraryBox(w, "Combo2")));
    // Rename mode: choosing in Combo2 switches to editing with Combo1 and Combo3 off.
    EditorFixture::choose(libraryBox(w, "Combo2"), "Alpha");
    QCOMPARE(state(), QString("0" "1" "0" "0" "0" "0" "0" "1" "1" "0" "1" "0" "0"));
    toolButton(w, "Command8")->click();
    EditorFixture::choose(libraryBox(w, "Combo3"), "Beta");
    QCOMPARE(state(), QString("1" "0" "0" "1" "0" "1" "1" "0" "0" "0" "0" "0" "0"));
    QVERIFY(Newlib::isGreyed(textBox(w, "Text1")));
    // Delete mode: typing a name switches to a new library, Delete off again.
    textBox(w, "Text1")->setText("Typed");
    QCOMPARE(state(), QString("1" "0" "0" "0" "0" "0" "0" "1" "1" "0" "1" "0" "0"));
    // Typing into Combo2 after dropping its list: an existing library, nothing read.
    toolButton(w, "Command8")->click();
    libraryBox(w, "Combo2")->showPopup();
    libraryBox(w, "Combo2")->hidePopup();
    QVERIFY(!libraryBox(w, "Combo2")->isLocked());
    QTest::keyClicks(libraryBox(w, "Combo2")->lineEdit(), "Al");
    QCOMPARE(w->mode(), Newlib::Mode::Existing);
    QCOMPARE(linesView(w, "List1")->count(), 0);
}

void TestNewlib::listEditing_data()
{
    QTest::addColumn<QStringList>("before");    // list file lines ("name;label"); empty: a new library "Fresh"
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("row");               // selected before the action (-1 none)
    QTest::addColumn<QStringList>("after");     // list file lines
    QTest::addColumn<int>("selected");          // selection afterwards
    QTest::addColumn<QString>("label");         // Text5 afterwards

    const QStringList dup = {"a.dwg;A", "b.dwg;B", "a.dwg;A2", "c.dwg;C"};
    QTest::newRow("add one, new") << QStringList() << "add:b.dwg" << -1 << QStringList({"b.dwg;B"}) << -1 << "";
    QTest::newRow("add several, new") << QStringList() << "add:a.dwg,b.dwg,c.dwg" << -1
                                      << QStringList({"a.dwg;A", "b.dwg;B", "c.dwg;C"}) << -1 << "";
    QTest::newRow("add none, new") << QStringList() << "add:" << -1 << QStringList() << -1 << "";
    // A ";" in a label would move the line's split: the path would read back as another.
    QTest::newRow("add ; in name, new") << QStringList() << "add:semi;colon.dwg" << -1
                                        << QStringList({"semi;colon.dwg;SEMICOLON"}) << -1 << "";
    // A line break in a name would split its line: that drawing is left out.
    QTest::newRow("add line break in name, new") << QStringList() << "add:a.dwg,line\nbreak.dwg" << -1
                                                 << QStringList({"a.dwg;A"}) << -1 << "";
    QTest::newRow("add duplicate, existing") << QStringList({"a.dwg;A"}) << "add:a.dwg,c.dwg" << -1
                                             << QStringList({"a.dwg;A", "a.dwg;A", "c.dwg;C"}) << -1 << "";
    QTest::newRow("remove first") << dup << "remove" << 0 << QStringList({"b.dwg;B", "a.dwg;A2", "c.dwg;C"}) << -1 << "";
    QTest::newRow("remove middle dup") << dup << "remove" << 2 << QStringList({"a.dwg;A", "b.dwg;B", "c.dwg;C"}) << 2 << "C";
    QTest::newRow("remove last") << dup << "remove" << 3 << QStringList({"a.dwg;A", "b.dwg;B", "a.dwg;A2"}) << -1 << "";
    QTest::newRow("remove only") << QStringList({"a.dwg;A"}) << "remove" << 0 << QStringList() << -1 << "";
    QTest::newRow("remove nothing") << dup << "remove" << -1 << dup << -1 << "";
    QTest::newRow("remove all") << dup << "removeall" << 1 << QStringList() << -1 << "";
    QTest::newRow("up second") << dup << "up" << 1 << QStringList({"b.dwg;B", "a.dwg;A", "a.dwg;A2", "c.dwg;C"}) << 0 << "B";
    QTest::newRow("up dup") << dup << "up" << 2 << QStringList({"a.dwg;A", "a.dwg;A2", "b.dwg;B", "c.dwg;C"}) << 1 << "A2";
    QTest::newRow("up first") << dup << "up" << 0 << dup << 0 << "A";
    QTest::newRow("down second to last") << dup << "down" << 2 << QStringList({"a.dwg;A", "b.dwg;B", "c.dwg;C", "a.dwg;A2"}) << 3 << "A2";
    QTest::newRow("down last") << dup << "down" << 3 << dup << 3 << "C";
    QTest::newRow("relabel dup") << dup << "relabel:lower case" << 2
                                 << QStringList({"a.dwg;A", "b.dwg;B", "a.dwg;lower case", "c.dwg;C"}) << 2 << "lower case";
    QTest::newRow("relabel empty") << dup << "relabel:" << 0 << QStringList({"a.dwg;", "b.dwg;B", "a.dwg;A2", "c.dwg;C"}) << 0 << "";
    QTest::newRow("relabel refused") << dup << "relabel:x;y" << 1 << dup << 1 << "x;y";
}

void TestNewlib::listEditing()
{
    QFETCH(QStringList, before);
    QFETCH(QString, action);
    QFETCH(int, row);
    QFETCH(QStringList, after);
    QFETCH(int, selected);
    QFETCH(QString, label);
    for (const char *n : {"a.dwg", "b.dwg", "c.dwg", "semi;colon.dwg", "line\nbreak.dwg"})
        fx->drawing(n);
    auto full = [&](const QStringList &lines) {
        QStringList out;
        for (const QString &l : lines)
            out << QDir(fx->drawings).filePath(l);
        return out;
    };
    const bool fresh = before.isEmpty();
    const QString name = fresh ? "Fresh" : "Lib";
    fx->env->writeIndex({"Lib"});
    if (!fresh)
        fx->env->writeList("Lib", full(before));
    Newlib *w = fx->open();
    if (fresh)
        textBox(w, "Text1")->setText(name);
    else
        EditorFixture::choose(libraryBox(w, "Combo2"), "Lib");
    if (row >= 0) {
        linesView(w, "List1")->setCurrentRow(row);
        fx->waitForPreview();
    }
    fx->dialogs.answers = {vbOK};
    const QString verb = action.section(':', 0, 0), arg = action.section(':', 1);
    if (verb == "add") {
        fx->add(arg.isEmpty() ? QStringList() : arg.split(','));
    } else if (verb == "remove") {
        QToolButton *remove = toolButton(w, "Command2");
        remove->setEnabled(true);
        remove->click();
    } else if (verb == "removeall") {
        toolButton(w, "Command3")->click();
    } else if (verb == "up" || verb == "down") {
        QToolButton *move = toolButton(w, verb == "up" ? "Command7" : "Command10");
        move->setEnabled(true);
        move->click();
    } else {
        textBox(w, "Text5")->setText(arg);
        button(w, "Command5")->click();
    }
    fx->waitForWrites();
    const QString listFile = QDir(fx->env->masterDir()).filePath(name + ".lst");
    QByteArray expected;
    for (const QString &l : full(after))
        expected += l.toUtf8() + "\r\n";
    QCOMPARE(EditorFixture::bytes(listFile), expected);
    QStringList paths;
    for (const QString &l : full(after))
        paths << l.section(';', 0, -2);
    QCOMPARE(fx->shown(), paths);
    for (const QString &l : AppEnv::lines(listFile))
        QVERIFY2(paths.contains(library::splitListLine(l).path), qPrintable(l));
    QCOMPARE(linesView(w, "List1")->currentRow(), selected);
    QCOMPARE(textBox(w, "Text5")->text(), label);
    // The label's OK relabels the row picked: with none, it is not offered.
    QCOMPARE(button(w, "Command5")->isEnabled(), selected >= 0);
    QCOMPARE(textBox(w, "Text7")->text(),
             verb == "removeall" || (fresh && after.isEmpty()) ? QString() : QString::number(after.size()));
    QVERIFY(!QFile::exists(QDir(fx->env->masterDir()).filePath(name + ".ls$")));
    if (fresh)
        QCOMPARE(w->mode(), Newlib::Mode::NewWithList);
    if (verb == "remove" && row < 0)
        QCOMPARE(fx->dialogs.titles(), QStringList({"No File Selected!"}));
    if (action.contains('\n'))
        QCOMPARE(fx->dialogs.titles(), QStringList({"Drawing Not Added"}));
    if (verb == "up" || verb == "down") {
        QCOMPARE(toolButton(w, "Command7")->isEnabled(), selected != 0);
        QCOMPARE(toolButton(w, "Command10")->isEnabled(), selected != int(after.size()) - 1);
    }
}

void TestNewlib::listChangedElsewhereIsReloadedNotOverwritten()
{
    fx->file("a.dwg");
    fx->file("b.dwg");
    fx->env->writeIndex({"Lib"});
    const QString file = fx->env->writeList("Lib", {fx->line("a.dwg", "A"), fx->line("b.dwg", "B")});
    Newlib *w = fx->open();
    EditorFixture::choose(libraryBox(w, "Combo2"), "Lib");
    // Someone else's editor adds a line meanwhile.
    fx->env->writeList("Lib", {fx->line("a.dwg", "A"), fx->line("b.dwg", "B"), fx->line("c.dwg", "THEIRS")});
    linesView(w, "List1")->setCurrentRow(0);
    toolButton(w, "Command2")->click();
    fx->waitForWrites();
    QCOMPARE(fx->dialogs.titles(), QStringList({"Library List"}));
    QCOMPARE(AppEnv::lines(file).size(), 3);
    QCOMPARE(fx->shown().size(), 3);

    // An Add meets a change made meanwhile as a Remove does: nothing is
    // written, the list is read again, and the user is told.
    fx->dialogs.clear();
    fx->env->writeList("Lib", {fx->line("a.dwg", "A"), fx->line("c.dwg", "THEIRS")});
    fx->add({"b.dwg"});
    QCOMPARE(fx->dialogs.titles(), QStringList({"Library List"}));
    QVERIFY(fx->dialogs.prompts().last().contains("changed by someone else"));
    QCOMPARE(AppEnv::lines(file), (QStringList{fx->line("a.dwg", "A"), fx->line("c.dwg", "THEIRS")}));
    QCOMPARE(fx->shown(), (QStringList{QDir(fx->drawings).filePath("a.dwg"), QDir(fx->drawings).filePath("c.dwg")}));
    fx->add({"b.dwg"});
    QCOMPARE(AppEnv::lines(file).size(), 3);

    // A list file that has gone: a message, and nothing is made in its place.
    fx->dialogs.clear();
    QFile::remove(file);
    linesView(w, "List1")->setCurrentRow(0);
    toolButton(w, "Command2")->click();
    fx->waitForWrites();
    QVERIFY(fx->dialogs.prompts().last().contains("missing"));
    QVERIFY(!QFile::exists(file));

    // Opening it: gone is told as missing; a folder in its place, which is
    // there but cannot be read, is told as unreadable.
    fx->dialogs.clear();
    EditorFixture::choose(libraryBox(w, "Combo2"), "Lib");
    QCOMPARE(fx->dialogs.titles(), QStringList({"Library Not Found"}));
    QVERIFY(QDir().mkdir(file));
    EditorFixture::choose(libraryBox(w, "Combo2"), "Lib");
    QCOMPARE(fx->dialogs.titles(), QStringList({"Library Not Found", "Library List Unreadable"}));
    QCOMPARE(fx->dialogs.prompts().last(), file + " could not be read: Is a directory.");
}

// Save clears the list shown: what acts on shown drawings is no longer
// offered (Remove All of lines no longer shown would be refused as changed
// by someone else, or empty a list the user no longer sees); an Add reads
// the library afresh and shows it, and what is shown again can be removed.
void TestNewlib::afterSaveOnlyWhatIsShownIsOffered()
{
    for (const char *n : {"a.dwg", "b.dwg", "c.dwg"})
        fx->drawing(n);
    fx->env->writeIndex({"Lib"});
    const QString file = fx->env->writeList("Lib", {fx->line("a.dwg", "A"), fx->line("b.dwg", "B")});
    Newlib *w = fx->open();
    const auto offered = [w] {
        QStringList on;
        for (const char *name : {"Command2", "Command3", "Command7", "Command10", "Command5"})
            if (child<QWidget>(w, name)->isEnabled())
                on << name;
        return on;
    };
    EditorFixture::choose(libraryBox(w, "Combo2"), "Lib");
    linesView(w, "List1")->setCurrentRow(1);
    QCOMPARE(offered(), QStringList({"Command2", "Command3", "Command7", "Command5"}));
    toolButton(w, "Command9")->click();
    fx->waitForWrites();
    QCOMPARE(fx->shown(), QStringList());
    QCOMPARE(offered(), QStringList());
    // Nothing shown: no totals and no label of a row no longer there.
    for (const char *box : {"Text7", "Text8", "Text5"})
        QVERIFY2(textBox(w, box)->text().isEmpty(), box);
    // A picked file offers Add, and Remove All only of a list that shows drawings.
    folderChooser(w)->setFolder(fx->drawings);
    fileListBox(w, "File1")->setCurrentRow(fileListBox(w, "File1")->fileNames().indexOf("c.dwg"));
    QVERIFY(toolButton(w, "Command1")->isEnabled());
    QCOMPARE(offered(), QStringList());
    toolButton(w, "Command1")->click();
    fx->waitForWrites();
    QCOMPARE(fx->dialogs.titles(), QStringList());
    QCOMPARE(AppEnv::lines(file), QStringList({fx->line("a.dwg", "A"), fx->line("b.dwg", "B"), fx->line("c.dwg", "C")}));
    QCOMPARE(fx->shown().size(), 3);
    fx->pick({"a.dwg"});
    QVERIFY(toolButton(w, "Command3")->isEnabled());
    fx->dialogs.answers = {vbOK};
    toolButton(w, "Command3")->click();
    fx->waitForWrites();
    QCOMPARE(fx->dialogs.titles(), QStringList({"Remove Drawing List Confirmation"}));
    QCOMPARE(EditorFixture::bytes(file), QByteArray());
    QCOMPARE(offered(), QStringList());
}

// A colleague leaves something that is no list at the library's name while
// the editor shows nothing of it (after a Save): the Add that would read it
// says it cannot be read, and why, and writes nothing; the list does not
// pass for one without drawings.
void TestNewlib::aListThatCannotBeReadIsSaidNotShownEmpty_data()
{
    QTest::addColumn<QString>("planted");
    QTest::addColumn<QString>("why");
    QTest::newRow("a folder") << "folder" << "Is a directory";
    QTest::newRow("a pipe") << "pipe" << "not a plain file";
}

void TestNewlib::aListThatCannotBeReadIsSaidNotShownEmpty()
{
    QFETCH(QString, planted);
    QFETCH(QString, why);
    fx->drawing("a.dwg");
    fx->drawing("b.dwg");
    fx->env->writeIndex({"Lib"});
    const QString file = fx->env->writeList("Lib", {fx->line("a.dwg", "A")});
    Newlib *w = fx->open();
    EditorFixture::choose(libraryBox(w, "Combo2"), "Lib");
    toolButton(w, "Command9")->click();
    fx->waitForWrites();
    QVERIFY(QFile::remove(file));
    QVERIFY(planted == "folder" ? QDir().mkdir(file) : ::mkfifo(QFile::encodeName(file).constData(), 0666) == 0);
    fx->add({"b.dwg"});
    QCOMPARE(fx->dialogs.titles(), QStringList({"Library List Unreadable"}));
    QVERIFY2(fx->dialogs.prompts().at(0).startsWith(file + " could not be read: ")
                 && fx->dialogs.prompts().at(0).contains(why, Qt::CaseInsensitive),
             qPrintable(fx->dialogs.prompts().at(0)));
    QCOMPARE(fx->shown(), QStringList());
    QCOMPARE(textBox(w, "Text7")->text(), QString());
    QVERIFY(!toolButton(w, "Command3")->isEnabled());
    QCOMPARE(QFileInfo(file).isDir(), planted == "folder");
    QCOMPARE(QDir(fx->env->masterDir())
                 .entryList({"Lib.*", ".Lib.lst.*"}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::CaseSensitive),
             QStringList({"Lib.lst"}));
}

// A colleague deletes the list the editor shows, and the user picks a row:
// the drawing, which is there, is previewed under its own name, and the
// user is told that the list is missing, naming it.
void TestNewlib::aRowPickedAfterTheListWentNamesItAndShowsTheDrawing()
{
    const QString a = fx->drawing("a.dwg"), b = fx->drawing("b.dwg");
    fx->env->writeIndex({"Lib"});
    const QString file = fx->env->writeList("Lib", {a + ";A", b + ";B"});
    Newlib *w = fx->open();
    EditorFixture::choose(libraryBox(w, "Combo2"), "Lib");
    linesView(w, "List1")->grab();   // the rows as the user sees them
    QVERIFY(QFile::remove(file));
    linesView(w, "List1")->setCurrentRow(1);
    AppEnv::settle();
    QCOMPARE(fx->dialogs.titles(), QStringList({"Library Not Found"}));
    QCOMPARE(fx->dialogs.prompts().at(0), "The library list file is missing:\r\n" + file);
    QCOMPARE(thumbnailBox(w, "DwgThumbnail1")->DwgFileName(), b);
    QVERIFY2(textArea(w, "Text3")->toPlainText().startsWith("Drawing Name: " + b + "\n\n"),
             qPrintable(textArea(w, "Text3")->toPlainText()));
    QCOMPARE(fx->shown(), QStringList());
    QVERIFY(!QFile::exists(file));
}

// A list file that cannot be removed (a colleague's folder stands at its
// name) is said, naming it: a library being deleted keeps its index entry,
// and a new library's list left unsaved is tried again at the next close.
void TestNewlib::aListThatCannotBeRemovedIsSaidAndKept_data()
{
    QTest::addColumn<bool>("deleting");   // else a new library, reset
    QTest::newRow("delete") << true;
    QTest::newRow("new library reset, then close") << false;
}

void TestNewlib::aListThatCannotBeRemovedIsSaidAndKept()
{
    QFETCH(bool, deleting);
    fx->drawing("a.dwg");
    fx->env->writeIndex({"Alpha", "Lib"});
    fx->env->writeList("Alpha", {});
    const QString name = deleting ? "Lib" : "New";
    const QString file = QDir(fx->env->masterDir()).filePath(name + ".lst");
    Newlib *w = fx->open();
    if (!deleting) {
        textBox(w, "Text1")->setText(name);
        fx->add({"a.dwg"});
        QVERIFY(QFile::remove(file));
    }
    QVERIFY(QDir().mkpath(file + "/inside"));
    if (deleting) {
        EditorFixture::choose(libraryBox(w, "Combo3"), name);
        fx->dialogs.answers = {vbYes};
        toolButton(w, "Command6")->click();
        fx->waitForWrites();
        QCOMPARE(fx->dialogs.titles(), QStringList({"Library Delete Confirmation", "Delete Library"}));
        QVERIFY2(fx->dialogs.prompts().at(1).startsWith("The library list could not be deleted:\r\n" + file + "\r\n"),
                 qPrintable(fx->dialogs.prompts().at(1)));
        QCOMPARE(indexNames(fx->env->sharedIni()), QStringList({"Alpha", "Lib"}));
        QCOMPARE(libraryBox(w, "Combo3")->names(), QStringList({"Alpha", "Lib"}));
    } else {
        toolButton(w, "Command8")->click();
        w->close();
        const QString told = "The list file of the new library \"New\" could not be removed:\r\n" + file + "\r\n";
        QCOMPARE(fx->dialogs.titles(), QStringList({"New Library", "New Library"}));
        for (const QString &prompt : fx->dialogs.prompts())
            QVERIFY2(prompt.startsWith(told), qPrintable(prompt));
        QCOMPARE(indexNames(fx->env->sharedIni()), QStringList({"Alpha", "Lib"}));
    }
    QVERIFY(QFileInfo(file + "/inside").isDir());
}

// Lines saved on Windows (Windows-1252), by hand (a bare LF, a last line
// without an ending) and in UTF-8: an Add leaves each as it was, and the
// drawing added follows them.
// A colleague's tool rewrites the list in place ("cp -p", "rsync --inplace
// -t"): the same file, the same size, two lines swapped, the modification
// time put back. The user's change of the drawing they chose is not made at
// the old places (where it would take another drawing and merge two lines):
// they are told, and the list is shown as it is now.
void TestNewlib::aListRewrittenInPlaceIsNeverChangedBlind_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("row");
    QTest::newRow("remove Door B") << "remove" << 1;
    QTest::newRow("relabel Door B") << "relabel" << 1;
    QTest::newRow("move Door A down") << "down" << 0;
    QTest::newRow("move Door B up") << "up" << 1;
}

void TestNewlib::aListRewrittenInPlaceIsNeverChangedBlind()
{
    QFETCH(QString, action);
    QFETCH(int, row);
    for (const char *name : {"aa.dwg", "bbbb.dwg", "c.dwg"})
        fx->file(name);
    fx->env->writeIndex({"Doors"});
    const QString file = fx->env->writeList(
        "Doors", {fx->line("aa.dwg", "Door A"), fx->line("bbbb.dwg", "Door B"), fx->line("c.dwg", "Door C")});
    Newlib *w = fx->open();
    EditorFixture::choose(libraryBox(w, "Combo2"), "Doors");
    linesView(w, "List1")->setCurrentRow(row);
    QCOMPARE(linesView(w, "List1")->path(row), QDir(fx->drawings).filePath(row == 0 ? "aa.dwg" : "bbbb.dwg"));

    const QStringList theirs = {fx->line("bbbb.dwg", "Door B"), fx->line("aa.dwg", "Door A"), fx->line("c.dwg", "Door C")};
    const QByteArray colleagues = (theirs.join("\r\n") + "\r\n").toUtf8();
    QCOMPARE(colleagues.size(), EditorFixture::bytes(file).size());
    QVERIFY(rewriteInPlace(file, colleagues));

    if (action == "remove") {
        toolButton(w, "Command2")->click();
    } else if (action == "relabel") {
        textBox(w, "Text5")->setText("Mine");
        button(w, "Command5")->click();
    } else {
        toolButton(w, action == "up" ? "Command7" : "Command10")->click();
    }
    fx->waitForWrites();
    QCOMPARE(fx->dialogs.titles(), QStringList({"Library List"}));
    QVERIFY2(fx->dialogs.prompts().value(0).contains("changed by someone else"), qPrintable(fx->dialogs.prompts().value(0)));
    QCOMPARE(EditorFixture::bytes(file), colleagues);
    QCOMPARE(fx->shown(), (QStringList{QDir(fx->drawings).filePath("bbbb.dwg"), QDir(fx->drawings).filePath("aa.dwg"),
                                       QDir(fx->drawings).filePath("c.dwg")}));
}

// The same rewrite where the file's times do not show it either (a file
// system keeping whole seconds, a rewrite in the same second): the user's
// change is held against the bytes the list showed, so it is refused, the
// list is read afresh though its stamp is the same, and the user's repeat
// is made. A Remove of a line whose bytes the list's version no longer
// keeps (thousands of rows were read since it was selected) is refused
// all the same; an Add after a last line whose ending the rewrite took
// away is refused rather than glued on to it.
void TestNewlib::aRewriteTheStampDoesNotShowIsRefusedAndTheRepeatMade_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("more");   // lines after the three
    QTest::newRow("remove Door A, moved") << "remove" << 0;
    QTest::newRow("remove Door A, its bytes read thousands of rows ago") << "remove" << 5000;
    QTest::newRow("add after Door C, whose ending is gone") << "add" << 0;
}

void TestNewlib::aRewriteTheStampDoesNotShowIsRefusedAndTheRepeatMade()
{
    QFETCH(QString, action);
    QFETCH(int, more);
    for (const char *name : {"aa.dwg", "bbbb.dwg", "c3.dwg", "added.dwg"})
        fx->file(name);
    fx->env->writeIndex({"Doors"});
    QStringList mine = {fx->line("aa.dwg", "Door A"), fx->line("bbbb.dwg", "Door B"), fx->line("c3.dwg", "Door C")};
    for (int i = 0; i < more; ++i)
        mine << fx->line(QStringLiteral("more%1.dwg").arg(i, 5, 10, QLatin1Char('0')), "More");
    const QString file = fx->env->writeList("Doors", mine);
    QByteArray theirs = EditorFixture::bytes(file);
    if (action == "add") {
        theirs.replace(theirs.size() - 2, 2, "XY");
    } else {
        QStringList swapped = mine;
        swapped.swapItemsAt(0, 1);
        theirs = (swapped.join("\r\n") + "\r\n").toUtf8();
    }
    UnstampedRewrite colleague(file);
    Newlib *w = fx->open();
    EditorFixture::choose(libraryBox(w, "Combo2"), "Doors");
    libedit::ListLinesView *list = linesView(w, "List1");
    if (action == "remove") {
        list->setCurrentRow(0);
        for (int row = 1; row < list->count(); ++row)   // scrolled through, row by row
            list->path(row);
    }
    if (!colleague.rewrite(theirs))
        QSKIP("This file system stamps every write through a mapping: the rewrite shows in its times.");

    const auto act = [&] {
        if (action == "add")
            fx->add({"added.dwg"});
        else
            toolButton(w, "Command2")->click();
        fx->waitForWrites();
    };
    act();
    QCOMPARE(fx->dialogs.titles(), QStringList({"Library List"}));
    QVERIFY2(fx->dialogs.prompts().value(0).contains("changed by someone else"), qPrintable(fx->dialogs.prompts().value(0)));
    QCOMPARE(EditorFixture::bytes(file), theirs);
    const QString doorA = QDir(fx->drawings).filePath("aa.dwg");
    QCOMPARE(fx->shown().value(action == "add" ? 0 : 1), doorA);

    // The repeat, on the list as it is now.
    fx->dialogs.clear();
    if (action == "remove")
        list->setCurrentRow(1);
    act();
    QCOMPARE(fx->dialogs.titles(), QStringList());
    if (action == "add") {
        QCOMPARE(EditorFixture::bytes(file), theirs + "\r\n" + fx->line("added.dwg", "ADDED").toUtf8() + "\r\n");
    } else {
        QStringList left = mine;
        left.removeAt(0);
        QCOMPARE(EditorFixture::bytes(file), (left.join("\r\n") + "\r\n").toUtf8());
    }
}

// An administrator moves the master folder aside and copies it back while
// the editor is open (a restore, a move to a larger disk): no change goes
// into the folder moved aside, which nobody uses any more, nor into the copy
// the editor never read. The user is told, naming the folder, and both keep
// their bytes.
void TestNewlib::aFolderMovedAsideGetsNoWrite_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("add to a library") << "add";
    QTest::newRow("save a new library") << "save";
    QTest::newRow("rename a library") << "rename";
    QTest::newRow("delete a library") << "delete";
}

void TestNewlib::aFolderMovedAsideGetsNoWrite()
{
    QFETCH(QString, change);
    fx->file("a.dwg");
    fx->file("b.dwg");
    const QString master = fx->env->tempDir() + "/master", aside = master + ".old";
    QVERIFY(QDir().mkpath(master));
    fx->env->setMaster(master);
    fx->links.master = library::MasterFolder(master);
    fx->env->writeIndex({"Doors"});
    fx->env->writeList("Doors", {fx->line("a.dwg", "A")});
    Newlib *w = fx->open();
    if (change == "add")
        EditorFixture::choose(libraryBox(w, "Combo2"), "Doors");

    QVERIFY(QDir().rename(master, aside));
    QCOMPARE(QProcess::execute("cp", {"-a", aside, master}), 0);
    const auto snapshot = [](const QString &folder) {
        QStringList files;
        for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
            files << name + "=" + EditorFixture::bytes(folder + "/" + name);
        return files;
    };
    const QStringList before = snapshot(master);
    QCOMPARE(snapshot(aside), before);

    if (change == "add") {
        fx->add({"b.dwg"});
    } else if (change == "save") {
        textBox(w, "Text1")->setText("Windows");
        toolButton(w, "Command9")->click();
        fx->waitForWrites();
    } else if (change == "rename") {
        EditorFixture::choose(libraryBox(w, "Combo1"), "Doors");
        textBox(w, "Text2")->setText("Portals");
        button(w, "Command4")->click();
        fx->waitForWrites();
    } else {
        fx->dialogs.answers = {vbYes};
        EditorFixture::choose(libraryBox(w, "Combo3"), "Doors");
        toolButton(w, "Command6")->click();
        fx->waitForWrites();
    }
    const QString told = fx->dialogs.prompts().join("\n");
    QVERIFY2(told.contains("The folder " + master + " was moved or replaced while Quorvel was running"), qPrintable(told));
    QVERIFY2(!told.contains("does not exist"), qPrintable(told));
    QCOMPARE(snapshot(master), before);
    QCOMPARE(snapshot(aside), before);
}

// A member hard-links a file of their own elsewhere (group-writable, as a
// shared file is) into the master folder as a library's list. An Add is
// written to the list, never through the link into the other file.
void TestNewlib::anAddThroughAHardLinkLeavesTheOtherNameAlone()
{
    fx->file("a.dwg");
    fx->file("b.dwg");
    const QString other = fx->env->tempDir() + "/other";
    QVERIFY(QDir().mkpath(other));
    const QByteArray archived = "/archive/kept.dwg;KEPT\r\n";
    QVERIFY(putBytes(other + "/archive.lst", archived));
    fx->env->writeIndex({"Doors"});
    const QString doors = QDir(fx->env->masterDir()).filePath("Doors.lst");
    QCOMPARE(::link(QFile::encodeName(other + "/archive.lst").constData(), QFile::encodeName(doors).constData()), 0);
    Newlib *w = fx->open();
    EditorFixture::choose(libraryBox(w, "Combo2"), "Doors");
    fx->add({"b.dwg"});
    QCOMPARE(fx->dialogs.titles(), QStringList());
    QCOMPARE(fileBytes(other + "/archive.lst"), archived);
    QCOMPARE(fileBytes(doors), archived + fx->line("b.dwg", "B").toUtf8() + "\r\n");
    QCOMPARE(fx->shown(), (QStringList{"/archive/kept.dwg", QDir(fx->drawings).filePath("b.dwg")}));
}

// A new library given drawings and then left by Reset leaves no list behind:
// the same name typed again starts an empty library, as it shows, and no
// list with the old drawings is there for the next Add to replace.
void TestNewlib::resetTakesBackTheNewLibrarysList()
{
    for (const char *name : {"a.dwg", "b.dwg", "c.dwg", "d.dwg", "e.dwg"})
        fx->file(name);
    Newlib *w = fx->open();
    textBox(w, "Text1")->setText("Temp B");
    fx->add({"a.dwg", "b.dwg", "c.dwg", "d.dwg", "e.dwg"});
    const QString file = QDir(fx->env->masterDir()).filePath("Temp B.lst");
    QCOMPARE(AppEnv::lines(file).size(), 5);
    toolButton(w, "Command8")->click();   // Reset
    QVERIFY(!QFile::exists(file));
    textBox(w, "Text1")->setText("Temp B");
    QCOMPARE(fx->shown(), QStringList());
    fx->add({"a.dwg"});
    QCOMPARE(AppEnv::lines(file), QStringList({fx->line("a.dwg", "A")}));
    QCOMPARE(fx->dialogs.titles(), QStringList());
}

// Whoever may rename what a folder on the way to the master folder holds may
// swap the master folder, or a folder above it, between two starts: Set Path
// keeps the folder chosen and says once which folders those are, nearest
// first, with what to do. The tree is share/team/master, reached through a
// link mine/team -> ../share/team where said.
void TestNewlib::setPathNamesTheFoldersOthersMayRenameIn_data()
{
    QTest::addColumn<int>("shareMode");
    QTest::addColumn<int>("teamMode");
    QTest::addColumn<bool>("teamNotOurs");   // team belongs to another user
    QTest::addColumn<bool>("throughLink");
    QTest::addColumn<QStringList>("named");  // nearest first
    QTest::newRow("owner only") << 0755 << 0755 << false << false << QStringList();
    QTest::newRow("group may write") << 0755 << 0775 << false << false << QStringList{"share/team"};
    QTest::newRow("everyone may write") << 0755 << 0777 << false << false << QStringList{"share/team"};
    QTest::newRow("everyone, each to their own (sticky)") << 0755 << 01777 << false << false << QStringList();
    QTest::newRow("another user's") << 0755 << 0755 << true << false << QStringList{"share/team"};
    QTest::newRow("members may write above") << 02775 << 0755 << false << false << QStringList{"share"};
    QTest::newRow("members may write in both") << 02775 << 0775 << false << false << QStringList{"share/team", "share"};
    QTest::newRow("sticky above another user's") << 01777 << 0755 << true << false
                                                 << QStringList{"share/team", "share"};
    QTest::newRow("beyond a link") << 02775 << 0755 << false << true << QStringList{"share"};
}

void TestNewlib::setPathNamesTheFoldersOthersMayRenameIn()
{
    QFETCH(int, shareMode);
    QFETCH(int, teamMode);
    QFETCH(bool, teamNotOurs);
    QFETCH(bool, throughLink);
    QFETCH(QStringList, named);
    if (teamNotOurs && ::geteuid() != 0)
        QSKIP("only root can give a folder to another user");
    const QString top = fx->env->tempDir(), share = top + "/share", team = share + "/team";
    QVERIFY(QDir().mkpath(team + "/master") && QDir().mkpath(top + "/mine"));
    QVERIFY(QFile::link("../share/team", top + "/mine/team"));
    platform::writeLines(team + "/master/Quorvel.ini", {"[Library]", "libnum=0"});
    const auto setMode = [](const QString &folder, int mode) {
        return ::chmod(QFile::encodeName(folder).constData(), mode_t(mode)) == 0;
    };
    // Whatever the umask, nothing but the folders of the case is open.
    QVERIFY(setMode(top, 0755) && setMode(top + "/mine", 0755) && setMode(share, shareMode) && setMode(team, teamMode));
    if (teamNotOurs)
        QCOMPARE(::chown(QFile::encodeName(team).constData(), 4242, gid_t(-1)), 0);
    const QString chosen = (throughLink ? top + "/mine/team" : team) + "/master";

    Newlib *w = fx->open();
    toolButton(w, "Command14")->click();
    auto *d = platform::forms::find<QVYpath>();
    QVERIFY(d);
    child<QLineEdit>(d, "Text1")->setText(chosen);
    child<QToolButton>(d, "Command11")->click();
    QTRY_VERIFY(!platform::forms::find<QVYpath>());
    QCOMPARE(platform::GetPrivateProfileString("Path", "QVLpath", "", fx->env->appIni()), chosen);
    QCOMPARE(fx->dialogs.boxes.size(), named.isEmpty() ? 0 : 1);
    if (!named.isEmpty()) {
        const QString prompt = fx->dialogs.prompts().value(0);
        QStringList folders;
        for (const QString &line : prompt.split("\r\n"))
            if (line.startsWith(top + "/"))
                folders << line.mid(top.size() + 1).section(" (", 0, 0);
        QCOMPARE(folders, named);
        QVERIFY2(prompt.contains("writable by its owner only"), qPrintable(prompt));
    }
    QVERIFY(setMode(share, 0755) && setMode(team, 0755));
}

void TestNewlib::anAddKeepsEveryOtherLineByteForByte()
{
    fx->file("a.dwg");
    fx->env->writeIndex({"Lib"});
    const QString file = QDir(fx->env->masterDir()).filePath("Lib.lst");
    const QByteArray before = "C:\\Bl\xf6" "cke\\T\xfcr.dwg;T\xdcR\r\n/m/Fl\xc3\xbcgel.dwg;FL\xc3\x9cGEL\n\r\n/m/plain.dwg;PLAIN";
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(before) == before.size());
    f.close();
    Newlib *w = fx->open();
    EditorFixture::choose(libraryBox(w, "Combo2"), "Lib");
    QCOMPARE(fx->shown(), (QStringList{QStringLiteral("C:\\Bl\u00f6cke\\T\u00fcr.dwg"), QStringLiteral("/m/Fl\u00fcgel.dwg"), "",
                                       "/m/plain.dwg"}));
    fx->add({"a.dwg"});
    QVERIFY(fx->dialogs.boxes.isEmpty());
    QCOMPARE(EditorFixture::bytes(file), before + "\r\n" + fx->line("a.dwg", "A").toUtf8() + "\r\n");
    QCOMPARE(fx->shown().size(), 5);
    QCOMPARE(textBox(w, "Text7")->text(), QString("5"));
}

// A colleague's pipe where a list belongs, whether there when the library is
// opened or put there while it is shown: the editor says the list cannot be
// read, or cannot be written, and never waits on it.
void TestNewlib::aPipeInPlaceOfTheListIsToldAtOnce()
{
    fx->file("a.dwg");
    fx->env->writeIndex({"Lib"});
    const QString file = fx->env->writeList("Lib", {fx->line("a.dwg", "A")});
    Newlib *w = fx->open();
    const auto madePipe = [&] { return QFile::remove(file) && ::mkfifo(QFile::encodeName(file).constData(), 0666) == 0; };
    EditorFixture::choose(libraryBox(w, "Combo2"), "Lib");
    QCOMPARE(fx->shown().size(), 1);
    QVERIFY(madePipe());
    PipeRescue rescue(file);
    linesView(w, "List1")->setCurrentRow(0);   // reads the line's label from the file
    fx->add({"a.dwg"});
    // Told first that the change was not made; the list, unreadable, is
    // then said and shown no more as the window reads it again.
    const QStringList unwritten = fx->dialogs.titles(), unwrittenSaid = fx->dialogs.prompts();
    fx->dialogs.clear();
    EditorFixture::choose(libraryBox(w, "Combo2"), "Lib");
    QVERIFY2(!rescue.finish(), "the editor waited on the pipe");
    QCOMPARE(unwritten.value(0), QString("Library List"));
    QVERIFY2(unwrittenSaid.value(0).startsWith("The library list could not be written:\r\n" + file),
             qPrintable(unwrittenSaid.join(" | ")));
    QCOMPARE(fx->dialogs.titles(), QStringList{"Library List Unreadable"});
    QVERIFY2(fx->dialogs.prompts().value(0).startsWith(file + " could not be read: "),
             qPrintable(fx->dialogs.prompts().join(" | ")));
    QCOMPARE(linesView(w, "List1")->count(), 0);
}

void TestNewlib::indexDecisions_data()
{
    QTest::addColumn<QString>("steps");         // "; "-separated: type X, add X, save, done, open X, rename X Y, delete X [as TYPED]
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QStringList>("index");
    QTest::addColumn<QStringList>("lists");     // list files afterwards
    QTest::addColumn<QString>("del");           // [LibLoad] del afterwards
    QTest::addColumn<QStringList>("titles");    // message boxes shown

    const QStringList start = {"Zeta", "Alpha", "Mid"};   // untouched: the order written
    const QStringList startLists = {"Alpha.lst", "Mid.lst", "Zeta.lst"};
    const QString newQ = "New Library Save Confirmation", libQ = "Library Save Confirmation";
    QTest::newRow("new, done, yes") << "type Beta; done" << QList<int>{vbYes} << QStringList({"Alpha", "Beta", "Mid", "Zeta"})
                                    << QStringList({"Alpha.lst", "Beta.lst", "Mid.lst", "Zeta.lst"}) << "1" << QStringList({newQ});
    QTest::newRow("new, done, no") << "type Beta; done" << QList<int>{vbNo} << start << startLists << "0" << QStringList({newQ});
    QTest::newRow("new+add, done, no") << "type Beta; add a.dwg; done" << QList<int>{vbNo} << start << startLists << "0"
                                       << QStringList({libQ});
    QTest::newRow("new+add, done, yes") << "type Beta; add a.dwg; done" << QList<int>{vbYes}
                                        << QStringList({"Alpha", "Beta", "Mid", "Zeta"})
                                        << QStringList({"Alpha.lst", "Beta.lst", "Mid.lst", "Zeta.lst"}) << "1" << QStringList({libQ});
    QTest::newRow("saved, then new, no to both") << "type Beta; add a.dwg; save; type Gamma; done" << QList<int>{vbNo, vbNo}
                                                 << QStringList({"Alpha", "Beta", "Mid", "Zeta"})
                                                 << QStringList({"Alpha.lst", "Beta.lst", "Mid.lst", "Zeta.lst"}) << "1"
                                                 << QStringList({libQ, newQ});
    // A list made for a name the user then left is not kept: it would hold
    // that name against a new library though no box lists it.
    QTest::newRow("new+add, renamed, no to both") << "type Beta; add a.dwg; type Gamma; done" << QList<int>{vbNo, vbNo}
                                                  << start << startLists << "0" << QStringList({libQ, newQ});
    QTest::newRow("new+add, renamed, yes") << "type Beta; add a.dwg; type Gamma; done" << QList<int>{vbYes}
                                           << QStringList({"Alpha", "Gamma", "Mid", "Zeta"})
                                           << QStringList({"Alpha.lst", "Gamma.lst", "Mid.lst", "Zeta.lst"}) << "1"
                                           << QStringList({libQ});
    QTest::newRow("new+add, reset, done") << "type Beta; add a.dwg; reset; done" << QList<int>{} << start << startLists
                                          << "0" << QStringList();
    // Typed again after it was left, the name is the user's to use: its list
    // starts empty, as the list shown does, and is not told as another's.
    QTest::newRow("new+add, reset, same name, add") << "type Beta; add a.dwg; reset; type Beta; add a.dwg; done"
                                                    << QList<int>{vbYes} << QStringList({"Alpha", "Beta", "Mid", "Zeta"})
                                                    << QStringList({"Alpha.lst", "Beta.lst", "Mid.lst", "Zeta.lst"}) << "1"
                                                    << QStringList({libQ});
    QTest::newRow("new+add, reset, same name, save") << "type Beta; add a.dwg; reset; type Beta; save" << QList<int>{}
                                                     << QStringList({"Alpha", "Beta", "Mid", "Zeta"})
                                                     << QStringList({"Alpha.lst", "Beta.lst", "Mid.lst", "Zeta.lst"}) << "1"
                                                     << QStringList();
    // The close box asks what Done asks.
    QTest::newRow("new+add, close box, yes") << "type Beta; add a.dwg; close" << QList<int>{vbYes}
                                             << QStringList({"Alpha", "Beta", "Mid", "Zeta"})
                                             << QStringList({"Alpha.lst", "Beta.lst", "Mid.lst", "Zeta.lst"}) << "1"
                                             << QStringList({libQ});
    QTest::newRow("new+add, close box, no") << "type Beta; add a.dwg; close" << QList<int>{vbNo} << start << startLists
                                            << "0" << QStringList({libQ});
    QTest::newRow("new, close box, no") << "type Beta; close" << QList<int>{vbNo} << start << startLists << "0"
                                        << QStringList({newQ});
    // A save that fails keeps the editor open with the library's list.
    QTest::newRow("close box, index cannot be written") << "type Beta; add a.dwg; disk full; close" << QList<int>{vbYes}
                                                        << start << QStringList({"Alpha.lst", "Beta.lst", "Mid.lst", "Zeta.lst"})
                                                        << "0" << QStringList({libQ, "Library Index"});
    QTest::newRow("existing opened, done") << "open Mid; done" << QList<int>{} << start << startLists << "0" << QStringList();
    QTest::newRow("save twice") << "type Beta; save; save" << QList<int>{} << QStringList({"Alpha", "Beta", "Mid", "Zeta"})
                                << QStringList({"Alpha.lst", "Beta.lst", "Mid.lst", "Zeta.lst"}) << "1" << QStringList();
    QTest::newRow("save, nothing chosen") << "save" << QList<int>{} << start << startLists << "0" << QStringList();
    QTest::newRow("existing name, any case") << "type alpha; save" << QList<int>{} << start << startLists << "0"
                                             << QStringList({"Library Save"});
    QTest::newRow("existing name, add refused") << "type ZETA; add a.dwg" << QList<int>{} << start << startLists << "0"
                                                << QStringList({"New Library"});
    QTest::newRow("orphan list kept on done/no") << "type Orphan; add a.dwg; done" << QList<int>{vbNo} << start
                                                 << QStringList({"Alpha.lst", "Mid.lst", "Orphan.lst", "Zeta.lst"}) << "0"
                                                 << QStringList({"New Library", newQ});
    QTest::newRow("name with slash") << "type a/b; add a.dwg" << QList<int>{} << start << startLists << "0" << QStringList({"New Library"});
    QTest::newRow("name dotdot") << "type ..; save" << QList<int>{} << start << startLists << "0" << QStringList({"Library Save"});
    QTest::newRow("rename") << "rename Alpha Omega" << QList<int>{} << QStringList({"Mid", "Omega", "Zeta"})
                            << QStringList({"Mid.lst", "Omega.lst", "Zeta.lst"}) << "1" << QStringList();
    QTest::newRow("rename onto existing") << "rename Alpha mid" << QList<int>{} << start << startLists << "0"
                                          << QStringList({"Rename Library"});
    QTest::newRow("rename to backslash") << "rename Alpha x\\y" << QList<int>{} << start << startLists << "0"
                                         << QStringList({"Rename Library"});
    QTest::newRow("rename, no new name") << "rename Alpha " << QList<int>{} << start << startLists << "0"
                                         << QStringList({"No Library Selected"});
    QTest::newRow("delete, yes") << "delete Mid" << QList<int>{vbYes} << QStringList({"Alpha", "Zeta"})
                                 << QStringList({"Alpha.lst", "Zeta.lst"}) << "1" << QStringList({"Library Delete Confirmation"});
    QTest::newRow("delete, no") << "delete Mid" << QList<int>{vbNo} << start << startLists << "0"
                                << QStringList({"Library Delete Confirmation"});
    // A name typed over the box's choice names no library: nothing is asked,
    // deleted or said to have left the index.
    QTest::newRow("delete, name typed over") << "delete Mid as Nothing" << QList<int>{vbYes} << start << startLists << "0"
                                             << QStringList({"No Library Selected"});
    QTest::newRow("delete, typed name of a list no library owns") << "delete Mid as Orphan" << QList<int>{vbYes} << start
                                                                  << QStringList({"Alpha.lst", "Mid.lst", "Orphan.lst", "Zeta.lst"})
                                                                  << "0" << QStringList({"No Library Selected"});
    // Told once, by the editor; the new library's list stays for another try.
    QTest::newRow("index cannot be written") << "type Beta; disk full; save" << QList<int>{} << start
                                             << QStringList({"Alpha.lst", "Beta.lst", "Mid.lst", "Zeta.lst"}) << "0"
                                             << QStringList({"Library Index"});
    // Said with what happened; the list stays as it was.
    QTest::newRow("list cannot be written") << "open Mid; disk full; add a.dwg" << QList<int>{} << start << startLists << "0"
                                            << QStringList({"Library List"});
    // The name leaves the index, and the user hears that no file went.
    QTest::newRow("delete, list file missing") << "lose Mid; delete Mid" << QList<int>{vbYes} << QStringList({"Alpha", "Zeta"})
                                               << QStringList({"Alpha.lst", "Zeta.lst"}) << "1"
                                               << QStringList({"Library Delete Confirmation", "Delete Library"});
}

void TestNewlib::indexDecisions()
{
    QFETCH(QString, steps);
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, index);
    QFETCH(QStringList, lists);
    QFETCH(QString, del);
    QFETCH(QStringList, titles);
    fx->file("a.dwg");
    // The index in another order than the boxes'.
    fx->env->writeIndex({"Zeta", "Alpha", "Mid"});
    for (const char *n : {"Alpha", "Mid", "Zeta"})
        fx->env->writeList(n, {fx->line("a.dwg", QString(n).toUpper())});
    if (steps.contains("Orphan"))
        fx->env->writeList("Orphan", {fx->line("a.dwg", "MINE")});
    const QByteArray alphaBefore = EditorFixture::bytes(QDir(fx->env->masterDir()).filePath("Alpha.lst"));
    fx->dialogs.answers = answers;
    Newlib *w = fx->open();
    std::optional<FileSizeLimit> fullDisk;
    for (const QString &step : steps.split("; ")) {
        const QStringList p = step.split(' ');
        if (p[0] == "disk")
            fullDisk.emplace(QFileInfo(fx->env->sharedIni()).size() + 4);
        else if (fx->act(w, p))
            continue;
        else if (p[0] == "lose")
            QVERIFY(QFile::remove(QDir(fx->env->masterDir()).filePath(p[1] + ".lst")));
        else if (p[0] == "rename") {
            EditorFixture::choose(libraryBox(w, "Combo1"), p[1]);
            textBox(w, "Text2")->setText(p[2]);
            button(w, "Command4")->click();
            fx->waitForWrites();
        } else if (p[0] == "delete") {
            libedit::LibraryBox *box = libraryBox(w, "Combo3");
            EditorFixture::choose(box, p[1]);
            if (p.size() == 4) {   // "as NAME": dropped, closed without a choice, typed over
                box->showPopup();
                box->hidePopup();
                box->setEditText(p[3]);
            }
            toolButton(w, "Command6")->click();
            fx->waitForWrites();
        }
    }
    const bool wasFull = fullDisk.has_value();
    fullDisk.reset();
    QCOMPARE(fx->dialogs.titles(), titles);
    if (wasFull)
        QVERIFY(fx->dialogs.prompts().join("\n").contains("The disk is full."));
    QCOMPARE(indexNames(fx->env->sharedIni()), index);
    QCOMPARE(platform::GetPrivateProfileInt("Library", "libnum", -1, fx->env->sharedIni()), int(index.size()));
    QCOMPARE(fx->listFiles(), lists);
    QCOMPARE(fx->env->userSetting("LibLoad", "del"), del);
    if (del == "1")
        QVERIFY(AppEnv::lines(fx->env->userIni()).contains("LastLoad= "));
    const bool closed = (steps.endsWith("done") || steps.endsWith("close")) && !wasFull;
    QCOMPARE(fx->editor() == nullptr, closed);
    QCOMPARE(fx->mainWindowShown, closed ? 1 : 0);
    if (steps.startsWith("rename Alpha Omega")) {
        QCOMPARE(EditorFixture::bytes(QDir(fx->env->masterDir()).filePath("Omega.lst")), alphaBefore);
        QCOMPARE(libraryBox(w, "Combo1")->currentText(), QString("Omega"));
        QCOMPARE(textBox(w, "Text2")->text(), QString());
        QCOMPARE(libraryBox(w, "Combo2")->names(), QStringList({"Mid", "Omega", "Zeta"}));
        QCOMPARE(w->mode(), Newlib::Mode::Existing);
    }
    if (steps.contains("delete"))
        QCOMPARE(w->mode(), Newlib::Mode::NoLibrary);
    if (steps.contains("Orphan"))
        QCOMPARE(AppEnv::lines(QDir(fx->env->masterDir()).filePath("Orphan.lst")).size(), 1);
    // A new library holds what was added since its name was last typed.
    if (lists.contains("Beta.lst"))
        QCOMPARE(AppEnv::lines(QDir(fx->env->masterDir()).filePath("Beta.lst")).size(),
                 steps.section("type Beta", -1).count("add "));
}

void TestNewlib::namesTheIndexCannotKeepAreRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("way");   // save, add, rename
    QTest::addColumn<QString>("reason");
    const QString blank = "begin or end with a blank", quotes = "wrapped in quotes";
    QTest::newRow("trailing blank, save") << "Beta " << "save" << blank;
    QTest::newRow("leading blank, add") << " Beta" << "add" << blank;
    QTest::newRow("trailing no-break space, rename") << QString("Beta\u00a0") << "rename" << blank;
    QTest::newRow("double quotes, save") << "\"Beta\"" << "save" << quotes;
    QTest::newRow("single quotes, rename") << "'Beta'" << "rename" << quotes;
    // Its list could be made, but never rewritten: the rewrite's files would
    // not fit the file system.
    const QString tooLong = "too long", longName(246, QLatin1Char('B'));
    QTest::newRow("too long, add") << longName << "add" << tooLong;
    QTest::newRow("too long, save") << longName << "save" << tooLong;
    QTest::newRow("too long, rename") << longName << "rename" << tooLong;
}

// The index reads its names back trimmed and unquoted: such a name would
// come back as another whose list file does not exist. A name too long for
// the file system would make a library no edit could change. Each is
// refused with the reason, and nothing is written.
void TestNewlib::namesTheIndexCannotKeepAreRefused()
{
    QFETCH(QString, name);
    QFETCH(QString, way);
    QFETCH(QString, reason);
    fx->file("a.dwg");
    fx->env->writeIndex({"Alpha"});
    fx->env->writeList("Alpha", {fx->line("a.dwg", "A")});
    Newlib *w = fx->open();
    if (way == "rename") {
        EditorFixture::choose(libraryBox(w, "Combo1"), "Alpha");
        textBox(w, "Text2")->setText(name);
        button(w, "Command4")->click();
        fx->waitForWrites();
    } else {
        textBox(w, "Text1")->setText(name);
        if (way == "add")
            fx->add({"a.dwg"});
        else {
            toolButton(w, "Command9")->click();
            fx->waitForWrites();
        }
    }
    QCOMPARE(fx->dialogs.boxes.size(), 1);
    QVERIFY2(fx->dialogs.prompts().first().contains(reason), qPrintable(fx->dialogs.prompts().first()));
    QCOMPARE(indexNames(fx->env->sharedIni()), QStringList({"Alpha"}));
    QCOMPARE(fx->listFiles(), QStringList({"Alpha.lst"}));
}

// An index changed by hand or by a colleague may name a list outside the
// master folder: choosing it, typing it into the library box and adding to
// it are all refused, and the file there is never read or written.
void TestNewlib::anEntryOutsideTheFolderIsNeverOpenedOrWritten()
{
    fx->file("a.dwg");
    const QString bad = "../outside/Notes";
    QVERIFY(QDir(fx->env->masterDir()).mkpath("../outside"));
    const QString outside = fx->env->writeList(bad, {fx->line("a.dwg", "THEIRS")});
    const QByteArray before = EditorFixture::bytes(outside);
    const QDir outsideDir(fx->env->masterDir() + "/../outside");
    const QStringList filesBefore = outsideDir.entryList(QDir::Files | QDir::Hidden);
    fx->env->writeIndex({bad, "Alpha"});
    fx->env->writeList("Alpha", {});
    Newlib *w = fx->open();

    EditorFixture::choose(libraryBox(w, "Combo2"), bad);
    QCOMPARE(fx->shown(), QStringList());
    fx->add({"a.dwg"});
    // Typed into the box rather than chosen: the same refusal.
    libraryBox(w, "Combo2")->setEditText(bad);
    fx->add({"a.dwg"});
    QCOMPARE(fx->dialogs.titles(), QStringList({"Library Name", "Library Name", "Library Name"}));
    QVERIFY2(fx->dialogs.prompts().first().contains(bad) && fx->dialogs.prompts().first().contains("refused"),
             qPrintable(fx->dialogs.prompts().first()));
    QCOMPARE(fx->shown(), QStringList());
    QCOMPARE(EditorFixture::bytes(outside), before);
    QCOMPARE(outsideDir.entryList(QDir::Files | QDir::Hidden), filesBefore);
}

// A pipe in the index's place: the editor says at once that the index
// cannot be read, rather than showing a folder without libraries, and a
// save does not write through it.
void TestNewlib::aPipeIndexIsToldAtLoad()
{
    const QString ini = fx->env->sharedIni();
    QFile::remove(ini);
    QVERIFY(::mkfifo(QFile::encodeName(ini).constData(), 0666) == 0);
    Newlib *w = fx->open();
    QCOMPARE(fx->dialogs.titles(), QStringList({"Library Index"}));
    QVERIFY2(fx->dialogs.prompts().first().contains(ini + " could not be read"), qPrintable(fx->dialogs.prompts().first()));
    QCOMPARE(libraryBox(w, "Combo2")->count(), 0);
    textBox(w, "Text1")->setText("Beta");
    toolButton(w, "Command9")->click();
    fx->waitForWrites();
    QCOMPARE(fx->dialogs.titles().size(), 2);
    QVERIFY2(fx->dialogs.prompts().last().contains(ini), qPrintable(fx->dialogs.prompts().last()));
    QVERIFY(QFileInfo(ini).isFile() == false);
}

// An entry holding NUL, written by another program: listed, refused when
// chosen, and written back whole when another library is saved.
// A list made for a new library the user then leaves goes from the folder it
// was made in, reached by the handle it was made through: a colleague who
// swaps the master folder for a link to someone's private folder in the
// meantime does not get a file there of the same name removed.
void TestNewlib::aListLeftUnsavedGoesFromTheFolderItWasMadeIn()
{
    fx->file("a.dwg");
    fx->env->writeIndex({"Alpha"});
    fx->env->writeList("Alpha", {});
    Newlib *w = fx->open();
    textBox(w, "Text1")->setText("Beta");
    fx->add({"a.dwg"});
    const QString master = fx->env->masterDir(), moved = master + ".moved";
    QVERIFY(QFileInfo::exists(master + "/Beta.lst"));

    QTemporaryDir victim;
    QFile notes(victim.filePath("Beta.lst"));
    QVERIFY(notes.open(QIODevice::WriteOnly) && notes.write("the victim's notes\n") > 0);
    notes.close();
    QVERIFY(QDir().rename(master, moved));
    QVERIFY(QFile::link(victim.path(), master));

    toolButton(w, "Command8")->click();   // Reset: the new library is left
    toolButton(w, "Command11")->click();  // Done
    fx->waitForWrites();
    const bool victimKept = EditorFixture::bytes(victim.filePath("Beta.lst")) == "the victim's notes\n";
    const bool madeGone = !QFileInfo::exists(moved + "/Beta.lst");
    QVERIFY(QFile::remove(master) && QDir().rename(moved, master));
    QVERIFY(victimKept);
    QVERIFY(madeGone);
}

void TestNewlib::aNulEntryIsRefusedAndKeptWhole()
{
    const QString ini = fx->env->sharedIni();
    QFile f(ini);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray("[Library]\r\nlibnum=2\r\nlib1=Do\0ors\r\nlib2=Alpha\r\n", 46));
    f.close();
    const QString nul = QStringLiteral("Do") + QChar(u'\0') + QStringLiteral("ors");
    Newlib *w = fx->open();
    QCOMPARE(libraryBox(w, "Combo2")->names(), QStringList({"Alpha", nul}));
    EditorFixture::choose(libraryBox(w, "Combo2"), nul);
    QCOMPARE(fx->dialogs.titles(), QStringList({"Library Name"}));
    QVERIFY(fx->dialogs.prompts().first().contains("refused"));

    textBox(w, "Text1")->setText("Beta");
    toolButton(w, "Command9")->click();
    fx->waitForWrites();
    QCOMPARE(fx->dialogs.titles(), QStringList({"Library Name"}));
    const QByteArray bytes = EditorFixture::bytes(ini);
    QVERIFY2(bytes.contains(QByteArray("\r\nlib3=Do\0ors\r\n", 15)), bytes.constData());
    QVERIFY(!bytes.contains("\r\nors"));
    QCOMPARE(indexNames(ini), QStringList({"Alpha", "Beta", nul}));
}

void TestNewlib::renameOrDeleteElsewhereWaitsForTheListAndIsTold_data()
{
    QTest::addColumn<QStringList>("colleague");   // what the other editor does
    QTest::addColumn<QStringList>("index");       // afterwards
    QTest::addColumn<QStringList>("lists");
    QTest::addColumn<bool>("waits");              // for the list's lock
    QTest::newRow("rename") << QStringList{"rename", "Alpha", "Omega"} << QStringList{"Mid", "Omega"}
                            << QStringList{"Mid.lst", "Omega.lst"} << true;
    QTest::newRow("delete") << QStringList{"delete", "Alpha"} << QStringList{"Mid"} << QStringList{"Mid.lst"} << true;
    // Its list left behind: no longer written as a library all the same.
    QTest::newRow("index only") << QStringList{"unindex", "Alpha"} << QStringList{"Mid"}
                                << QStringList{"Alpha.lst", "Mid.lst"} << false;
}

// A colleague renames or deletes the library this editor has open. A
// rewrite under way (the list's lock held here) ends before the rename or
// delete, which waits for it, so its line goes with the list. This editor's
// next change finds the library gone from the index: it says so, writes
// nothing, makes no list under the old name, and shows the index as it is.
void TestNewlib::renameOrDeleteElsewhereWaitsForTheListAndIsTold()
{
    QFETCH(QStringList, colleague);
    QFETCH(QStringList, index);
    QFETCH(QStringList, lists);
    QFETCH(bool, waits);
    fx->file("a.dwg");
    fx->file("b.dwg");
    fx->file("c.dwg");
    fx->env->writeIndex({"Alpha", "Mid"});
    const QString alpha = fx->env->writeList("Alpha", {fx->line("a.dwg", "A")});
    fx->env->writeList("Mid", {});
    Newlib *w = fx->open();
    EditorFixture::choose(libraryBox(w, "Combo2"), "Alpha");

    Child other(QStringList{"--colleague", fx->env->masterDir()} + colleague);
    QVERIFY(other.says("ready"));
    {
        const platform::FileLock rewriteUnderWay(alpha);
        other.tell();
        if (waits) {
            // Until the colleague waits for the list, or (the fault) gets on without it.
            while (!lockWaitedFor(alpha) && !other.process.canReadLine())
                other.process.waitForReadyRead(5);
            QVERIFY2(lockWaitedFor(alpha), "the rename or delete did not wait for the list's lock");
            QVERIFY(QFile::exists(alpha));
            // The rewrite, finished under the lock it holds.
            const platform::FileFault added = platform::changeFile(alpha, [&](QByteArray &content, bool) {
                content += (fx->line("b.dwg", "B") + "\r\n").toUtf8();
                return platform::FileFault{};
            });
            QVERIFY(added.ok());
        }
    }
    QVERIFY(other.says("done"));
    QVERIFY(other.succeeds());
    if (colleague[0] == "rename")
        QCOMPARE(AppEnv::lines(QDir(fx->env->masterDir()).filePath("Omega.lst")),
                 QStringList({fx->line("a.dwg", "A"), fx->line("b.dwg", "B")}));
    const QByteArray left = EditorFixture::bytes(alpha);

    fx->add({"c.dwg"});
    QCOMPARE(fx->dialogs.titles(), QStringList({"Library Renamed or Deleted"}));
    QCOMPARE(EditorFixture::bytes(alpha), left);   // not made again, nor written
    QCOMPARE(fx->listFiles(), lists);
    QCOMPARE(indexNames(fx->env->sharedIni()), index);
    QCOMPARE(libraryBox(w, "Combo2")->names(), index);
    QCOMPARE(w->mode(), Newlib::Mode::NoLibrary);
    QCOMPARE(fx->shown(), QStringList());
}

void TestNewlib::aWriteWaitingForAnotherWriterLeavesTheWindowAnswering_data()
{
    QTest::addColumn<QString>("ending");     // what ends the wait
    QTest::addColumn<QString>("told");       // in the one message then, "" for none
    QTest::addColumn<bool>("added");
    QTest::newRow("the lock comes") << "release" << "" << true;
    QTest::newRow("the user gives up") << "give up" << "nothing was written" << false;
    QTest::newRow("the window closed") << "close" << "nothing was written" << false;
    QTest::newRow("the lock comes past the old bound") << "past the old bound" << "" << true;
}

// Another writer holds the list's lock while the user adds a drawing: the
// window repaints and takes clicks all the while, says whom it waits for
// and how long it has waited, and offers to give up. The Add is made when
// the lock comes, however long it took, and not at all when the user gives
// up or closes the window (and is told so).
void TestNewlib::aWriteWaitingForAnotherWriterLeavesTheWindowAnswering()
{
    QFETCH(QString, ending);
    QFETCH(QString, told);
    QFETCH(bool, added);
    fx->file("a.dwg");
    fx->file("b.dwg");
    fx->env->writeIndex({"Lib"});
    const QString file = fx->env->writeList("Lib", {fx->line("a.dwg", "A")});
    SteppedClock clock;
    fx->links.waitClock = clock.clock();
    Newlib *w = fx->open();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    EditorFixture::choose(libraryBox(w, "Combo2"), "Lib");
    fx->pick({"b.dwg"});

    auto other = std::make_unique<platform::FileLock>(file);   // another writer, on another thread
    QVERIFY(other->isLocked());
    WindowServices window([w] { return w->isWriting(); });
    toolButton(w, "Command1")->click();
    QVERIFY(w->isWriting());
    {
        QTRY_VERIFY(waiting(w)->isVisible());
        const QString says = waiting(w)->findChild<QLabel *>()->text();
        QVERIFY2(says.startsWith("The library list is in use by another user; your change is made as soon as they "
                                 "finish, unless you give up.")
                     && says.contains(QString("Process %1 on this computer holds its lock").arg(QCoreApplication::applicationPid()))
                     && says.endsWith("Your change has waited 0 s so far."),
                 qPrintable(says));
        // A click on a file is answered while the lock is held.
        const int row = fileListBox(w, "File1")->fileNames().indexOf("a.dwg");
        QTest::mouseClick(fileListBox(w, "File1")->viewport(), Qt::LeftButton, {},
                          fileListBox(w, "File1")->visualItemRect(fileListBox(w, "File1")->item(row)).center());
        fx->waitForPreview();
        QCOMPARE(textArea(w, "Text3")->toPlainText(), "Error Loading: " + QDir(fx->drawings).filePath("a.dwg"));
        QTRY_VERIFY(window.served >= 20);
        QVERIFY(w->isWriting());
        QCOMPARE(fx->dialogs.titles(), QStringList());
    }
    if (ending == "past the old bound") {
        // Time enough for the wait the bar once broke off: it goes on, and says so.
        clock.pass(std::chrono::milliseconds(platform::LockWait::kDefaultMs) + std::chrono::seconds(62));
        QTRY_VERIFY2(waiting(w)->findChild<QLabel *>()->text().endsWith("Your change has waited 1 min 12 s so far."),
                     qPrintable(waiting(w)->findChild<QLabel *>()->text()));
        QVERIFY(w->isWriting() && waiting(w)->isVisible());
        QCOMPARE(AppEnv::lines(file), QStringList({fx->line("a.dwg", "A")}));
    }
    if (ending == "release" || ending == "past the old bound")
        other.reset();
    else if (ending == "give up")
        waiting(w)->findChild<QPushButton *>()->click();
    else if (ending == "close")
        w->close();
    fx->waitForWrites();
    qInfo("the window's longest stall while the Add waited: %lld ms", window.longest);
    QVERIFY(window.served > 0);
    other.reset();
    if (told.isEmpty()) {
        QCOMPARE(fx->dialogs.titles(), QStringList());
    } else {
        QCOMPARE(fx->dialogs.titles(), QStringList({"Library List"}));
        QVERIFY2(fx->dialogs.prompts().value(0).contains(told), qPrintable(fx->dialogs.prompts().value(0)));
    }
    const QStringList lines = {fx->line("a.dwg", "A"), fx->line("b.dwg", "B")};
    QCOMPARE(AppEnv::lines(file), added ? lines : lines.mid(0, 1));
    if (ending == "close")
        QVERIFY(!fx->editor());
    else
        QCOMPARE(fx->shown().size(), added ? 2 : 1);
}

// A press that writes leaves the controls that would change the list as
// they look (a write made at once paints none of them twice), but takes no
// press of them until the write is made; one that waits for another
// writer's lock shows them held, and the Add pressed again meanwhile adds
// nothing more.
void TestNewlib::controlsHeldOnlyWhileAWriteWaits()
{
    fx->file("a.dwg");
    fx->file("b.dwg");
    fx->env->writeIndex({"Lib"});
    const QString file = fx->env->writeList("Lib", {fx->line("a.dwg", "A")});
    Newlib *w = fx->open();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    EditorFixture::choose(libraryBox(w, "Combo2"), "Lib");
    fx->pick({"b.dwg"});
    auto other = std::make_unique<platform::FileLock>(file);
    QVERIFY(other->isLocked());
    auto *buttons = w->findChild<QGroupBox *>("Frame6");
    QToolButton *add = toolButton(w, "Command1");
    add->click();
    QVERIFY(w->isWriting());
    QVERIFY(buttons->isEnabled() && add->isEnabled());
    QTest::mouseClick(add, Qt::LeftButton);
    QTRY_VERIFY(!buttons->isEnabled());
    other.reset();
    fx->waitForWrites();
    QTRY_VERIFY(buttons->isEnabled());
    QCOMPARE(AppEnv::lines(file), QStringList({fx->line("a.dwg", "A"), fx->line("b.dwg", "B")}));
    QCOMPARE(fx->dialogs.titles(), QStringList());
}

void TestNewlib::aLibraryChangeWaitingForAnotherWriterLeavesTheWindowAnswering_data()
{
    QTest::addColumn<QString>("gesture");       // save (of a new library), rename, delete
    QTest::addColumn<QString>("held");          // the file another writer holds: index, list
    QTest::addColumn<bool>("givenUp");          // the user gives up, rather than the lock coming
    QTest::addColumn<QString>("subject");       // what the bar says waits
    QTest::addColumn<QStringList>("index");     // afterwards
    QTest::addColumn<QStringList>("lists");
    const QStringList kept{"Lib"}, keptLists{"Lib.lst"};
    QTest::newRow("save, the index held") << "save" << "index" << false << "The library index" << QStringList{"Lib", "New"}
                                          << QStringList{"Lib.lst", "New.lst"};
    QTest::newRow("save given up") << "save" << "index" << true << "The library index" << kept
                                   << QStringList{"Lib.lst", "New.lst"};
    QTest::newRow("rename, the list held") << "rename" << "list" << false << "The library" << QStringList{"Moved"}
                                           << QStringList{"Moved.lst"};
    QTest::newRow("rename, the index held") << "rename" << "index" << false << "The library" << QStringList{"Moved"}
                                            << QStringList{"Moved.lst"};
    QTest::newRow("rename given up") << "rename" << "list" << true << "The library" << kept << keptLists;
    QTest::newRow("delete, the list held") << "delete" << "list" << false << "The library" << QStringList{} << QStringList{};
    QTest::newRow("delete, the index held") << "delete" << "index" << false << "The library" << QStringList{}
                                            << QStringList{};
    QTest::newRow("delete given up") << "delete" << "list" << true << "The library" << kept << keptLists;
}

// Another writer holds the index's or the library list's lock while the
// user saves a new library, renames or deletes one: the window answers all
// the while and names whom it waits for; the change is made whole once the
// lock comes, and the boxes show the index written. Given up, nothing is
// changed and the user is told so.
void TestNewlib::aLibraryChangeWaitingForAnotherWriterLeavesTheWindowAnswering()
{
    QFETCH(QString, gesture);
    QFETCH(QString, held);
    QFETCH(bool, givenUp);
    QFETCH(QString, subject);
    QFETCH(QStringList, index);
    QFETCH(QStringList, lists);
    fx->file("a.dwg");
    fx->env->writeIndex({"Lib"});
    const QString list = fx->env->writeList("Lib", {fx->line("a.dwg", "A")});
    const QByteArray indexBefore = EditorFixture::bytes(fx->env->sharedIni());
    Newlib *w = fx->open();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));

    auto other = std::make_unique<platform::FileLock>(held == "index" ? fx->env->sharedIni() : list);
    QVERIFY(other->isLocked());
    WindowServices window([w] { return w->isWriting(); });
    if (gesture == "save") {
        textBox(w, "Text1")->setText("New");
        toolButton(w, "Command9")->click();
    } else if (gesture == "rename") {
        EditorFixture::choose(libraryBox(w, "Combo1"), "Lib");
        textBox(w, "Text2")->setText("Moved");
        button(w, "Command4")->click();
    } else {
        fx->dialogs.answers = {vbYes};
        EditorFixture::choose(libraryBox(w, "Combo3"), "Lib");
        toolButton(w, "Command6")->click();
    }
    QVERIFY(w->isWriting());
    QTRY_VERIFY(waiting(w)->isVisible());
    const QString says = waiting(w)->findChild<QLabel *>()->text();
    QVERIFY2(says.startsWith(subject + " is in use by another user")
                 && says.contains(QString("Process %1 on this computer holds its lock").arg(QCoreApplication::applicationPid())),
             qPrintable(says));
    QTRY_VERIFY(window.served >= 20);
    QVERIFY(w->isWriting());
    QCOMPARE(EditorFixture::bytes(fx->env->sharedIni()), indexBefore);
    const QStringList asked = gesture == "delete" ? QStringList{"Library Delete Confirmation"} : QStringList{};
    QCOMPARE(fx->dialogs.titles(), asked);

    if (givenUp)
        waiting(w)->findChild<QPushButton *>()->click();
    else
        other.reset();
    fx->waitForWrites();
    qInfo("the window's longest stall while the change waited: %lld ms", window.longest);
    other.reset();
    QCOMPARE(indexNames(fx->env->sharedIni()), index);
    QCOMPARE(fx->listFiles(), lists);
    QCOMPARE(libraryBox(w, "Combo2")->names(), index);
    if (givenUp) {
        QCOMPARE(EditorFixture::bytes(fx->env->sharedIni()), indexBefore);
        QCOMPARE(fx->dialogs.titles().size(), asked.size() + 1);
        QVERIFY2(fx->dialogs.prompts().last().contains("nothing was written"), qPrintable(fx->dialogs.prompts().last()));
    } else {
        QCOMPARE(fx->dialogs.titles(), asked);
    }
}

void TestNewlib::totals()
{
    // Halves go to the even number: 1536 bytes are 1.5 KB.
    fx->file("p.dwg", 1536);
    fx->file("q.dwg", 1536);
    fx->file("small.dwg", 512);
    fx->env->writeIndex({"Sizes"});
    fx->env->writeList("Sizes", {fx->line("p.dwg", "P"), fx->line("gone.dwg", "GONE"), fx->line("q.dwg", "Q")});
    Newlib *w = fx->open();
    EditorFixture::choose(libraryBox(w, "Combo2"), "Sizes");
    QCOMPARE(textBox(w, "Text7")->text(), QString("3"));
    QTRY_COMPARE(textBox(w, "Text8")->text(), QString("4 KB"));
    linesView(w, "List1")->setCurrentRow(0);
    toolButton(w, "Command2")->click();
    fx->waitForWrites();
    QCOMPARE(textBox(w, "Text8")->text(), QString("2 KB"));
    QCOMPARE(textBox(w, "Text7")->text(), QString("2"));

    toolButton(w, "Command8")->click();
    textBox(w, "Text1")->setText("Fresh");
    fx->add({"p.dwg"});
    QCOMPARE(textBox(w, "Text8")->text(), QString("2 KB"));
    fx->add({"q.dwg"});
    QCOMPARE(textBox(w, "Text8")->text(), QString("4 KB"));
    fx->add({"small.dwg"});
    QCOMPARE(textBox(w, "Text8")->text(), QString("4 KB"));
    QCOMPARE(textBox(w, "Text7")->text(), QString("3"));

    // The size of one drawing divides by 1000.
    const std::pair<int, const char *> sizes[] = {{999, "1 KB"}, {500, "0 KB"}, {1500, "2 KB"}, {2500, "2 KB"}, {499, "0 KB"}};
    for (const auto &[b, text] : sizes)
        QCOMPARE(libedit::DrawingPreview::sizeText(b), QString(text));
}

// The survey of the list shown runs off the window's thread, however short
// the list: its drawings answer late (the survey is held at the first line
// of each list it begins until the window's thread lets it go), and the
// window meanwhile shows the count, runs its timers and takes edits; the
// total comes when the survey ends, right after a Remove made meanwhile; and
// an editor closed in the middle of a survey goes at once, the survey
// ending by itself after it.
void TestNewlib::theSurveyLeavesTheWindowAnswering()
{
    struct Gate {
        std::counting_semaphore<> held{0}, go{0};
        std::atomic<int> timedOut{0};
    };
    const auto gate = std::make_shared<Gate>();
    fx->links.beforeSurveyLine = [gate](int stretch, int line) {
        if (stretch == 0 && line == 0) {
            gate->held.release();
            // Not released within a minute: the window's thread was not
            // there to do it.
            if (!gate->go.try_acquire_for(std::chrono::minutes(1)))
                ++gate->timedOut;
        }
    };
    QStringList lines;
    for (int i = 0; i < 30; ++i) {
        fx->file(QString("d%1.dwg").arg(i), 2000);
        lines << fx->line(QString("d%1.dwg").arg(i), QString("D%1").arg(i));
    }
    fx->env->writeIndex({"Slow"});
    fx->env->writeList("Slow", lines);
    Newlib *w = fx->open();
    const auto letGoFromATimer = [&] {
        bool ran = false;
        QTimer::singleShot(0, w, [&] {
            ran = true;
            gate->go.release();
        });
        QTRY_VERIFY(ran);
    };

    EditorFixture::choose(libraryBox(w, "Combo2"), "Slow");
    QVERIFY(gate->held.try_acquire_for(std::chrono::minutes(1)));
    QCOMPARE(textBox(w, "Text7")->text(), QString("30"));
    QCOMPARE(textBox(w, "Text8")->text(), QString("Counting..."));
    letGoFromATimer();
    QTRY_COMPARE(textBox(w, "Text8")->text(), QString("60 KB"));

    // A Remove while the survey is held: it surveys the list again.
    EditorFixture::choose(libraryBox(w, "Combo2"), "Slow");
    QVERIFY(gate->held.try_acquire_for(std::chrono::minutes(1)));
    linesView(w, "List1")->setCurrentRow(1);
    toolButton(w, "Command2")->click();
    fx->waitForWrites();
    QCOMPARE(textBox(w, "Text7")->text(), QString("29"));
    QCOMPARE(textBox(w, "Text8")->text(), QString("Counting..."));
    QCOMPARE(linesView(w, "List1")->currentRow(), 1);
    QCOMPARE(linesView(w, "List1")->path(1), QDir(fx->drawings).filePath("d2.dwg"));
    letGoFromATimer();
    QVERIFY(gate->held.try_acquire_for(std::chrono::minutes(1)));
    letGoFromATimer();
    QTRY_COMPARE(textBox(w, "Text8")->text(), QString("58 KB"));
    QCOMPARE(linesView(w, "List1")->currentRow(), 1);

    // Closed while the survey is held: the editor goes before the survey's
    // drawing answers.
    EditorFixture::choose(libraryBox(w, "Combo2"), "Slow");
    QVERIFY(gate->held.try_acquire_for(std::chrono::minutes(1)));
    const QPointer<Newlib> editor(w);
    w->close();
    QTRY_VERIFY(!editor);
    gate->go.release();
    QCOMPARE(gate->timedOut.load(), 0);
}

void TestNewlib::anAddShowsTheListAsARepaintWould_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("scrolledToTheEnd");
    QTest::newRow("the row added in view") << 3 << false;
    QTest::newRow("the row added below the view") << 200 << false;
    QTest::newRow("scrolled to the last row") << 200 << true;
}

// An Add repaints what it changed and no more: the window then shows,
// pixel for pixel, what it shows painted afresh as a whole (the list, its
// scroll bar, the totals).
void TestNewlib::anAddShowsTheListAsARepaintWould()
{
    QFETCH(int, lines);
    QFETCH(bool, scrolledToTheEnd);
    fx->file("new.dwg");
    QStringList list;
    for (int i = 0; i < lines; ++i)
        list << fx->line(QString("Door_Double_%1.dwg").arg(i), QString("D%1").arg(i));   // wider than the row added
    fx->env->writeIndex({"Lib"});
    fx->env->writeList("Lib", list);
    Newlib *w = fx->open();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    EditorFixture::choose(libraryBox(w, "Combo2"), "Lib");
    libedit::ListLinesView *view = linesView(w, "List1");
    if (scrolledToTheEnd)
        view->scrollToBottom();
    fx->pick({"new.dwg"});
    // The window as its backing store holds it: what the user sees.
    const auto shown = [w] {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        return w->screen()->grabWindow(w->winId()).toImage();
    };
    shown();   // a layout the first pass sets off is done by the second
    const QImage before = shown();
    fx->add({"new.dwg"});
    QCOMPARE(view->count(), lines + 1);
    const QImage afterAdd = shown();
    QVERIFY(afterAdd != before);
    w->repaint();
    QCOMPARE(shown(), afterAdd);
}

void TestNewlib::preview()
{
    const QString good = fx->env->drawing("good.dwg");
    const QString bad = fx->env->brokenDrawing("bad.dwg");
    fx->env->writeIndex({"Lib"});
    fx->env->writeList("Lib", {good + ";GOOD LABEL", bad + ";BAD"});
    Newlib *w = fx->open();
    EditorFixture::choose(libraryBox(w, "Combo2"), "Lib");
    linesView(w, "List1")->setCurrentRow(0);
    fx->waitForPreview();
    QCOMPARE(textBox(w, "Text5")->text(), QString("GOOD LABEL"));
    QVERIFY(textArea(w, "Text3")->toPlainText().startsWith("Drawing Name: " + good + "\n\n"));
    QVERIFY(textBox(w, "Text6")->text().endsWith(" KB"));
    QCOMPARE(thumbnailBox(w, "DwgThumbnail1")->DwgFileName(), good);
    QVERIFY(!toolButton(w, "Command7")->isEnabled() && toolButton(w, "Command10")->isEnabled());
    linesView(w, "List1")->setCurrentRow(1);
    fx->waitForPreview();
    QCOMPARE(textArea(w, "Text3")->toPlainText(), "Error Loading: " + bad);
    QCOMPARE(textArea(w, "Text4")->toPlainText(), QString("NA"));
    QCOMPARE(textArea(w, "Text3")->palette().color(QPalette::Text), QColor(Qt::red));
    QVERIFY(thumbnailBox(w, "DwgThumbnail1")->DwgFileName().endsWith("failed.dwg"));
    QVERIFY(toolButton(w, "Command7")->isEnabled() && !toolButton(w, "Command10")->isEnabled());

    // A file picked before it is added.
    toolButton(w, "Command8")->click();
    textBox(w, "Text1")->setText("New");
    folderChooser(w)->setFolder(QFileInfo(good).absolutePath());
    fileListBox(w, "File1")->setCurrentRow(fileListBox(w, "File1")->fileNames().indexOf("good.dwg"));
    QVERIFY(toolButton(w, "Command1")->isEnabled());
    QCOMPARE(textArea(w, "Text3")->palette().color(QPalette::Text), QColor(Qt::black));
    fx->waitForPreview();
    QVERIFY(textArea(w, "Text3")->toPlainText().startsWith("Drawing Name: " + good));
}

// A drawing picked on a share that has not answered yet: the window
// answers meanwhile, the pick's controls on at once, and the drawing, its
// label and properties are shown once the read comes.
void TestNewlib::aPickedDrawingIsShownOnceItsReadComes()
{
    HeldReads reads;
    fx->links.beforeDrawingRead = [&reads](const QString &path) { reads(path); };
    const QString a = fx->drawing("a.dwg");
    fx->env->writeIndex({"Lib"});
    fx->env->writeList("Lib", {fx->line("a.dwg", "A")});
    Newlib *w = fx->open();
    EditorFixture::choose(libraryBox(w, "Combo2"), "Lib");
    reads.hold({a});
    linesView(w, "List1")->setCurrentRow(0);
    QVERIFY(reads.waitUntil(anyHeld));
    WindowServices window([w] { return w->isPreviewing(); });
    QTRY_VERIFY(window.served >= 20);
    QVERIFY(toolButton(w, "Command2")->isEnabled());   // Remove
    QCOMPARE(thumbnailBox(w, "DwgThumbnail1")->DwgFileName(), QString());
    QCOMPARE(textArea(w, "Text3")->toPlainText(), QString());

    reads.release();
    fx->waitForPreview();
    QCOMPARE(thumbnailBox(w, "DwgThumbnail1")->DwgFileName(), a);
    QVERIFY(textArea(w, "Text3")->toPlainText().startsWith("Drawing Name: " + a));
    QCOMPARE(textBox(w, "Text5")->text(), QString("A"));
    QVERIFY(textBox(w, "Text6")->text().endsWith(" KB"));
}

// A drawing picked while the one picked before it is not read yet: only
// the last is shown, also once the first read comes.
void TestNewlib::onlyTheLastPickIsShown()
{
    HeldReads reads;
    fx->links.beforeDrawingRead = [&reads](const QString &path) { reads(path); };
    const QString a = fx->drawing("a.dwg"), b = fx->drawing("b.dwg");
    fx->env->writeIndex({"Lib"});
    fx->env->writeList("Lib", {fx->line("a.dwg", "A"), fx->line("b.dwg", "B")});
    Newlib *w = fx->open();
    EditorFixture::choose(libraryBox(w, "Combo2"), "Lib");
    reads.hold({a});
    linesView(w, "List1")->setCurrentRow(0);
    QVERIFY(reads.waitUntil(anyHeld));
    linesView(w, "List1")->setCurrentRow(1);
    fx->waitForPreview();
    const auto showsB = [&] {
        QCOMPARE(thumbnailBox(w, "DwgThumbnail1")->DwgFileName(), b);
        QVERIFY(textArea(w, "Text3")->toPlainText().startsWith("Drawing Name: " + b));
        QCOMPARE(textBox(w, "Text5")->text(), QString("B"));
    };
    showsB();

    reads.release();
    QTRY_COMPARE(fx->env->jobs().running(), 0);
    QCoreApplication::sendPostedEvents();
    showsB();
}

// Reset and a new name keep the file list's highlight; the user's click on
// that file must still preview it and switch Add on, and so must a click on
// it after a line of the library took the preview over.
void TestNewlib::aClickOnTheHighlightedFilePreviewsIt()
{
    const QString good = fx->drawing("good.dwg");
    fx->drawing("other.dwg");
    fx->env->writeIndex({"Lib"});
    fx->env->writeList("Lib", {fx->line("other.dwg", "OTHER")});
    Newlib *w = fx->open();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    auto clickFile = [w](const QString &name) {
        const int row = fileListBox(w, "File1")->fileNames().indexOf(name);
        QVERIFY(row >= 0);
        QTest::mouseClick(fileListBox(w, "File1")->viewport(), Qt::LeftButton, {},
                          fileListBox(w, "File1")->visualItemRect(fileListBox(w, "File1")->item(row)).center());
    };
    auto previews = [this, w](const QString &path) {
        fx->waitForPreview();
        QCOMPARE(thumbnailBox(w, "DwgThumbnail1")->DwgFileName(), path);
        QVERIFY(textArea(w, "Text3")->toPlainText().startsWith("Drawing Name: " + path));
    };
    textBox(w, "Text1")->setText("First");
    folderChooser(w)->setFolder(fx->drawings);
    clickFile("good.dwg");
    previews(good);

    toolButton(w, "Command8")->click();
    QVERIFY(!toolButton(w, "Command1")->isEnabled());
    textBox(w, "Text1")->setText("Second");
    clickFile("good.dwg");
    QVERIFY(toolButton(w, "Command1")->isEnabled());
    previews(good);

    toolButton(w, "Command8")->click();
    EditorFixture::choose(libraryBox(w, "Combo2"), "Lib");
    linesView(w, "List1")->setCurrentRow(0);
    previews(fx->drawings + "/other.dwg");
    clickFile("good.dwg");
    previews(good);
    QVERIFY(toolButton(w, "Command1")->isEnabled());
}

// Tab into the library's drawings or the file list previews nothing and
// switches no button on: Remove would have taken out a drawing the user
// never chose. The arrow keys then choose as a click does.
void TestNewlib::tabIntoAListChoosesNothing()
{
    fx->drawing("a.dwg");
    fx->drawing("b.dwg");
    fx->env->writeIndex({"Lib"});
    fx->env->writeList("Lib", {fx->line("a.dwg", "A"), fx->line("b.dwg", "B")});
    Newlib *w = fx->open();
    QVERIFY(QTest::qWaitForWindowActive(w));
    auto tabTo = [](QWidget *target) {
        for (int press = 0; press < 40 && QApplication::focusWidget() != target; ++press)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        return QApplication::focusWidget() == target;
    };
    auto preview = [w] { return thumbnailBox(w, "DwgThumbnail1")->DwgFileName() + '|' + textArea(w, "Text3")->toPlainText(); };

    EditorFixture::choose(libraryBox(w, "Combo2"), "Lib");
    auto *lines = linesView(w, "List1");
    QVERIFY(tabTo(lines));
    QCOMPARE(lines->currentRow(), -1);
    QVERIFY(!toolButton(w, "Command2")->isEnabled());   // Remove
    QCOMPARE(textBox(w, "Text5")->text(), QString());
    QCOMPARE(preview(), QString("|"));
    QTest::keyClick(lines, Qt::Key_Down);
    QTest::keyClick(lines, Qt::Key_Down);
    fx->waitForPreview();
    // The library box's list, shown and hidden by choose(), was given the
    // activation as the events ran: the window takes it back, as at the
    // user's next click in it.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QCOMPARE(textBox(w, "Text5")->text(), QString("B"));
    QVERIFY(toolButton(w, "Command2")->isEnabled());

    // The file list's first file is a.dwg; b.dwg stays in the preview.
    toolButton(w, "Command8")->click();   // Reset
    textBox(w, "Text1")->setText("New");
    folderChooser(w)->setFolder(fx->drawings);
    auto *files = fileListBox(w, "File1");
    files->setCurrentRow(-1);
    const QString before = preview();
    QVERIFY(before.startsWith(fx->drawings + "/b.dwg|"));
    QVERIFY(tabTo(files));
    QVERIFY(!toolButton(w, "Command1")->isEnabled());   // Add
    QCOMPARE(preview(), before);
}

void TestNewlib::masterFolderDialog()
{
    QString master = fx->env->appDir();
    fx->env->writeIndex({"Alpha"});
    fx->env->writeList("Alpha", {fx->line("a.dwg", "A")});
    Newlib *w = fx->open();
    connect(w, &Newlib::masterFolderChanged, this, [&](const library::MasterFolder &f) { master = f.path(); });
    w->show();
    toolButton(w, "Command14")->click();
    auto *d = platform::forms::find<QVYpath>();
    QVERIFY(d);
    QVERIFY(!w->isEnabled());
    QCOMPARE(child<QLineEdit>(d, "Text1")->text(), fx->env->appDir());

    // The editor waits for the dialog: a close from the window manager is
    // refused, and the dialog stays in front of it.
    QCloseEvent byWindowManager;
    QApplication::sendEvent(w, &byWindowManager);
    QVERIFY(!byWindowManager.isAccepted());
    QVERIFY(!w->close());
    QCOMPARE(fx->editor(), w);
    QVERIFY(w->isVisible() && d->isVisible());
    QCOMPARE(fx->mainWindowShown, 0);
    QCOMPARE(d->windowHandle()->transientParent(), w->windowHandle());

    // A folder that does not exist is not kept.
    child<QLineEdit>(d, "Text1")->setText(fx->env->tempDir() + "/nowhere");
    child<QToolButton>(d, "Command11")->click();
    QCOMPARE(fx->dialogs.titles(), QStringList({"Master Libraries Folder"}));
    QCOMPARE(master, fx->env->appDir());

    // Nor is a folder typed without its full path, though it exists from
    // the folder the program was started in: another start from elsewhere
    // would find another folder, or none, under that name.
    const QString shared = fx->env->tempDir() + "/shared";
    QDir().mkpath(shared);
    const QString relative = QDir::current().relativeFilePath(shared);
    QVERIFY(QFileInfo(relative).isDir());
    child<QLineEdit>(d, "Text1")->setText(relative);
    child<QToolButton>(d, "Command11")->click();
    QCOMPARE(fx->dialogs.titles(), QStringList({"Master Libraries Folder", "Master Libraries Folder"}));
    QVERIFY(fx->dialogs.prompts().last().contains("full path"));
    QCOMPARE(master, fx->env->appDir());
    QVERIFY(QDir(shared).isEmpty());
    QVERIFY(platform::forms::find<QVYpath>());

    // An empty folder is seeded; a list already there is not replaced.
    platform::writeLines(shared + "/Alpha.lst", {"theirs;T"});
    child<QLineEdit>(d, "Text1")->setText(shared);
    child<QToolButton>(d, "Command11")->click();
    QTRY_VERIFY(!platform::forms::find<QVYpath>());
    QCOMPARE(master, shared);
    QVERIFY(!platform::forms::find<QVYpath>());
    QVERIFY(w->isEnabled());
    QCOMPARE(AppEnv::lines(shared + "/Alpha.lst"), QStringList({"theirs;T"}));
    QVERIFY(QFile::exists(shared + "/Demo Details.lst"));
    QCOMPARE(indexNames(shared + "/Quorvel.ini"), QStringList({"Alpha"}));
    QCOMPARE(platform::GetPrivateProfileString("Path", "QVLpath", "", shared + "/Quorvel.ini"), shared);
    QCOMPARE(platform::GetPrivateProfileString("Path", "QVLpath", "", fx->env->appIni()), shared);

    // A folder with its own index: nothing is copied, and the boxes show its libraries.
    const QString other = fx->env->tempDir() + "/other";
    QDir().mkpath(other);
    platform::writeLines(other + "/Quorvel.ini", {"[Library]", "libnum=1", "lib1=Theirs"});
    toolButton(w, "Command14")->click();
    d = platform::forms::find<QVYpath>();
    child<QLineEdit>(d, "Text1")->setText(other);
    child<QToolButton>(d, "Command11")->click();
    QTRY_VERIFY(!platform::forms::find<QVYpath>());
    QCOMPARE(master, other);
    QVERIFY(!QFile::exists(other + "/Alpha.lst"));
    QCOMPARE(libraryBox(w, "Combo2")->names(), QStringList({"Theirs"}));
    QCOMPARE(platform::GetPrivateProfileString("Path", "QVLpath", "", other + "/Quorvel.ini"), other);

    // Default, then Esc (Cancel): the application folder, kept once stored.
    toolButton(w, "Command14")->click();
    d = platform::forms::find<QVYpath>();
    child<QToolButton>(d, "Command1")->click();
    QTRY_COMPARE(master, fx->env->appDir());
    QTRY_VERIFY(child<QToolButton>(d, "Command1")->isEnabled());
    QTest::keyClick(d, Qt::Key_Escape);
    QVERIFY(!platform::forms::find<QVYpath>());
    QCOMPARE(master, fx->env->appDir());
    QCOMPARE(platform::GetPrivateProfileString("Path", "QVLpath", "", fx->env->appIni()), fx->env->appDir());
    QVERIFY(w->isEnabled());

    // Esc presses Done, which hands back to the main window.
    QTest::keyClick(w, Qt::Key_Escape);
    QVERIFY(!fx->editor());
    QCOMPARE(fx->mainWindowShown, 1);
}

void TestNewlib::theMasterFolderDialogWaitsForAnotherWriterOffTheWindowsThread_data()
{
    QTest::addColumn<QString>("ending");   // what ends the wait
    QTest::newRow("the lock comes past the old bound") << "past the old bound";
    QTest::newRow("the user gives up") << "give up";
    QTest::newRow("the dialog closed") << "close";
}

// Another writer holds the settings file of the folder chosen in the master
// folder dialog: while Ok waits for it the dialog answers, grows for a bar
// that says whom it waits for and how long, and holds Ok (a second Ok, by
// click or Enter, does nothing). The folder is in force, for the editor and
// in both files, once the lock comes, however long that takes; given up, or
// the dialog closed, nothing changes anywhere.
void TestNewlib::theMasterFolderDialogWaitsForAnotherWriterOffTheWindowsThread()
{
    QFETCH(QString, ending);
    const QString other = fx->env->tempDir() + "/other";
    QDir().mkpath(other);
    platform::writeLines(other + "/Quorvel.ini", {"[Library]", "libnum=1", "lib1=Theirs"});
    fx->env->writeIndex({"Mine"});
    const QByteArray appIni = EditorFixture::bytes(fx->env->appIni()), otherIni = EditorFixture::bytes(other + "/Quorvel.ini");
    SteppedClock clock;
    fx->links.waitClock = clock.clock();
    Newlib *w = fx->open();
    w->show();
    toolButton(w, "Command14")->click();
    auto *d = platform::forms::find<QVYpath>();
    QVERIFY(d);
    auto held = std::make_unique<platform::FileLock>(other + "/Quorvel.ini");
    QVERIFY(held->isLocked());
    WindowServices window([d] { return platform::forms::find<QVYpath>() == d; });
    auto *folderBox = child<QLineEdit>(d, "Text1");
    folderBox->setText(other);
    QTest::keyClick(folderBox, Qt::Key_Return);   // Enter in the box presses Ok
    auto *bar = d->findChild<platform::LockedWrites *>();
    QVERIFY(bar);
    QTRY_VERIFY(bar->isVisible());
    const QString says = bar->findChild<QLabel *>()->text();
    QVERIFY2(says.startsWith("The folder's settings file is in use by another user; your change is made as soon as "
                             "they finish, unless you give up.")
                 && says.contains(QString("Process %1 on this computer holds its lock").arg(QCoreApplication::applicationPid())),
             qPrintable(says));
    // Room for the bar, the rest as it was.
    QTRY_VERIFY(bar->height() >= bar->heightForWidth(bar->width()));
    QVERIFY(d->rect().contains(bar->geometry()));
    QVERIFY(folderBox->height() >= folderBox->minimumSizeHint().height());
    // Ok is held: pressed again, by click or Enter, it stores nothing more.
    auto *ok = child<QToolButton>(d, "Command11");
    QVERIFY(!ok->isEnabled() && !child<QToolButton>(d, "Command1")->isEnabled());
    QTest::mouseClick(ok, Qt::LeftButton);
    QTest::keyClick(folderBox, Qt::Key_Return);
    QTRY_VERIFY(window.served >= 20);
    QCOMPARE(platform::forms::find<QVYpath>(), d);
    QCOMPARE(libraryBox(w, "Combo2")->names(), QStringList({"Mine"}));
    QCOMPARE(EditorFixture::bytes(fx->env->appIni()), appIni);

    if (ending == "past the old bound") {
        clock.pass(std::chrono::milliseconds(platform::LockWait::kDefaultMs) + std::chrono::seconds(1));
        QTRY_VERIFY2(bar->findChild<QLabel *>()->text().endsWith("Your change has waited 11 s so far."),
                     qPrintable(bar->findChild<QLabel *>()->text()));
        QCOMPARE(platform::forms::find<QVYpath>(), d);
        QCOMPARE(EditorFixture::bytes(other + "/Quorvel.ini"), otherIni);
        held.reset();
        QTRY_VERIFY(!platform::forms::find<QVYpath>());
        qInfo("the window's longest stall while Ok waited: %lld ms", window.longest);
        QCOMPARE(libraryBox(w, "Combo2")->names(), QStringList({"Theirs"}));
        QCOMPARE(platform::GetPrivateProfileString("Path", "QVLpath", "", other + "/Quorvel.ini"), other);
        QCOMPARE(platform::GetPrivateProfileString("Path", "QVLpath", "", fx->env->appIni()), other);
        QCOMPARE(fx->dialogs.titles(), QStringList());
        QVERIFY(w->isEnabled());
        return;
    }
    if (ending == "give up") {
        bar->findChild<QPushButton *>()->click();
        QTRY_COMPARE(fx->dialogs.titles(), QStringList({"Master Libraries Folder"}));
        QVERIFY2(fx->dialogs.prompts().value(0).contains("You gave up waiting")
                     && fx->dialogs.prompts().value(0).endsWith("The master libraries folder is unchanged."),
                 qPrintable(fx->dialogs.prompts().value(0)));
        QCOMPARE(platform::forms::find<QVYpath>(), d);
        QVERIFY(ok->isEnabled());
    } else {
        d->close();
        QVERIFY(!platform::forms::find<QVYpath>());
    }
    // Nobody waits for the lock any more when it is let go: nothing is written after.
    QTRY_VERIFY(!lockWaitedFor(other + "/Quorvel.ini"));
    held.reset();
    QCOMPARE(EditorFixture::bytes(other + "/Quorvel.ini"), otherIni);
    QCOMPARE(EditorFixture::bytes(fx->env->appIni()), appIni);
    QCOMPARE(libraryBox(w, "Combo2")->names(), QStringList({"Mine"}));
    QCOMPARE(fx->dialogs.titles().size(), ending == "give up" ? 1 : 0);
}

// The main window's Library button unloads the main window; the editor's
// Done loads it again, and its start-up then shows no library.
void TestNewlib::libraryButtonRoundTrip()
{
    fx->env->writeIndex({"Alpha"});
    fx->env->writeList("Alpha", {fx->line("a.dwg", "A")});
    fx->env->setUserSetting("LibLoad", "LastLoad", "Alpha");
    Quorvel *q = fx->env->startMain();
    // Set here so that the button's own write of "0" is what is seen below.
    fx->env->setUserSetting("LibLoad", "del", "1");
    child<GraphicButton>(q, "Command1")->click();
    AppEnv::settle();
    QVERIFY(!platform::forms::find<Quorvel>());
    Newlib *w = fx->editor();
    QVERIFY(w && w->isVisible());
    QCOMPARE(fx->env->userSetting("LibLoad", "del"), QString("0"));

    textBox(w, "Text1")->setText("Beta");
    fx->dialogs.answers = {vbYes};
    toolButton(w, "Command11")->click();
    fx->waitForWrites();
    AppEnv::settle(100);
    QVERIFY(!fx->editor());
    q = platform::forms::find<Quorvel>();
    QVERIFY(q && q->isEnabled());
    QVERIFY(child<QComboBox>(q, "Combo1")->findText("Beta") >= 0);
    QCOMPARE(child<browse::DrawingListView>(q, "List1")->count(), 0);   // no library loaded after an index change
    QCOMPARE(fx->env->userSetting("LibLoad", "del"), QString("0"));
}

// The editor's Yes/No questions, asked by the real boxes: Esc and the close
// box leave the question up and every list file where it was (a No the user
// did not give would delete a new library's list and its drawings); the
// answer given then does what the editor says for it. Boxes with Cancel
// still take Esc as Cancel.
void TestNewlib::yesNoBoxesWaitForAnAnswer_data()
{
    QTest::addColumn<QString>("steps");          // "; "-separated: type X, add X Y.., save, done, close, delete X, open X, remove all
    QTest::addColumn<QStringList>("titles");     // the boxes, in order
    QTest::addColumn<QList<int>>("answers");     // the button each is answered by, after Esc and the close box
    QTest::addColumn<bool>("waits");             // Esc and the close box leave it up
    QTest::addColumn<QStringList>("whileUp");    // list files while each box is up
    QTest::addColumn<QStringList>("after");      // list files afterwards
    QTest::addColumn<QStringList>("index");
    QTest::addColumn<bool>("closed");            // the editor closed

    const QStringList start = {"Alpha.lst", "Mid.lst"}, index = {"Alpha", "Mid"};
    const QStringList withPumps = {"Alpha.lst", "Mid.lst", "Pumps.lst"};
    const QString libQ = "Library Save Confirmation", newQ = "New Library Save Confirmation";
    const int yes = QMessageBox::Yes, no = QMessageBox::No, cancel = QMessageBox::Cancel;
    QTest::newRow("new library with drawings, Done, No") << "type Pumps; add a.dwg b.dwg c.dwg; done" << QStringList{libQ}
                                                         << QList<int>{no} << true << withPumps << start << index << true;
    QTest::newRow("new library with drawings, close box, No") << "type Pumps; add a.dwg b.dwg c.dwg; close" << QStringList{libQ}
                                                              << QList<int>{no} << true << withPumps << start << index << true;
    QTest::newRow("new library with drawings, Done, Yes") << "type Pumps; add a.dwg b.dwg c.dwg; done" << QStringList{libQ}
                                                          << QList<int>{yes} << true << withPumps << withPumps
                                                          << QStringList{"Alpha", "Mid", "Pumps"} << true;
    QTest::newRow("new library, Done, No") << "type Pumps; done" << QStringList{newQ} << QList<int>{no} << true << start
                                           << start << index << true;
    QTest::newRow("saved, then another name, No to both")
        << "type Pumps; add a.dwg; save; type Valves; done" << QStringList{libQ, newQ} << QList<int>{no, no} << true
        << withPumps << withPumps << QStringList{"Alpha", "Mid", "Pumps"} << true;
    QTest::newRow("delete, No") << "delete Mid" << QStringList{"Library Delete Confirmation"} << QList<int>{no} << true
                                << start << start << index << false;
    QTest::newRow("delete, Yes") << "delete Mid" << QStringList{"Library Delete Confirmation"} << QList<int>{yes} << true
                                 << start << QStringList{"Alpha.lst"} << QStringList{"Alpha"} << false;
    // OK and Cancel: Esc is Cancel, as before.
    QTest::newRow("remove all, Esc cancels") << "open Mid; remove all" << QStringList{"Remove Drawing List Confirmation"}
                                             << QList<int>{cancel} << false << start << start << index << false;
}

void TestNewlib::yesNoBoxesWaitForAnAnswer()
{
    QFETCH(QString, steps);
    QFETCH(QStringList, titles);
    QFETCH(QList<int>, answers);
    QFETCH(bool, waits);
    QFETCH(QStringList, whileUp);
    for (const char *n : {"a.dwg", "b.dwg", "c.dwg"})
        fx->file(n);
    fx->env->writeIndex({"Alpha", "Mid"});
    for (const char *n : {"Alpha", "Mid"})
        fx->env->writeList(n, {fx->line("a.dwg", n)});
    const QByteArray midBefore = EditorFixture::bytes(QDir(fx->env->masterDir()).filePath("Mid.lst"));

    RealBoxes real;
    QList<bool> upAfterEsc, upAfterCloseBox;
    QList<QStringList> filesWhileUp;
    for (int answer : answers)
        real.acts << [&, answer](QMessageBox *box) {
            RealBoxes::pressEsc(box);
            upAfterEsc << box->isVisible();
            if (!box->isVisible())
                return;
            upAfterCloseBox << (!RealBoxes::pressCloseBox(box) && box->isVisible());
            filesWhileUp << fx->listFiles();
            RealBoxes::answer(box, QMessageBox::StandardButton(answer));
        };

    Newlib *w = fx->open();
    for (const QString &step : steps.split("; ")) {
        const QStringList p = step.split(' ');
        if (fx->act(w, p))
            continue;
        if (p[0] == "remove") {
            linesView(w, "List1")->setCurrentRow(0);
            toolButton(w, "Command3")->click();
        } else if (p[0] == "delete") {
            EditorFixture::choose(libraryBox(w, "Combo3"), p[1]);
            toolButton(w, "Command6")->click();
            fx->waitForWrites();
        }
    }
    QCOMPARE(real.titles(), titles);
    QCOMPARE(real.leftUp, QStringList());
    QCOMPARE(upAfterEsc, QList<bool>(titles.size(), waits));
    if (waits) {
        QCOMPARE(upAfterCloseBox, QList<bool>(titles.size(), true));
        QCOMPARE(filesWhileUp, QList<QStringList>(titles.size(), whileUp));
    }
    QFETCH(QStringList, after);
    QFETCH(QStringList, index);
    QFETCH(bool, closed);
    QCOMPARE(fx->listFiles(), after);
    QCOMPARE(indexNames(fx->env->sharedIni()), index);
    QCOMPARE(fx->editor() == nullptr, closed);
    if (after.contains("Mid.lst"))
        QCOMPARE(EditorFixture::bytes(QDir(fx->env->masterDir()).filePath("Mid.lst")), midBefore);
    if (after.contains("Pumps.lst"))
        QCOMPARE(AppEnv::lines(QDir(fx->env->masterDir()).filePath("Pumps.lst")).size(), steps.contains("b.dwg") ? 3 : 1);
}

QUORVEL_TEST_MAIN_WITH_COLLEAGUE(TestNewlib)
#include "test_newlib.moc"
