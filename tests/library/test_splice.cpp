// A change of a list written from the old file in bounded memory: the bytes
// it leaves are those of each change, whether the system copies the
// untouched stretches or they are read and written here; a list changed
// under it is refused as before; and a writer killed half-way through leaves
// the list whole, its next change made.
#include "library/listchange.h"
#include "library/listfile.h"
#include "../support/childprocess.h"
#include "../support/fileage.h"
#include "../support/filebytes.h"
#include "../support/lockfilter.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

#include <sys/stat.h>
#include <sys/syscall.h>

using library::ListChange;
using library::ListWrite;
using library::View;

namespace {

constexpr int kNoFilter = 77;

library::ListFile opened(const QString &path)
{
    library::ListFile list = library::ListFile::atPath(path);
    (void)list.refresh();   // one that cannot be read has no lines, as a case may want
    return list;
}

// The change a window asks for, written as the table writes it: "remove 1",
// "swap 0" (the line with the one after it: a Move down of 0, a Move up of
// 1), "relabel 1 Door", "remove all"; each line it names as `lines` shows it.
ListChange asked(const QString &action, const library::ListLines &lines)
{
    const QStringList words = action.split(QLatin1Char(' '));
    const int row = words.value(1).toInt();
    const auto shown = [&](int at) { return lines.shownLine(at, View::All); };
    if (action == QLatin1String("remove all"))
        return ListChange::removeAll();
    if (words.first() == QLatin1String("swap"))
        return ListChange::swapWithNext(shown(row), shown(row + 1));
    if (words.first() == QLatin1String("relabel"))
        return ListChange::relabel(shown(row), words.mid(2).join(QLatin1Char(' ')));
    return ListChange::remove(shown(row));
}

// `action` made by a window that has just opened the list.
ListWrite changeNow(const QString &path, const QString &action)
{
    library::ListFile list = opened(path);
    return list.change(list.lines(), asked(action, list.lines()));
}

ino_t inodeOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

QByteArray numberedLines(int first, int end, const char *ending)
{
    QByteArray out;
    for (int i = first; i < end; ++i)
        out += "/lib/drawing" + QByteArray::number(i) + ".dwg;Drawing " + QByteArray::number(i) + ending;
    return out;
}

// Child mode: makes `action` with the system's own copy refused, as a file
// system without it refuses it; says what came of it.
int changePlainly(const QString &file, const QString &action)
{
    if (!answerCallWith(SYS_copy_file_range, EXDEV))
        return kNoFilter;
    return changeNow(file, action).ok() ? 0 : 1;
}

// Child mode: makes `action`, and is killed as it makes the system call `call`.
int changeKilledAt(const QString &file, const QString &action, long call)
{
    if (!killedAtCall(call))
        return kNoFilter;
    // Killed within it: what it would return is never seen.
    (void)changeNow(file, action);
    return 0;
}

} // namespace

class TestSplice : public QObject {
    Q_OBJECT
private slots:
    void eachChangeLeavesItsBytes_data();
    void eachChangeLeavesItsBytes();
    void aListChangedUnderItIsRefused_data();
    void aListChangedUnderItIsRefused();
    void aWriterKilledHalfWayLeavesTheListWhole_data();
    void aWriterKilledHalfWayLeavesTheListWhole();

private:
    QTemporaryDir m_dir;
};

// Every case twice: the untouched stretches copied by the system, and read
// and written here where the file system has no copy of its own. A change
// that leaves the bytes as they were writes nothing: the file stays the one
// it was.
void TestSplice::eachChangeLeavesItsBytes_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<bool>("plainly");
    const QByteArray crlf = "/d/a.dwg;A\r\n/d/b.dwg;B\r\n/d/c.dwg;C\r\n";
    const QByteArray lf = "/d/a.dwg;A\n/d/b.dwg;B\n/d/c.dwg;C\n";
    const QByteArray unended = "/d/a.dwg;A\r\n/d/b.dwg;B\r\n/d/c.dwg;C";
    const QByteArray bom = "\xEF\xBB\xBF";
    const QByteArray large = numberedLines(0, 60000, "\r\n");   // more than one read of the plain copy
    const struct {
        const char *name;
        QByteArray before;
        const char *action;
        QByteArray after;
    } cases[] = {
        {"remove the first line, CR LF", crlf, "remove 0", "/d/b.dwg;B\r\n/d/c.dwg;C\r\n"},
        {"remove a middle line, LF", lf, "remove 1", "/d/a.dwg;A\n/d/c.dwg;C\n"},
        {"remove the last line, CR LF", crlf, "remove 2", "/d/a.dwg;A\r\n/d/b.dwg;B\r\n"},
        {"remove the last line, without its ending", unended, "remove 2", "/d/a.dwg;A\r\n/d/b.dwg;B\r\n"},
        {"remove the only line, the mark kept", bom + "/d/a.dwg;A\r\n", "remove 0", bom},
        {"remove a line of a large list", large, "remove 30000",
         numberedLines(0, 30000, "\r\n") + numberedLines(30001, 60000, "\r\n")},
        {"move the first line down, LF", lf, "swap 0", "/d/b.dwg;B\n/d/a.dwg;A\n/d/c.dwg;C\n"},
        {"move the last line up, without its ending", unended, "swap 1", "/d/a.dwg;A\r\n/d/c.dwg;C\r\n/d/b.dwg;B"},
        {"move a line down, each ending kept", "/d/a.dwg;A\r\n/d/b.dwg;B\n", "swap 0", "/d/b.dwg;B\r\n/d/a.dwg;A\n"},
        {"move a line past its twin", "/d/a.dwg;A\n/d/a.dwg;A\n", "swap 0", "/d/a.dwg;A\n/d/a.dwg;A\n"},
        {"relabel a middle line, LF", lf, "relabel 1 Door B", "/d/a.dwg;A\n/d/b.dwg;Door B\n/d/c.dwg;C\n"},
        {"relabel the last line, without its ending, its path made UTF-8", "/d/a.dwg;A\r\nC:\\T\xfcr.dwg;T",
         "relabel 1 D", "/d/a.dwg;A\r\nC:\\T\xc3\xbcr.dwg;D"},
        {"relabel with the label it has", crlf, "relabel 1 B", crlf},
        {"remove all, the mark kept", bom + crlf, "remove all", bom},
        {"remove all, LF", lf, "remove all", ""},
        {"remove all of a list without lines", "", "remove all", ""},
    };
    for (const auto &c : cases) {
        for (const bool plainly : {false, true}) {
            QTest::addRow("%s, %s", c.name, plainly ? "read and written" : "copied by the system")
                << c.before << QString::fromLatin1(c.action) << c.after << plainly;
        }
    }
}

void TestSplice::eachChangeLeavesItsBytes()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, action);
    QFETCH(QByteArray, after);
    QFETCH(bool, plainly);
    const QString file = m_dir.filePath(QStringLiteral("Doors.lst"));
    QVERIFY(putBytes(file, before));
    const ino_t was = inodeOf(file);
    if (plainly) {
        Child child({"--change-plainly", file, action});
        QVERIFY(child.process.waitForFinished(60000));
        if (child.process.exitCode() == kNoFilter)
            QSKIP("No system-call filter can be put in place here to take the system's copy away.");
        QCOMPARE(child.process.exitCode(), 0);
    } else {
        QCOMPARE(changeNow(file, action).outcome(), ListWrite::Done);
    }
    QCOMPARE(fileBytes(file), after);
    QCOMPARE(inodeOf(file) == was, after == before);
    QCOMPARE(QDir(m_dir.path()).entryList({"*.ls$"}, QDir::Files | QDir::Hidden), QStringList());
}

// The window showed the list; someone else wrote it before the change: the
// change is refused, their list left as they wrote it, and the list read
// afresh so that the repeat acts on what it holds.
void TestSplice::aListChangedUnderItIsRefused_data()
{
    QTest::addColumn<QString>("action");
    for (const char *action : {"remove 1", "swap 0", "relabel 1 Door", "remove all"})
        QTest::newRow(action) << QString::fromLatin1(action);
}

void TestSplice::aListChangedUnderItIsRefused()
{
    QFETCH(QString, action);
    const QString file = m_dir.filePath(QStringLiteral("Shared.lst"));
    QVERIFY(putBytes(file, "/d/a.dwg;A\r\n/d/b.dwg;B\r\n"));
    library::ListFile list = opened(file);
    const library::ListLines shown = list.lines();
    const ListChange change = asked(action, shown);
    const QByteArray theirs = "/d/a.dwg;A\r\n/d/x.dwg;X\r\n/d/b.dwg;B\r\n";
    QVERIFY(putBytes(file, theirs));

    const ListWrite refused = list.change(shown, change);
    QCOMPARE(refused.outcome(), ListWrite::Changed);
    QCOMPARE(refused.message(file), "The library list was changed by someone else:\r\n" + file
                                        + "\r\nIt has been read again; please repeat your change.");
    QCOMPARE(fileBytes(file), theirs);
    QCOMPARE(list.lines().count(View::All), 3);
    QCOMPARE(QDir(m_dir.path()).entryList({"*.ls$"}, QDir::Files | QDir::Hidden), QStringList());
}

// Killed as it copies the list's untouched stretches into the new file, and
// killed once that file is written, before it takes the list's place: the
// list is the old one, byte for byte. The next change is made, and removes
// the new file the killed writer left.
void TestSplice::aWriterKilledHalfWayLeavesTheListWhole_data()
{
    QTest::addColumn<long>("call");
    QTest::newRow("killed copying") << long(SYS_copy_file_range);
    QTest::newRow("killed before the new file takes the list's place") << long(SYS_fsync);
}

void TestSplice::aWriterKilledHalfWayLeavesTheListWhole()
{
    QFETCH(long, call);
    const QString folder = m_dir.filePath(QStringLiteral("killed-%1").arg(call));
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/killed.lst");
    const QByteArray before = numberedLines(0, 20000, "\r\n");
    QVERIFY(putBytes(file, before));

    Child child({"--change-killed", file, "remove 10000", QString::number(call)});
    QVERIFY(child.process.waitForFinished(60000));
    if (child.process.exitStatus() == QProcess::NormalExit && child.process.exitCode() == kNoFilter)
        QSKIP("No system-call filter can be put in place here to kill a writer.");
    QCOMPARE(child.process.exitStatus(), QProcess::CrashExit);
    QCOMPARE(fileBytes(file), before);
    QCOMPARE(QDir(folder).entryList({"*.ls$"}, QDir::Files | QDir::Hidden).size(), 1);

    // Two renewals later: the killed writer's lock and file are surely its own.
    QVERIFY(ageFolder(folder, 11));
    QCOMPARE(changeNow(file, QStringLiteral("remove 10000")).outcome(), ListWrite::Done);
    QCOMPARE(fileBytes(file), numberedLines(0, 10000, "\r\n") + numberedLines(10001, 20000, "\r\n"));
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({".killed.lst.lock", "killed.lst"}));
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--change-plainly"))
        return changePlainly(args.value(2), args.value(3));
    if (args.value(1) == QLatin1String("--change-killed"))
        return changeKilledAt(args.value(2), args.value(3), args.value(4).toLong());
    TestSplice t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_splice.moc"
