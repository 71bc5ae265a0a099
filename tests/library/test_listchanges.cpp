// What proves that a change acts on what the user was shown: the bytes the
// window showed of the lines it acts on (for an addition, the end it adds
// after), held against the file under the lock, never the file's times,
// which many file systems keep to the second; a refused change reads the
// list afresh, so the user's repeat succeeds. And a rename of a library that
// cannot be made whole, or undone, says where its list is.
#include "library/index.h"
#include "library/libraries.h"
#include "library/listchange.h"
#include "library/listfile.h"
#include "filecore/filelock.h"
#include "../support/childprocess.h"
#include "../support/filebytes.h"
#include "../support/syscallfilter.h"
#include "../support/unstamped.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>

#include <cstddef>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using library::ListChange;
using library::ListWrite;
using library::ShownLine;
using library::View;

namespace {

library::ListFile opened(const QString &path)
{
    library::ListFile list = library::ListFile::atPath(path);
    (void)list.refresh();   // one that cannot be read has no lines, as a case may want
    return list;
}

QByteArray utf16(const QString &text)
{
    return "\xff\xfe" + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

// ---- a colleague's rewrite that the file's stamp does not show ----

// Made as the window reads the list (before it), it rewrites the list after:
// true when the rewrite left the file's times as they were.
using Rewrite = std::function<bool(const QByteArray &)>;
using Colleague = std::function<Rewrite(const QString &file)>;

// Through a mapping: on any file system.
Rewrite throughAMapping(const QString &file)
{
    auto mapped = std::make_shared<UnstampedRewrite>(file);
    return [mapped](const QByteArray &data) { return mapped->rewrite(data); };
}

// Written plainly, in place: unseen on a file system that keeps whole
// seconds, when it falls in the second the list was read in.
Rewrite inPlace(const QString &file)
{
    return [file](const QByteArray &data) {
        const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CLOEXEC);
        const bool written = fd >= 0 && ::pwrite(fd, data.constData(), size_t(data.size()), 0) == data.size();
        return fd >= 0 && ::close(fd) == 0 && written;
    };
}

// The window's change: "add PATH" adds a drawing after the last line,
// "remove LINE" removes the line reading LINE. What the window showed of
// the line it acts on is taken from `lines` when it is called: as the
// window shows the list, before anyone rewrites it.
struct Gesture {
    QString action;
    ShownLine shown;

    Gesture(const QString &action, const library::ListLines &lines) : action(action)
    {
        const int count = lines.count(View::All);
        if (isAdd()) {
            shown = lines.shownLine(count - 1, View::All);
            return;
        }
        for (int row = 0; row < count; ++row) {
            if (lines.text(row, View::All) == what())
                shown = lines.shownLine(row, View::All);
        }
    }
    bool isAdd() const { return action.startsWith(QLatin1String("add ")); }
    QString what() const { return action.section(QLatin1Char(' '), 1); }
    ListWrite madeTo(library::ListFile &list, const library::ListLines &lines) const
    {
        return isAdd() ? list.add(lines, shown, {what()}) : list.change(lines, ListChange::remove(shown));
    }
};

// The window shows the list, a colleague rewrites it unseen by its stamp,
// the user's change is refused and the list read afresh, and the user's
// repeat is made. False, with nothing checked, when the rewrite showed in
// the file's stamp after all.
bool sameStampChangeIsRefusedThenRepeated(const QString &file, const Colleague &colleague)
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, theirs);
    QFETCH(QString, action);
    QFETCH(QByteArray, repeated);
    [&] { QVERIFY(putBytes(file, before)); }();
    const Rewrite rewrite = colleague(file);
    library::ListFile list = opened(file);
    const library::ListLines shown = list.lines();
    const Gesture gesture(action, shown);
    if (!rewrite(theirs) || !opened(file).lines().isSameVersion(shown))
        return false;

    const ListWrite refused = gesture.madeTo(list, shown);
    [&] {
        QCOMPARE(refused.outcome(), ListWrite::Changed);
        QVERIFY(refused.message(file).contains(file));
        QCOMPARE(fileBytes(file), theirs);
        // Read afresh, though the stamp is the same: the repeat acts on
        // what the file holds.
        QVERIFY(list.lines().isSameVersion(shown));
        const Gesture repeat(action, list.lines());
        QCOMPARE(repeat.madeTo(list, list.lines()).outcome(), ListWrite::Done);
        QCOMPARE(fileBytes(file), repeated);
    }();
    return true;
}

// A small file system whose times are whole seconds (ext4 with 128-byte
// inodes), made in a file and mounted for as long as it lives; whyNot()
// says why there is none.
class SecondsFileSystem {
public:
    SecondsFileSystem()
    {
        if (::geteuid() != 0) {
            m_whyNot = QStringLiteral("mounting a file system needs root");
            return;
        }
        const QString image = m_dir.filePath(QStringLiteral("seconds.img"));
        QFile file(image);
        if (!QDir().mkpath(path()) || !file.open(QIODevice::WriteOnly) || !file.resize(8 << 20)) {
            m_whyNot = QStringLiteral("no room for the file system's image");
            return;
        }
        file.close();
        if (!run(QStringLiteral("mkfs.ext4"), {"-q", "-F", "-I", "128", image})
            || !run(QStringLiteral("mount"), {"-o", "loop", image, path()}))
            return;
        m_mounted = true;
        struct stat st {};
        const QString probe = path() + QStringLiteral("/probe");
        if (!putBytes(probe, "x") || ::stat(QFile::encodeName(probe).constData(), &st) != 0 || st.st_mtim.tv_nsec != 0)
            m_whyNot = QStringLiteral("its times are not whole seconds");
    }
    ~SecondsFileSystem()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {path()});
    }
    SecondsFileSystem(const SecondsFileSystem &) = delete;
    SecondsFileSystem &operator=(const SecondsFileSystem &) = delete;

    QString path() const { return m_dir.filePath(QStringLiteral("mnt")); }
    QString whyNot() const { return m_whyNot; }

private:
    bool run(const QString &program, const QStringList &args)
    {
        QProcess p;
        p.start(program, args);
        if (p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            return true;
        m_whyNot = QStringLiteral("%1 failed: %2")
                       .arg(program,
                            p.error() == QProcess::FailedToStart
                                ? QStringLiteral("not installed")
                                : QString::fromLocal8Bit(p.readAllStandardError()).trimmed());
        return false;
    }

    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_whyNot;
};

// ---- a library rename ----

// A master folder holding library "Doors": its list and the index.
struct Master {
    QTemporaryDir dir;
    QString path(const QString &name) const { return dir.filePath(name); }
    QString index() const { return path(QStringLiteral("Quorvel.ini")); }
    bool make() const
    {
        return putBytes(index(), "[Library]\r\nlibnum=1\r\nlib1=Doors\r\n")
            && putBytes(path("Doors.lst"), "/d/a.dwg;A\r\n");
    }
    bool sameFile(const QString &a, const QString &b) const
    {
        struct stat x {};
        struct stat y {};
        return ::stat(QFile::encodeName(path(a)).constData(), &x) == 0
            && ::stat(QFile::encodeName(path(b)).constData(), &y) == 0 && x.st_dev == y.st_dev && x.st_ino == y.st_ino;
    }
};

// In a child: the no-replace rename refused as a file system without it
// refuses it, and every removal of a name refused as where the user may
// not remove names; false where no such filter can be put in place.
bool withoutNoReplaceOrRemoval()
{
    // The low half of the flags argument, where RENAME_NOREPLACE is.
    constexpr std::size_t flags = offsetof(seccomp_data, args[4]) + (__BYTE_ORDER__ == __ORDER_BIG_ENDIAN__ ? 4 : 0);
    return filterSystemCalls({
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_unlinkat, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_renameat2, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, flags),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, RENAME_NOREPLACE, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EINVAL),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    });
}

constexpr int kNoFilter = 77;

// Child mode: renames library `from` of `master` to `to` where only the
// link fallback can rename, and says what the user is told.
int renameByLink(const QString &master, const QString &from, const QString &to)
{
    const library::MasterFolder folder(master);
    if (!withoutNoReplaceOrRemoval())
        return kNoFilter;
    const library::LibrariesChange renamed = library::renameLibrary(folder, from, to);
    std::fputs(renamed.ok() ? "renamed" : renamed.message().toUtf8().constData(), stdout);
    return 0;
}

} // namespace

class TestListChanges : public QObject {
    Q_OBJECT
private slots:
    void aLineHoldsOnlyWhereTheFileStillHasIt_data();
    void aLineHoldsOnlyWhereTheFileStillHasIt();
    void aRewriteTheStampDoesNotShowIsNeverActedOn_data() { sameStampCases(); }
    void aRewriteTheStampDoesNotShowIsNeverActedOn();
    void onAFileSystemKeepingWholeSeconds_data() { sameStampCases(); }
    void onAFileSystemKeepingWholeSeconds();
    void aRenameThatCannotBeUndoneSaysWhereTheListIs();
    void aRenameByLinkThatKeepsTheOldNameSaysSo();

private:
    static void sameStampCases();
    QTemporaryDir m_dir;
};

// The version read from `before`, against the file's bytes `now` (a
// rewrite of the same size); `line` is what the window showed, at `index`
// (every line counted): a line to change ("line"), or the last line an
// addition adds after ("end"; -1 for a list without lines).
void TestListChanges::aLineHoldsOnlyWhereTheFileStillHasIt_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("now");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("holds");
    const QByteArray three = "/d/a.dwg;A\r\n/d/b.dwg;B\r\n/d/c.dwg;C\r\n";
    const QByteArray doorC = "/d/a.dwg;A\r\n/d/c3.dwg;Door C\r\n";
    const QByteArray bom = "\xEF\xBB\xBF";
    QTest::newRow("a line as it was") << three << three << "line" << 1 << QByteArray("/d/b.dwg;B") << true;
    QTest::newRow("a line rewritten") << three << QByteArray("/d/a.dwg;A\r\n/d/x.dwg;X\r\n/d/c.dwg;C\r\n") << "line"
                                      << 1 << QByteArray("/d/b.dwg;B") << false;
    QTest::newRow("a line whose neighbour changed") << three << QByteArray("/d/a.dwg;Z\r\n/d/b.dwg;B\r\n/d/c.dwg;C\r\n")
                                                    << "line" << 1 << QByteArray("/d/b.dwg;B") << true;
    QTest::newRow("its bytes, no longer a line of their own")
        << QByteArray("a;A\r\nbb;B\r\n") << QByteArray("a;AXYbb;B\r\n") << "line" << 1 << QByteArray("bb;B") << false;
    QTest::newRow("its ending taken into the line")
        << QByteArray("a;A\r\nbb;B\r\nc;C\r\n") << QByteArray("a;A\r\nbb;BXYc;C\r\n") << "line" << 1
        << QByteArray("bb;B") << false;
    QTest::newRow("a lone CR now half of a CR LF")
        << QByteArray("a;A\rbb;B\r\n") << QByteArray("a;A\r\nb;B\r\n") << "line" << 0 << QByteArray("a;A") << false;
    QTest::newRow("the byte-order mark gone")
        << bom + "a;A\r\n" << QByteArray("XYZa;A\r\n") << "line" << 0 << QByteArray("a;A") << false;
    QTest::newRow("a UTF-16 line as it was")
        << utf16("a;A\r\nb;B\r\n") << utf16("a;A\r\nb;B\r\n") << "line" << 1 << utf16("b;B").mid(2) << true;
    QTest::newRow("a UTF-16 line whose ending is gone")
        << utf16("a;A\r\nb;B\r\n") << utf16("a;A\r\nb;BXY") << "line" << 1 << utf16("b;B").mid(2) << false;
    QTest::newRow("the end as it was") << doorC << doorC << "end" << 1 << QByteArray("/d/c3.dwg;Door C") << true;
    QTest::newRow("the end that lost its ending") << doorC << QByteArray("/d/a.dwg;A\r\n/d/c3.dwg;Door CXY") << "end"
                                                  << 1 << QByteArray("/d/c3.dwg;Door C") << false;
    QTest::newRow("an end without an ending, as it was")
        << QByteArray("a;A\r\nc;C") << QByteArray("a;A\r\nc;C") << "end" << 1 << QByteArray("c;C") << true;
    QTest::newRow("an end that is not the last line")
        << doorC << doorC << "end" << 0 << QByteArray("/d/a.dwg;A") << false;
    QTest::newRow("an empty list as it was") << bom << bom << "end" << -1 << QByteArray() << true;
    QTest::newRow("an empty list that holds a line now") << bom << QByteArray("a;A") << "end" << -1 << QByteArray() << false;
}

void TestListChanges::aLineHoldsOnlyWhereTheFileStillHasIt()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, now);
    QFETCH(QString, kind);
    QFETCH(int, index);
    QFETCH(QByteArray, line);
    QFETCH(bool, holds);
    QCOMPARE(now.size(), before.size());
    const QString file = m_dir.filePath(QStringLiteral("held.lst"));
    QVERIFY(putBytes(file, before));
    const library::ListLines version = opened(file).lines();
    const ShownLine shown{index, line};
    QCOMPARE(kind == "end" ? version.endsWith(now, shown) : version.holds(now, shown), holds);
}

// The cases: an Add after a last line whose ending the colleague's
// rewrite took away (it would be glued on), and a Remove of a line the
// rewrite moved (another line would be removed). Each is refused, the file
// left as the colleague wrote it; the repeat then succeeds.
void TestListChanges::sameStampCases()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("theirs");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QByteArray>("repeated");
    const QByteArray theirs = "/d/a.dwg;A\r\n/d/c3.dwg;Door CXY";
    QTest::newRow("add after a last line that lost its ending")
        << QByteArray("/d/a.dwg;A\r\n/d/c3.dwg;Door C\r\n") << theirs << "add C:/new/added.dwg"
        << theirs + "\r\nC:/new/added.dwg;ADDED\r\n";
    QTest::newRow("remove a line the colleague moved")
        << QByteArray("/d/aa.dwg;Door A\r\n/d/bbbb.dwg;Door B\r\n/d/c.dwg;Door C\r\n")
        << QByteArray("/d/bbbb.dwg;Door B\r\n/d/aa.dwg;Door A\r\n/d/c.dwg;Door C\r\n") << "remove /d/aa.dwg;Door A"
        << QByteArray("/d/bbbb.dwg;Door B\r\n/d/c.dwg;Door C\r\n");
}

void TestListChanges::aRewriteTheStampDoesNotShowIsNeverActedOn()
{
    if (!sameStampChangeIsRefusedThenRepeated(m_dir.filePath(QStringLiteral("mapped.lst")), &throughAMapping)
        && !QTest::currentTestFailed())
        QSKIP("This file system stamps every write through a mapping: the rewrite shows in its times.");
}

void TestListChanges::onAFileSystemKeepingWholeSeconds()
{
    const SecondsFileSystem seconds;
    if (!seconds.whyNot().isEmpty())
        QSKIP(qPrintable(QStringLiteral("No file system keeping whole seconds: %1.").arg(seconds.whyNot())));
    // A second may turn between the read and the rewrite: then the rewrite
    // shows, and the case is made again, within one second.
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (sameStampChangeIsRefusedThenRepeated(seconds.path() + QStringLiteral("/Doors.lst"), &inPlace)
            || QTest::currentTestFailed())
            return;
    }
    QFAIL("Every rewrite fell in another second than the read.");
}

// The index cannot be written (a colleague's program left it holding more
// than Quorvel keeps), and meanwhile a new list was made at the old name:
// the list cannot take its old name back. The user is told where it is.
void TestListChanges::aRenameThatCannotBeUndoneSaysWhereTheListIs()
{
    Master master;
    QVERIFY(master.make());
    const library::MasterFolder folder(master.dir.path());
    const QByteArray theirIndex = "[Library]\r\nlibnum=2\r\nlib1=Doors\r\nlib40000=Overflow\r\n";
    QSemaphore holding;
    // The colleague holds the index's lock while the rename renames the list,
    // and lets it go once it has made its own changes.
    std::thread colleague([&] {
        const platform::FileLock lock(folder.folder(), library::indexFileName(folder.folder()));
        const int watch = ::inotify_init1(IN_CLOEXEC);
        ::inotify_add_watch(watch, QFile::encodeName(master.dir.path()).constData(), IN_MOVED_TO | IN_CREATE);
        holding.release();
        alignas(inotify_event) char events[4096];
        while (!QFile::exists(master.path("Gates.lst")) && ::read(watch, events, sizeof events) > 0) {
        }
        ::close(watch);
        putBytes(master.path("Doors.lst"), "/their/new.dwg;NEW\r\n");
        putBytes(master.index(), theirIndex);
    });
    holding.acquire();
    const library::LibrariesChange renamed = library::renameLibrary(folder, "Doors", "Gates");
    colleague.join();

    QString indexFailure;
    const library::IndexChange unchanged = [](QStringList &, QString *) { return true; };
    QVERIFY(!library::changeIndex(folder, unchanged, &indexFailure));
    QVERIFY(!renamed.ok());
    QCOMPARE(renamed.title(), QStringLiteral("Rename Library"));
    QCOMPARE(renamed.message(),
             indexFailure + "\r\n\r\nThe library list could not be given its old name back. It is now\r\n"
                 + master.path("Gates.lst") + "\r\nbut the library index names\r\n" + master.path("Doors.lst")
                 + "\r\nA file of that name has been made meanwhile.");
    QCOMPARE(fileBytes(master.path("Gates.lst")), QByteArray("/d/a.dwg;A\r\n"));
    QCOMPARE(fileBytes(master.path("Doors.lst")), QByteArray("/their/new.dwg;NEW\r\n"));
    QCOMPARE(fileBytes(master.index()), theirIndex);
}

// A file system without the no-replace rename: the list is linked to its
// new name, and its old name cannot be removed. Not Done: the user is told
// that the list has both names, and the index names the old one as before.
void TestListChanges::aRenameByLinkThatKeepsTheOldNameSaysSo()
{
    Master master;
    QVERIFY(master.make());
    const QByteArray index = fileBytes(master.index());
    Child child({"--rename-by-link", master.dir.path(), "Doors", "Gates"});
    QVERIFY(child.process.waitForFinished(60000));
    if (child.process.exitCode() == kNoFilter)
        QSKIP("No system-call filter can be put in place here to take the no-replace rename away.");
    QCOMPARE(child.process.exitCode(), 0);
    QCOMPARE(
        QString::fromUtf8(child.process.readAllStandardOutput()),
        "The library list could not be renamed: its old name could not be removed once the new one was made, so it "
        "now has both:\r\n"
            + master.path("Doors.lst") + "\r\n" + master.path("Gates.lst")
            + "\r\nThe file or its folder cannot be written to.\r\nThe library index still names the old one.");
    QVERIFY(master.sameFile("Doors.lst", "Gates.lst"));
    QCOMPARE(fileBytes(master.index()), index);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--rename-by-link"))
        return renameByLink(args.value(2), args.value(3), args.value(4));
    TestListChanges t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_listchanges.moc"
