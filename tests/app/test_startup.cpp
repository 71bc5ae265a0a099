// Start-up of the main window on a fresh installation, on stored per-user
// settings and on a master folder that cannot be written.
#include "../support/appenv.h"
#include "../support/controls.h"

#include "app/quorvel.h"
#include "libedit/librarybox.h"
#include "libedit/mylib.h"
#include "libedit/newlib.h"
#include "libedit/printlib.h"
#include "libedit/qvypath.h"
#include "platform/messagebox.h"
#include "filecore/paths.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "search/librarybox.h"
#include "search/search.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QTest>
#include <QToolButton>

#include <fcntl.h>
#include <sys/stat.h>

namespace {
// "section/key=value" for every entry of an ini file, in file order.
QStringList entries(const QString &path)
{
    QStringList out;
    QString section;
    for (const QString &line : AppEnv::lines(path)) {
        const QString t = line.trimmed();
        if (t.isEmpty())
            continue;
        if (t.startsWith(QLatin1Char('[')))
            section = t.mid(1, t.indexOf(QLatin1Char(']')) - 1);
        else
            out << section + QLatin1Char('/') + t;
    }
    return out;
}

QStringList comboItems(const QComboBox *c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

int checkedMode(const Quorvel *q)
{
    const QRadioButton *b[4] = {child<QRadioButton>(q, "Option1"), child<QRadioButton>(q, "Option2"), child<QRadioButton>(q, "Option3"), child<QRadioButton>(q, "Option4")};
    for (int i = 0; i < 4; ++i)
        if (b[i]->isChecked())
            return i;
    return -1;
}

int boldMode(const Quorvel *q)
{
    const QRadioButton *b[4] = {child<QRadioButton>(q, "Option1"), child<QRadioButton>(q, "Option2"), child<QRadioButton>(q, "Option3"), child<QRadioButton>(q, "Option4")};
    int found = -1;
    for (int i = 0; i < 4; ++i)
        if (b[i]->font().bold())
            found = found == -1 ? i : -2;   // -2: more than one in bold
    return found;
}
} // namespace

class TestStartup : public QObject {
    Q_OBJECT
    platform::ScriptedDialogs *dialogs = nullptr;

private slots:
    void init() { dialogs = new platform::ScriptedDialogs; }
    void cleanup()
    {
        delete dialogs;
        dialogs = nullptr;
    }

    void freshInstallation()
    {
        AppEnv env(QStringLiteral("jsmith"));
        env.writeIndex({QStringLiteral("Doors"), QStringLiteral("Windows")});
        QVERIFY(!QFile::exists(env.userIni()));
        Quorvel *q = env.startMain();
        QVERIFY(q->isVisible());

        // The application folder became the master folder, written back alone.
        const QString app = platform::appPath();
        QCOMPARE(q->state().masterFolder.path(), app);
        QVERIFY(entries(env.appIni()).contains(QStringLiteral("Path/QVLpath=") + app));
        QCOMPARE(platform::GetPrivateProfileString("Path", "QVLpath", "", env.appIni()), app);

        // The user's own files, with exactly the first start's content.
        QVERIFY(QFile::exists(env.userList()));
        QCOMPARE(QFileInfo(env.userList()).size(), 0);
        QCOMPARE(entries(env.userIni()), QStringList({
            "LibLoad/LastLoad=", "LibLoad/del=0",
            "Settings/ProjectPath=", "Settings/Insertmode=1", "Settings/AOT=1",
            "Settings/AutoScale=1", "Settings/RibSet=0", "Settings/DWGPROPS=1"}));
        QVERIFY(!QFile::exists(QDir(app).filePath("$write.tmp")));

        // The library box: the personal library, then the index.
        QCOMPARE(comboItems(child<QComboBox>(q, "Combo1")), QStringList({"jsmith", "Doors", "Windows"}));
        QCOMPARE(child<QComboBox>(q, "Combo1")->currentText(), QString());
        QCOMPARE(child<StatusBar>(q, "StatusBar1")->panelText(4), QStringLiteral("MyLib Name: jsmith"));

        // No library: the cells hidden, the prompt shown.
        QVERIFY(child<QLabel>(q, "Labelx")->isVisible());
        for (int n = 1; n <= 20; ++n)
            QVERIFY2(!q->cellWidget(n)->isVisible(), qPrintable(QString::number(n)));
        QVERIFY(!child<QGroupBox>(q, "Frame8")->isVisible());
        QVERIFY(!child<GraphicButton>(q, "Command2")->isEnabled());
        QVERIFY(!child<GraphicButton>(q, "Command3")->isEnabled());

        // New-user options: As Xref, AutoScale, pinned, Main tab.
        QCOMPARE(checkedMode(q), 1);
        QCOMPARE(boldMode(q), 1);
        QVERIFY(child<QCheckBox>(q, "Check1")->isChecked());
        QVERIFY(child<QCheckBox>(q, "Check2")->isChecked());
        QVERIFY(platform::isAlwaysOnTop(q));
        QCOMPARE(q->state().alwaysOnTop, true);
        QVERIFY(child<PictureBox>(q, "Picture3")->isVisible());
        QVERIFY(!child<PictureBox>(q, "Picture14")->isVisible());
        QVERIFY(child<GraphicButton>(q, "Command1")->isEnabled() && child<GraphicButton>(q, "Command9")->isEnabled() && child<GraphicButton>(q, "Command7")->isEnabled());
        QVERIFY(dialogs->boxes.isEmpty());
    }

    void secondStartKeepsFilesAndLastLibraryName()
    {
        AppEnv env(QStringLiteral("jsmith"));
        env.writeIndex({});   // the shipped demo index emptied
        env.startMain();
        env.setUserSetting("LibLoad", "LastLoad", "JSMITH");
        env.writeUserList({QStringLiteral("/d/a.dwg;A")});
        platform::forms::unloadAll();
        AppEnv::settle();
        Quorvel *q = env.startMain();
        // The personal library is named in any letter case; "del" stays 0.
        QCOMPARE(q->browser()->libraryFile(), env.userList());
        QCOMPARE(child<QComboBox>(q, "Combo1")->currentText(), QStringLiteral("JSMITH"));
        QCOMPARE(env.userSetting("LibLoad", "del"), QStringLiteral("0"));
        QCOMPARE(comboItems(child<QComboBox>(q, "Combo1")), QStringList({"jsmith"}));   // no index
        // The user's own files are created only when really absent.
        QCOMPARE(AppEnv::lines(env.userList()), QStringList({"/d/a.dwg;A"}));
        QCOMPARE(env.userSetting("Settings", "DWGPROPS"), QStringLiteral("1"));
    }

    // Restoring is not changing: once the user's file holds every option,
    // a start sets them all and writes the file not once (each write
    // rewrote it and waited for the disk), nor takes its lock to find the
    // value there already (the holder's link made and removed, and a
    // thread started, at every start).
    void restoringWritesNothing()
    {
        AppEnv env;
        env.startMain();   // a first start writes the user's file
        const auto restart = [] {
            platform::forms::unloadAll();
            AppEnv::settle();
        };
        restart();
        env.startMain();   // the second turns "del" off
        restart();
        const auto identity = [&] {
            struct stat st {};
            ::stat(QFile::encodeName(env.userIni()).constData(), &st);
            return qMakePair(quint64(st.st_ino), quint64(st.st_mtim.tv_nsec));
        };
        const auto before = identity();
        // Any name made or removed in the folder marks it now.
        const QByteArray folder = QFile::encodeName(env.userDir());
        const struct timespec long_ago[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
        QCOMPARE(::utimensat(AT_FDCWD, folder.constData(), long_ago, 0), 0);
        QFile file(env.userIni());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        file.close();
        Quorvel *q = env.startMain();
        QVERIFY(child<QCheckBox>(q, "Check1")->isChecked() && child<QCheckBox>(q, "Check2")->isChecked());
        QCOMPARE(identity(), before);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytes);
        struct stat st {};
        QCOMPARE(::stat(folder.constData(), &st), 0);
        QCOMPARE(qint64(st.st_mtim.tv_sec), qint64(1000000000));
    }

    // The main window loaded again (as the library editor's close does) in
    // queue-only mode keeps the insert mode the user chose, and shows what a
    // first start shows ("queue only, xref stored" above): queue-only's
    // selecting Add Queue during the load is restoring, not the user's choice.
    void reloadInQueueOnlyKeepsTheStoredMode()
    {
        AppEnv env;
        platform::forms::unload(env.startMain());
        AppEnv::settle();
        env.setUserSetting("Settings", "insertmode", "1");
        platform::WritePrivateProfileString("ShopCart", "CartOnly", "1", env.sharedIni());
        Quorvel *q = env.startMain();
        QVERIFY(child<QRadioButton>(q, "Option2")->isChecked());
        QVERIFY(!child<QRadioButton>(q, "Option2")->isEnabled());
        QCOMPARE(env.userSetting("Settings", "insertmode"), QStringLiteral("1"));
    }

    void lastLibraryLoadedOnceChosen()
    {
        AppEnv env;
        env.writeIndex({QStringLiteral("Doors")});
        QStringList lines;
        for (int i = 1; i <= 7; ++i)
            lines << env.drawing(QStringLiteral("d%1.dwg").arg(i)) + QStringLiteral(";Door %1").arg(i);
        env.writeList(QStringLiteral("Doors"), lines);
        env.startMain();   // first start: no library yet
        env.setUserSetting("LibLoad", "LastLoad", "Doors");
        auto restart = [&env] {
            platform::forms::unloadAll();
            AppEnv::settle();
            return env.startMain();
        };

        Quorvel *q = restart();
        QCOMPARE(child<browse::DrawingListView>(q, "List1")->count(), 7);
        for (int n = 1; n <= 20; ++n)
            QCOMPARE(q->cellWidget(n)->isVisible(), n <= 7);
        QVERIFY(!child<QLabel>(q, "Labelx")->isVisible());
        QCOMPARE(child<QGroupBox>(q, "Frame4")->title(), QStringLiteral("DOORS   Page 1 of 1"));
        QCOMPARE(child<StatusBar>(q, "StatusBar1")->panelText(3), QStringLiteral("Total Files: 7"));
        QCOMPARE(q->browser()->cellDrawing(1), lines[0].section(';', 0, 0));

        // "del" = 1 skips loading once and is reset.
        env.setUserSetting("LibLoad", "del", "1");
        q = restart();
        QVERIFY(child<QLabel>(q, "Labelx")->isVisible());
        QCOMPARE(child<browse::DrawingListView>(q, "List1")->count(), 0);
        QCOMPARE(env.userSetting("LibLoad", "del"), QStringLiteral("0"));

        // A last library whose list has gone: no library, no message.
        QFile::remove(QDir(env.masterDir()).filePath("Doors.lst"));
        q = restart();
        QVERIFY(child<QLabel>(q, "Labelx")->isVisible());
        QVERIFY(!q->cellWidget(1)->isVisible());
        QVERIFY(dialogs->boxes.isEmpty());
    }

    void storedUserSettings_data()
    {
        QTest::addColumn<QStringList>("stored");      // "section/key=value" in the user's file
        QTest::addColumn<bool>("cartOnly");
        QTest::addColumn<int>("mode");                // option selected, -1 none
        QTest::addColumn<int>("bold");
        QTest::addColumn<QString>("insertCaption");
        QTest::addColumn<QString>("insertPicture");
        QTest::addColumn<bool>("check1Enabled");
        QTest::addColumn<bool>("check1");
        QTest::addColumn<bool>("check4Enabled");
        QTest::addColumn<bool>("check4");
        QTest::addColumn<bool>("xEnabled");
        QTest::addColumn<QString>("xText");
        QTest::addColumn<bool>("pinned");
        QTest::addColumn<int>("ribSet");
        QTest::addColumn<bool>("settingsTab");

        const QStringList base = {"Settings/AOT=0", "Settings/autoscale=0"};
        QTest::newRow("block, typed scale")
            << (base + QStringList{"Settings/insertmode=0", "Settings/XYZ=48"}) << false << 0 << 0
            << "&Insert" << "1:18" << true << false << true << false << true << "48" << false << 0 << false;
        QTest::newRow("block, AutoScale") << QStringList{"Settings/AOT=0", "Settings/insertmode=0"} << false
            << 0 << 0 << "&Insert" << "1:18" << true << true << true << false << false << "1" << false << 0 << false;
        QTest::newRow("xref") << (base + QStringList{"Settings/insertmode=1"}) << false << 1 << 1
            << "&Xref" << "1:17" << false << false << false << false << false << "1" << false << 0 << false;
        QTest::newRow("open/copy") << (base + QStringList{"Settings/insertmode=2"}) << false << 2 << 2
            << "&Open" << "1:19" << false << false << false << false << false << "1" << false << 0 << false;
        QTest::newRow("queue") << (base + QStringList{"Settings/insertmode=3"}) << false << 3 << 3
            << "&Add" << "1:20" << false << false << false << false << false << "1" << false << 0 << false;
        // An unknown mode changes nothing: the design's Open/Copy stays, with
        // the design's Insert button.
        QTest::newRow("unknown mode") << (base + QStringList{"Settings/insertmode=7"}) << false << 2 << 2
            << "&Insert" << "3:15" << true << false << false << false << false << "1" << false << 0 << false;
        QTest::newRow("queue only, xref stored") << (base + QStringList{"Settings/insertmode=1"}) << true
            << 1 << 1 << "&Xref" << "1:17" << false << false << false << false << false << "1" << false << 0 << false;
        QTest::newRow("AOT absent") << QStringList{"Settings/autoscale=0", "Settings/insertmode=1"} << false
            << 1 << 1 << "&Xref" << "1:17" << false << false << false << false << false << "1" << true << 0 << false;
        QTest::newRow("settings tab") << (base + QStringList{"Settings/insertmode=1", "settings/RibSet=2"})
            << false << 1 << 1 << "&Xref" << "1:17" << false << false << false << false << false << "1"
            << false << 2 << true;
        QTest::newRow("unknown tab") << (base + QStringList{"Settings/insertmode=1", "settings/RibSet=5"})
            << false << 1 << 1 << "&Xref" << "1:17" << false << false << false << false << false << "1"
            << false << 5 << false;
        QTest::newRow("half scale, explode") << (base + QStringList{"Settings/insertmode=1", "settings/XYZ=0.5",
                                                                    "settings/XPmode=1"})
            << false << 1 << 1 << "&Xref" << "1:17" << false << false << false << true << false << "0.5"
            << false << 0 << false;
    }

    void storedUserSettings()
    {
        QFETCH(QStringList, stored);
        QFETCH(bool, cartOnly);
        AppEnv env;
        for (const QString &e : stored) {
            const QString section = e.section('/', 0, 0), rest = e.section('/', 1);
            env.setUserSetting(section, rest.section('=', 0, 0), rest.section('=', 1));
        }
        if (cartOnly)
            platform::WritePrivateProfileString("ShopCart", "CartOnly", "1", env.sharedIni());
        Quorvel *q = env.startMain();

        QTEST(checkedMode(q), "mode");
        QTEST(boldMode(q), "bold");
        QTEST(child<GraphicButton>(q, "Command11")->text(), "insertCaption");
        QTEST(images::pictureTag(child<GraphicButton>(q, "Command11")), "insertPicture");
        QTEST(child<QCheckBox>(q, "Check1")->isEnabled(), "check1Enabled");
        QTEST(child<QCheckBox>(q, "Check1")->isChecked(), "check1");
        QTEST(child<QCheckBox>(q, "Check4")->isEnabled(), "check4Enabled");
        QTEST(child<QCheckBox>(q, "Check4")->isChecked(), "check4");
        QTEST(child<QLineEdit>(q, "x")->isEnabled(), "xEnabled");
        QTEST(child<QLineEdit>(q, "x")->text(), "xText");
        QTEST(platform::isAlwaysOnTop(q), "pinned");
        QTEST(child<QCheckBox>(q, "Check2")->isChecked(), "pinned");
        QTEST(int(q->state().ribbonTab), "ribSet");
        QTEST(child<PictureBox>(q, "Picture14")->isVisible(), "settingsTab");
        QCOMPARE(child<PictureBox>(q, "Picture3")->isVisible(), !child<PictureBox>(q, "Picture14")->isVisible());
        QCOMPARE(int(q->insertOptions().mode), checkedMode(q));
        // Queue-only mode locks the other three modes.
        for (QRadioButton *b : {child<QRadioButton>(q, "Option1"), child<QRadioButton>(q, "Option2"), child<QRadioButton>(q, "Option3")})
            QCOMPARE(b->isEnabled(), !cartOnly);
        // The View button shows in Add Queue mode only.
        QCOMPARE(child<GraphicButton>(q, "Command24")->isVisible(), child<QRadioButton>(q, "Option4")->isChecked());
        // A stored "AOT" is kept; an absent one becomes "1".
        const bool aotStored = stored.filter("AOT").size() > 0;
        QCOMPARE(env.userSetting("Settings", "AOT"), aotStored ? QStringLiteral("0") : QStringLiteral("1"));
        QCOMPARE(env.userSetting("Settings", "DWGPROPS"), QStringLiteral("1"));
    }

    // The design state's Open/Copy is not re-selected, so the stored mode 2
    // is applied to the Insert button by the last step alone.
    void openCopyKeepsDesignTooltip()
    {
        AppEnv env;
        env.setUserSetting("Settings", "insertmode", "2");
        Quorvel *q = env.startMain();
        QCOMPARE(child<GraphicButton>(q, "Command11")->toolTip(), QStringLiteral("Insert/Attach Selected"));
        QVERIFY(child<QRadioButton>(q, "Option3")->font().bold());
        QVERIFY(!child<QCheckBox>(q, "Check4")->isEnabled());
    }

    void unwritableMasterFolder()
    {
        AppEnv env;
        // A folder below a regular file can be created by nobody, root included.
        const QString blocker = QDir(env.tempDir()).filePath("plain-file");
        QFile f(blocker);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        env.setMaster(blocker + "/libraries");
        Quorvel *q = env.startMain();
        QVERIFY(q->isVisible());
        QVERIFY(!child<GraphicButton>(q, "Command1")->isEnabled());
        QVERIFY(!child<GraphicButton>(q, "Command7")->isEnabled());
        QVERIFY(!child<GraphicButton>(q, "Command9")->isEnabled());
        QVERIFY(child<GraphicButton>(q, "Command8")->isEnabled());
        // Defaults from the missing shared file: only the personal library.
        QCOMPARE(comboItems(child<QComboBox>(q, "Combo1")), QStringList({env.user()}));
        QVERIFY(q->insertOptions().keepFiledia);
        QVERIFY(child<QLabel>(q, "Labelx")->isVisible());
        QVERIFY(dialogs->boxes.isEmpty());
    }

    // An administrator moves the master folder aside and copies it back
    // while the library editor is open. Closing the editor loads the main
    // window again on the folder opened at start-up, which gets no write;
    // the Library button stays usable, so that Set Path, as the refusals
    // advise, opens the folder now at the path, and changes go there.
    void aFolderMovedAsideCanBeChosenAgain()
    {
        AppEnv env;
        const QString master = env.tempDir() + "/master", aside = master + ".old";
        QVERIFY(QDir().mkpath(master));
        env.setMaster(master);
        env.writeIndex({"Doors"});
        Quorvel *q = env.startMain();
        child<GraphicButton>(q, "Command1")->click();
        QVERIFY(QDir().rename(master, aside));
        QCOMPARE(QProcess::execute("cp", {"-a", aside, master}), 0);
        child<QToolButton>(platform::forms::find<Newlib>(), "Command11")->click();   // Done
        q = env.mainWindow();
        QTRY_VERIFY(q && q->isVisible());
        QVERIFY(child<GraphicButton>(q, "Command1")->isEnabled());

        child<GraphicButton>(q, "Command1")->click();
        auto *editor = platform::forms::find<Newlib>();
        QVERIFY(editor);
        child<QToolButton>(editor, "Command14")->click();   // Set Path
        auto *setPath = platform::forms::find<QVYpath>();
        QVERIFY(setPath);
        child<QLineEdit>(setPath, "Text1")->setText(master);
        child<QToolButton>(setPath, "Command11")->click();   // Ok
        // Both write the folder's settings file off the window's thread.
        QTRY_VERIFY(!platform::forms::find<QVYpath>());
        child<QLineEdit>(editor, "Text1")->setText("Windows");
        child<QToolButton>(editor, "Command9")->click();   // Save
        QTRY_VERIFY(!editor->isWriting());
        QCOMPARE(dialogs->prompts(), QStringList());
        QVERIFY(QFile::exists(master + "/Windows.lst"));
        QVERIFY(!QFile::exists(aside + "/Windows.lst"));
        platform::forms::unloadAll();
    }

    // A member plants something at the name the start-up check once used:
    // a link to a colleague's private file, or a pipe. Start-up touches
    // neither, does not hang, and finds the folder writable.
    void plantedProbeNameIsLeftAlone_data()
    {
        QTest::addColumn<bool>("pipe");
        QTest::newRow("a link to a private file") << false;
        QTest::newRow("a pipe") << true;
    }
    void plantedProbeNameIsLeftAlone()
    {
        QFETCH(bool, pipe);
        AppEnv env;
        const QString planted = QDir(env.masterDir()).filePath("$write.tmp");
        const QString victim = QDir(env.tempDir()).filePath("thesis.txt");
        QFile f(victim);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("chapter one\n") == 12);
        f.close();
        QCOMPARE(::chmod(QFile::encodeName(victim).constData(), 0640), 0);
        if (pipe)
            QCOMPARE(::mkfifo(QFile::encodeName(planted).constData(), 0666), 0);
        else
            QVERIFY(QFile::link(victim, planted));
        Quorvel *q = env.startMain();
        QVERIFY(q->isVisible());
        QVERIFY(child<GraphicButton>(q, "Command1")->isEnabled());
        struct stat st {};
        QCOMPARE(::lstat(QFile::encodeName(planted).constData(), &st), 0);
        QVERIFY(pipe ? S_ISFIFO(st.st_mode) : S_ISLNK(st.st_mode));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("chapter one\n"));
        QCOMPARE(QFile::permissions(victim), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser
                                                 | QFile::ReadGroup);
        QVERIFY(dialogs->boxes.isEmpty());
    }

    void sharedOptions()
    {
        AppEnv env;
        const QString s = env.sharedIni();
        platform::WritePrivateProfileString("libload", "xbcheck", "1", s);
        platform::WritePrivateProfileString("libload", "fds", "0", s);
        platform::WritePrivateProfileString("acadver", "2002", "1", s);
        platform::WritePrivateProfileString("FileLog", "WriteLog", "1", s);
        // A long path comes back whole.
        const QString logPath = "/var/log/" + QString(300, 'l') + "/q.csv";
        platform::WritePrivateProfileString("FileLog", "LogPath", logPath, s);
        platform::WritePrivateProfileString("Printing", "Fontpath", "/fonts/here", s);
        Quorvel *q = env.startMain();
        const insert::Options &o = q->insertOptions();
        const MainState &v = q->state();
        QVERIFY(o.nameCheck);
        QVERIFY(!o.keepFiledia);
        QVERIFY(o.activateCad);
        QVERIFY(o.writeLog);
        QCOMPARE(o.logFile, logPath);
        QCOMPARE(v.fontFolder, QStringLiteral("/fonts/here"));

        // A value other than 0 or 1 leaves acadver as it was; so does a
        // switched-off log (WriteLog and LogFile keep their values).
        platform::WritePrivateProfileString("acadver", "2002", "7", s);
        platform::WritePrivateProfileString("FileLog", "WriteLog", "0", s);
        platform::forms::unloadAll();
        AppEnv::settle();
        const insert::Options &again = env.startMain()->insertOptions();
        QVERIFY(again.activateCad);
        QVERIFY(again.writeLog);
        QCOMPARE(again.logFile, logPath);
    }

    // An index whose count was damaged by hand lists the same libraries in
    // every window: the entries that are there, in their order, an empty one
    // included (the editor sorts its boxes). The personal library comes first
    // where a window lists it.
    void damagedIndexCountShowsTheSameLibrariesEverywhere_data()
    {
        QTest::addColumn<QStringList>("library"); // the [Library] section as stored
        QTest::addColumn<QStringList>("names");
        QTest::newRow("count above the entries, a gap, an empty name")
            << QStringList{"libnum=6", "lib1=Doors", "lib2=", "lib3=Windows", "lib5=Stairs"}
            << QStringList{"Doors", "", "Windows", "Stairs"};
        QTest::newRow("count below the entries")
            << QStringList{"libnum=1", "lib1=Doors", "lib2=Windows"} << QStringList{"Doors", "Windows"};
        QTest::newRow("negative count") << QStringList{"libnum=-1", "lib1=Doors", "lib2=Windows"}
                                        << QStringList{"Doors", "Windows"};
        QTest::newRow("largest count") << QStringList{"libnum=2147483647", "lib1=Doors"} << QStringList{"Doors"};
    }
    void damagedIndexCountShowsTheSameLibrariesEverywhere()
    {
        QFETCH(QStringList, library);
        QFETCH(QStringList, names);
        AppEnv env;
        const QString section = library.join(QChar(u'\0')) + QChar(u'\0');
        QVERIFY(platform::WritePrivateProfileSection("Library", section, env.sharedIni()));
        Quorvel *q = env.startMain();
        QCOMPARE(comboItems(child<QComboBox>(q, "Combo1")), QStringList{env.user()} + names);

        child<GraphicButton>(q, "Command4")->click();
        auto *search = platform::forms::find<Search>();
        QVERIFY(search);
        QCOMPARE(comboItems(child<QComboBox>(search, "Combo1")), names);
        search->close();

        child<GraphicButton>(env.mainWindow(), "Command8")->click();
        auto *personal = platform::forms::find<MyLib>();
        QVERIFY(personal);
        QCOMPARE(comboItems(child<QComboBox>(personal, "Combo1")), names);
        personal->close();

        child<GraphicButton>(env.mainWindow(), "Command18")->click();
        auto *print = platform::forms::find<PrintLib>();
        QVERIFY(print);
        const auto *printList = child<QListWidget>(print, "List1");
        QStringList printed;
        for (int i = 0; i < printList->count(); ++i)
            printed << printList->item(i)->text();
        QCOMPARE(printed, QStringList{env.user()} + names);
        print->close();

        child<GraphicButton>(env.mainWindow(), "Command1")->click();
        auto *editor = platform::forms::find<Newlib>();
        QVERIFY(editor);
        QStringList sorted = names;
        sorted.sort(Qt::CaseInsensitive);
        QCOMPARE(child<libedit::LibraryBox>(editor, "Combo2")->names(), sorted);
        platform::forms::unloadAll();
    }
};

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
