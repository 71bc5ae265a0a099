// The writers of files in a folder that a team shares, tried as a colleague
// with ordinary rights would: planted links, pipes, other users' groups,
// read-only files and lock files removed while held. Cases with another user
// run as a second uid and need root; they are skipped otherwise.
#include "platform/filereplace.h"
#include "platform/profile.h"
#include "platform/textfile.h"
#include "../support/filebytes.h"
#include "../support/otheruser.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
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

const QByteArray kSecret = "ssh-ed25519 AAAA victim\n";
const QByteArray kIni = "[Library]\r\nlibnum=1\r\nlib1=Alpha\r\n";
} // namespace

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

    // A lock file replaced by a link to someone's private file: the writer
    // neither opens it through the link nor makes that file world-writable.
    void plantedLockLinkIsRefused()
    {
        const QString shared = sharedFolder(), victim = victimFile(), ini = shared + "/Quorvel.ini";
        QVERIFY(putBytes(ini, kIni));
        QVERIFY(QFile::link(victim, FileLock::lockPath(ini)));
        const FileFault fault = writeProfileString("Path", "QVLpath", "/x", ini);
        QCOMPARE(fault.kind, FileFault::NotAFile);
        QVERIFY(fault.reason().contains("symbolic link"));
        QCOMPARE(modeOf(victim) & 07777, mode_t(0600));
        QCOMPARE(fileBytes(victim), kSecret);
        QCOMPARE(fileBytes(ini), kIni);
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
    // through the real path change one file, under one lock.
    void linkIsWrittenToItsTarget()
    {
        const QString shared = sharedFolder(), real = shared + "/real";
        QDir().mkpath(real);
        const QString target = real + "/Quorvel.ini", link = shared + "/Quorvel.ini";
        QVERIFY(putBytes(target, kIni));
        QVERIFY(QFile::link(target, link));
        QVERIFY(writeProfileString("Options", "a", "1", link).ok());
        QVERIFY(writeProfileString("Options", "b", "2", target).ok());
        QVERIFY(S_ISLNK(modeOf(link)));
        QCOMPARE(GetPrivateProfileString("Options", "a", "", target), QStringLiteral("1"));
        QCOMPARE(GetPrivateProfileString("Options", "b", "", link), QStringLiteral("2"));
        QVERIFY(QFile::exists(FileLock::lockPath(target)));
        QVERIFY(!QFile::exists(FileLock::lockPath(link)));
    }

    // A link that another member planted in the shared folder is not
    // followed to the file it points at.
    void linkPlantedByAnotherUserIsRefused()
    {
        if (!isRoot())
            QSKIP("Needs root, to make a link owned by a second user.");
        const QString shared = sharedFolder(), victim = victimFile(), ini = shared + "/Quorvel.ini";
        QVERIFY(QFile::link(victim, ini));
        QCOMPARE(::lchown(QFile::encodeName(ini).constData(), kColleague, kColleague), 0);
        const FileFault fault = writeProfileString("Path", "QVLpath", "/x", ini);
        QCOMPARE(fault.kind, FileFault::NotAFile);
        QCOMPARE(fileBytes(victim), kSecret);
    }

    // A lock file removed while a change holds it (someone tidying hidden
    // files) lets another writer in; the first one then locks again and
    // rereads, and neither change is lost.
    void lockFileRemovedWhileHeld()
    {
        const QString shared = sharedFolder(), ini = shared + "/Quorvel.ini";
        QVERIFY(putBytes(ini, kIni));
        int calls = 0;
        const FileFault fault = changeFile(ini, [&](QByteArray &content, bool) {
            if (++calls == 1) {
                QFile::remove(FileLock::lockPath(ini));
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
};

QTEST_GUILESS_MAIN(TestSharedFolder)
#include "test_sharedfolder.moc"
