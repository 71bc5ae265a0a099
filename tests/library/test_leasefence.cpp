// Two computers writing one library, one of them stopped between its last
// look at its lock and its write (a suspended laptop, a paused virtual
// machine, a share that stopped answering it): the other takes the lock
// over once it lapses and makes its change. The stopped writer's calls are
// held at the very step (stoppedcalls.h) while the other, a second process
// of this test that sees no byte-range lock of this one (a share that keeps
// them for each computer alone), writes; the lapse is the stopped writer's
// holder file aged past it on the share. No Done change of either is lost,
// and the stopped one is told what became of its own, never "Done".
#include "library/libraries.h"
#include "library/listchange.h"
#include "library/listfile.h"
#include "library/masterfolder.h"
#include "filecore/filelock.h"
#include "filecore/filereplace.h"
#include "filecore/lockholder.h"
#include "filecore/machine.h"
#include "filecore/tempname.h"
#include "../support/cachedshare.h"
#include "../support/childprocess.h"
#include "../support/fileage.h"
#include "../support/filebytes.h"
#include "../support/lockfilter.h"
#include "../support/otheruser.h"
#include "../support/stoppedcalls.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <optional>

#include <linux/fs.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using library::ListChange;
using library::ListFile;
using library::ListWrite;
using library::View;

namespace {

const QByteArray kLines = "/d/a.dwg;A\r\n/d/b.dwg;B\r\n";
const QByteArray kMine = "/mine/m.dwg;M\r\n", kTheirs = "/theirs/t.dwg;T\r\n";
const char kNoStops[] = "This system does not let a thread hand its calls to the test (seccomp's user notification).";
const QString kLapseTold = QStringLiteral("another writer took the lock over while this computer did not answer");

// A window on the library Doors of a master folder, as a computer's user
// shows it, and what became of its last change.
struct Window {
    explicit Window(const QString &master) : list(ListFile::ofLibrary(library::MasterFolder(master), QStringLiteral("Doors")))
    {
    }
    // Adds the drawing `path` after the last line shown.
    void add(const QString &path, const platform::LockWait &wait = {})
    {
        const library::ListLines lines = list.lines();
        result = list.add(lines, lines.shownLine(lines.count(View::All) - 1, View::All), {path}, wait);
    }
    // Swaps the first two lines shown.
    void swap()
    {
        const library::ListLines lines = list.lines();
        result = list.change(lines, ListChange::swapWithNext(lines.shownLine(0, View::All), lines.shownLine(1, View::All)));
    }
    QString told() const { return result.message(list.path()); }

    ListFile list;
    ListWrite result;
};

// A machine that is not this one, as its holder and temporary files name it.
QString otherMachine() { return platform::machineTag() == "00000000" ? "11111111" : "00000000"; }

// The other computer's change, made by this test program started again as
// "--other MASTER OP ARG [ARG]", which sees no byte-range lock of this
// process: "add PATH" adds a drawing to the library Doors, "rename FROM TO"
// and "delete NAME" rename or delete a library. True when it was Done.
bool otherComputer(const QString &master, const QStringList &op)
{
    QProcess other;
    other.start(QCoreApplication::applicationFilePath(), QStringList{"--other", master} + op);
    const bool done = other.waitForFinished(60000) && other.exitStatus() == QProcess::NormalExit && other.exitCode() == 0;
    if (!done)
        qWarning("the other computer: %s", other.readAllStandardError().constData());
    return done;
}

int otherComputerMode(const QStringList &args)
{
    if (!answerLocksWith(0))
        return 2;
    const library::MasterFolder master(args.value(2));
    const QString op = args.value(3);
    if (op == "add") {
        Window window(master.path());
        if (!window.list.refresh().ok())
            return 1;
        window.add(args.value(4), 2000);
        if (!window.result.ok())
            std::fprintf(stderr, "%s\n", qPrintable(window.told()));
        return window.result.ok() ? 0 : 1;
    }
    const library::LibrariesChange changed = op == "rename" ? library::renameLibrary(master, args.value(4), args.value(5), 2000)
                                                            : library::deleteLibrary(master, args.value(4), 2000);
    if (!changed.ok())
        std::fprintf(stderr, "%s\n", qPrintable(changed.message()));
    return changed.ok() ? 0 : 1;
}

} // namespace

class TestLeaseFence : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    int m_n = 0;
    bool m_stops = false;   // whether a writer's calls can be handed to the test here

    // A new master folder with the library Doors (kLines), at `folder` or
    // in a folder of its own.
    QString masterFolder(QString folder = {})
    {
        if (folder.isEmpty())
            folder = m_dir.filePath(QStringLiteral("master%1").arg(++m_n));
        QDir().mkpath(folder);
        putBytes(folder + "/Quorvel.ini", "[Library]\r\nlibnum=1\r\nlib1=Doors\r\n");
        putBytes(folder + "/Doors.lst", kLines);
        return folder;
    }
    static QString held(const QString &master) { return master + "/" + platform::FileLock::holderName("Doors.lst"); }

    // Runs `write` on the list Doors of `master`, stopped at the first call
    // `at` says is the step, and after it at the first that `thenAt` (when
    // given) says is; at the first stop its holder file ages past the lapse,
    // and at each `meanwhile` runs. `renewals` answers the writer's other
    // writes of its holder file from the stop on (EIO: the share stopped
    // answering this computer), `exchange` a rename that exchanges (EINVAL:
    // a share that has none).
    struct Stop {
        std::function<bool(const seccomp_data &)> at;
        std::function<void()> meanwhile;
        int renewals = 0;
        int exchange = 0;
        std::function<bool(const seccomp_data &)> thenAt = {};
    };
    bool stopped(const QString &master, const Stop &stop, const std::function<void()> &write)
    {
        bool reached = false, again = false;
        const bool ran = runWithCallsAnswered({SYS_write, SYS_pwrite64, SYS_renameat, SYS_renameat2}, write,
                                              [&](const seccomp_data &call) {
            if (call.nr == SYS_renameat2 && (call.args[4] & RENAME_EXCHANGE) && stop.exchange)
                return stop.exchange;
            if (!reached && stop.at(call)) {
                reached = true;
                setFileAge(held(master), 60);
                stop.meanwhile();
                return 0;
            }
            if (reached && !again && stop.thenAt && stop.thenAt(call)) {
                again = true;
                stop.meanwhile();
                return 0;
            }
            // The renewals of its holder file, whatever its name by then.
            return reached && call.nr == SYS_pwrite64 ? stop.renewals : 0;
        });
        return ran && reached;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(openToOthers(m_dir.path(), true));
        m_stops = runWithCallsAnswered({SYS_renameat2}, [] {}, [](const seccomp_data &) { return 0; });
    }

    // An Add stopped at its write, or whose write lasts while the renewals of
    // its lock fail: the other computer's Add, made once the lock lapsed, is
    // kept, the stopped one lands after it, and the stopped one is told that
    // the lock was taken over, naming the list. The control: no stop, and
    // both are Done.
    void stoppedAddLandsAfterTheOthers_data()
    {
        QTest::addColumn<bool>("stops");
        QTest::addColumn<int>("renewals");
        QTest::newRow("stopped") << true << 0;
        QTest::newRow("renewals failing") << true << EIO;
        QTest::newRow("control: not stopped") << false << 0;
    }
    void stoppedAddLandsAfterTheOthers()
    {
        QFETCH(bool, stops);
        QFETCH(int, renewals);
        if (stops && !m_stops)
            QSKIP(kNoStops);
        const QString master = masterFolder();
        Window mine(master);
        QVERIFY(mine.list.refresh().ok());
        const auto add = [&] { mine.add("/mine/m.dwg"); };
        bool theirsDone = false;
        const auto theirs = [&] { theirsDone = otherComputer(master, {"add", "/theirs/t.dwg"}); };
        if (stops) {
            QVERIFY(stopped(master, {[](const seccomp_data &call) { return writesTo(call, "Doors.lst"); }, theirs, renewals}, add));
        } else {
            add();
            theirs();
        }
        QVERIFY(theirsDone);
        if (!stops) {
            QVERIFY(mine.result.ok());
            QCOMPARE(fileBytes(master + "/Doors.lst"), kLines + kMine + kTheirs);
            return;
        }
        QCOMPARE(fileBytes(master + "/Doors.lst"), kLines + kTheirs + kMine);
        QVERIFY(!mine.result.ok());
        QVERIFY2(mine.told().contains(kLapseTold) && mine.told().contains(mine.list.path()), qPrintable(mine.told()));
    }

    // A whole-file change (a swap) stopped at its rename while the other
    // computer adds: with an exchange, the exchange is undone; without one,
    // the replaced version, kept under a second name, is put back. The
    // other's Add stays, the swap is refused and told, nothing is left
    // beside the list. Stopped again after the rename, before it looks at
    // its lock, while the other adds once more: the list, changed since, is
    // left as it is, holding the swap and the second Add, and the version it
    // replaced, holding the first, is kept beside it and named.
    void stoppedWholeFileChange_data()
    {
        QTest::addColumn<int>("exchange");
        QTest::addColumn<bool>("again");
        QTest::newRow("a share with exchange") << 0 << false;
        QTest::newRow("a share without exchange") << EINVAL << false;
        QTest::newRow("a share with exchange, added to again") << 0 << true;
        QTest::newRow("a share without exchange, added to again") << EINVAL << true;
    }
    void stoppedWholeFileChange()
    {
        QFETCH(int, exchange);
        QFETCH(bool, again);
        const QString master = masterFolder();
        Window mine(master);
        QVERIFY(mine.list.refresh().ok());
        int theirsDone = 0;
        const QByteArray theirs2 = "/theirs/u.dwg;U\r\n";
        Stop stop{[](const seccomp_data &call) { return renamesOnto(call, "Doors.lst"); },
                  [&] { theirsDone += otherComputer(master, {"add", theirsDone ? "/theirs/u.dwg" : "/theirs/t.dwg"}); }};
        stop.exchange = exchange;
        // The renewal of its holder file as the lock is looked at (taken
        // over, the file has another name by then).
        if (again)
            stop.thenAt = [](const seccomp_data &call) { return call.nr == SYS_pwrite64; };
        if (!m_stops)
            QSKIP(kNoStops);
        QVERIFY(stopped(master, stop, [&] { mine.swap(); }));
        QCOMPARE(theirsDone, again ? 2 : 1);
        QVERIFY(!mine.result.ok());
        QVERIFY2(mine.told().contains(kLapseTold) && mine.told().contains(mine.list.path()), qPrintable(mine.told()));
        const QStringList beside = QDir(master).entryList({"Doors.lst.replaced-*"}, QDir::Files);
        if (!again) {
            QCOMPARE(fileBytes(master + "/Doors.lst"), kLines + kTheirs);
            QCOMPARE(QDir(master).entryList(QDir::Files | QDir::Hidden).filter("oors"),
                     QStringList({".doors.lst.lock", "Doors.lst"}));
            return;
        }
        QCOMPARE(fileBytes(master + "/Doors.lst"), "/d/b.dwg;B\r\n/d/a.dwg;A\r\n" + theirs2);
        QCOMPARE(beside.size(), 1);
        QCOMPARE(fileBytes(master + "/" + beside.first()), kLines + kTheirs);
        QVERIFY2(mine.told().contains(master + "/" + beside.first()), qPrintable(mine.told()));
    }

    // A change stopped at its write while the other computer renames or
    // deletes the library: it is not made again under the old name, the
    // other's rename or delete stands, and the stopped one is told, never
    // Done. A stopped Add lands in the list it had open, under its new name
    // or nowhere.
    void stoppedChangeAgainstARename_data()
    {
        QTest::addColumn<bool>("adds");
        QTest::addColumn<QStringList>("theirs");
        QTest::addColumn<QString>("after");   // the list file the other left, empty for none
        QTest::addColumn<QByteArray>("holds");
        QTest::newRow("a swap, renamed") << false << QStringList{"rename", "Doors", "Windows"} << "Windows.lst" << kLines;
        QTest::newRow("a swap, deleted") << false << QStringList{"delete", "Doors"} << QString() << QByteArray();
        QTest::newRow("an Add, renamed") << true << QStringList{"rename", "Doors", "Windows"} << "Windows.lst"
                                        << kLines + kMine;
        QTest::newRow("an Add, deleted") << true << QStringList{"delete", "Doors"} << QString() << QByteArray();
    }
    void stoppedChangeAgainstARename()
    {
        QFETCH(bool, adds);
        QFETCH(QStringList, theirs);
        QFETCH(QString, after);
        QFETCH(QByteArray, holds);
        const QString master = masterFolder();
        Window mine(master);
        QVERIFY(mine.list.refresh().ok());
        const auto write = [&] { adds ? mine.add("/mine/m.dwg") : mine.swap(); };
        const auto step = [adds](const seccomp_data &call) {
            return adds ? writesTo(call, "Doors.lst") : renamesOnto(call, "Doors.lst");
        };
        bool theirsDone = false;
        if (!m_stops)
            QSKIP(kNoStops);
        QVERIFY(stopped(master, {step, [&] { theirsDone = otherComputer(master, theirs); }}, write));
        QVERIFY(theirsDone);
        QVERIFY(!QFile::exists(master + "/Doors.lst"));
        if (!after.isEmpty())
            QCOMPARE(fileBytes(master + "/" + after), holds);
        QCOMPARE(mine.result.outcome(), ListWrite::Unlisted);
        QVERIFY2(mine.told().contains("renamed or deleted by someone else"), qPrintable(mine.told()));
    }

    // A writer stopped past the lapse whose temporary file the other
    // computer removed as a dead writer's is told its lock lapsed, the true
    // cause, not that someone else removed its copy: on this computer, and
    // through a user-space share (two mounts of one folder), which answers
    // for a removed file in its own way.
    void lapseToldAsTheCause_data()
    {
        QTest::addColumn<bool>("throughShare");
        QTest::newRow("one folder") << false;
        QTest::newRow("two mounts of a user-space share") << true;
    }
    void lapseToldAsTheCause()
    {
        QFETCH(bool, throughShare);
        std::optional<CachedShare> share;
        if (throughShare && !share.emplace().whyNot().isEmpty())
            QSKIP(qPrintable(share->whyNot()));
        const QString folder = masterFolder(share ? share->folder() : QString());
        const QString master = share ? share->mount(0) : folder, other = share ? share->mount(1) : folder;
        Window mine(master);
        QVERIFY(mine.list.refresh().ok());
        bool theirsDone = false;
        if (!m_stops)
            QSKIP(kNoStops);
        QVERIFY(stopped(master, {[](const seccomp_data &call) { return renamesOnto(call, "Doors.lst"); }, [&] {
            for (const QString &temp : QDir(master).entryList(QDir::Files).filter(".ls$"))
                setFileAge(master + "/" + temp, 60);
            theirsDone = otherComputer(other, {"add", "/theirs/t.dwg"});
        }}, [&] { mine.swap(); }));
        QVERIFY(theirsDone);
        QCOMPARE(fileBytes(folder + "/Doors.lst"), kLines + kTheirs);
        const QString told = mine.told();
        QVERIFY2(told.contains("could not renew its lock file") && told.contains("nothing was written")
                     && !told.contains("removed or replaced by someone else"),
                 qPrintable(told));
    }

    // A holder file of this very boot whose process is gone here is a running
    // clone's (a live snapshot restored twice) while it is renewed: waited
    // for, and taken over once unrenewed for two renewals. One dated ahead
    // of the share's now was renewed by no clock of the share's: taken over.
    void holderJudgedByItsRenewals_data()
    {
        QTest::addColumn<bool>("thisBoot");
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<bool>("takenOver");
        QTest::newRow("this boot, process ended, renewed just now") << true << qint64(0) << false;
        QTest::newRow("this boot, process ended, not renewed for 11 s") << true << qint64(11) << true;
        QTest::newRow("another computer, renewed just now") << false << qint64(0) << false;
        QTest::newRow("another computer, dated 2031") << false << qint64(-4 * 365 * 86400) << true;
    }
    void holderJudgedByItsRenewals()
    {
        QFETCH(bool, thisBoot);
        QFETCH(qint64, secondsAgo);
        QFETCH(bool, takenOver);
        const QString master = masterFolder();
        platform::LockHolder holder = platform::LockHolder::thisProcess();
        holder.pid = endedProcess();
        if (!thisBoot)
            holder.machine = otherMachine();
        QVERIFY(putOldBytes(held(master), holder.text(), secondsAgo));
        const platform::FileFault fault = platform::appendFile(platform::Folder(master), "Doors.lst",
            [](int, const struct stat &, QByteArray &added) {
                added = kMine;
                return platform::FileFault{};
            }, &platform::TempName::hiddenBeside, 300);
        QCOMPARE(fault.ok(), takenOver);
        QCOMPARE(fileBytes(master + "/Doors.lst"), takenOver ? kLines + kMine : kLines);
        if (!takenOver)
            QCOMPARE(fault.kind, platform::FileFault::InUse);
    }

    // What writers killed half-way leave beside the list goes once they are
    // surely gone, and no sooner: a temporary file of this boot whose
    // process ended once it went unrenewed for two renewals (a running
    // clone's is kept fresh), and a private name of a holder's or a probe's
    // making once older than the lapse.
    void leftoversRemovedOnceSurelyGone_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<bool>("removed");
        const QString temp = platform::TempName::hiddenBeside("Doors.lst").writtenBy(platform::machineTag(), endedProcess(), 0x1234abcd);
        const QString held = QStringLiteral(".held.%1-4242.0badcafe").arg(otherMachine());
        QTest::newRow("temporary, this boot, process ended, fresh") << temp << qint64(0) << false;
        QTest::newRow("temporary, this boot, process ended, 11 s") << temp << qint64(11) << true;
        QTest::newRow("private name, another computer, fresh") << held << qint64(0) << false;
        QTest::newRow("private name, another computer, a minute old") << held << qint64(60) << true;
    }
    void leftoversRemovedOnceSurelyGone()
    {
        QFETCH(QString, name);
        QFETCH(qint64, secondsAgo);
        QFETCH(bool, removed);
        const QString master = masterFolder();
        QVERIFY(putOldBytes(master + "/" + name, "x", secondsAgo));
        QVERIFY(platform::replaceFile(platform::Folder(master), "Doors.lst", kLines + kMine).ok());
        QCOMPARE(QFile::exists(master + "/" + name), !removed);
    }

    // A member who may write the lists but not create files in the master
    // folder cannot make the holder file other computers see: it honours
    // every holder there, judged by the share's time (read through the lock
    // file it may write), and writes nothing itself, saying which right it
    // lacks and naming the folder.
    void memberWithoutTheRightToCreate_data()
    {
        QTest::addColumn<qint64>("holderAge");   // -1: no holder
        QTest::addColumn<QStringList>("told");
        QTest::addColumn<QString>("notTold");
        const QString needs = "needs the right to create files in the master folder %master";
        QTest::newRow("no holder") << qint64(-1) << QStringList{needs} << QString();
        QTest::newRow("another computer's live holder")
            << qint64(0) << QStringList{"It is in use by another user", "which it last renewed just now"} << needs;
        QTest::newRow("another computer's holder, lapsed 10 minutes ago")
            << qint64(600) << QStringList{needs} << "lapses 30 seconds after it was last renewed";
    }
    void memberWithoutTheRightToCreate()
    {
        QFETCH(qint64, holderAge);
        QFETCH(QStringList, told);
        QFETCH(QString, notTold);
        if (::geteuid() != 0)
            QSKIP("Needs root, to write as a member without the right to create files.");
        const QString master = masterFolder();
        QVERIFY(putBytes(master + "/" + platform::FileLock::lockName("Doors.lst"), {}));
        for (const QString &file : {QStringLiteral("Doors.lst"), platform::FileLock::lockName("Doors.lst")})
            QVERIFY(QFile::setPermissions(master + "/" + file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                              | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));
        QVERIFY(openToOthers(master, false));
        platform::LockHolder holder = platform::LockHolder::thisProcess();
        holder.machine = otherMachine();
        holder.machineName = "ws7";
        if (holderAge >= 0)
            QVERIFY(putOldBytes(held(master), holder.text(), holderAge));
        const bool right = runAsOtherUser([&] {
            Window member(master);
            if (!member.list.refresh().ok())
                return false;
            member.add("/mine/m.dwg", 300);
            const QString message = member.told();
            bool said = !member.result.ok() && (notTold.isEmpty() || !message.contains(QString(notTold).replace("%master", master)));
            for (const QString &part : told)
                said = said && message.contains(QString(part).replace("%master", master));
            if (!said)
                qWarning("%s", qPrintable(message));
            return said;
        });
        QVERIFY(right);
        QCOMPARE(fileBytes(master + "/Doors.lst"), kLines);
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (app.arguments().value(1) == "--other")
        return otherComputerMode(app.arguments());
    TestLeaseFence test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "test_leasefence.moc"
