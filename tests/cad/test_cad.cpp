// The CAD client driving a real headless quorvel-cad process.
#include "support/cad_host.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryFile>
#include <QtTest>

using cadtest::answer;
using cadtest::CadHost;

namespace {

// Registered name used wherever a test looks up or creates the program; the createInstance tests
// show lookups ignore letter case.
const QString kProgId = QStringLiteral("AutoCAD.Application");

// The block insert of the Lisp form: path and the three scales; the
// insertion point is left to the user.
QString lispInsert(const QString &path)
{
    // The path goes through cad::lispString, so quotes, backslashes and control characters cannot
    // end the Lisp string early. The quoted items after it are joined with no blanks, e.g.
    // "C:/Lib/Door.dwg" gives (command "_.-insert" "C:/Lib/Door.dwg""X""1""Y""1""Z""1"), and the
    // trailing carriage return submits the form.
    return QStringLiteral("(command \"_.-insert\" ") + cad::lispString(path)
         + QStringLiteral("\"X\"\"1\"\"Y\"\"1\"\"Z\"\"1\")\r");
}

// Asks the program for a fresh block list on every call, so it reflects what the last command did.
// Names match without letter case. The xref flag must match exactly, so a plain block never counts
// as a reference and the reverse. Layout blocks are skipped, so a new drawing yields false.
bool hasBlock(const cad::Document &doc, const QString &name, bool xref)
{
    // answer waits for the asynchronous result and throws cad::Error when the call failed, which
    // is what the QVERIFY_THROWS_EXCEPTION checks below rely on.
    for (const cad::Block &b : answer(doc.BlocksAsync())) {
        if (b.Name.compare(name, Qt::CaseInsensitive) == 0 && b.IsXRef == xref && !b.IsLayout)
            return true;
    }
    // Also reached when the drawing lists no blocks at all.
    return false;
}

} // namespace

// Each test builds its own CadHost on the stack, so its script, recorded calls and events belong
// to that test alone.
class TestCad : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs init before every test function. Resetting both limits here means a test that
    // lowers one cannot pass the short limit on to the tests after it.
    void init()
    {
        cad::setStartTimeout(20000);
        cad::setCallTimeout(60000);
    }

    // --- command texts ---------------------------------------------------

    void lispString_data()
    {
        // The expected column holds the whole Lisp string literal, surrounding quotes included.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "C:/Lib/Door.dwg" << "\"C:/Lib/Door.dwg\"";
        QTest::newRow("blank") << "C:/My Lib/Door.dwg" << "\"C:/My Lib/Door.dwg\"";
        // A quote becomes backslash-quote, so it stays inside the literal.
        QTest::newRow("quote") << "a\"b" << "\"a\\\"b\"";
        // Every backslash is doubled: two leading backslashes become four, and the single one
        // before Lib becomes two.
        QTest::newRow("backslash") << "\\\\server\\Lib" << "\"\\\\\\\\server\\\\Lib\"";
        // Both quotes are escaped, so the attempted second argument stays part of one literal.
        QTest::newRow("command breakout") << "x\" \"_.erase" << "\"x\\\" \\\"_.erase\"";
        // CR, LF and tab get letter escapes; another control character such as code 1 becomes the
        // three-digit octal \001.
        QTest::newRow("control characters") << QString("a\rb\nc\td") + QChar(1) << "\"a\\rb\\nc\\td\\001\"";
    }
    void lispString()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(cad::lispString(text), expected);
    }

    // Macro items cannot carry escapes, so any character that would end or split an item is
    // refused with cad::Error instead of being rewritten.
    void macroItem_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected"); // null: refused
        QTest::newRow("plain") << "C:/Lib/Door.dwg" << "C:/Lib/Door.dwg";
        // A blank makes the whole item quoted, with the leading star kept inside the quotes.
        QTest::newRow("blank") << "*C:/My Lib/Door.dwg" << "\"*C:/My Lib/Door.dwg\"";
        // An empty text is accepted and stays empty rather than being refused.
        QTest::newRow("empty answer") << "" << "";
        // Backslashes pass through unchanged, unlike in lispString.
        QTest::newRow("backslash") << "C:\\Lib\\Door.dwg" << "C:\\Lib\\Door.dwg";
        QTest::newRow("quote") << "C:/a\"b.dwg" << QString();
        QTest::newRow("CR") << "C:/a\r_.erase" << QString();
        QTest::newRow("LF") << "1\n2" << QString();
        QTest::newRow("tab") << "1\t2" << QString();
        QTest::newRow("other control") << QString("a") + QChar(1) << QString();
        QTest::newRow("DEL") << QString("a") + QChar(0x7f) << QString();
    }
    void macroItem()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // A null expected value marks a refused row, and for those the call must throw.
        if (expected.isNull()) {
            QVERIFY_THROWS_EXCEPTION(cad::Error, cad::macroPath(text));
            return;
        }
        QCOMPARE(cad::macroItem(text), expected);
    }

    // The text must not depend on the locale. It drops trailing zeros, prints negative zero as
    // "0", and gives a third to 15 significant digits.
    void number_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("half") << 0.5 << "0.5";
        QTest::newRow("whole") << 48.0 << "48";
        QTest::newRow("typed 12.50") << 12.5 << "12.5";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("negative zero") << -0.0 << "0";
        QTest::newRow("third") << 1.0 / 3 << "0.333333333333333";
        QTest::newRow("negative") << -2.25 << "-2.25";
    }
    void number()
    {
        QFETCH(double, value);
        QFETCH(QString, expected);
        // A default-constructed QLocale copies the current default, so it can be restored after
        // the check.
        const QLocale saved;
        // With a locale-dependent format, 0.5 would come out as "0,5" here and fail the
        // comparison.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); // decimal comma
        QCOMPARE(cad::number(value), expected);
        QLocale::setDefault(saved);
    }
    void numberRefusesNonFinite()
    {
        // Neither NaN nor infinity yields a number text; both throw.
        QVERIFY_THROWS_EXCEPTION(cad::Error, cad::number(std::numeric_limits<double>::quiet_NaN()));
        QVERIFY_THROWS_EXCEPTION(cad::Error, cad::number(std::numeric_limits<double>::infinity()));
        // The coordinates are joined by commas, each formatted as number would: 10 keeps no
        // decimals and 20.5 keeps one.
        QCOMPARE(cad::pointText(10, 20.5, 0), QStringLiteral("10,20.5,0"));
    }

    // --- finding and starting the program ----------------------------------

    void runningInstanceFailsWhenNoneRuns()
    {
        CadHost host;
        // The host was never started, so no running program can be found.
        QVERIFY_THROWS_EXCEPTION(cad::Error, answer(cad::runningInstanceAsync(kProgId)));
    }

    void runningInstanceReachesTheProgram()
    {
        CadHost host;
        // The version given on the command line is what VersionAsync reports back.
        QVERIFY(host.start({"--cad-version", "16.0s (LMS Tech)"}));
        cad::Application app = answer(cad::runningInstanceAsync(kProgId));
        QCOMPARE(answer(app.VersionAsync()), QStringLiteral("16.0s (LMS Tech)"));
        // The caption names the drawing the program opens at start, Drawing1.dwg.
        QCOMPARE(answer(app.CaptionAsync()), QStringLiteral("Quorvel CAD - [Drawing1.dwg]"));
        QVERIFY(answer(app.VisibleAsync())); // started by the user, not for a client
    }

    void createInstanceByRegisteredName()
    {
        CadHost host;
        // registerAs records a name and its start arguments but launches nothing, so the lookup of
        // a running instance just below still fails.
        host.registerAs(QStringLiteral("AutoCAD.Application.16"), {"--cad-version", "16.2"});
        QVERIFY_THROWS_EXCEPTION(cad::Error, answer(cad::runningInstanceAsync(kProgId)));
        // any letter case
        cad::Application app = answer(cad::createInstanceAsync(QStringLiteral("autocad.application.16")));
        QCOMPARE(answer(app.VersionAsync()), QStringLiteral("16.2"));
        QVERIFY(!answer(app.VisibleAsync())); // a new instance stays hidden until told
        answer(app.setVisibleAsync(true));
        // Although it was created under the versioned name, the started program is then found
        // under the base name.
        QVERIFY(answer(answer(cad::runningInstanceAsync(kProgId)).VisibleAsync()));
    }

    void createInstanceByUnregisteredNameFails()
    {
        CadHost host;
        // Only the ".16" name is registered, so the ".19" request below has no entry to start.
        host.registerAs(QStringLiteral("AutoCAD.Application.16"));
        try {
            answer(cad::createInstanceAsync(QStringLiteral("AutoCAD.Application.19")));
            QFAIL("created an unregistered name");
        } catch (const cad::Error &e) {
            // The message must name the requested class, so the failure says which name was
            // missing.
            QVERIFY2(e.message().contains(QStringLiteral("AutoCAD.Application.19")), qPrintable(e.message()));
        }
        // The "start" events record launches; an empty list shows the failure came before any
        // process was started.
        QVERIFY(host.events("start").isEmpty()); // nothing was started
    }

    // A program that ends before it answers is reported as such, however
    // long its start took; one that never answers, once the limit has passed.
    void createInstanceFailsWhenTheStartGoesWrong_data()
    {
        // start picks the misbehaviour the program acts out, limit is the start timeout in
        // milliseconds, and reason is a part of the expected message.
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("reason");
        // The message gives the limit in seconds: 1500 ms is reported as 1.5 seconds.
        QTest::newRow("never answers") << "hang" << 1500 << "the program did not answer within 1.5 seconds";
        // The two-minute limit shows that an early end is reported at once, without waiting for
        // the limit.
        QTest::newRow("ends at once") << "exit" << 120000 << "the program ended before it answered";
    }
    void createInstanceFailsWhenTheStartGoesWrong()
    {
        QFETCH(QString, start);
        QFETCH(int, limit);
        QFETCH(QString, reason);
        CadHost host;
        // The script is set before the program is launched, as in every test here.
        host.script()["start"] = start;
        host.registerAs(kProgId);
        // Set after init, so the shortened limit holds only for this test.
        cad::setStartTimeout(limit);
        try {
            answer(cad::createInstanceAsync(kProgId));
            QFAIL("created an instance of a program that never answered");
        } catch (const cad::Error &e) {
            QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
        }
        // QTRY_COMPARE polls, because the launch event may arrive after the failure was reported.
        QTRY_COMPARE(host.events("start").size(), 1);
        // A program that never answered is not left behind.
        const qint64 pid = host.events("start").at(0).value("pid").toInteger();
        // Polls until the process is gone: a hung program must be ended by the client, and the
        // "exit" row ends by itself.
        QTRY_VERIFY(!cad::processRunning(pid));
    }

    void registerWritesTheProgramsOwnEntries()
    {
        CadHost host;
        QProcess reg;
        // Runs the program itself with --register, writing into the registry file the client reads
        // its class entries from.
        reg.start(CadHost::program(), {"--register", "--registry", cad::classRegistryFile()});
        // Gives the registration run up to ten seconds to finish.
        QVERIFY(reg.waitForFinished(10000));
        QCOMPARE(reg.exitCode(), 0);
        // Both the base name and the ".20" name must be written.
        for (const QString &name : {kProgId, QStringLiteral("AutoCAD.Application.20")}) {
            const std::optional<cad::ClassEntry> e = cad::findClass(name);
            QVERIFY2(e, qPrintable(name));
            // Canonical paths are compared, so a relative or linked form of the same program still
            // counts as equal.
            QCOMPARE(QFileInfo(e->program).canonicalFilePath(), QFileInfo(CadHost::program()).canonicalFilePath());
        }
        // No entry is written for other version numbers.
        QVERIFY(!cad::findClass(QStringLiteral("AutoCAD.Application.19")));
        // The registered program (with a window, offscreen here) answers.
        const cad::Application app = answer(cad::createInstanceAsync(QStringLiteral("AutoCAD.Application.20")));
        // The program started through the ".20" entry reports version 20.0.
        QCOMPARE(answer(app.VersionAsync()), QStringLiteral("20.0"));
    }

    void theSocketIsPrivate()
    {
        CadHost host;
        QVERIFY(host.start());
        // Every group and other permission bit, so any one of them being set fails the checks.
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                        | QFile::WriteOther | QFile::ExeOther;
        // The folder that holds the socket.
        const QFileInfo folder(QFileInfo(host.socketPath()).path());
        QCOMPARE(folder.permissions() & others, QFile::Permissions());
        // The owner needs read, write and execute on the folder to reach the socket inside it.
        QVERIFY(folder.permissions().testFlags(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // The socket file itself must also carry no group or other bits.
        QCOMPARE(QFileInfo(host.socketPath()).permissions() & others, QFile::Permissions());
    }

    // --- members ---------------------------------------------------------

    void variablesIgnoreLetterCase_data()
    {
        // The value is set under one spelling and read under another, and its type must survive
        // the round trip.
        QTest::addColumn<QString>("setName");
        QTest::addColumn<QString>("getName");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("filedia off") << "Filedia" << "filedia" << QVariant(0);
        QTest::newRow("filedia on") << "FILEDIA" << "FileDia" << QVariant(1);
        // A double, so the type check below tells it apart from an integer.
        QTest::newRow("dimscale") << "dimscale" << "DIMSCALE" << QVariant(48.5);
        // A variable with no special handling must ignore letter case too.
        QTest::newRow("any other") << "Cmdecho" << "CMDECHO" << QVariant(0);
    }
    void variablesIgnoreLetterCase()
    {
        QFETCH(QString, setName);
        QFETCH(QString, getName);
        QFETCH(QVariant, value);
        CadHost host;
        QVERIFY(host.start());
        const cad::Document doc = answer(host.app().ActiveDocumentAsync());
        answer(doc.SetVariableAsync(setName, value));
        const QVariant got = answer(doc.GetVariableAsync(getName));
        QCOMPARE(got, value);
        // QVariant equality compares numbers across types, so an int coming back as a double would
        // pass the QCOMPARE above; the type id is checked separately.
        QCOMPARE(got.typeId(), value.typeId());
    }

    void variablesStartAsAFreshProgramHasThem()
    {
        CadHost host;
        QVERIFY(host.start());
        const cad::Document doc = answer(host.app().ActiveDocumentAsync());
        // The defaults of a newly started program.
        QCOMPARE(answer(doc.GetVariableAsync("filedia")), QVariant(1));
        QCOMPARE(answer(doc.GetVariableAsync("dimscale")).toDouble(), 1.0);
        QCOMPARE(answer(doc.GetVariableAsync("SDI")), QVariant(0));
        // An unknown name throws rather than returning an empty value.
        QVERIFY_THROWS_EXCEPTION(cad::Error, answer(doc.GetVariableAsync("NOSUCHVARIABLE")));
        // 5 is refused for FILEDIA.
        QVERIFY_THROWS_EXCEPTION(cad::Error, answer(doc.SetVariableAsync("FILEDIA", 5)));
        // Text is not converted to a number; the string "0" is refused.
        QVERIFY_THROWS_EXCEPTION(cad::Error, answer(doc.SetVariableAsync("FILEDIA", QStringLiteral("0"))));
        // Neither refused set changed the value.
        QCOMPARE(answer(doc.GetVariableAsync("filedia")), QVariant(1));
    }

    void blocksOfANewDrawingAreTheLayouts()
    {
        CadHost host;
        QVERIFY(host.start());
        const QList<cad::Block> blocks = answer(answer(host.app().ActiveDocumentAsync()).BlocksAsync());
        // A new drawing holds exactly two blocks, in this order.
        QCOMPARE(blocks.size(), 2);
        QCOMPARE(blocks.at(0).Name, QStringLiteral("*Model_Space"));
        QCOMPARE(blocks.at(1).Name, QStringLiteral("*Paper_Space"));
        // Both are layouts and neither is a reference, which is why hasBlock skips layouts.
        for (const cad::Block &b : blocks)
            QVERIFY(b.IsLayout && !b.IsXRef);
    }

    void lispInsertAddsTheBlock()
    {
        CadHost host;
        // The form itself supplies the path and the scales, so only the prompts it leaves open are
        // scripted; an empty text answers a prompt the way Enter does.
        host.script()["input"] = QJsonArray{cadtest::point(1, 2, 0), cadtest::text("")}; // point, rotation
        QVERIFY(host.start());
        const cad::Document doc = answer(host.app().ActiveDocumentAsync());
        answer(doc.SendCommandAsync(lispInsert("C:/Lib/Door.dwg")));
        // The scripted answers let the command finish, so the block is listed.
        QVERIFY(hasBlock(doc, "Door", false));
        // QList::value gives an empty object when no event was recorded, so a missing event fails
        // the comparisons instead of crashing.
        const QJsonObject e = host.events("command").value(0);
        QCOMPARE(e.value("result").toString(), QStringLiteral("done"));
        // The first answer the command read is the bare path: the lispString quoting did not
        // become part of the answer.
        QCOMPARE(e.value("input").toArray().first().toString(), QStringLiteral("C:/Lib/Door.dwg"));
    }

    void macroExplodedInsertAddsNoBlock()
    {
        CadHost host;
        host.script()["input"] = QJsonArray{cadtest::text("")}; // rotation
        QVERIFY(host.start());
        const cad::Document doc = answer(host.app().ActiveDocumentAsync());
        // Every macro item ends with a carriage return. macroPath quotes the path because it
        // contains a blank.
        answer(doc.SendCommandAsync(QStringLiteral("_.-insert\r") + cad::macroPath("*C:/My Lib/Door.dwg")
                        + QStringLiteral("\r1,2,0\r1\r")));
        // Only the two layouts remain, so the starred path added no block.
        QCOMPARE(answer(doc.BlocksAsync()).size(), 2);
        const QJsonObject e = host.events("command").value(0);
        QCOMPARE(e.value("result").toString(), QStringLiteral("done"));
        // The recorded answers are the unquoted path, the point, the one scale, and the scripted
        // Enter for the rotation.
        QCOMPARE(e.value("input").toArray(), (QJsonArray{"*C:/My Lib/Door.dwg", "1,2,0", "1", ""}));
    }

    void xrefAddsAnExternalReference_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QJsonArray>("input");
        // Every option is typed in the form, so only the point is scripted.
        QTest::newRow("lisp attach, all typed")
            << "(command \"._xref\" \"Attach\"\"C:/Lib/Grid.dwg\"\"X\"\"1.00\"\"Y\"\"1.00\"\"Z\"\"1.00\"\"R\"\"0.00\")\r"
            << QJsonArray{cadtest::point(0, 0, 0)};
        // Only the path is typed, so the point, a scale of 2 and two Enters come from the script.
        QTest::newRow("lisp overlay, all prompted")
            << "(command \"._xref\" \"Overlay\"\"C:/Lib/Grid.dwg\")\r"
            << QJsonArray{cadtest::point(0, 0, 0), cadtest::text("2"), cadtest::text(""), cadtest::text("")};
        // The macro gives every answer, so nothing is scripted.
        QTest::newRow("macro attach, nothing prompted")
            << "._xref\rAttach\rC:/Lib/Grid.dwg\r10,20.5,0\rXYZ\r1\r1\r1\r0\r" << QJsonArray{};
    }
    void xrefAddsAnExternalReference()
    {
        QFETCH(QString, command);
        QFETCH(QJsonArray, input);
        CadHost host;
        host.script()["input"] = input;
        QVERIFY(host.start());
        const cad::Document doc = answer(host.app().ActiveDocumentAsync());
        answer(doc.SendCommandAsync(command));
        // The new block must be flagged as an external reference.
        QVERIFY(hasBlock(doc, "Grid", true));
        QCOMPARE(host.events("command").value(0).value("result").toString(), QStringLiteral("done"));
    }

    // The stand-in refuses as the name is read, before asking for a point,
    // and the client sees the refusal with the program's reason; a command
    // it took (waiting for the point, or carried out) is no refusal. What
    // was sent after a refused command is dropped, not read as commands.
    void aRefusedCommandIsSeenWithItsReason_data()
    {
        // blocks seeds the drawing before start; xref tells commandRefusalAsync what kind of
        // command was sent.
        QTest::addColumn<QJsonArray>("blocks");
        QTest::addColumn<QJsonArray>("input");
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("xref");
        // A null refusal means commandRefusalAsync must return no value.
        QTest::addColumn<QString>("refusal");   // null: taken
        const QJsonArray block{QJsonObject{{"name", "Grid"}}};
        const QJsonArray reference{QJsonObject{{"name", "Grid"}, {"xref", true}}};
        // The pause leaves the point to the user, so with no scripted input the command stays
        // waiting.
        const QString lispAttach = "(command \"._xref\" \"Attach\"\"C:/Lib/Grid.dwg\" pause)\r";
        const QString notAReference = "Block Grid already exists and is not an external reference.";
        // A plain block named Grid stops an attach.
        QTest::newRow("attach, a block has the name") << block << QJsonArray{} << lispAttach << true << notAReference;
        QTest::newRow("attach by macro, a block has the name")
            << block << QJsonArray{} << "._xref\rAttach\rC:/Lib/Grid.dwg\r10,20.5,0\rXYZ\r1\r1\r1\r0\r" << true
            << notAReference;
        // No conflict, and the command is still waiting for its point.
        QTest::newRow("attach, waiting for the point") << QJsonArray{} << QJsonArray{} << lispAttach << true << QString();
        QTest::newRow("attach, carried out") << QJsonArray{} << QJsonArray{cadtest::point(0, 0, 0)} << lispAttach << true
                                             << QString();
        // For an insert, a reference with the name is the conflict, and the reason differs.
        QTest::newRow("insert, a reference has the name")
            << reference << QJsonArray{} << lispInsert("C:/Lib/Grid.dwg") << false
            << "Grid is an external reference in this drawing.";
        QTest::newRow("insert, carried out") << QJsonArray{} << QJsonArray{cadtest::point(0, 0, 0), cadtest::text("")}
                                             << lispInsert("C:/Lib/Grid.dwg") << false << QString();
    }
    void aRefusedCommandIsSeenWithItsReason()
    {
        QFETCH(QJsonArray, blocks);
        QFETCH(QJsonArray, input);
        QFETCH(QString, command);
        QFETCH(bool, xref);
        QFETCH(QString, refusal);
        CadHost host;
        host.script()["blocks"] = blocks;
        host.script()["input"] = input;
        QVERIFY(host.start());
        const cad::Document doc = answer(host.app().ActiveDocumentAsync());
        answer(doc.SendCommandAsync(command));
        // The name is passed in capitals while the drawing's block is "Grid".
        const std::optional<QString> seen = answer(cad::commandRefusalAsync(doc, "GRID", xref));
        QCOMPARE(seen.has_value(), !refusal.isNull());
        if (seen)
            QCOMPARE(*seen, refusal);
        // A failure prints the whole event as JSON.
        for (const QJsonObject &e : host.events("command"))
            QVERIFY2(e.value("result").toString() != "unknown", qPrintable(QJsonDocument(e).toJson()));
    }

    void getPointAndGetString()
    {
        CadHost host;
        // Answers are used in order, one for each of the four prompts below.
        host.script()["input"] = QJsonArray{cadtest::point(1.5, -2, 3), cadtest::cancel(), cadtest::text("2 3"),
                                            cadtest::text("a b")};
        QVERIFY(host.start());
        const cad::Utility u = answer(host.app().ActiveDocumentAsync()).Utility();
        const cad::Point p = answer(u.GetPointAsync(QStringLiteral("Specify insertion point: ")));
        QCOMPARE(p.x, 1.5);
        QCOMPARE(p.y, -2.0);
        QCOMPARE(p.z, 3.0);
        // cancelled
        QVERIFY_THROWS_EXCEPTION(cad::Error, answer(u.GetPointAsync(QStringLiteral("Specify insertion point: "))));
        // blank = Enter
        QCOMPARE(answer(u.GetStringAsync(false, QStringLiteral("Enter X Scale Factor <1>:"))), QStringLiteral("2"));
        // With blanks allowed, the whole text comes back.
        QCOMPARE(answer(u.GetStringAsync(true, QStringLiteral("Name:"))), QStringLiteral("a b"));
        // Once the script is used up, the prompt fails instead of waiting.
        QVERIFY_THROWS_EXCEPTION(cad::Error, answer(u.GetPointAsync(QStringLiteral("nothing scripted: "))));
        const QList<cadtest::Call> calls = host.calls("Utility.GetPoint");
        // The recorded call has null in its first argument, ahead of the prompt.
        QCOMPARE(calls.at(0).args, (QJsonArray{QJsonValue(), "Specify insertion point: "}));
    }

    void activeDocumentFailsWithNoDrawingOpen()
    {
        CadHost host;
        // An empty drawing list starts the program with no drawing open.
        host.script()["drawings"] = QJsonArray{};
        QVERIFY(host.start());
        cad::Application app = host.app();
        QVERIFY_THROWS_EXCEPTION(cad::Error, answer(app.ActiveDocumentAsync()));
        // The added drawing becomes active and has the default variables.
        answer(app.Documents().AddAsync());
        QCOMPARE(answer(answer(app.ActiveDocumentAsync()).GetVariableAsync("filedia")), QVariant(1));
    }

    void documentsOpenAddAndClose()
    {
        // XXXXXX is replaced by a unique part; the name still ends in -Door.dwg.
        QTemporaryFile drawing(QDir::tempPath() + "/XXXXXX-Door.dwg");
        // open creates the file on disk, so OpenAsync below finds it.
        QVERIFY(drawing.open());
        CadHost host;
        QVERIFY(host.start());
        cad::Application app = host.app();
        // A path with no file behind it is refused.
        QVERIFY_THROWS_EXCEPTION(cad::Error, answer(app.Documents().OpenAsync(drawing.fileName() + ".missing")));
        // The application reached through a document serves the Documents calls just as app does.
        const cad::Application same = answer(app.ActiveDocumentAsync()).Application();
        const cad::Document opened = answer(same.Documents().OpenAsync(drawing.fileName()));
        const QString name = QFileInfo(drawing.fileName()).fileName();
        // hostState reports the program's state; the opened drawing is now active and is named by
        // its file name alone.
        QCOMPARE(cad::testing::hostState(app).value("active").toString(), name);
        answer(app.Documents().AddAsync());
        // Closed with false and the file's own path.
        answer(opened.CloseAsync(false, drawing.fileName()));
        QVERIFY_THROWS_EXCEPTION(cad::Error, answer(opened.GetVariableAsync("filedia"))); // closed
        // The first drawing and the added Drawing2.dwg remain.
        QCOMPARE(cad::testing::hostState(app).value("documents").toArray(), (QJsonArray{"Drawing1.dwg", "Drawing2.dwg"}));
        // A single-drawing program replaces its drawing.
        answer(answer(app.ActiveDocumentAsync()).SetVariableAsync("SDI", 1));
        answer(app.Documents().OpenAsync(drawing.fileName()));
        // Drawing2.dwg is replaced by the opened file, and the count stays at two.
        QCOMPARE(cad::testing::hostState(app).value("documents").toArray(), (QJsonArray{"Drawing1.dwg", name}));
    }

    void sendCommandReturnsBeforeTheCommandEnds()
    {
        CadHost host; // nothing scripted: the command waits for the user
        QVERIFY(host.start());
        cad::Application app = host.app();
        const cad::Document doc = answer(app.ActiveDocumentAsync());
        // Returns while the command waits at its first unanswered prompt.
        answer(doc.SendCommandAsync(lispInsert("C:/Lib/Door.dwg")));
        QJsonObject state = cad::testing::hostState(app);
        // The command name as sent, without the Lisp wrapper.
        QCOMPARE(state.value("command").toString(), QStringLiteral("_.-insert"));
        QVERIFY(state.value("prompt").toString().startsWith(QStringLiteral("Specify insertion point")));
        QVERIFY(!hasBlock(doc, "Door", false));
        answer(doc.SetVariableAsync("Filedia", 1)); // other calls go on meanwhile

        // typeInput answers the waiting prompt as the user would.
        cad::testing::typeInput(app, "0,0,0");
        cad::testing::typeInput(app, ""); // rotation <0>
        // The answers let the command finish, so the block now exists.
        QVERIFY(hasBlock(doc, "Door", false));
        state = cad::testing::hostState(app);
        // An empty command name means nothing is running.
        QCOMPARE(state.value("command").toString(), QString());
        // At least the point and rotation prompts were shown.
        QVERIFY(host.events("prompt").size() >= 2);
    }

    // CMDACTIVE tells the truth at every stage of a command, and only the
    // program itself sets it.
    void commandActiveFollowsTheCommandLine()
    {
        CadHost host;
        QVERIFY(host.start());
        cad::Application app = host.app();
        const cad::Document doc = answer(app.ActiveDocumentAsync());
        // False before any command was sent.
        QVERIFY(!answer(cad::commandActiveAsync(doc)));
        answer(doc.SendCommandAsync(lispInsert("C:/Lib/Door.dwg")));
        QVERIFY(answer(cad::commandActiveAsync(doc))); // waits for the insertion point
        cad::testing::typeInput(app, "0,0,0");
        QVERIFY(answer(cad::commandActiveAsync(doc))); // waits for the rotation
        // Cancelling ends the command at once.
        cad::testing::cancelInput(app);
        QVERIFY(!answer(cad::commandActiveAsync(doc)));
        // The variable read directly agrees with commandActiveAsync.
        QCOMPARE(answer(doc.GetVariableAsync("cmdactive")), QVariant(0));
        QVERIFY_THROWS_EXCEPTION(cad::Error, answer(doc.SetVariableAsync("CMDACTIVE", 0)));
    }

    void activateIsARequestOfTheApplication()
    {
        CadHost host;
        QVERIFY(host.start());
        answer(host.app().ActivateAsync());
        const QList<cadtest::Call> calls = host.calls("Application.Activate");
        // Exactly one call was recorded, with target 0.
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.at(0).target, 0);
    }

    void aPromptWhileACommandWaitsIsRefused()
    {
        CadHost host;
        QVERIFY(host.start());
        cad::Application app = host.app();
        const cad::Document doc = answer(app.ActiveDocumentAsync());
        answer(doc.SendCommandAsync(lispInsert("C:/Lib/Door.dwg")));
        // While the insert holds the command line, a prompt of the client's own throws.
        QVERIFY_THROWS_EXCEPTION(cad::Error, answer(doc.Utility().GetPointAsync("Specify insertion point: ")));
        cad::testing::cancelInput(app); // Esc ends the waiting command
        // The cancelled command is recorded with result "cancelled".
        QCOMPARE(host.events("command").value(0).value("result").toString(), QStringLiteral("cancelled"));
        QVERIFY(!hasBlock(doc, "Door", false));
    }

    // A path the user cannot control reaches the command as one answer.
    void anEscapedPathIsOneArgument_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("blank") << "C:/My Lib/Door 1.dwg";
        QTest::newRow("quote") << "C:/Lib/Door\"1.dwg";
        QTest::newRow("backslash") << "C:\\Lib\\Door.dwg";
        // Tries to close the string and begin a second form.
        QTest::newRow("second command") << "C:/x\" \"_.erase\" \"all\")\r(command \"_.qsave";
        // Carriage returns that would submit further lines if they were left unescaped.
        QTest::newRow("line break") << "C:/Lib/a\r_.erase\rall\r";
        // Tab, LF, code 1 and Escape.
        QTest::newRow("control characters") << QString("C:/Lib/a\t\n") + QChar(1) + QChar(27) + "b.dwg";
    }
    void anEscapedPathIsOneArgument()
    {
        QFETCH(QString, path);
        CadHost host;
        host.script()["input"] = QJsonArray{cadtest::point(0, 0, 0), cadtest::text("")};
        QVERIFY(host.start());
        answer(answer(host.app().ActiveDocumentAsync()).SendCommandAsync(lispInsert(path)));
        const QList<QJsonObject> commands = host.events("command");
        // Exactly one command ran, so nothing in the path started another.
        QCOMPARE(commands.size(), 1);
        QCOMPARE(commands.at(0).value("result").toString(), QStringLiteral("done"));
        // The first answer equals the path character for character.
        QCOMPARE(commands.at(0).value("input").toArray().at(0).toString(), path);
    }

    void aBlankInAQuotedMacroPathStaysInOneArgument()
    {
        CadHost host;
        // The macro supplies every answer except the last prompt, which the scripted Enter takes.
        host.script()["input"] = QJsonArray{cadtest::text("")};
        QVERIFY(host.start());
        const QString path = QStringLiteral("C:/My Lib/Door 1.dwg");
        const cad::Document doc = answer(host.app().ActiveDocumentAsync());
        // macroPath quotes the path, so its blanks do not split it into several answers.
        answer(doc.SendCommandAsync("._xref\rAttach\r" + cad::macroPath(path) + "\r0,0,0\rXYZ\r1\r1\r1\r"));
        const QList<QJsonObject> commands = host.events("command");
        QCOMPARE(commands.size(), 1);
        // Index 1, because the answer at index 0 is "Attach".
        QCOMPARE(commands.at(0).value("input").toArray().at(1).toString(), path);
    }

    // The stand-in reads texts as the real command line does, so an
    // unescaped quote shows up as the fault it is.
    void anUnescapedQuoteWouldStartAnotherCommand()
    {
        CadHost host;
        QVERIFY(host.start());
        answer(answer(host.app().ActiveDocumentAsync()).SendCommandAsync(
            "(command \"_.-insert\" \"C:/x\" \"_.qsave\" \"y.dwg\" \"0,0\" \"1\" \"1\" \"0\")\r"));
        const QList<QJsonObject> commands = host.events("command");
        // At least one command was recorded; the text after the path may be read as further ones.
        QVERIFY(commands.size() >= 1);
        // The path ends at the first quote.
        QCOMPARE(commands.at(0).value("input").toArray().at(0).toString(), QStringLiteral("C:/x"));
    }

    void everyCallIsRecordedInOrder()
    {
        CadHost host;
        QVERIFY(host.start());
        const cad::Document doc = answer(host.app().ActiveDocumentAsync());
        const QString text = lispInsert("C:/Lib/Door.dwg");
        answer(doc.SetVariableAsync("filedia", 1));
        // Reads back 1, the value just set.
        const QVariant saved = answer(doc.GetVariableAsync("filedia"));
        answer(doc.SetVariableAsync("Filedia", 0));
        answer(doc.SendCommandAsync(text));
        // Puts back the value read before the command.
        answer(doc.SetVariableAsync("Filedia", saved));

        QStringList seen;
        // Without a name, calls returns every recorded call in order; only Document members are
        // kept.
        for (const cadtest::Call &c : host.calls()) {
            if (c.member.startsWith("Document."))
                seen << c.member + ' ' + QString::fromUtf8(QJsonDocument(c.args).toJson(QJsonDocument::Compact));
        }
        // Arguments are recorded with the caller's spelling and types, as compact JSON.
        QCOMPARE(seen, (QStringList{"Document.SetVariable [\"filedia\",1]", "Document.GetVariable [\"filedia\"]",
                                    "Document.SetVariable [\"Filedia\",0]",
                                    "Document.SendCommand " + QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact)),
                                    "Document.SetVariable [\"Filedia\",1]"}));
        QCOMPARE(host.calls("Document.SendCommand").at(0).args.at(0).toString(), text); // byte for byte
    }

    void anInjectedFailureHitsOnlyItsMember()
    {
        CadHost host;
        // The rule fails one call whose member and argument match, with this message.
        host.script()["fail"] = QJsonArray{QJsonObject{
            {"member", "Document.GetVariable"}, {"arg", "dimscale"}, {"message", "DIMSCALE unreadable"}, {"times", 1}}};
        QVERIFY(host.start());
        const cad::Document doc = answer(host.app().ActiveDocumentAsync());
        try {
            // The rule names "dimscale", yet "DimScale" matches it.
            answer(doc.GetVariableAsync("DimScale"));
            QFAIL("no failure");
        } catch (const cad::Error &e) {
            // The program's message reaches the client unchanged.
            QCOMPARE(e.message(), QStringLiteral("DIMSCALE unreadable"));
        }
        // Another variable of the same member is not hit.
        QCOMPARE(answer(doc.GetVariableAsync("filedia")), QVariant(1));
        QCOMPARE(answer(doc.GetVariableAsync("dimscale")).toDouble(), 1.0); // only once
    }

    // A program busy with something else: the call is carried out, late.
    void aLateCallIsCarriedOutLate()
    {
        CadHost host;
        // The rule delays one SetVariable answer by 300 ms instead of failing it.
        host.script()["fail"] = QJsonArray{QJsonObject{{"member", "Document.SetVariable"}, {"lateMs", 300}, {"times", 1}}};
        QVERIFY(host.start());
        const cad::Document doc = answer(host.app().ActiveDocumentAsync());
        QElapsedTimer clock;
        clock.start();
        answer(doc.SetVariableAsync("FILEDIA", 0));
        // The client waited for the late answer rather than giving up.
        QVERIFY(clock.elapsed() >= 300);
        // The late call still took effect.
        QCOMPARE(answer(doc.GetVariableAsync("filedia")), QVariant(0));
    }

    void aCallWithoutAnswerFailsAfterTheCallLimit()
    {
        CadHost host;
        // One Blocks call is never answered.
        host.script()["fail"] = QJsonArray{QJsonObject{{"member", "Document.Blocks"}, {"hang", true}, {"times", 1}}};
        QVERIFY(host.start());
        const cad::Document doc = answer(host.app().ActiveDocumentAsync());
        // Lowered only after start and ActiveDocumentAsync, so those two are not held to it.
        cad::setCallTimeout(500);
        QElapsedTimer clock;
        clock.start();
        QVERIFY_THROWS_EXCEPTION(cad::Error, answer(doc.BlocksAsync()));
        // The failure comes only once the limit has passed.
        QVERIFY(clock.elapsed() >= 500);
        // Restores the limit so the next call gets its full time.
        cad::setCallTimeout(60000);
        QCOMPARE(answer(doc.BlocksAsync()).size(), 2); // the connection still serves
    }

    void dwgpropsAndQsaveAreCarriedOut()
    {
        CadHost host;
        // The properties command asks for the comments and the keywords; Enter keeps each.
        host.script()["input"] = QJsonArray{cadtest::text(""), cadtest::text("")};
        QVERIFY(host.start());
        const cad::Document doc = answer(host.app().ActiveDocumentAsync());
        // Each command is sent on its own.
        answer(doc.SendCommandAsync(".DWGPROPS\r"));
        answer(doc.SendCommandAsync(".qsave\r"));
        const QList<QJsonObject> commands = host.events("command");
        QCOMPARE(commands.size(), 2);
        // Names are recorded as sent, leading dot and letter case included.
        QCOMPARE(commands.at(0).value("name").toString(), QStringLiteral(".DWGPROPS"));
        QCOMPARE(commands.at(1).value("name").toString(), QStringLiteral(".qsave"));
        for (const QJsonObject &c : commands)
            QCOMPARE(c.value("result").toString(), QStringLiteral("done"));
    }

    void aProgramThatEndsFailsTheCall()
    {
        CadHost host;
        QVERIFY(host.start());
        cad::Application app = host.app();
        // Ends the program while app still refers to it.
        cad::testing::quitHost(app);
        // The call fails rather than waiting on a program that is gone.
        QVERIFY_THROWS_EXCEPTION(cad::Error, answer(app.VersionAsync()));
        // A program that has ended is no longer found.
        QVERIFY_THROWS_EXCEPTION(cad::Error, answer(cad::runningInstanceAsync(kProgId)));
    }

    // --- a connection nobody holds any more --------------------------------

    // A program that takes the connection and goes before the handshake's
    // answer: the failure is the last thing to hold the connection, and it
    // comes inside the socket's own signal.
    void aConnectionLetGoInItsFailureEndsCleanly()
    {
        CadHost host;
        // Nothing has been started, so the socket's folder may not exist yet.
        QVERIFY(QDir().mkpath(QFileInfo(host.socketPath()).path()));
        QLocalServer program;
        // Listens where the client looks for the program, so the lookup below reaches this server.
        QVERIFY(program.listen(host.socketPath()));
        QObject::connect(&program, &QLocalServer::newConnection, &program, [&program] {
            QLocalSocket *client = program.nextPendingConnection();
            // Connected with client as context, so the handler goes away together with the socket.
            QObject::connect(client, &QLocalSocket::readyRead, client, [client] {
                // At the first bytes of the handshake, the socket is dropped and scheduled for
                // deletion without any answer.
                client->disconnectFromServer();
                client->deleteLater();
            });
        });
        // The lookup must end in a cad::Error.
        QVERIFY_THROWS_EXCEPTION(cad::Error, answer(cad::runningInstanceAsync(kProgId)));
    }
};

// Runs every private slot in turn with the needed application object; the moc include is required
// because Q_OBJECT is declared in this file.
QTEST_MAIN(TestCad)
#include "test_cad.moc"
