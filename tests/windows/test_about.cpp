// The About window, the main window's openers for it, the options dialog and
// the help, and the help window's end with the program.
#include "../support/appenv.h"
#include "../support/controls.h"

#include "app/fontpath.h"
#include "app/frmsplash.h"
#include "app/help.h"
#include "app/helpwindow.h"
#include "app/options.h"
#include "app/quorvel.h"
#include "platform/forms.h"
#include "platform/messagebox.h"
#include "filecore/paths.h"
#include "platform/profile.h"
#include "platform/services.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

using namespace platform;

namespace {
// Double-clicks the Picture11 picture at its centre, as a user opens About, and returns the About
// window it finds afterwards; callers check the result for null before using it.
frmSplash *openAbout(Quorvel *q)
{
    QTest::mouseDClick(child<PictureBox>(q, "Picture11"), Qt::LeftButton, {}, child<PictureBox>(q, "Picture11")->rect().center());
    return forms::find<frmSplash>();
}

// A point of the About window's frame that no control covers.
QPoint freePointOfFrame(const QWidget *frame)
{
    // Scans a 4-pixel grid, starting 4 pixels in so the outer edge of the frame is skipped, and
    // returns the first point with no child under it; for a 100×50 frame it tries (4,4), (8,4) …
    // (96,4), then (4,8), and so on. When every sampled point is covered it returns (-1,-1), which
    // the caller rejects by checking x.
    for (int y = 4; y < frame->height(); y += 4)
        for (int x = 4; x < frame->width(); x += 4)
            if (!frame->childAt(x, y))
                return {x, y};
    return {-1, -1};
}

QString textOf(const QWidget *window, const char *name)
{
    // Reads the generic "text" property, so labels, text lines and buttons are all read in the
    // same way.
    return window->findChild<QWidget *>(QLatin1String(name))->property("text").toString();
}

QAbstractButton *button(const QWidget *window, const char *name)
{
    return window->findChild<QAbstractButton *>(QLatin1String(name));
}
} // namespace

class TestAbout : public QObject {
    Q_OBJECT

private slots:
    // Runs after every test, so each test begins without a help viewer; the help test below relies
    // on this when it checks that no help window exists before the first click.
    void cleanup() { Globals::releaseHelpViewer(); }

    void showsTheBuildsVersionAndTrueTexts()
    {
        AppEnv env;
        Quorvel *q = env.startMain();
        frmSplash *a = openAbout(q);
        QVERIFY(a && a->isVisible());
        // Opening About hides the main window; the close test checks that the main window comes
        // back.
        QVERIFY(!q->isVisible());
        QVERIFY(!isAlwaysOnTop(a));
        // A border from the desktop, without a title bar or its buttons.
        const Qt::WindowFlags flags = a->windowFlags();
        // The window keeps a desktop border but asks for a custom frame with none of the title-bar
        // hints, so no title, system menu, minimise, maximise or close button is drawn.
        QVERIFY(!flags.testFlag(Qt::FramelessWindowHint));
        QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
        QVERIFY(!(flags & (Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                           | Qt::WindowCloseButtonHint)));
        QCOMPARE(textOf(a, "lblProductName"), QStringLiteral("Quorvel"));
        const QString version = textOf(a, "lblVersion");
        // Anchored at both ends, so extra text before or after "Version x.y.z" fails the match,
        // and the three captures are compared with the build's version numbers.
        const auto m = QRegularExpression(R"(^Version (\d+)\.(\d+)\.(\d+)$)").match(version);
        QVERIFY2(m.hasMatch(), qPrintable(version));
        QCOMPARE(m.captured(1).toInt(), QUORVEL_VERSION_MAJOR);
        QCOMPARE(m.captured(2).toInt(), QUORVEL_VERSION_MINOR);
        QCOMPARE(m.captured(3).toInt(), QUORVEL_VERSION_PATCH);
        QCOMPARE(textOf(a, "Text2"), QStringLiteral("It drives the CAD program through that program's automation interface."));
        // No credit to technology the program does not use.
        for (QWidget *w : a->findChildren<QWidget *>()) {
            // Widgets without a text property give an empty string, which passes the check.
            const QString text = w->property("text").toString();
            QVERIFY2(!text.contains("DWGViewX", Qt::CaseInsensitive) && !text.contains("AutoDWG"), qPrintable(text));
        }
        // The version label stays right-aligned on its designed right edge.
        QCOMPARE(a->findChild<QLabel *>("lblVersion")->geometry().right() + 1, twipsRect(2880, 1440, 1140, 240).right() + 1);
    }

    void closesOnOkAnyTypedKeyOrTheFreeFrame_data()
    {
        // "how" is a key part, then an optional '@' and the name of a child to act on: "7@Text1"
        // types 7 into Text1, "@Frame2" (empty key) clicks the centre of Frame2, and a row without
        // '@' acts on the About window itself.
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("closes");
        QTest::newRow("Ok button") << "ok" << true;
        QTest::newRow("Enter") << "enter" << true;
        QTest::newRow("Esc") << "esc" << true;
        QTest::newRow("letter") << "a" << true;
        QTest::newRow("digit on a text line") << "7@Text1" << true;
        QTest::newRow("free frame") << "frame" << true;
        QTest::newRow("the desktop's close (Alt+F4)") << "close" << true;
        QTest::newRow("arrow key") << "left" << false;
        QTest::newRow("function key") << "f5" << false;
        QTest::newRow("label") << "@lblProductName" << false;
        QTest::newRow("logo") << "@Picture1" << false;
        QTest::newRow("text line") << "@Text3" << false;
        QTest::newRow("inner frame") << "@Frame2" << false;
    }
    void closesOnOkAnyTypedKeyOrTheFreeFrame()
    {
        QFETCH(QString, how);
        QFETCH(bool, closes);
        AppEnv env;
        Quorvel *q = env.startMain();
        frmSplash *a = openAbout(q);
        QVERIFY(QTest::qWaitForWindowExposed(a));
        // Text after the '@', or empty when there is none, in which case the About window is the
        // target.
        const QString target = how.section('@', 1);
        // The cast gives both branches of the conditional the same type.
        QWidget *on = target.isEmpty() ? static_cast<QWidget *>(a) : a->findChild<QWidget *>(target);
        QVERIFY(on);
        // Text before the '@'; for "@Picture1" it is empty, which leads to the click branch below.
        const QString key = how.section('@', 0, 0);
        if (key == "ok")
            QTest::mouseClick(button(a, "Command11"), Qt::LeftButton);
        else if (key == "frame") {
            QWidget *frame = a->findChild<QWidget *>("Frame1");
            const QPoint p = freePointOfFrame(frame);
            QVERIFY(p.x() >= 0);
            QTest::mouseClick(frame, Qt::LeftButton, {}, p);
        } else if (key == "close")
            a->close();
        else if (key == "enter")
            QTest::keyClick(on, Qt::Key_Return);
        else if (key == "esc")
            QTest::keyClick(on, Qt::Key_Escape);
        else if (key == "left")
            QTest::keyClick(on, Qt::Key_Left);
        else if (key == "f5")
            QTest::keyClick(on, Qt::Key_F5);
        else if (key.isEmpty())
            QTest::mouseClick(on, Qt::LeftButton, {}, on->rect().center());
        else
            QTest::keyClicks(on, key);
        // Lets the window's closing and the main window's return finish before the checks.
        AppEnv::settle();
        // Closing and the main window's return go together: either both happen or neither does.
        QCOMPARE(!forms::find<frmSplash>(), closes);
        QCOMPARE(q->isVisible(), closes);
    }

    void bothLogoPicturesOpenAFreshAboutWindow()
    {
        AppEnv env;
        Quorvel *q = env.startMain();
        // Double-clicks the other logo picture, near its corner rather than its centre.
        QTest::mouseDClick(child<PictureBox>(q, "Picture2"), Qt::LeftButton, {}, QPoint(4, 4));
        frmSplash *a = forms::find<frmSplash>();
        QVERIFY(a && a->isVisible());
        QVERIFY(!q->isVisible());
        QTest::keyClick(a, Qt::Key_Escape);
        AppEnv::settle();
        QVERIFY(q->isVisible());
        // After an Esc close the first picture opens a new About window again.
        QVERIFY(openAbout(q));
    }

    void optionsButtonHidesTheMainWindow()
    {
        AppEnv env;
        Quorvel *q = env.startMain();
        // Command9 opens the options dialog.
        child<GraphicButton>(q, "Command9")->click();
        QVERIFY(forms::find<Options>() && forms::find<Options>()->isVisible());
        QVERIFY(!q->isVisible());
    }

    void helpFromTheMainWindowAndAnotherWindowSharesOneViewer()
    {
        AppEnv env;
        if (!QFile::exists(env.appDir() + "/Quorvel.chm"))
            QSKIP("Quorvel.chm was not built (chmcmd missing)");
        Quorvel *q = env.startMain();
        // No help window before the first help click.
        QVERIFY(!Globals::helpViewerIfCreated() || !Globals::helpViewerIfCreated()->HelpWindow);
        QTest::mouseClick(child<PictureBox>(q, "Picture12"), Qt::LeftButton);
        HTMLHelpViewer *viewer = Globals::helpViewerIfCreated();
        QVERIFY(viewer && viewer->HelpWindow);
        QPointer<HtmlHelpWindow> window = viewer->HelpWindow;
        QVERIFY(q->isVisible() && q->isEnabled());
        // Quorvel stays on top (a new user's setting): the help window does too.
        QVERIFY(isAlwaysOnTop(q) && isAlwaysOnTop(window));
        QCOMPARE(viewer->HelpFile, env.appDir() + "/Quorvel.chm");

        // Help from the options dialog (its Command6) must reach the same viewer and the same
        // window object, and the options dialog stays open.
        child<GraphicButton>(q, "Command9")->click();
        button(forms::find<Options>(), "Command6")->click();
        QCOMPARE(Globals::helpViewerIfCreated(), viewer);
        QCOMPARE(viewer->HelpWindow.data(), window.data());
        QVERIFY(forms::find<Options>()->isVisible());
    }

    void helpFileMissingChangesNoWindow()
    {
        AppEnv env;
        ScriptedDialogs dialogs;
        // The help file is removed before start-up, so the help click finds nothing to open.
        QFile::remove(env.appDir() + "/Quorvel.chm");
        Quorvel *q = env.startMain();
        QTest::mouseClick(child<PictureBox>(q, "Picture12"), Qt::LeftButton);
        QVERIFY(!Globals::HelpViewer().HelpWindow);
        QVERIFY(q->isVisible() && q->isEnabled());
        // The test expects exactly one message box and a main window that is still usable.
        QCOMPARE(dialogs.boxes.size(), 1);
    }

    void closingQuorvelClosesTheHelpWindow()
    {
        AppEnv env;
        if (!QFile::exists(env.appDir() + "/Quorvel.chm"))
            QSKIP("Quorvel.chm was not built (chmcmd missing)");
        Quorvel *q = env.startMain();
        QTest::mouseClick(child<PictureBox>(q, "Picture12"), Qt::LeftButton);
        QPointer<HtmlHelpWindow> window = Globals::HelpViewer().HelpWindow;
        QVERIFY(window && window->isVisible());
        // As the program runs: it ends when no form is left loaded.
        forms::setOnAllUnloaded([] { QCoreApplication::quit(); });
        // The close is queued, so it runs only after exec() below has started the loop.
        QTimer::singleShot(0, q, [q] { q->close(); });
        QCoreApplication::exec();
        // Clears the hook so that later tests are not ended by it.
        forms::setOnAllUnloaded({});
        QCOMPARE(forms::loadedCount(), 0);
        QVERIFY(!Globals::helpViewerIfCreated());
        // QTRY keeps processing events until the guarded pointer reads null, meaning the help
        // window object has been destroyed.
        QTRY_VERIFY(!window);
    }

    // Pictures of the finished windows, for a person to look at.
    void screenshots()
    {
        AppEnv env;
        const QString dir = QDir::tempPath() + "/quorvel-shots";
        QVERIFY(QDir().mkpath(dir));
        // These settings are written before start-up, so the windows show filled-in values in the
        // pictures.
        WritePrivateProfileString("printing", "fontpath", "/opt/quorvel/fonts", env.appIni());
        WritePrivateProfileString("FileLog", "WriteLog", "1", env.appIni());
        WritePrivateProfileString("FileLog", "LogPath", "/srv/cad/Quorvel_Log.csv", env.appIni());
        Quorvel *q = env.startMain();
        child<GraphicButton>(q, "Command9")->click();
        Options *o = forms::find<Options>();
        QVERIFY(QTest::qWaitForWindowExposed(o));
        QVERIFY(o->grab().save(dir + "/options.png"));
        button(o, "Command1")->click();
        Fontpath *fp = forms::find<Fontpath>();
        QVERIFY(QTest::qWaitForWindowExposed(fp));
        QVERIFY(fp->grab().save(dir + "/fontpath.png"));
        button(fp, "Command8")->click();
        button(o, "Command5")->click();
        frmSplash *a = openAbout(q);
        QVERIFY(QTest::qWaitForWindowExposed(a));
        QVERIFY(a->grab().save(dir + "/about.png"));
        QTest::keyClick(a, Qt::Key_Escape);
        // Without the built help file the help picture is skipped, and the test still passes.
        if (!QFile::exists(env.appDir() + "/Quorvel.chm"))
            return;
        ShowHelpContents();
        HtmlHelpWindow *h = Globals::HelpViewer().HelpWindow;
        QVERIFY(QTest::qWaitForWindowExposed(h));
        QVERIFY(h->grab().save(dir + "/help.png"));
    }
};

// Creates the application object that the widgets need, then runs every private slot in order of
// declaration.
QTEST_MAIN(TestAbout)
#include "test_about.moc"
