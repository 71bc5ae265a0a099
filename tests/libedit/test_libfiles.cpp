// The list file and library index components: edits by position, the
// checked atomic rewrite, name and label checks, the locked index rewrite,
// and what survives a rewrite that is killed or fails half-way.
#include "libedit/libindex.h"
#include "libedit/liblist.h"
#include "platform/profile.h"
#include "platform/textfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace libedit;

namespace {

// An unreadable or absent file yields the marker "<missing>" rather than empty bytes, so a missing
// file never passes a comparison against an empty or real content.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Builds the exact bytes a written list or index is expected to hold: each line in UTF-8 followed
// by CR LF, e.g. {"a", "b"} gives "a\r\nb\r\n", so a comparison also catches wrong line endings.
QByteArray crlf(const QStringList &lines)
{
    QByteArray out;
    for (const QString &l : lines)
        out += l.toUtf8() + "\r\n";
    return out;
}

// Lines of the form "path;label" that differ by tag and index, e.g. manyLines("old", 2) gives
// "/lib/old/drawing0.dwg;old 0" and "/lib/old/drawing1.dwg;old 1"; different tags and counts make
// two versions of a file easy to tell apart by their bytes.
QStringList manyLines(const QString &tag, int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QStringLiteral("/lib/%1/drawing%2.dwg;%1 %2").arg(tag).arg(i);
    return out;
}

// Child modes: run by the tests below as separate processes.
int rewriteForever(const QString &file)
{
    // Flips the file between the 3000-line and the 5000-line version for as long as the process
    // lives; it never returns and ends only when the parent kills it.
    const QStringList a = manyLines(QStringLiteral("old"), 3000);
    const QStringList b = manyLines(QStringLiteral("new"), 5000);
    for (bool told = false;; told = true) {
        const QStringList now = readListLines(file);
        // The lines just read are passed as the old version, so the check against the file's
        // current content matches and each pass really writes; the result is not looked at.
        rewriteList(file, now, now == a ? b : a);
        // "rewriting" is printed once, after the first rewrite has finished, and the parent waits
        // for that output before it picks a moment to kill.
        if (!told) {
            // The parent kills only a child that is busy rewriting.
            std::fputs("rewriting\n", stdout);
            std::fflush(stdout);
        }
    }
}

// Each name gets its own updateIndex call, so two such processes take and release the index lock
// many times and interleave. Names are zero-padded to three digits, e.g. prefix "One" and i = 7
// give "One007". The first refused update ends the process with 1.
int addLibraries(const QString &ini, const QString &prefix, int count)
{
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("%1%2").arg(prefix).arg(i, 3, 10, QLatin1Char('0'));
        if (!updateIndex(ini, [&](QStringList &names, QString *) { names.append(name); return true; }))
            return 1;
    }
    return 0;
}

} // namespace

// Each case names its own files inside the one temporary folder, so the cases do not see one
// another's files.
class TestLibFiles : public QObject {
    Q_OBJECT
private slots:
    void labelsAndNames_data();
    void labelsAndNames();
    void editsByPosition();
    void rewriteChecksTheFileFirst();
    void newListNeverEmptiesAnExistingOne();
    void indexRewriteKeepsTheRestOfTheFile();
    void indexRefusalWritesNothing();
    void killedRewriteLeavesOldOrNew();
    void failedWriteKeepsTheOldList();
    void concurrentAddsLoseNothing();

private:
    QTemporaryDir m_dir;
};

void TestLibFiles::labelsAndNames_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("input");
    // Rows of kind "label" give the label expected from a path, e.g. "/a/Door.dwg" gives "DOOR";
    // rows of kind "name" and "text" expect only acceptance or refusal.
    QTest::addColumn<QString>("expected");   // label, or "ok"/"refused"
    QTest::newRow("label plain") << "label" << "/a/Door.dwg" << "DOOR";
    QTest::newRow("label twice") << "label" << "A.dwg.b.dwg" << "A.B";
    QTest::newRow("label thrice") << "label" << "x.dwg.dwg.dwg" << "X.DWG";
    QTest::newRow("label backslash") << "label" << "C:\\lib\\plan.DWG" << "PLAN";
    QTest::newRow("label no ext") << "label" << "/a/readme" << "README";
    QTest::newRow("name ok") << "name" << "Doors 2" << "ok";
    QTest::newRow("name dots inside") << "name" << "a..b" << "ok";
    QTest::newRow("name empty") << "name" << "" << "refused";
    QTest::newRow("name slash") << "name" << "a/b" << "refused";
    QTest::newRow("name backslash") << "name" << "a\\b" << "refused";
    QTest::newRow("name dotdot") << "name" << ".." << "refused";
    QTest::newRow("name dot") << "name" << "." << "refused";
    QTest::newRow("name tab") << "name" << "a\tb" << "refused";
    QTest::newRow("text ok") << "text" << "Door, left" << "ok";
    QTest::newRow("text semicolon") << "text" << "a;b" << "refused";
    QTest::newRow("text cr") << "text" << "a\rb" << "refused";
    QTest::newRow("text lf") << "text" << "a\nb" << "refused";
}

void TestLibFiles::labelsAndNames()
{
    QFETCH(QString, kind);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    // "name" rows go through nameProblem and "text" rows through labelProblem; an empty problem
    // string counts as "ok".
    if (kind == QLatin1String("label"))
        QCOMPARE(defaultLabel(input), expected);
    else
        QCOMPARE((kind == QLatin1String("name") ? nameProblem(input) : labelProblem(input)).isEmpty() ? "ok" : "refused", expected);
}

void TestLibFiles::editsByPosition()
{
    // Two identical lines: only the one at the position given changes.
    const QStringList lines = {"/d/a.dwg;A", "/d/b.dwg;B", "/d/a.dwg;A", "/d/c.dwg;C"};
    QCOMPARE(withoutLine(lines, 2), QStringList({"/d/a.dwg;A", "/d/b.dwg;B", "/d/c.dwg;C"}));
    QCOMPARE(swapWithNext(lines, 1), QStringList({"/d/a.dwg;A", "/d/a.dwg;A", "/d/b.dwg;B", "/d/c.dwg;C"}));
    QCOMPARE(relabelled(lines, 2, "second a"), QStringList({"/d/a.dwg;A", "/d/b.dwg;B", "/d/a.dwg;second a", "/d/c.dwg;C"}));
    // The label is taken after the last semicolon, so a path that itself holds a semicolon keeps
    // it.
    QCOMPARE(relabelled({"/x;y/z.dwg;old"}, 0, ""), QStringList({"/x;y/z.dwg;"}));
    // Positions out of range, the last line for a swap or -1 for a removal, give the list back
    // unchanged.
    QCOMPARE(swapWithNext(lines, 3), lines);
    QCOMPARE(withoutLine(lines, -1), lines);
}

void TestLibFiles::rewriteChecksTheFileFirst()
{
    const QString file = m_dir.filePath("checked.lst");
    const QStringList old = {"/d/a.dwg;A", "/d/b.dwg;B"};
    QVERIFY(platform::writeLines(file, old));

    QCOMPARE(rewriteList(file, old, {"/d/b.dwg;B", "/d/a.dwg;A"}), ListWrite::Done);
    QCOMPARE(bytesOf(file), QByteArray("/d/b.dwg;B\r\n/d/a.dwg;A\r\n"));
    QVERIFY(!QFile::exists(rewriteFilePath(file)));
    QVERIFY(rewriteFilePath(file).endsWith("checked.ls$"));

    // The window's copy is out of date: nothing is written.
    QCOMPARE(rewriteList(file, old, {}), ListWrite::Changed);
    QCOMPARE(bytesOf(file), QByteArray("/d/b.dwg;B\r\n/d/a.dwg;A\r\n"));

    // A list that does not exist is reported as Missing and is not created by the attempt.
    QCOMPARE(rewriteList(m_dir.filePath("gone.lst"), {}, {"x;y"}), ListWrite::Missing);
    QVERIFY(!QFile::exists(m_dir.filePath("gone.lst")));
    QVERIFY(listWriteMessage(ListWrite::Missing, file).contains(file));
}

void TestLibFiles::newListNeverEmptiesAnExistingOne()
{
    const QString file = m_dir.filePath("Existing.lst");
    QVERIFY(platform::writeLines(file, {"/d/a.dwg;A"}));
    // Creation refuses a file that already exists and keeps its contents; a new file is made
    // empty.
    QVERIFY(!createListFile(file));
    QCOMPARE(bytesOf(file), QByteArray("/d/a.dwg;A\r\n"));
    const QString fresh = m_dir.filePath("Fresh.lst");
    QVERIFY(createListFile(fresh));
    QCOMPARE(bytesOf(fresh), QByteArray());
}

void TestLibFiles::indexRewriteKeepsTheRestOfTheFile()
{
    const QString ini = m_dir.filePath("keep/Quorvel.ini");
    QDir().mkpath(m_dir.filePath("keep"));
    QVERIFY(platform::writeLines(ini, {"[Path]", "QVLpath=/x", "[Library]", "libnum=3", "lib1=Zeta", "lib2=Alpha",
                                       "[Printing]", "Fontpath=/f"}));
    // A count above the names held reads the missing one as "".
    QCOMPARE(readIndex(ini), QStringList({"Zeta", "Alpha", ""}));

    const auto written = updateIndex(ini, [](QStringList &names, QString *) { names.append("mid"); return true; });
    QVERIFY(written);
    // The names come back ordered without regard to case, the empty name first; the expected bytes
    // show the other sections kept as they were and a line holding one space written after the
    // [Library] header.
    QCOMPARE(*written, QStringList({"", "Alpha", "mid", "Zeta"}));
    QCOMPARE(bytesOf(ini), crlf({"[Path]", "QVLpath=/x", "[Library]", " ", "libnum=4", "lib1=", "lib2=Alpha", "lib3=mid",
                                 "lib4=Zeta", "[Printing]", "Fontpath=/f"}));
    QVERIFY(!QFile::exists(indexLockPath(ini)));
}

void TestLibFiles::indexRefusalWritesNothing()
{
    const QString ini = m_dir.filePath("refuse.ini");
    QVERIFY(platform::writeLines(ini, {"[Library]", "libnum=1", "lib1=A"}));
    const QByteArray before = bytesOf(ini);
    QString error;
    // The change callback clears the names and returns false with a message: the message reaches
    // the caller and the file stays byte for byte the same.
    QVERIFY(!updateIndex(ini, [](QStringList &names, QString *e) { names.clear(); *e = "no"; return false; }, &error));
    QCOMPARE(error, QString("no"));
    QCOMPARE(bytesOf(ini), before);

    // Another process holds the lock: the change waits, then gives up.
    QLockFile other(indexLockPath(ini));
    QVERIFY(other.tryLock());
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {"--add-libraries", ini, "B", "1"});
    QVERIFY(child.waitForStarted());
    // After 300 ms the child still has not written, because the lock is held here; once it is
    // released the child goes on and adds "B000".
    QThread::msleep(300);
    QCOMPARE(readIndex(ini), QStringList({"A"}));
    other.unlock();
    QVERIFY(child.waitForFinished(20000));
    QCOMPARE(child.exitCode(), 0);
    QCOMPARE(readIndex(ini), QStringList({"A", "B000"}));
}

void TestLibFiles::killedRewriteLeavesOldOrNew()
{
    const QString file = m_dir.filePath("killed.lst");
    const QByteArray a = crlf(manyLines("old", 3000));
    const QByteArray b = crlf(manyLines("new", 5000));
    QVERIFY(platform::writeLines(file, manyLines("old", 3000)));
    int sawNew = 0;
    // Over 25 rounds the child is killed at a random moment, 0 to 39 ms after its first rewrite;
    // every time, the file must equal one whole version, never a partly written one.
    for (int round = 0; round < 25; ++round) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {"--rewrite-forever", file});
        QVERIFY(child.waitForReadyRead(20000));
        QThread::msleep(QRandomGenerator::global()->bounded(40));
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished(5000));
        const QByteArray now = bytesOf(file);
        QVERIFY2(now == a || now == b, qPrintable(QStringLiteral("round %1: %2 bytes").arg(round).arg(now.size())));
        sawNew += now == b;
    }
    // The child really was rewriting when it was killed.
    QVERIFY(sawNew > 0);
}

void TestLibFiles::failedWriteKeepsTheOldList()
{
    const QString file = m_dir.filePath("limited.lst");
    const QStringList old = manyLines("old", 10);
    QVERIFY(platform::writeLines(file, old));
    const QByteArray before = bytesOf(file);

    // The file-size limit is set in a forked child only, so it binds nothing but that child's
    // rewrite. SIGXFSZ is ignored so that an oversized write fails with an error instead of ending
    // the process. 2000 new lines are far beyond 4096 bytes; the child exits 0 only if the rewrite
    // reports Failed.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The new list is larger than the file-size limit allows.
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const ListWrite r = rewriteList(file, old, manyLines("new", 2000));
        ::_exit(r == ListWrite::Failed ? 0 : 1);
    }
    int status = 0;
    QCOMPARE(::waitpid(pid, &status, 0), pid);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    // The parent then checks that the old list is intact and that no rewrite file is left behind.
    QCOMPARE(bytesOf(file), before);
    QVERIFY(!QFile::exists(rewriteFilePath(file)));
}

void TestLibFiles::concurrentAddsLoseNothing()
{
    const QString ini = m_dir.filePath("shared/Quorvel.ini");
    QDir().mkpath(m_dir.filePath("shared"));
    QVERIFY(platform::writeLines(ini, {"[Path]", "QVLpath=/m", "[Library]", "libnum=1", "lib1=Demo"}));
    QProcess one, two;
    one.start(QCoreApplication::applicationFilePath(), {"--add-libraries", ini, "One", "40"});
    two.start(QCoreApplication::applicationFilePath(), {"--add-libraries", ini, "Two", "40"});
    QVERIFY(one.waitForFinished(60000) && two.waitForFinished(60000));
    QCOMPARE(one.exitCode(), 0);
    QCOMPARE(two.exitCode(), 0);
    const QStringList names = readIndex(ini);
    // One existing name plus 40 from each process gives 81; libnum must agree, every added name
    // must be there, and the [Path] section must survive all the rewrites.
    QCOMPARE(names.size(), 81);
    QCOMPARE(platform::GetPrivateProfileInt("Library", "libnum", -1, ini), 81);
    for (int i = 0; i < 40; ++i) {
        QVERIFY(names.contains(QStringLiteral("One%1").arg(i, 3, 10, QLatin1Char('0'))));
        QVERIFY(names.contains(QStringLiteral("Two%1").arg(i, 3, 10, QLatin1Char('0'))));
    }
    QCOMPARE(platform::GetPrivateProfileString("Path", "QVLpath", "", ini), QString("/m"));
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The test binary doubles as its own child process: given exactly the arguments
    // "--rewrite-forever FILE" or "--add-libraries INI PREFIX COUNT" it runs that mode instead of
    // the tests.
    if (args.size() == 3 && args[1] == QLatin1String("--rewrite-forever"))
        return rewriteForever(args[2]);
    if (args.size() == 5 && args[1] == QLatin1String("--add-libraries"))
        return addLibraries(args[2], args[3], args[4].toInt());
    TestLibFiles t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_libfiles.moc"
