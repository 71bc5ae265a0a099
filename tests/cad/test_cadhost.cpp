// The stand-in CAD program's reading of command texts, and its window's
// command line, in process.
#include "commandline.h"
#include "hostwindow.h"
#include "model.h"
#include "tokens.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QtTest>

using namespace cadhost;

namespace {

// Tokens as text, a pause as <pause>.
QStringList texts(const QList<Token> &tokens)
{
    // Maps a pause token to the text <pause>, so each data row can state its expected tokens as
    // one plain string list.
    QStringList out;
    for (const Token &t : tokens)
        out << (t.pause ? QStringLiteral("<pause>") : t.text);
    return out;
}

// Reads column 0 of each row and expects every row to have an item there; an empty cell would be a
// null item here.
QStringList blockNames(const QTableWidget *table)
{
    QStringList out;
    for (int r = 0; r < table->rowCount(); ++r)
        out << table->item(r, 0)->text();
    return out;
}

// The members are built in declaration order: the model first, then the command line on it, then
// the window on both. Reordering them would hand pointers to objects not yet built.
struct Host {
    Model model{QStringLiteral("20.0")};
    CommandLine line{&model};
    HostWindow window{&model, &line};
    QList<QJsonObject> events;

    // Opens a drawing and shows the model, because commands without an open drawing are refused
    // (see commandsNeedAnOpenDrawing). Every event the command line emits is kept in order in
    // events.
    Host()
    {
        model.addDrawing();
        model.setVisible(true);
        QObject::connect(&line, &CommandLine::event, &line, [this](const QJsonObject &e) { events << e; });
    }
    // Finds the widgets by object name, so renaming them in the window leaves these null.
    QLineEdit *input() { return window.findChild<QLineEdit *>(QStringLiteral("input")); }
    QString prompt() { return window.findChild<QLabel *>(QStringLiteral("prompt"))->text(); }
    QStringList blocks() { return blockNames(window.findChild<QTableWidget *>(QStringLiteral("blocks"))); }
    // Types the text and then presses Return, which submits it as one answer to the current
    // prompt.
    void type(const QString &text)
    {
        QTest::keyClicks(input(), text);
        QTest::keyClick(input(), Qt::Key_Return);
    }
};

} // namespace

class TestCadHost : public QObject {
    Q_OBJECT

private slots:
    void readLisp_data()
    {
        QTest::addColumn<QString>("input");
        // The consumed column counts characters up to and including a trailing CR, not what
        // follows. For example, the insert row reads 38 characters of the expression, plus the CR,
        // giving 39, and leaves "rest".
        QTest::addColumn<QStringList>("tokens"); // empty: an error
        QTest::addColumn<int>("consumed");
        QTest::newRow("insert") << "(command \"_.-insert\" \"C:/a.dwg\"\"X\"\"1\")\rrest"
                                << QStringList{"_.-insert", "C:/a.dwg", "X", "1"} << 39;
        QTest::newRow("escapes") << "(command \"a\\\"b\" \"c\\\\d\")" << QStringList{"a\"b", "c\\d"} << 23;
        // In the expected text, \001 is read as the one character of code 1, and the 8 after it
        // stays a plain character.
        QTest::newRow("control escapes") << "(command \"\\r\\n\\t\\e\\0018\")"
                                         << QStringList{QString("\r\n\t") + QChar(27) + QChar(1) + "8"} << 25;
        // A bare pause between strings becomes its own token. Blanks between tokens are optional,
        // so "p"pause"X" splits into three.
        QTest::newRow("pause") << "(command \"._xref\" \"Attach\"\"p\"pause\"X\"pause pause\"0\")\r"
                               << QStringList{"._xref", "Attach", "p", "<pause>", "X", "<pause>", "<pause>", "0"} << 53;
        QTest::newRow("blank and CR inside a string") << "(command \"a b\rc\")"
                                                      << QStringList{"a b\rc"} << 17;
        QTest::newRow("number") << "(command \"z\" 2.5)" << QStringList{"z", "2.5"} << 17;
        // Rows with no tokens expect an error. For them, consumed is not checked.
        QTest::newRow("missing )") << "(command \"a\"" << QStringList{} << 0;
        QTest::newRow("unclosed string") << "(command \"a)" << QStringList{} << 0;
        QTest::newRow("other function") << "(setq a \"b\")" << QStringList{} << 0;
        QTest::newRow("nested") << "(command (strcat \"a\"))" << QStringList{} << 0;
        QTest::newRow("symbol") << "(command x)" << QStringList{} << 0;
    }
    void readLisp()
    {
        QFETCH(QString, input);
        QFETCH(QStringList, tokens);
        QFETCH(int, consumed);
        const LispRead r = cadhost::readLisp(input);
        // An error text must be present exactly when no tokens are expected.
        QCOMPARE(r.error.isEmpty(), !tokens.isEmpty());
        if (!tokens.isEmpty()) {
            QCOMPARE(texts(r.tokens), tokens);
            QCOMPARE(r.consumed, consumed);
        }
    }

    void takeMacroItem_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("line ends") << "_.-insert\r*C:/a.dwg\r1,2,0\r1\r" << QStringList{"_.-insert", "*C:/a.dwg", "1,2,0", "1"};
        QTest::newRow("blank ends an item") << "C:/My Lib/a.dwg\r" << QStringList{"C:/My", "Lib/a.dwg"};
        QTest::newRow("quotes keep blanks") << "\"C:/My Lib/a.dwg\"\r" << QStringList{"C:/My Lib/a.dwg"};
        QTest::newRow("CR ends even in quotes") << "\"a\rb\"\r" << QStringList{"a", "b"};
        // A CR with nothing before it yields an empty item, which stands for Enter.
        QTest::newRow("Enter") << "a\r\rb" << QStringList{"a", "", "b"};
    }
    void takeMacroItem()
    {
        QFETCH(QString, input);
        QFETCH(QStringList, items);
        QStringList got;
        // Each call must shorten input, or this loop never ends.
        while (!input.isEmpty())
            got << cadhost::takeMacroItem(input);
        QCOMPARE(got, items);
    }

    void typingAnswersTheCommandsPrompts()
    {
        Host h;
        h.line.receive("(command \"_.-insert\" \"C:/Lib/Door_Single_1500_Left_Hand.dwg\"\"X\"\"1\"\"Y\"\"1\"\"Z\"\"1\")\r");
        QVERIFY(h.prompt().startsWith("Specify insertion point"));
        // The history echoes the received text with its CR shown as the symbol U+21B5.
        QVERIFY(h.window.findChild<QPlainTextEdit *>("history")->toPlainText().contains(QStringLiteral("\"1\")\u21B5")));
        h.type("1,2");
        QCOMPARE(h.prompt(), QStringLiteral("Specify rotation angle <0>:"));
        h.type("abc"); // not a number: asked again
        QCOMPARE(h.prompt(), QStringLiteral("Specify rotation angle <0>:"));
        // An empty answer takes the default shown in the prompt, <0>, which finishes the insert.
        h.type("");
        QCOMPARE(h.prompt(), QStringLiteral("Command:"));
        // The two starred blocks are there from the start. The insert adds one block, named after
        // the file without its folder or extension.
        QCOMPARE(h.blocks(), (QStringList{"*Model_Space", "*Paper_Space", "Door_Single_1500_Left_Hand"}));
        QCOMPARE(h.events.last().value("result").toString(), QStringLiteral("done"));
        // The block column shows a long name whole.
        auto *table = h.window.findChild<QTableWidget *>(QStringLiteral("blocks"));
        QVERIFY(table->columnWidth(0) > table->fontMetrics().horizontalAdvance(h.blocks().last()));
    }

    void escCancelsTheCommand()
    {
        Host h;
        // The macro supplies only the command and the file, so the command is left waiting at a
        // prompt when Esc is pressed.
        h.line.receive("_.-insert\rC:/Lib/Door.dwg\r");
        QTest::keyClick(h.input(), Qt::Key_Escape);
        QCOMPARE(h.prompt(), QStringLiteral("Command:"));
        // Only the two built-in blocks remain, so nothing was inserted.
        QCOMPARE(h.blocks().size(), 2);
        QCOMPARE(h.events.last().value("result").toString(), QStringLiteral("cancelled"));
    }

    void typingAnswersAPointPrompt()
    {
        Host h;
        QJsonValue result;
        QString error;
        const auto done = [&](const QJsonValue &r, const QString &e) { result = r; error = e; };
        // askPoint returns an empty string when it has taken the prompt. The answer comes later,
        // through done.
        QVERIFY(h.line.askPoint("Specify insertion point: ", done).isEmpty());
        QCOMPARE(h.prompt(), QStringLiteral("Specify insertion point: "));
        h.type("3,4");
        // A point typed with two values gets 0 as its third.
        QCOMPARE(result.toArray(), (QJsonArray{3.0, 4.0, 0.0}));
        QVERIFY(h.line.askPoint("Specify insertion point: ", done).isEmpty());
        QTest::keyClick(h.input(), Qt::Key_Escape);
        QVERIFY(!error.isEmpty());
    }

    // A client's activation restores a minimised window to its former state;
    // a hidden program is not shown by it.
    void activationBringsTheWindowForward_data()
    {
        QTest::addColumn<Qt::WindowStates>("before");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<Qt::WindowStates>("after");
        QTest::newRow("minimised") << Qt::WindowStates(Qt::WindowMinimized) << true << Qt::WindowStates();
        QTest::newRow("minimised from maximised") << (Qt::WindowMinimized | Qt::WindowMaximized) << true
                                                  << Qt::WindowStates(Qt::WindowMaximized);
        QTest::newRow("hidden") << Qt::WindowStates() << false << Qt::WindowStates();
    }
    void activationBringsTheWindowForward()
    {
        QFETCH(Qt::WindowStates, before);
        QFETCH(bool, visible);
        QFETCH(Qt::WindowStates, after);
        Host h;
        h.model.setVisible(visible);
        h.window.setWindowState(before);
        h.model.activate();
        QCOMPARE(h.window.isVisible(), visible);
        // WindowActive is masked out, since whether activation also makes the window active is not
        // what this test checks.
        QCOMPARE(h.window.windowState() & ~Qt::WindowActive, after);
    }

    void commandsNeedAnOpenDrawing()
    {
        Model model(QStringLiteral("20.0"));
        CommandLine line(&model);
        QJsonObject last;
        QObject::connect(&line, &CommandLine::event, &line, [&](const QJsonObject &e) { last = e; });
        // No drawing was added here, so the save is reported as unknown, with the message saying
        // why.
        line.receive(".qsave\r");
        QCOMPARE(last.value("result").toString(), QStringLiteral("unknown"));
        QCOMPARE(last.value("message").toString(), QStringLiteral("No drawing is open."));
    }
};

QTEST_MAIN(TestCadHost)
#include "test_cadhost.moc"
