// The main window's frame: placement, Esc and Enter, the ribbon tabs, the
// option toggles, the insert-mode buttons and the hover pictures.
#include "../support/appenv.h"
#include "../support/controls.h"

#include "app/quorvel.h"
#include "libedit/mylib.h"
#include "libedit/newlib.h"
#include "libedit/printlib.h"
#include "platform/displaytext.h"
#include "platform/forms.h"
#include "platform/framegeometry.h"
#include "platform/messagebox.h"
#include "settings/registry.h"
#include "platform/services.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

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

QString tag(const QWidget *w) { return images::pictureTag(w); }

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

// The controls Tab gives the focus to, pressed `presses` times from `from`,
// and those of them that another control covers at their centre.
struct TabWalk {
    QStringList reached, covered;
};
TabWalk walkWithTab(Quorvel *q, QWidget *from, int presses)
{
    QApplication::setActiveWindow(q);
    if (!QTest::qWaitForWindowActive(q))
        return {};
    from->setFocus();
    TabWalk walk;
    for (int press = 0; press < presses; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *focused = QApplication::focusWidget();
        if (!focused)
            break;
        walk.reached << focused->objectName();
        QWidget *seen = q->childAt(focused->mapTo(q, focused->rect().center()));
        if (seen != focused && !focused->isAncestorOf(seen) && !walk.covered.contains(focused->objectName()))
            walk.covered << focused->objectName();
    }
    return walk;
}

// Each caption of the ribbon and the print button fits its control as the
// control is now: check boxes, option buttons and labels by their own size
// hint, picture buttons word by word inside their face.
void checkCaptionsWhole(Quorvel *q)
{
    for (const char *name : {"Command2", "Command3", "Command11", "Command24", "Option1", "Option2", "Option3", "Option4",
                             "Check4", "Check1", "Label1", "Command4", "Command1", "Command9", "Command8", "Command5"}) {
        auto *w = q->findChild<QWidget *>(QLatin1String(name));
        QVERIFY2(w, name);
        if (auto *b = qobject_cast<GraphicButton *>(w)) {
            const QFontMetrics fm(b->font());
            for (const QString &word : b->text().remove(QLatin1Char('&')).split(QLatin1Char(' ')))
                QVERIFY2(fm.horizontalAdvance(word) <= b->width() - 6, qPrintable(QStringLiteral("%1 %2").arg(name, word)));
            // Its lines in full height, on the face.
            const QRect caption = b->captionRect();
            const QRect lines = fm.boundingRect(caption, Qt::AlignHCenter | Qt::TextWordWrap | Qt::TextShowMnemonic, b->text());
            QVERIFY2(lines.height() <= caption.height() && b->rect().contains(caption),
                     qPrintable(QStringLiteral("%1: %2 px of type in %3 px at %4 on a face %5 px high")
                                    .arg(name).arg(lines.height()).arg(caption.height()).arg(caption.top()).arg(b->height())));
        } else {
            QVERIFY2(w->sizeHint().width() <= w->width(), name);
        }
    }
}

// Library, then the editor's Done: the editor unloads the main window and
// loads it anew as it closes.
void throughTheEditor(Quorvel *q)
{
    child<GraphicButton>(q, "Command1")->click();
    AppEnv::settle();
    auto *editor = platform::forms::find<Newlib>();
    QVERIFY(editor);
    child<QAbstractButton>(editor, "Command11")->click();
}

void enlarge(Quorvel *q)
{
    child<GraphicButton>(q, "Command12")->click();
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
        QTest::newRow("stored, below the minimum") << QStringList{"3000", "1500", "3000", "3000"} << QRect(200, 100, 200, 200);
        QTest::newRow("not numbers") << QStringList{"left", "1500", "wide", "x"} << QRect(66, 100, 433, 433);
        QTest::newRow("non-positive size") << QStringList{"3000", "1500", "0", "-600"} << QRect(200, 100, 433, 433);
        QTest::newRow("off every screen") << QStringList{"900000", "-90000", "9000", "7500"}
                                          << QRect(66, 66, 600, 500);
        QTest::newRow("larger than the screen, off it")
            << QStringList{"-300000", "1500", "60000", "60000"} << QRect();
        // Kept from a larger screen: moved in, so its right or bottom
        // controls are not beyond the edge.
        QTest::newRow("partly off the right")
            << QStringList{"15000", "1500", "9000", "7500"} << QRect(680, 100, 600, 500);
        QTest::newRow("partly off the bottom")
            << QStringList{"3000", "12000", "9000", "7500"} << QRect(200, 500, 600, 500);
        QTest::newRow("larger than the screen, partly on it")
            << QStringList{"3000", "1500", "30000", "30000"} << QRect(0, 0, 1280, 1000);
        // Its minimum, larger than stored, would take it below the edge.
        QTest::newRow("below the minimum, at the bottom")
            << QStringList{"3000", "14250", "3000", "3000"} << QRect(200, -1, 200, 200);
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
        // A size below the window's minimum gives way to it.
        const QSize frame = placed(q).size() - q->size();
        expected.setSize(expected.size().expandedTo(q->minimumSize() + frame));
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        if (expected.top() < 0) // its bottom on the screen's
            expected.moveBottom(screen.bottom());
        QCOMPARE(placed(q), expected);
        QVERIFY(screen.contains(placed(q)));
    }

    // The first-run size (433 x 433 with the frame) would cut captions: the
    // window opens at its minimum instead, where every caption the user
    // reads is whole, in the bold the selected mode and a hovered button
    // take, and the type is readable; it cannot be made smaller.
    void everyCaptionWholeAtTheFirstRunSize()
    {
        Quorvel *q = env->startMain();
        QCOMPARE(q->size(), q->minimumSize());
        QVERIFY(placed(q).width() > 433 && placed(q).height() > 433);
        q->resize(100, 100);
        QCOMPARE(q->size(), q->minimumSize());
        const double readable = platform::readablePointSize();
        for (QWidget *w : {static_cast<QWidget *>(child<QRadioButton>(q, "Option1")), static_cast<QWidget *>(child<QCheckBox>(q, "Check4")),
                           static_cast<QWidget *>(child<QGroupBox>(q, "Frame1"))})
            QVERIFY2(w->font().pointSizeF() >= readable, qPrintable(w->objectName()));
        for (QRadioButton *mode : {child<QRadioButton>(q, "Option1"), child<QRadioButton>(q, "Option2"), child<QRadioButton>(q, "Option3"), child<QRadioButton>(q, "Option4")}) {
            mode->setChecked(true);
            checkCaptionsWhole(q);
            if (QTest::currentTestFailed())
                return;
        }
        for (QWidget *hovered : {static_cast<QWidget *>(child<GraphicButton>(q, "Command2")), static_cast<QWidget *>(child<GraphicButton>(q, "Command5")),
                                 static_cast<QWidget *>(child<GraphicButton>(q, "Command4")), static_cast<QWidget *>(child<GraphicButton>(q, "Command11"))}) {
            moveOver(hovered);
            checkCaptionsWhole(q);
            if (QTest::currentTestFailed())
                return;
        }
        q->showSettingsTab();
        checkCaptionsWhole(q);
    }

    // The prompt of the empty grid shows all its words in its box when it
    // appears, though its type did not fit while a library hid it (type
    // too big for the box stands for a desktop whose type is wider).
    void emptyGridPromptFitsWhenShown()
    {
        Quorvel *q = startWithOneDrawing(env);
        QVERIFY(child<QLabel>(q, "Labelx")->isHidden());
        QFont big = child<QLabel>(q, "Labelx")->font();
        big.setPointSizeF(30);
        child<QLabel>(q, "Labelx")->setFont(big);
        q->browser()->showNoLibrary();
        QVERIFY(child<QLabel>(q, "Labelx")->isVisible());
        const QRect box = child<QLabel>(q, "Labelx")->contentsRect();
        const QRect needed = QFontMetrics(child<QLabel>(q, "Labelx")->font())
                                 .boundingRect(box, Qt::AlignCenter | Qt::TextWordWrap, child<QLabel>(q, "Labelx")->text());
        QVERIFY2(needed.height() <= box.height(), qPrintable(QStringLiteral("%1 > %2").arg(needed.height()).arg(box.height())));
    }

    void savedOnCloseUnlessMinimised()
    {
        Quorvel *q = env->startMain();
        platform::placeFrame(q, QRect(120, 80, 640, 520));
        // Esc reaches the window from the drawing list and closes it.
        QTest::keyClick(child<browse::DrawingListView>(q, "List1"), Qt::Key_Escape);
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

        // Loaded and unloaded at once: the placement it was given stays stored.
        env->mainWindow();
        platform::forms::unloadAll();
        QCOMPARE(stored(), QStringList({"1800", "1200", "9600", "7800"}));
    }

    // Closing and opening again, by the close box or through the library
    // editor's Done (which unloads the window and loads it anew), brings the
    // frame back where it was and stores the same values each time.
    void reopensWhereItClosed()
    {
        const QStringList values{"1815", "1230", "9615", "7815"};
        store(1815, 1230, 9615, 7815);
        for (int cycle = 0; cycle < 4; ++cycle) {
            Quorvel *q = env->startMain();
            QCOMPARE(placed(q), QRect(121, 82, 641, 521));
            if (cycle % 2 == 0) {
                q->close();
            } else {
                throughTheEditor(q);
            }
            AppEnv::settle();
            QCOMPARE(stored(), values);
        }
    }

    // A window maximised as the library editor opens comes back maximised
    // as the editor closes, its maximised bounds stored, over the inside it
    // had before, which un-maximising gives back.
    void comesBackMaximisedFromTheEditor()
    {
        store(1815, 1230, 9615, 7815);
        Quorvel *q = env->startMain();
        const QRect normalInside = q->geometry();
        q->showMaximized();
        QTRY_VERIFY(q->isMaximized() && q->geometry() != normalInside);
        const QRect maximised = placed(q);
        for (int round = 0; round < 2; ++round) {
            throughTheEditor(q);
            AppEnv::settle();
            q = platform::forms::find<Quorvel>();
            QVERIFY(q);
            QTRY_VERIFY(q->isVisible());
            QVERIFY(q->isMaximized());
            QCOMPARE(placed(q), maximised);
            QCOMPARE(q->normalGeometry(), normalInside);
            QCOMPARE(stored(),
                     QStringList({QString::number(maximised.x() * 15), QString::number(maximised.y() * 15),
                                  QString::number(maximised.width() * 15), QString::number(maximised.height() * 15)}));
        }
    }

    void enterClicksDefaultButton()
    {
        Quorvel *q = env->startMain();
        QSignalSpy insert(child<GraphicButton>(q, "Command11"), &QAbstractButton::clicked);
        QTest::keyClick(child<browse::DrawingListView>(q, "List1"), Qt::Key_Return);
        QCOMPARE(insert.count(), 1);
        // Once the hidden Command6 is the default button, Enter does nothing.
        q->setDefaultButton(child<QPushButton>(q, "Command6"));
        QSignalSpy none(child<QPushButton>(q, "Command6"), &QAbstractButton::clicked);
        QTest::keyClick(child<browse::DrawingListView>(q, "List1"), Qt::Key_Return);
        QCOMPARE(insert.count(), 1);
        QCOMPARE(none.count(), 0);
    }

    // Tab leaves the drawing information box without writing into it.
    void tabLeavesTheDrawingInformationBox()
    {
        Quorvel *q = startWithOneDrawing(env);
        auto *info = child<QPlainTextEdit>(q, "Text1");
        const QString text = info->toPlainText();
        const TabWalk walk = walkWithTab(q, info, 2);
        QCOMPARE(info->toPlainText(), text);
        QVERIFY(walk.reached.first() != "Text1");
    }

    // Every control Tab reaches is the one seen at its place: Enter on a
    // covered button would run it unseen.
    void tabReachesOnlyControlsInSight()
    {
        Quorvel *q = startWithOneDrawing(env);
        const TabWalk walk = walkWithTab(q, child<QComboBox>(q, "Combo1"), 80);
        QVERIFY(walk.reached.contains("Command11") && walk.reached.contains("List1"));
        QCOMPARE(walk.covered, QStringList{});
    }

    void resizeRefitsEnlargedDrawing()
    {
        Quorvel *q = startWithOneDrawing(env);
        child<DwgViewX>(q, "DwgViewX1")->hide();
        q->resize(q->size() + QSize(40, 30));
        QVERIFY(!child<DwgViewX>(q, "DwgViewX1")->isVisibleTo(child<PictureBox>(q, "Picture6")));   // outside Enlarge Mode: nothing
        enlarge(q);
        child<DwgViewX>(q, "DwgViewX1")->hide();
        q->resize(q->size() + QSize(40, 30));
        QVERIFY(child<DwgViewX>(q, "DwgViewX1")->isVisibleTo(child<PictureBox>(q, "Picture6")));
    }

    // ---- ribbon tabs ----

    void ribbonTabs()
    {
        Quorvel *q = env->startMain();
        child<PictureBox>(q, "Picture9")->clicked();
        QVERIFY(child<PictureBox>(q, "Picture14")->isVisible());
        QVERIFY(!child<PictureBox>(q, "Picture3")->isVisible());
        QCOMPARE(tag(child<PictureBox>(q, "Picture9")), QStringLiteral("4:10"));
        QCOMPARE(tag(child<PictureBox>(q, "Picture5")), QStringLiteral("4:4"));
        QCOMPARE(env->userSetting("Settings", "RibSet"), QStringLiteral("2"));
        // In Enlarge Mode too the Settings panel takes the tools' place; the
        // Library, Options and My Lib buttons show.
        QVERIFY(child<GraphicButton>(q, "Command1")->isVisible() && child<GraphicButton>(q, "Command9")->isVisible() && child<GraphicButton>(q, "Command8")->isVisible());

        platform::forms::unloadAll();
        AppEnv::settle();
        q = env->startMain();
        QVERIFY(child<PictureBox>(q, "Picture14")->isVisible());
        QTest::mouseClick(child<PictureBox>(q, "Picture5"), Qt::LeftButton);
        QVERIFY(child<PictureBox>(q, "Picture3")->isVisible());
        QVERIFY(!child<PictureBox>(q, "Picture14")->isVisible());
        QCOMPARE(q->state().ribbonTab, RibbonTab::Main);
        QCOMPARE(env->userSetting("Settings", "RibSet"), QStringLiteral("0"));
    }

    // ---- option toggles ----

    void autoScaleToggle()
    {
        env->setUserSetting("Settings", "insertmode", "0");
        env->setUserSetting("Settings", "autoscale", "0");
        Quorvel *q = env->startMain();
        QCOMPARE(q->state().scaleBoxLocked, true);
        QVERIFY(child<QLineEdit>(q, "x")->isEnabled());
        child<QLineEdit>(q, "x")->setText("48");
        // The first tick clears xmode and disables the box as usual.
        child<QCheckBox>(q, "Check1")->click();
        QVERIFY(!child<QLineEdit>(q, "x")->isEnabled());
        QVERIFY(!child<QLabel>(q, "Label1")->isEnabled());
        QCOMPARE(q->state().scaleBoxLocked, false);
        QCOMPARE(env->userSetting("settings", "AutoScale"), QStringLiteral("1"));
        QCOMPARE(child<QLineEdit>(q, "x")->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Button));
        child<QCheckBox>(q, "Check1")->click();
        QVERIFY(child<QLineEdit>(q, "x")->isEnabled());
        QVERIFY(child<QLabel>(q, "Label1")->isEnabled());
        QCOMPARE(child<QLineEdit>(q, "x")->palette().color(QPalette::Base), QColor(254, 252, 240));
        QCOMPARE(env->userSetting("settings", "AutoScale"), QStringLiteral("0"));
        QCOMPARE(child<QLineEdit>(q, "x")->text(), QStringLiteral("48"));   // the typed scale stays
    }

    void scaleBoxWritesEveryKeyRelease()
    {
        env->setUserSetting("Settings", "insertmode", "0");
        env->setUserSetting("Settings", "autoscale", "0");
        Quorvel *q = env->startMain();
        child<QLineEdit>(q, "x")->setFocus();
        child<QLineEdit>(q, "x")->clear();
        QStringList seen;
        for (const char *key : {"4", "8", "x"}) {
            QTest::keyClick(child<QLineEdit>(q, "x"), key[0]);
            seen << env->userSetting("settings", "XYZ");
        }
        QCOMPARE(seen, QStringList({"4", "48", "48x"}));
        child<QLineEdit>(q, "x")->clear();
        QTest::keyClick(child<QLineEdit>(q, "x"), Qt::Key_Shift);
        QCOMPARE(env->userSetting("settings", "XYZ"), QString());
    }

    void alwaysOnTop()
    {
        Quorvel *q = env->startMain();
        QVERIFY(!platform::isAlwaysOnTop(q));
        QTest::mouseClick(child<PictureBox>(q, "Picture13"), Qt::LeftButton);
        QVERIFY(child<QCheckBox>(q, "Check2")->isChecked());
        QVERIFY(platform::isAlwaysOnTop(q));
        QCOMPARE(q->state().alwaysOnTop, true);
        QCOMPARE(env->userSetting("Settings", "AOT"), QStringLiteral("1"));
        QTest::mouseClick(child<PictureBox>(q, "Picture13"), Qt::LeftButton);
        QVERIFY(!platform::isAlwaysOnTop(q));
        QCOMPARE(q->state().alwaysOnTop, false);
        QCOMPARE(env->userSetting("Settings", "AOT"), QStringLiteral("0"));
        // Setting the value it already has runs nothing, writes nothing.
        env->setUserSetting("Settings", "AOT", "untouched");
        child<QCheckBox>(q, "Check2")->setChecked(false);
        QCOMPARE(env->userSetting("Settings", "AOT"), QStringLiteral("untouched"));
    }

    // A settings file that takes no write: the main window tells the user
    // once, in its words, until the file takes a write again.
    void settingsWriteFailureToldOnce()
    {
        Quorvel *q = env->startMain();
        const qsizetype before = dialogs->boxes.size();
        QVERIFY(QFile::remove(env->userIni()));
        QVERIFY(QDir().mkdir(env->userIni()));   // a folder where the file was: no write lands
        QTest::mouseClick(child<PictureBox>(q, "Picture13"), Qt::LeftButton);
        QTest::mouseClick(child<PictureBox>(q, "Picture13"), Qt::LeftButton);
        QCOMPARE(dialogs->boxes.size(), before + 1);
        const QString told = dialogs->prompts().constLast();
        QVERIFY2(told.startsWith(QStringLiteral("Your settings could not be saved to\r\n") + env->userIni()), qPrintable(told));
        QVERIFY(told.endsWith(QStringLiteral("\r\nChanges to them last only until Quorvel ends.")));
        QCOMPARE(dialogs->boxes.constLast().buttons, platform::vbOKOnly | platform::vbExclamation);

        QVERIFY(QDir().rmdir(env->userIni()));
        QTest::mouseClick(child<PictureBox>(q, "Picture13"), Qt::LeftButton);
        QCOMPARE(env->userSetting("Settings", "AOT"), QStringLiteral("1"));
        QVERIFY(QFile::remove(env->userIni()));
        QVERIFY(QDir().mkdir(env->userIni()));
        QTest::mouseClick(child<PictureBox>(q, "Picture13"), Qt::LeftButton);
        QCOMPARE(dialogs->boxes.size(), before + 2);
        QVERIFY(QDir().rmdir(env->userIni()));
    }

    void explodeToggle()
    {
        env->setUserSetting("Settings", "insertmode", "0");
        Quorvel *q = env->startMain();
        child<QCheckBox>(q, "Check4")->click();
        QCOMPARE(env->userSetting("settings", "XPmode"), QStringLiteral("1"));
        child<QCheckBox>(q, "Check4")->click();
        QCOMPARE(env->userSetting("settings", "XPmode"), QStringLiteral("0"));
    }

    // ---- insert modes ----

    void insertModes()
    {
        env->setUserSetting("Settings", "insertmode", "0");
        Quorvel *q = env->startMain();   // AutoScale on (default)
        struct Case { QRadioButton *button; QString value, caption, picture, tip; };
        const Case cases[] = {
            {child<QRadioButton>(q, "Option4"), "3", "&Add", "1:20", "Add to Drawing Queue"},
            {child<QRadioButton>(q, "Option2"), "1", "&Xref", "1:17", "Insert Drawing as Xref"},
            {child<QRadioButton>(q, "Option3"), "2", "&Open", "1:19", "Open Selected File or Copy File then Open"},
            {child<QRadioButton>(q, "Option1"), "0", "&Insert", "1:18", "Insert as Block"},
        };
        for (const Case &c : cases) {
            c.button->click();
            QCOMPARE(env->userSetting("settings", "insertmode"), c.value);
            QCOMPARE(child<GraphicButton>(q, "Command11")->text(), c.caption);
            QCOMPARE(tag(child<GraphicButton>(q, "Command11")), c.picture);
            QCOMPARE(child<GraphicButton>(q, "Command11")->toolTip(), c.tip);
            for (QRadioButton *b : {child<QRadioButton>(q, "Option1"), child<QRadioButton>(q, "Option2"), child<QRadioButton>(q, "Option3"), child<QRadioButton>(q, "Option4")})
                QCOMPARE(b->font().bold(), b == c.button);
            const bool block = c.button == child<QRadioButton>(q, "Option1");
            QCOMPARE(child<QCheckBox>(q, "Check1")->isEnabled(), block);
            QCOMPARE(child<QCheckBox>(q, "Check4")->isEnabled(), block);
            QCOMPARE(q->insertOptions().mode == insert::Mode::Queue, c.button == child<QRadioButton>(q, "Option4"));
            QCOMPARE(child<GraphicButton>(q, "Command24")->isVisible(), c.button == child<QRadioButton>(q, "Option4"));
        }
        // Back in As Block with AutoScale on, the scale box stays out of use.
        QVERIFY(!child<QLineEdit>(q, "x")->isEnabled());
        QVERIFY(!child<QLabel>(q, "Label1")->isEnabled());
        child<QCheckBox>(q, "Check1")->click();
        child<QRadioButton>(q, "Option2")->click();
        child<QRadioButton>(q, "Option1")->click();
        QVERIFY(child<QLineEdit>(q, "x")->isEnabled());
        QCOMPARE(child<QLineEdit>(q, "x")->palette().color(QPalette::Base), QColor(254, 252, 240));
        // The View button does nothing outside a queue window.
        q->viewQueue();
        QVERIFY(q->isEnabled());
    }

    // ---- hover pictures ----

    void hoverPictures()
    {
        Quorvel *q = env->startMain();
        QCOMPARE(tag(child<GraphicButton>(q, "Command5")), QStringLiteral("4:14"));   // lit until the first reset
        moveOver(child<QGroupBox>(q, "Frame2"));
        QCOMPARE(tag(child<GraphicButton>(q, "Command5")), QStringLiteral("4:13"));

        child<GraphicButton>(q, "Command3")->setEnabled(true);
        moveOver(child<GraphicButton>(q, "Command3"));
        QCOMPARE(tag(child<GraphicButton>(q, "Command3")), QStringLiteral("3:6"));
        QVERIFY(child<GraphicButton>(q, "Command3")->font().bold());
        moveOver(child<PictureBox>(q, "Picture8"));
        QCOMPARE(tag(child<GraphicButton>(q, "Command3")), QStringLiteral("3:4"));
        QVERIFY(!child<GraphicButton>(q, "Command3")->font().bold());
        // A disabled button's container gets the move: Previous stays normal.
        moveOver(child<GraphicButton>(q, "Command3"));
        moveOver(child<GraphicButton>(q, "Command2"));
        QCOMPARE(tag(child<GraphicButton>(q, "Command2")), QStringLiteral("3:3"));
        QCOMPARE(tag(child<GraphicButton>(q, "Command3")), QStringLiteral("3:4"));

        // The viewer tools: one lit, the rest normal, until the panel resets.
        moveOver(child<GraphicButton>(q, "Command16"));
        moveOver(child<GraphicButton>(q, "Command13"));
        QCOMPARE(tag(child<GraphicButton>(q, "Command13")), QStringLiteral("3:26"));
        QCOMPARE(tag(child<GraphicButton>(q, "Command16")), QStringLiteral("3:21"));
        moveOver(child<GraphicButton>(q, "Command12"));
        QCOMPARE(tag(child<GraphicButton>(q, "Command12")), QStringLiteral("3:7"));
        QCOMPARE(tag(child<GraphicButton>(q, "Command13")), QStringLiteral("3:26"));   // the family leaves it
        moveOver(child<PictureBox>(q, "Picture3"));
        QCOMPARE(tag(child<GraphicButton>(q, "Command13")), QStringLiteral("3:25"));
        QCOMPARE(tag(child<GraphicButton>(q, "Command12")), QStringLiteral("3:1"));

        // Insert button by mode; the option buttons themselves do nothing.
        child<QRadioButton>(q, "Option2")->click();
        moveOver(child<GraphicButton>(q, "Command11"));
        QCOMPARE(tag(child<GraphicButton>(q, "Command11")), QStringLiteral("3:20"));
        QVERIFY(child<GraphicButton>(q, "Command11")->font().bold());
        moveOver(child<QRadioButton>(q, "Option1"));
        QCOMPARE(tag(child<GraphicButton>(q, "Command11")), QStringLiteral("3:20"));
        moveOver(child<PictureBox>(q, "Picture4"));
        QCOMPARE(tag(child<GraphicButton>(q, "Command11")), QStringLiteral("3:19"));
        QVERIFY(!child<GraphicButton>(q, "Command11")->font().bold());

        // Search button and its border.
        moveOver(child<GraphicButton>(q, "Command4"));
        QCOMPARE(child<PictureBox>(q, "Picture1")->backColor(), QColor(255, 128, 0));
        QCOMPARE(tag(child<GraphicButton>(q, "Command4")), QStringLiteral("3:9"));
        moveOver(child<QGroupBox>(q, "Frame1"));
        QCOMPARE(child<PictureBox>(q, "Picture1")->backColor(), QColor(128, 128, 128));
        QCOMPARE(tag(child<GraphicButton>(q, "Command4")), QStringLiteral("3:9"));   // only the Search panel sets it back

        // Tabs: the one not selected lights; the selected one does not.
        moveOver(child<PictureBox>(q, "Picture9"));
        QCOMPARE(tag(child<PictureBox>(q, "Picture9")), QStringLiteral("4:12"));
        moveOver(child<PictureBox>(q, "Picture5"));
        QCOMPARE(tag(child<PictureBox>(q, "Picture5")), QStringLiteral("4:3"));
        moveOver(child<PictureBox>(q, "Picture3"));
        QCOMPARE(tag(child<PictureBox>(q, "Picture9")), QStringLiteral("4:11"));

        // Settings panel buttons.
        q->showSettingsTab();
        moveOver(child<GraphicButton>(q, "Command9"));
        QCOMPARE(tag(child<GraphicButton>(q, "Command9")), QStringLiteral("4:9"));
        moveOver(child<GraphicButton>(q, "Command8"));
        QCOMPARE(tag(child<GraphicButton>(q, "Command9")), QStringLiteral("4:8"));
        QCOMPARE(tag(child<GraphicButton>(q, "Command8")), QStringLiteral("4:7"));
        QVERIFY(!child<GraphicButton>(q, "Command8")->font().bold());   // no emphasis on these
        moveOver(child<PictureBox>(q, "Picture14"));
        QCOMPARE(tag(child<GraphicButton>(q, "Command8")), QStringLiteral("4:6"));
    }

    // The main window makes way for My Lib; when it comes back, with the
    // pointer elsewhere, nothing it lit before is lit.
    void hoverIsClearedWhenTheWindowMakesWay()
    {
        Quorvel *q = env->startMain();
        q->showSettingsTab();
        moveOver(child<GraphicButton>(q, "Command4"));
        moveOver(child<GraphicButton>(q, "Command8"));
        QCOMPARE(tag(child<GraphicButton>(q, "Command4")), QStringLiteral("3:9"));
        QCOMPARE(tag(child<GraphicButton>(q, "Command8")), QStringLiteral("4:7"));
        QTest::mouseClick(child<GraphicButton>(q, "Command8"), Qt::LeftButton);
        QWidget *myLib = platform::forms::find<MyLib>();
        QVERIFY(myLib && !q->isVisible());
        QTest::keyClick(myLib, Qt::Key_Escape);
        AppEnv::settle(0);
        QVERIFY(q->isVisible());
        QCOMPARE(tag(child<GraphicButton>(q, "Command8")), QStringLiteral("4:6"));
        QCOMPARE(tag(child<GraphicButton>(q, "Command4")), QStringLiteral("3:10"));
        QVERIFY(!child<GraphicButton>(q, "Command4")->font().bold());
        QCOMPARE(child<PictureBox>(q, "Picture1")->backColor(), QColor(128, 128, 128));
    }

    void enlargeModePair()
    {
        Quorvel *q = startWithOneDrawing(env);
        enlarge(q);
        moveOver(child<GraphicButton>(q, "Command12"));
        QCOMPARE(tag(child<GraphicButton>(q, "Command12")), QStringLiteral("3:8"));
        moveOver(child<PictureBox>(q, "Picture3"));
        QCOMPARE(tag(child<GraphicButton>(q, "Command12")), QStringLiteral("3:2"));
    }

    // The print window opened from the Print Library button hands back a
    // main window whose library box has the focus; the tools panel's
    // button does not move it there.
    void printLibraryGivesTheLibraryBoxTheFocus_data()
    {
        QTest::addColumn<bool>("printLibrary");
        QTest::newRow("Print Library") << true;
        QTest::newRow("Batch Print Libraries") << false;
    }
    void printLibraryGivesTheLibraryBoxTheFocus()
    {
        QFETCH(bool, printLibrary);
        Quorvel *q = env->startMain();
        auto *list = child<QWidget>(q, "List1");
        list->setFocus();
        QCOMPARE(q->focusWidget(), list);
        (printLibrary ? child<GraphicButton>(q, "Command5") : child<GraphicButton>(q, "Command18"))->click();
        PrintLib *print = platform::forms::find<PrintLib>();
        QVERIFY(print && print->isVisible() && !q->isVisible());
        child<QToolButton>(print, "Command5")->click();
        AppEnv::settle();
        QVERIFY(q->isVisible());
        QCOMPARE(q->focusWidget() == child<QComboBox>(q, "Combo1"), printLibrary);
    }

    // Each window the main window opens lies wholly on the screen, also
    // when the main window sits in the screen's bottom right corner and the
    // window is larger than the room left there: it opens over the main
    // window, moved up and left as far as it must. (CTest runs these cases
    // on a 1280 x 1000 screen, on which every window fits as designed, and
    // on one of 680 x 510, a laptop's with large type, on which the larger
    // windows scroll.)
    void windowsOpenWhollyOnScreen_data()
    {
        QTest::addColumn<QString>("button");
        for (const char *b : {"Command1", "Command4", "Command9", "Command8", "Command18", "Picture11"})
            QTest::newRow(b) << QString(b);
    }
    void windowsOpenWhollyOnScreen()
    {
        QFETCH(QString, button);
        const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
        Quorvel *q = env->startMain();
        platform::placeFrame(q, QRect(free.bottomRight() - QPoint(q->width(), q->height()), q->size()));
        AppEnv::settle();
        const QPoint mainCentre = q->frameGeometry().center();
        QWidget *opener = q->findChild<QWidget *>(button);
        if (auto *picture = qobject_cast<PictureBox *>(opener))
            emit picture->doubleClicked();
        else
            qobject_cast<QAbstractButton *>(opener)->click();
        AppEnv::settle();
        QWidget *opened = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && !qobject_cast<Quorvel *>(w) && qobject_cast<platform::Form *>(w))
                opened = w;
        QVERIFY(opened);
        const QRect frame = opened->frameGeometry();
        const QString at = QStringLiteral("%1 at %2,%3 %4x%5").arg(opened->objectName()).arg(frame.x()).arg(frame.y())
                               .arg(frame.width()).arg(frame.height());
        // Where it goes: centred over the main window, then moved into the
        // screen; a window that cannot be made as small as the screen starts
        // at its top left.
        QRect expected(QPoint(), frame.size());
        expected.moveCenter(mainCentre);
        expected.moveLeft(std::max(free.left(), std::min(expected.left(), free.right() + 1 - frame.width())));
        expected.moveTop(std::max(free.top(), std::min(expected.top(), free.bottom() + 1 - frame.height())));
        QVERIFY2((frame.topLeft() - expected.topLeft()).manhattanLength() <= 2, qPrintable(at));
        QVERIFY2(free.contains(frame), qPrintable(at));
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
            q->showSettingsTab();
        AppEnv::settle(100);
        QVERIFY(q->grab().save(out));
    }
};

QTEST_MAIN(TestFrame)
#include "test_frame.moc"
