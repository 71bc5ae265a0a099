// The real input the desktop tests give arrives as a user's does: a
// double-click through the X server is Qt's double-click on the row under
// the pointer, and a key goes to the widget with the keyboard.
#include "realinput.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

class TestRealInput : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (!realinput::available())
            QSKIP("the display takes no XTest input");
    }

    void aDoubleClickReachesTheRowUnderThePointer()
    {
        QWidget window;
        auto *list = new QListWidget(&window);
        auto *line = new QLineEdit(&window);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(list);
        layout->addWidget(line);
        for (int row = 0; row < 5; ++row)
            list->addItem(QStringLiteral("row %1").arg(row));
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        QSignalSpy doubleClicks(list, &QListWidget::itemDoubleClicked);
        realinput::moveTo(realinput::onScreen(list->viewport(), list->visualItemRect(list->item(2)).center()));
        realinput::doubleClick();
        QVERIFY(realinput::arrived());
        QCOMPARE(doubleClicks.size(), 1);
        QCOMPARE(doubleClicks.at(0).at(0).value<QListWidgetItem *>(), list->item(2));

        line->setFocus();
        QSignalSpy returns(line, &QLineEdit::returnPressed);
        realinput::tapKey(0xff0d);
        QVERIFY(realinput::arrived());
        QCOMPARE(returns.size(), 1);
    }
};

QTEST_MAIN(TestRealInput)
#include "test_realinput.moc"
