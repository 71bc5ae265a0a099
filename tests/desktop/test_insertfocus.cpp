// After an insert the CAD program keeps the keyboard while it asks for the
// insertion point and the rotation, on a real desktop (under-wm.sh: Xvfb
// and openbox) with "Always on top" ticked as a new user finds it. The
// window that inserted (the main window or the search window, itself or by
// the external-reference dialog) is shown again and pinned, but the keys
// the user types next, sent through the X server, reach the CAD program's
// command line: none reaches Quorvel, and an Enter presses no Quorvel
// button (which would start a second insert into the busy CAD program and
// say so in a box).
#include "../support/appenv.h"
#include "../support/cad_host.h"
#include "../support/controls.h"
#include "../support/insertended.h"
#include "../support/realboxes.h"
#include "desktop.h"
#include "realinput.h"

#include "app/quorvel.h"
#include "dialogs/xattach.h"
#include "dwg/dwgthumbnail.h"
#include "platform/forms.h"
#include "platform/messagebox.h"
#include "platform/services.h"
#include "search/search.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <memory>

namespace {

// X keysyms of the keys the user types at the CAD program's prompts.
constexpr unsigned kReturn = 0xff0d;
constexpr unsigned kDigitZero = 0x30, kDigitTwo = 0x32, kComma = 0x2c, kDigitThree = 0x33;

// Counts the keys that reach any window of this program.
class KeyCounter : public QObject {
public:
    KeyCounter() { qApp->installEventFilter(this); }
    ~KeyCounter() override { qApp->removeEventFilter(this); }
    int presses = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Every key reaches a window of the program before its widgets.
        if (event->type() == QEvent::KeyPress && qobject_cast<QWindow *>(watched))
            ++presses;
        return false;
    }
};

// A real click on the middle of `control`.
bool clickOn(const QWidget *control)
{
    realinput::moveTo(realinput::onScreen(control, control->rect().center()));
    realinput::click();
    return realinput::arrived();
}

// A box answered as the user answers it: a real click on its OK, once the
// window manager has placed it.
void clickOk(QMessageBox *box)
{
    QVERIFY(QTest::qWaitForWindowExposed(box));
    QVERIFY(desktop::settle());
    QVERIFY(clickOn(box->button(QMessageBox::Ok)));
    QVERIFY(QTest::qWaitFor([box] { return !box->isVisible(); }, 30000));
}

} // namespace

class TestInsertFocus : public QObject {
    Q_OBJECT
    std::unique_ptr<platform::ScriptedDialogs> dialogs;
    std::unique_ptr<AppEnv> env;
    std::unique_ptr<cadtest::CadHost> cad;

    // The search window opened from `main`, with the drawing found and
    // selected: the window whose Insert inserts it.
    static QWidget *searchWindowFor(Quorvel *main)
    {
        child<QAbstractButton>(main, "Command4")->click();
        auto *search = platform::forms::find<Search>();
        if (!search)
            return nullptr;
        child<QComboBox>(search, "Combo1")->setEditText("Doors");
        child<QLineEdit>(search, "Text1")->setText("door");
        child<QAbstractButton>(search, "Command11")->click();
        if (!QTest::qWaitFor([search] { return !search->searching(); }, 30000))
            return nullptr;
        auto *results = child<QListWidget>(search, "List1");
        if (results->count() != 1)
            return nullptr;
        results->setCurrentRow(0);
        return search;
    }

    // The CAD program running, and the main window inserting in `mode` (as
    // stored) and showing the library "Doors", its one drawing selected.
    Quorvel *mainWithDoor(int mode)
    {
        env->setUserSetting("Settings", "Insertmode", QString::number(mode));
        QString why;
        if (!cad->start({}, &why)) {
            qWarning("The CAD program did not start: %s", qPrintable(why));
            return nullptr;
        }
        const QString door = env->drawing("door.dwg");
        env->writeList("Doors", {door + ";Door"});
        env->writeIndex({"Doors"});
        Quorvel *main = env->startMain();
        if (!main)
            return nullptr;
        auto *libraries = child<QComboBox>(main, "Combo1");
        const int doors = libraries->findText("Doors");
        libraries->setCurrentIndex(doors);
        emit libraries->activated(doors);
        if (!desktop::settle())
            return nullptr;
        QTest::mouseClick(child<DwgThumbnail>(main, cellName(1)), Qt::LeftButton);
        return main->browser()->selectedDrawing() == door ? main : nullptr;
    }

    // A real click on `insert`, and in the external-reference mode (1) on the
    // Insert of the dialog it opens once the CAD program has answered.
    static bool insertBy(const QAbstractButton *insert, int mode)
    {
        if (!clickOn(insert))
            return false;
        if (mode != 1)
            return true;
        if (!QTest::qWaitFor([] { return platform::forms::find<Xattach>() != nullptr; }, 30000) || !desktop::settle())
            return false;
        return clickOn(child<QAbstractButton>(platform::forms::find<Xattach>(), "Command3"));
    }

    // Whether the CAD program was asked to bring its window forward after
    // it was sent its command.
    bool askedForKeyboardAfterCommand() const
    {
        const QStringList calls = cad->callLog();
        const auto sent = std::find_if(calls.begin(), calls.end(),
                                       [](const QString &c) { return c.startsWith("Document.SendCommand "); });
        return std::find(sent, calls.end(), QString("Application.Activate []")) != calls.end();
    }

    // The CAD program's prompts as it has logged them.
    QStringList prompts() const
    {
        QStringList out;
        for (const QJsonObject &e : cad->events("prompt"))
            out << e.value("text").toString();
        return out;
    }

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("runs on an X desktop: tests/desktop/under-wm.sh gives it one");
        QVERIFY2(desktop::managed(), "no window manager runs on the display");
        if (!realinput::available())
            QSKIP("the display takes no XTest input");
    }

    void init()
    {
        dialogs = std::make_unique<platform::ScriptedDialogs>();
        env = std::make_unique<AppEnv>();
        env->setUserSetting("Settings", "AOT", "1");
        env->setUserSetting("Settings", "Insertmode", "0");   // as a block
        env->setUserSetting("Settings", "AutoScale", "0");
        cad = std::make_unique<cadtest::CadHost>();
        cad->setWindowed(true);
    }
    void cleanup()
    {
        platform::forms::unloadAll();
        AppEnv::settle();
        cad.reset();
        env.reset();
        dialogs.reset();
    }

    // The modes that send an insert from the window itself (a block), and
    // from the dialog opened over it (an external reference).
    void theCadProgramKeepsTheKeyboardWhileItAsks_data()
    {
        QTest::addColumn<bool>("fromSearch");
        QTest::addColumn<int>("mode");   // as stored: 0 block, 1 external reference
        QTest::newRow("main window, block") << false << 0;
        QTest::newRow("search window, block") << true << 0;
        QTest::newRow("main window, external reference") << false << 1;
    }
    void theCadProgramKeepsTheKeyboardWhileItAsks()
    {
        QFETCH(bool, fromSearch);
        QFETCH(int, mode);
        Quorvel *main = mainWithDoor(mode);
        QVERIFY(main);

        QWidget *caller = fromSearch ? searchWindowFor(main) : main;
        QVERIFY(caller);
        QVERIFY(desktop::settle());
        QVERIFY(insertBy(child<QAbstractButton>(caller, fromSearch ? "Command3" : "Command11"), mode));
        // The insert has run: the CAD program asks for the point, the
        // window is back and pinned, and the window manager has done all
        // that both programs asked of it.
        QVERIFY(QTest::qWaitFor([this] { return !prompts().isEmpty(); }, 30000));
        QVERIFY(insertEnded(main->insertOptions()));
        QVERIFY(desktop::settle());
        QVERIFY(caller->isVisible());
        QVERIFY(platform::isAlwaysOnTop(caller));
        QCOMPARE(dialogs->titles(), QStringList());

        // The point; every later prompt (the rotation) takes its default.
        KeyCounter keys;
        for (unsigned key : {kDigitTwo, kComma, kDigitThree, kReturn})
            realinput::tapKey(key);
        QVERIFY(realinput::arrived());
        QCOMPARE(dialogs->titles(), QStringList());
        QCOMPARE(keys.presses, 0);
        const auto commandEnded = [this] { return !cad->events("command").isEmpty(); };
        for (int asked = 1; !commandEnded(); ++asked) {
            QVERIFY(QTest::qWaitFor([&] { return prompts().size() > asked || commandEnded(); }, 30000));
            if (commandEnded())
                break;
            realinput::tapKey(kReturn);
            QVERIFY(realinput::arrived());
            QCOMPARE(keys.presses, 0);
        }

        const QJsonObject command = cad->events("command").constFirst();
        QCOMPARE(command.value("result").toString(), QString("done"));
        QVERIFY2(command.value("input").toArray().contains("2,3"), qPrintable(QJsonDocument(command).toJson()));
        QCOMPARE(cad->calls("Document.SendCommand").size(), 1);
        QCOMPARE(dialogs->titles(), QStringList());
        QVERIFY(caller->isVisible());
    }

    // The activity log cannot be written (its folder is missing): once the
    // CAD program has taken the command (a block's from the main window, an
    // attach from the external-reference dialog), the box that says so shows
    // over the main window while the CAD program asks for the point. Once
    // the user has clicked its OK, the keys typed (a point, Enter for the
    // rotation) reach the CAD program's prompt; none reaches Quorvel, where
    // the Enter would start a second insert into the busy CAD program.
    void theCadProgramHasTheKeyboardBackAfterABox_data()
    {
        QTest::addColumn<int>("mode");   // as stored: 0 block, 1 external reference
        QTest::newRow("block") << 0;
        QTest::newRow("external reference") << 1;
    }
    void theCadProgramHasTheKeyboardBackAfterABox()
    {
        QFETCH(int, mode);
        Quorvel *main = mainWithDoor(mode);
        QVERIFY(main);
        main->insertOptions().writeLog = true;
        main->insertOptions().logFile = env->tempDir() + "/missing/log.csv";
        RealBoxes boxes;
        boxes.acts << clickOk;

        QVERIFY(desktop::settle());
        QVERIFY(insertBy(child<QAbstractButton>(main, "Command11"), mode));
        QVERIFY(QTest::qWaitFor([this] { return !prompts().isEmpty(); }, 30000));
        QVERIFY(insertEnded(main->insertOptions()));
        QCOMPARE(boxes.titles(), QStringList{"Activity Log"});
        QCOMPARE(boxes.leftUp, QStringList());
        QVERIFY(desktop::settle());
        QVERIFY(main->isVisible());

        // The CAD program was asked for the keyboard as the box closed, and
        // has it: no window of Quorvel's is active.
        QVERIFY(QTest::qWaitFor([this] { return askedForKeyboardAfterCommand(); }, 30000));
        QVERIFY(desktop::settle());
        QVERIFY(QTest::qWaitFor([] { return !QApplication::activeWindow(); }, 30000));
        KeyCounter keys;
        for (unsigned key : {kDigitZero, kComma, kDigitZero, kReturn, kReturn})
            realinput::tapKey(key);
        QVERIFY(realinput::arrived());
        QCOMPARE(keys.presses, 0);
        QVERIFY(QTest::qWaitFor([this] { return !cad->events("command").isEmpty(); }, 30000));
        const QJsonObject command = cad->events("command").constFirst();
        QCOMPARE(command.value("result").toString(), QString("done"));
        QVERIFY2(command.value("input").toArray().contains("0,0"), qPrintable(QJsonDocument(command).toJson()));
        QCOMPARE(cad->calls("Document.SendCommand").size(), 1);
        QCOMPARE(boxes.titles(), QStringList{"Activity Log"});
        QCOMPARE(dialogs->titles(), QStringList());
    }
};

QTEST_MAIN(TestInsertFocus)
#include "test_insertfocus.moc"
