// Writers on a share that shows another computer's writes late: a
// user-space file system (sshfs, rclone and the like) keeps what it learnt
// of a file's status for a while, so a file opened just after a colleague
// appended to it still says the old size, and reads stop there. Two bindfs
// mounts of one folder, with their default cache, stand for two computers.
// Under the lock a writer asks the share for the file's true status, so
// nothing reported Done is lost and no line is written over another.
#include "library/index.h"
#include "library/listchange.h"
#include "library/listfile.h"
#include "library/masterfolder.h"
#include "filecore/filelock.h"
#include "filecore/lockholder.h"
#include "filecore/readfile.h"
#include "../support/cachedshare.h"
#include "../support/childprocess.h"
#include "../support/filebytes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using library::ListChange;
using library::ListWrite;
using library::View;

namespace {

// The size of the file at `path` as a plain stat() gives it: on a mount of
// the share, what that mount keeps of it.
qint64 cachedSize(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? qint64(st.st_size) : -1;
}

// ---- child modes: a writer on one mount ----

QString numbered(const QString &tag, int i) { return QStringLiteral("/%1/%2.dwg").arg(tag).arg(i, 3, 10, QLatin1Char('0')); }

// How often a writer asks again after "changed by someone else" or a
// refused read before it gives up: far more than two writers ever need.
constexpr int kTries = 1000;

// Change number `i` of a writer tagged `tag`, asked of the lines `lines`
// the writer shows, as a window asks: adds at two of every four, swaps a
// pair at the third, and at the fourth removes a line this writer added
// (`mine`). `said` is what the writer tells the parent once it is Done.
ListWrite changeNumber(library::ListFile &list, const library::ListLines &lines, const QString &tag, int i,
                       const QStringList &mine, QString &said)
{
    const int count = lines.count(View::All);
    const auto shown = [&](int row) { return lines.shownLine(row, View::All); };
    switch (i % 4) {
    case 2:
        if (count < 2)
            return {};
        return list.change(lines, ListChange::swapWithNext(shown(i % (count - 1)), shown(i % (count - 1) + 1)));
    case 3:
        for (int row = 0; row < count; ++row) {
            if (mine.contains(lines.text(row, View::All))) {
                said = QStringLiteral("removed ") + lines.text(row, View::All);
                return list.change(lines, ListChange::remove(shown(row)));
            }
        }
        return {};
    default: {
        const QString path = numbered(tag, i);
        said = QStringLiteral("added ") + library::joinListLine(path, library::defaultLabel(path));
        return list.add(lines, shown(count - 1), {path});
    }
    }
}

// Makes `changes` changes of the library "Doors" in the master folder
// `mount` as a window makes them, once the parent says go: each asked of
// the list as it shows now and, when the list was changed by someone else
// (and read again), asked again. Says "added LINE" or "removed LINE" for
// each change reported Done; any other outcome is a failure.
int listWriter(const QString &mount, const QString &tag, int changes)
{
    library::ListFile list = library::ListFile::ofLibrary(library::MasterFolder(mount), QStringLiteral("Doors"));
    say("ready");
    if (!hear())
        return 1;
    QStringList mine;
    for (int i = 0; i < changes; ++i) {
        for (int tries = 0;; ++tries) {
            if (tries == kTries) {
                std::fputs("Changed by someone else, or not readable, every time.\n", stderr);
                return 1;
            }
            // A share that renames a new list over one a mount still has
            // open shows no file at that name for a moment: the read is
            // refused, nothing is lost, and the user would read again.
            if (!list.refresh().ok())
                continue;
            QString said;
            const ListWrite written = changeNumber(list, list.lines(), tag, i, mine, said);
            if (written.outcome() == ListWrite::Changed)
                continue;
            if (!written.ok()) {
                std::fprintf(stderr, "%s\n", qPrintable(written.message(list.path())));
                return 1;
            }
            if (said.startsWith(QLatin1String("added ")))
                mine << said.section(QLatin1Char(' '), 1);
            else
                mine.removeOne(said.section(QLatin1Char(' '), 1));
            if (!said.isEmpty())
                say(said.toUtf8().constData());
            break;
        }
    }
    return 0;
}

// Adds `count` libraries to the index of the master folder `mount`, once
// the parent says go, as the editor's New does.
int indexWriter(const QString &mount, const QString &tag, int count)
{
    const library::MasterFolder master(mount);
    say("ready");
    if (!hear())
        return 1;
    for (int i = 0; i < count; ++i) {
        const QString name = tag + QString::number(i);
        QString error;
        if (!library::changeIndex(master, [&](QStringList &names, QString *) { names.append(name); return true; }, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
    }
    return 0;
}

// Takes and lets go the lock of the list "Doors.lst" in the folder `mount`
// `times` times, once the parent says go, then says "done" and waits to be
// let go: every holder file it made was let go by a process that runs.
int lockTaker(const QString &mount, int times)
{
    const platform::Folder folder(mount);
    say("ready");
    if (!hear())
        return 1;
    for (int i = 0; i < times; ++i) {
        const platform::FileLock lock(folder, QStringLiteral("Doors.lst"));
        if (!lock.isLocked())
            return 1;
    }
    say("done");
    return hear() ? 0 : 1;
}

// A child mode run once on each mount of `share`, tagged "a" and "b", the
// two let go at once.
struct TwoWriters {
    Child one, two;
    TwoWriters(const CachedShare &share, const QString &mode, int count)
        : one({mode, share.mount(0), QStringLiteral("a"), QString::number(count)}),
          two({mode, share.mount(1), QStringLiteral("b"), QString::number(count)})
    {
    }
    // Both started, let go, and ended well; `said` is what they said meanwhile.
    bool succeed(QStringList &said)
    {
        if (!one.says("ready") || !two.says("ready"))
            return false;
        one.tell();
        two.tell();
        const bool succeeded = one.succeeds() && two.succeeds();
        for (Child *child : {&one, &two})
            said << QString::fromUtf8(child->process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        if (!succeeded)
            qWarning().noquote() << one.process.readAllStandardError() << two.process.readAllStandardError();
        return succeeded;
    }
};

// Every line of the list at `path`, decoded.
QStringList linesOf(const QString &path)
{
    library::ListFile list = library::ListFile::atPath(path);
    if (!list.refresh().ok())
        return {QStringLiteral("(unreadable)")};
    QStringList out;
    for (int i = 0; i < list.lines().count(View::All); ++i)
        out << list.lines().text(i, View::All);
    return out;
}

} // namespace

class TestCachedShare : public QObject {
    Q_OBJECT
private slots:
    void theTrueStatusIsAskedOfTheShare();
    void holderLetGoWhileReadIsNotTakenForDead();
    void listWritersOnTwoMountsLoseNothing();
    void indexWritersOnTwoMountsLoseNothing();
};

// The share keeps an old size for a file another mount appended to: the
// file's true status, asked of the share, says the new one, and a read of
// the open file reaches its true end.
void TestCachedShare::theTrueStatusIsAskedOfTheShare()
{
    const CachedShare share;
    if (!share.whyNot().isEmpty())
        QSKIP(qPrintable(share.whyNot()));
    const QString there = share.mount(0) + "/f", here = share.mount(1) + "/f";
    QVERIFY(putBytes(there, "0123456789"));
    QCOMPARE(cachedSize(here), 10);
    QFile appending(there);
    QVERIFY(appending.open(QIODevice::Append) && appending.write("abcdefghij") == 10);
    appending.close();
    const int fd = ::open(QFile::encodeName(here).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(fd >= 0);
    struct stat cached {}, fresh {}, read {};
    const bool stale = ::fstat(fd, &cached) == 0 && cached.st_size == 10;
    const bool asked = platform::freshStatus(fd, fresh);
    QByteArray bytes;
    const platform::FileFault fault = platform::readOpenFile(fd, bytes, read);
    ::close(fd);
    if (!stale)
        QSKIP("The share showed the new size at once: its cache had run out meanwhile.");
    QVERIFY(asked);
    QCOMPARE(qint64(fresh.st_size), 20);
    QVERIFY(fault.ok());
    QCOMPARE(bytes, QByteArray("0123456789abcdefghij"));
    QCOMPARE(qint64(read.st_size), 20);
}

// A writer on one computer takes and lets go a list's lock again and again
// while another asks who holds it. A holder file let go between its opening
// and the question of its time (which the share, asked of a file gone, no
// longer gives) was let go: it is not a holder renewed at the epoch, dead
// long since, whose place the asker may take from the next live holder.
void TestCachedShare::holderLetGoWhileReadIsNotTakenForDead()
{
    const CachedShare share;
    if (!share.whyNot().isEmpty())
        QSKIP(qPrintable(share.whyNot()));
    Child taker({QStringLiteral("--lock-taker"), share.mount(1), QStringLiteral("500")});
    QVERIFY(taker.says("ready"));
    const platform::Folder here(share.mount(0));
    const QString held = platform::FileLock::holderName(QStringLiteral("Doors.lst"));
    // Before any holder was made: no live one is older than this.
    const qint64 now = platform::shareNow(here);
    QVERIFY(now > 0);
    taker.tell();
    int dead = 0;
    while (!taker.process.canReadLine() && taker.process.state() == QProcess::Running) {
        platform::LockHolder holder;
        if (platform::readHolderFile(here, held, holder).ok() && holder.isDead(now))
            ++dead;
        taker.process.waitForReadyRead(0);
    }
    QVERIFY(taker.says("done"));
    taker.tell();
    QVERIFY(taker.succeeds());
    QCOMPARE(dead, 0);
}

// Two writers of one list, one on each mount, adding, swapping and
// removing at once, each asking again when told the list was changed:
// every line reported added and not removed is there once, whole, and
// nothing else is.
void TestCachedShare::listWritersOnTwoMountsLoseNothing()
{
    const CachedShare share;
    if (!share.whyNot().isEmpty())
        QSKIP(qPrintable(share.whyNot()));
    const QStringList first{"/d/first.dwg;FIRST", "/d/second.dwg;SECOND"};
    QVERIFY(putBytes(share.folder() + "/Quorvel.ini", "[Library]\r\nlibnum=1\r\nlib1=Doors\r\n"));
    QVERIFY(putBytes(share.folder() + "/Doors.lst", (first.join("\r\n") + "\r\n").toUtf8()));
    TwoWriters writers(share, QStringLiteral("--list-writer"), 60);
    QStringList said;
    const bool succeeded = writers.succeed(said);
    QStringList expected = first, added;
    for (const QString &line : std::as_const(said)) {
        const QString what = line.section(QLatin1Char(' '), 1);
        if (line.startsWith(QLatin1String("added "))) {
            expected << what;
            added << what;
        } else {
            expected.removeOne(what);
        }
    }
    const QStringList lines = linesOf(share.folder() + "/Doors.lst");
    int lost = 0, malformed = 0;
    for (const QString &line : std::as_const(expected))
        lost += lines.contains(line) ? 0 : 1;
    for (const QString &line : lines)
        malformed += expected.contains(line) || added.contains(line) ? 0 : 1;
    QVERIFY2(lost == 0 && malformed == 0,
             qPrintable(QStringLiteral("%1 of the %2 lines added and kept are missing, %3 lines malformed")
                            .arg(lost).arg(expected.size() - first.size()).arg(malformed)));
    QVERIFY(succeeded);
    QStringList sortedLines = lines;
    sortedLines.sort();
    expected.sort();
    QCOMPARE(sortedLines, expected);
}

// Two members adding libraries at once, one on each mount: each rewrite
// reads the whole index to its true end, and every library is there.
void TestCachedShare::indexWritersOnTwoMountsLoseNothing()
{
    const CachedShare share;
    if (!share.whyNot().isEmpty())
        QSKIP(qPrintable(share.whyNot()));
    QVERIFY(putBytes(share.folder() + "/Quorvel.ini", "[Library]\r\nlibnum=1\r\nlib1=Doors\r\n"));
    TwoWriters writers(share, QStringLiteral("--index-writer"), 40);
    QStringList said;
    QVERIFY(writers.succeed(said));
    const QStringList names = library::Index(library::MasterFolder(share.folder())).names();
    QStringList lost;
    for (const QString &tag : QStringList{"a", "b"}) {
        for (int i = 0; i < 40; ++i) {
            if (!names.contains(tag + QString::number(i)))
                lost << tag + QString::number(i);
        }
    }
    QVERIFY2(lost.isEmpty(), qPrintable(QStringLiteral("%1 of 80 libraries lost: %2").arg(lost.size()).arg(lost.join(' '))));
    QCOMPARE(names.size(), 81);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--list-writer"))
        return listWriter(args.value(2), args.value(3), args.value(4).toInt());
    if (args.value(1) == QLatin1String("--lock-taker"))
        return lockTaker(args.value(2), args.value(3).toInt());
    if (args.value(1) == QLatin1String("--index-writer"))
        return indexWriter(args.value(2), args.value(3), args.value(4).toInt());
    TestCachedShare t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_cachedshare.moc"
