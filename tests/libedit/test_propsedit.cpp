// "&Edit" against the stand-in CAD program: what it is sent and in which
// order, that the drawing is closed only after both commands finished and
// only when this edit opened it, and the new comments and keywords shown.
#include "newlib_fixture.h"

#include "mkdwg.h"
#include "support/cad_host.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

using cadtest::CadHost;

class TestPropsEdit : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void editsThenClosesWhatItOpened_data();
    void editsThenClosesWhatItOpened();
    void nothingSelectedOrDeclined();
    void aDrawingThatCannotBeOpenedStartsNothing();
    void cadGoneBeforeOpeningAsksInTheEditorsWords_data();
    void cadGoneBeforeOpeningAsksInTheEditorsWords();
    void anEditCutShortIsSaid_data();
    void anEditCutShortIsSaid();
    void theEditorAnswersWhileTheCadProgramOpens();
    void anEditorUnloadedMeanwhileHearsNoMore();

private:
    // Opens a library holding the drawing and selects it.
    Newlib *editorOnDrawing();
    // The edit under way has ended, the editor back.
    static bool editEnded(const Newlib *w);
    // The members that change what the CAD program holds, with their first argument.
    QStringList documentCalls() const;

    std::unique_ptr<EditorFixture> fx;
    std::unique_ptr<CadHost> host;
    QString path;
};

void TestPropsEdit::init()
{
    fx = std::make_unique<EditorFixture>();
    host = std::make_unique<CadHost>();
    mkdwg::Drawing d;
    d.preview = QImage(64, 48, QImage::Format_RGB32);
    d.preview.fill(Qt::blue);
    d.properties.comments = "old comments";
    d.properties.keywords = "old";
    d.properties.custom = {{"Scale", "1=48"}};
    path = QDir(fx->drawings).filePath("plan.dwg");
    mkdwg::write(path, d);
}

void TestPropsEdit::cleanup()
{
    host.reset();
    fx.reset();
}

Newlib *TestPropsEdit::editorOnDrawing()
{
    fx->env->writeIndex({"Plans"});
    fx->env->writeList("Plans", {path + ";PLAN"});
    Newlib *w = fx->open();
    w->show();
    EditorFixture::choose(libraryBox(w, "Combo2"), "Plans");
    linesView(w, "List1")->setCurrentRow(0);
    fx->waitForPreview();
    return w;
}

bool TestPropsEdit::editEnded(const Newlib *w)
{
    // The limit only catches an edit that never ends. The boxes are read
    // again as it ends, off the window's thread.
    return QTest::qWaitFor([w] { return !w->isEditingProperties() && !w->isPreviewing(); }, 120000);
}

QStringList TestPropsEdit::documentCalls() const
{
    QStringList out;
    for (const cadtest::Call &c : host->calls()) {
        if (c.member == "Documents.Open" || c.member == "Documents.Add" || c.member == "Document.Close"
            || c.member == "Document.SendCommand")
            out << c.member + (c.args.isEmpty() ? QString() : " " + c.args.at(0).toVariant().toString());
    }
    return out;
}

void TestPropsEdit::editsThenClosesWhatItOpened_data()
{
    QTest::addColumn<QString>("cad");       // running, started, alreadyOpen
    QTest::addColumn<int>("sdi");
    QTest::addColumn<QStringList>("calls");
    const QString open = "Documents.Open %1", props = "Document.SendCommand .DWGPROPS\r",
                  save = "Document.SendCommand .qsave\r", close = "Document.Close false";
    QTest::newRow("running, several drawings") << "running" << 0 << QStringList({open, props, save, close});
    QTest::newRow("running, one drawing") << "running" << 1 << QStringList({open, props, save});
    QTest::newRow("already open") << "alreadyOpen" << 0 << QStringList({props, save});
    QTest::newRow("started here") << "started" << 0 << QStringList({open, props, save, "Documents.Add", close});
}

void TestPropsEdit::editsThenClosesWhatItOpened()
{
    QFETCH(QString, cad);
    QFETCH(int, sdi);
    QFETCH(QStringList, calls);
    for (QString &c : calls)
        c = c.arg(path);
    host->script()["variables"] = QJsonObject{{"SDI", sdi}};
    host->script()["input"] = QJsonArray{cadtest::text("new comments"), cadtest::text("kw1, kw2")};
    if (cad == "alreadyOpen")
        host->script()["drawings"] = QJsonArray{"Drawing1.dwg", path};
    if (cad == "started") {
        host->registerAs("AutoCAD.Application.20");
        fx->dialogs.answers = {platform::vbYes};
    } else {
        QVERIFY(host->start());
    }
    Newlib *w = editorOnDrawing();
    toolButton(w, "Command12")->click();
    QVERIFY(editEnded(w));

    QCOMPARE(documentCalls(), calls);
    // Both commands had finished before anything was closed.
    const auto commands = host->events("command");
    QCOMPARE(commands.size(), 2);
    for (const QJsonObject &e : commands)
        QCOMPARE(e.value("result").toString(), QString("done"));
    QCOMPARE(textArea(w, "Text3")->toPlainText(), "Drawing Name: " + path + "\n\nnew comments");
    QCOMPARE(textArea(w, "Text4")->toPlainText(), QString("kw1, kw2"));
    QVERIFY(w->isVisible());
    // What the drawing held besides stays.
    const dwg::Properties stored = dwg::readProperties(path);
    QCOMPARE(stored.custom.value(0).second, QString("1=48"));
    QVERIFY(!dwg::readPreview(path).isNull());
    const QJsonArray open = cad::testing::hostState(host->app()).value("documents").toArray();
    QCOMPARE(open.size(), cad == "started" ? 2 : (sdi ? 1 : int(cad == "alreadyOpen") + 1));
}

void TestPropsEdit::nothingSelectedOrDeclined()
{
    // Not running, No: nothing is opened; the boxes are read again.
    fx->dialogs.answers = {platform::vbNo};
    Newlib *w = editorOnDrawing();
    QCOMPARE(w->findChild<QWidget *>("Command12")->toolTip(), QString("Edit AutoCAD DWGPROPS"));
    textArea(w, "Text3")->clear();
    toolButton(w, "Command12")->click();
    QVERIFY(editEnded(w));
    QCOMPARE(fx->dialogs.titles(), QStringList({"AutoCAD Not Loaded"}));
    QCOMPARE(textArea(w, "Text3")->toPlainText(), "Drawing Name: " + path + "\n\nold comments");
    QVERIFY(w->isVisible());

    // Nothing selected: the message, no CAD program asked.
    fx->dialogs.clear();
    linesView(w, "List1")->setCurrentRow(-1);
    toolButton(w, "Command12")->click();
    QVERIFY(editEnded(w));
    QCOMPARE(fx->dialogs.titles(), QStringList({"No File Selected"}));
    QVERIFY(textArea(w, "Text3")->toPlainText().startsWith("Drawing Name: \n\n"));
}

void TestPropsEdit::aDrawingThatCannotBeOpenedStartsNothing()
{
    host->script()["fail"] = QJsonArray{QJsonObject{{"member", "Documents.Open"}, {"message", "The file is locked."}}};
    QVERIFY(host->start());
    Newlib *w = editorOnDrawing();
    toolButton(w, "Command12")->click();
    QVERIFY(editEnded(w));
    QCOMPARE(fx->dialogs.titles(), QStringList({"Drawing Not Opened"}));
    QVERIFY(fx->dialogs.prompts().first().contains("The file is locked."));
    QCOMPARE(host->events("start").size(), 1);
    QVERIFY(documentCalls().filter("SendCommand").isEmpty());
    QVERIFY(w->isVisible());
}

void TestPropsEdit::cadGoneBeforeOpeningAsksInTheEditorsWords_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("calls");
    const QString open = "Documents.Open %1";
    QTest::newRow("no") << int(platform::vbNo) << QStringList({open});
    // Started without a version; the edit goes on in the new session.
    QTest::newRow("yes") << int(platform::vbYes)
                         << QStringList({open, open, "Document.SendCommand .DWGPROPS\r", "Document.SendCommand .qsave\r",
                                         "Documents.Add", "Document.Close false"});
}

// The CAD program is found, then closes as the drawing is opened: the
// editor's own second question, with a small "you" and no line breaks
// after it.
void TestPropsEdit::cadGoneBeforeOpeningAsksInTheEditorsWords()
{
    QFETCH(int, answer);
    QFETCH(QStringList, calls);
    for (QString &c : calls)
        c = c.arg(path);
    host->script()["fail"] = QJsonArray{QJsonObject{{"member", "Documents.Open"}, {"exit", true}}};
    QVERIFY(host->start());
    host->script().remove("fail");
    host->script()["input"] = QJsonArray{cadtest::text("comments"), cadtest::text("keywords")};
    host->registerAs("AutoCAD.Application");
    fx->dialogs.answers = {answer};
    Newlib *w = editorOnDrawing();
    toolButton(w, "Command12")->click();
    QVERIFY(editEnded(w));

    QCOMPARE(fx->dialogs.titles(), QStringList({"AutoCAD Not Loaded"}));
    QCOMPARE(fx->dialogs.prompts(), QStringList({"AutoCAD is Not Loaded\r\nWould you like to Load AutoCAD?"}));
    QCOMPARE(fx->dialogs.boxes.first().buttons, int(platform::vbYesNo));
    QCOMPARE(documentCalls(), calls);
    QVERIFY(w->isVisible());
}

void TestPropsEdit::anEditCutShortIsSaid_data()
{
    QTest::addColumn<bool>("exit");   // the CAD program closes, or refuses the command
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("prompt");
    QTest::newRow("AutoCAD closes") << true << "AutoCAD Not Loaded"
                                    << "AutoCAD closed before the properties of %1 were saved.\r\n"
                                       "The comments and keywords shown are those the drawing holds.";
    QTest::newRow("AutoCAD refuses") << false << "Properties Not Edited"
                                     << "AutoCAD did not edit the properties of %1:\r\nNo such command here.";
}

// The properties command fails in the CAD program: the editor says why the
// boxes still show what the drawing held, and is back on screen.
void TestPropsEdit::anEditCutShortIsSaid()
{
    QFETCH(bool, exit);
    QFETCH(QString, title);
    QFETCH(QString, prompt);
    host->script()["fail"] = QJsonArray{QJsonObject{
        {"member", "Document.SendCommand"}, {"message", "No such command here."}, {"exit", exit}}};
    QVERIFY(host->start());
    Newlib *w = editorOnDrawing();
    textArea(w, "Text3")->clear();
    toolButton(w, "Command12")->click();
    QVERIFY(editEnded(w));

    QCOMPARE(fx->dialogs.titles(), QStringList{title});
    QCOMPARE(fx->dialogs.prompts(), QStringList{prompt.arg(path)});
    QCOMPARE(textArea(w, "Text3")->toPlainText(), "Drawing Name: " + path + "\n\nold comments");
    QVERIFY(w->isVisible());
}

// The CAD program answers the opening of the drawing late, when the test
// lets it: meanwhile the window's thread takes the user's keys, the editor
// stays out of the way, a second press starts nothing, and the edit is
// made once, when the answer comes.
void TestPropsEdit::theEditorAnswersWhileTheCadProgramOpens()
{
    host->script()["fail"] = QJsonArray{QJsonObject{{"member", "Documents.Open"}, {"hold", true}}};
    host->script()["input"] = QJsonArray{cadtest::text("new comments"), cadtest::text("kw1, kw2")};
    QVERIFY(host->start());
    Newlib *w = editorOnDrawing();
    // A press that waited in place would return only with the answer: the
    // answer is then let go from within that wait, so the test ends either way.
    bool returned = false;
    QTimer fallback;
    connect(&fallback, &QTimer::timeout, this, [&] {
        if (!returned && !host->calls("Documents.Open").isEmpty())
            cad::testing::releaseHeld(host->app());
    });
    fallback.start(10);
    toolButton(w, "Command12")->click();
    returned = true;
    QVERIFY2(w->isEditingProperties(), "the Edit button came back only with the CAD program's answer");
    QVERIFY(QTest::qWaitFor([this] { return !host->calls("Documents.Open").isEmpty(); }, 60000));
    QVERIFY(!w->isVisible());

    QLineEdit other;
    other.show();
    QTest::keyClicks(&other, "typed");
    QCOMPARE(other.text(), QString("typed"));
    toolButton(w, "Command12")->click();
    QVERIFY(w->isEditingProperties());
    QCOMPARE(fx->dialogs.titles(), QStringList());

    cad::testing::releaseHeld(host->app());
    QVERIFY(editEnded(w));
    QCOMPARE(documentCalls(), QStringList({"Documents.Open " + path, "Document.SendCommand .DWGPROPS\r",
                                           "Document.SendCommand .qsave\r", "Document.Close false"}));
    QCOMPARE(textArea(w, "Text3")->toPlainText(), "Drawing Name: " + path + "\n\nnew comments");
    QVERIFY(w->isVisible());
    QCOMPARE(fx->dialogs.titles(), QStringList());
}

// The program ends while the CAD program holds the drawing's opening: the
// editor, out of the way, is unloaded and takes its edit with it; the
// answer that comes later reaches nothing, and nothing is said.
void TestPropsEdit::anEditorUnloadedMeanwhileHearsNoMore()
{
    host->script()["fail"] = QJsonArray{QJsonObject{{"member", "Documents.Open"}, {"hold", true}}};
    QVERIFY(host->start());
    QPointer<Newlib> w = editorOnDrawing();
    toolButton(w, "Command12")->click();
    QVERIFY(QTest::qWaitFor([this] { return !host->calls("Documents.Open").isEmpty(); }, 60000));

    platform::forms::unloadAll();
    QVERIFY(QTest::qWaitFor([&w] { return w.isNull(); }, 60000));
    cad::testing::releaseHeld(host->app());
    QCOMPARE(documentCalls(), QStringList{"Documents.Open " + path});
    QCOMPARE(fx->dialogs.titles(), QStringList());
}

QTEST_MAIN(TestPropsEdit)
#include "test_propsedit.moc"
