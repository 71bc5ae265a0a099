// Where the windows open on a real desktop (under-wm.sh: Xvfb at 1024 x 768
// and openbox), with "Always on top" ticked as a new user finds it: each
// window the main window opens comes up at one place every time, and the
// main window comes back from the library editor, whichever way the editor
// closes, in the state (normal or maximised) and at the frame it had, its
// title bar on the screen.
#include "../support/appenv.h"
#include "../support/controls.h"
#include "../support/realboxes.h"
#include "desktop.h"

#include "app/quorvel.h"
#include "libedit/newlib.h"
#include "platform/forms.h"
#include "platform/messagebox.h"
#include "platform/openover.h"
#include "settings/registry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTest>

#include <memory>

using desktop::Place;

namespace {
const QRect kScreen(0, 0, 1024, 768);

// The main window once it is shown and has the keyboard back, as it asks
// the window manager: the window the user works in, which the next window
// opened from it is centred over. The editor loads it afresh as it closes.
Quorvel *shownMain()
{
    Quorvel *main = nullptr;
    const bool shown = QTest::qWaitFor(
        [&main] {
            main = platform::forms::find<Quorvel>();
            return main && main->isVisible() && main->isActiveWindow();
        },
        30000);
    return shown ? main : nullptr;
}

// The window the main window opened: the one shown window that is not it.
QWidget *opened()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowType() != Qt::ToolTip && !qobject_cast<Quorvel *>(w))
            return w;
    return nullptr;
}

// Presses the control named `opener` of the main window, as the user does:
// a picture opens on a double-click, or with `click` on a click.
void press(Quorvel *main, const QString &opener, bool click = false)
{
    QWidget *control = main->findChild<QWidget *>(opener);
    QVERIFY2(control, qPrintable(opener));
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        button->click();
    else if (click)
        QTest::mouseClick(control, Qt::LeftButton);
    else
        QTest::mouseDClick(control, Qt::LeftButton);
}

// In large type (QT_SCALE_FACTOR: CTest runs these tests with 1.5 as well,
// as test_places_large_type) one of the program's pixels is more than one
// of the screen's, and the desktop's frames and the program's places are
// rounded each to its own: a window kept on the screen lies a pixel or two
// inside its edges.
bool largeType() { return QGuiApplication::primaryScreen()->devicePixelRatio() != 1.0; }

// Where a box shows, as the window manager has put it, after `answer` took
// it down.
RealBoxes::Act seeThenAnswer(QList<Place> *seen, QMessageBox::StandardButton answer)
{
    return [seen, answer](QMessageBox *box) {
        QVERIFY(desktop::settle());
        *seen << desktop::placeOf(box);
        RealBoxes::answer(box, answer);
    };
}

// A box's place measured against the window it answers: the middles of
// their insides (the boxes and the windows are framed alike), and whether
// the box is wholly on the screen.
QString offCentre(const Place &box, const QRect &over)
{
    const QPoint off = box.inside.center() - over.center();
    return QStringLiteral("box at %1, %2,%3 px from the middle of %4,%5 %6x%7")
        .arg(desktop::describe(box))
        .arg(off.x())
        .arg(off.y())
        .arg(over.x())
        .arg(over.y())
        .arg(over.width())
        .arg(over.height());
}

void report(const QString &window, int open, const Place &place)
{
    qInfo().noquote() << QStringLiteral("%1, open #%2: %3").arg(window).arg(open).arg(desktop::describe(place));
}
} // namespace

class TestPlaces : public QObject {
    Q_OBJECT
    std::unique_ptr<platform::ScriptedDialogs> dialogs;
    std::unique_ptr<AppEnv> env;

    // The main window started, maximised by the user when asked; `normal`
    // is where it was before.
    Quorvel *startMain(bool maximised, Place *normal = nullptr)
    {
        Quorvel *main = env->startMain();
        if (!main || !desktop::settle())
            return nullptr;
        if (normal)
            *normal = desktop::placeOf(main);
        if (maximised) {
            desktop::maximise(main);
            if (!QTest::qWaitFor([main] { return main->isMaximized(); }, 30000) || !desktop::settle())
                return nullptr;
        }
        return main;
    }

    // The user's un-maximising `main`.
    static bool restore(Quorvel *main)
    {
        desktop::restore(main);
        return QTest::qWaitFor([main] { return !main->isMaximized(); }, 30000) && desktop::settle();
    }

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("runs on an X desktop: tests/desktop/under-wm.sh gives it one");
        QVERIFY2(desktop::managed(), "no window manager runs on the display");
        // In large type (QT_SCALE_FACTOR) the program sees fewer, larger
        // pixels, the last one of a row maybe in part; the places measured
        // are the desktop's.
        const QScreen *screen = QGuiApplication::primaryScreen();
        const qreal ratio = screen->devicePixelRatio();
        QCOMPARE(QSize(int(screen->geometry().width() * ratio), int(screen->geometry().height() * ratio)),
                 kScreen.size());
    }

    void init()
    {
        dialogs = std::make_unique<platform::ScriptedDialogs>();
        env = std::make_unique<AppEnv>();
        env->setUserSetting("Settings", "AOT", "1");
    }
    void cleanup()
    {
        platform::forms::unloadAll();
        AppEnv::settle();
        env.reset();
        dialogs.reset();
    }

    void mainWindowComesBackFromTheEditor_data()
    {
        QTest::addColumn<QRect>("stored"); // the frame stored, in pixels (none: the defaults)
        QTest::addColumn<bool>("maximised");
        QTest::newRow("at the defaults") << QRect() << false;
        QTest::newRow("at the screen's top left") << QRect(0, 0, 800, 600) << false;
        QTest::newRow("maximised") << QRect() << true;
    }
    // The editor closed by Done, by its close box, and by Done again; a
    // window that came back maximised returns to its earlier place when the
    // user un-maximises it.
    void mainWindowComesBackFromTheEditor()
    {
        QFETCH(QRect, stored);
        QFETCH(bool, maximised);
        if (!stored.isNull() && largeType())
            QSKIP("a frame stored in the program's pixels is not the desktop's in large type");
        if (!stored.isNull()) {
            platform::SaveSetting("MainLeft", QString::number(stored.left() * 15));
            platform::SaveSetting("MainTop", QString::number(stored.top() * 15));
            platform::SaveSetting("MainWidth", QString::number(stored.width() * 15));
            platform::SaveSetting("MainHeight", QString::number(stored.height() * 15));
        }
        Place normal;
        Quorvel *main = startMain(maximised, &normal);
        QVERIFY(main);
        const Place before = desktop::placeOf(main);
        QCOMPARE(before.maximised, maximised);
        if (!stored.isNull())
            QCOMPARE(before.frame, stored);
        QVERIFY2(kScreen.contains(before.frame), qPrintable(desktop::describe(before)));
        report(QStringLiteral("Quorvel"), 0, before);
        QList<Place> editor;
        for (int round = 1; round <= 3; ++round) {
            press(main, QStringLiteral("Command1"));
            QVERIFY(desktop::settle());
            auto *newlib = platform::forms::find<Newlib>();
            QVERIFY(newlib && newlib->isVisible());
            editor << desktop::placeOf(newlib);
            report(QStringLiteral("Newlib"), round, editor.last());
            QVERIFY2(kScreen.contains(editor.last().frame), qPrintable(desktop::describe(editor.last())));
            if (round == 2)
                desktop::pressCloseBox(newlib);
            else
                child<QAbstractButton>(newlib, "Command11")->click(); // Done
            main = shownMain();
            QVERIFY(main);
            QVERIFY(desktop::settle());
            const Place after = desktop::placeOf(main);
            report(QStringLiteral("Quorvel"), round, after);
            QCOMPARE(desktop::describe(after), desktop::describe(before));
            QCOMPARE(after.inside, before.inside);
            QCOMPARE(editor.last(), editor.first());
        }
        if (maximised) {
            QVERIFY(restore(main));
            QCOMPARE(desktop::placeOf(main), normal);
        }
    }

    // The next run opens a normal window at the maximised bounds the last
    // one stored (in large type, as near as it can be wholly on the
    // screen), its title bar on the screen.
    void maximisedWindowOpensNormalNextRun()
    {
        Quorvel *main = startMain(true);
        QVERIFY(main);
        const Place maximised = desktop::placeOf(main);
        desktop::pressCloseBox(main);
        QVERIFY(QTest::qWaitFor([] { return !platform::forms::find<Quorvel>(); }, 30000));
        platform::resetStates(); // what a run keeps in memory ends with it
        main = env->startMain();
        QVERIFY(main && desktop::settle());
        const Place next = desktop::placeOf(main);
        if (largeType()) {
            QVERIFY2(kScreen.contains(next.frame), qPrintable(desktop::describe(next)));
            const QMargins within(4, 4, 4, 4);
            QVERIFY2(next.frame.contains(maximised.frame.marginsRemoved(within)), qPrintable(desktop::describe(next)));
        } else {
            QCOMPARE(next.frame, maximised.frame);
        }
        QVERIFY(!next.maximised);
        QVERIFY(next.inside.top() > 0);
    }

    // A box opens centred over the window it answers, however much its
    // title widens it: over the library editor as a new library is left
    // unsaved, over the main window, and, while the main window has made
    // way for the CAD program, where it was.
    void boxesOpenCentredOverTheirWindow()
    {
        Quorvel *main = startMain(false);
        QVERIFY(main);
        const QRect mainInside = desktop::placeOf(main).inside;
        RealBoxes real;
        QList<Place> boxes;
        QList<QRect> over;

        press(main, QStringLiteral("Command1"));
        QVERIFY(desktop::settle());
        auto *newlib = platform::forms::find<Newlib>();
        QVERIFY(newlib && newlib->isVisible());
        over << desktop::placeOf(newlib).inside;
        textBox(newlib, "Text1")->setText(QStringLiteral("Pumps"));
        real.acts << seeThenAnswer(&boxes, QMessageBox::No);
        child<QAbstractButton>(newlib, "Command11")->click(); // Done: "Save Changes to New Library?"
        main = shownMain();
        QVERIFY(main && desktop::settle());

        over << mainInside;
        real.acts << seeThenAnswer(&boxes, QMessageBox::Ok);
        {
            const platform::BoxOwner questionsOverMain(main);
            platform::MessageBox(QStringLiteral("Copy Path Not Specfied"), platform::vbInformation,
                                 QStringLiteral("Specify DWG Copy Path"));
        }

        over << mainInside;
        real.acts << seeThenAnswer(&boxes, QMessageBox::Yes);
        {
            platform::MakingWay insertion(main);
            insertion.makeWay();
            QVERIFY(desktop::settle());
            platform::MessageBox(QStringLiteral("Start the CAD program?"), platform::vbYesNo | platform::vbQuestion);
        }
        QVERIFY(desktop::settle());

        QCOMPARE(real.leftUp, QStringList());
        QCOMPARE(boxes.size(), over.size());
        QStringList misplaced;
        for (int i = 0; i < boxes.size(); ++i) {
            const QString seen = real.titles().value(i) + QStringLiteral(": ") + offCentre(boxes[i], over[i]);
            qInfo().noquote() << seen;
            const QPoint off = boxes[i].inside.center() - over[i].center();
            if (qAbs(off.x()) > 1 || qAbs(off.y()) > 1 || !kScreen.contains(boxes[i].frame))
                misplaced << seen;
        }
        QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced.join(QStringLiteral("; "))));
    }

    void eachWindowOpensAtOnePlace_data()
    {
        QTest::addColumn<bool>("maximised"); // the main window's state
        QTest::newRow("main window normal") << false;
        QTest::newRow("main window maximised") << true;
    }
    // Each window the main window opens, opened and closed by its close box
    // three times: Options, About, My Lib, Batch Print, Search, Help, and
    // the drawing queue (viewed in queue mode). Each is wholly on the
    // screen.
    void eachWindowOpensAtOnePlace()
    {
        QFETCH(bool, maximised);
        Quorvel *main = startMain(maximised);
        QVERIFY(main);
        const Place mainPlace = desktop::placeOf(main);
        for (const char *opener : {"Command9", "Picture11", "Command8", "Command18", "Command4", "Picture12", "Command24"}) {
            if (qstrcmp(opener, "Command24") == 0) {
                child<QAbstractButton>(main, "Option4")->click();
                QVERIFY(desktop::settle());
            }
            QList<Place> places;
            for (int round = 1; round <= 3; ++round) {
                press(main, QLatin1String(opener), qstrcmp(opener, "Picture12") == 0);
                QVERIFY(desktop::settle());
                QWidget *window = opened();
                QVERIFY2(window, opener);
                places << desktop::placeOf(window);
                const QString name = window->objectName()
                    + (maximised ? QStringLiteral(" (main maximised)") : QString());
                report(name, round, places.last());
                const QString seen = QStringLiteral("%1 at %2, first at %3")
                                         .arg(name, desktop::describe(places.last()),
                                              desktop::describe(places.first()));
                QVERIFY2(kScreen.contains(places.last().frame), qPrintable(seen));
                QVERIFY2(places.last() == places.first(), qPrintable(seen));
                desktop::pressCloseBox(window);
                QVERIFY(QTest::qWaitFor([] { return !opened(); }, 30000));
                main = shownMain();
                QVERIFY(main);
                QVERIFY(desktop::settle());
                QCOMPARE(desktop::describe(desktop::placeOf(main)), desktop::describe(mainPlace));
            }
        }
    }
};

QTEST_MAIN(TestPlaces)
#include "test_places.moc"
