// Enter in every window that has buttons, each opened from the main window
// as a user opens it: Enter presses the command button that has the focus,
// and the window's default button only while no command button has it (a
// focused text box, list or check box). Esc presses the cancel button.
#include "../support/controls.h"
#include "app/fontpath.h"
#include "app/options.h"
#include "mainwindowrun.h"
#include "dialogs/cart.h"
#include "dialogs/cmode.h"
#include "dialogs/folderpicker.h"
#include "dialogs/newfolder.h"
#include "dialogs/xattach.h"
#include "insert/queuelog.h"
#include "libedit/mylib.h"
#include "libedit/newlib.h"
#include "libedit/printlib.h"
#include "libedit/qvypath.h"
#include "mkdwg.h"
#include "platform/forms.h"
#include "search/search.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QRadioButton>
#include <QtTest>


using platform::forms::find;

class TestEnterKeys : public QObject, MainWindowRun {
    Q_OBJECT
private slots:
    void init()
    {
        start();
        QVERIFY(q && q->isVisible());
    }
    void cleanup() { stop(); }

    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void enterOnAFocusedCancelInOptionsSavesNothing();
    void openAndCopyOpensAtTheHeadOfItsTabOrder();

private:
    // The window as the user opens it from the main window.
    QWidget *open(const QString &window);
    QWidget *openDialog(const char *mode)
    {
        if (!host->start())
            return nullptr;
        const QString door = env->tempDir() + QStringLiteral("/Door.dwg");
        mkdwg::write(door, mkdwg::Drawing{});
        env->writeList(QStringLiteral("Doors"), {door + QStringLiteral(";Door")});
        auto *libraries = child<QComboBox>(q, "Combo1");
        libraries->addItem(QStringLiteral("Doors"));
        libraries->setCurrentIndex(libraries->count() - 1);
        emit libraries->activated(libraries->currentIndex());
        QTest::mouseClick(q->cellWidget(1), Qt::LeftButton);
        child<QRadioButton>(q, mode)->setChecked(true);
        child<GraphicButton>(q, "Command11")->click();
        // The dialog comes once the CAD program has answered the connection.
        const auto dialog = [this]() -> QWidget * {
            return find<Xattach>() ? static_cast<QWidget *>(find<Xattach>()) : find<cmode>();
        };
        return QTest::qWaitFor([&] { return dialog() && dialog()->isVisible(); }, 120000) ? dialog() : nullptr;
    }
};

QWidget *TestEnterKeys::open(const QString &window)
{
    const auto click = [](QWidget *w, const char *name) { child<QAbstractButton>(w, name)->click(); };
    if (window == "Quorvel")
        return q;
    if (window == "Options" || window == "Fontpath") {
        click(q, "Command9");
        if (window == "Options")
            return find<Options>();
        click(find<Options>(), "Command1");
        return find<Fontpath>();
    }
    if (window == "Search") {
        click(q, "Command4");
        return find<Search>();
    }
    if (window == "Newlib" || window == "QVYpath") {
        click(q, "Command1");
        if (window == "Newlib")
            return find<Newlib>();
        click(find<Newlib>(), "Command14");
        return find<QVYpath>();
    }
    if (window == "MyLib") {
        click(q, "Command8");
        return find<MyLib>();
    }
    if (window == "PrintLib") {
        click(q, "Command18");
        return find<PrintLib>();
    }
    if (window == "Cart" || window == "CartCopy" || window == "NewFolder") {
        child<QRadioButton>(q, "Option4")->setChecked(true);
        insert::appendToQueue(env->user(), QStringLiteral("/lib/a.dwg"));
        click(q, "Command24");
        if (window == "Cart")
            return find<Cart>();
        click(find<Cart>(), "Command11");
        if (window == "CartCopy")
            return find<FolderPicker>(FolderUse::CartCopy);
        click(find<FolderPicker>(FolderUse::CartCopy), "Command1");
        return find<NewFolder>(FolderUse::CartCopy);
    }
    if (window == "Xattach")
        return openDialog("Option2");
    if (window == "cmode")
        return openDialog("Option3");
    return nullptr;
}

void TestEnterKeys::enterPressesTheFocusedButton_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("focused");   // a control's designer name
    QTest::addColumn<QString>("pressed");   // the button Enter pressed; "" none
    const struct {
        const char *window, *focused, *pressed;
    } rows[] = {
        {"Quorvel", "List1", "Command11"},          // Insert, the default
        {"Quorvel", "Command8", "Command8"},        // My Lib
        {"Quorvel", "Command17", "Command17"},      // Cancel
        {"Options", "Text1", "Command11"},          // Ok, the default
        {"Options", "Check1", "Command11"},
        {"Options", "Command5", "Command5"},        // Cancel
        {"Options", "Command1", "Command1"},        // font Browse
        {"Options", "Command6", "Command6"},        // Help
        {"Fontpath", "Text1", ""},                  // no default button
        {"Fontpath", "Command11", "Command11"},     // Ok
        {"Fontpath", "Command8", "Command8"},       // Cancel
        {"Search", "Text1", "Command11"},           // Search, the default
        {"Search", "Command2", "Command2"},         // Close
        {"Search", "Command4", "Command4"},         // Clear
        {"Newlib", "Command11", "Command11"},       // Done
        {"Newlib", "Command9", "Command9"},         // Save
        {"QVYpath", "Text1", "Command11"},          // Ok, as Enter in a text box
        {"QVYpath", "Command8", "Command8"},        // Cancel
        {"QVYpath", "Command11", "Command11"},      // Ok
        {"MyLib", "Command8", "Command8"},          // Cancel
        {"MyLib", "Command11", "Command11"},        // Ok
        {"PrintLib", "Command5", "Command5"},       // Close
        {"PrintLib", "List1", ""},                  // its default button does nothing
        {"Cart", "List1", "Command2"},              // Ok, the default
        {"Cart", "Command3", "Command3"},           // Cancel
        {"Cart", "Command1", "Command1"},           // Reset
        {"CartCopy", "Text1", "Command11"},         // Ok, the default
        {"CartCopy", "Command8", "Command8"},       // Cancel
        {"CartCopy", "Command1", "Command1"},       // New folder
        {"CartCopy", "Dir1", ""},                   // opens the folder, and only that
        {"NewFolder", "Text2", "Command11"},        // Ok, the default
        {"NewFolder", "Command4", "Command4"},      // Cancel
        {"Xattach", "Text10", "Command3"},          // Insert, the default
        {"Xattach", "Command2", "Command2"},        // Cancel
        {"cmode", "Check5", "Command3"},            // Open, the default
        {"cmode", "Command2", "Command2"},          // Cancel
    };
    for (const auto &r : rows)
        QTest::addRow("%s, %s focused", r.window, r.focused) << r.window << r.focused << r.pressed;
}

void TestEnterKeys::enterPressesTheFocusedButton()
{
    QFETCH(QString, window);
    QFETCH(QString, focused);
    QFETCH(QString, pressed);
    QWidget *w = open(window);
    QVERIFY2(w && w->isVisible(), qPrintable(window));
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QWidget *control = w->findChild<QWidget *>(focused);
    QVERIFY2(control && control->isEnabled(), qPrintable(focused));
    // Whatever each button's work, which button Enter pressed is the answer
    // (told as it goes down: a button's work may close its window).
    QStringList clicked;
    for (QAbstractButton *b : w->findChildren<QAbstractButton *>())
        connect(b, &QAbstractButton::pressed, this, [&clicked, name = b->objectName()] { clicked << name; });
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    control->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), control);

    QTest::keyClick(control, Qt::Key_Return);
    QCOMPARE(clicked.join(' '), pressed);
}

// Font path typed, Tab to Cancel, Enter: Cancel ran and nothing was saved.
void TestEnterKeys::enterOnAFocusedCancelInOptionsSavesNothing()
{
    const QByteArray before = [&] {
        QFile f(env->appIni());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    child<QAbstractButton>(q, "Command9")->click();
    Options *o = find<Options>();
    QVERIFY(o && QTest::qWaitForWindowActive(o));
    QLineEdit *fonts = textBox(o, "Text1");
    fonts->setFocus();
    fonts->setText(QStringLiteral("/typed/fonts"));
    QWidget *cancel = child<QAbstractButton>(o, "Command5");
    for (int tabs = 0; tabs < 30 && QApplication::focusWidget() != cancel; ++tabs)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), cancel);
    QTest::keyClick(cancel, Qt::Key_Return);
    QVERIFY(!find<Options>());
    QFile f(env->appIni());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
    QVERIFY(q->state().fontFolder != QStringLiteral("/typed/fonts"));
}

// The Open and Copy window opens on Open, and Tab goes round from there;
// a space no longer switches the copy the moment the window is up.
void TestEnterKeys::openAndCopyOpensAtTheHeadOfItsTabOrder()
{
    QWidget *w = open(QStringLiteral("cmode"));
    QVERIFY(w && QTest::qWaitForWindowActive(w));
    QStringList order{QApplication::focusWidget()->objectName()};
    for (int press = 0; press < 4; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(order, (QStringList{"Command3", "Command2", "Text1", "Command1", "Check5"}));
}

QTEST_MAIN(TestEnterKeys)
#include "test_enterkeys.moc"
