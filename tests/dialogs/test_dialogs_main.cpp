// The dialogs from the real main window: As Xref and Open/Copy hand the
// drawing (the selected one, or a cell's own) to their dialog, and the
// dialogs hand the screen back to the main window, also after the search
// window has opened them; Add Queue's View opens the queue with the main
// window disabled until it closes.
#include "../support/controls.h"
#include "../support/insertended.h"
#include "../search/searchcontrols.h"
#include "../search/searchwait.h"
#include "mainwindowrun.h"
#include "dialogs/cart.h"
#include "dialogs/cmode.h"
#include "dialogs/folderpicker.h"
#include "dialogs/xattach.h"
#include "insert/queuelog.h"
#include "mkdwg.h"
#include "platform/forms.h"
#include "platform/listbox.h"
#include "platform/messagebox.h"
#include "search/search.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWindow>
#include <QtTest>

#include <memory>

using cadtest::answer;
using platform::forms::find;

class TestDialogsMain : public QObject, MainWindowRun {
    Q_OBJECT
private slots:
    void init()
    {
        start();
        QVERIFY(q && q->isVisible());
        insert::Options &o = q->insertOptions();
        o.nameCheck = false;
        o.writeLog = true;
        o.logFile = env->tempDir() + QStringLiteral("/log.csv");
    }
    void cleanup() { stop(); }

    void xrefHandOver();
    void openHandOver();
    void cellHandsOverItsOwnDrawing();
    void viewOpensTheQueue();
    void mainWindowWaitsForTheQueue();
    void closeBoxBringsTheLastDialogOfTheChain();
    void pickerKeepsTheKeysAfterItsMessage();

private:
    QString makeDrawing(const QString &name, const QString &storedScale = {})
    {
        mkdwg::Drawing d;
        d.properties.keywords = QStringLiteral("door");
        if (!storedScale.isNull())
            d.properties.custom = {{QStringLiteral("Scale"), storedScale}};
        const QString path = env->tempDir() + QLatin1Char('/') + name;
        mkdwg::write(path, d);
        return path;
    }
    void loadLibrary(const QStringList &paths)
    {
        QStringList lines;
        for (const QString &p : paths)
            lines << p + QStringLiteral(";") + QFileInfo(p).baseName();
        env->writeList(QStringLiteral("Picked"), lines);
        child<QComboBox>(q, "Combo1")->addItem(QStringLiteral("Picked"));
        child<QComboBox>(q, "Combo1")->setCurrentIndex(child<QComboBox>(q, "Combo1")->count() - 1);
        emit child<QComboBox>(q, "Combo1")->activated(child<QComboBox>(q, "Combo1")->currentIndex());
    }
    // The search window opened by the main window's Search button, with the
    // first drawing found for `keyword` selected.
    Search *searchFor(const QString &keyword)
    {
        child<GraphicButton>(q, "Command4")->click();
        Search *s = find<Search>();
        if (!s)
            return nullptr;
        const SearchControls ui(s);
        ui.keywordBoxes[0]->setText(keyword);
        ui.searchButton->click();
        if (!waitForSearch(s))
            return nullptr;
        ui.resultList->setCurrentRow(0);
        return s;
    }
    // A dialog opened from the search window and cancelled gives the screen
    // back there; the search window's Close then gives it to the main window.
    void insertFromSearchAndClose(const char *mode)
    {
        Search *s = searchFor(QStringLiteral("door"));
        QVERIFY(s);
        const SearchControls ui(s);
        QVERIFY(ui.resultList->count() == 1);
        optionButton(s, mode)->click();
        ui.insertButton->click();
        QVERIFY(insertEnded(q->insertOptions()));
        platform::Form *dialog = find<Xattach>() ? static_cast<platform::Form *>(find<Xattach>()) : find<cmode>();
        QVERIFY(dialog && dialog->isVisible() && !s->isVisible());
        QTest::mouseClick(button(dialog, "Command2"), Qt::LeftButton);
        QVERIFY(s->isVisible() && !q->isVisible());
        ui.closeButton->click();
        AppEnv::settle();
        QVERIFY(!find<Search>() && q->isVisible());
    }
    QStringList log() const { return AppEnv::lines(env->tempDir() + QStringLiteral("/log.csv")); }
};

// Insert in As Xref mode: the main window makes way for the dialog, which
// shows the drawing with its stored scale's preset; Insert attaches and
// gives the main window back, not the search window that opened the dialog
// before.
void TestDialogsMain::xrefHandOver()
{
    host->script()["input"] = QJsonArray{cadtest::point(0, 0, 0)};
    QVERIFY(host->start());
    const QString door = makeDrawing(QStringLiteral("Door.dwg"), QStringLiteral("48"));
    loadLibrary({door});
    insertFromSearchAndClose("Option1");   // Xref Insert
    QTest::mouseClick(q->cellWidget(1), Qt::LeftButton);
    child<QRadioButton>(q, "Option2")->setChecked(true);
    child<GraphicButton>(q, "Command11")->click();
    QVERIFY(insertEnded(q->insertOptions()));
    Xattach *x = find<Xattach>();
    QVERIFY(x && x->isVisible());
    QVERIFY(!q->isVisible());
    QCOMPARE(textBox(x, "Text1")->text(), door);
    QCOMPARE(comboBox(x, "Combo1")->currentText(), QStringLiteral("1/4\"=1'"));
    QCOMPARE(textBox(x, "Text11")->text(), QStringLiteral("48"));
    QVERIFY(checkBox(x, "Check4")->isChecked());
    // Nothing is recorded before the CAD program has taken the attach: not
    // the search's dialog closed unused, nor this one yet.
    QCOMPARE(log(), QStringList());

    QTest::mouseClick(button(x, "Command3"), Qt::LeftButton);
    QVERIFY(insertEnded(q->insertOptions()));
    QVERIFY(!find<Xattach>());
    QVERIFY(q->isVisible());
    QVERIFY(!find<Search>());
    QCOMPARE(host->calls(QStringLiteral("Document.SendCommand")).size(), 1);
    QTRY_COMPARE(log().size(), 4);   // the header, and the one attach
    QVERIFY(log().last().endsWith(door + QStringLiteral(",Insert as Xref,")));
}

void TestDialogsMain::openHandOver()
{
    QVERIFY(host->start());
    const QString door = makeDrawing(QStringLiteral("Door.dwg"));
    loadLibrary({door});
    insertFromSearchAndClose("Option3");   // Open/Copy
    QTest::mouseClick(q->cellWidget(1), Qt::LeftButton);
    child<QRadioButton>(q, "Option3")->setChecked(true);
    child<GraphicButton>(q, "Command11")->click();
    QVERIFY(insertEnded(q->insertOptions()));
    cmode *c = find<cmode>();
    QVERIFY(c && c->isVisible());
    QVERIFY(!q->isVisible());
    QCOMPARE(label(c, "Label1")->text(), QStringLiteral("Open: ") + door);
    checkBox(c, "Check5")->setChecked(false);
    QTest::mouseClick(button(c, "Command3"), Qt::LeftButton);
    QVERIFY(insertEnded(q->insertOptions()));
    QCOMPARE(host->calls(QStringLiteral("Documents.Open")).size(), 1);
    QCOMPARE(answer(answer(host->app().ActiveDocumentAsync()).Application().CaptionAsync()), QStringLiteral("Quorvel CAD - [Door.dwg]"));
    QVERIFY(!find<cmode>());
    QVERIFY(q->isVisible() && !find<Search>());
    QTRY_COMPARE(log().size(), 4);   // the header, and the one drawing opened
    QVERIFY(log().last().endsWith(door + QStringLiteral(",Open/Copy,")));
}

// A cell's double-click hands over the cell's own drawing, not the one
// selected before.
void TestDialogsMain::cellHandsOverItsOwnDrawing()
{
    QVERIFY(host->start());
    const QString a = makeDrawing(QStringLiteral("A.dwg")), b = makeDrawing(QStringLiteral("B.dwg"), QStringLiteral("96"));
    loadLibrary({a, b});
    QTest::mouseClick(q->cellWidget(1), Qt::LeftButton);
    child<QRadioButton>(q, "Option2")->setChecked(true);
    QVERIFY(QMetaObject::invokeMethod(q->cellWidget(2), "doubleClicked"));
    QVERIFY(insertEnded(q->insertOptions()));
    Xattach *x = find<Xattach>();
    QVERIFY(x);
    QCOMPARE(textBox(x, "Text1")->text(), b);
    QCOMPARE(textBox(x, "Text11")->text(), QStringLiteral("96"));
    QTest::mouseClick(button(x, "Command2"), Qt::LeftButton);
    QVERIFY(q->isVisible());
}

// View in Add Queue mode: the queue of the file, the main window disabled
// while it is open and enabled again however it closes.
void TestDialogsMain::viewOpensTheQueue()
{
    child<QRadioButton>(q, "Option4")->setChecked(true);
    QVERIFY(child<GraphicButton>(q, "Command24")->isVisible());
    const QString file = insert::queueFilePath(env->user());
    for (const char *how : {"ok", "cancel", "close box", "reset and save"}) {
        AppEnv::settle(0);
        QVERIFY(insert::appendToQueue(env->user(), QStringLiteral("/lib/a.dwg")));
        QTest::mouseClick(child<GraphicButton>(q, "Command24"), Qt::LeftButton);
        Cart *cart = find<Cart>();
        QVERIFY2(cart && cart->isVisible(), how);
        QVERIFY(!q->isEnabled());
        QVERIFY(!cart->entries().isEmpty());
        const QByteArray h(how);
        if (h == "ok") {
            QTest::mouseClick(button(cart, "Command2"), Qt::LeftButton);
        } else if (h == "cancel") {
            QTest::mouseClick(button(cart, "Command3"), Qt::LeftButton);
        } else if (h == "close box") {
            cart->close();
        } else {
            boxes->answers << platform::vbYes;
            QTest::mouseClick(button(cart, "Command1"), Qt::LeftButton);
            QTest::mouseClick(button(cart, "Command2"), Qt::LeftButton);
            QCOMPARE(AppEnv::lines(file), QStringList());
        }
        QVERIFY2(!find<Cart>(), how);
        QVERIFY2(q->isEnabled(), how);
    }
    QCOMPARE(q->state().queueViewed, true);
}

// While the queue is shown the main window refuses its close box, as a
// window manager sends it, and the queue stays in front; once the queue
// closes the main window is itself again and the program goes on.
void TestDialogsMain::mainWindowWaitsForTheQueue()
{
    child<QRadioButton>(q, "Option4")->setChecked(true);
    QVERIFY(insert::appendToQueue(env->user(), QStringLiteral("/lib/a.dwg")));
    QTest::mouseClick(child<GraphicButton>(q, "Command24"), Qt::LeftButton);
    Cart *cart = find<Cart>();
    QVERIFY(cart && QTest::qWaitForWindowExposed(cart));
    QCloseEvent byWindowManager;
    QApplication::sendEvent(q, &byWindowManager);
    QVERIFY(!byWindowManager.isAccepted());
    QVERIFY(!q->close());
    QCOMPARE(find<Quorvel>(), q);
    QVERIFY(q->isVisible() && cart->isVisible());
    QCOMPARE(cart->windowHandle()->transientParent(), q->windowHandle());
    QVERIFY(QTest::qWaitForWindowActive(cart));

    QTest::mouseClick(button(cart, "Command2"), Qt::LeftButton);   // Ok
    QVERIFY(!find<Cart>());
    QVERIFY(q->isEnabled() && q->isVisible());
    QCOMPARE(platform::forms::loadedCount(), 1);
}

// The main window waits for the queue, and the queue for its copy picker:
// the main window's close box brings the picker, the one window of the
// chain that takes keys, to the front with the keyboard, and Esc there
// cancels the picker; the next close box brings the queue.
void TestDialogsMain::closeBoxBringsTheLastDialogOfTheChain()
{
    // Where the keyboard goes: the focused control, else the active window.
    const auto keyTarget = [] {
        QWidget *focused = QApplication::focusWidget();
        return focused ? focused : QApplication::activeWindow();
    };
    child<QRadioButton>(q, "Option4")->setChecked(true);
    QVERIFY(insert::appendToQueue(env->user(), QStringLiteral("/lib/a.dwg")));
    QTest::mouseClick(child<GraphicButton>(q, "Command24"), Qt::LeftButton);
    Cart *cart = find<Cart>();
    QVERIFY(cart && QTest::qWaitForWindowExposed(cart));
    QTest::mouseClick(button(cart, "Command11"), Qt::LeftButton);   // Copy
    FolderPicker *picker = find<FolderPicker>(FolderUse::CartCopy);
    QVERIFY(picker && QTest::qWaitForWindowExposed(picker));
    QCOMPARE(picker->windowHandle()->transientParent(), cart->windowHandle());
    q->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), q);

    QCloseEvent byWindowManager;
    QApplication::sendEvent(q, &byWindowManager);
    QVERIFY(!byWindowManager.isAccepted());
    QTRY_COMPARE(QApplication::activeWindow(), picker);
    QVERIFY(q->isVisible() && !cart->isEnabled());
    QTest::keyClick(keyTarget(), Qt::Key_Escape);   // the picker's Cancel
    QVERIFY(!find<FolderPicker>(FolderUse::CartCopy));
    QVERIFY(cart->isEnabled());
    q->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), q);

    QCloseEvent again;
    QApplication::sendEvent(q, &again);
    QVERIFY(!again.isAccepted());
    QTRY_COMPARE(QApplication::activeWindow(), cart);
    QTest::keyClick(keyTarget(), Qt::Key_Escape);   // the queue's Cancel
    QVERIFY(!find<Cart>());
    QVERIFY(q->isEnabled() && q->isVisible());
}

// A message over the queue's copy picker: as it closes, the window manager
// may hand the keyboard to the disabled queue beneath (it passes over tool
// windows); the picker takes it back, so Esc still cancels the picker.
void TestDialogsMain::pickerKeepsTheKeysAfterItsMessage()
{
    child<QRadioButton>(q, "Option4")->setChecked(true);
    QTest::mouseClick(child<GraphicButton>(q, "Command24"), Qt::LeftButton);   // View
    Cart *cart = find<Cart>();
    QVERIFY(cart && QTest::qWaitForWindowExposed(cart));
    QTest::mouseClick(button(cart, "Command11"), Qt::LeftButton);   // Copy
    FolderPicker *picker = find<FolderPicker>(FolderUse::CartCopy);
    QVERIFY(picker && QTest::qWaitForWindowExposed(picker));
    QTRY_COMPARE(QApplication::activeWindow(), picker);
    child<QLineEdit>(picker, "Text1")->setText(env->tempDir() + QStringLiteral("/missing"));

    boxes.reset();
    QStringList titles;
    platform::setMessageBoxHandler([&](const platform::MessageBoxCall &c) {
        titles << c.title;
        cart->activateWindow();   // the window manager's choice
        return int(platform::vbOK);
    });
    QTest::mouseClick(button(picker, "Command11"), Qt::LeftButton);   // Ok
    boxes = std::make_unique<platform::ScriptedDialogs>();
    QCOMPARE(titles, QStringList{QStringLiteral("Folder Not Found")});

    QCoreApplication::processEvents();   // the activations asked for land
    QTRY_COMPARE(QApplication::activeWindow(), picker);
    QWidget *focused = QApplication::focusWidget();
    QTest::keyClick(focused ? focused : picker, Qt::Key_Escape);   // the picker's Cancel
    QVERIFY(!find<FolderPicker>(FolderUse::CartCopy));
    QVERIFY(cart->isEnabled());
}

QTEST_MAIN(TestDialogsMain)
#include "test_dialogs_main.moc"
