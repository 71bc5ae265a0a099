// The main window's My Lib and print buttons: each hides the main window and
// opens its window on the session's libraries; closing that window by any
// means brings the main window back.
#include "mylibenv.h"

#include "app/quorvel.h"
#include "libedit/mylib.h"
#include "libedit/printlib.h"
#include "libedit/newlib.h"
#include "platform/forms.h"
#include "platform/messagebox.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QListView>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>

using namespace platform;

namespace {
void click(QWidget *window, const char *name)
{
    auto *b = window->findChild<QAbstractButton *>(QLatin1String(name));
    QVERIFY2(b, name);
    b->click();
    AppEnv::settle(0);
}
} // namespace

class TestOpeners : public QObject {
    Q_OBJECT
private slots:
    void myLibOpensOverTheHiddenMainWindow();
    void printButtonsOpenThePrintWindow_data();
    void printButtonsOpenThePrintWindow();
    void bothWindowsUseTheMasterFolder();
    void enterInTheMainWindowAfterThePrintWindow_data();
    void enterInTheMainWindowAfterThePrintWindow();
};

void TestOpeners::myLibOpensOverTheHiddenMainWindow()
{
    MyLibEnv env;
    env.writeUserList({env.doors[0] + ";Mine"});
    env.setUserSetting("LibLoad", "LastLoad", "Doors");
    QWidget *main = env.startMain();
    click(main, "Command8");
    MyLib *w = forms::find<MyLib>();
    QVERIFY(w && w->isVisible());
    QVERIFY(!main->isVisible());
    QCOMPARE(w->findChild<QListWidget *>("List1")->count(), 1);
    QCOMPARE(w->findChild<QListView *>("List2")->model()->rowCount(), 3);

    QTest::keyClick(w, Qt::Key_Escape);
    AppEnv::settle(0);
    QVERIFY(!forms::find<MyLib>());
    QVERIFY(main->isVisible());
}

void TestOpeners::printButtonsOpenThePrintWindow_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("fresh");   // a window already open is loaded again
    QTest::newRow("ribbon") << "Command18" << false;
    QTest::newRow("Frame9") << "Command5" << false;
    QTest::newRow("hidden, afresh") << "Command7" << true;
}

void TestOpeners::printButtonsOpenThePrintWindow()
{
    QFETCH(QString, button);
    QFETCH(bool, fresh);
    MyLibEnv env;
    QWidget *main = env.startMain();
    PrintLib *before = forms::getOrMake<PrintLib>(env.context());
    before->findChild<QListWidget *>("List1")->item(0)->setCheckState(Qt::Checked);
    click(main, button.toLatin1());
    PrintLib *w = forms::find<PrintLib>();
    QVERIFY(w && w->isVisible());
    QCOMPARE(w != before, fresh);
    QVERIFY(!main->isVisible());
    QCOMPARE(w->findChild<QListWidget *>("List1")->count(), 3);   // the user, Doors, Windows

    click(w, "Command5");
    QVERIFY(!forms::find<PrintLib>());
    QVERIFY(main->isVisible());
}

void TestOpeners::bothWindowsUseTheMasterFolder()
{
    MyLibEnv env;   // its index and lists are in the application folder
    const QString master = env.tempDir() + "/master";
    QVERIFY(QDir().mkpath(master));
    env.setMaster(master);
    env.writeIndex({"Elsewhere"});
    env.writeList("Elsewhere", {env.doors[2] + ";Gate"});
    env.setUserSetting("LibLoad", "LastLoad", "Elsewhere");
    QWidget *main = env.startMain();

    click(main, "Command8");
    auto *myLib = forms::find<MyLib>();
    QCOMPARE(myLib->findChild<QComboBox *>("Combo1")->count(), 1);
    QCOMPARE(myLib->findChild<QComboBox *>("Combo1")->itemText(0), QString("Elsewhere"));
    QCOMPARE(myLib->findChild<QListView *>("List2")->model()->index(0, 0).data().toString(), env.doors[2]);
    click(myLib, "Command11");

    click(main, "Command18");
    auto *list = forms::find<PrintLib>()->findChild<QListWidget *>("List1");
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->item(1)->text(), QString("Elsewhere"));
}

void TestOpeners::enterInTheMainWindowAfterThePrintWindow_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("inserts");   // Enter in the drawing list presses Insert
    QTest::newRow("Close") << "Close" << false;
    QTest::newRow("Esc") << "Esc" << false;
    QTest::newRow("close box") << "close box" << true;
}

// The print window's Close, and Esc, which presses it, leave the main
// window's hidden button as its default: Enter there presses nothing (but a
// focused button) until the main window is loaded again. Its close box
// leaves Insert the default.
void TestOpeners::enterInTheMainWindowAfterThePrintWindow()
{
    QFETCH(QString, how);
    QFETCH(bool, inserts);
    MyLibEnv env;
    ScriptedDialogs boxes;
    env.setUserSetting("LibLoad", "LastLoad", "Doors");
    QWidget *main = env.startMain();
    const auto insertsOnEnter = [](QWidget *mainWindow) {
        QSignalSpy insert(mainWindow->findChild<QAbstractButton *>("Command11"), &QAbstractButton::clicked);
        auto *list = mainWindow->findChild<QWidget *>("List1");
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Return);
        return insert.count() == 1;
    };
    QVERIFY(insertsOnEnter(main));

    click(main, "Command18");
    PrintLib *print = forms::find<PrintLib>();
    QVERIFY(print && print->isVisible());
    if (how == "Close")
        click(print, "Command5");
    else if (how == "Esc")
        QTest::keyClick(print, Qt::Key_Escape);
    else
        print->close();
    AppEnv::settle(0);
    QVERIFY(!forms::find<PrintLib>() && main->isVisible());
    QCOMPARE(insertsOnEnter(main), inserts);

    // The library editor loads the main window again as it closes.
    click(main, "Command1");
    QVERIFY(forms::find<Newlib>());
    click(forms::find<Newlib>(), "Command11");
    QTRY_VERIFY((main = forms::find<Quorvel>()) && main->isVisible());
    QVERIFY(insertsOnEnter(main));
}

QTEST_MAIN(TestOpeners)
#include "test_openers.moc"
