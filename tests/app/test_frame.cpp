// The main window's frame: placement, Esc and Enter, the ribbon tabs, the
// option toggles, the insert-mode buttons and the hover pictures.
#include "../support/appenv.h"

#include "app/quorvel.h"
#include "platform/displaytext.h"
#include "platform/framegeometry.h"
#include "platform/messagebox.h"
#include "platform/registry.h"
#include "platform/services.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

namespace {
// The outer rectangle: the offscreen desktop frames windows too, so a
// placement that stored the inner size would not come back the same.
QRect placed(const Quorvel *q) { return platform::frameRect(q); }

void store(int left, int top, int width, int height)
{
    platform::SaveSetting("MainLeft", QString::number(left));
    platform::SaveSetting("MainTop", QString::number(top));
    platform::SaveSetting("MainWidth", QString::number(width));
    platform::SaveSetting("MainHeight", QString::number(height));
}

QStringList stored()
{
    QStringList out;
    for (const char *k : {"MainLeft", "MainTop", "MainWidth", "MainHeight"})
        out << platform::GetSetting(QLatin1String(k), "-");
    return out;
}

QString tag(const QWidget *w) { return Quorvel::pictureTag(w); }

// Over a control's middle; for a panel or frame, over its bottom edge,
// where none of its buttons lies.
void moveOver(QWidget *w)
{
    const bool container = qobject_cast<PictureBox *>(w) || qobject_cast<QGroupBox *>(w);
    QTest::mouseMove(w, QPoint(w->width() / 2, container ? w->height() - 4 : w->height() / 2));
}
} // namespace

// The main window on a library of one drawing, that drawing selected.
Quorvel *startWithOneDrawing(AppEnv *env)
{
    env->writeIndex({"Doors"});
    env->writeList("Doors", {env->drawing() + ";A"});
    env->setUserSetting("LibLoad", "LastLoad", "Doors");
    env->setUserSetting("LibLoad", "del", "0");
    Quorvel *q = env->startMain();
    QTest::mouseClick(q->cellWidget(1), Qt::LeftButton);
    return q;
}

void enlarge(Quorvel *q)
{
    q->Command12->click();
    QVERIFY(q->browser()->enlargeMode());
}

class TestFrame : public QObject {
    Q_OBJECT
    platform::ScriptedDialogs *dialogs = nullptr;
    AppEnv *env = nullptr;

private slots:
    void init()
    {
        dialogs = new platform::ScriptedDialogs;
        env = new AppEnv;
        env->setUserSetting("Settings", "AOT", "0");   // no pinning in these cases
    }
    void cleanup()
    {
        delete env;
        delete dialogs;
    }

    // ---- placement ----

    void placement_data()
    {
        QTest::addColumn<QStringList>("values");   // MainLeft, MainTop, MainWidth, MainHeight; empty: none
        QTest::addColumn<QRect>("expected");       // pixels
        QTest::newRow("defaults") << QStringList() << QRect(66, 66, 433, 433);
        QTest::newRow("stored") << QStringList{"3000", "1500", "9000", "7500"} << QRect(200, 100, 600, 500);
        QTest::newRow("not numbers") << QStringList{"left", "1500", "wide", "x"} << QRect(66, 100, 433, 433);
        QTest::newRow("non-positive size") << QStringList{"3000", "1500", "0", "-600"} << QRect(200, 100, 433, 433);
        QTest::newRow("off every screen") << QStringList{"900000", "-90000", "9000", "7500"}
                                          << QRect(66, 66, 600, 500);
        QTest::newRow("larger than the screen, off it")
            << QStringList{"-300000", "1500", "60000", "60000"} << QRect();
    }

    void placement()
    {
        QFETCH(QStringList, values);
        const char *keys[] = {"MainLeft", "MainTop", "MainWidth", "MainHeight"};
        for (int i = 0; i < values.size(); ++i)
            platform::SaveSetting(QLatin1String(keys[i]), values[i]);
        QFETCH(QRect, expected);
        if (expected.isNull()) {
            // Shrunk to the primary screen, at the default position.
            const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
            expected = QRect(avail.topLeft() + QPoint(66, 66), avail.size() - QSize(66, 66));
        }
        Quorvel *q = env->startMain();
        QVERIFY(q->isVisible());
        QVERIFY(!q->Timer1->isActive());
        QCOMPARE(placed(q), expected);
    }

    // At its first-run size the type keeps a readable size; smaller still,
    // the window stops at its minimum instead of crowding its controls.
    void typeStaysReadableAndTheWindowHasAMinimum()
    {
        Quorvel *q = env->startMain();
        QCOMPARE(placed(q).size(), QSize(433, 433));
        const double readable = platform::readablePointSize();
        for (QWidget *w : {static_cast<QWidget *>(q->Option1), static_cast<QWidget *>(q->Check4),
                           static_cast<QWidget *>(q->Frame1)})
            QVERIFY2(w->font().pointSizeF() >= readable, qPrintable(w->objectName()));
        q->resize(100, 100);
        QCOMPARE(q->size(), q->minimumSize());
        QVERIFY(q->minimumSize().width() <= q->width() && q->minimumSize().height() > 100);
        QVERIFY(q->Option1->font().pointSizeF() >= readable);
    }

    void savedOnCloseUnlessMinimised()
    {
        Quorvel *q = env->startMain();
        platform::placeFrame(q, QRect(120, 80, 640, 520));
        // Esc reaches the window from the drawing list and closes it.
        QTest::keyClick(q->List1, Qt::Key_Escape);
        AppEnv::settle();
        QVERIFY(!platform::forms::find<Quorvel>());
        QCOMPARE(stored(), QStringList({"1800", "1200", "9600", "7800"}));

        q = env->startMain();
        QCOMPARE(placed(q), QRect(120, 80, 640, 520));
        q->move(10, 10);
        q->showMinimized();
        q->close();
        AppEnv::settle();
        QVERIFY(!platform::forms::find<Quorvel>());
        QCOMPARE(stored(), QStringList({"1800", "1200", "9600", "7800"}));

        // Unloaded before its first tick placed it: nothing saved either.
        platform::forms::get<Quorvel>();
        platform::forms::unloadAll();
        QCOMPARE(stored(), QStringList({"1800", "1200", "9600", "7800"}));
    }

    void enterClicksDefaultButton()
    {
        Quorvel *q = env->startMain();
        QSignalSpy insert(q->Command11, &QAbstractButton::clicked);
        QTest::keyClick(q->List1, Qt::Key_Return);
        QCOMPARE(insert.count(), 1);
        // Once the hidden Command6 is the default button, Enter does nothing.
        q->setDefaultButton(q->Command6);
        QSignalSpy none(q->Command6, &QAbstractButton::clicked);
        QTest::keyClick(q->List1, Qt::Key_Return);
        QCOMPARE(insert.count(), 1);
        QCOMPARE(none.count(), 0);
    }

    void resizeRefitsEnlargedDrawing()
    {
        Quorvel *q = startWithOneDrawing(env);
        q->DwgViewX1->hide();
        q->resize(q->size() + QSize(40, 30));
        QVERIFY(!q->DwgViewX1->isVisibleTo(q->Picture6));   // outside Enlarge Mode: nothing
        enlarge(q);
        q->DwgViewX1->hide();
        q->resize(q->size() + QSize(40, 30));
        QVERIFY(q->DwgViewX1->isVisibleTo(q->Picture6));
    }

    // ---- ribbon tabs ----

    void ribbonTabs()
    {
        Quorvel *q = env->startMain();
        q->Picture9->clicked();
        QVERIFY(q->Picture14->isVisible());
        QVERIFY(!q->Picture3->isVisible());
        QCOMPARE(tag(q->Picture9), QStringLiteral("4:10"));
        QCOMPARE(tag(q->Picture5), QStringLiteral("4:4"));
        QCOMPARE(env->userSetting("Settings", "RibSet"), QStringLiteral("2"));
        // In Enlarge Mode too the Settings panel takes the tools' place; the
        // Library, Options and My Lib buttons show.
        QVERIFY(q->Command1->isVisible() && q->Command9->isVisible() && q->Command8->isVisible());

        platform::forms::unloadAll();
        AppEnv::settle();
        q = env->startMain();
        QVERIFY(q->Picture14->isVisible());
        QTest::mouseClick(q->Picture5, Qt::LeftButton);
        QVERIFY(q->Picture3->isVisible());
        QVERIFY(!q->Picture14->isVisible());
        QCOMPARE(Quorvel::kept().ribbonTab, 0);
        QCOMPARE(env->userSetting("Settings", "RibSet"), QStringLiteral("0"));
    }

    // ---- option toggles ----

    void autoScaleToggle()
    {
        env->setUserSetting("Settings", "insertmode", "0");
        env->setUserSetting("Settings", "autoscale", "0");
        Quorvel *q = env->startMain();
        QCOMPARE(Quorvel::kept().scaleBoxLocked, 1);
        QVERIFY(q->x->isEnabled());
        q->x->setText("48");
        // The first tick clears xmode and disables the box as usual.
        q->Check1->click();
        QVERIFY(!q->x->isEnabled());
        QVERIFY(!q->Label1->isEnabled());
        QCOMPARE(Quorvel::kept().scaleBoxLocked, 0);
        QCOMPARE(env->userSetting("settings", "AutoScale"), QStringLiteral("1"));
        QCOMPARE(q->x->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Button));
        q->Check1->click();
        QVERIFY(q->x->isEnabled());
        QVERIFY(q->Label1->isEnabled());
        QCOMPARE(q->x->palette().color(QPalette::Base), QColor(254, 252, 240));
        QCOMPARE(env->userSetting("settings", "AutoScale"), QStringLiteral("0"));
        QCOMPARE(q->x->text(), QStringLiteral("48"));   // the typed scale stays
    }

    void scaleBoxWritesEveryKeyRelease()
    {
        env->setUserSetting("Settings", "insertmode", "0");
        env->setUserSetting("Settings", "autoscale", "0");
        Quorvel *q = env->startMain();
        q->x->setFocus();
        q->x->clear();
        QStringList seen;
        for (const char *key : {"4", "8", "x"}) {
            QTest::keyClick(q->x, key[0]);
            seen << env->userSetting("settings", "XYZ");
        }
        QCOMPARE(seen, QStringList({"4", "48", "48x"}));
        q->x->clear();
        QTest::keyClick(q->x, Qt::Key_Shift);
        QCOMPARE(env->userSetting("settings", "XYZ"), QString());
    }

    void alwaysOnTop()
    {
        Quorvel *q = env->startMain();
        QVERIFY(!platform::isAlwaysOnTop(q));
        QTest::mouseClick(q->Picture13, Qt::LeftButton);
        QVERIFY(q->Check2->isChecked());
        QVERIFY(platform::isAlwaysOnTop(q));
        QCOMPARE(Quorvel::kept().alwaysOnTop, 1);
        QCOMPARE(env->userSetting("Settings", "AOT"), QStringLiteral("1"));
        QTest::mouseClick(q->Picture13, Qt::LeftButton);
        QVERIFY(!platform::isAlwaysOnTop(q));
        QCOMPARE(Quorvel::kept().alwaysOnTop, 0);
        QCOMPARE(env->userSetting("Settings", "AOT"), QStringLiteral("0"));
        // Setting the value it already has runs nothing, writes nothing.
        env->setUserSetting("Settings", "AOT", "untouched");
        q->Check2->setChecked(false);
        QCOMPARE(env->userSetting("Settings", "AOT"), QStringLiteral("untouched"));
    }

    void explodeToggle()
    {
        env->setUserSetting("Settings", "insertmode", "0");
        Quorvel *q = env->startMain();
        q->Check4->click();
        QCOMPARE(env->userSetting("settings", "XPmode"), QStringLiteral("1"));
        q->Check4->click();
        QCOMPARE(env->userSetting("settings", "XPmode"), QStringLiteral("0"));
    }

    // ---- insert modes ----

    void insertModes()
    {
        env->setUserSetting("Settings", "insertmode", "0");
        Quorvel *q = env->startMain();   // AutoScale on (default)
        struct Case { QRadioButton *button; QString value, caption, picture, tip; };
        const Case cases[] = {
            {q->Option4, "3", "&Add", "1:20", "Add to Drawing Queue"},
            {q->Option2, "1", "&Xref", "1:17", "Insert Drawing as Xref"},
            {q->Option3, "2", "&Open", "1:19", "Open Selected File or Copy File then Open"},
            {q->Option1, "0", "&Insert", "1:18", "Insert as Block"},
        };
        for (const Case &c : cases) {
            c.button->click();
            QCOMPARE(env->userSetting("settings", "insertmode"), c.value);
            QCOMPARE(q->Command11->text(), c.caption);
            QCOMPARE(tag(q->Command11), c.picture);
            QCOMPARE(q->Command11->toolTip(), c.tip);
            for (QRadioButton *b : {q->Option1, q->Option2, q->Option3, q->Option4})
                QCOMPARE(b->font().bold(), b == c.button);
            const bool block = c.button == q->Option1;
            QCOMPARE(q->Check1->isEnabled(), block);
            QCOMPARE(q->Check4->isEnabled(), block);
            QCOMPARE(q->insertOptions().mode == insert::Mode::Queue, c.button == q->Option4);
            QCOMPARE(q->Command24->isVisible(), c.button == q->Option4);
        }
        // Back in As Block with AutoScale on, the scale box stays out of use.
        QVERIFY(!q->x->isEnabled());
        QVERIFY(!q->Label1->isEnabled());
        q->Check1->click();
        q->Option2->click();
        q->Option1->click();
        QVERIFY(q->x->isEnabled());
        QCOMPARE(q->x->palette().color(QPalette::Base), QColor(254, 252, 240));
        // The View button does nothing outside a queue window.
        q->Command24_Click();
        QVERIFY(q->isEnabled());
    }

    // ---- hover pictures ----

    void hoverPictures()
    {
        Quorvel *q = env->startMain();
        QCOMPARE(tag(q->Command5), QStringLiteral("4:14"));   // lit until the first reset
        moveOver(q->Frame2);
        QCOMPARE(tag(q->Command5), QStringLiteral("4:13"));

        q->Command3->setEnabled(true);
        moveOver(q->Command3);
        QCOMPARE(tag(q->Command3), QStringLiteral("3:6"));
        QVERIFY(q->Command3->font().bold());
        moveOver(q->Picture8);
        QCOMPARE(tag(q->Command3), QStringLiteral("3:4"));
        QVERIFY(!q->Command3->font().bold());
        // A disabled button's container gets the move: Previous stays normal.
        moveOver(q->Command3);
        moveOver(q->Command2);
        QCOMPARE(tag(q->Command2), QStringLiteral("3:3"));
        QCOMPARE(tag(q->Command3), QStringLiteral("3:4"));

        // The viewer tools: one lit, the rest normal, until the panel resets.
        moveOver(q->Command16);
        moveOver(q->Command13);
        QCOMPARE(tag(q->Command13), QStringLiteral("3:26"));
        QCOMPARE(tag(q->Command16), QStringLiteral("3:21"));
        moveOver(q->Command12);
        QCOMPARE(tag(q->Command12), QStringLiteral("3:7"));
        QCOMPARE(tag(q->Command13), QStringLiteral("3:26"));   // the family leaves it
        moveOver(q->Picture3);
        QCOMPARE(tag(q->Command13), QStringLiteral("3:25"));
        QCOMPARE(tag(q->Command12), QStringLiteral("3:1"));

        // Insert button by mode; the option buttons themselves do nothing.
        q->Option2->click();
        moveOver(q->Command11);
        QCOMPARE(tag(q->Command11), QStringLiteral("3:20"));
        QVERIFY(q->Command11->font().bold());
        moveOver(q->Option1);
        QCOMPARE(tag(q->Command11), QStringLiteral("3:20"));
        moveOver(q->Picture4);
        QCOMPARE(tag(q->Command11), QStringLiteral("3:19"));
        QVERIFY(!q->Command11->font().bold());

        // Search button and its border.
        moveOver(q->Command4);
        QCOMPARE(q->Picture1->backColor(), QColor(255, 128, 0));
        QCOMPARE(tag(q->Command4), QStringLiteral("3:9"));
        moveOver(q->Frame1);
        QCOMPARE(q->Picture1->backColor(), QColor(128, 128, 128));
        QCOMPARE(tag(q->Command4), QStringLiteral("3:9"));   // only the Search panel sets it back

        // Tabs: the one not selected lights; the selected one does not.
        moveOver(q->Picture9);
        QCOMPARE(tag(q->Picture9), QStringLiteral("4:12"));
        moveOver(q->Picture5);
        QCOMPARE(tag(q->Picture5), QStringLiteral("4:3"));
        moveOver(q->Picture3);
        QCOMPARE(tag(q->Picture9), QStringLiteral("4:11"));

        // Settings panel buttons.
        q->Picture9_Click();
        moveOver(q->Command9);
        QCOMPARE(tag(q->Command9), QStringLiteral("4:9"));
        moveOver(q->Command8);
        QCOMPARE(tag(q->Command9), QStringLiteral("4:8"));
        QCOMPARE(tag(q->Command8), QStringLiteral("4:7"));
        QVERIFY(!q->Command8->font().bold());   // no emphasis on these
        moveOver(q->Picture14);
        QCOMPARE(tag(q->Command8), QStringLiteral("4:6"));
    }

    void enlargeModePair()
    {
        Quorvel *q = startWithOneDrawing(env);
        enlarge(q);
        moveOver(q->Command12);
        QCOMPARE(tag(q->Command12), QStringLiteral("3:8"));
        moveOver(q->Picture3);
        QCOMPARE(tag(q->Command12), QStringLiteral("3:2"));
    }

    // A picture of the window as a new user sees it, for a look by eye:
    // QUORVEL_SCREENSHOT=/tmp/quorvel.png runs it.
    void screenshot()
    {
        const QString out = qEnvironmentVariable("QUORVEL_SCREENSHOT");
        if (out.isEmpty())
            QSKIP("set QUORVEL_SCREENSHOT to a file name");
        delete env;
        env = new AppEnv(QStringLiteral("jsmith"));   // the shipped assets, demo index included
        const QString size = qEnvironmentVariable("QUORVEL_SCREENSHOT_SIZE");
        if (!size.isEmpty())
            store(1000, 1000, size.section('x', 0, 0).toInt(), size.section('x', 1, 1).toInt());
        if (qEnvironmentVariableIsSet("QUORVEL_SCREENSHOT_LIBRARY")) {   // the demo library shown
            env->setUserSetting("LibLoad", "LastLoad", "Demo Details");
            env->setUserSetting("LibLoad", "del", "0");
        }
        Quorvel *q = env->startMain();
        if (qEnvironmentVariableIsSet("QUORVEL_SCREENSHOT_SETTINGS"))
            q->Picture9_Click();
        AppEnv::settle(100);
        QVERIFY(q->grab().save(out));
    }
};

QTEST_MAIN(TestFrame)
#include "test_frame.moc"
