// The writers of files in a folder that a team shares, tried as a colleague
// with ordinary rights would: planted links, pipes, other users' groups,
// read-only files and lock files removed while held. Cases with another user
// run as a second uid and need root; they are skipped otherwise.
#include "filecore/filereplace.h"
#include "filecore/machine.h"
#include "platform/profile.h"
#include "filecore/textfile.h"
#include "../support/childprocess.h"
#include "../support/filebytes.h"
#include "../support/filesizelimit.h"
#include "../support/lockfilter.h"
#include "../support/otheruser.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace platform;

namespace {
// A colleague: another user, with a group of their own and, when
// `inGroup`, the team's group too.
constexpr uid_t kColleague = 4243;
constexpr gid_t kTeam = 4242;

mode_t modeOf(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

struct stat statOf(const QString &path)
{
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}

bool isRoot() { return ::geteuid() == 0; }

// A POSIX access list in the form the system keeps it in the extended
// attribute "system.posix_acl_access": the owner, `user` and the group may
// read and write, others nothing.
QByteArray accessList(uid_t user)
{
    QByteArray acl;
    const auto add32 = [&](quint32 v) { acl.append(reinterpret_cast<const char *>(&v), 4); };
    const auto entry = [&](quint16 tag, quint16 perm, quint32 id) {
        acl.append(reinterpret_cast<const char *>(&tag), 2);
        acl.append(reinterpret_cast<const char *>(&perm), 2);
        add32(id);
    };
    constexpr quint32 kNoId = 0xffffffff;
    add32(2);                  // version
    entry(0x01, 6, kNoId);     // the owner
    entry(0x02, 6, user);      // the named user
    entry(0x04, 6, kNoId);     // the group
    entry(0x10, 6, kNoId);     // the mask
    entry(0x20, 0, kNoId);     // others
    return acl;
}

QByteArray attribute(const QString &path, const char *name)
{
    QByteArray value(4096, '\0');
    const ssize_t n = ::getxattr(QFile::encodeName(path).constData(), name, value.data(), size_t(value.size()));
    return n < 0 ? QByteArray() : value.left(n);
}

// Runs `check` in a child process, for what must not touch this one (a
// system call made to fail for good); its result is the child's.
bool inChild(const std::function<bool()> &check)
{
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(check() ? 0 : 1);
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A machine that is not this one.
QString otherMachine() { return machineTag() == "00000000" ? "11111111" : "00000000"; }

// What a second writer's process is started as: a process of another
// machine that this one shares what it may with.
struct Machine {
    bool otherBoot = false;     // another boot id: a clone of this machine's image
    bool noMachineId = false;   // neither machine-id file says anything
    QString hostName = {};      // another host name
    QString clock = {};         // its clock set off, as faketime says it ("+25h")
};

// The exit status of a writer child refused because another holds the lock.
constexpr int kRefusedInUse = 3;

// The command that starts this test program with `args` as a process of
// `machine`: in a mount (and host-name) namespace of its own, with files
// bound over the boot id and the machine id, under faketime.
QStringList startedAs(const Machine &machine, const QStringList &args)
{
    QStringList command = QStringList{QCoreApplication::applicationFilePath()} + args;
    if (!machine.clock.isEmpty()) {
        // faketime comes in before everything, the address sanitizer's
        // runtime of a sanitized build included, which that runtime refuses
        // unless told the order is meant.
        const QString sanitizer = QString::fromLocal8Bit(qgetenv("ASAN_OPTIONS"));
        command = QStringList{"env", "NO_FAKE_STAT=1",
                              "ASAN_OPTIONS=" + sanitizer + (sanitizer.isEmpty() ? "" : ":") + "verify_asan_link_order=0",
                              "faketime", "-f", machine.clock}
            + command;
    }
    QStringList setup;
    if (machine.otherBoot)
        setup << "boot=$(mktemp)" << "cat /proc/sys/kernel/random/uuid > \"$boot\""
              << "mount --bind \"$boot\" /proc/sys/kernel/random/boot_id" << "rm \"$boot\"";
    if (machine.noMachineId)
        setup << "mount --bind /dev/null /etc/machine-id"
              << "{ test ! -f /var/lib/dbus/machine-id || mount --bind /dev/null /var/lib/dbus/machine-id; }";
    if (!machine.hostName.isEmpty())
        setup << "hostname " + machine.hostName;
    if (setup.isEmpty())
        return command;
    setup << "exec \"$@\"";
    return QStringList{"unshare", "--mount", "--uts", "sh", "-c", setup.join(" && "), "sh"} + command;
}

// Why this machine cannot start a process as `machine`; empty when it can.
QString whyNotStandIn(const Machine &machine)
{
    if (!machine.clock.isEmpty() && QStandardPaths::findExecutable("faketime").isEmpty())
        return "Needs faketime, to start a writer whose clock is set off.";
    if ((machine.otherBoot || machine.noMachineId || !machine.hostName.isEmpty())
        && QProcess::execute("unshare", {"--mount", "--uts", "mount", "--bind", "/dev/null", "/etc/machine-id"}) != 0)
        return "Needs root and namespaces, to start a writer with another boot id, machine id or host name.";
    return {};
}

// Sets the file's modification time `seconds` back: what the share shows of
// a file nobody wrote since.
bool setAge(const QString &path, qint64 seconds)
{
    timespec times[2] = {};
    ::clock_gettime(CLOCK_REALTIME, &times[1]);
    times[1].tv_sec -= seconds;
    times[0] = times[1];
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

// Adds a section of its own to the settings file `ini`, waiting at most
// `waitMs` for its lock.
FileFault addMine(const QString &ini, int waitMs)
{
    return changeFile(ini, [](QByteArray &content, bool) {
        content += "[Mine]\r\n";
        return FileFault{};
    }, &TempName::hiddenBeside, waitMs);
}

const QByteArray kSecret = "ssh-ed25519 AAAA victim\n";
const QByteArray kIni = "[Library]\r\nlibnum=1\r\nlib1=Alpha\r\n";
} // namespace

Q_DECLARE_METATYPE(Machine)

class TestSharedFolder : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    int m_n = 0;

    // A new folder every member may write in, without the set-group-id bit.
    QString sharedFolder()
    {
        const QString folder = m_dir.filePath(QStringLiteral("shared%1").arg(++m_n));
        QDir().mkpath(folder);
        ::chmod(QFile::encodeName(folder).constData(), 0777);
        return folder;
    }
    // A private folder outside the shared one (mode 700).
    QString privateFolder()
    {
        const QString folder = m_dir.filePath(QStringLiteral("private%1").arg(++m_n));
        QDir().mkpath(folder);
        ::chmod(QFile::encodeName(folder).constData(), 0700);
        return folder;
    }
    // The victim's private file, outside the shared folder.
    QString victimFile()
    {
        const QString file = m_dir.filePath(QStringLiteral("authorized_keys%1").arg(++m_n));
        putBytes(file, kSecret);
        ::chmod(QFile::encodeName(file).constData(), 0600);
        return file;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(openToOthers(m_dir.path(), true));
    }

    // Whatever another member leaves at the lock file's name is refused,
    // and the reason names the lock file and what is wrong with it; a link
    // there is not followed and its target is neither opened nor changed.
    void lockFileReasons_data()
    {
        QTest::addColumn<QString>("planted");
        QTest::addColumn<QString>("said");
        QTest::newRow("made unreadable by its owner") << "unreadable" << "cannot be opened for writing";
        QTest::newRow("a folder") << "folder" << "is a folder";
        QTest::newRow("a pipe") << "pipe" << "is not a plain file";
        QTest::newRow("a link to another's file") << "link" << "is a symbolic link";
    }
    void lockFileReasons()
    {
        QFETCH(QString, planted);
        QFETCH(QString, said);
        if (!isRoot())
            QSKIP("Needs root, to write as a second user beside a third one's lock file.");
        const QString shared = sharedFolder(), victim = victimFile(), ini = shared + "/Quorvel.ini";
        const QString lock = FileLock::lockPath(ini);
        const QByteArray lockName = QFile::encodeName(lock);
        QVERIFY(putBytes(ini, kIni));
        QCOMPARE(::chmod(QFile::encodeName(ini).constData(), 0666), 0);
        if (planted == "unreadable") {
            QVERIFY(putBytes(lock, ""));
            QCOMPARE(::chown(lockName.constData(), kColleague + 1, kColleague + 1), 0);
            QCOMPARE(::chmod(lockName.constData(), 0), 0);
        } else if (planted == "folder") {
            QVERIFY(QDir().mkdir(lock));
        } else if (planted == "pipe") {
            QCOMPARE(::mkfifo(lockName.constData(), 0666), 0);
        } else {
            QVERIFY(QFile::link(victim, lock));
        }
        QVERIFY(runAsUser(kColleague, kColleague, {}, [&] {
            ::alarm(60);   // a pipe that blocked would hang the test
            const FileFault fault = writeProfileString("Path", "QVLpath", "/x", ini);
            const QString reason = fault.reason();
            if (fault.kind != FileFault::LockFile || !reason.contains(lock) || !reason.contains(said)) {
                qWarning("%d: %s", int(fault.kind), qPrintable(reason));
                return false;
            }
            return true;
        }));
        QCOMPARE(fileBytes(ini), kIni);
        QCOMPARE(fileBytes(victim), kSecret);
        QCOMPARE(modeOf(victim) & 07777, mode_t(0600));
    }

    // A link planted again and again at the temporary file's old,
    // predictable name is never written through.
    void plantedTempLinkIsNotWrittenThrough()
    {
        const QString shared = sharedFolder(), victim = victimFile(), ini = shared + "/Quorvel.ini";
        QVERIFY(putBytes(ini, kIni));
        const QByteArray planted = QFile::encodeName(shared + QStringLiteral("/.Quorvel.ini.%1.tmp").arg(::getpid()));
        std::atomic<bool> stop = false;
        std::thread attacker([&] {
            while (!stop)
                ::symlink(QFile::encodeName(victim).constData(), planted.constData());
        });
        for (int i = 0; i < 300; ++i)
            QVERIFY(writeProfileString("Options", "n", QString::number(i), ini).ok());
        stop = true;
        attacker.join();
        QCOMPARE(fileBytes(victim), kSecret);
        QCOMPARE(modeOf(victim) & 07777, mode_t(0600));
        QCOMPARE(GetPrivateProfileString("Options", "n", "", ini), QStringLiteral("299"));
    }

    // The activity log or the queue is only ever a plain file: a link is
    // not followed, a pipe neither blocks the program nor gets the record.
    void appendRefusesAllButAPlainFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("link to another's file") << "link";
        QTest::newRow("pipe being read") << "pipe";
        QTest::newRow("pipe nobody reads") << "lone pipe";
    }
    void appendRefusesAllButAPlainFile()
    {
        QFETCH(QString, kind);
        const QString shared = sharedFolder(), victim = victimFile(), log = shared + "/activity.log";
        const QByteArray name = QFile::encodeName(log);
        if (kind == "link") {
            QVERIFY(QFile::link(victim, log));
        } else {
            QCOMPARE(::mkfifo(name.constData(), 0666), 0);
        }
        if (kind == "lone pipe") {
            // Blocking here would hang for ever: the child ends itself.
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::alarm(20);
                ::_exit(appendLines(log, {"record,"}).kind == FileFault::NotAFile ? 0 : 1);
            }
            int status = 0;
            QCOMPARE(::waitpid(pid, &status, 0), pid);
            QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, "the append blocked or was not refused");
            return;
        }
        const int reader = kind == "pipe" ? ::open(name.constData(), O_RDONLY | O_NONBLOCK) : -1;
        const FileFault fault = appendLines(log, {"record,"}, {"Quorvel Log File,"});
        QCOMPARE(fault.kind, FileFault::NotAFile);
        QVERIFY(!fault.reason().isEmpty());
        QCOMPARE(fileBytes(victim), kSecret);
        if (reader >= 0) {
            char buffer[64];
            QCOMPARE(::read(reader, buffer, sizeof buffer), ssize_t(0));
            ::close(reader);
        }
    }

    // A replace keeps the file's group, and its owner where the writer may
    // set it; where the group cannot be kept the file is not replaced.
    void replaceKeepsGroupAndOwner_data()
    {
        QTest::addColumn<bool>("asColleague");
        QTest::addColumn<bool>("inGroup");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("a member of the group") << true << true << true;
        QTest::newRow("not a member: refused") << true << false << false;
        QTest::newRow("the superuser keeps the owner too") << false << false << true;
    }
    void replaceKeepsGroupAndOwner()
    {
        QFETCH(bool, asColleague);
        QFETCH(bool, inGroup);
        QFETCH(bool, replaced);
        if (!isRoot())
            QSKIP("Needs root, to write as a second user and to give files another group.");
        const QString shared = sharedFolder(), ini = shared + "/Quorvel.ini";
        QVERIFY(putBytes(ini, kIni));
        const QByteArray name = QFile::encodeName(ini);
        // Another member's file, readable and writable by the group (and,
        // for the colleague outside it, by everyone).
        QCOMPARE(::chown(name.constData(), asColleague ? 0 : kColleague, kTeam), 0);
        QCOMPARE(::chmod(name.constData(), inGroup || !asColleague ? 0660 : 0666), 0);
        const auto write = [&] {
            const FileFault fault = writeProfileString("Path", "QVLpath", "/x", ini);
            return replaced ? fault.ok() : fault.kind == FileFault::GroupNotKept && !fault.reason().isEmpty();
        };
        QVERIFY(asColleague ? runAsUser(kColleague, kColleague, inGroup ? std::vector<gid_t>{kTeam} : std::vector<gid_t>{}, write)
                            : write());
        const struct stat after = statOf(ini);
        QCOMPARE(after.st_gid, kTeam);
        QCOMPARE(after.st_mode & 07777, mode_t(inGroup || !asColleague ? 0660 : 0666));
        if (!asColleague)
            QCOMPARE(after.st_uid, kColleague);
        QCOMPARE(fileBytes(ini).contains("QVLpath=/x"), replaced);
    }

    // A file its owner made read-only is not replaced by another user who
    // may write in the folder; it is left as it was, with the reason.
    void readOnlyFileIsNotReplaced()
    {
        if (!isRoot())
            QSKIP("Needs root, to write as a second user.");
        const QString shared = sharedFolder(), ini = shared + "/Quorvel.ini", list = shared + "/Doors.lst";
        QVERIFY(putBytes(ini, kIni));
        QVERIFY(putBytes(list, "/d/a.dwg;A\r\n"));
        for (const QString &file : {ini, list})
            QCOMPARE(::chmod(QFile::encodeName(file).constData(), 0444), 0);
        QVERIFY(runAsUser(kColleague, kColleague, {}, [&] {
            const FileFault settings = writeProfileString("Path", "QVLpath", "/x", ini);
            const FileFault lines = replaceFile(list, "/d/b.dwg;B\r\n");
            return settings.kind == FileFault::ReadOnly && lines.kind == FileFault::ReadOnly
                && settings.reason().contains("read-only");
        }));
        QCOMPARE(fileBytes(ini), kIni);
        QCOMPARE(fileBytes(list), QByteArray("/d/a.dwg;A\r\n"));
        QCOMPARE(statOf(ini).st_uid, uid_t(0));
    }

    // A list or index that is a link stays a link: writers through it and
    // through its target change one file, under one lock, while the whole
    // chain stays inside the folder. A link that leads outside is refused,
    // whoever made it and however: nothing outside is changed or made.
    void linksOutOfTheFolderAreRefused_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("written");
        QTest::newRow("inside, relative") << "inside" << true;
        QTest::newRow("inside, by its full path") << "inside full" << true;
        QTest::newRow("out, made by the folder's owner") << "owner" << false;
        QTest::newRow("out, made by root") << "root" << false;
        QTest::newRow("out, made by a member") << "member" << false;
        QTest::newRow("out, through a member's folder") << "through" << false;
        QTest::newRow("out, a member's folder that is a link") << "folder link" << false;
        QTest::newRow("out, dangling into a private folder") << "dangling" << false;
    }
    void linksOutOfTheFolderAreRefused()
    {
        QFETCH(QString, link);
        QFETCH(bool, written);
        const bool byOthers = link == "owner" || link == "member" || link == "through";
        if (byOthers && !isRoot())
            QSKIP("Needs root, to make links owned by other users.");
        const QString shared = sharedFolder(), outside = privateFolder(), victim = outside + "/notes.txt";
        QVERIFY(putBytes(victim, kSecret));
        QCOMPARE(::chmod(QFile::encodeName(victim).constData(), 0600), 0);
        const QString ini = shared + "/Quorvel.ini", real = shared + "/real/Quorvel.ini";
        QDir().mkpath(shared + "/real");
        QVERIFY(putBytes(real, kIni));
        const auto makeLink = [](const QString &to, const QString &at, uid_t owner) {
            return QFile::link(to, at) && (owner == 0 || ::lchown(QFile::encodeName(at).constData(), owner, owner) == 0);
        };
        if (link == "inside") {
            QVERIFY(makeLink("real/Quorvel.ini", ini, 0));
        } else if (link == "inside full") {
            QVERIFY(makeLink(real, ini, 0));
        } else if (link == "owner") {
            QCOMPARE(::chown(QFile::encodeName(shared).constData(), kColleague, kTeam), 0);
            QVERIFY(makeLink(victim, ini, kColleague));
        } else if (link == "root") {
            QVERIFY(makeLink("../" + QFileInfo(outside).fileName() + "/notes.txt", ini, 0));
        } else if (link == "member") {
            QVERIFY(makeLink(victim, ini, kColleague));
        } else if (link == "through") {
            // The index's link stays inside; the member's own folder, which
            // it passes through, leads out.
            QDir().mkpath(shared + "/member");
            QCOMPARE(::chown(QFile::encodeName(shared + "/member").constData(), kColleague, kColleague), 0);
            QVERIFY(makeLink("member/Quorvel.ini", ini, 0));
            QVERIFY(makeLink(victim, shared + "/member/Quorvel.ini", kColleague));
        } else if (link == "folder link") {
            QVERIFY(makeLink(outside, shared + "/member", 0));
            QVERIFY(makeLink("member/notes.txt", ini, 0));
        } else {
            QVERIFY(makeLink(outside + "/Quorvel.ini", ini, 0));
        }
        const QStringList before = QDir(outside).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
        const FileFault fault = writeProfileString("Options", "a", "1", ini);
        QCOMPARE(fault.ok(), written);
        QVERIFY(S_ISLNK(modeOf(ini)));
        QCOMPARE(fileBytes(victim), kSecret);
        QCOMPARE(modeOf(victim) & 07777, mode_t(0600));
        QCOMPARE(QDir(outside).entryList(QDir::AllEntries | QDir::Hidden | QDir::System), before);
        if (!written) {
            QCOMPARE(fault.kind, FileFault::OutsideFolder);
            QVERIFY2(fault.reason().contains("leads outside the folder " + shared), qPrintable(fault.reason()));
            QCOMPARE(fileBytes(real), kIni);
            return;
        }
        QVERIFY(writeProfileString("Options", "b", "2", real).ok());
        QCOMPARE(GetPrivateProfileString("Options", "a", "", real), QStringLiteral("1"));
        QCOMPARE(GetPrivateProfileString("Options", "b", "", ini), QStringLiteral("2"));
        QVERIFY(QFile::exists(FileLock::lockPath(real)));
        QVERIFY(!QFile::exists(FileLock::lockPath(ini)));
    }

    // The folder opened, a member swaps it for a link to someone's private
    // folder (renaming the real one beside it): changes, locks and appends
    // still go beneath the folder that was opened.
    void folderSwappedAfterOpening()
    {
        const QString shared = sharedFolder(), outside = privateFolder();
        QVERIFY(putBytes(shared + "/Quorvel.ini", kIni));
        const Folder folder(shared);
        QVERIFY(QFile::rename(shared, shared + ".old"));
        QVERIFY(QFile::link(outside, shared));
        QVERIFY(replaceFile(folder, "Quorvel.ini", "[Library]\r\nlibnum=0\r\n").ok());
        QVERIFY(appendLines(folder, "Doors.lst", {"/d/a.dwg;A"}, {}, FileLock::kWaitMs).ok());
        QCOMPARE(fileBytes(shared + ".old/Quorvel.ini"), QByteArray("[Library]\r\nlibnum=0\r\n"));
        QCOMPARE(fileBytes(shared + ".old/Doors.lst"), QByteArray("/d/a.dwg;A\r\n"));
        QCOMPARE(QDir(outside).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList());
    }

    // A colleague given rights to a file by its access list, and what the
    // file's extended attributes hold, keep them across a rewrite by its
    // owner or by another member of its group.
    void accessListSurvivesARewrite_data()
    {
        QTest::addColumn<bool>("byMember");
        QTest::newRow("rewritten by its owner") << false;
        QTest::newRow("rewritten by a member of its group") << true;
    }
    void accessListSurvivesARewrite()
    {
        QFETCH(bool, byMember);
        if (!isRoot())
            QSKIP("Needs root, to write as other users.");
        const QString shared = sharedFolder(), list = shared + "/Doors.lst";
        const QByteArray name = QFile::encodeName(list);
        QVERIFY(putBytes(list, "/d/a.dwg;A\r\n"));
        QCOMPARE(::chown(name.constData(), 0, kTeam), 0);
        QCOMPARE(::chmod(name.constData(), 0660), 0);
        const QByteArray acl = accessList(kColleague + 1);
        if (::setxattr(name.constData(), "system.posix_acl_access", acl.constData(), size_t(acl.size()), 0) != 0)
            QSKIP(qPrintable("This file system keeps no access lists: " + QString::fromLocal8Bit(std::strerror(errno))));
        QCOMPARE(::setxattr(name.constData(), "user.origin", "company", 7, 0), 0);
        // Without its entry the third user could not write the list.
        const auto thirdMayWrite = [&] {
            return runAsUser(kColleague + 1, kColleague + 1, {}, [&] {
                const int fd = ::open(name.constData(), O_WRONLY | O_APPEND);
                return fd >= 0 && ::close(fd) == 0;
            });
        };
        QVERIFY(thirdMayWrite());
        const auto rewrite = [&] { return replaceFile(list, "/d/b.dwg;B\r\n").ok(); };
        QVERIFY(byMember ? runAsUser(kColleague, kColleague, {kTeam}, rewrite) : rewrite());
        QCOMPARE(fileBytes(list), QByteArray("/d/b.dwg;B\r\n"));
        QCOMPARE(attribute(list, "system.posix_acl_access"), acl);
        QCOMPARE(attribute(list, "user.origin"), QByteArray("company"));
        QVERIFY(thirdMayWrite());
    }

    // An attribute its owner cannot give the new file: nothing is replaced,
    // and the reason names it.
    void attributeThatCannotBeKeptStopsTheRewrite()
    {
        if (!isRoot())
            QSKIP("Needs root, to set an attribute a member may not set.");
        const QString shared = sharedFolder(), list = shared + "/Doors.lst";
        QVERIFY(putBytes(list, "/d/a.dwg;A\r\n"));
        QCOMPARE(::chown(QFile::encodeName(list).constData(), kColleague, kColleague), 0);
        if (::setxattr(QFile::encodeName(list).constData(), "security.quorvel", "x", 1, 0) != 0)
            QSKIP("This file system keeps no such attribute.");
        QVERIFY(runAsUser(kColleague, kColleague, {}, [&] {
            const FileFault fault = replaceFile(list, "/d/b.dwg;B\r\n");
            return fault.kind == FileFault::AttributesNotKept && fault.reason().contains("security.quorvel");
        }));
        QCOMPARE(fileBytes(list), QByteArray("/d/a.dwg;A\r\n"));
        QCOMPARE(QDir(shared).entryList(QDir::Files | QDir::Hidden).filter(".tmp"), QStringList());
    }

    // A lock's holder file is taken over only when it is surely dead: not
    // renewed for longer than a live writer lets it go (by the share's
    // clock: the folder's own file times), or made in this very boot by a
    // process that has ended or whose number a later process was given, and
    // not renewed for two renewals either (a running clone of this boot has
    // the same numbers).
    // Otherwise the change waits, and is refused naming the holder and when
    // it last renewed its lock; a process of this boot is named by its
    // number alone, since it may be any program that was given it. A holder
    // file that does not say who holds it (a version that wrote it in
    // place, killed before it wrote) lapses as any other.
    void lockHolderTakenOverOnlyWhenSurelyDead_data()
    {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<int>("secondsAgo");
        QTest::addColumn<QStringList>("told");   // none when it is taken over
        const QStringList thisComputer{"Process %pid on this computer holds its lock, which it last renewed"};
        const QStringList another{"Quorvel (process %pid) on the computer \"ws7\" holds its lock, which it last renewed",
                                  "its lock file %held lapses 30 seconds after it was last renewed"};
        const QStringList nobody{"Its lock file %held does not say who holds it",
                                 "the file can be changed 30 seconds after that"};
        QTest::newRow("this boot, process ended") << "ended" << 11 << QStringList();
        QTest::newRow("this boot, process ended, renewed just now: a running clone's") << "ended" << 0 << thisComputer;
        QTest::newRow("this boot, number given to a later process") << "reused" << 11 << QStringList();
        QTest::newRow("this boot, running") << "running" << 0 << thisComputer;
        QTest::newRow("this boot, running, not renewed for a minute") << "running" << 60 << QStringList();
        QTest::newRow("this boot, another user's process now, no start recorded") << "no start" << 0 << thisComputer;
        QTest::newRow("this boot, another user's process now, no start recorded, not renewed for a minute")
            << "no start" << 60 << QStringList();
        QTest::newRow("another computer") << "another" << 0 << another;
        QTest::newRow("another computer, a process number that has ended here") << "another, ended" << 0 << another;
        QTest::newRow("another computer, not renewed for a minute") << "another" << 60 << QStringList();
        QTest::newRow("still being written") << "unfinished" << 0 << nobody;
        QTest::newRow("empty") << "empty" << 0 << nobody;
        QTest::newRow("empty, a minute old") << "empty" << 60 << QStringList();
    }
    void lockHolderTakenOverOnlyWhenSurelyDead()
    {
        QFETCH(QString, holder);
        QFETCH(int, secondsAgo);
        QFETCH(QStringList, told);
        const QString shared = sharedFolder(), ini = shared + "/Quorvel.ini";
        const QString held = shared + "/" + FileLock::holderName("Quorvel.ini");
        QVERIFY(putBytes(ini, kIni));
        LockHolder writer = LockHolder::thisProcess();
        writer.machineName = "ws7";
        if (holder.startsWith("another"))
            writer.machine = otherMachine();
        if (holder.endsWith("ended"))
            writer.pid = endedProcess();
        if (holder == "reused")
            writer.start += 1;
        if (holder == "no start") {
            writer.pid = 1;
            writer.start = -1;
        }
        const QByteArray text = holder == "empty" ? QByteArray() : holder == "unfinished" ? writer.text().chopped(4) : writer.text();
        QVERIFY(putOldBytes(held, text, secondsAgo));
        const FileFault fault = addMine(ini, 50);
        if (told.isEmpty()) {
            QVERIFY2(fault.ok(), qPrintable(fault.reason()));
            QCOMPARE(fileBytes(ini), kIni + "[Mine]\r\n");
            QVERIFY(!QFile::exists(held));
            return;
        }
        QCOMPARE(fault.kind, FileFault::InUse);
        const QString reason = fault.reason();
        for (QString part : told)
            QVERIFY2(reason.contains(part.replace("%pid", QString::number(writer.pid)).replace("%held", held)), qPrintable(reason));
        QCOMPARE(fileBytes(ini), kIni);
        QCOMPARE(fileBytes(held), text);
    }

    // A writer whose own temporary file is removed while it writes (by a
    // writer that does not see its lock, or someone tidying) fails that
    // write and says so in its own words, naming the file: it renames
    // nothing over the file and removes nothing, so the file stays whole.
    // Through a share the writer learns it from a failing call on the file
    // (a user-space file system answers "no such file" once another
    // machine removed it), which is not its folder gone. The file is
    // written again and again until the remover, woken as the temporary
    // file appears, is first.
    void ownTemporaryRemovedFailsTheWrite_data()
    {
        QTest::addColumn<bool>("throughShare");
        QTest::newRow("on this machine") << false;
        QTest::newRow("through a share, by another machine") << true;
    }
    void ownTemporaryRemovedFailsTheWrite()
    {
        QFETCH(bool, throughShare);
        const QString shared = sharedFolder(), view = shared + ".view", list = shared + "/Doors.lst";
        if (throughShare) {
            if (!isRoot() || QStandardPaths::findExecutable("bindfs").isEmpty() || !QDir().mkdir(view)
                || QProcess::execute("bindfs", {shared, view}) != 0)
                QSKIP("Needs root and bindfs, to write through a user-space share of the folder.");
        }
        const QByteArray before = "/d/a.dwg;A\r\n", after(8 << 20, 'x');
        QVERIFY(putBytes(list, before));
        const Folder folder(throughShare ? view : shared);
        FileFault fault;
        for (int attempt = 0; attempt < 20 && fault.ok(); ++attempt) {
            const int watch = ::inotify_init1(IN_CLOEXEC);
            QVERIFY(::inotify_add_watch(watch, QFile::encodeName(shared).constData(), IN_CREATE) >= 0);
            std::thread remover([&] {
                alignas(inotify_event) char events[4096];
                for (bool done = false; !done;) {
                    const ssize_t n = ::read(watch, events, sizeof events);
                    for (char *at = events; n > 0 && at < events + n;) {
                        const auto *event = reinterpret_cast<const inotify_event *>(at);
                        if (event->len && QByteArray(event->name).endsWith(".tmp")) {
                            ::unlink(QFile::encodeName(shared + "/" + event->name).constData());
                            done = true;   // first or not: the writer goes on either way
                        }
                        at += sizeof(inotify_event) + event->len;
                    }
                    done = done || n <= 0;
                }
            });
            fault = changeFile(folder, "Doors.lst", [&](QByteArray &content, bool) {
                content = content == before ? after : before;
                return FileFault{};
            });
            remover.join();
            ::close(watch);
            const QByteArray now = fileBytes(list);
            QVERIFY(now == before || now == after);
        }
        if (throughShare)
            QProcess::execute("umount", {"--lazy", view});   // the folder is still open here
        QCOMPARE(fault.kind, FileFault::TempLost);
        QVERIFY2(fault.reason().contains("was removed or replaced by someone else meanwhile, so the file was left as it is")
                     && fault.reason().contains(fault.subject) && fault.subject.endsWith(".tmp"),
                 qPrintable(fault.reason()));
        QCOMPARE(QDir(shared).entryList(QDir::Files | QDir::Hidden).filter(".tmp"), QStringList());
    }

    // A write refused says what refused it and what the user can do: a
    // folder moved, replaced or whose path cannot be looked up (a loop of
    // links, a folder on the way the user may not enter: the folder counts
    // as moved, and nothing goes into it where it went), a read-only file
    // system, a failing disk, a full one. The lock file is named only where
    // it is the trouble. The file is left as it was.
    void writeRefusalsNameTheCause_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("told");
        QTest::newRow("folder replaced") << "replaced" << "was moved or replaced while Quorvel was running";
        QTest::newRow("folder gone") << "gone" << "is no longer at its path: it was moved, renamed or removed";
        QTest::newRow("folder path a loop") << "loop"
                                            << "can no longer be looked up (Too many levels of symbolic links)";
        QTest::newRow("folder path barred") << "barred" << "can no longer be looked up (Permission denied)";
        QTest::newRow("read-only file system") << "read-only" << "The file system it is on is read-only";
        QTest::newRow("disk error") << "disk error" << "The disk reported an error (Input/output error)";
        QTest::newRow("disk full") << "full" << "The disk is full. Making room on it lets the change be made.";
    }
    void writeRefusalsNameTheCause()
    {
        QFETCH(QString, how);
        QFETCH(QString, told);
        if ((how == "barred" || how == "read-only") && !isRoot())
            QSKIP("Needs root, to bar a user from a folder or to mount one read-only.");
        const QString shared = sharedFolder(), ini = shared + "/Quorvel.ini";
        QVERIFY(putBytes(ini, kIni));
        QVERIFY(writeProfileString("Library", "libnum", "1", ini).ok());   // its lock file is there
        const QByteArray before = fileBytes(ini);
        const QString moved = shared + ".old";
        const auto moveAway = [&] { return QFile::rename(shared, moved); };
        if (how == "read-only") {
            const QByteArray path = QFile::encodeName(shared);
            if (::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) != 0
                || ::mount(nullptr, path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
                QSKIP("This system does not let a test mount a folder read-only.");
        }
        Folder folder(shared);
        folder.keepToItsPath();
        if (how == "replaced")
            QVERIFY(moveAway() && QDir().mkdir(shared));
        else if (how == "gone")
            QVERIFY(moveAway());
        else if (how == "loop")
            QVERIFY(moveAway() && QFile::link(shared, shared));
        else if (how == "barred")
            QVERIFY(moveAway() && QDir().mkdir(shared + ".gate") && QFile::link(shared + ".gate/inside", shared)
                    && QFile::setPermissions(shared + ".gate", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const auto change = [&] {
            const FileFault fault = changeFile(folder, "Quorvel.ini", [](QByteArray &content, bool) {
                content += "[Mine]\r\n";
                return FileFault{};
            });
            const QString reason = fault.reason();
            const bool right = reason.contains(told) && !reason.contains("lock file");
            if (!right)
                qWarning("%d: %s", int(fault.kind), qPrintable(reason));
            return right;
        };
        bool refused = false;
        if (how == "barred") {
            refused = runAsOtherUser(change);
        } else if (how == "disk error") {
            refused = inChild([&] { return answerCallWith(SYS_fsync, EIO) && change(); });
        } else if (how == "full") {
            FileSizeLimit limit(before.size() + 4);
            refused = change();
        } else {
            refused = change();
        }
        if (how == "read-only")
            ::umount2(QFile::encodeName(shared).constData(), MNT_DETACH);
        QVERIFY(refused);
        QCOMPARE(fileBytes(QFile::exists(moved) ? moved + "/Quorvel.ini" : ini), before);
    }

    // The lock's files removed while a change holds them (someone tidying
    // hidden files) let another writer in; the first one then locks again
    // and rereads, and neither change is lost.
    void lockFileRemovedWhileHeld()
    {
        const QString shared = sharedFolder(), ini = shared + "/Quorvel.ini";
        QVERIFY(putBytes(ini, kIni));
        int calls = 0;
        const FileFault fault = changeFile(ini, [&](QByteArray &content, bool) {
            if (++calls == 1) {
                QFile::remove(FileLock::lockPath(ini));
                QFile::remove(shared + "/" + FileLock::holderName("Quorvel.ini"));
                std::thread([&] { QVERIFY(writeProfileString("Options", "other", "1", ini).ok()); }).join();
            }
            content += "mine=1\r\n";
            return FileFault{};
        });
        QVERIFY(fault.ok());
        QCOMPARE(calls, 2);
        QVERIFY(fileBytes(ini).contains("other=1"));
        QVERIFY(fileBytes(ini).contains("mine=1"));
    }

    // A writer stopped past the lapse (suspended, stopped, its share
    // frozen) whose lock another writer took over meanwhile writes nothing
    // and says so, rather than replace the file over what the other wrote.
    void writerPausedPastTheLapseWritesNothing()
    {
        const QString shared = sharedFolder(), ini = shared + "/Quorvel.ini";
        const QString held = shared + "/" + FileLock::holderName("Quorvel.ini");
        QVERIFY(putBytes(ini, kIni));
        bool paused = false;
        const FileFault fault = changeFile(ini, [&](QByteArray &content, bool) {
            // What the share shows after the pause: this writer's holder
            // file last renewed a minute ago, another writer's in its place.
            paused = setAge(held, 60) && QFile::rename(held, held + ".old") && putBytes(held, "Quorvel lock\nend\n")
                && putBytes(ini, kIni + "[Theirs]\r\n");
            content += "[Mine]\r\n";
            return FileFault{};
        });
        QVERIFY(paused);
        QCOMPARE(fault.kind, FileFault::HolderLost);
        QVERIFY2(fault.reason().contains(QStringLiteral("could not renew its lock file %1 for more than 30 seconds").arg(held)),
                 qPrintable(fault.reason()));
        QVERIFY2(fault.reason().contains("taken the lock over since, so nothing was written"), qPrintable(fault.reason()));
        QCOMPARE(fileBytes(ini), kIni + "[Theirs]\r\n");
        QCOMPARE(QDir(shared).entryList(QDir::Files | QDir::Hidden).filter(".tmp"), QStringList());
    }

    // While a lock is held its holder file is renewed from a thread of its
    // own, its text kept, and a temporary file kept fresh with it until it
    // is let go; a renewal that finds the holder file unrenewed for longer
    // than the lapse (this process stopped) says so.
    void holderRenewedWhileHeld()
    {
        const QString shared = sharedFolder(), held = shared + "/.doors.lst.held", temp = shared + "/.Doors.lst.tmp";
        const QByteArray text = LockHolder::thisProcess().text();
        QVERIFY(putOldBytes(held, text, 60) && putOldBytes(temp, "x", 60));
        const int heldFd = ::open(QFile::encodeName(held).constData(), O_RDWR | O_CLOEXEC);
        const int tempFd = ::open(QFile::encodeName(temp).constData(), O_RDWR | O_CLOEXEC);
        QVERIFY(heldFd >= 0 && tempFd >= 0);
        const auto age = [](const QString &path) { return ::time(nullptr) - statOf(path).st_mtim.tv_sec; };
        {
            HolderRenewal renewal(heldFd, text.size(), 1);
            renewal.keepFresh(tempFd);
            QTRY_VERIFY_WITH_TIMEOUT(age(held) < 30 && age(temp) < 30, 60000);
            renewal.stopKeepingFresh(tempFd);
            QVERIFY(renewal.lapsed());
        }
        QCOMPARE(fileBytes(held), text);
        QCOMPARE(fileBytes(temp), QByteArray("x"));
        QCOMPARE(::fcntl(heldFd, F_GETFD), -1);   // closed with the renewal
        ::close(tempFd);
    }

    // A writer that takes lock after lock (a window's writes) keeps one
    // thread renewing them: each lock's holder file is renewed while it is
    // held, however long the write, and removed as it is let go; no thread
    // is started for the next lock, and the thread ends by itself once the
    // writer lets its renewals go.
    void renewalsKeptAcrossLocks()
    {
        const QString shared = sharedFolder(), list = shared + "/Doors.lst";
        const QString held = shared + "/" + FileLock::holderName("Doors.lst");
        QVERIFY(putBytes(list, ""));
        const auto age = [](const QString &path) { return ::time(nullptr) - statOf(path).st_mtim.tv_sec; };
        // The renewing threads of this process, by the name they give themselves.
        const auto threads = [] {
            const QDir tasks(QStringLiteral("/proc/self/task"));
            const QStringList all = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            return std::count_if(all.begin(), all.end(),
                                 [&](const QString &task) { return fileBytes(tasks.filePath(task + "/comm")) == "lock renewal\n"; });
        };
        // Those of the locks of the cases before this one end by themselves.
        QTRY_COMPARE_WITH_TIMEOUT(threads(), 0, 60000);
        LockWait wait;
        wait.renewals = std::make_shared<HolderRenewals>(1);
        for (int write = 0; write < 3; ++write) {
            {
                const FileLock lock(Folder(shared), QStringLiteral("Doors.lst"), wait);
                QVERIFY(lock.isLocked());
                // Written ten seconds ago, as a long write leaves it: renewed
                // since, and not taken for a lapse.
                QVERIFY(setAge(held, 10));
                QTRY_VERIFY_WITH_TIMEOUT(age(held) < 5, 60000);
                QVERIFY(lock.takenOver().ok());
                QCOMPARE(threads(), 1);
            }
            QVERIFY(!QFile::exists(held));
        }
        wait.renewals.reset();
        QTRY_COMPARE_WITH_TIMEOUT(threads(), 0, 60000);
    }

    // Two writers that this machine cannot tell apart by what they share
    // (clones of one image: one machine id and another boot; machines with
    // no machine id and one host name), or whose clocks are a day apart:
    // the second waits for the first's live lock, and neither change is
    // lost. Each writer is a process of this test started as such a
    // machine's: in a mount namespace of its own, a file bound over its
    // boot id or its machine id, or its clock set off by faketime.
    void secondWriterWaits_data()
    {
        QTest::addColumn<Machine>("first");
        QTest::addColumn<Machine>("second");
        QTest::newRow("a clone: one machine id, another boot") << Machine{} << Machine{.otherBoot = true};
        QTest::newRow("no machine id, one host name, another boot")
            << Machine{.noMachineId = true} << Machine{.otherBoot = true, .noMachineId = true};
        QTest::newRow("a clock 25 hours ahead") << Machine{} << Machine{.clock = "+25h"};
        QTest::newRow("a clock 25 hours behind") << Machine{} << Machine{.clock = "-25h"};
    }
    void secondWriterWaits()
    {
        QFETCH(Machine, first);
        QFETCH(Machine, second);
        if (const QString missing = whyNotStandIn(second); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        const QString shared = sharedFolder(), list = shared + "/Doors.lst";
        QVERIFY(putBytes(list, ""));
        const QStringList holding = startedAs(first, {"--hold", list, "A"});
        Child holder(holding.first(), holding.mid(1));
        QVERIFY(holder.says("holding"));
        const QStringList waiting = startedAs(second, {"--add", list, "B", "300"});
        Child waiter(waiting.first(), waiting.mid(1));
        QVERIFY(waiter.process.waitForFinished(60000));
        const QByteArray told = waiter.process.readAllStandardOutput();
        QVERIFY2(waiter.process.exitCode() == kRefusedInUse, told.constData());
        QVERIFY2(told.contains("holds its lock, which it last renewed"), told.constData());
        holder.tell();
        QVERIFY(holder.says("done"));
        QVERIFY(holder.succeeds());
        const QStringList adding = startedAs(second, {"--add", list, "B", "10000"});
        Child later(adding.first(), adding.mid(1));
        QVERIFY(later.succeeds());
        QCOMPARE(fileBytes(list), QByteArray("A\r\nB\r\n"));
    }

    // A writer of this machine killed while it holds a lock is known as
    // dead two renewals later after the host name changed (without a machine id,
    // which earlier versions then named the machine by): it is of this very
    // boot, and not another computer.
    void ownDeadHolderKnownAfterHostNameChange()
    {
        const Machine before{.noMachineId = true, .hostName = "before-rename"};
        const Machine after{.noMachineId = true, .hostName = "after-rename"};
        if (const QString missing = whyNotStandIn(after); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        const QString shared = sharedFolder(), list = shared + "/Doors.lst";
        QVERIFY(putBytes(list, ""));
        const QStringList holding = startedAs(before, {"--hold", list, "A"});
        Child holder(holding.first(), holding.mid(1));
        QVERIFY(holder.says("holding"));
        holder.process.kill();
        QVERIFY(holder.process.waitForFinished());
        // Two renewals later: a running clone's would have been renewed.
        QVERIFY(setAge(shared + "/" + FileLock::holderName("Doors.lst"), 11));
        const QStringList adding = startedAs(after, {"--add", list, "B", "300"});
        Child writer(adding.first(), adding.mid(1));
        QVERIFY(writer.process.waitForFinished(60000));
        QVERIFY2(writer.process.exitCode() == 0, writer.process.readAllStandardOutput().constData());
        QCOMPARE(fileBytes(list), QByteArray("B\r\n"));
    }

    // With /proc mounted hidepid=2 a writer cannot see another user's
    // processes: this boot's holder whose number another user's process now
    // has is not taken for Quorvel, and is taken over once it lapses.
    void ownDeadHolderKnownUnderHiddenProcesses_data()
    {
        QTest::addColumn<int>("secondsAgo");
        QTest::newRow("renewed just now: waited for") << 0;
        QTest::newRow("not renewed for a minute: taken over") << 60;
    }
    void ownDeadHolderKnownUnderHiddenProcesses()
    {
        QFETCH(int, secondsAgo);
        if (!isRoot())
            QSKIP("Needs root, to mount /proc with hidepid=2 and write as another user.");
        const QString shared = sharedFolder(), ini = shared + "/Quorvel.ini";
        const QString held = shared + "/" + FileLock::holderName("Quorvel.ini");
        QVERIFY(putBytes(ini, kIni));
        QVERIFY(writeProfileString("Library", "libnum", "1", ini).ok());   // its lock file is there
        QCOMPARE(::chown(QFile::encodeName(ini).constData(), 0, kTeam), 0);
        QCOMPARE(::chmod(QFile::encodeName(ini).constData(), 0660), 0);
        // The dead writer's number, now root's first process; its start
        // recorded as another.
        LockHolder dead = LockHolder::thisProcess();
        dead.pid = 1;
        dead.start = 7;
        QVERIFY(putOldBytes(held, dead.text(), secondsAgo));
        const auto change = [&] {
            if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
                || ::mount("proc", "/proc", "proc", 0, "hidepid=2") != 0)
                return false;
            return runAsUser(kColleague, kColleague, {kTeam}, [&] {
                if (QFile::exists("/proc/1/stat"))
                    return false;   // not hidden
                const FileFault fault = addMine(ini, 300);
                const QString reason = fault.reason();
                const bool right = secondsAgo ? fault.ok()
                                              : fault.kind == FileFault::InUse && !reason.contains("Quorvel (process")
                        && reason.contains("Process 1 on this computer holds its lock");
                if (!right)
                    qWarning("%d: %s", int(fault.kind), qPrintable(reason));
                return right;
            });
        };
        QVERIFY(inChild(change));
        QCOMPARE(fileBytes(ini).contains("[Mine]"), secondsAgo > 0);
    }

    // A writer killed as it makes its lock's files leaves nothing that keeps
    // others out: its holder file (a lock file there already) and its lock
    // file (the first change, under an umask that lets no one else in)
    // appear only whole, and with the rights every member needs. The next
    // change, by a colleague, is made at once.
    void writerKilledWhileMakingItsLock_data()
    {
        QTest::addColumn<bool>("lockFileThere");
        QTest::newRow("its holder file") << true;
        QTest::newRow("its lock file") << false;
    }
    void writerKilledWhileMakingItsLock()
    {
        QFETCH(bool, lockFileThere);
        if (!isRoot())
            QSKIP("Needs root, to write as a second user of the team.");
        const QString shared = sharedFolder(), ini = shared + "/Quorvel.ini";
        QVERIFY(putBytes(ini, kIni));
        if (lockFileThere)
            QVERIFY(writeProfileString("Library", "libnum", "1", ini).ok());
        const QByteArray name = QFile::encodeName(ini);
        QCOMPARE(::chown(name.constData(), 0, kTeam), 0);
        QCOMPARE(::chmod(name.constData(), 0660), 0);
        const bool finished = inChild([&] {
            ::umask(077);
            return killedAtCall(SYS_fchmod) && writeProfileString("Options", "killed", "1", ini).ok();
        });
        QVERIFY(!finished);
        QVERIFY(runAsUser(kColleague, kColleague, {kTeam}, [&] {
            const FileFault fault = addMine(ini, 300);
            if (!fault.ok())
                qWarning("%d: %s", int(fault.kind), qPrintable(fault.reason()));
            return fault.ok();
        }));
        QVERIFY(fileBytes(ini).endsWith("[Mine]\r\n"));
        QVERIFY(!fileBytes(ini).contains("killed"));
        QCOMPARE(modeOf(FileLock::lockPath(ini)) & 07777, mode_t(0666));
        QCOMPARE(QDir(shared).entryList(QDir::Files | QDir::Hidden), QStringList({".quorvel.ini.lock", "Quorvel.ini"}));
    }
};

// The child modes: "--hold LIST LINE" adds LINE to LIST, holding its lock
// until the parent says go; "--add LIST LINE WAITMS" adds LINE as a writer
// on another machine would through a share that keeps byte-range locks for
// each machine alone (only the holder file keeps it out), waiting at most
// WAITMS for the lock, and says why on its output when refused
// (kRefusedInUse when another holds it).
int writerChild(const QStringList &args)
{
    const QString list = args.value(2);
    const QByteArray line = args.value(3).toUtf8() + "\r\n";
    const bool holds = args.value(1) == "--hold";
    if (!holds && !answerLocksWith(0))
        return 2;
    const FileFault fault = changeFile(list, [&](QByteArray &content, bool) {
        if (holds) {
            say("holding");
            hear();
        }
        content += line;
        return FileFault{};
    }, &TempName::hiddenBeside, holds ? FileLock::kWaitMs : args.value(4).toInt());
    if (holds)
        say("done");
    if (!fault.ok())
        std::printf("%s\n", qPrintable(fault.reason()));
    return fault.ok() ? 0 : fault.kind == FileFault::InUse ? kRefusedInUse : 1;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (app.arguments().value(1) == "--hold" || app.arguments().value(1) == "--add")
        return writerChild(app.arguments());
    TestSharedFolder test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "test_sharedfolder.moc"
