// The texts a block insertion sends and the two files the insertion writes.
#include "cad/error.h"
#include "insert/blockcommand.h"
#include "insert/queuelog.h"
#include "insert/queuestep.h"
#include "insert/recordwrites.h"
#include "platform/messagebox.h"
#include "filecore/paths.h"
#include "filecore/filelock.h"
#include "filecore/textfile.h"
#include "../support/filebytes.h"
#include "../support/colleaguehold.h"
#include "../support/filesizelimit.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

using namespace insert;

// Each test gets a fresh temporary folder as its user data folder and the C locale as the default;
// each `_data` slot supplies the rows for the slot of the same name without the suffix.
class TestInsertTexts : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void blockNames_data();
    void blockNames();
    void scales_data();
    void scales();
    void typedScaleInTheDesktopsLocale_data();
    void typedScaleInTheDesktopsLocale();
    void autoScaleFactor_data();
    void autoScaleFactor();
    void lispCommand_data();
    void lispCommand();
    void explodedCommand_data();
    void explodedCommand();
    void explodedCommandRefusesUnsafePaths_data();
    void explodedCommandRefusesUnsafePaths();
    void numbersIgnoreTheLocale();

    void queueAppendsAndNeverRewrites();
    void logHeaderOnlyForANewOrEmptyFile();
    void logKeepsAnExistingFile();
    void logQuotesFieldsAsCsv();
    void logIgnoresBlankOrRelativePaths();
    void logOnlyWhenSwitchedOn();
    void logDateTimeOmitsMidnight();
    void fullDiskLeavesQueueAndLogAsTheyWere();
    void logFolderSwappedForALinkTakesNoRecord();
    void logWaitsForAColleaguesHolderFile_data();
    void logWaitsForAColleaguesHolderFile();
    void waitingRecordsAreKeptAndWrittenInOrder();

private:
    // Owned by the fixture: made in init, deleted in cleanup, and null between tests.
    QTemporaryDir *m_dir = nullptr;
    // Joins a name to the current test's folder. It is only usable between init and cleanup,
    // because it dereferences m_dir.
    QString path(const QString &name) const { return m_dir->filePath(name); }
};

void TestInsertTexts::init()
{
    // A new folder per test, so queue and log files written by one test are never seen by the
    // next.
    m_dir = new QTemporaryDir;
    // Queue files follow this folder, so queueFilePath("ann") becomes <folder>/ann.crt, as
    // queueAppendsAndNeverRewrites checks.
    platform::setUserDataPath(m_dir->path());
    // Reset every time because some tests set a German default. Without this, later tests would
    // read and write numbers with a decimal comma.
    QLocale::setDefault(QLocale::c());
}

void TestInsertTexts::cleanup()
{
    // Deleting the QTemporaryDir removes the folder together with every queue and log file the
    // test wrote.
    delete m_dir;
    m_dir = nullptr;
}

// The expected names are uppercased and lose their folder at either slash kind, even a backslash
// in a "/" path. They lose ".DWG" at most twice, wherever it stands: "a.dwg.dwg.dwg" keeps
// "A.DWG", and "MY.DWGX.dwg" becomes "MYX".
void TestInsertTexts::blockNames_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::newRow("folder and extension") << "/lib/Door.dwg" << "DOOR";
    QTest::newRow("windows path") << "C:\\Lib\\Door.dwg" << "DOOR";
    QTest::newRow("no folder") << "door.DWG" << "DOOR";
    QTest::newRow("two extensions") << "/lib/A.DWG.DWG" << "A";
    QTest::newRow("a third stays") << "/lib/a.dwg.dwg.dwg" << "A.DWG";
    QTest::newRow("inside the name") << "/lib/MY.DWGX.dwg" << "MYX";
    QTest::newRow("backslash in a file name") << "/lib/a\\b.dwg" << "B";
}

void TestInsertTexts::blockNames()
{
    QFETCH(QString, path);
    QTEST(blockName(path), "name");
}

// Typed rows go to typedScale and stored rows to drawingScale. A typed 0 means full size (1). A
// stored value is taken after the last "=", is 1 when missing or empty, and is refused when zero,
// negative or not a plain number.
void TestInsertTexts::scales_data()
{
    QTest::addColumn<bool>("typed");      // typed scale or a stored property
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("scale");    // 0: refused
    QTest::newRow("typed 1.00") << true << "1.00" << 1.0;
    QTest::newRow("typed 0 means full size") << true << "0" << 1.0;
    QTest::newRow("typed 0.00") << true << "0.00" << 1.0;
    QTest::newRow("typed 2.5") << true << " 2.5 " << 2.5;
    QTest::newRow("typed empty") << true << "" << 0.0;
    QTest::newRow("typed word") << true << "abc" << 0.0;
    QTest::newRow("typed negative") << true << "-2" << 0.0;
    QTest::newRow("typed two numbers") << true << "1 2" << 0.0;
    // A carriage return would end the line sent and start a second command, so the whole text is
    // refused.
    QTest::newRow("typed command") << true << "1\r_.erase" << 0.0;
    QTest::newRow("typed infinite") << true << "inf" << 0.0;
    QTest::newRow("typed nan") << true << "nan" << 0.0;
    QTest::newRow("stored Scale=48") << false << "Scale=48" << 48.0;
    QTest::newRow("stored after the last =") << false << "a=b=96" << 96.0;
    QTest::newRow("stored none") << false << "" << 1.0;
    QTest::newRow("stored empty value") << false << "Scale=" << 1.0;
    QTest::newRow("stored 0.125") << false << "Scale=0.125" << 0.125;
    QTest::newRow("stored word") << false << "Scale=abc" << 0.0;
    QTest::newRow("stored zero") << false << "Scale=0" << 0.0;
    QTest::newRow("stored negative") << false << "Scale=-4" << 0.0;
    QTest::newRow("stored architectural") << false << "Scale=1/4\"=1'" << 0.0;
}

void TestInsertTexts::scales()
{
    QFETCH(bool, typed);
    QFETCH(QString, text);
    QFETCH(double, scale);
    const auto got = typed ? typedScale(text) : drawingScale(text);
    // The column uses 0 to mean refused, which is why no row can expect a real 0. On a wrong
    // acceptance the message prints the value that was read.
    if (scale == 0) {
        QVERIFY2(!got, qPrintable(QString::number(got.value_or(0))));
    } else {
        QVERIFY(got);
        QCOMPARE(*got, scale);
    }
}

// German rows show the comma read as the decimal point and "1,500" read as 1.5, never 1500. On a
// point desktop a comma is refused, with a hint that rewrites it with a point.
void TestInsertTexts::typedScaleInTheDesktopsLocale_data()
{
    QTest::addColumn<QLocale>("desktop");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("scale");     // 0: refused
    QTest::addColumn<QString>("problem");  // part of the message when refused
    const QLocale c = QLocale::c(), de(QLocale::German);
    QTest::newRow("comma on a point desktop") << c << "1,5" << 0.0 << "comma where the decimal point belongs.\r\nType it as 1.5.";
    QTest::newRow("comma on a comma desktop") << de << "1,5" << 1.5 << "";
    QTest::newRow("no thousands on a comma desktop") << de << "1,500" << 1.5 << "";
    QTest::newRow("no thousands on a point desktop") << c << "1,500" << 0.0 << "Type it as 1.500.";
    QTest::newRow("point on a comma desktop") << de << "0.5" << 0.5 << "";
    QTest::newRow("empty") << c << " " << 0.0 << "The scale box is empty.";
    QTest::newRow("negative") << de << "-0,5" << 0.0 << "\"-0,5\" is negative.";
    QTest::newRow("word") << c << "abc" << 0.0 << "\"abc\" is not a number.";
    QTest::newRow("comma and word") << c << "1,x" << 0.0 << "\"1,x\" is not a number.";
}

// A scale typed as the desktop writes numbers is read as that number; one
// that cannot be read is told what is wrong with it.
void TestInsertTexts::typedScaleInTheDesktopsLocale()
{
    QFETCH(QLocale, desktop);
    QFETCH(QString, text);
    QFETCH(double, scale);
    QFETCH(QString, problem);
    // setDefault is process-wide; init puts C back before the next test.
    QLocale::setDefault(desktop);
    const auto got = typedScale(text);
    // value_or(0) folds a refusal into the column's 0 marker.
    QCOMPARE(got.value_or(0), scale);
    // typedScale and typedScaleProblem must agree: a refused text must have a message containing
    // the expected fragment, and an accepted one must have an empty message.
    if (scale == 0)
        QVERIFY2(typedScaleProblem(text).contains(problem), qPrintable(typedScaleProblem(text)));
    else
        QCOMPARE(typedScaleProblem(text), QString());
}

// The factor is dimscale over the stored scale, with a dimscale of 0 read as 1. For example 48/96
// gives 0.5 and 0 over 4 gives 1/4 = 0.25. A negative dimscale is refused, shown here as -1.
void TestInsertTexts::autoScaleFactor_data()
{
    QTest::addColumn<double>("dimscale");
    QTest::addColumn<double>("stored");
    QTest::addColumn<double>("factor");
    QTest::newRow("equal") << 48.0 << 48.0 << 1.0;
    QTest::newRow("half") << 48.0 << 96.0 << 0.5;
    QTest::newRow("no stored scale") << 48.0 << 1.0 << 48.0;
    QTest::newRow("dimscale 0 counts as 1") << 0.0 << 1.0 << 1.0;
    QTest::newRow("dimscale 0 over 4") << 0.0 << 4.0 << 0.25;
    QTest::newRow("negative refused") << -48.0 << 1.0 << -1.0;
}

void TestInsertTexts::autoScaleFactor()
{
    QFETCH(double, dimscale);
    QFETCH(double, stored);
    // -1 can only stand for refusal, since no accepted row expects a negative factor.
    QTEST(insert::autoScaleFactor(dimscale, stored).value_or(-1), "factor");
}

// The expected command quotes the path with a backslash before each quote and backslash. It
// follows the path with "X", "Y", "Z" strings, each with the scale, and no blanks between the
// strings. It ends with a carriage return.
void TestInsertTexts::lispCommand_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QString>("command");
    QTest::newRow("plain") << "/lib/Door.dwg" << 1.0
                           << "(command \"_.-insert\" \"/lib/Door.dwg\"\"X\"\"1\"\"Y\"\"1\"\"Z\"\"1\")\r";
    QTest::newRow("scale 0.5") << "/lib/Door.dwg" << 0.5
                               << "(command \"_.-insert\" \"/lib/Door.dwg\"\"X\"\"0.5\"\"Y\"\"0.5\"\"Z\"\"0.5\")\r";
    QTest::newRow("blank and semicolon") << "/my lib/a;b.dwg" << 2.0
                                         << "(command \"_.-insert\" \"/my lib/a;b.dwg\"\"X\"\"2\"\"Y\"\"2\"\"Z\"\"2\")\r";
    QTest::newRow("quote and backslash escaped")
        << "/lib/a\"b\\c.dwg" << 1.0 << "(command \"_.-insert\" \"/lib/a\\\"b\\\\c.dwg\"\"X\"\"1\"\"Y\"\"1\"\"Z\"\"1\")\r";
    // The injected quote is escaped, so "(command \"_.erase" stays text inside the path string
    // instead of becoming a second command.
    QTest::newRow("a quote cannot close the string")
        << "/lib/x\")(command \"_.erase" << 1.0
        << "(command \"_.-insert\" \"/lib/x\\\")(command \\\"_.erase\"\"X\"\"1\"\"Y\"\"1\"\"Z\"\"1\")\r";
}

void TestInsertTexts::lispCommand()
{
    QFETCH(QString, path);
    QFETCH(double, scale);
    QTEST(lispInsertCommand(path, scale), "command");
}

// The command is four lines ended by carriage returns: the command name, "*" and the path, the
// point as x,y,z, and the scale. A path with a blank is quoted with the star inside the quotes;
// semicolons, backslashes and stars in names stay as they are.
void TestInsertTexts::explodedCommand_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("command");
    QTest::newRow("plain") << "/lib/Door.dwg" << "_.-insert\r*/lib/Door.dwg\r1.5,-2,0\r2\r";
    QTest::newRow("blank quoted") << "/my lib/Door.dwg" << "_.-insert\r\"*/my lib/Door.dwg\"\r1.5,-2,0\r2\r";
    QTest::newRow("semicolon and backslash kept") << "/lib/a;b\\c.dwg" << "_.-insert\r*/lib/a;b\\c.dwg\r1.5,-2,0\r2\r";
    QTest::newRow("star inside a name kept") << "/lib/a*b.dwg" << "_.-insert\r*/lib/a*b.dwg\r1.5,-2,0\r2\r";
}

void TestInsertTexts::explodedCommand()
{
    QFETCH(QString, path);
    // The point (1.5, -2, 0) with scale 2 is written as "1.5,-2,0" and "2".
    QTEST(explodedInsertCommand(path, cad::Point{1.5, -2, 0}, 2), "command");
}

// The line format cannot carry these characters: a quote cannot sit inside the quoted path, and a
// carriage return or line feed would end the line (the carriage return row then carries
// "_.erase"). A tab is refused as well.
void TestInsertTexts::explodedCommandRefusesUnsafePaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("double quote") << "/lib/a\"b.dwg";
    QTest::newRow("carriage return") << "/lib/a\r_.erase\r.dwg";
    QTest::newRow("line feed") << "/lib/a\nb.dwg";
    QTest::newRow("tab") << "/lib/a\tb.dwg";
}

void TestInsertTexts::explodedCommandRefusesUnsafePaths()
{
    QFETCH(QString, path);
    // Each row must throw cad::Error instead of returning a command.
    QVERIFY_THROWS_EXCEPTION(cad::Error, explodedInsertCommand(path, {}, 1));
}

// Even with a German default, numbers keep the decimal point. A comma decimal would also split the
// exploded point's coordinates, which are separated by commas.
void TestInsertTexts::numbersIgnoreTheLocale()
{
    QLocale::setDefault(QLocale(QLocale::German));
    QCOMPARE(lispInsertCommand(QStringLiteral("/a.dwg"), 0.25),
             QStringLiteral("(command \"_.-insert\" \"/a.dwg\"\"X\"\"0.25\"\"Y\"\"0.25\"\"Z\"\"0.25\")\r"));
    QCOMPARE(explodedInsertCommand(QStringLiteral("/a.dwg"), {1.25, 2.5, 0}, 0.5),
             QStringLiteral("_.-insert\r*/a.dwg\r1.25,2.5,0\r0.5\r"));
}

// queueFilePath maps a login to <user data folder>/<login>.crt. Appends go after the existing
// lines, which are never rewritten.
void TestInsertTexts::queueAppendsAndNeverRewrites()
{
    const QString file = queueFilePath(QStringLiteral("ann"));
    QCOMPARE(file, path(QStringLiteral("ann.crt")));
    QVERIFY(platform::writeLines(file, {QStringLiteral("/old/one.dwg")}));
    QVERIFY(appendToQueue(QStringLiteral("ann"), QStringLiteral("/lib/a;b.dwg")));
    QVERIFY(appendToQueue(QStringLiteral("ann"), QStringLiteral("/my lib/c.dwg")));
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Comparing exact bytes checks the CRLF ending of every line, including the line that was
    // already there.
    QCOMPARE(f.readAll(), QByteArray("/old/one.dwg\r\n/lib/a;b.dwg\r\n/my lib/c.dwg\r\n"));
    // Another user has a queue of their own.
    QVERIFY(appendToQueue(QStringLiteral("bob"), QStringLiteral("/x.dwg")));
    QCOMPARE(platform::readLines(path(QStringLiteral("bob.crt"))), QStringList{QStringLiteral("/x.dwg")});
}

// A header of three lines (title, column names, blank) comes before the first record. It is
// written only when the file is missing or empty, never again on later appends.
void TestInsertTexts::logHeaderOnlyForANewOrEmptyFile()
{
    const QString log = path(QStringLiteral("log.csv"));
    QVERIFY(appendToLog(log, QStringLiteral("r1,")));
    QVERIFY(appendToLog(log, QStringLiteral("r2,")));
    const QByteArray expected("Quorvel Log File,\r\nDate:,Login:,DWG:,Method:,\r\n\r\nr1,\r\nr2,\r\n");
    QFile f(log);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), expected);
    f.close();
    // Deleted: made again with its header. Emptied: the header comes back.
    for (bool remove : {true, false}) {
        if (remove)
            QVERIFY(QFile::remove(log));
        else
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.close();
        QVERIFY(appendToLog(log, QStringLiteral("r3,")));
        // Only the first four lines are checked: the header and the new record.
        QCOMPARE(platform::readLines(log).mid(0, 4),
                 (QStringList{"Quorvel Log File,", "Date:,Login:,DWG:,Method:,", "", "r3,"}));
    }
}

// A file that already has content is appended to as it is, with no header added, even though it
// has none.
void TestInsertTexts::logKeepsAnExistingFile()
{
    const QString log = path(QStringLiteral("log.csv"));
    QVERIFY(platform::writeLines(log, {QStringLiteral("kept line")}));
    QVERIFY(appendToLog(log, QStringLiteral("new,")));
    QCOMPARE(platform::readLines(log), (QStringList{"kept line", "new,"}));
}

// A record is date, login, drawing and method, each followed by a comma. A field is quoted when it
// holds a comma, a quote or a line break, with its quotes doubled; semicolons and blanks are left
// unquoted.
void TestInsertTexts::logQuotesFieldsAsCsv()
{
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 7, 9));
    const QString date = logDateTime(when);
    QCOMPARE(logRecord(when, QStringLiteral("ann"), QStringLiteral("/lib/door.dwg"), QStringLiteral("Insert as Block")),
             date + QStringLiteral(",ann,/lib/door.dwg,Insert as Block,"));
    QCOMPARE(logRecord(when, QStringLiteral("ann"), QStringLiteral("/lib/a,b \"c\".dwg"), QStringLiteral("Open/Copy")),
             date + QStringLiteral(",ann,\"/lib/a,b \"\"c\"\".dwg\",Open/Copy,"));
    QCOMPARE(csvField(QStringLiteral("a\r\nb")), QStringLiteral("\"a\r\nb\""));
    QCOMPARE(csvField(QStringLiteral("a;b c")), QStringLiteral("a;b c"));
}

// The working folder is set to the test folder, so a relative write would land where the final
// check looks. Blank and relative paths are refused, and so is a path whose folder is missing;
// that folder must not be created.
void TestInsertTexts::logIgnoresBlankOrRelativePaths()
{
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(m_dir->path());
    for (const QString &bad : {QString(), QStringLiteral(" "), QStringLiteral("log.csv")})
        QVERIFY(!appendToLog(bad, QStringLiteral("r,")));
    QVERIFY(!appendToLog(path(QStringLiteral("no/such/folder/log.csv")), QStringLiteral("r,")));
    // The old working folder is restored before the check, so later tests are unaffected.
    QDir::setCurrent(cwd);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());
}

// The first argument switches logging: 0 writes nothing, not even a header, and 1 writes a record.
// That gives four lines: three of header and one record.
void TestInsertTexts::logOnlyWhenSwitchedOn()
{
    const QString log = path(QStringLiteral("log.csv"));
    const ActivityLog activity;
    logInsertion(0, log, QStringLiteral("ann"), QStringLiteral("/a.dwg"), QStringLiteral("Insert as Block"), activity);
    QVERIFY(!QFile::exists(log));
    logInsertion(1, log, QStringLiteral("ann"), QStringLiteral("/a.dwg"), QStringLiteral("Insert as Block"), activity);
    const QStringList lines = platform::readLines(log);
    QCOMPARE(lines.size(), 4);
    QVERIFY(lines[3].endsWith(QStringLiteral(",ann,/a.dwg,Insert as Block,")));
}

// At exactly midnight only the system locale's short date is written. At any other time the date
// is followed by a space and the time with seconds, ":07:09" here.
void TestInsertTexts::logDateTimeOmitsMidnight()
{
    const QDate day(2024, 3, 5);
    QCOMPARE(logDateTime(QDateTime(day, QTime(0, 0))), QLocale::system().toString(day, QLocale::ShortFormat));
    const QString afternoon = logDateTime(QDateTime(day, QTime(14, 7, 9)));
    QVERIFY2(afternoon.contains(QStringLiteral(":07:09")), qPrintable(afternoon));
    QVERIFY(afternoon.startsWith(QLocale::system().toString(day, QLocale::ShortFormat) + QLatin1Char(' ')));
}

// A full disk: the drawing is not added and the user is told so; the queue
// and the log are left as they were, so the next line joins no half line.
void TestInsertTexts::fullDiskLeavesQueueAndLogAsTheyWere()
{
    // Dialogs are recorded instead of shown; the test reads their titles and prompts afterwards.
    platform::ScriptedDialogs dialogs;
    const QString queue = queueFilePath(QStringLiteral("ann"));
    const QString log = path(QStringLiteral("log.csv"));
    QVERIFY(platform::writeLines(queue, {QStringLiteral("/old/one.dwg")}));
    QVERIFY(appendToLog(log, QStringLiteral("r1,")));
    const QByteArray queueBefore = fileBytes(queue), logBefore = fileBytes(log);
    // The 80-character name makes the new line far longer than the 8 spare bytes the limit allows.
    const QString drawing = QStringLiteral("/lib/") + QString(80, QLatin1Char('d')) + QStringLiteral(".dwg");
    {
        // The limit is scoped to this block; the queueDrawing call after the block runs without
        // it.
        FileSizeLimit limit(std::max(queueBefore.size(), logBefore.size()) + 8);
        QVERIFY(!queueDrawing(QStringLiteral("ann"), drawing, insertButtonQueueTexts()));
        logInsertion(1, log, QStringLiteral("ann"), drawing, QStringLiteral("Insert as Block"), ActivityLog());
    }
    QCOMPARE(fileBytes(queue), queueBefore);
    QCOMPARE(fileBytes(log), logBefore);
    // Two messages in this order: first the queue's, then the log's.
    QCOMPARE(dialogs.titles(), (QStringList{"Drawing Queue", "Activity Log"}));
    for (const QString &expected : {drawing + " was not added to the Drawing Queue.", queue, QStringLiteral("The disk is full.")})
        QVERIFY2(dialogs.prompts().at(0).contains(expected), qPrintable(dialogs.prompts().at(0)));
    for (const QString &expected : {log, QStringLiteral("The disk is full."), drawing})
        QVERIFY2(dialogs.prompts().at(1).contains(expected), qPrintable(dialogs.prompts().at(1)));

    // After the limit ends, the next drawing is a whole line of its own, which proves that no
    // partial line was left behind.
    QVERIFY(queueDrawing(QStringLiteral("ann"), QStringLiteral("/lib/two.dwg"), insertButtonQueueTexts()));
    QCOMPARE(platform::readLines(queue), (QStringList{"/old/one.dwg", "/lib/two.dwg"}));
}

// The log's folder is often shared. Once logging has started, a member who
// swaps that folder for a link to someone's private folder gets no record
// there: records go on into the folder the log was started in.
void TestInsertTexts::logFolderSwappedForALinkTakesNoRecord()
{
    // "private" stands for the folder that the link will point to.
    const QString logs = path(QStringLiteral("logs")), victim = path(QStringLiteral("private"));
    QVERIFY(QDir().mkpath(logs) && QDir().mkpath(victim));
    const QString log = logs + QStringLiteral("/log.csv");
    const ActivityLog activity;
    // The first record creates the log, with its header, in the real folder.
    logInsertion(1, log, QStringLiteral("ann"), QStringLiteral("/a.dwg"), QStringLiteral("Insert as Block"), activity);
    // The real folder is renamed away and a symbolic link with the old name takes its place,
    // pointing at the private folder.
    QVERIFY(QFile::rename(logs, logs + QStringLiteral(".old")));
    QVERIFY(QFile::link(victim, logs));
    logInsertion(1, log, QStringLiteral("ann"), QStringLiteral("/b.dwg"), QStringLiteral("Insert as Block"), activity);
    // Hidden entries are listed too, so no file of any kind may appear in the private folder.
    QCOMPARE(QDir(victim).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    const QStringList lines = platform::readLines(logs + QStringLiteral(".old/log.csv"));
    // Five lines (three of header and two records) show that the second record went into the
    // renamed folder.
    QCOMPARE(lines.size(), 5);
    QVERIFY(lines[4].contains(QStringLiteral("/b.dwg")));
}

void TestInsertTexts::logWaitsForAColleaguesHolderFile_data()
{
    QTest::addColumn<bool>("exists");
    QTest::newRow("a log with records") << true;
    QTest::newRow("no log yet") << false;
}

// A colleague on another computer writes the log: their holder file beside
// it is honoured as every writer of a shared file honours it. A record
// waits for them (here at most 20 ms, then it is in use, naming them), and
// is written once they let go.
void TestInsertTexts::logWaitsForAColleaguesHolderFile()
{
    QFETCH(bool, exists);
    const QString log = path(QStringLiteral("log.csv"));
    if (exists)
        QVERIFY(appendToLog(log, QStringLiteral("r1,")));
    const QByteArray before = fileBytes(log);
    // The colleague's holder file is put beside the log; the log itself is not opened.
    ColleagueHold colleague(log);
    QVERIFY(colleague.isHeld());
    // The lock is tried for at most 20 ms before the append gives up.
    const ActivityLog activity(20);
    platform::FileFault why;
    // The append fails with InUse, and the reason names the holder.
    QVERIFY(!activity.append(log, QStringLiteral("r2,"), &why));
    QCOMPARE(why.kind, platform::FileFault::InUse);
    QVERIFY2(why.reason().contains(QStringLiteral("\"ws7\"")), qPrintable(why.reason()));
    // Whether or not a log existed, its bytes are unchanged; when there was none, no file may
    // appear at all.
    QCOMPARE(fileBytes(log), before);

    colleague.letGo();
    // The same ActivityLog succeeds once the holder file is gone. When no log existed, the header
    // is written before "r2,".
    QVERIFY(activity.append(log, QStringLiteral("r2,"), &why));
    const QStringList lines = platform::readLines(log);
    QCOMPARE(lines.mid(0, 3), (QStringList{"Quorvel Log File,", "Date:,Login:,DWG:,Method:,", ""}));
    QCOMPARE(lines.mid(3), (exists ? QStringList{"r1,", "r2,"} : QStringList{"r2,"}));
}

// Records asked while a colleague holds the log outlive every try of its
// lock (20 ms each here, where the log once gave up): they are kept, the
// inserts that asked go on, and they are written in the order asked once
// the colleague lets go, nobody told of a failure.
void TestInsertTexts::waitingRecordsAreKeptAndWrittenInOrder()
{
    platform::ScriptedDialogs dialogs;
    const QString log = path(QStringLiteral("log.csv"));
    ColleagueHold colleague(log);
    QVERIFY(colleague.isHeld());
    jobs::Jobs jobs;
    // Records that cannot be written yet are kept here; their waiting text is read below.
    RecordWrites records(jobs);
    const ActivityLog activity(20);
    // Each change of the waiting text is counted, so the test can wait until the three records
    // have been tried.
    QSignalSpy tellings(&records, &RecordWrites::waitingChanged);
    QObject context;
    int kept = 0;
    // Three records are asked for. Each callback marks an insert that was allowed to go on,
    // although nothing has been written yet.
    for (const char *drawing : {"/a.dwg", "/b.dwg", "/c.dwg"})
        logInsertionLater(records, 1, log, QStringLiteral("ann"), QString::fromLatin1(drawing),
                          QStringLiteral("Insert as Block"), activity, &context, [&kept] { ++kept; });
    // The test waits for at least four waitingChanged signals, with up to 60 s allowed so a slow
    // run does not fail.
    QVERIFY(QTest::qWaitFor([&] { return tellings.size() >= 4; }, 60000));
    QCOMPARE(kept, 3);
    // The waiting text names the first drawing and the colleague who holds the log.
    QVERIFY2(records.waiting().contains(QStringLiteral("/a.dwg")) && records.waiting().contains(QStringLiteral("\"ws7\"")),
             qPrintable(records.waiting()));
    // While the log is held, the log file is not created.
    QVERIFY(!QFile::exists(log));

    colleague.letGo();
    // Six lines mean the three header lines plus all three records.
    QVERIFY(QTest::qWaitFor([&] { return platform::readLines(log).size() == 6; }, 60000));
    const QStringList lines = platform::readLines(log).mid(3);
    // The records must appear in the order asked: a, b, then c.
    for (int i = 0; i < 3; ++i)
        QVERIFY2(lines[i].contains(QStringLiteral("/%1.dwg").arg(QLatin1Char('a' + i))), qPrintable(lines.join('|')));
    QVERIFY(QTest::qWaitFor([&] { return records.waiting().isEmpty(); }, 60000));
    // Writing the records later does not run their callbacks a second time, and no failure dialog
    // is shown.
    QCOMPARE(kept, 3);
    QCOMPARE(dialogs.titles(), QStringList());
}

// Runs without a GUI, but with a core application whose event loop delivers the signals that
// qWaitFor waits on.
QTEST_GUILESS_MAIN(TestInsertTexts)
#include "test_insert_texts.moc"
