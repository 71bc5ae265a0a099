// The options dialog and its font-folder picker, driven from the main
// window's Options button: what the dialog shows for given settings, what Ok
// writes and applies, and that Cancel and the close box change nothing.
#include "../support/appenv.h"
#include "../support/controls.h"
#include "../support/filebytes.h"
#include "../support/filesizelimit.h"
#include "../support/otheruser.h"
#include "../support/steppedclock.h"

#include "app/fontpath.h"
#include "app/help.h"
#include "app/options.h"
#include "app/quorvel.h"
#include "dwg/dwgviewx.h"
#include "platform/filelists.h"
#include "filecore/filelock.h"
#include "platform/forms.h"
#include "platform/lockedwrites.h"
#include "platform/messagebox.h"
#include "platform/profile.h"
#include "platform/services.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <future>
#include <thread>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {
using Entries = QMap<QString, QString>;   // "section/key" in lower case -> value

// A colleague sharing the master folder's parent, and a private settings
// file of someone else's that their link leads to.
constexpr uid_t kColleague = 4243;
const QByteArray kVictimSettings = "[FileLog]\r\nWriteLog=0\r\n";

// Every entry of a settings file.
Entries entries(const QString &file)
{
    Entries out;
    QString section;
    for (const QString &raw : AppEnv::lines(file)) {
        const QString line = raw.trimmed();
        if (line.startsWith('[') && line.endsWith(']'))
            section = line.mid(1, line.size() - 2).toLower();
        else if (line.contains('='))
            out.insert(section + '/' + line.section('=', 0, 0).trimmed().toLower(), line.section('=', 1));
    }
    return out;
}

// A control of a window, found by its designer name.
template <class W> W *control(const QWidget *window, const QString &name)
{
    W *found = window->findChild<W *>(name);
    if (!found)
        qFatal("%s has no %s", qPrintable(window->objectName()), qPrintable(name));
    return found;
}
QCheckBox *check(const QWidget *w, int n) { return control<QCheckBox>(w, QStringLiteral("Check%1").arg(n)); }
QRadioButton *option(const QWidget *w, int n) { return control<QRadioButton>(w, QStringLiteral("Option%1").arg(n)); }
QLineEdit *text(const QWidget *w, int n) { return control<QLineEdit>(w, QStringLiteral("Text%1").arg(n)); }
QAbstractButton *command(const QWidget *w, int n)
{
    return control<QAbstractButton>(w, QStringLiteral("Command%1").arg(n));
}

QByteArray bytes(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void write(const QString &file, const QString &section, const QString &key, const QString &value)
{
    QVERIFY(WritePrivateProfileString(section, key, value, file));
}

// What the main window holds that the dialog may change.
struct MainSnapshot {
    bool keepFiledia, writeLog;
    QString fontFolder, logFile;
    QList<bool> modesEnabled, modesChecked;
    bool operator==(const MainSnapshot &) const = default;
};
MainSnapshot snapshot(Quorvel *q)
{
    const MainState &v = q->state();
    const insert::Options &o = q->insertOptions();
    MainSnapshot s{o.keepFiledia, o.writeLog, v.fontFolder, o.logFile, {}, {}};
    for (QRadioButton *b : {child<QRadioButton>(q, "Option1"), child<QRadioButton>(q, "Option2"), child<QRadioButton>(q, "Option3"), child<QRadioButton>(q, "Option4")}) {
        s.modesEnabled << b->isEnabled();
        s.modesChecked << b->isChecked();
    }
    return s;
}

// The lock files opened in some folders from now on, by name, in order:
// every change of a settings file takes its lock once, and each take opens
// the lock file once.
class LockOpens {
public:
    explicit LockOpens(const QStringList &folders) : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        for (const QString &folder : folders)
            m_folders.insert(::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_OPEN), folder);
    }
    ~LockOpens() { ::close(m_fd); }
    int count(const QString &file)
    {
        char buffer[16384];
        for (ssize_t n; (n = ::read(m_fd, buffer, sizeof buffer)) > 0;) {
            for (char *at = buffer; at < buffer + n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(at);
                if (event->len)
                    m_opened << QDir(m_folders.value(event->wd)).filePath(QFile::decodeName(event->name));
                at += sizeof(inotify_event) + event->len;
            }
        }
        return int(m_opened.count(QDir::cleanPath(FileLock::lockPath(file))));
    }

private:
    int m_fd;
    QHash<int, QString> m_folders;
    QStringList m_opened;
};

// Whether someone waits for the lock whose lock file `lockFd` is open: a
// waiter holds a byte of the lock file beyond the lock's own, which a
// holder never does.
bool lockWaitedFor(int lockFd)
{
    struct flock turn {};
    turn.l_type = F_WRLCK;
    turn.l_whence = SEEK_SET;
    turn.l_start = 1;
    turn.l_len = 0;
    return ::fcntl(lockFd, F_OFD_GETLK, &turn) == 0 && turn.l_type != F_UNLCK;
}

// Waits until the options' write is over: the dialog closed with it, or
// the write handed back.
bool writeOver(const QPointer<LockedWrites> &writes)
{
    return QTest::qWaitFor([&] { return !writes || !writes->isBusy(); });
}

// Presses the dialog's Ok and waits for the write it starts.
bool pressOk(Options *o)
{
    const QPointer<LockedWrites> writes = o->findChild<LockedWrites *>();
    command(o, 11)->click();
    return writeOver(writes);
}
} // namespace

class TestOptions : public QObject {
    Q_OBJECT

    Options *open(Quorvel *q)
    {
        child<GraphicButton>(q, "Command9")->click();
        auto *o = forms::find<Options>();
        if (o)
            AppEnv::settle();
        return o;
    }

private slots:
    void showsTheStoredSettings_data()
    {
        QTest::addColumn<QStringList>("keys");          // "section|key|value" in the settings file
        QTest::addColumn<QString>("ticked");            // check boxes ticked, e.g. "1246"
        QTest::addColumn<bool>("mandatory");            // Option2 selected
        QTest::addColumn<bool>("copyChoice");           // Option1/Option2 enabled
        QTest::addColumn<QString>("font");              // Text1; "<main>" = the main window's font folder
        QTest::addColumn<QString>("log");
        QTest::addColumn<bool>("logEnabled");           // Text2 and its Browse

        QTest::newRow("nothing stored") << QStringList{} << "4" << false << false << "<main>" << "" << false;
        QTest::newRow("everything on")
            << QStringList{"Mylib|userlib|1", "masterxref|projectfolder|1", "masterxref|forcecopy|1",
                           "libload|fds|1", "ShopCart|CartOnly|1", "printing|fontpath|/opt/fonts",
                           "FileLog|WriteLog|1", "FileLog|LogPath|/var/log/q.csv"}
            << "12456" << true << true << "/opt/fonts" << "/var/log/q.csv" << true;
        QTest::newRow("read whatever the letter case")
            << QStringList{"MYLIB|USERLIB|1", "Printing|Fontpath|/f", "libload|FDS|0"}
            << "1" << false << false << "/f" << "" << false;
        QTest::newRow("copy off keeps the mandatory choice")
            << QStringList{"masterxref|projectfolder|0", "masterxref|forcecopy|1", "FileLog|LogPath|/l.csv"}
            << "4" << true << false << "<main>" << "/l.csv" << false;
        QTest::newRow("other values leave the design state")
            << QStringList{"libload|fds|2", "ShopCart|CartOnly|7", "FileLog|WriteLog|3",
                           "masterxref|projectfolder|5", "masterxref|forcecopy|4"}
            << "" << false << true << "<main>" << "" << true;
    }
    void showsTheStoredSettings()
    {
        QFETCH(QStringList, keys);
        QFETCH(QString, ticked);
        QFETCH(bool, mandatory);
        QFETCH(bool, copyChoice);
        QFETCH(QString, font);
        QFETCH(QString, log);
        QFETCH(bool, logEnabled);
        AppEnv env;
        for (const QString &k : keys) {
            const QStringList p = k.split('|');
            write(env.appIni(), p[0], p[1], p[2]);
        }
        Quorvel *q = env.startMain();
        const QByteArray before = bytes(env.appIni());
        Options *o = open(q);
        QVERIFY(o && o->isVisible());
        QVERIFY(!q->isVisible());
        QCOMPARE(o->windowTitle(), QStringLiteral("Administrative Options"));
        QVERIFY(isAlwaysOnTop(o));   // pinned like the main window of a new user

        const QList<QPair<QChar, QCheckBox *>> boxes{
            {'1', check(o, 1)}, {'2', check(o, 2)}, {'4', check(o, 4)}, {'5', check(o, 5)}, {'6', check(o, 6)}};
        for (const auto &[digit, box] : boxes)
            QVERIFY2(box->isChecked() == ticked.contains(digit), qPrintable(box->objectName()));
        QCOMPARE(option(o, 2)->isChecked(), mandatory);
        QCOMPARE(option(o, 1)->isChecked(), !mandatory);
        QCOMPARE(option(o, 1)->isEnabled(), copyChoice);
        QCOMPARE(option(o, 2)->isEnabled(), copyChoice);
        QCOMPARE(text(o, 1)->text(), font == "<main>" ? q->state().fontFolder : font);
        QCOMPARE(text(o, 2)->text(), log);
        QCOMPARE(text(o, 2)->isEnabled(), logEnabled);
        QCOMPARE(command(o, 2)->isEnabled(), logEnabled);
        // Opening reads; it writes nothing.
        QCOMPARE(bytes(env.appIni()), before);
    }

    void okWritesTheOptionKeysAndAppliesThem()
    {
        AppEnv env;
        Quorvel *q = env.startMain();
        const Entries before = entries(env.appIni());
        Options *o = open(q);
        check(o, 1)->setChecked(true);
        check(o, 2)->setChecked(true);
        option(o, 2)->setChecked(true);
        check(o, 4)->setChecked(false);
        check(o, 6)->setChecked(true);
        text(o, 1)->setText("/opt/cad fonts");
        check(o, 5)->setChecked(true);
        const QString log = env.tempDir() + "/Quorvel_Log.csv";
        text(o, 2)->setText(log);
        const QPointer<LockedWrites> writes = o->findChild<LockedWrites *>();
        QTest::keyClick(o, Qt::Key_Return);   // Ok is the default button
        QVERIFY(writeOver(writes));

        QVERIFY(!forms::find<Options>());
        QVERIFY(q->isVisible());
        QVERIFY(isAlwaysOnTop(q));           // a new user starts pinned
        const Entries expected{{"mylib/userlib", "1"},
                               {"masterxref/projectfolder", "1"},
                               {"masterxref/forcecopy", "1"},
                               {"libload/fds", "0"},
                               {"shopcart/cartonly", "1"},
                               {"printing/fontpath", "/opt/cad fonts"},
                               {"filelog/writelog", "1"},
                               {"filelog/logpath", log}};
        Entries after = entries(env.appIni());
        for (auto it = expected.begin(); it != expected.end(); ++it)
            QCOMPARE(after.take(it.key()), it.value());
        // Nothing else changed.
        Entries rest = before;
        for (const QString &k : expected.keys())
            rest.remove(k);
        QCOMPARE(after, rest);

        const MainState &v = q->state();
        QVERIFY(!q->insertOptions().keepFiledia);
        QCOMPARE(v.fontFolder, QStringLiteral("/opt/cad fonts"));
        QCOMPARE(child<DwgViewX>(q, "DwgViewX1")->FontPath(), QStringLiteral("/opt/cad fonts"));
        QVERIFY(q->insertOptions().writeLog);
        QCOMPARE(q->insertOptions().logFile, log);
        // Queue only: Add Queue selected, the other modes off.
        QVERIFY(child<QRadioButton>(q, "Option4")->isChecked());
        QVERIFY(!child<QRadioButton>(q, "Option1")->isEnabled() && !child<QRadioButton>(q, "Option2")->isEnabled() && !child<QRadioButton>(q, "Option3")->isEnabled());
        QCOMPARE(env.userSetting("Settings", "Insertmode"), QStringLiteral("3"));
    }

    // An option reaches the main window one way: what Ok applies is what a
    // start from the files Ok wrote applies.
    void okAppliesWhatAStartWould_data()
    {
        QTest::addColumn<bool>("filedia");   // Check4
        QTest::addColumn<bool>("queueOnly"); // Check6
        QTest::addColumn<QString>("fonts");  // Text1; empty: as shown
        QTest::addColumn<QString>("log");    // Text2 with Check5 ticked; empty: unticked
        QTest::newRow("as shown") << true << false << "" << "";
        QTest::newRow("filedia off") << false << false << "" << "";
        QTest::newRow("queue only") << true << true << "" << "";
        QTest::newRow("font folder") << true << false << "/opt/cad fonts" << "";
        QTest::newRow("logging") << true << false << "" << "%1/Quorvel_Log.csv";
    }
    void okAppliesWhatAStartWould()
    {
        QFETCH(bool, filedia);
        QFETCH(bool, queueOnly);
        QFETCH(QString, fonts);
        QFETCH(QString, log);
        AppEnv env;
        log.replace("%1", env.tempDir());
        const auto applied = [](Quorvel *q) {
            const insert::Options &o = q->insertOptions();
            const MainSnapshot s = snapshot(q);
            return QVariantList{o.keepFiledia, o.nameCheck, o.activateCad, o.writeLog, o.logFile, s.fontFolder,
                                child<DwgViewX>(q, "DwgViewX1")->FontPath(), QVariant::fromValue(s.modesEnabled),
                                QVariant::fromValue(s.modesChecked)};
        };
        Quorvel *q = env.startMain();
        Options *o = open(q);
        check(o, 4)->setChecked(filedia);
        check(o, 6)->setChecked(queueOnly);
        if (!fonts.isEmpty())
            text(o, 1)->setText(fonts);
        check(o, 5)->setChecked(!log.isEmpty());
        text(o, 2)->setText(log);
        QVERIFY(pressOk(o));
        QVERIFY(!forms::find<Options>());
        const QVariantList byOk = applied(q);
        QCOMPARE(byOk.at(0).toBool(), filedia);

        forms::unloadAll();
        AppEnv::settle(0);
        resetStates();
        QCOMPARE(applied(env.startMain()), byOk);
    }

    void logPathMustBeUsable_data()
    {
        QTest::addColumn<QString>("path");     // %1 the scratch folder
        QTest::addColumn<QString>("reason");   // empty: accepted
        QTest::newRow("empty") << "" << "No Log Path is set.";
        QTest::newRow("blanks") << "  " << "No Log Path is set.";
        QTest::newRow("relative") << "Quorvel_Log.csv" << "\"Quorvel_Log.csv\" is not a full path";
        QTest::newRow("folder missing") << "%1/gone/log.csv" << "The folder %1/gone does not exist.";
        QTest::newRow("a folder") << "%1" << "%1 is a folder, not a file.";
        QTest::newRow("new file in a folder") << "%1/log.csv" << "";
    }

    // Logging is kept on only with a full path to a file in a folder that
    // exists: anything else is refused with the reason, the dialog stays
    // and nothing is written; switching logging off is always accepted.
    void logPathMustBeUsable()
    {
        QFETCH(QString, path);
        QFETCH(QString, reason);
        AppEnv env;
        ScriptedDialogs dialogs;
        write(env.appIni(), "FileLog", "WriteLog", "1");
        Quorvel *q = env.startMain();
        const QByteArray file = bytes(env.appIni());
        Options *o = open(q);
        QVERIFY(check(o, 5)->isChecked());
        path.replace("%1", env.tempDir());
        reason.replace("%1", env.tempDir());
        text(o, 2)->setText(path);
        QVERIFY(pressOk(o));
        if (reason.isEmpty()) {
            QVERIFY(dialogs.boxes.isEmpty());
            QVERIFY(!forms::find<Options>());
            QCOMPARE(q->insertOptions().logFile, path);
            return;
        }
        QCOMPARE(dialogs.titles(), QStringList{"Log Path Not Valid"});
        QVERIFY2(dialogs.prompts().at(0).contains(reason), qPrintable(dialogs.prompts().at(0)));
        QCOMPARE(forms::find<Options>(), o);
        QVERIFY(o->isVisible() && !q->isVisible());
        QCOMPARE(bytes(env.appIni()), file);
        check(o, 5)->setChecked(false);
        QVERIFY(pressOk(o));
        QVERIFY(!forms::find<Options>());
        QVERIFY(!q->insertOptions().writeLog);
        QCOMPARE(dialogs.boxes.size(), 1);
    }

    void okWithQueueOnlyOffEnablesTheModesAndKeepsTheSelection()
    {
        AppEnv env;
        write(env.appIni(), "ShopCart", "CartOnly", "1");
        write(env.appIni(), "FileLog", "LogPath", "/kept.csv");
        Quorvel *q = env.startMain();
        child<QRadioButton>(q, "Option4")->setChecked(true);
        child<QRadioButton>(q, "Option1")->setEnabled(false);
        Options *o = open(q);
        check(o, 6)->setChecked(false);
        QVERIFY(pressOk(o));
        QVERIFY(child<QRadioButton>(q, "Option1")->isEnabled() && child<QRadioButton>(q, "Option2")->isEnabled() && child<QRadioButton>(q, "Option3")->isEnabled());
        QVERIFY(child<QRadioButton>(q, "Option4")->isChecked());
        const Entries after = entries(env.appIni());
        QCOMPARE(after.value("shopcart/cartonly"), QStringLiteral("0"));
        QCOMPARE(after.value("filelog/writelog"), QStringLiteral("0"));
        QCOMPARE(after.value("filelog/logpath"), QStringLiteral("/kept.csv"));   // logging off keeps the path
        QVERIFY(!after.contains("masterxref/forcecopy"));   // copying not allowed: no copy choice
        QVERIFY(!q->insertOptions().writeLog);
    }

    void startUpKeysGoWhereStartUpReadsThem()
    {
        AppEnv env;
        const QString master = env.tempDir() + "/master";
        QVERIFY(QDir().mkpath(master));
        env.setMaster(master);
        write(env.sharedIni(), "printing", "fontpath", "/shared/fonts");
        write(env.appIni(), "printing", "fontpath", "/app/fonts");
        Quorvel *q = env.startMain();
        Options *o = open(q);
        QCOMPARE(text(o, 1)->text(), QStringLiteral("/shared/fonts"));
        check(o, 1)->setChecked(true);
        check(o, 6)->setChecked(true);
        check(o, 4)->setChecked(false);
        QVERIFY(pressOk(o));
        const Entries shared = entries(env.sharedIni());
        const Entries app = entries(env.appIni());
        QCOMPARE(shared.value("shopcart/cartonly"), QStringLiteral("1"));
        QCOMPARE(shared.value("libload/fds"), QStringLiteral("0"));
        QCOMPARE(shared.value("printing/fontpath"), QStringLiteral("/shared/fonts"));
        QVERIFY(!app.contains("shopcart/cartonly"));
        QCOMPARE(app.value("printing/fontpath"), QStringLiteral("/app/fonts"));
        // The personal library and the xref dialog read their switches from the application file.
        QCOMPARE(app.value("mylib/userlib"), QStringLiteral("1"));
        QCOMPARE(app.value("masterxref/projectfolder"), QStringLiteral("0"));
        QVERIFY(!shared.contains("mylib/userlib"));
    }

    void okChangesEachSettingsFileOnce_data()
    {
        QTest::addColumn<bool>("twoFiles");   // the master folder is not the application folder
        QTest::newRow("one file") << false;
        QTest::newRow("two files") << true;
    }

    // A colleague holds the shared settings file's lock: Ok waits for it
    // once, as it changes each settings file once, with every key it sets.
    void okChangesEachSettingsFileOnce()
    {
        QFETCH(bool, twoFiles);
        AppEnv env;
        if (twoFiles) {
            QVERIFY(QDir().mkpath(env.tempDir() + "/master"));
            env.setMaster(env.tempDir() + "/master");
        }
        Options *o = open(env.startMain());
        check(o, 1)->setChecked(true);
        check(o, 2)->setChecked(true);
        check(o, 6)->setChecked(true);
        text(o, 1)->setText("/colleague/fonts");

        std::promise<int> held;
        bool waited = false;
        std::thread colleague([&] {
            const FileLock lock(env.sharedIni());
            const int fd = ::open(QFile::encodeName(FileLock::lockPath(env.sharedIni())).constData(), O_RDONLY | O_CLOEXEC);
            held.set_value(fd);
            // Let go once Ok waits for the lock.
            for (int tries = 0; tries < 10000 && !waited; ++tries) {
                waited = lockWaitedFor(fd);
                if (!waited)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            ::close(fd);
        });
        QVERIFY(held.get_future().get() >= 0);
        LockOpens opens({env.masterDir(), env.appDir()});
        const QPointer<LockedWrites> writes = o->findChild<LockedWrites *>();
        command(o, 11)->click();
        colleague.join();
        QVERIFY(writeOver(writes));

        QVERIFY(waited);
        QVERIFY(!forms::find<Options>());
        QCOMPARE(opens.count(env.sharedIni()), 1);
        if (twoFiles)
            QCOMPARE(opens.count(env.appIni()), 1);
        const Entries shared = entries(env.sharedIni()), app = entries(env.appIni());
        QCOMPARE(shared.value("shopcart/cartonly"), QStringLiteral("1"));
        QCOMPARE(shared.value("printing/fontpath"), QStringLiteral("/colleague/fonts"));
        QCOMPARE(shared.value("filelog/writelog"), QStringLiteral("0"));
        QCOMPARE(app.value("mylib/userlib"), QStringLiteral("1"));
        QCOMPARE(app.value("masterxref/projectfolder"), QStringLiteral("1"));
        QCOMPARE(app.value("masterxref/forcecopy"), QStringLiteral("0"));
    }

    // A colleague changes the shared options while this user has the dialog
    // open: Ok stores the switch this user changed, and the colleague's
    // changes to the settings this user left alone stay.
    void okKeepsWhatAColleagueChangedMeanwhile()
    {
        AppEnv env;
        Options *o = open(env.startMain());
        QVERIFY(writeProfileString("printing", "fontpath", "/colleague/fonts", env.sharedIni()).ok());
        QVERIFY(writeProfileString("Mylib", "userlib", "1", env.sharedIni()).ok());
        check(o, 6)->setChecked(true);
        QVERIFY(pressOk(o));
        QVERIFY(!forms::find<Options>());
        const Entries shared = entries(env.sharedIni());
        QCOMPARE(shared.value("shopcart/cartonly"), QStringLiteral("1"));
        QCOMPARE(shared.value("printing/fontpath"), QStringLiteral("/colleague/fonts"));
        QCOMPARE(shared.value("mylib/userlib"), QStringLiteral("1"));
    }

    // After start-up a member of the team swaps the master folder for a link
    // to a private folder (renaming the real one beside it): Ok writes
    // nowhere. Not through the link, where the private folder's settings file
    // keeps its bytes and its mode; and not into the folder opened at
    // start-up either, which nobody sees at the master folder's path any
    // more. The user is told so, naming the folder.
    void okWritesNowhereOnceTheFolderIsSwapped()
    {
        AppEnv env;
        ScriptedDialogs dialogs;
        const QString team = env.tempDir() + "/team", master = team + "/master", victim = env.tempDir() + "/private";
        QVERIFY(QDir().mkpath(master) && QDir().mkpath(victim));
        QVERIFY(openToOthers(QFileInfo(env.tempDir()).path(), false) && openToOthers(env.tempDir(), false));
        QCOMPARE(::chmod(QFile::encodeName(team).constData(), 0777), 0);
        QCOMPARE(::chmod(QFile::encodeName(victim).constData(), 0700), 0);
        const QString secret = victim + "/Quorvel.ini";
        QVERIFY(putBytes(secret, kVictimSettings));
        QCOMPARE(::chmod(QFile::encodeName(secret).constData(), 0600), 0);
        env.setMaster(master);
        Options *o = open(env.startMain());
        check(o, 6)->setChecked(true);

        const auto swap = [&] {
            return ::rename(QFile::encodeName(master).constData(), QFile::encodeName(master + ".old").constData()) == 0
                && ::symlink(QFile::encodeName(victim).constData(), QFile::encodeName(master).constData()) == 0;
        };
        QVERIFY(::geteuid() == 0 ? runAsUser(kColleague, kColleague, {}, swap) : swap());
        QVERIFY(pressOk(o));

        QCOMPARE(dialogs.boxes.size(), 1);
        QVERIFY2(dialogs.prompts().value(0).contains("The folder " + master + " was moved or replaced while Quorvel was running"),
                 qPrintable(dialogs.prompts().value(0)));
        QCOMPARE(fileBytes(secret), kVictimSettings);
        QCOMPARE(QFileInfo(secret).permissions(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        QCOMPARE(QDir(victim).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"Quorvel.ini"});
        QVERIFY(entries(master + ".old/Quorvel.ini").value("shopcart/cartonly") != QStringLiteral("1"));
    }

    // What a member leaves at the shared file's name: start-up goes on with
    // the defaults, and Ok tells at once that the settings were not saved
    // and why, never waiting on a pipe or writing through a link.
    void okToldAtOnceOfWhatStandsAtTheSharedFile_data()
    {
        QTest::addColumn<QString>("planted");
        QTest::addColumn<QString>("said");
        QTest::newRow("a pipe") << "pipe" << "not a plain file";
        QTest::newRow("a link out of the folder") << "link" << "leads outside the folder";
    }
    void okToldAtOnceOfWhatStandsAtTheSharedFile()
    {
        QFETCH(QString, planted);
        QFETCH(QString, said);
        AppEnv env;
        ScriptedDialogs dialogs;
        const QString master = env.tempDir() + "/master", ini = master + "/Quorvel.ini";
        const QString victim = env.tempDir() + "/notes.ini";
        QVERIFY(QDir().mkpath(master));
        QVERIFY(putBytes(victim, kVictimSettings));
        if (planted == "pipe")
            QCOMPARE(::mkfifo(QFile::encodeName(ini).constData(), 0666), 0);
        else
            QVERIFY(QFile::link(victim, ini));
        env.setMaster(master);
        Quorvel *q = env.startMain();
        QVERIFY(q->isVisible());
        Options *o = open(q);
        check(o, 6)->setChecked(true);
        QVERIFY(pressOk(o));

        QCOMPARE(dialogs.boxes.size(), 1);
        QVERIFY2(dialogs.prompts().at(0).contains(ini) && dialogs.prompts().at(0).contains(said),
                 qPrintable(dialogs.prompts().at(0)));
        QCOMPARE(fileBytes(victim), kVictimSettings);
        QCOMPARE(QFileInfo(ini).isSymLink(), planted == "link");
    }

    // The disk refuses the settings file's new copy: Ok applies nothing it
    // could not store, tells why naming the file, and keeps the dialog with
    // the user's choices; Ok once the disk has room stores and applies them.
    void okThatCannotStoreAppliesNothing()
    {
        AppEnv env;
        ScriptedDialogs dialogs;
        Quorvel *q = env.startMain();
        const MainSnapshot main = snapshot(q);
        const QByteArray file = bytes(env.appIni());
        Options *o = open(q);
        check(o, 4)->setChecked(false);
        check(o, 6)->setChecked(true);
        text(o, 1)->setText("/opt/cad fonts");
        {
            const FileSizeLimit full(1);
            QVERIFY(pressOk(o));
        }
        QCOMPARE(dialogs.titles(), QStringList{"Options Not Saved"});
        QVERIFY2(dialogs.prompts().at(0).startsWith("Your options could not be saved to\r\n" + env.appIni() + "\r\n"),
                 qPrintable(dialogs.prompts().at(0)));
        QCOMPARE(bytes(env.appIni()), file);
        QVERIFY(snapshot(q) == main);
        QCOMPARE(forms::find<Options>(), o);
        QVERIFY(!check(o, 4)->isChecked() && check(o, 6)->isChecked());

        QVERIFY(pressOk(o));
        QCOMPARE(dialogs.boxes.size(), 1);
        QVERIFY(!forms::find<Options>());
        QCOMPARE(entries(env.appIni()).value("shopcart/cartonly"), QStringLiteral("1"));
        QVERIFY(!q->insertOptions().keepFiledia);
        QCOMPARE(q->state().fontFolder, QStringLiteral("/opt/cad fonts"));
    }

    void okWaitsForAnotherWriterOffTheWindowsThread_data()
    {
        QTest::addColumn<QString>("end");      // how the wait ends: "let go", "give up", "close"
        QTest::addColumn<bool>("twoFiles");    // the master folder is not the application folder
        QTest::newRow("the lock let go past the old bound") << "let go" << false;
        QTest::newRow("the lock let go past the old bound, two files") << "let go" << true;
        QTest::newRow("given up") << "give up" << false;
        QTest::newRow("given up, two files") << "give up" << true;
        QTest::newRow("closed while it waits") << "close" << false;
        QTest::newRow("closed while it waits, two files") << "close" << true;
    }
    // Another writer holds the shared settings file's lock: while Ok waits
    // for it the dialog answers, holds the choices it stores, and grows for
    // a bar that says whom it waits for and how long, leaving every control
    // its room. Once the lock is let go, however long that took, the options
    // are stored and in force; given up, or the dialog closed, nothing is
    // written nor applied (the application's file included, changed first
    // where it is a file of its own), and the user who gave up is told so.
    void okWaitsForAnotherWriterOffTheWindowsThread()
    {
        QFETCH(QString, end);
        QFETCH(bool, twoFiles);
        SteppedClock clock;
        AppEnv env;
        ScriptedDialogs dialogs;
        if (twoFiles) {
            QVERIFY(QDir().mkpath(env.tempDir() + "/master"));
            env.setMaster(env.tempDir() + "/master");
        }
        kept<Quorvel>().waitClock = clock.clock();
        Quorvel *q = env.startMain();
        const MainSnapshot main = snapshot(q);
        const QByteArray file = bytes(env.appIni()), shared = bytes(env.sharedIni());
        Options *o = open(q);
        check(o, 1)->setChecked(true);   // the application's file
        check(o, 6)->setChecked(true);   // the shared file
        auto held = std::make_unique<FileLock>(env.sharedIni());
        QVERIFY(held->isLocked());
        const int lockFd = ::open(QFile::encodeName(FileLock::lockPath(env.sharedIni())).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(lockFd >= 0);
        QTimer tick;
        int served = 0;
        connect(&tick, &QTimer::timeout, [&served] { ++served; });
        tick.start(5);

        command(o, 11)->click();
        auto *bar = o->findChild<LockedWrites *>();
        QVERIFY(bar);
        QTRY_VERIFY(bar->isVisible());
        const QString says = bar->findChild<QLabel *>()->text();
        QVERIFY2(says.startsWith("The settings file is in use by another user; your change is made as soon as they "
                                 "finish, unless you give up.")
                     && says.endsWith("Your change has waited 0 s so far."),
                 qPrintable(says));
        // The dialog grew for the bar: the log's path and its Browse keep their room.
        QTRY_VERIFY(bar->height() >= bar->heightForWidth(bar->width()));
        for (QWidget *control : std::initializer_list<QWidget *>{text(o, 1), command(o, 1), text(o, 2), command(o, 2)})
            QVERIFY2(control->height() >= control->minimumSizeHint().height(), qPrintable(control->objectName()));
        QVERIFY(o->rect().contains(bar->geometry()));
        QTRY_VERIFY(lockWaitedFor(lockFd));
        const int before = served;
        QTRY_VERIFY(served >= before + 20);
        QCOMPARE(forms::find<Options>(), o);
        QVERIFY(!check(o, 6)->isEnabled() && !command(o, 11)->isEnabled());
        QCOMPARE(bytes(env.appIni()), file);

        if (end == "let go") {
            // Time enough for the wait Ok once broke off: it goes on, and says so.
            clock.pass(std::chrono::milliseconds(LockWait::kDefaultMs) + std::chrono::seconds(1));
            QTRY_VERIFY2(bar->findChild<QLabel *>()->text().endsWith("Your change has waited 11 s so far."),
                         qPrintable(bar->findChild<QLabel *>()->text()));
            QCOMPARE(forms::find<Options>(), o);
            QCOMPARE(bytes(env.appIni()), file);
            held.reset();
            QTRY_VERIFY(!forms::find<Options>());
            QCOMPARE(entries(env.sharedIni()).value("shopcart/cartonly"), QStringLiteral("1"));
            QCOMPARE(entries(env.appIni()).value("mylib/userlib"), QStringLiteral("1"));
            QVERIFY(child<QRadioButton>(q, "Option4")->isChecked());   // queue only, in force
            QVERIFY(dialogs.boxes.isEmpty());
            ::close(lockFd);
            return;
        }
        if (end == "give up") {
            bar->findChild<QPushButton *>()->click();
            QTRY_COMPARE(dialogs.titles(), QStringList{"Options Not Saved"});
            QVERIFY2(dialogs.prompts().at(0).contains("You gave up waiting"), qPrintable(dialogs.prompts().at(0)));
            QCOMPARE(forms::find<Options>(), o);
            QVERIFY(check(o, 6)->isEnabled() && check(o, 6)->isChecked() && command(o, 11)->isEnabled());
        } else {
            o->close();
            AppEnv::settle();
            QVERIFY(!forms::find<Options>());
            QVERIFY(dialogs.boxes.isEmpty());
        }
        // Nobody waits for the lock any more when it is let go: nothing is written after.
        QTRY_VERIFY(!lockWaitedFor(lockFd));
        held.reset();
        ::close(lockFd);
        QCOMPARE(bytes(env.appIni()), file);
        QCOMPARE(bytes(env.sharedIni()), shared);
        QVERIFY(snapshot(q) == main);
    }

    void cancelAndCloseBoxChangeNothing_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("Cancel") << false;
        QTest::newRow("close box") << true;
    }
    void cancelAndCloseBoxChangeNothing()
    {
        QFETCH(bool, closeBox);
        AppEnv env;
        ScriptedDialogs dialogs;
        write(env.appIni(), "FileLog", "WriteLog", "1");
        write(env.appIni(), "FileLog", "LogPath", "/old.csv");
        write(env.appIni(), "masterxref", "projectfolder", "1");
        Quorvel *q = env.startMain();
        const QByteArray file = bytes(env.appIni());
        const MainSnapshot main = snapshot(q);
        QCOMPARE(main.logFile, QStringLiteral("/old.csv"));

        Options *o = open(q);
        // Change everything, the log file through its Browse and the fonts through the picker.
        for (QCheckBox *box : {check(o, 1), check(o, 4), check(o, 5), check(o, 6)})
            box->setChecked(!box->isChecked());
        check(o, 5)->setChecked(true);
        option(o, 2)->setChecked(true);
        dialogs.files << "/new/log.csv";
        command(o, 2)->click();
        QCOMPARE(text(o, 2)->text(), QStringLiteral("/new/log.csv"));
        command(o, 1)->click();
        auto *picker = forms::find<Fontpath>();
        QVERIFY(picker);
        text(picker, 1)->setText("/new/fonts");
        command(picker, 11)->click();
        QCOMPARE(text(o, 1)->text(), QStringLiteral("/new/fonts"));

        if (closeBox)
            o->close();
        else
            QTest::keyClick(o, Qt::Key_Escape);   // Cancel is the cancel button
        AppEnv::settle();
        QVERIFY(!forms::find<Options>());
        QVERIFY(q->isVisible());
        QCOMPARE(bytes(env.appIni()), file);
        QVERIFY(snapshot(q) == main);
    }

    void logBrowseProposesTheLogNameAndIgnoresACancel()
    {
        AppEnv env;
        ScriptedDialogs dialogs;
        write(env.appIni(), "FileLog", "WriteLog", "1");
        write(env.appIni(), "FileLog", "LogPath", "/somewhere/else.txt");
        Quorvel *q = env.startMain();
        Options *o = open(q);
        dialogs.files << "" << "/chosen/Quorvel_Log.csv";
        command(o, 2)->click();                 // cancelled
        QCOMPARE(text(o, 2)->text(), QStringLiteral("/somewhere/else.txt"));
        command(o, 2)->click();
        QCOMPARE(text(o, 2)->text(), QStringLiteral("/chosen/Quorvel_Log.csv"));
        QCOMPARE(dialogs.fileDialogs.size(), 2);
        const FileDialogCall &call = dialogs.fileDialogs[0];
        QVERIFY(call.save);
        QCOMPARE(call.title, QStringLiteral("Quorvel Log File:"));
        QCOMPARE(call.folder, QStringLiteral("Quorvel_Log.csv"));
        QVERIFY(call.filter.contains("*.csv"));
        QCOMPARE(q->insertOptions().logFile, QStringLiteral("/somewhere/else.txt"));   // applied on Ok only
    }

    void fontPickerHandsTheFolderBackOnlyOnOk()
    {
        AppEnv env;
        ScriptedDialogs dialogs;
        const QString fonts = QDir::cleanPath(env.tempDir() + "/fonts");
        QVERIFY(QDir().mkpath(fonts + "/cad"));
        write(env.appIni(), "printing", "fontpath", "/typed/by/admin");
        Options *o = open(env.startMain());

        // The picker starts with the dialog's text while its lists show the current folder.
        command(o, 1)->click();
        auto *picker = forms::find<Fontpath>();
        QVERIFY(picker && picker->isVisible());
        QVERIFY(!o->isVisible());
        QCOMPARE(picker->windowTitle(), QStringLiteral("Font Path"));
        QCOMPARE(text(picker, 1)->text(), QStringLiteral("/typed/by/admin"));
        QCOMPARE(control<DirListBox>(picker, "Dir1")->path(), QDir::cleanPath(QDir::currentPath()));
        command(picker, 11)->click();                       // Ok untouched: the same text back
        QCOMPARE(text(o, 1)->text(), QStringLiteral("/typed/by/admin"));
        QVERIFY(o->isVisible());

        // Opening a folder fills the box; Cancel and the close box drop it.
        for (int how = 0; how < 2; ++how) {
            command(o, 1)->click();
            picker = forms::find<Fontpath>();
            QVERIFY(control<DirListBox>(picker, "Dir1")->setPath(fonts + "/cad"));
            QCOMPARE(text(picker, 1)->text(), fonts + "/cad");
            if (how == 0)
                QTest::keyClick(picker, Qt::Key_Escape);
            else
                picker->close();
            AppEnv::settle();
            QVERIFY(!forms::find<Fontpath>());
            QVERIFY(o->isVisible());
            QCOMPARE(text(o, 1)->text(), QStringLiteral("/typed/by/admin"));
        }

        // A drive that cannot be read: the message, and the box keeps its folder.
        command(o, 1)->click();
        picker = forms::find<Fontpath>();
        QVERIFY(control<DirListBox>(picker, "Dir1")->setPath(fonts));
        control<DriveListBox>(picker, "Drive1")->setDrives({"/", fonts + "/cad", env.tempDir() + "/no-medium"});
        control<DriveListBox>(picker, "Drive1")->setDrive(env.tempDir() + "/no-medium");
        QCOMPARE(dialogs.titles(), QStringList{"Drive Error"});
        QCOMPARE(dialogs.prompts(), QStringList{"Error Reading Drive"});
        QCOMPARE(text(picker, 1)->text(), fonts);
        control<DriveListBox>(picker, "Drive1")->setDrive(fonts + "/cad");         // a readable drive moves the lists and the box
        QCOMPARE(text(picker, 1)->text(), fonts + "/cad");

        // Typed by hand: handed back as typed, saved by the dialog's Ok.
        text(picker, 1)->setText("/not/yet/there");
        command(picker, 11)->click();
        QCOMPARE(text(o, 1)->text(), QStringLiteral("/not/yet/there"));
        QCOMPARE(GetPrivateProfileString("printing", "fontpath", "", env.appIni()), QStringLiteral("/typed/by/admin"));
        QVERIFY(pressOk(o));
        QCOMPARE(GetPrivateProfileString("printing", "fontpath", "", env.appIni()), QStringLiteral("/not/yet/there"));
    }

    // The picker knows nothing of the window that opened it: it starts from
    // the folder it is given, reports Ok by its signal and every close,
    // the close box's too, by closed().
    void fontPickerReportsToWhoeverOpenedIt()
    {
        AppEnv env;
        for (const int how : {11, 8, 0}) {
            auto *picker = forms::get<Fontpath>();
            QSignalSpy chosen(picker, &Fontpath::folderChosen);
            QSignalSpy closed(picker, &Fontpath::closed);
            picker->openAt("/start/here");
            QVERIFY(picker->isVisible());
            QCOMPARE(text(picker, 1)->text(), QStringLiteral("/start/here"));
            if (how)
                command(picker, how)->click();
            else
                picker->close();
            QVERIFY(!forms::find<Fontpath>());
            QCOMPARE(closed.size(), 1);
            QCOMPARE(chosen.size(), how == 11 ? 1 : 0);
            if (how == 11)
                QCOMPARE(chosen.first().first().toString(), QStringLiteral("/start/here"));
        }
    }

    void helpOpensTheHelpAndLeavesTheDialog()
    {
        AppEnv env;
        Options *o = open(env.startMain());
        // A fixed dialog border: close box only, no minimise or maximise.
        QVERIFY(!(o->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(o->minimumSize(), o->maximumSize());
        command(o, 6)->click();
        QVERIFY(Globals::helpViewerIfCreated());
        QVERIFY(o->isVisible());
        QVERIFY(forms::find<Options>());
        Globals::releaseHelpViewer();
    }
};

QTEST_MAIN(TestOptions)
#include "test_options.moc"
