// The list file and library index components: edits by position, the
// checked atomic rewrite, name and label checks, the locked index rewrite,
// and what survives a rewrite that is killed, fails half-way, or meets
// another process's.
#include "library/index.h"
#include "library/listchange.h"
#include "library/listfile.h"
#include "filecore/filelock.h"
#include "filecore/folder.h"
#include "filecore/machine.h"
#include "platform/messagebox.h"
#include "filecore/textcodec.h"
#include "platform/profile.h"
#include "filecore/textfile.h"
#include "../support/childprocess.h"
#include "../support/fileage.h"
#include "../support/filebytes.h"
#include "../support/filesizelimit.h"
#include "../support/lockfilter.h"
#include "../support/otheruser.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <csignal>
#include <cstdio>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using library::ListChange;
using library::ListWrite;
using library::IndexChange;

namespace {

// The index of the master folder that holds `ini`, as every window reads it
// and changes it.
library::MasterFolder masterOf(const QString &ini) { return library::MasterFolder(QFileInfo(ini).absolutePath()); }

QStringList indexNames(const QString &ini) { return library::Index(masterOf(ini)).names(); }

std::optional<QStringList> updateIndex(const QString &ini, const IndexChange &change, QString *error = nullptr,
                                       int waitMs = platform::FileLock::kWaitMs)
{
    return library::changeIndex(masterOf(ini), change, error, waitMs);
}

QByteArray crlf(const QStringList &lines)
{
    QByteArray out;
    for (const QString &l : lines)
        out += l.toUtf8() + "\r\n";
    return out;
}

QStringList manyLines(const QString &tag, int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QStringLiteral("/lib/%1/drawing%2.dwg;%1 %2").arg(tag).arg(i);
    return out;
}

// Runs `check` in a child that an alarm ends: a read that waits on a pipe
// fails the test rather than hang the suite.
bool withinSeconds(unsigned seconds, const std::function<bool()> &check)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(seconds);
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

QString numbered(const QString &prefix, int i)
{
    return QStringLiteral("%1%2").arg(prefix).arg(i, 3, 10, QLatin1Char('0'));
}

// The list at `path` as a window that opens it now shows it.
library::ListFile opened(const QString &path)
{
    library::ListFile list = library::ListFile::atPath(path);
    (void)list.refresh();   // one that cannot be read has no lines, as a case may want
    return list;
}

// A change as a window asks for it of the lines it shows: each line it
// names carried as shown.
using Asked = std::function<ListChange(const library::ListLines &)>;

library::ShownLine shownAt(const library::ListLines &lines, int row) { return lines.shownLine(row, library::View::All); }
Asked removing(int row)
{
    return [=](const library::ListLines &l) { return ListChange::remove(shownAt(l, row)); };
}
Asked swapping(int upper)
{
    return [=](const library::ListLines &l) { return ListChange::swapWithNext(shownAt(l, upper), shownAt(l, upper + 1)); };
}
Asked relabelling(int row, const QString &label)
{
    return [=](const library::ListLines &l) { return ListChange::relabel(shownAt(l, row), label); };
}
Asked removingAll()
{
    return [](const library::ListLines &) { return ListChange::removeAll(); };
}

// `change` made by a window that has just opened the list.
ListWrite changeNow(const QString &path, const Asked &change)
{
    library::ListFile list = opened(path);
    return list.change(list.lines(), change(list.lines()));
}

// `drawings` added by a window that has just opened the list.
ListWrite addNow(const QString &path, const QStringList &drawings)
{
    library::ListFile list = opened(path);
    const library::ListLines &lines = list.lines();
    return list.add(lines, shownAt(lines, lines.count(library::View::All) - 1), drawings);
}

// Every line of the list, decoded.
QStringList linesOf(const QString &path)
{
    const library::ListLines lines = opened(path).lines();
    QStringList out;
    for (int i = 0; i < lines.count(library::View::All); ++i)
        out << lines.text(i, library::View::All);
    return out;
}

// ---- child modes: run by the tests below as separate processes ----

// Relabels the list's first line `count` times as the editor does, a list
// changed meanwhile read again and the change made again.
int relabelFirst(const QString &file, int count)
{
    for (int i = 0; i < count; ++i) {
        for (;;) {
            const ListWrite r = changeNow(file, relabelling(0, i % 2 ? "ODD" : "EVEN"));
            if (r.ok())
                break;
            if (r.outcome() != ListWrite::Changed)
                return 1;
        }
    }
    return 0;
}

// Rewrites the list for ever, as a change of a list does; says "locked" once it
// holds the list's lock for its rewrite number `announceAt`, so the parent
// kills it mid-rewrite.
int rewriteForever(const QString &file, int announceAt)
{
    const QStringList a = manyLines(QStringLiteral("old"), 3000);
    const QStringList b = manyLines(QStringLiteral("new"), 5000);
    for (int n = 1;; ++n) {
        // Only the kill mid-rewrite counts, not how a rewrite ends.
        (void)platform::changeFile(
            file,
            [&](QByteArray &content, bool) {
                platform::LineFile now;
                now.decode(content);
                if (n == announceAt)
                    say("locked");
                content = now.encode(now.lines() == a ? b : a);
                return platform::FileFault{};
            },
            &library::listRewriteFiles);
    }
}

// Holds the file's lock until a line arrives on stdin.
int holdLock(const QString &file)
{
    const platform::FileLock lock(file);
    if (!lock.isLocked())
        return 1;
    say("held");
    char line[8];
    return std::fgets(line, sizeof line, stdin) ? 0 : 1;
}

int addLibraries(const QString &ini, const QString &prefix, int count)
{
    say("started");
    for (int i = 0; i < count; ++i) {
        const QString name = numbered(prefix, i);
        if (!updateIndex(ini, [&](QStringList &names, QString *) { names.append(name); return true; }))
            return 1;
    }
    return 0;
}

// What the options dialog's Ok writes into the shared settings file.
int saveOptions(const QString &ini, int count)
{
    for (int i = 0; i < count; ++i) {
        const QString flag = QString::number(i % 2);
        const bool saved = platform::WritePrivateProfileString("libload", "fds", flag, ini)
            && platform::WritePrivateProfileString("ShopCart", "CartOnly", flag, ini)
            && platform::WritePrivateProfileString("printing", "fontpath", QStringLiteral("/fonts/%1").arg(i), ini)
            && platform::WritePrivateProfileString("FileLog", "WriteLog", flag, ini)
            && platform::WritePrivateProfileString("FileLog", "LogPath", QStringLiteral("/log/%1.csv").arg(i), ini);
        if (!saved)
            return 1;
    }
    return 0;
}

// Adds lines one by one as the editor does: the list as last read, plus one.
// A list someone else changed meanwhile is read again and the line added
// again, as the user does after the editor reloads; any other outcome is a
// failure the user would have been told of.
int addLines(const QString &file, const QString &prefix, int count)
{
    for (int i = 0; i < count; ++i) {
        const QString drawing = numbered(prefix, i) + QStringLiteral(".dwg");
        for (;;) {
            const ListWrite r = addNow(file, {drawing});
            if (r.ok())
                break;
            if (r.outcome() != ListWrite::Changed)
                return 1;
        }
    }
    return 0;
}

} // namespace

class TestLibFiles : public QObject {
    Q_OBJECT
private slots:
    void labelsAndNames_data();
    void labelsAndNames();
    void libraryNames_data();
    void libraryNames();
    void editsByPosition();
    void rewriteChecksTheFileFirst();
    void aVersionStaysAsItWasRead();
    void rewriteKeepsEachLinesEncoding();
    void newListNeverEmptiesAnExistingOne();
    void indexRewriteKeepsTheRestOfTheFile();
    void indexCountIsTheEntriesThatAreThere_data();
    void indexCountIsTheEntriesThatAreThere();
    void indexRefusalWritesNothing();
    void nulEntryIsWrittenBackWhole();
    void namesReadBackAsTheyWereRead_data();
    void namesReadBackAsTheyWereRead();
    void pipeIndexIsToldAtOnce();
    void indexLinkedOutsideIsReadNeverChanged();
    void indexTooLargeIsNotChanged();
    void unreadableIndexIsNeverRewritten();
    void indexFailureSaysWhatHappened_data();
    void indexFailureSaysWhatHappened();
    void indexChangeWaitsForTheLock();
    void listFailureSaysWhatHappened();
    void killedRewriteLeavesOldOrNew();
    void failedWriteKeepsTheOldList();
    void temporariesRemovedOnlyWhenSurelyDead_data();
    void temporariesRemovedOnlyWhenSurelyDead();
    void concurrentAddsLoseNothing();
    void optionsAndIndexShareOneLock();
    void concurrentListWritersLoseNothing();
    void listWritersWhoseLocksDoNotMeetLoseNothing();
    void whatOneMemberMakesTheOthersCanChange_data();
    void whatOneMemberMakesTheOthersCanChange();

private:
    QTemporaryDir m_dir;
    QString folder(const QString &name)
    {
        QDir().mkpath(m_dir.filePath(name));
        return m_dir.filePath(name);
    }
};

void TestLibFiles::labelsAndNames_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");   // label, or "ok"/"refused"
    QTest::newRow("label plain") << "label" << "/a/Door.dwg" << "DOOR";
    QTest::newRow("label twice") << "label" << "A.dwg.b.dwg" << "A.B";
    QTest::newRow("label thrice") << "label" << "x.dwg.dwg.dwg" << "X.DWG";
    QTest::newRow("label backslash") << "label" << "C:\\lib\\plan.DWG" << "PLAN";
    QTest::newRow("label no ext") << "label" << "/a/readme" << "README";
    QTest::newRow("label semicolon") << "label" << "/a;b/semi;colon.dwg" << "SEMICOLON";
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
    if (kind == QLatin1String("label"))
        QCOMPARE(library::defaultLabel(input), expected);
    else
        QCOMPARE(library::labelProblem(input).isEmpty() ? "ok" : "refused", expected);
}

// The one name rule: what an index entry may be, and what a name typed for
// a new library may be in a folder whose file system takes names of at most
// `limit` bytes. Every file of a library's list (the list, its rewrite
// files, its lock) must fit, or the library could be made and never changed.
void TestLibFiles::libraryNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("entryOk");
    QTest::addColumn<bool>("typedOk");
    const int limit = int(::pathconf(QFile::encodeName(m_dir.path()).constData(), _PC_NAME_MAX));
    // The longest of a list's files: ".<name>.lst.<machine>-<pid>.<random>.tmp".
    const int longest = limit - int(qstrlen("..lst.ffffffff-4194304.ffffffff.tmp"));
    const QString u = QStringLiteral("\u00fc");   // two bytes on disk
    QTest::newRow("ok") << "Doors 2" << true << true;
    QTest::newRow("dots inside") << "a..b" << true << true;
    QTest::newRow("empty") << "" << false << false;
    QTest::newRow("dot") << "." << false << false;
    QTest::newRow("dot dot") << ".." << false << false;
    QTest::newRow("slash") << "a/b" << false << false;
    QTest::newRow("backslash") << "a\\b" << false << false;
    QTest::newRow("control character") << "a\tb" << false << false;
    QTest::newRow("NUL") << QStringLiteral("Do") + QChar(u'\0') + QStringLiteral("ors") << false << false;
    QTest::newRow("leading blank") << " Doors" << true << false;
    QTest::newRow("trailing blank") << "Doors " << true << false;
    QTest::newRow("double quotes") << "\"Doors\"" << true << false;
    QTest::newRow("single quotes") << "'Doors'" << true << false;
    QTest::newRow("longest that fits") << QString(longest, QLatin1Char('a')) << true << true;
    QTest::newRow("one byte too long") << QString(longest + 1, QLatin1Char('a')) << true << false;
    QTest::newRow("246 characters") << QString(246, QLatin1Char('a')) << true << false;
    QTest::newRow("too long in bytes") << u.repeated(longest / 2 + 1) << true << false;
    QTest::newRow("fits in bytes") << u.repeated(longest / 2) << true << true;
}

void TestLibFiles::libraryNames()
{
    QFETCH(QString, name);
    QFETCH(bool, entryOk);
    QFETCH(bool, typedOk);
    const platform::Folder master(m_dir.path());
    QCOMPARE(library::nameProblem(name).isEmpty(), entryOk);
    QCOMPARE(library::listFileName(name).isEmpty(), !entryOk);
    const QString typed = library::newNameProblem(name, master);
    QCOMPARE(typed.isEmpty(), typedOk);
    if (entryOk && !typedOk && name.size() > 200)
        QVERIFY2(typed.contains("too long"), qPrintable(typed));
    // A name taken is one whose list can be changed and added to.
    if (typedOk && name.size() > 100) {
        const QString file = folder("long") + "/" + library::listFileName(name);
        QVERIFY(library::ListFile::atPath(file).create().ok());
        QCOMPARE(addNow(file, {"/d/a.dwg"}).outcome(), ListWrite::Done);
        QCOMPARE(changeNow(file, relabelling(0, "B")).outcome(), ListWrite::Done);
        QVERIFY(QFile::remove(file));
    }
}

void TestLibFiles::editsByPosition()
{
    // Two identical lines: only the one at the position given changes.
    const QStringList lines = {"/d/a.dwg;A", "/d/b.dwg;B", "/d/a.dwg;A", "/d/c.dwg;C"};
    QCOMPARE(ListChange::remove({2, {}}).applied(lines), QStringList({"/d/a.dwg;A", "/d/b.dwg;B", "/d/c.dwg;C"}));
    QCOMPARE(ListChange::swapWithNext({1, {}}, {2, {}}).applied(lines), QStringList({"/d/a.dwg;A", "/d/a.dwg;A", "/d/b.dwg;B", "/d/c.dwg;C"}));
    QCOMPARE(ListChange::relabel({2, {}}, "second a").applied(lines),
             QStringList({"/d/a.dwg;A", "/d/b.dwg;B", "/d/a.dwg;second a", "/d/c.dwg;C"}));
    QCOMPARE(ListChange::relabel({0, {}}, "").applied(QStringList{"/x;y/z.dwg;old"}), QStringList({"/x;y/z.dwg;"}));
    QCOMPARE(ListChange::swapWithNext({3, {}}, {4, {}}).applied(lines), lines);
    QCOMPARE(ListChange::remove({-1, {}}).applied(lines), lines);

    // In a file: only the line at the position changes; every other line
    // keeps its bytes and its own ending, however it was saved.
    const QString file = m_dir.filePath("spliced.lst");
    const QByteArray cp1252 = "C:\\T\xfcr.dwg;T\xdcR";
    const QByteArray start = "/d/a.dwg;A\r\n" + cp1252 + "\n/d/a.dwg;A\r/d/c.dwg;C";
    const struct {
        Asked change;
        QByteArray after;
    } cases[] = {
        {removing(2), "/d/a.dwg;A\r\n" + cp1252 + "\n/d/c.dwg;C"},
        {removing(3), "/d/a.dwg;A\r\n" + cp1252 + "\n/d/a.dwg;A\r"},
        {swapping(0), cp1252 + "\r\n/d/a.dwg;A\n/d/a.dwg;A\r/d/c.dwg;C"},
        {swapping(2), "/d/a.dwg;A\r\n" + cp1252 + "\n/d/c.dwg;C\r/d/a.dwg;A"},
        {relabelling(2, "second a"), "/d/a.dwg;A\r\n" + cp1252 + "\n/d/a.dwg;second a\r/d/c.dwg;C"},
        {relabelling(1, "D"), "/d/a.dwg;A\r\nC:\\T\xc3\xbcr.dwg;D\n/d/a.dwg;A\r/d/c.dwg;C"},
        {removingAll(), ""},
    };
    for (const auto &c : cases) {
        QVERIFY(putBytes(file, start));
        QCOMPARE(changeNow(file, c.change).outcome(), ListWrite::Done);
        QCOMPARE(fileBytes(file), c.after);
    }
    // An addition ends the last line first, and labels what it adds.
    QVERIFY(putBytes(file, start));
    QCOMPARE(addNow(file, {"/d/e.dwg"}).outcome(), ListWrite::Done);
    QCOMPARE(fileBytes(file), start + "\r\n/d/e.dwg;E\r\n");
}

void TestLibFiles::rewriteChecksTheFileFirst()
{
    const QString file = m_dir.filePath("checked.lst");
    const QStringList old = {"/d/a.dwg;A", "/d/b.dwg;B"};
    QVERIFY(platform::writeLines(file, old));

    library::ListFile list = opened(file);
    const library::ListLines shown = list.lines();
    QCOMPARE(list.change(shown, swapping(0)(shown)).outcome(), ListWrite::Done);
    QCOMPARE(fileBytes(file), QByteArray("/d/b.dwg;B\r\n/d/a.dwg;A\r\n"));
    QCOMPARE(QDir(m_dir.path()).entryList({"checked*.ls$"}, QDir::Files), QStringList());

    // The window shows a version that is no longer the file: nothing is
    // written, and the list holds the file's version now.
    QCOMPARE(list.change(shown, ListChange::removeAll()).outcome(), ListWrite::Changed);
    QCOMPARE(fileBytes(file), QByteArray("/d/b.dwg;B\r\n/d/a.dwg;A\r\n"));
    QCOMPARE(list.lines().text(0), QString("/d/b.dwg;B"));

    QCOMPARE(addNow(m_dir.filePath("gone.lst"), {"x.dwg"}).outcome(), ListWrite::Missing);
    QVERIFY(!QFile::exists(m_dir.filePath("gone.lst")));
    QVERIFY(ListWrite(ListWrite::Missing).message(file).contains(file));
}

// A list rewritten in place after a window read it (same file, same size,
// two lines swapped, the modification time put back): the lines the window
// read read the same again; a line it had not read is not read from the new
// content at the old place; the version knows it is gone; and the lines a
// change would touch are held against what the window showed of them, which
// catches a rewrite that even the change time cannot tell (a file system
// that keeps whole seconds).
void TestLibFiles::aVersionStaysAsItWasRead()
{
    const QString file = m_dir.filePath("inplace.lst");
    const QByteArray before = "/d/aa.dwg;Door A\r\n/d/bbbb.dwg;Door B\r\n/d/c.dwg;Door C\r\n";
    const QByteArray after = "/d/bbbb.dwg;Door B\r\n/d/aa.dwg;Door A\r\n/d/c.dwg;Door C\r\n";
    QVERIFY(putBytes(file, before));
    const library::ListLines shown = opened(file).lines();
    QCOMPARE(shown.path(1), QString("/d/bbbb.dwg"));
    const library::ShownLine doorA{0, "/d/aa.dwg;Door A"}, doorB{1, "/d/bbbb.dwg;Door B"}, doorC{2, "/d/c.dwg;Door C"};
    for (const library::ShownLine &line : {doorA, doorB, doorC})
        QVERIFY(shown.holds(before, line));
    QVERIFY(!shown.holds(after, doorB));
    QVERIFY2(shown.holds(after, doorC), "a line the rewrite left as it was holds");

    QVERIFY(rewriteInPlace(file, after));
    QCOMPARE(shown.entry(1), (library::ListEntry{"/d/bbbb.dwg", "Door B"}));
    QVERIFY(!shown.isGone());
    QCOMPARE(shown.entry(0), library::ListEntry());
    QVERIFY(shown.isGone());
    QVERIFY(!shown.isSameVersion(opened(file).lines()));
    QCOMPARE(opened(file).lines().path(0), QString("/d/bbbb.dwg"));
}

// A list Windows and Linux have both added to: each line is read in its
// own encoding, and a rewrite gives the lines it keeps their own bytes back.
// A UTF-16 list is read as UTF-16 and stays UTF-16.
void TestLibFiles::rewriteKeepsEachLinesEncoding()
{
    const QString file = m_dir.filePath("mixed.lst");
    const QByteArray cp1252 = "C:\\Bl\xf6" "cke\\T\xfcr.dwg;T\xdcR";
    const QByteArray utf8 = "/m/Bl\xc3\xb6" "cke/Fl\xc3\xbcgel.dwg;FL\xc3\x9cGEL";
    QVERIFY(putBytes(file, cp1252 + "\r\n/m/plain.dwg;PLAIN\r\n" + utf8 + "\r\n"));
    QCOMPARE(linesOf(file), (QStringList{QStringLiteral("C:\\Bl\u00f6cke\\T\u00fcr.dwg;T\u00dcR"), "/m/plain.dwg;PLAIN",
                                     QStringLiteral("/m/Bl\u00f6cke/Fl\u00fcgel.dwg;FL\u00dcGEL")}));
    QCOMPARE(changeNow(file, removing(1)).outcome(), ListWrite::Done);
    QCOMPARE(fileBytes(file), cp1252 + "\r\n" + utf8 + "\r\n");

    const QString wide = m_dir.filePath("wide.lst");
    const QString text = QStringLiteral("/m/T\u00fcr.dwg;T\u00dcR\r\n/m/b.dwg;B\r\n");
    QVERIFY(putBytes(wide, "\xff\xfe" + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2)));
    QCOMPARE(linesOf(wide), (QStringList{QStringLiteral("/m/T\u00fcr.dwg;T\u00dcR"), "/m/b.dwg;B"}));
    QCOMPARE(changeNow(wide, swapping(0)).outcome(), ListWrite::Done);
    const QString swapped = QStringLiteral("/m/b.dwg;B\r\n/m/T\u00fcr.dwg;T\u00dcR\r\n");
    QCOMPARE(fileBytes(wide), "\xff\xfe" + QByteArray(reinterpret_cast<const char *>(swapped.utf16()), swapped.size() * 2));
}

void TestLibFiles::newListNeverEmptiesAnExistingOne()
{
    const QString file = m_dir.filePath("Existing.lst");
    QVERIFY(platform::writeLines(file, {"/d/a.dwg;A"}));
    QVERIFY(!library::ListFile::atPath(file).create().ok());
    QCOMPARE(fileBytes(file), QByteArray("/d/a.dwg;A\r\n"));
    const QString fresh = m_dir.filePath("Fresh.lst");
    QVERIFY(library::ListFile::atPath(fresh).create().ok());
    QCOMPARE(fileBytes(fresh), QByteArray());
}

void TestLibFiles::indexRewriteKeepsTheRestOfTheFile()
{
    const QString ini = folder("keep") + "/Quorvel.ini";
    QVERIFY(platform::writeLines(ini, {"[Path]", "QVLpath=/x", "[Library]", "libnum=2", "lib1=Zeta", "lib2=Alpha",
                                       "[Printing]", "Fontpath=/f"}));
    QCOMPARE(indexNames(ini), QStringList({"Zeta", "Alpha"}));

    const auto written = updateIndex(ini, [](QStringList &names, QString *) { names.append("mid"); return true; });
    QVERIFY(written);
    QCOMPARE(*written, QStringList({"Alpha", "mid", "Zeta"}));
    QCOMPARE(fileBytes(ini), crlf({"[Path]", "QVLpath=/x", "[Library]", " ", "libnum=3", "lib1=Alpha", "lib2=mid",
                                 "lib3=Zeta", "[Printing]", "Fontpath=/f"}));
}

// A count that does not match the entries (edited by hand, or written by an
// older version) neither invents empty names nor hides libraries: the index
// is the entries that are there, and the next write counts what it writes.
void TestLibFiles::indexCountIsTheEntriesThatAreThere_data()
{
    QTest::addColumn<QStringList>("library");   // the [Library] section as stored
    QTest::addColumn<QStringList>("names");     // as read
    const QStringList three = {"lib1=Alpha", "lib2=Beta", "lib3=Gamma"};
    QTest::newRow("count above the entries") << QStringList{"libnum=5"} + three << QStringList{"Alpha", "Beta", "Gamma"};
    QTest::newRow("largest count") << QStringList{"libnum=2147483647", "lib1=Alpha"} << QStringList{"Alpha"};
    QTest::newRow("negative count") << QStringList{"libnum=-1"} + three << QStringList{"Alpha", "Beta", "Gamma"};
    QTest::newRow("count below the entries") << QStringList{"libnum=1", "lib1=Alpha", "lib2=Beta"} << QStringList{"Alpha", "Beta"};
    QTest::newRow("no count") << three << QStringList{"Alpha", "Beta", "Gamma"};
    QTest::newRow("a gap, an empty name kept") << QStringList{"libnum=4", "lib1=Alpha", "lib2=", "lib4=Delta"}
                                               << QStringList{"Alpha", "", "Delta"};
    QTest::newRow("first of a key wins, any case") << QStringList{"LIB1=Alpha", "lib1=Other", "lib01=Zero"} << QStringList{"Alpha"};
}

// An index holding more entries than are kept is read up to the limit, and
// refused for any change, as an unreadable one is: writing back what was
// read would cut the rest.
void TestLibFiles::indexTooLargeIsNotChanged()
{
    const QString ini = folder("too-large") + "/Quorvel.ini";
    QVERIFY(platform::writeLines(ini, {"[Library]", "lib1=Alpha", "lib32767=Last", "lib32768=Beyond", "lib100000=Far"}));
    const QByteArray before = fileBytes(ini);
    QCOMPARE(indexNames(ini), QStringList({"Alpha", "Last"}));
    const IndexChange changes[] = {
        [](QStringList &n, QString *) { n.append("New"); return true; },
        [](QStringList &n, QString *) { n.removeAll("Alpha"); return true; },
    };
    for (const IndexChange &change : changes) {
        QString error;
        QVERIFY(!updateIndex(ini, change, &error));
        QVERIFY2(error.contains(ini) && error.contains("more than Quorvel keeps"), qPrintable(error));
        QCOMPARE(fileBytes(ini), before);
    }
}

void TestLibFiles::indexCountIsTheEntriesThatAreThere()
{
    QFETCH(QStringList, library);
    QFETCH(QStringList, names);
    const QString ini = folder("count") + "/Quorvel.ini";
    QVERIFY(platform::writeLines(ini, QStringList{"[Library]"} + library + QStringList{"[Printing]", "Fontpath=/f"}));
    QCOMPARE(indexNames(ini), names);

    const auto written = updateIndex(ini, [](QStringList &n, QString *) { n.append("New"); return true; });
    QVERIFY(written);
    QStringList expected = names + QStringList{"New"};
    library::sortNames(expected);
    QCOMPARE(*written, expected);
    QStringList section = {"[Library]", " ", QStringLiteral("libnum=%1").arg(expected.size())};
    for (int k = 0; k < expected.size(); ++k)
        section << QStringLiteral("lib%1=%2").arg(k + 1).arg(expected[k]);
    QCOMPARE(fileBytes(ini), crlf(section + QStringList{"[Printing]", "Fontpath=/f"}));
}

void TestLibFiles::indexRefusalWritesNothing()
{
    const QString ini = folder("refuse") + "/Quorvel.ini";
    QVERIFY(platform::writeLines(ini, {"[Library]", "libnum=1", "lib1=A"}));
    const QByteArray before = fileBytes(ini);
    QString error;
    QVERIFY(!updateIndex(ini, [](QStringList &names, QString *e) { names.clear(); *e = "no"; return false; }, &error));
    QCOMPARE(error, QString("no"));
    QCOMPARE(fileBytes(ini), before);
}

// An entry holding NUL (written by another program) is refused, as every
// bad entry is, and a rewrite gives it back whole: never cut into an entry
// and a stray line.
void TestLibFiles::nulEntryIsWrittenBackWhole()
{
    const QString ini = folder("nul") + "/Quorvel.ini";
    const QByteArray nulEntry("lib1=Do\0ors", 11);
    QVERIFY(putBytes(ini, "[Library]\r\nlibnum=2\r\n" + nulEntry + "\r\nlib2=Alpha\r\n[Printing]\r\nFontpath=/f\r\n"));
    const QString nul = QStringLiteral("Do") + QChar(u'\0') + QStringLiteral("ors");
    QCOMPARE(indexNames(ini), QStringList({nul, "Alpha"}));
    QVERIFY(library::listFilePath(masterOf(ini), nul).isEmpty());
    QVERIFY(library::refusedLibrary(nul).contains("control character"));

    QVERIFY(updateIndex(ini, [](QStringList &n, QString *) { n.append("Beta"); return true; }));
    QCOMPARE(fileBytes(ini), "[Library]\r\n \r\nlibnum=3\r\nlib1=Alpha\r\nlib2=Beta\r\nlib3=Do" + QByteArray(1, '\0')
                                 + "ors\r\n[Printing]\r\nFontpath=/f\r\n");
    QCOMPARE(indexNames(ini), QStringList({"Alpha", "Beta", nul}));
}

// A name another program wrote in quotes, or with blanks around it, is
// read as the quotes give it; a change of the index writes it so that it
// reads back the same, so its list file is still the one it names.
void TestLibFiles::namesReadBackAsTheyWereRead_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("name");
    QTest::newRow("blanks in quotes") << "\" Doors \"" << " Doors ";
    QTest::newRow("a blank in single quotes") << "' Doors'" << " Doors";
    QTest::newRow("quotes in quotes") << "\"\"Doors\"\"" << "\"Doors\"";
    QTest::newRow("single quotes in quotes") << "\"'Doors'\"" << "'Doors'";
    QTest::newRow("blanks outside quotes") << "  \"Doors \"  " << "Doors ";
    QTest::newRow("bare blanks are the reader's") << "  Doors  " << "Doors";
}

void TestLibFiles::namesReadBackAsTheyWereRead()
{
    QFETCH(QString, stored);
    QFETCH(QString, name);
    const QString ini = folder("quoted") + "/Quorvel.ini";
    QVERIFY(platform::writeLines(ini, {"[Library]", "libnum=1", "lib1=" + stored}));
    QCOMPARE(indexNames(ini), QStringList{name});
    QCOMPARE(QFileInfo(library::listFilePath(masterOf(ini), name)).fileName(), name + ".lst");

    // Each change writes back what the one before it wrote.
    QStringList expected{"Beta", name};
    library::sortNames(expected);
    for (int change = 0; change < 2; ++change) {
        QVERIFY(updateIndex(ini, [](QStringList &n, QString *) { n.append("Beta"); n.removeDuplicates(); return true; }));
        QCOMPARE(indexNames(ini), expected);
    }
}

// A pipe at the index's name: every reader is told at once that it cannot
// be read, and no change is tried through it.
void TestLibFiles::pipeIndexIsToldAtOnce()
{
    const QString ini = folder("pipe") + "/Quorvel.ini";
    QVERIFY(::mkfifo(QFile::encodeName(ini).constData(), 0666) == 0);
    QVERIFY(withinSeconds(5, [&] {
        const library::Index index(masterOf(ini));
        QString error;
        const bool refused = !updateIndex(ini, [](QStringList &n, QString *) { n.append("New"); return true; }, &error, 50);
        const bool ok = index.isUnreadable() && index.names().isEmpty()
            && library::unreadableMessage(index).contains(ini + " could not be read") && refused && error.contains(ini);
        if (!ok)
            qWarning() << library::unreadableMessage(index) << error;
        return ok;
    }));
}

// The index is a link to a file outside the master folder (a colleague's,
// the link made by the folder's owner): it is read, since reads may follow
// a link, but a change made by another member of the folder is refused with
// the reason, and the file outside keeps its bytes and mode.
void TestLibFiles::indexLinkedOutsideIsReadNeverChanged()
{
    const QString shared = folder("linked"), outside = folder("victim");
    QVERIFY(openToOthers(m_dir.path(), false) && openToOthers(shared, true) && openToOthers(outside, true));
    const QString victim = outside + "/Quorvel.ini", ini = shared + "/Quorvel.ini";
    QVERIFY(platform::writeLines(victim, {"[Library]", "libnum=1", "lib1=Company"}));
    // Writable by the member, in the member's group: only the link's way out
    // of the folder stops the write.
    const passwd *nobody = ::getpwnam("nobody");
    QVERIFY(nobody && ::chown(QFile::encodeName(victim).constData(), ::geteuid(), nobody->pw_gid) == 0);
    QVERIFY(::chmod(QFile::encodeName(victim).constData(), 0666) == 0);
    QVERIFY(QFile::link(victim, ini));
    const QByteArray before = fileBytes(victim);
    QVERIFY(runAsOtherUser([&] {
        QString error;
        const bool read = indexNames(ini) == QStringList{"Company"};
        const bool refused = !updateIndex(ini, [](QStringList &n, QString *) { n.append("Mine"); return true; }, &error);
        const bool told = error.contains(ini) && error.contains("leads outside the folder");
        if (!read || !refused || !told)
            qWarning() << read << refused << error;
        return read && refused && told;
    }));
    QCOMPARE(fileBytes(victim), before);
    QCOMPARE(QFileInfo(victim).permissions() & QFileDevice::WriteOther, QFileDevice::WriteOther);
}

// Root reads a file of mode 000 all the same: the write runs as another user.
void TestLibFiles::unreadableIndexIsNeverRewritten()
{
    const QString shared = folder("unreadable");
    QVERIFY(openToOthers(m_dir.path(), false) && openToOthers(shared, true));
    const QString ini = shared + "/Quorvel.ini";
    QVERIFY(platform::writeLines(ini, {"[Path]", "QVLpath=/m", "[Library]", "libnum=2", "lib1=Alpha", "lib2=Beta"}));
    const QByteArray before = fileBytes(ini);
    QVERIFY(QFile::setPermissions(ini, {}));
    platform::ScriptedDialogs dialogs;
    QVERIFY(runAsOtherUser([&] {
        QString error;
        const bool refused = !updateIndex(ini, [](QStringList &n, QString *) { n.append("New"); return true; }, &error);
        const bool told = error.contains(ini) && error.contains("could not be read") && dialogs.boxes.isEmpty();
        if (!refused || !told)
            qWarning() << "refused" << refused << error << dialogs.prompts();
        return refused && told;
    }));
    QCOMPARE(fileBytes(ini), before);
}

// Each failure is told once, by the editor, saying what happened and
// naming the file; the index is left as it was.
void TestLibFiles::indexFailureSaysWhatHappened_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("reason");
    QTest::newRow("folder not writable") << "read-only" << "cannot be written to";
    QTest::newRow("disk full") << "full" << "The disk is full.";
    QTest::newRow("in use by another user") << "locked" << "in use by another user";
}

void TestLibFiles::indexFailureSaysWhatHappened()
{
    QFETCH(QString, how);
    QFETCH(QString, reason);
    const QString shared = folder("failing-" + how);
    const QString ini = shared + "/Quorvel.ini";
    QVERIFY(platform::writeLines(ini, {"[Library]", "libnum=1", "lib1=Alpha", "[Printing]", "Fontpath=/fonts/are/here"}));
    const QByteArray before = fileBytes(ini);
    platform::ScriptedDialogs dialogs;
    QString error;
    auto tryAdd = [&] {
        return updateIndex(ini, [](QStringList &n, QString *) { n.append("New"); return true; }, &error, 50).has_value();
    };
    if (how == "read-only") {
        QVERIFY(openToOthers(m_dir.path(), false) && openToOthers(shared, false));
        QVERIFY(runAsOtherUser([&] {
            const bool ok = !tryAdd() && error.contains(ini) && error.contains(reason) && dialogs.boxes.isEmpty();
            if (!ok)
                qWarning() << error << dialogs.prompts();
            return ok;
        }));
    } else if (how == "full") {
        FileSizeLimit limit(before.size() + 4);
        QVERIFY(!tryAdd());
    } else {
        Child holder({"--hold-lock", ini});
        QVERIFY(holder.says("held"));
        QVERIFY(!tryAdd());
    }
    if (how != "read-only") {
        QVERIFY2(error.contains(ini) && error.contains(reason), qPrintable(error));
        QCOMPARE(dialogs.prompts(), QStringList());
    }
    QCOMPARE(fileBytes(ini), before);
}

// A list that cannot be made or changed in a folder that cannot be written
// is named with what happened, and is left as it was; a list that is there
// already is said to be there.
void TestLibFiles::listFailureSaysWhatHappened()
{
    const QString lists = folder("lists-read-only");
    const QString file = lists + "/Doors.lst", fresh = lists + "/New.lst";
    QVERIFY(platform::writeLines(file, {"/d/a.dwg;A"}));
    const QByteArray before = fileBytes(file);
    QVERIFY(openToOthers(m_dir.path(), false) && openToOthers(lists, false));
    QVERIFY(runAsOtherUser([&] {
        const ListWrite made = library::ListFile::atPath(fresh).create();
        const QString madeText = library::listCreateMessage("New", fresh, made.why());
        const ListWrite written = changeNow(file, relabelling(0, "B"));
        const QString writtenText = written.message(file);
        const bool ok = !made.ok() && madeText.contains("\"New\" cannot be made:\r\n" + fresh + "\r\nThe file or its folder cannot be written to.")
            && written.outcome() == ListWrite::Failed
            && writtenText == "The library list could not be written:\r\n" + file
                    + "\r\nThe file or its folder cannot be written to.\r\nIt is unchanged.";
        if (!ok)
            qWarning() << madeText << writtenText;
        return ok;
    }));
    QCOMPARE(fileBytes(file), before);
    QVERIFY(!QFile::exists(fresh));
    const ListWrite made = library::ListFile::atPath(file).create();
    QVERIFY(!made.ok());
    QCOMPARE(library::listCreateMessage("Doors", file, made.why()), "A library list named \"Doors\" already exists:\r\n" + file);
}

// Another process holds the lock: the change waits for it, then is made.
void TestLibFiles::indexChangeWaitsForTheLock()
{
    const QString ini = folder("wait") + "/Quorvel.ini";
    QVERIFY(platform::writeLines(ini, {"[Library]", "libnum=1", "lib1=A"}));
    Child holder({"--hold-lock", ini});
    QVERIFY(holder.says("held"));
    Child adder({"--add-libraries", ini, "B", "1"});
    QVERIFY(adder.says("started"));
    QCOMPARE(indexNames(ini), QStringList({"A"}));
    holder.process.write("go\n");
    QVERIFY(holder.succeeds());
    QVERIFY(adder.succeeds());
    QCOMPARE(indexNames(ini), QStringList({"A", "B000"}));
}

// Killed while it holds the lock and rewrites: the list is the old one or
// the new one, never a mix; the lock goes with the process, and the next
// rewrite clears the leftover temporary file away.
void TestLibFiles::killedRewriteLeavesOldOrNew()
{
    const QString file = folder("killed") + "/killed.lst";
    const QByteArray a = crlf(manyLines("old", 3000));
    const QByteArray b = crlf(manyLines("new", 5000));
    QVERIFY(platform::writeLines(file, manyLines("old", 3000)));
    for (int round = 0; round < 12; ++round) {
        Child child({"--rewrite-forever", file, QString::number(round % 4 + 1)});
        QVERIFY(child.says("locked"));
        ::kill(pid_t(child.process.processId()), SIGKILL);
        QVERIFY(child.process.waitForFinished(60000));
        // Two renewals later: the killed writer's lock is surely its own.
        QVERIFY(ageFolder(folder("killed"), 11));
        const QByteArray now = fileBytes(file);
        QVERIFY2(now == a || now == b, qPrintable(QStringLiteral("round %1: %2 bytes").arg(round).arg(now.size())));
    }
    QCOMPARE(changeNow(file, removing(0)).outcome(), ListWrite::Done);
    QCOMPARE(QDir(folder("killed")).entryList(QDir::Files | QDir::Hidden), QStringList({".killed.lst.lock", "killed.lst"}));
}

void TestLibFiles::failedWriteKeepsTheOldList()
{
    const QString file = m_dir.filePath("limited.lst");
    const QStringList old = manyLines("old", 10);
    QVERIFY(platform::writeLines(file, old));
    const QByteArray before = fileBytes(file);
    ListWrite result;
    {
        // The new list is larger than the file-size limit allows.
        FileSizeLimit limit(4096);
        result = addNow(file, manyLines("new", 2000));
    }
    QCOMPARE(result.outcome(), ListWrite::Failed);
    QVERIFY(result.message(file).contains(file + "\r\nThe disk is full. Making room on it lets the change be made.\r\n"
                                                 "It is unchanged."));
    QCOMPARE(fileBytes(file), before);
    QCOMPARE(QDir(m_dir.path()).entryList({"limited*.ls$"}, QDir::Files), QStringList());
}

// A rewrite killed half-way leaves its ".ls$" file; the next write of that
// list, a rewrite or an addition, removes it once its writer is surely gone
// (a process of this machine that has ended and left it unrenewed for two
// renewals, or a day old), and leaves
// alone those of writers that may still be writing (another machine's,
// whose locks this one may not see) and every other list's, the lists
// whose names begin with this one's among them.
void TestLibFiles::temporariesRemovedOnlyWhenSurelyDead_data()
{
    QTest::addColumn<bool>("adding");
    QTest::newRow("a rewrite") << false;
    QTest::newRow("an addition") << true;
}

void TestLibFiles::temporariesRemovedOnlyWhenSurelyDead()
{
    QFETCH(bool, adding);
    const QString lists = folder(adding ? "stale-add" : "stale");
    const QString file = lists + "/Doors.lst";
    QVERIFY(platform::writeLines(file, {"/d/a.dwg;A"}));
    const qint64 ended = endedProcess();
    const QString here = platform::machineTag(), there = here == "00000000" ? "11111111" : "00000000";
    const auto tempOf = [&](const QString &list, const QString &machine, qint64 pid) {
        return library::listRewriteFiles(list + ".lst").writtenBy(machine, pid, 0x0badcafe);
    };
    struct Planted {
        QString name;
        bool old;
        bool removed;
        qint64 age = 0;   // seconds, when not old
    };
    const QList<Planted> planted{
        {tempOf("Doors", here, ended), false, true, 11},          // this machine, its writer ended
        {tempOf("Doors", here, ::getpid()), false, false},        // this machine, its writer running
        {tempOf("Doors", there, ended), false, false},            // another machine: it may be running there
        {tempOf("Doors", there, ::getpid() + 1), true, true},     // another machine's, a day old
        {"Doors.4242.0badcafe.ls$", false, false},                // an earlier version's: whose, nobody knows
        {"Doors.4242.ls$", true, true},                           // an earlier version's, a day old
        {tempOf("Doors.4242", here, ended), false, false},        // the list "Doors.4242"'s
        {tempOf("Windows", here, ended), false, false},           // another list's
        {"Doors.old.ls$", true, false},                           // no rewrite file at all
    };
    for (const Planted &p : planted)
        QVERIFY(putOldBytes(lists + "/" + p.name, "half", p.old ? 2 * 24 * 3600 : p.age));
    const ListWrite written = adding ? addNow(file, {"/d/b.dwg"}) : changeNow(file, relabelling(0, "B"));
    QCOMPARE(written.outcome(), ListWrite::Done);
    for (const Planted &p : planted)
        QVERIFY2(QFile::exists(lists + "/" + p.name) != p.removed, qPrintable(p.name));
}

void TestLibFiles::concurrentAddsLoseNothing()
{
    const QString ini = folder("shared") + "/Quorvel.ini";
    QVERIFY(platform::writeLines(ini, {"[Path]", "QVLpath=/m", "[Library]", "libnum=1", "lib1=Demo"}));
    Child one({"--add-libraries", ini, "One", "40"});
    Child two({"--add-libraries", ini, "Two", "40"});
    QVERIFY(one.succeeds());
    QVERIFY(two.succeeds());
    const QStringList names = indexNames(ini);
    QCOMPARE(names.size(), 81);
    QCOMPARE(platform::GetPrivateProfileInt("Library", "libnum", -1, ini), 81);
    for (int i = 0; i < 40; ++i) {
        QVERIFY(names.contains(numbered("One", i)));
        QVERIFY(names.contains(numbered("Two", i)));
    }
    QCOMPARE(platform::GetPrivateProfileString("Path", "QVLpath", "", ini), QString("/m"));
}

// The options dialog writes the shared settings file, which is the index's
// file: its writes take the index's lock, and no library added meanwhile is
// lost.
void TestLibFiles::optionsAndIndexShareOneLock()
{
    const QString ini = folder("options") + "/Quorvel.ini";
    QVERIFY(platform::writeLines(ini, {"[Library]", "libnum=1", "lib1=Demo", "[libload]", "fds=1"}));
    Child adder({"--add-libraries", ini, "Lib", "80"});
    Child options({"--save-options", ini, "80"});
    QVERIFY(adder.succeeds());
    QVERIFY(options.succeeds());
    const QStringList names = indexNames(ini);
    QCOMPARE(names.size(), 81);
    QCOMPARE(platform::GetPrivateProfileInt("Library", "libnum", -1, ini), 81);
    for (int i = 0; i < 80; ++i)
        QVERIFY(names.contains(numbered("Lib", i)));
    QCOMPARE(platform::GetPrivateProfileString("printing", "fontpath", "", ini), QString("/fonts/79"));
}

// Two editors adding to one list: every line either was written or its
// editor heard that the list had changed and added it again; none is lost,
// and no write on a sound disk is reported as failed.
void TestLibFiles::concurrentListWritersLoseNothing()
{
    const QString file = folder("lists") + "/Shared.lst";
    QVERIFY(platform::writeLines(file, {"/d/first.dwg;FIRST"}));
    Child one({"--add-lines", file, "One", "100"});
    Child two({"--add-lines", file, "Two", "100"});
    QVERIFY(one.succeeds());
    QVERIFY(two.succeeds());
    const QStringList lines = linesOf(file);
    QCOMPARE(lines.size(), 201);
    for (int i = 0; i < 100; ++i) {
        QCOMPARE(lines.count(numbered("One", i) + ".dwg;" + numbered("ONE", i)), 1);
        QCOMPARE(lines.count(numbered("Two", i) + ".dwg;" + numbered("TWO", i)), 1);
    }
    QCOMPARE(QDir(folder("lists")).entryList({"*.ls$"}, QDir::Files), QStringList());
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    // A writer on a share that keeps each machine's byte-range locks for
    // itself: every lock it asks for is granted, whoever holds it.
    if (args.value(1) == QLatin1String("--unshared-locks")) {
        if (!answerLocksWith(0))
            return 3;
        args.removeAt(1);
    }
    const QString mode = args.value(1);
    if (mode == QLatin1String("--rewrite-forever"))
        return rewriteForever(args.value(2), args.value(3).toInt());
    if (mode == QLatin1String("--hold-lock"))
        return holdLock(args.value(2));
    if (mode == QLatin1String("--add-libraries"))
        return addLibraries(args.value(2), args.value(3), args.value(4).toInt());
    if (mode == QLatin1String("--save-options"))
        return saveOptions(args.value(2), args.value(3).toInt());
    if (mode == QLatin1String("--add-lines"))
        return addLines(args.value(2), args.value(3), args.value(4).toInt());
    if (mode == QLatin1String("--relabel-first"))
        return relabelFirst(args.value(2), args.value(3).toInt());
    TestLibFiles t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_libfiles.moc"

// Two members of a team, each with the common umask 022, share a folder of
// their group (mode 2770). A list, an index or a log that one of them makes
// there the other can change afterwards; in a folder the group may not
// write, a new file keeps the rights the umask gave it.
// Two editors adding to one list and a third relabelling it, each on a
// share that keeps byte-range locks for each machine alone, so that every
// writer is told it holds the lock whatever the others hold. The lock every
// machine sees keeps them apart all the same: every line reported added is
// there once and whole, and the list is never gone from under a writer.
void TestLibFiles::listWritersWhoseLocksDoNotMeetLoseNothing()
{
    if (!withinSeconds(60, [] { return answerLocksWith(0); }))
        QSKIP("This system does not let a test answer its own file locks.");
    const QString file = folder("unshared") + "/Shared.lst";
    QVERIFY(platform::writeLines(file, manyLines("old", 20000)));   // a rewrite that takes a while
    Child one({"--unshared-locks", "--add-lines", file, "One", "100"});
    Child two({"--unshared-locks", "--add-lines", file, "Two", "100"});
    Child relabel({"--unshared-locks", "--relabel-first", file, "50"});
    QVERIFY(one.succeeds());
    QVERIFY(two.succeeds());
    QVERIFY(relabel.succeeds());
    const QStringList lines = linesOf(file);
    QCOMPARE(lines.size(), 20200);
    QCOMPARE(lines.first(), QStringLiteral("/lib/old/drawing0.dwg;ODD"));
    for (int i = 0; i < 100; ++i) {
        QCOMPARE(lines.count(numbered("One", i) + ".dwg;" + numbered("ONE", i)), 1);
        QCOMPARE(lines.count(numbered("Two", i) + ".dwg;" + numbered("TWO", i)), 1);
    }
    QCOMPARE(QDir(folder("unshared")).entryList({"*.ls$"}, QDir::Files), QStringList());
}

void TestLibFiles::whatOneMemberMakesTheOthersCanChange_data()
{
    using Make = std::function<bool(const platform::Folder &, const QString &)>;
    using Change = std::function<bool(const QString &)>;
    QTest::addColumn<QString>("name");
    QTest::addColumn<Make>("make");
    QTest::addColumn<Change>("change");
    const Change rewrite = [](const QString &path) { return platform::replaceFile(path, "/d/b.dwg;B\r\n").ok(); };
    QTest::newRow("a new library's list") << "Team.lst"
                                          << Make([](const platform::Folder &, const QString &path) {
                                                 return library::ListFile::atPath(path).create().ok();
                                             })
                                          << rewrite;
    QTest::newRow("the index, made by its first change")
        << "Quorvel.ini"
        << Make([](const platform::Folder &, const QString &path) {
               return updateIndex(path, [](QStringList &names, QString *) {
                          names << "Team";
                          return true;
                      }).has_value();
           })
        << Change([](const QString &path) {
               return updateIndex(path, [](QStringList &names, QString *) {
                          names << "Other";
                          return true;
                      }).has_value();
           });
    QTest::newRow("a list copied into the folder")
        << "Doors.lst"
        << Make([](const platform::Folder &team, const QString &path) {
               const QString source = QFileInfo(path).absolutePath() + "/../seed";
               return platform::writeLines(source + "/Doors.lst", {"/d/a.dwg;A"})
                   && library::copyNewFile(platform::Folder(source), team, "Doors.lst").ok();
           })
        << rewrite;
    QTest::newRow("a log, made by its first record")
        << "activity.log"
        << Make([](const platform::Folder &, const QString &path) { return platform::appendLines(path, {"one"}).ok(); })
        << Change([](const QString &path) { return platform::appendLines(path, {"two"}).ok(); });
}

void TestLibFiles::whatOneMemberMakesTheOthersCanChange()
{
    using Make = std::function<bool(const platform::Folder &, const QString &)>;
    using Change = std::function<bool(const QString &)>;
    QFETCH(QString, name);
    QFETCH(Make, make);
    QFETCH(Change, change);
    if (::geteuid() != 0)
        QSKIP("Needs root, to work as two members of one group.");
    constexpr uid_t kMaker = 4301, kColleague = 4302;
    constexpr gid_t kTeam = 4300;
    QTemporaryDir top;
    const QString team = top.filePath("team"), own = top.filePath("own");
    QVERIFY(openToOthers(top.path(), false));
    for (const QString &path : {team, own, top.filePath("seed")}) {
        QVERIFY(QDir().mkpath(path));
        QCOMPARE(::chown(QFile::encodeName(path).constData(), path == own ? kMaker : 0, kTeam), 0);
    }
    QCOMPARE(::chmod(QFile::encodeName(team).constData(), 02770), 0);
    QCOMPARE(::chmod(QFile::encodeName(own).constData(), 0755), 0);
    QCOMPARE(::chmod(QFile::encodeName(top.filePath("seed")).constData(), 0777), 0);
    const auto asMember = [&](uid_t uid, const std::function<bool()> &work) {
        return runAsUser(uid, uid, {kTeam}, [&] {
            ::umask(022);
            return work();
        });
    };
    QVERIFY(asMember(kMaker, [&] { return make(platform::Folder(team), team + "/" + name); }));
    QVERIFY(asMember(kColleague, [&] { return change(team + "/" + name); }));
    // The member's own folder, which the group may not write: nothing is given away.
    QVERIFY(asMember(kMaker, [&] { return make(platform::Folder(own), own + "/" + name); }));
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(own + "/" + name).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, mode_t(0644));
}
