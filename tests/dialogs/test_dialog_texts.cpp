// The attach command's eight shapes, the checks of the entries, the scale
// presets, the safe copy, new-folder names and the queue file's lines.
#include "dialogs/cart.h"
#include "dialogs/filecopy.h"
#include "dialogs/scaletable.h"
#include "dialogs/xrefcommand.h"
#include "cad/error.h"

#include <QFile>
#include <QTemporaryDir>
#include "../support/otheruser.h"
#include "defaultlocale.h"
#include "files.h"

#include <QtTest>

using namespace dialogs;

namespace {

// Entries as a user might type them: the point with and without decimals, every scale and the
// angle with two decimals, so each test can tell a value sent as typed from one sent as a number.
// The attach and prompt flags are not set here; each test sets those it depends on.
XrefEntries typed()
{
    XrefEntries e;
    e.x = QStringLiteral("10");
    e.y = QStringLiteral("20.50");
    e.z = QStringLiteral("0.00");
    e.scaleX = e.scaleY = e.scaleZ = QStringLiteral("1.00");
    e.angle = QStringLiteral("0.00");
    return e;
}



} // namespace

// Each pair of slots is data-driven: the _data slot adds columns and rows, and the slot of the
// same name runs once per row, reading that row with QFETCH and comparing against a column with
// QTEST.
class TestDialogTexts : public QObject {
    Q_OBJECT
private slots:
    void shapes_data()
    {
        QTest::addColumn<bool>("attach");
        QTest::addColumn<bool>("point");
        QTest::addColumn<bool>("scale");
        QTest::addColumn<bool>("rotation");
        QTest::addColumn<QString>("expected");
        // The Lisp form: the command, the type in %1 (Attach or Overlay) and the path, with
        // arguments written back to back and no blank between them; the rows append the values
        // that are not prompted and close the call.
        const QString lisp = QStringLiteral("(command \"._xref\" \"%1\"\"/lib/door.dwg\"");
        // The macro form answers each prompt in turn, separated by carriage returns; the point
        // goes out as numbers, so the typed "10", "20.50", "0.00" become 10,20.5,0, and XYZ is
        // given before the scales.
        const QString macro = QStringLiteral("._xref\r%1\r/lib/door.dwg\r10,20.5,0\rXYZ\r");
        for (const QString &type : {QStringLiteral("Attach"), QStringLiteral("Overlay")}) {
            const bool a = type == QLatin1String("Attach");
            const QByteArray t = type.toLatin1();
            // With all three prompted nothing follows the path, so the CAD program asks for every
            // value itself.
            QTest::newRow(t + " all prompted") << a << true << true << true << lisp.arg(type) + ")\r";
            QTest::newRow(t + " point prompted") << a << true << false << false
                << lisp.arg(type) + "\"X\"\"1.00\"\"Y\"\"1.00\"\"Z\"\"1.00\"\"R\"\"0.00\")\r";
            QTest::newRow(t + " point and scale prompted") << a << true << true << false
                << lisp.arg(type) + "pause\"X\"pause pause\"0.00\")\r";
            QTest::newRow(t + " point and rotation prompted") << a << true << false << true
                << lisp.arg(type) + "\"X\"\"1.00\"\"Y\"\"1.00\"\"Z\"\"1.00\")\r";
            QTest::newRow(t + " nothing prompted") << a << false << false << false
                << macro.arg(type) + "1.00\r1.00\r1.00\r0.00\r";
            // With the point typed and the scale prompted, the scale text is the dialog's own
            // answers from shapes(), 2, 3 and 3. When rotation is prompted too the angle is left
            // off; otherwise the typed 0.00 follows, as in the last row.
            QTest::newRow(t + " scale and rotation prompted") << a << false << true << true << macro.arg(type) + "2\r3\r3\r";
            QTest::newRow(t + " rotation prompted") << a << false << false << true << macro.arg(type) + "1.00\r1.00\r1.00\r";
            QTest::newRow(t + " scale prompted") << a << false << true << false << macro.arg(type) + "2\r3\r3\r0.00\r";
        }
    }

    // Scales and the angle go out as typed (1.00, 0.00), the point as
    // numbers (20.50 as 20.5, 0.00 as 0); the prompted scales are the
    // answers 2, 3 and an empty Z (Y's value).
    void shapes()
    {
        QFETCH(bool, attach);
        QFETCH(bool, point);
        QFETCH(bool, scale);
        QFETCH(bool, rotation);
        // typed() holds only valid entries, so checkEntries accepts every row here and fills v for
        // xrefCommand.
        XrefEntries e = typed();
        e.attach = attach;
        e.promptPoint = point;
        e.promptScale = scale;
        e.promptRotation = rotation;
        XrefValues v;
        QVERIFY(!checkEntries(e, v));
        // Only a typed point together with a prompted scale makes the dialog ask the scales before
        // the command, which is true for exactly two rows of each type.
        QCOMPARE(asksScaleFirst(e), !point && scale);
        if (asksScaleFirst(e))
            QVERIFY(!scaleAnswers(QStringLiteral("2"), QStringLiteral("3"), QString(), v));
        QTEST(xrefCommand(e, QStringLiteral("/lib/door.dwg"), v), "expected");
    }

    void autoScale_data()
    {
        QTest::addColumn<QString>("dimscale");
        QTest::addColumn<QString>("xref");
        QTest::addColumn<QString>("factor");   // empty: refused
        QTest::addColumn<QString>("field");
        QTest::newRow("48 over 48") << "48" << "48" << "1" << "";
        QTest::newRow("48 over 1") << "48" << "1" << "48" << "";
        // Worked figures for the factor: 48 over 48 is 1, 48 over 1 is 48, and 96 over 0.25 is
        // 384.
        QTest::newRow("96 over 0.25") << "96" << "0.25" << "384" << "";
        // An empty or zero xref factor names Xref Scale, and a missing DIMSCALE names Drawing
        // Scale, so a division by zero is never reached.
        QTest::newRow("xref factor empty") << "48" << "" << "" << "Xref Scale";
        QTest::newRow("xref factor 0") << "48" << "0" << "" << "Xref Scale";
        QTest::newRow("no drawing scale") << "" << "48" << "" << "Drawing Scale";
    }

    // AutoScale sends DIMSCALE over the xref factor as all three scales,
    // whatever the scale boxes hold; a factor that cannot divide is named.
    void autoScale()
    {
        QFETCH(QString, dimscale);
        QFETCH(QString, xref);
        QFETCH(QString, factor);
        XrefEntries e = typed();
        // A scale box that could not be accepted: if AutoScale still checked it, the accepted rows
        // would fail naming Scale X.
        e.scaleX = QStringLiteral("junk");
        e.autoScale = true;
        e.drawingScale = dimscale;
        e.xrefScale = xref;
        XrefValues v;
        // The result is empty when the entries are accepted, and otherwise carries the field to
        // name.
        const auto bad = checkEntries(e, v);
        if (factor.isEmpty()) {
            QVERIFY(bad);
            QTEST(bad->field, "field");
            return;
        }
        QVERIFY(!bad);
        QCOMPARE(xrefCommand(e, QStringLiteral("/d.dwg"), v),
                 QStringLiteral("(command \"._xref\" \"Attach\"\"/d.dwg\"\"X\"\"%1\"\"Y\"\"%1\"\"Z\"\"%1\"\"R\"\"0.00\")\r").arg(factor));
    }

    void badEntries_data()
    {
        QTest::addColumn<bool>("promptPoint");
        QTest::addColumn<bool>("promptRotation");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");   // empty: accepted
        QTest::newRow("angle empty") << true << false << "angle" << "" << "Rotation Angle";
        // A prompted rotation skips the angle check, and a prompted point skips the coordinates,
        // so text in those boxes is not looked at.
        QTest::newRow("angle ignored when prompted") << true << true << "angle" << "" << "";
        QTest::newRow("scale a word") << true << false << "scaleY" << "big" << "Scale Y";
        QTest::newRow("scale 0") << true << false << "scaleZ" << "0" << "Scale Z";
        QTest::newRow("scale with a quote") << true << false << "scaleX" << "1\"" << "Scale X";
        QTest::newRow("coordinate a word") << false << false << "x" << "left" << "Insertion X";
        QTest::newRow("coordinate ignored when prompted") << true << false << "x" << "left" << "";
        // A negative angle is a number and is accepted.
        QTest::newRow("negative angle") << true << false << "angle" << "-45" << "";
    }

    // Nothing that is not a number reaches the command line: the entry is named.
    void badEntries()
    {
        QFETCH(bool, promptPoint);
        QFETCH(bool, promptRotation);
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, field);
        XrefEntries e = typed();
        e.promptPoint = promptPoint;
        e.promptRotation = promptRotation;
        // Picks the box named by the row; any name not matched falls through to scaleZ, which the
        // "scale 0" row relies on.
        QString *target = box == QLatin1String("angle") ? &e.angle : box == QLatin1String("x") ? &e.x
            : box == QLatin1String("scaleX") ? &e.scaleX : box == QLatin1String("scaleY") ? &e.scaleY : &e.scaleZ;
        *target = text;
        XrefValues v;
        const auto bad = checkEntries(e, v);
        // Compares the named field, or an empty string when the entry was accepted; a refusal's
        // message must name the same field.
        QCOMPARE(bad ? bad->field : QString(), field);
        if (bad)
            QVERIFY(bad->message().contains(field));
    }

    void typedNumbers_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("sent");   // empty: refused
        QTest::newRow("1.00 stays") << "C" << "1.00" << "1.00";
        QTest::newRow("blanks around") << "C" << " 2.50 " << "2.50";
        QTest::newRow("signs and exponent") << "C" << "-1e2" << "-1e2";
        QTest::newRow("comma desktop, comma") << "de_DE" << "1,50" << "1.50";
        QTest::newRow("comma desktop, point") << "de_DE" << "1.5" << "1.5";
        QTest::newRow("comma desktop, negative") << "de_DE" << "-0,25" << "-0.25";
        // On a desktop that writes a point, a comma is not read as the decimal separator and the
        // entry is refused.
        QTest::newRow("point desktop, comma") << "en_US" << "1,5" << "";
        QTest::newRow("letters") << "C" << "abc" << "";
    }

    // A typed number goes out as typed, its decimal separator a "."
    // whatever the desktop writes; one that is not a number is named.
    void typedNumbers()
    {
        QFETCH(QString, locale);
        QFETCH(QString, entry);
        QFETCH(QString, sent);
        // Sets the default locale for this row only and puts the previous one back when the row
        // ends, even when a check returns early.
        const DefaultLocale desktop{QLocale(locale)};
        XrefEntries e = typed();
        e.angle = entry;
        XrefValues v;
        const auto bad = checkEntries(e, v);
        if (sent.isEmpty()) {
            QVERIFY(bad);
            QCOMPARE(bad->field, QStringLiteral("Rotation Angle"));
        } else {
            QVERIFY(!bad);
            // For example " 2.50 " is sent as "2.50" with the blanks gone, and "-0,25" on the
            // German desktop is sent as "-0.25".
            QCOMPARE(v.angle, sent);
        }
    }

    void scaleAnswerDefaults_data()
    {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QStringList>("sent");   // empty: refused
        // Empty answers fall back in turn: X to 1, Y to X, Z to Y. For example, "Y only" gives 1,
        // 0.5 and 0.5.
        QTest::newRow("all empty") << QStringList{"", "", ""} << QStringList{"1", "1", "1"};
        QTest::newRow("X only") << QStringList{"2", "", ""} << QStringList{"2", "2", "2"};
        QTest::newRow("X and Y") << QStringList{"2", "3", ""} << QStringList{"2", "3", "3"};
        QTest::newRow("Y only") << QStringList{"", "0.5", ""} << QStringList{"1", "0.5", "0.5"};
        QTest::newRow("as typed") << QStringList{"2.50", "", ""} << QStringList{"2.50", "2.50", "2.50"};
        QTest::newRow("word") << QStringList{"2", "two", ""} << QStringList{};
    }

    void scaleAnswerDefaults()
    {
        QFETCH(QStringList, answers);
        QFETCH(QStringList, sent);
        XrefValues v;
        const auto bad = scaleAnswers(answers[0], answers[1], answers[2], v);
        // A refusal happens exactly in the rows whose sent list is empty.
        QCOMPARE(bool(bad), sent.isEmpty());
        if (!bad)
            QCOMPARE((QStringList{v.scaleX, v.scaleY, v.scaleZ}), sent);
    }

    // A path is one argument whatever it holds: escaped in the Lisp form,
    // quoted or refused in the macro form, never a second command.
    void awkwardPaths()
    {
        XrefEntries e = typed();
        XrefValues v;
        QVERIFY(!checkEntries(e, v));
        // In the Lisp form a backslash escapes each quote and backslash: x"y\z becomes x\"y\\z, so
        // the path stays one string.
        QCOMPARE(xrefCommand(e, QStringLiteral("/a b/x\"y\\z.dwg"), v),
                 QStringLiteral("(command \"._xref\" \"Attach\"\"/a b/x\\\"y\\\\z.dwg\"\"X\"\"1.00\"\"Y\"\"1.00\"\"Z\"\"1.00\"\"R\"\"0.00\")\r"));
        e.promptPoint = false;
        QVERIFY(!checkEntries(e, v));
        // In the macro form a path with a blank goes out quoted as a whole.
        QCOMPARE(xrefCommand(e, QStringLiteral("/a b/d.dwg"), v),
                 QStringLiteral("._xref\rAttach\r\"/a b/d.dwg\"\r10,20.5,0\rXYZ\r1.00\r1.00\r1.00\r0.00\r"));
        // A quote, or a carriage return that would end the answer, cannot be carried in the macro
        // form, so xrefCommand throws cad::Error instead of returning text.
        QVERIFY_THROWS_EXCEPTION(cad::Error, xrefCommand(e, QStringLiteral("/a/x\"y.dwg"), v));
        QVERIFY_THROWS_EXCEPTION(cad::Error, xrefCommand(e, QStringLiteral("/a/x\ry.dwg"), v));
    }

    void presets_data()
    {
        QTest::addColumn<QString>("scale");
        QTest::addColumn<int>("index");
        QTest::newRow("96") << "96" << 10;
        QTest::newRow("48: 4, 8, then 48") << "48" << 8;
        QTest::newRow("128") << "128" << 11;
        QTest::newRow("0.125") << "0.125" << 18;
        QTest::newRow("20") << "20" << 25;
        QTest::newRow("10") << "10" << 27;
        QTest::newRow("100 stays 1:100") << "100" << 21;
        QTest::newRow("1536") << "1536" << 15;
        QTest::newRow("0.01") << "0.01" << 16;
        // -1 means no preset fits: neither 0.75 nor an empty scale matches any.
        QTest::newRow("0.75 none") << "0.75" << -1;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("text holding 1/4") << "1/4\"=1'" << 2;
    }

    void presets()
    {
        QFETCH(QString, scale);
        QTEST(presetForStoredScale(scale), "index");
    }

    void presetTable()
    {
        // 32 presets in all; entry 22 reads 1:50 and its factor text is 50, the value
        // pickingPresets in the dialog tests expects in the factor box.
        QCOMPARE(scaleTable().size(), std::size_t(32));
        QCOMPARE(QString::fromUtf8(scaleTable()[8].entry), QStringLiteral("1/4\"=1'"));
        QCOMPARE(QString::fromUtf8(scaleTable()[22].entry), QStringLiteral("1:50"));
        QCOMPARE(factorText(22), QStringLiteral("50"));
        QCOMPARE(factorText(15), QStringLiteral("1536"));
        // Read back with the current locale, so the factor's decimal separator follows the
        // desktop; it equals 0.125.
        QCOMPARE(QLocale().toDouble(factorText(18)), 0.125);
    }

    // The source survives every copy; a failed copy leaves the target whole.
    void copies()
    {
        QTemporaryDir dir;
        const QString src = dir.filePath("a.dwg");
        writeFile(src, "source");
        QDir(dir.path()).mkdir("out");
        const QString out = dir.filePath("out/A.DWG");
        // Opened on the source now; the check after the replacement below shows that later copies
        // read what was opened, not what the name holds then.
        const DrawingSource source(src);

        QCOMPARE(copyDrawing(source, out).result, CopyOutcome::Copied);
        QCOMPARE(readFile(out), QByteArray("source"));
        // A target that already holds other bytes is replaced whole by the copy.
        writeFile(out, "old");
        QCOMPARE(copyDrawing(source, out).result, CopyOutcome::Copied);
        QCOMPARE(readFile(out), QByteArray("source"));

        // "./a.dwg" and a symbolic link both resolve to the source itself: SameFile, and the
        // source is left as it was.
        QCOMPARE(copyDrawing(source, dir.filePath("./a.dwg")).result, CopyOutcome::SameFile);
        QFile::link(src, dir.filePath("link.dwg"));
        QCOMPARE(copyDrawing(source, dir.filePath("link.dwg")).result, CopyOutcome::SameFile);
        QCOMPARE(readFile(src), QByteArray("source"));

        // A missing target folder fails with "does not exist"; a source already gone when it is
        // opened gets its own sentence naming the path.
        const CopyOutcome missing = copyDrawing(source, dir.filePath("nowhere/a.dwg"));
        QCOMPARE(missing.result, CopyOutcome::Failed);
        QVERIFY(missing.error.contains("does not exist"));
        const CopyOutcome gone = copyDrawing(DrawingSource(dir.filePath("gone.dwg")), out);
        QCOMPARE(gone.error, "Cannot copy " + dir.filePath("gone.dwg") + ": the drawing no longer exists.");

        // What was opened is what is copied, whatever the name holds since.
        QVERIFY(QFile::remove(src) && writeFile(src, "replaced"));
        QCOMPARE(copyDrawing(source, out).result, CopyOutcome::Copied);
        QCOMPARE(readFile(out), QByteArray("source"));

        // A folder the user may not write to: the reason is that, not a
        // missing file. Checked as a user without root's rights.
        QDir(dir.path()).mkdir("locked");
        // The scratch folder and locked are opened to other users with false as the second
        // argument, so the other user can reach the source but, as the expected message shows,
        // cannot write into locked.
        QVERIFY(openToOthers(dir.path(), false) && openToOthers(dir.filePath("locked"), false));
        // True only if the callback returns true as the other user; a mismatch prints the error it
        // got, so a failure shows the reason.
        QVERIFY(runAsOtherUser([&] {
            const CopyOutcome locked = copyDrawing(DrawingSource(src), dir.filePath("locked/a.dwg"));
            const QString expected = QStringLiteral("The folder %1 cannot be written to.").arg(dir.filePath("locked"));
            if (locked.ok() || locked.error != expected) {
                qWarning("%s", qPrintable(locked.error));
                return false;
            }
            // folderProblem on the folder alone gives the same sentence the copy gave.
            return folderProblem(dir.filePath("locked")) == expected;
        }));
        QVERIFY(!QFileInfo::exists(dir.filePath("locked/a.dwg")));
    }

    void folderNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("plain") << "Plans" << true;
        QTest::newRow("blank and dot") << "Plans v2.1" << true;
        // Only names that reach outside the folder, or hold a control character, are refused;
        // blanks and inner dots are fine.
        QTest::newRow("slash") << "a/b" << false;
        QTest::newRow("backslash") << "a\\b" << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("control") << "a\tb" << false;
    }

    void folderNames()
    {
        QFETCH(QString, name);
        QTEST(folderNameProblem(name).isEmpty(), "accepted");
    }

    void queueLines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("empty") << QByteArray() << QStringList{};
        QTest::newRow("CR LF") << QByteArray("/a.dwg\r\n/b.dwg\r\n") << QStringList{"/a.dwg", "/b.dwg"};
        QTest::newRow("LF only") << QByteArray("/a.dwg\n/b.dwg") << QStringList{"/a.dwg", "/b.dwg"};
        QTest::newRow("lone CR") << QByteArray("/a.dwg\r/b.dwg\r") << QStringList{"/a.dwg", "/b.dwg"};
        // The lines "x", "" and "/" are dropped and only "/a.dwg" is kept, so any line shorter
        // than two characters is skipped.
        QTest::newRow("short lines skipped") << QByteArray("x\r\n\r\n/a.dwg\r\n/\r\n") << QStringList{"/a.dwg"};
        QTest::newRow("duplicates kept") << QByteArray("/a.dwg\r\n/a.dwg\r\n") << QStringList{"/a.dwg", "/a.dwg"};
        QTest::newRow("semicolon and non-ASCII") << QString("/lib/Tür;1.dwg\r\n").toUtf8() << QStringList{"/lib/Tür;1.dwg"};
        // The byte is not valid UTF-8, so the line is read as Windows-1252 and yields the ü.
        QTest::newRow("Windows-1252") << QByteArray("/lib/T\xfcr.dwg\r\n") << QStringList{"/lib/Tür.dwg"};
    }

    void queueLines()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        // Written raw, so the row's bytes reach readQueue without any change of line ends or
        // encoding.
        writeFile(dir.filePath("q.crt"), bytes);
        QTEST(Cart::readQueue(dir.filePath("q.crt")), "entries");
    }
};

// Builds the test's main, which runs every private slot in turn; the moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestDialogTexts)
#include "test_dialog_texts.moc"
