// One window opened over another: the opener covered (hidden, or disabled
// behind it), and given back as the window closes by any means; an opener
// gone by then; a window opened again answering its newest opener; and the
// real main window given back by the library editor's close box and by
// the drawing queue.
#include "../support/appenv.h"

#include "app/quorvel.h"
#include "dialogs/cart.h"
#include "libedit/newlib.h"
#include "platform/forms.h"
#include "platform/messagebox.h"
#include "platform/openover.h"
#include "platform/services.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QPointer>
#include <QTest>
#include <QWindow>

#include <stdexcept>

namespace {
class Probe : public platform::Form {};

Probe *openProbeOver(QWidget *opener, platform::Cover cover, std::function<void()> orElse = {})
{
    Probe *window = platform::forms::getOrMake<Probe>();
    platform::openOver(opener, window, cover, std::move(orElse));
    return window;
}

void click(QWidget *window, const char *name)
{
    auto *button = window->findChild<QAbstractButton *>(QLatin1String(name));
    QVERIFY2(button, name);
    button->click();
}
} // namespace

class TestOpenOver : public QObject {
    Q_OBJECT
    std::unique_ptr<AppEnv> env;

private slots:
    void init() { env = std::make_unique<AppEnv>(); }
    void cleanup() { env.reset(); }

    void coversAndGivesBack_data()
    {
        QTest::addColumn<int>("how");
        QTest::addColumn<bool>("pin");
        QTest::addColumn<bool>("closeBox");   // closed by its close box, else unloaded by its own button
        for (int how : {int(platform::Cover::Hide), int(platform::Cover::Disable)})
            for (bool pin : {false, true})
                for (bool closeBox : {false, true})
                    QTest::addRow("%s, %s, %s", how == platform::Cover::Hide ? "hide" : "disable",
                                  pin ? "pinned" : "not pinned", closeBox ? "close box" : "unloaded")
                        << how << pin << closeBox;
    }
    void coversAndGivesBack()
    {
        QFETCH(int, how);
        QFETCH(bool, pin);
        QFETCH(bool, closeBox);
        QWidget opener;
        opener.show();
        Probe *window = openProbeOver(&opener, {platform::Cover::How(how), pin});
        QVERIFY(window->isVisible());
        if (how == platform::Cover::Hide) {
            QVERIFY(!opener.isVisible());
        } else {
            // In sight, waiting: the window stays in front of it.
            QVERIFY(opener.isVisible() && !opener.isEnabled());
            QCOMPARE(window->windowHandle()->transientParent(), opener.windowHandle());
        }
        QVERIFY(!platform::isAlwaysOnTop(&opener));

        if (closeBox)
            QVERIFY(window->close());
        else
            QVERIFY(platform::forms::unload(window));
        QVERIFY(!platform::forms::find<Probe>());
        QVERIFY(opener.isVisible() && opener.isEnabled());
        QCOMPARE(platform::isAlwaysOnTop(&opener), pin);
    }

    // An opener destroyed, or a form unloaded, while the window is up is
    // never shown again: the window that takes the screen instead is told.
    void openerGone()
    {
        int instead = 0;
        auto opener = std::make_unique<QWidget>();
        opener->show();
        Probe *window = openProbeOver(opener.get(), {}, [&instead] { ++instead; });
        opener.reset();
        QVERIFY(window->close());
        QCOMPARE(instead, 1);

        Probe *form = platform::forms::getOrMake<Probe>();
        form->show();
        // The form is the opener here; what it opens is a plain form of its own.
        class Other : public platform::Form {};
        Other *over = platform::forms::getOrMake<Other>();
        platform::openOver(form, over, {}, [&instead] { ++instead; });
        QVERIFY(platform::forms::unload(form));
        QVERIFY(platform::forms::unload(over));
        QVERIFY(!form->isVisible());
        QCOMPARE(instead, 2);
    }

    // Opened again over another window, the window gives the screen back to
    // that one only; the first stays as the user left it.
    void answersItsNewestOpener()
    {
        QWidget first, second;
        first.show();
        second.show();
        Probe *window = openProbeOver(&first, {});
        QVERIFY(!first.isVisible());
        first.show();
        QCOMPARE(openProbeOver(&second, {platform::Cover::Disable}), window);
        first.hide();
        QVERIFY(window->close());
        QVERIFY(second.isEnabled() && second.isVisible());
        QVERIFY(!first.isVisible());
    }

    // The library editor unloads the main window while it is up; its close
    // box loads it again, shown, enabled and pinned as "Always on top" says.
    void editorCloseBoxGivesTheMainWindowBack_data()
    {
        QTest::addColumn<bool>("onTop");
        QTest::newRow("Always on top off") << false;
        QTest::newRow("Always on top on") << true;
    }
    void editorCloseBoxGivesTheMainWindowBack()
    {
        QFETCH(bool, onTop);
        env->setUserSetting("Settings", "AOT", onTop ? "1" : "0");
        Quorvel *main = env->startMain();
        QCOMPARE(platform::isAlwaysOnTop(main), onTop);
        click(main, "Command1");
        QPointer<Newlib> editor = platform::forms::find<Newlib>();
        QVERIFY(editor && editor->isVisible());
        QVERIFY(!platform::forms::find<Quorvel>());

        QVERIFY(!editor->close());   // the close box asks what Done asks, and Done unloads it
        QVERIFY(!platform::forms::find<Newlib>());
        main = platform::forms::find<Quorvel>();
        QVERIFY(main);
        QVERIFY(QTest::qWaitFor([main] { return main->isVisible(); }, 60000));
        QVERIFY(main->isEnabled());
        QCOMPARE(platform::isAlwaysOnTop(main), onTop);
    }

    // The drawing queue keeps the main window in sight and disabled; its
    // close box enables it again.
    void queueGivesTheMainWindowBack()
    {
        Quorvel *main = env->startMain();
        dialogs::Host host;
        host.loadedMainWindow = [main] { return main; };
        host.userIni = env->userIni();
        host.jobs = &env->jobs();
        Cart *cart = Cart::openFromView(host);
        QVERIFY(cart->isVisible() && main->isVisible() && !main->isEnabled());
        QCloseEvent byWindowManager;
        QApplication::sendEvent(main, &byWindowManager);
        QVERIFY(!byWindowManager.isAccepted());
        QVERIFY(cart->close());
        QVERIFY(main->isVisible() && main->isEnabled());
    }

    // A small dialog working on its opener (a new folder over its picker)
    // leaves the opener in sight and usable; the opener has the keyboard
    // back as it closes.
    void keptInSight()
    {
        QWidget opener;
        opener.show();
        Probe *window = openProbeOver(&opener, {platform::Cover::Keep});
        QVERIFY(window->isVisible() && opener.isVisible() && opener.isEnabled());
        QVERIFY(QTest::qWaitForWindowActive(window));
        QVERIFY(window->close());
        QVERIFY(QTest::qWaitForWindowActive(&opener));
    }

    // A window whose opener closes it on its own way out (a picker's unload
    // takes its new-folder dialog along) shows nothing again: the opener is
    // going, and its own opener takes the screen.
    void anOpenerOnItsWayOutIsNotShownAgain()
    {
        class Closing : public platform::Form {
        public:
            QPointer<Probe> over;
            int shown = 0;
            void Form_Unload(int &) override
            {
                if (over)
                    platform::forms::unload(over);
            }

        protected:
            void showEvent(QShowEvent *) override { ++shown; }
        };
        auto *opener = platform::forms::getOrMake<Closing>();
        opener->show();
        opener->over = openProbeOver(opener, {platform::Cover::Keep});
        const int shownBefore = opener->shown;
        opener->hide();   // as a window going is hidden: shown again only by a give-back
        QVERIFY(platform::forms::unload(opener));
        QCOMPARE(opener->shown, shownBefore);
        QVERIFY(!platform::forms::find<Probe>());
    }

    // Work that is no window (the CAD program starting, inserting, editing
    // a drawing) hides its window for a scope and gives it back however the
    // work ends; a window opened over it takes the giving back on.
    void makingWayGivesBackHoweverItEnds_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("shown");   // the window on screen after the scope
        QTest::newRow("done") << "done" << true;
        QTest::newRow("given back early, then done") << "early" << true;
        QTest::newRow("an exception") << "throw" << true;
        QTest::newRow("never made way") << "nothing" << true;
        QTest::newRow("handed on to a dialog") << "handed" << false;
        QTest::newRow("unloaded meanwhile") << "unloaded" << false;
    }
    void makingWayGivesBackHoweverItEnds()
    {
        QFETCH(QString, end);
        Probe *window = platform::forms::getOrMake<Probe>();
        window->show();
        try {
            platform::MakingWay way(window);
            if (end != "nothing") {
                way.makeWay();
                QVERIFY(!window->isVisible());
            }
            if (end == "early") {
                way.giveBack();   // before a message that belongs over it
                QVERIFY(window->isVisible());
            }
            if (end == "handed")
                way.handedOn();
            if (end == "unloaded")
                QVERIFY(platform::forms::unload(window));
            if (end == "throw")
                throw std::runtime_error("the CAD program failed");
        } catch (const std::runtime_error &) {
        }
        QTEST(platform::forms::find<Probe>() == window && window->isVisible(), "shown");
    }

    // While the work runs, its message boxes belong to the window: over it,
    // or where it was while it is hidden; once handed on, no longer.
    void makingWayOwnsTheQuestions()
    {
        QWidget window, active;
        window.show();
        active.show();
        active.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&active));
        platform::ScriptedDialogs boxes;
        {
            platform::MakingWay way(&window);
            platform::MessageBox("Before", platform::vbOKOnly);
            way.makeWay();
            platform::MessageBox("Hidden", platform::vbOKOnly);
            way.handedOn();
            platform::MessageBox("Handed on", platform::vbOKOnly);
        }
        QCOMPARE(boxes.boxes.size(), 3);
        QCOMPARE(boxes.boxes[0].owner.data(), &window);
        QCOMPARE(boxes.boxes[1].owner.data(), &window);
        QCOMPARE(boxes.boxes[2].owner.data(), &active);
    }
};

QTEST_MAIN(TestOpenOver)
#include "test_openover.moc"
