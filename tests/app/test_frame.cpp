// The main window's frame: placement, Esc and Enter, the ribbon tabs, the
// option toggles, the insert-mode buttons and the hover pictures.
#include "../support/appenv.h"

#include "app/quorvel.h"
#include "libedit/newlib.h"
#include "libedit/printlib.h"
#include "platform/displaytext.h"
#include "platform/forms.h"
#include "platform/framegeometry.h"
#include "platform/messagebox.h"
#include "platform/registry.h"
#include "platform/services.h"

#include <QApplication>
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
        } else {
            QVERIFY2(w->sizeHint().width() <= w->width(), name);
        }
    }
}

void enlarge(Quorvel *q)
{
    q->enlargeButton->click();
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
        QVERIFY(!q->startTimer->isActive());
        // A size below the window's minimum gives way to it.
        const QSize frame = placed(q).size() - q->size();
        expected.setSize(expected.size().expandedTo(q->minimumSize() + frame));
        QCOMPARE(placed(q), expected);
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
        for (QWidget *w : {static_cast<QWidget *>(q->blockMode), static_cast<QWidget *>(q->explodeBox),
                           static_cast<QWidget *>(q->listFrame)})
            QVERIFY2(w->font().pointSizeF() >= readable, qPrintable(w->objectName()));
        for (QRadioButton *mode : {q->blockMode, q->xrefMode, q->openMode, q->queueMode}) {
            mode->setChecked(true);
            checkCaptionsWhole(q);
            if (QTest::currentTestFailed())
                return;
        }
        for (QWidget *hovered : {static_cast<QWidget *>(q->previousButton), static_cast<QWidget *>(q->printLibraryButton),
                                 static_cast<QWidget *>(q->searchButton), static_cast<QWidget *>(q->insertButton)}) {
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
        QVERIFY(q->emptyHint->isHidden());
        QFont big = q->emptyHint->font();
        big.setPointSizeF(30);
        q->emptyHint->setFont(big);
        q->browser()->showNoLibrary();
        QVERIFY(q->emptyHint->isVisible());
        const QRect box = q->emptyHint->contentsRect();
        const QRect needed = QFontMetrics(q->emptyHint->font())
                                 .boundingRect(box, Qt::AlignCenter | Qt::TextWordWrap, q->emptyHint->text());
        QVERIFY2(needed.height() <= box.height(), qPrintable(QStringLiteral("%1 > %2").arg(needed.height()).arg(box.height())));
    }

    void savedOnCloseUnlessMinimised()
    {
        Quorvel *q = env->startMain();
        platform::placeFrame(q, QRect(120, 80, 640, 520));
        // Esc reaches the window from the drawing list and closes it.
        QTest::keyClick(q->drawingList, Qt::Key_Escape);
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
                q->libraryButton->click();
                AppEnv::settle();
                auto *editor = platform::forms::find<Newlib>();
                QVERIFY(editor);
                editor->doneButton->click();
            }
            AppEnv::settle();
            QCOMPARE(stored(), values);
        }
    }

    void enterClicksDefaultButton()
    {
        Quorvel *q = env->startMain();
        QSignalSpy insert(q->insertButton, &QAbstractButton::clicked);
        QTest::keyClick(q->drawingList, Qt::Key_Return);
        QCOMPARE(insert.count(), 1);
        // Once the hidden Command6 is the default button, Enter does nothing.
        q->setDefaultButton(q->hiddenButton);
        QSignalSpy none(q->hiddenButton, &QAbstractButton::clicked);
        QTest::keyClick(q->drawingList, Qt::Key_Return);
        QCOMPARE(insert.count(), 1);
        QCOMPARE(none.count(), 0);
    }

    void resizeRefitsEnlargedDrawing()
    {
        Quorvel *q = startWithOneDrawing(env);
        q->viewer->hide();
        q->resize(q->size() + QSize(40, 30));
        QVERIFY(!q->viewer->isVisibleTo(q->viewerBox));   // outside Enlarge Mode: nothing
        enlarge(q);
        q->viewer->hide();
        q->resize(q->size() + QSize(40, 30));
        QVERIFY(q->viewer->isVisibleTo(q->viewerBox));
    }

    // ---- ribbon tabs ----

    void ribbonTabs()
    {
        Quorvel *q = env->startMain();
        q->settingsTab->clicked();
        QVERIFY(q->settingsPanel->isVisible());
        QVERIFY(!q->toolsPanel->isVisible());
        QCOMPARE(tag(q->settingsTab), QStringLiteral("4:10"));
        QCOMPARE(tag(q->mainTab), QStringLiteral("4:4"));
        QCOMPARE(env->userSetting("Settings", "RibSet"), QStringLiteral("2"));
        // In Enlarge Mode too the Settings panel takes the tools' place; the
        // Library, Options and My Lib buttons show.
        QVERIFY(q->libraryButton->isVisible() && q->optionsButton->isVisible() && q->myLibButton->isVisible());

        platform::forms::unloadAll();
        AppEnv::settle();
        q = env->startMain();
        QVERIFY(q->settingsPanel->isVisible());
        QTest::mouseClick(q->mainTab, Qt::LeftButton);
        QVERIFY(q->toolsPanel->isVisible());
        QVERIFY(!q->settingsPanel->isVisible());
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
        QVERIFY(q->scaleBox->isEnabled());
        q->scaleBox->setText("48");
        // The first tick clears xmode and disables the box as usual.
        q->autoScaleBox->click();
        QVERIFY(!q->scaleBox->isEnabled());
        QVERIFY(!q->scaleLabel->isEnabled());
        QCOMPARE(Quorvel::kept().scaleBoxLocked, 0);
        QCOMPARE(env->userSetting("settings", "AutoScale"), QStringLiteral("1"));
        QCOMPARE(q->scaleBox->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Button));
        q->autoScaleBox->click();
        QVERIFY(q->scaleBox->isEnabled());
        QVERIFY(q->scaleLabel->isEnabled());
        QCOMPARE(q->scaleBox->palette().color(QPalette::Base), QColor(254, 252, 240));
        QCOMPARE(env->userSetting("settings", "AutoScale"), QStringLiteral("0"));
        QCOMPARE(q->scaleBox->text(), QStringLiteral("48"));   // the typed scale stays
    }

    void scaleBoxWritesEveryKeyRelease()
    {
        env->setUserSetting("Settings", "insertmode", "0");
        env->setUserSetting("Settings", "autoscale", "0");
        Quorvel *q = env->startMain();
        q->scaleBox->setFocus();
        q->scaleBox->clear();
        QStringList seen;
        for (const char *key : {"4", "8", "x"}) {
            QTest::keyClick(q->scaleBox, key[0]);
            seen << env->userSetting("settings", "XYZ");
        }
        QCOMPARE(seen, QStringList({"4", "48", "48x"}));
        q->scaleBox->clear();
        QTest::keyClick(q->scaleBox, Qt::Key_Shift);
        QCOMPARE(env->userSetting("settings", "XYZ"), QString());
    }

    void alwaysOnTop()
    {
        Quorvel *q = env->startMain();
        QVERIFY(!platform::isAlwaysOnTop(q));
        QTest::mouseClick(q->onTopStrip, Qt::LeftButton);
        QVERIFY(q->onTopBox->isChecked());
        QVERIFY(platform::isAlwaysOnTop(q));
        QCOMPARE(Quorvel::kept().alwaysOnTop, 1);
        QCOMPARE(env->userSetting("Settings", "AOT"), QStringLiteral("1"));
        QTest::mouseClick(q->onTopStrip, Qt::LeftButton);
        QVERIFY(!platform::isAlwaysOnTop(q));
        QCOMPARE(Quorvel::kept().alwaysOnTop, 0);
        QCOMPARE(env->userSetting("Settings", "AOT"), QStringLiteral("0"));
        // Setting the value it already has runs nothing, writes nothing.
        env->setUserSetting("Settings", "AOT", "untouched");
        q->onTopBox->setChecked(false);
        QCOMPARE(env->userSetting("Settings", "AOT"), QStringLiteral("untouched"));
    }

    void explodeToggle()
    {
        env->setUserSetting("Settings", "insertmode", "0");
        Quorvel *q = env->startMain();
        q->explodeBox->click();
        QCOMPARE(env->userSetting("settings", "XPmode"), QStringLiteral("1"));
        q->explodeBox->click();
        QCOMPARE(env->userSetting("settings", "XPmode"), QStringLiteral("0"));
    }

    // ---- insert modes ----

    void insertModes()
    {
        env->setUserSetting("Settings", "insertmode", "0");
        Quorvel *q = env->startMain();   // AutoScale on (default)
        struct Case { QRadioButton *button; QString value, caption, picture, tip; };
        const Case cases[] = {
            {q->queueMode, "3", "&Add", "1:20", "Add to Drawing Queue"},
            {q->xrefMode, "1", "&Xref", "1:17", "Insert Drawing as Xref"},
            {q->openMode, "2", "&Open", "1:19", "Open Selected File or Copy File then Open"},
            {q->blockMode, "0", "&Insert", "1:18", "Insert as Block"},
        };
        for (const Case &c : cases) {
            c.button->click();
            QCOMPARE(env->userSetting("settings", "insertmode"), c.value);
            QCOMPARE(q->insertButton->text(), c.caption);
            QCOMPARE(tag(q->insertButton), c.picture);
            QCOMPARE(q->insertButton->toolTip(), c.tip);
            for (QRadioButton *b : {q->blockMode, q->xrefMode, q->openMode, q->queueMode})
                QCOMPARE(b->font().bold(), b == c.button);
            const bool block = c.button == q->blockMode;
            QCOMPARE(q->autoScaleBox->isEnabled(), block);
            QCOMPARE(q->explodeBox->isEnabled(), block);
            QCOMPARE(q->insertOptions().mode == insert::Mode::Queue, c.button == q->queueMode);
            QCOMPARE(q->viewQueueButton->isVisible(), c.button == q->queueMode);
        }
        // Back in As Block with AutoScale on, the scale box stays out of use.
        QVERIFY(!q->scaleBox->isEnabled());
        QVERIFY(!q->scaleLabel->isEnabled());
        q->autoScaleBox->click();
        q->xrefMode->click();
        q->blockMode->click();
        QVERIFY(q->scaleBox->isEnabled());
        QCOMPARE(q->scaleBox->palette().color(QPalette::Base), QColor(254, 252, 240));
        // The View button does nothing outside a queue window.
        q->viewQueue();
        QVERIFY(q->isEnabled());
    }

    // ---- hover pictures ----

    void hoverPictures()
    {
        Quorvel *q = env->startMain();
        QCOMPARE(tag(q->printLibraryButton), QStringLiteral("4:14"));   // lit until the first reset
        moveOver(q->infoFrame);
        QCOMPARE(tag(q->printLibraryButton), QStringLiteral("4:13"));

        q->nextButton->setEnabled(true);
        moveOver(q->nextButton);
        QCOMPARE(tag(q->nextButton), QStringLiteral("3:6"));
        QVERIFY(q->nextButton->font().bold());
        moveOver(q->librariesPanel);
        QCOMPARE(tag(q->nextButton), QStringLiteral("3:4"));
        QVERIFY(!q->nextButton->font().bold());
        // A disabled button's container gets the move: Previous stays normal.
        moveOver(q->nextButton);
        moveOver(q->previousButton);
        QCOMPARE(tag(q->previousButton), QStringLiteral("3:3"));
        QCOMPARE(tag(q->nextButton), QStringLiteral("3:4"));

        // The viewer tools: one lit, the rest normal, until the panel resets.
        moveOver(q->zoomInButton);
        moveOver(q->panButton);
        QCOMPARE(tag(q->panButton), QStringLiteral("3:26"));
        QCOMPARE(tag(q->zoomInButton), QStringLiteral("3:21"));
        moveOver(q->enlargeButton);
        QCOMPARE(tag(q->enlargeButton), QStringLiteral("3:7"));
        QCOMPARE(tag(q->panButton), QStringLiteral("3:26"));   // the family leaves it
        moveOver(q->toolsPanel);
        QCOMPARE(tag(q->panButton), QStringLiteral("3:25"));
        QCOMPARE(tag(q->enlargeButton), QStringLiteral("3:1"));

        // Insert button by mode; the option buttons themselves do nothing.
        q->xrefMode->click();
        moveOver(q->insertButton);
        QCOMPARE(tag(q->insertButton), QStringLiteral("3:20"));
        QVERIFY(q->insertButton->font().bold());
        moveOver(q->blockMode);
        QCOMPARE(tag(q->insertButton), QStringLiteral("3:20"));
        moveOver(q->insertPanel);
        QCOMPARE(tag(q->insertButton), QStringLiteral("3:19"));
        QVERIFY(!q->insertButton->font().bold());

        // Search button and its border.
        moveOver(q->searchButton);
        QCOMPARE(q->searchBorder->backColor(), QColor(255, 128, 0));
        QCOMPARE(tag(q->searchButton), QStringLiteral("3:9"));
        moveOver(q->listFrame);
        QCOMPARE(q->searchBorder->backColor(), QColor(128, 128, 128));
        QCOMPARE(tag(q->searchButton), QStringLiteral("3:9"));   // only the Search panel sets it back

        // Tabs: the one not selected lights; the selected one does not.
        moveOver(q->settingsTab);
        QCOMPARE(tag(q->settingsTab), QStringLiteral("4:12"));
        moveOver(q->mainTab);
        QCOMPARE(tag(q->mainTab), QStringLiteral("4:3"));
        moveOver(q->toolsPanel);
        QCOMPARE(tag(q->settingsTab), QStringLiteral("4:11"));

        // Settings panel buttons.
        q->showSettingsTab();
        moveOver(q->optionsButton);
        QCOMPARE(tag(q->optionsButton), QStringLiteral("4:9"));
        moveOver(q->myLibButton);
        QCOMPARE(tag(q->optionsButton), QStringLiteral("4:8"));
        QCOMPARE(tag(q->myLibButton), QStringLiteral("4:7"));
        QVERIFY(!q->myLibButton->font().bold());   // no emphasis on these
        moveOver(q->settingsPanel);
        QCOMPARE(tag(q->myLibButton), QStringLiteral("4:6"));
    }

    void enlargeModePair()
    {
        Quorvel *q = startWithOneDrawing(env);
        enlarge(q);
        moveOver(q->enlargeButton);
        QCOMPARE(tag(q->enlargeButton), QStringLiteral("3:8"));
        moveOver(q->toolsPanel);
        QCOMPARE(tag(q->enlargeButton), QStringLiteral("3:2"));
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
        q->scaleBox->setFocus();
        (printLibrary ? q->printLibraryButton : q->batchPrintButton)->click();
        PrintLib *print = platform::forms::find<PrintLib>();
        QVERIFY(print && print->isVisible() && !q->isVisible());
        print->closeButton->click();
        AppEnv::settle();
        QVERIFY(q->isVisible());
        QCOMPARE(q->focusWidget() == q->libraryBox, printLibrary);
    }

    // Each window the main window opens lies wholly on the screen, also
    // when the main window sits in the screen's bottom right corner and the
    // window is larger than the room left there: it opens over the main
    // window, moved up and left as far as it must. (CTest gives these cases
    // a 1280 x 1000 screen, on which every window fits.)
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
        if (frame.width() <= free.width() && frame.height() <= free.height())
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
