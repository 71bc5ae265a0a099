// The insertion routine run from the real main window against a headless
// stand-in CAD program: what the user is told, what the CAD program
// receives, which window is left on screen, and what the log and the queue
// file gain.
#include "../support/appenv.h"
#include "../support/controls.h"
#include "../support/cad_host.h"
#include "../support/colleaguehold.h"
#include "../support/insertended.h"
#include "../support/windowanswers.h"
#include "app/quorvel.h"
#include "dialogs/cmode.h"
#include "dialogs/xattach.h"
#include "insert/connectacad.h"
#include "insert/loadacad.h"
#include "insert/modes.h"
#include "insert/recordsbar.h"
#include "libedit/newlib.h"
#include "mkdwg.h"
#include "platform/animation.h"
#include "platform/forms.h"
#include "platform/messagebox.h"
#include "filecore/filelock.h"
#include "filecore/paths.h"
#include "platform/services.h"

#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QJsonDocument>
#include <QLabel>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <memory>

#include <fcntl.h>
#include <unistd.h>

using cadtest::answer;
using platform::ScriptedDialogs;

namespace {

enum Cad { Running, Declined, Started, NoVersion };
enum Mode { Block, Queue, Xref, Open };

const QString kQuestion1 = QStringLiteral("AutoCAD Not Loaded|AutoCAD is Not Loaded\r\nWould You Like to Load AutoCAD Now?\r\n\r\n|4");
const QString kNoDrawing = QStringLiteral("No Drawing Open|AutoCAD has no drawing open to insert into.\r\nOpen or start a drawing, then try again.|48");
const QString kBusy = QStringLiteral("AutoCAD Busy|AutoCAD is busy with another command.\r\nFinish or cancel it in AutoCAD, then try again.|48");
const QString kLaunchFailed = QStringLiteral("|Could not launch AutoCAD! Please try loading AutoCAD first.|16");

QString call(const QString &member, const QJsonArray &args = {})
{
    return member + QLatin1Char(' ') + QString::fromUtf8(QJsonDocument(args).toJson(QJsonDocument::Compact));
}

QString lisp(const QString &path, const QString &scale)
{
    return QStringLiteral("(command \"_.-insert\" \"%1\"\"X\"\"%2\"\"Y\"\"%2\"\"Z\"\"%2\")\r").arg(path, scale);
}

// Counts how often a window of the given name is shown.
class ShowCounter : public QObject {
public:
    explicit ShowCounter(const QString &name) : m_name(name) { qApp->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Show && o->objectName() == m_name)
            ++count;
        return false;
    }

private:
    QString m_name;
};

} // namespace

class TestInsert : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void everyModeHasAStepOrADialog();
    void runs_data();
    void runs();
    void versionsTriedNewestFirst();
    void activationByVersionAndAcadver_data();
    void activationByVersionAndAcadver();
    void nameClash_data();
    void nameClash();
    void scales_data();
    void scales();
    void awkwardPaths_data();
    void awkwardPaths();
    void aBusyCadProgramGetsNothing_data();
    void aBusyCadProgramGetsNothing();
    void failuresEndCleanlyAndLogNothing_data();
    void failuresEndCleanlyAndLogNothing();
    void cadClosingMidInsertIsSaid_data();
    void cadClosingMidInsertIsSaid();
    void fdsDecidesFiledia_data();
    void fdsDecidesFiledia();
    void logThatCannotBeWrittenIsToldOnce_data();
    void logThatCannotBeWrittenIsToldOnce();
    void emptyPathRefusedBeforeContact_data();
    void emptyPathRefusedBeforeContact();
    void xrefAndOpenHandedToDialogs_data();
    void xrefAndOpenHandedToDialogs();
    void cellUsesItsOwnDrawing_data();
    void cellUsesItsOwnDrawing();
    void listThenCellInsertsTheCellsDrawing_data();
    void listThenCellInsertsTheCellsDrawing();
    void drawingThatCannotBeLoadedIsRefused_data();
    void drawingThatCannotBeLoadedIsRefused();
    void dialogsNameTheVersionsNotFound_data();
    void dialogsNameTheVersionsNotFound();
    void cellDoubleClickIsWired();
    void loadingWindow();
    void theWindowAnswersWhileTheCadProgramWorks();
    void aSecondInsertMeanwhileIsToldBusy();
    void theWindowAnswersWhileTheCadProgramStarts();
    void aWriteWaitingForAnotherWriterLeavesTheWindowAnswering_data();
    void aWriteWaitingForAnotherWriterLeavesTheWindowAnswering();
    void recordsLandInTheOrderOfTheInserts();
    void aWaitingRecordOutlivesTheMainWindowsReload();

private:
    // Options of the run; the drawing is made with its stored scale.
    void setMode(Mode mode);
    // Loads a library of `lines` ("path;label") as a user picks one.
    void loadLibrary(const QStringList &lines);
    // Selects `path` as a user does: its library loaded, its cell clicked.
    void select(const QString &path);
    void doubleClick(int cell)
    {
        QTest::mouseDClick(q->cellWidget(cell), Qt::LeftButton);
        awaitInsert();
    }
    void clickInsert()
    {
        child<GraphicButton>(q, "Command11")->click();
        awaitInsert();
    }
    void awaitInsert() { QVERIFY(insertEnded(q->insertOptions())); }
    void setBlockOptions(bool explode, bool autoScale, const QString &scale = QStringLiteral("1.00"));
    QString makeDrawing(const QString &name, const QString &storedScale = {});
    bool startCad(Cad state, const QJsonObject &script = {});
    QStringList boxes() const;
    QStringList automationCalls() const;
    QList<QJsonObject> commands() const { return m_host->events(QStringLiteral("command")); }
    QStringList logRecords() const;
    // Connections the stand-in accepted since it had accepted `before`,
    // less the one this count makes itself.
    int connectionsSince(int before) const { return int(m_host->events(QStringLiteral("connect")).size()) - before - 1; }
    QStringList queue() const { return AppEnv::lines(m_env->userDir() + QStringLiteral("/tester.crt")); }
    QStringList blockCalls(const QString &command, int filedia, bool explode, bool autoScale) const;
    // Clicks Insert on a block insert whose command the CAD program answers
    // only when released; true when the button came back before that.
    bool clickInsertHeld();

    std::unique_ptr<AppEnv> m_env;
    std::unique_ptr<cadtest::CadHost> m_host;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    Quorvel *q = nullptr;
};

void TestInsert::init()
{
    m_env = std::make_unique<AppEnv>();
    m_host = std::make_unique<cadtest::CadHost>();
    m_dialogs = std::make_unique<ScriptedDialogs>();
    q = m_env->startMain();
    QVERIFY(q && q->isVisible());
    insert::Options &o = q->insertOptions();
    o.nameCheck = false;
    o.keepFiledia = false;
    o.activateCad = false;
    o.writeLog = true;
    o.logFile = m_env->tempDir() + QStringLiteral("/log.csv");
}

void TestInsert::cleanup()
{
    m_dialogs.reset();
    m_host.reset();
    m_env.reset();
    q = nullptr;
}

void TestInsert::setMode(Mode mode)
{
    QRadioButton *buttons[] = {child<QRadioButton>(q, "Option1"), child<QRadioButton>(q, "Option4"), child<QRadioButton>(q, "Option2"), child<QRadioButton>(q, "Option3")};
    buttons[mode]->setChecked(true);
    QCOMPARE(q->insertOptions().mode == insert::Mode::Queue, mode == Queue);
}

void TestInsert::loadLibrary(const QStringList &lines)
{
    const QString name = QStringLiteral("Picked");
    m_env->writeList(name, lines);
    child<QComboBox>(q, "Combo1")->addItem(name);
    child<QComboBox>(q, "Combo1")->setCurrentIndex(child<QComboBox>(q, "Combo1")->count() - 1);
    emit child<QComboBox>(q, "Combo1")->activated(child<QComboBox>(q, "Combo1")->currentIndex());
}

void TestInsert::select(const QString &path)
{
    loadLibrary({path + QStringLiteral(";Picked")});
    QTest::mouseClick(q->cellWidget(1), Qt::LeftButton);
}

void TestInsert::setBlockOptions(bool explode, bool autoScale, const QString &scale)
{
    setMode(Block);
    child<QCheckBox>(q, "Check4")->setChecked(explode);
    child<QCheckBox>(q, "Check1")->setChecked(autoScale);
    child<QLineEdit>(q, "x")->setText(scale);
}

QString TestInsert::makeDrawing(const QString &name, const QString &storedScale)
{
    mkdwg::Drawing d;
    if (!storedScale.isNull())
        d.properties.custom = {{QStringLiteral("Scale"), storedScale}};
    const QString path = m_env->tempDir() + QLatin1Char('/') + name;
    mkdwg::write(path, d);
    return path;
}

// Running: started by the user before the run. Started: registered under
// the newest version, so the run starts it. Declined and NoVersion: nothing
// runs; the script's answer to the first question decides.
bool TestInsert::startCad(Cad state, const QJsonObject &script)
{
    m_host->script() = script;
    switch (state) {
    case Running:
        return m_host->start();
    case Started:
        m_host->registerAs(QStringLiteral("AutoCAD.Application.20"));
        m_dialogs->answers << platform::vbYes;
        return true;
    case Declined:
        m_dialogs->answers << platform::vbNo;
        return true;
    case NoVersion:
        m_dialogs->answers << platform::vbYes;
        return true;
    }
    return false;
}

QStringList TestInsert::boxes() const
{
    QStringList out;
    for (const auto &b : m_dialogs->boxes)
        out << b.title + QLatin1Char('|') + b.prompt + QLatin1Char('|') + QString::number(b.buttons);
    return out;
}

QStringList TestInsert::automationCalls() const
{
    QStringList out;
    for (const auto &c : m_host->calls())
        out << call(c.member, c.args);
    return out;
}

QStringList TestInsert::logRecords() const
{
    const QStringList lines = AppEnv::lines(q->insertOptions().logFile);
    if (lines.isEmpty())
        return {};
    return lines.mid(3);
}

// What a block insertion sends when every call succeeds: the version test of
// the connection, the document, the activation, FILEDIA off, the pick, the
// DIMSCALE, the command, whether the CAD program took a block (the command
// carried out with the answers scripted: the block is there), and FILEDIA
// back three times.
QStringList TestInsert::blockCalls(const QString &command, int filedia, bool explode, bool autoScale) const
{
    QStringList calls{call("Application.Version"), call("Application.ActiveDocument"), call("Application.Visible", {true}),
                      call("Application.Caption"), call("Application.Activate"), call("Document.GetVariable", {"CMDACTIVE"}),
                      call("Document.GetVariable", {"filedia"}),
                      call("Document.SetVariable", {"Filedia", 0})};
    if (explode)
        calls << call("Utility.GetPoint", {QJsonValue(), "Specify insertion point: "});
    if (autoScale)
        calls << call("Document.GetVariable", {"dimscale"});
    calls << call("Document.SendCommand", {command});
    if (!explode)
        calls << call("Document.GetVariable", {"CMDACTIVE"}) << call("Document.Blocks");
    for (int i = 0; i < 3; ++i)
        calls << call("Document.SetVariable", {"Filedia", filedia});
    return calls;
}

void TestInsert::runs_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("cad");
    QTest::addColumn<bool>("explode");
    QTest::addColumn<bool>("autoScale");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("sent");        // the insert command reached the CAD program
    QTest::addColumn<int>("loadingShown"); // times the loading window was shown

    const QStringList none;
    for (bool explode : {false, true}) {
        for (bool autoScale : {false, true}) {
            const QByteArray tag = QByteArray(explode ? " explode" : "") + (autoScale ? " autoscale" : "");
            QTest::newRow("block running" + tag) << int(Block) << int(Running) << explode << autoScale << none << true << 0;
            QTest::newRow("block started" + tag)
                << int(Block) << int(Started) << explode << autoScale << QStringList{kQuestion1} << true << 1;
            QTest::newRow("block declined" + tag)
                << int(Block) << int(Declined) << explode << autoScale << QStringList{kQuestion1} << false << 0;
            QTest::newRow("block no version" + tag)
                << int(Block) << int(NoVersion) << explode << autoScale << QStringList{kQuestion1, kLaunchFailed} << false << 1;
        }
    }
    // Queue mode never asks about the CAD program, whatever runs.
    const QStringList added{QStringLiteral("File Added to Queue|Added: %1\r\nto the Drawing Queue|64")};
    QTest::newRow("queue running") << int(Queue) << int(Running) << false << false << added << false << 0;
    QTest::newRow("queue not running") << int(Queue) << int(NoVersion) << false << false << added << false << 0;
}

void TestInsert::runs()
{
    QFETCH(int, mode);
    QFETCH(int, cad);
    QFETCH(bool, explode);
    QFETCH(bool, autoScale);
    QFETCH(QStringList, messages);
    QFETCH(bool, sent);
    QFETCH(int, loadingShown);

    const QString path = makeDrawing(QStringLiteral("Door.dwg"), QStringLiteral("96"));
    QJsonObject script{{"variables", QJsonObject{{"DIMSCALE", 48}}}};
    script["input"] = QJsonArray{cadtest::point(1.5, 2, 0), cadtest::text(QString())};
    QVERIFY(startCad(Cad(cad), script));
    if (mode == Queue)
        m_dialogs->answers.clear();
    setBlockOptions(explode, autoScale);
    setMode(Mode(mode));
    select(path);
    ShowCounter loading(QStringLiteral("LoadAcad"));
    const int connections = int(m_host->events(QStringLiteral("connect")).size());

    clickInsert();
    const int insertConnections = connectionsSince(connections);

    for (QString &m : messages)
        m = m.arg(path);
    QCOMPARE(boxes(), messages);
    QCOMPARE(loading.count, loadingShown);
    QVERIFY(!platform::forms::find<LoadAcad>());
    QVERIFY(q->isVisible());
    QCOMPARE(queue(), mode == Queue ? QStringList{path} : QStringList());
    if (!sent) {
        QCOMPARE(logRecords(), QStringList());
        if (cad == Running)
            QCOMPARE(automationCalls(), QStringList());
        return;
    }
    const QString scale = autoScale ? QStringLiteral("0.5") : QStringLiteral("1");
    const QString command = explode ? QStringLiteral("_.-insert\r*%1\r1.5,2,0\r%2\r").arg(path, scale) : lisp(path, scale);
    QCOMPARE(automationCalls(), blockCalls(command, 1, explode, autoScale));
    QCOMPARE(insertConnections, 1);
    QCOMPARE(child<QLineEdit>(q, "x")->text(), autoScale ? QStringLiteral("0.5") : QStringLiteral("1.00"));
    // The stand-in read the text as one insert command and completed it.
    const auto cmds = commands();
    QCOMPARE(cmds.size(), 1);
    QCOMPARE(cmds[0].value("name").toString(), QStringLiteral("_.-insert"));
    QCOMPARE(cmds[0].value("input").toArray().at(0).toString(), explode ? QLatin1Char('*') + path : path);
    QCOMPARE(cmds[0].value("result").toString(), QStringLiteral("done"));
    const QStringList log = logRecords();
    QCOMPARE(log.size(), 1);
    QVERIFY2(log[0].endsWith(QStringLiteral(",tester,%1,Insert as Block,").arg(path)), qPrintable(log[0]));
}

void TestInsert::versionsTriedNewestFirst()
{
    const QString path = makeDrawing(QStringLiteral("Door.dwg"));
    m_host->registerAs(QStringLiteral("AutoCAD.Application.16"), {"--cad-version", "16.0"});
    m_host->registerAs(QStringLiteral("AutoCAD.Application.18"), {"--cad-version", "18.0"});
    m_dialogs->answers << platform::vbYes;
    setBlockOptions(false, false);
    select(path);
    clickInsert();
    QCOMPARE(answer(m_host->app().VersionAsync()), QStringLiteral("18.0"));
    QCOMPARE(m_host->events(QStringLiteral("start")).size(), 1);
    QCOMPARE(m_host->calls(QStringLiteral("Document.SendCommand")).size(), 1);
}

void TestInsert::activationByVersionAndAcadver_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("acadver");
    QTest::addColumn<bool>("activated");
    QTest::newRow("16.0") << "16.0" << 1 << false;
    QTest::newRow("16.0 and more") << "16.0s (LMS Tech)" << 1 << false;
    QTest::newRow("16.1") << "16.1" << 1 << true;
    QTest::newRow("15.0") << "15.0" << 1 << true;
    QTest::newRow("17.0") << "17.0" << 1 << true;
    QTest::newRow("16.0 further on") << "R16.0" << 1 << true;
    QTest::newRow("acadver 0") << "17.0" << 0 << false;
}

// In xref mode the run ends after the connection stage, so only the
// connection's own activation can happen.
void TestInsert::activationByVersionAndAcadver()
{
    QFETCH(QString, version);
    QFETCH(int, acadver);
    QFETCH(bool, activated);
    QVERIFY(m_host->start({"--cad-version", version}));
    q->insertOptions().activateCad = acadver != 0;
    select(makeDrawing(QStringLiteral("Door.dwg")));
    setMode(Xref);
    clickInsert();
    QCOMPARE(m_host->calls(QStringLiteral("Application.Caption")).size(), activated ? 1 : 0);
    QCOMPARE(m_host->calls(QStringLiteral("Application.Activate")).size(), activated ? 1 : 0);
    // Raised under the caption it gave.
    const QStringList calls = automationCalls();
    if (activated)
        QVERIFY(calls.indexOf(call("Application.Caption")) < calls.indexOf(call("Application.Activate")));
}

void TestInsert::nameClash_data()
{
    QTest::addColumn<int>("xbcheck");
    QTest::addColumn<QJsonArray>("blocks");
    QTest::addColumn<bool>("clash");
    QTest::addColumn<QString>("refusal");   // the CAD program's, for a command sent
    const QJsonObject xref{{"name", "door"}, {"xref", true}};
    QTest::newRow("xref of that name") << 1 << QJsonArray{QJsonObject{{"name", "A"}}, xref} << true << QString();
    QTest::newRow("ordinary block of that name") << 1 << QJsonArray{QJsonObject{{"name", "DOOR"}}} << false << QString();
    QTest::newRow("xref of another name") << 1 << QJsonArray{QJsonObject{{"name", "DOOR2"}, {"xref", true}}} << false
                                          << QString();
    // Unchecked, the CAD program refuses the block itself: the user is
    // told its reason, and nothing is recorded.
    QTest::newRow("checking off") << 0 << QJsonArray{xref} << false
                                  << QStringLiteral("door is an external reference in this drawing.");
}

void TestInsert::nameClash()
{
    QFETCH(int, xbcheck);
    QFETCH(QJsonArray, blocks);
    QFETCH(bool, clash);
    QFETCH(QString, refusal);
    QVERIFY(startCad(Running, {{"blocks", blocks}, {"input", QJsonArray{cadtest::point(0, 0, 0), cadtest::text({})}}}));
    q->insertOptions().nameCheck = xbcheck != 0;
    const QString drawing = makeDrawing(QStringLiteral("Door.DWG"));
    select(drawing);
    setBlockOptions(false, false);
    clickInsert();

    // The name check's look, and the look whether the block was made.
    QCOMPARE(m_host->calls(QStringLiteral("Document.Blocks")).size(), xbcheck + (clash ? 0 : 1));
    QVERIFY(q->isVisible());
    if (!clash) {
        QCOMPARE(m_host->calls(QStringLiteral("Document.SendCommand")).size(), 1);
        const QStringList told{QStringLiteral("Cannot Insert Drawing|AutoCAD did not insert %1:\r\n%2|48").arg(drawing, refusal)};
        QCOMPARE(boxes(), refusal.isEmpty() ? QStringList() : told);
        QCOMPARE(logRecords().size(), refusal.isEmpty() ? 1 : 0);
        return;
    }
    QCOMPARE(boxes(), QStringList{QStringLiteral(
                          "Can't Insert Block if Xref Exists!|DOOR Already Exists as an Xref in this Drawing!|64")});
    // Nothing is sent, FILEDIA is not touched, nothing is logged.
    QCOMPARE(automationCalls(), (QStringList{call("Application.Version"), call("Application.ActiveDocument"),
                                             call("Application.Visible", {true}), call("Application.Caption"),
                                             call("Application.Activate"), call("Document.GetVariable", {"CMDACTIVE"}),
                                             call("Document.Blocks")}));
    QCOMPARE(logRecords(), QStringList());
}

void TestInsert::scales_data()
{
    QTest::addColumn<bool>("autoScale");
    QTest::addColumn<QJsonValue>("dimscale");
    QTest::addColumn<QString>("stored");  // null: no stored scale
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sentScale"); // empty: refused
    QTest::newRow("48 over Scale=48") << true << QJsonValue(48) << "48" << "1.00" << "1";
    QTest::newRow("48 over Scale=96") << true << QJsonValue(48) << "96" << "1.00" << "0.5";
    QTest::newRow("48, no stored scale") << true << QJsonValue(48) << QString() << "1.00" << "48";
    QTest::newRow("dimscale 0 counts as 1") << true << QJsonValue(0) << QString() << "1.00" << "1";
    QTest::newRow("fractional dimscale") << true << QJsonValue(2.5) << "0.5" << "1.00" << "5";
    QTest::newRow("stored scale not a number") << true << QJsonValue(48) << "1/4\"=1'" << "1.00" << "";
    QTest::newRow("stored scale 0") << true << QJsonValue(48) << "0" << "1.00" << "";
    QTest::newRow("typed 0 is full size") << false << QJsonValue(48) << QString() << "0.00" << "1";
    QTest::newRow("typed 2.5") << false << QJsonValue(48) << QString() << "2.5" << "2.5";
    QTest::newRow("typed empty") << false << QJsonValue(48) << QString() << "" << "";
    QTest::newRow("typed negative") << false << QJsonValue(48) << QString() << "-1" << "";
    QTest::newRow("typed with a comma") << false << QJsonValue(48) << QString() << "1,5" << "";
    QTest::newRow("typed with a command") << false << QJsonValue(48) << QString() << "1\")(command \"erase" << "";
}

void TestInsert::scales()
{
    QFETCH(bool, autoScale);
    QFETCH(QJsonValue, dimscale);
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(QString, sentScale);
    QVERIFY(startCad(Running, {{"variables", QJsonObject{{"DIMSCALE", dimscale}}},
                               {"input", QJsonArray{cadtest::point(0, 0, 0), cadtest::text({})}}}));
    const QString path = makeDrawing(QStringLiteral("Door.dwg"), stored);
    select(path);
    setBlockOptions(false, autoScale, typed);
    clickInsert();

    QVERIFY(q->isVisible());
    if (!sentScale.isEmpty()) {
        QCOMPARE(boxes(), QStringList());
        QCOMPARE(automationCalls(), blockCalls(lisp(path, sentScale), 1, false, autoScale));
        if (autoScale)
            QCOMPARE(child<QLineEdit>(q, "x")->text(), sentScale);
        return;
    }
    // Reported, not replaced: no FILEDIA change, no command, no record.
    QCOMPARE(m_dialogs->boxes.size(), 1);
    QCOMPARE(m_dialogs->boxes[0].title, QStringLiteral("Invalid Scale"));
    QVERIFY(m_dialogs->boxes[0].prompt.contains(autoScale ? path : typed));
    QCOMPARE(m_host->calls(QStringLiteral("Document.SetVariable")).size(), 0);
    QCOMPARE(m_host->calls(QStringLiteral("Document.SendCommand")).size(), 0);
    QCOMPARE(child<QLineEdit>(q, "x")->text(), typed);
    QCOMPARE(logRecords(), QStringList());
}

void TestInsert::awkwardPaths_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("explode");
    QTest::addColumn<bool>("refused");
    for (bool explode : {false, true}) {
        const QByteArray form = explode ? " exploded" : " one block";
        QTest::newRow("blank" + form) << "Front Door.dwg" << explode << false;
        QTest::newRow("backslash" + form) << "a\\b.dwg" << explode << false;
        QTest::newRow("semicolon" + form) << "a;b.dwg" << explode << false;
        QTest::newRow("lisp closing" + form) << "x\")(command \"_.erase.dwg" << explode << explode;
        QTest::newRow("double quote" + form) << "say \"hi\".dwg" << explode << explode;
        // No block name: the answers after the path would be read as commands.
        QTest::newRow("no block name" + form) << ".dwg" << explode << true;
    }
}

void TestInsert::awkwardPaths()
{
    QFETCH(QString, name);
    QFETCH(bool, explode);
    QFETCH(bool, refused);
    QVERIFY(startCad(Running, {{"input", QJsonArray{cadtest::point(1, 2, 0), cadtest::text({})}}}));
    const QString path = makeDrawing(name);
    select(path);
    setBlockOptions(explode, false);
    clickInsert();

    QVERIFY(q->isVisible());
    const auto cmds = commands();
    if (refused) {
        QCOMPARE(m_dialogs->boxes.size(), 1);
        QCOMPARE(m_dialogs->boxes[0].title, QStringLiteral("Cannot Insert Drawing"));
        // The drawing as the user knows it, not the command's "*" form.
        QVERIFY(m_dialogs->boxes[0].prompt.contains(path));
        QVERIFY(!m_dialogs->boxes[0].prompt.contains(QLatin1Char('*')));
        QVERIFY(cmds.isEmpty());
        QCOMPARE(m_host->calls(QStringLiteral("Document.SetVariable")).size(), 0);
        QCOMPARE(logRecords(), QStringList());
        return;
    }
    // One command, naming the whole path, carried out.
    QCOMPARE(boxes(), QStringList());
    QCOMPARE(cmds.size(), 1);
    QCOMPARE(cmds[0].value("input").toArray().at(0).toString(), explode ? QLatin1Char('*') + path : path);
    QCOMPARE(cmds[0].value("result").toString(), QStringLiteral("done"));
    QCOMPARE(m_host->events(QStringLiteral("error")).size(), 0);
    QCOMPARE(logRecords().size(), 1);
}

void TestInsert::aBusyCadProgramGetsNothing_data()
{
    QTest::addColumn<bool>("explode");
    QTest::newRow("block") << false;
    QTest::newRow("exploded: no point asked for") << true;
}

// The first insert waits in the CAD program for its insertion point; a
// second one would be read as that prompt's answers. It is refused, sends
// nothing, logs nothing, and the first insert still waits for its point.
void TestInsert::aBusyCadProgramGetsNothing()
{
    QFETCH(bool, explode);
    QVERIFY(startCad(Running));
    const QString first = makeDrawing(QStringLiteral("Door.dwg"));
    select(first);
    setBlockOptions(false, false);
    clickInsert();
    QCOMPARE(logRecords().size(), 1);
    const auto waiting = cad::testing::hostState(m_host->app());
    QVERIFY(waiting.value("prompt").toString().startsWith(QStringLiteral("Specify insertion point")));

    select(makeDrawing(QStringLiteral("Window.dwg")));
    setBlockOptions(explode, false);
    clickInsert();
    QCOMPARE(boxes(), QStringList{kBusy});
    QVERIFY(q->isVisible());
    QCOMPARE(m_host->calls(QStringLiteral("Document.SendCommand")).size(), 1);
    QCOMPARE(m_host->calls(QStringLiteral("Utility.GetPoint")).size(), 0);
    QCOMPARE(logRecords().size(), 1);
    QCOMPARE(cad::testing::hostState(m_host->app()), waiting);
    // The first insert goes on as the user answers it.
    cad::testing::typeInput(m_host->app(), QStringLiteral("0,0,0"));
    cad::testing::typeInput(m_host->app(), QString());
    QCOMPARE(commands().size(), 1);
    QCOMPARE(commands().at(0).value("input").toArray().at(0).toString(), first);
    QCOMPARE(commands().at(0).value("result").toString(), QStringLiteral("done"));
}

void TestInsert::failuresEndCleanlyAndLogNothing_data()
{
    QTest::addColumn<QJsonObject>("script");
    QTest::addColumn<bool>("explode");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("filediaRestores");
    const QJsonObject cancelPick{{"input", QJsonArray{cadtest::cancel()}}};
    const QJsonObject refuseCommand{{"fail", QJsonArray{QJsonObject{{"member", "Document.SendCommand"}, {"message", "busy"}}}}};
    const QJsonObject noDrawing{{"drawings", QJsonArray{}}};
    QTest::newRow("pick cancelled") << cancelPick << true << QList<int>{} << QStringList{} << 2;
    QTest::newRow("command refused") << refuseCommand << false << QList<int>{} << QStringList{} << 2;
    // The program runs: it is not offered to be started a second time.
    QTest::newRow("no drawing open") << noDrawing << false << QList<int>{} << QStringList{kNoDrawing} << 0;
}

// A run that sent nothing ends through the final stage: FILEDIA restored
// when it was switched off, the window shown, no log record.
void TestInsert::failuresEndCleanlyAndLogNothing()
{
    QFETCH(QJsonObject, script);
    QFETCH(bool, explode);
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, messages);
    QFETCH(int, filediaRestores);
    script["variables"] = QJsonObject{{"FILEDIA", 1}};
    QVERIFY(startCad(Running, script));
    m_dialogs->answers = answers;
    select(makeDrawing(QStringLiteral("Door.dwg")));
    setBlockOptions(explode, false);
    clickInsert();

    QCOMPARE(boxes(), messages);
    QVERIFY(q->isVisible());
    QCOMPARE(logRecords(), QStringList());
    const auto sets = m_host->calls(QStringLiteral("Document.SetVariable"));
    QCOMPARE(sets.size(), filediaRestores ? filediaRestores + 1 : 0);
    for (int i = 1; i < sets.size(); ++i)
        QCOMPARE(sets[i].args, (QJsonArray{"Filedia", 1}));
}

void TestInsert::cadClosingMidInsertIsSaid_data()
{
    QTest::addColumn<QString>("member");   // the call at which the CAD program ends
    QTest::addColumn<bool>("explode");
    QTest::newRow("at the point pick") << "Utility.GetPoint" << true;
    QTest::newRow("at the command") << "Document.SendCommand" << false;
}

// The CAD program closes after it was reached and before the drawing went
// in: the user is told so, the window is back and nothing is logged.
void TestInsert::cadClosingMidInsertIsSaid()
{
    QFETCH(QString, member);
    QFETCH(bool, explode);
    QVERIFY(startCad(Running, {{"fail", QJsonArray{QJsonObject{{"member", member}, {"exit", true}}}}}));
    const QString path = makeDrawing(QStringLiteral("Door.dwg"));
    select(path);
    setBlockOptions(explode, false);
    clickInsert();

    QCOMPARE(boxes(), QStringList{QStringLiteral("AutoCAD Not Loaded|AutoCAD closed before %1 could be inserted.\r\n"
                                                 "Start AutoCAD, then try again.|48")
                                      .arg(path)});
    QVERIFY(q->isVisible());
    QCOMPARE(logRecords(), QStringList());
}

void TestInsert::fdsDecidesFiledia_data()
{
    QTest::addColumn<int>("fds");
    QTest::addColumn<QStringList>("sets");
    QTest::addColumn<int>("after");
    const QString off = call("Document.SetVariable", {"Filedia", 0});
    const QString back = call("Document.SetVariable", {"Filedia", 0});
    QTest::newRow("fds 0: back to 0")
        << 0 << QStringList{off, back, back, back} << 0;
    QTest::newRow("fds 1: 1 before saving, 1 at the end")
        << 1
        << QStringList{call("Document.SetVariable", {"filedia", 1}), off, call("Document.SetVariable", {"Filedia", 1}),
                       call("Document.SetVariable", {"Filedia", 1}), call("Document.SetVariable", {"Filedia", 1}),
                       call("Document.SetVariable", {"Filedia", 1})}
        << 1;
}

void TestInsert::fdsDecidesFiledia()
{
    QFETCH(int, fds);
    QFETCH(QStringList, sets);
    QFETCH(int, after);
    QVERIFY(startCad(Running, {{"variables", QJsonObject{{"FILEDIA", 0}}},
                               {"input", QJsonArray{cadtest::point(0, 0, 0), cadtest::text({})}}}));
    q->insertOptions().keepFiledia = fds == 1;
    select(makeDrawing(QStringLiteral("Door.dwg")));
    setBlockOptions(false, false);
    clickInsert();
    QStringList got;
    for (const auto &c : m_host->calls(QStringLiteral("Document.SetVariable")))
        got << call(c.member, c.args);
    QCOMPARE(got, sets);
    QCOMPARE(answer(answer(m_host->app().ActiveDocumentAsync()).GetVariableAsync(QStringLiteral("FILEDIA"))).toInt(), after);
}

void TestInsert::logThatCannotBeWrittenIsToldOnce_data()
{
    QTest::addColumn<QString>("log");      // %1 the scratch folder
    QTest::addColumn<QString>("reason");
    QTest::newRow("no log path") << "" << "No Log Path is set.";
    QTest::newRow("relative") << "log.csv" << "\"log.csv\" is not a full path";
    QTest::newRow("folder missing") << "%1/gone/log.csv" << "The folder %1/gone does not exist.";
}

// Logging on with a log that cannot be written: the drawings are inserted,
// and the user is told once, naming the log, why and the drawing, not at
// every insertion; another log file that fails is told of in its turn.
void TestInsert::logThatCannotBeWrittenIsToldOnce()
{
    QFETCH(QString, log);
    QFETCH(QString, reason);
    log.replace(QStringLiteral("%1"), m_env->tempDir());
    reason.replace(QStringLiteral("%1"), m_env->tempDir());
    QJsonArray answers;   // each insertion's point and rotation, given in the CAD program
    for (int i = 0; i < 5; ++i)
        answers << cadtest::point(i, 0, 0) << cadtest::text({});
    QVERIFY(startCad(Running, {{"input", answers}}));
    q->insertOptions().logFile = log;
    const QString drawing = makeDrawing(QStringLiteral("Door.dwg"));
    select(drawing);
    setBlockOptions(false, false);
    for (int i = 0; i < 3; ++i)
        clickInsert();
    QCOMPARE(m_host->calls(QStringLiteral("Document.SendCommand")).size(), 3);
    QCOMPARE(m_dialogs->titles(), QStringList{QStringLiteral("Activity Log")});
    const QString told = m_dialogs->prompts().at(0);
    for (const QString &part : {QStringLiteral("The activity log could not be written:"), reason,
                                drawing + QStringLiteral(" is not recorded in it.")})
        QVERIFY2(told.contains(part), qPrintable(told));

    q->insertOptions().logFile = m_env->tempDir() + QStringLiteral("/other/log.csv");
    clickInsert();
    clickInsert();
    QCOMPARE(m_dialogs->titles().size(), 2);
    QVERIFY(m_dialogs->prompts().at(1).contains(m_env->tempDir() + QStringLiteral("/other/log.csv")));
}

void TestInsert::emptyPathRefusedBeforeContact_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("block") << int(Block);
    QTest::newRow("xref") << int(Xref);
    QTest::newRow("open") << int(Open);
}

void TestInsert::emptyPathRefusedBeforeContact()
{
    QFETCH(int, mode);
    setMode(Mode(mode));
    clickInsert();
    QCOMPARE(boxes(), QStringList{QStringLiteral("No File Selected|Please Select a Drawing File|64")});
    QVERIFY(q->isVisible());
    QCOMPARE(logRecords(), QStringList());
}

void TestInsert::xrefAndOpenHandedToDialogs_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("cad");
    QTest::addColumn<QJsonObject>("script");
    QTest::addColumn<QStringList>("messages");   // after the dialog's button
    QTest::addColumn<bool>("recorded");
    const QString door = QStringLiteral("%1/Door.dwg");
    QTest::newRow("xref running") << int(Xref) << int(Running) << QJsonObject() << QStringList{} << true;
    QTest::newRow("open running") << int(Open) << int(Running) << QJsonObject() << QStringList{} << true;
    QTest::newRow("xref declined") << int(Xref) << int(Declined) << QJsonObject() << QStringList{kQuestion1} << false;
    QTest::newRow("open started") << int(Open) << int(Started) << QJsonObject() << QStringList{kQuestion1} << true;
    // The CAD program refuses: the user is told its reason, nothing is
    // recorded, and the xref dialog stays with its entries.
    QTest::newRow("xref of a drawing that is a block already")
        << int(Xref) << int(Running) << QJsonObject{{"blocks", QJsonArray{QJsonObject{{"name", "DOOR"}}}}}
        << QStringList{QStringLiteral("Cannot Attach Drawing|AutoCAD did not attach ") + door
                       + QStringLiteral(":\r\nBlock DOOR already exists and is not an external reference.|48")}
        << false;
    QTest::newRow("open of a drawing the CAD program cannot read")
        << int(Open) << int(Running)
        << QJsonObject{{"fail", QJsonArray{QJsonObject{{"member", "Documents.Open"}, {"message", "Drawing file is not valid."}}}}}
        << QStringList{QStringLiteral("Cannot Open Drawing|Drawing file is not valid.|48")} << false;
}

// Connected, the xref and open modes hand the drawing to their dialog with
// the main window hidden; declined, nothing opens. The insert is recorded
// once the CAD program has taken the dialog's command, never as the dialog
// opens, and never when it refuses the command.
void TestInsert::xrefAndOpenHandedToDialogs()
{
    QFETCH(int, mode);
    QFETCH(int, cad);
    QFETCH(QJsonObject, script);
    QFETCH(QStringList, messages);
    QFETCH(bool, recorded);
    QVERIFY(startCad(Cad(cad), script));
    const QString door = makeDrawing(QStringLiteral("Door.dwg"));
    messages.replaceInStrings(QStringLiteral("%1"), m_env->tempDir());
    select(door);
    setMode(Mode(mode));
    clickInsert();
    const bool handed = cad != Declined;
    QCOMPARE(q->isVisible(), !handed);
    platform::Form *dialog = mode == Xref ? static_cast<platform::Form *>(platform::forms::find<Xattach>())
                                          : platform::forms::find<cmode>();
    QCOMPARE(dialog && dialog->isVisible(), handed);
    QCOMPARE(logRecords(), QStringList());
    if (handed) {
        QCOMPARE(automationCalls().value(0), call("Application.Version"));
        if (mode == Open)
            child<QCheckBox>(dialog, "Check5")->setChecked(false);   // no copy
        QTest::mouseClick(child<QPushButton>(dialog, "Command3"), Qt::LeftButton);
        QVERIFY(insertEnded(q->insertOptions()));
    }
    QCOMPARE(boxes(), messages);
    const QString method = mode == Xref ? QStringLiteral(",Insert as Xref,") : QStringLiteral(",Open/Copy,");
    if (recorded)
        QTRY_COMPARE(logRecords().size(), 1);
    QCOMPARE(logRecords().size(), recorded ? 1 : 0);
    if (recorded)
        QVERIFY(logRecords().at(0).endsWith(door + method));
    // A refused attach leaves the dialog up with its entries.
    const bool refusedAttach = mode == Xref && handed && !recorded;
    QCOMPARE(bool(platform::forms::find<Xattach>()), refusedAttach);
}

void TestInsert::cellUsesItsOwnDrawing_data()
{
    QTest::addColumn<int>("cell");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("secondLine");
    QTest::newRow("cell 1 queue") << 1 << int(Queue) << "to the Drawing Queue";
    QTest::newRow("cell 7 queue") << 7 << int(Queue) << "to the Drawing  Queue";
    QTest::newRow("cell 12 block") << 12 << int(Block) << QString();
    QTest::newRow("cell 20 block") << 20 << int(Block) << QString();
}

// Another drawing is the selected one: the cell queues, scales, inserts
// and logs its own (its double-click arrives without a click first).
void TestInsert::cellUsesItsOwnDrawing()
{
    QFETCH(int, cell);
    QFETCH(int, mode);
    QFETCH(QString, secondLine);
    QVERIFY(startCad(Running, {{"variables", QJsonObject{{"DIMSCALE", 48}}},
                               {"input", QJsonArray{cadtest::point(0, 0, 0), cadtest::text({})}}}));
    const QString selected = makeDrawing(QStringLiteral("Selected.dwg"), QStringLiteral("48"));
    const QString own = makeDrawing(QStringLiteral("Own.dwg"), QStringLiteral("96"));
    QStringList lines;
    for (int n = 1; n <= 20; ++n)
        lines << (n == cell ? own : selected) + QStringLiteral(";L%1").arg(n);
    loadLibrary(lines);
    QTest::mouseClick(q->cellWidget(cell == 1 ? 2 : 1), Qt::LeftButton);
    setBlockOptions(false, true);
    setMode(Mode(mode));
    QVERIFY(QMetaObject::invokeMethod(q->cellWidget(cell), "doubleClicked"));
    awaitInsert();

    if (mode == Queue) {
        QCOMPARE(queue(), QStringList{own});
        QCOMPARE(boxes(), QStringList{QStringLiteral("File Added to Queue|Added: %1\r\n%2|64").arg(own, secondLine)});
        return;
    }
    QCOMPARE(child<QLineEdit>(q, "x")->text(), QStringLiteral("0.5"));
    QCOMPARE(m_host->calls(QStringLiteral("Document.SendCommand")).at(0).args.at(0).toString(), lisp(own, "0.5"));
    QVERIFY(logRecords().value(0).endsWith(QStringLiteral(",tester,%1,Insert as Block,").arg(own)));
}

void TestInsert::listThenCellInsertsTheCellsDrawing_data()
{
    QTest::addColumn<bool>("clickFirst");
    QTest::newRow("double-click alone") << false;
    QTest::newRow("click, then double-click") << true;
}

// The drawing list's double-click inserts the list's drawing; cell 1 keeps
// showing, and inserting, its own.
void TestInsert::listThenCellInsertsTheCellsDrawing()
{
    QFETCH(bool, clickFirst);
    QVERIFY(startCad(Running, {{"input", QJsonArray{cadtest::point(0, 0, 0), cadtest::text({})}}}));
    const QString a = makeDrawing(QStringLiteral("A.dwg")), b = makeDrawing(QStringLiteral("B.dwg"));
    loadLibrary({a + QStringLiteral(";A"), b + QStringLiteral(";B")});
    setBlockOptions(false, false);
    child<browse::DrawingListView>(q, "List1")->setCurrentRow(1);
    emit child<browse::DrawingListView>(q, "List1")->doubleClicked(child<browse::DrawingListView>(q, "List1")->model()->index(1, 0));
    awaitInsert();
    if (clickFirst)
        doubleClick(1);
    else
        QVERIFY(QMetaObject::invokeMethod(q->cellWidget(1), "doubleClicked"));
    awaitInsert();

    QStringList sent;
    for (const auto &c : m_host->calls(QStringLiteral("Document.SendCommand")))
        sent << c.args.at(0).toString();
    QCOMPARE(sent, (QStringList{lisp(b, "1"), lisp(a, "1")}));
    QCOMPARE(child<DwgThumbnail>(q, cellName(1))->DwgFileName(), a);
}

void TestInsert::drawingThatCannotBeLoadedIsRefused_data()
{
    QTest::addColumn<bool>("deleted");   // else an empty file
    QTest::addColumn<int>("way");
    const char *ways[] = {"Insert", "Enter", "cell", "list"};
    for (bool deleted : {true, false})
        for (int way = 0; way < 4; ++way)
            QTest::addRow("%s, %s", deleted ? "deleted" : "empty file", ways[way]) << deleted << way;
}

// The second drawing of the library was deleted after the library was
// loaded, or is an empty file (its cell shows the placeholder). Every way
// of inserting it, in every mode, is refused with the drawing and the
// reason, before the CAD program hears of it; AutoScale does not blame the
// scale; nothing is queued or logged and no dialog opens.
void TestInsert::drawingThatCannotBeLoadedIsRefused()
{
    QFETCH(bool, deleted);
    QFETCH(int, way);
    QVERIFY(startCad(Running));
    const QString bad = m_env->tempDir() + (deleted ? QStringLiteral("/Gone.dwg") : QStringLiteral("/Empty.dwg"));
    if (deleted)
        makeDrawing(QStringLiteral("Gone.dwg"), QStringLiteral("1=48"));
    else
        QVERIFY(QFile(bad).open(QIODevice::WriteOnly));
    loadLibrary({makeDrawing(QStringLiteral("A.dwg")) + QStringLiteral(";A"), bad + QStringLiteral(";Bad")});
    if (deleted)
        QVERIFY(QFile::remove(bad));
    const QString refusal = QStringLiteral("Drawing Not Loaded|The drawing could not be loaded:\r\n%1: %2|48")
                                .arg(bad, deleted ? QStringLiteral("the file does not exist") : QStringLiteral("the file is empty"));

    for (Mode mode : {Block, Xref, Open, Queue}) {
        setBlockOptions(false, true);   // AutoScale on
        setMode(mode);
        m_dialogs->boxes.clear();
        QTest::mouseClick(q->cellWidget(1), Qt::LeftButton);
        switch (way) {
        case 0:
            QTest::mouseClick(q->cellWidget(2), Qt::LeftButton);
            clickInsert();
            break;
        case 1:
            QTest::mouseClick(q->cellWidget(2), Qt::LeftButton);
            QTest::keyClick(q, Qt::Key_Return);
            break;
        case 2:
            doubleClick(2);
            break;
        case 3:
            child<browse::DrawingListView>(q, "List1")->setCurrentRow(1);
            emit child<browse::DrawingListView>(q, "List1")->doubleClicked(child<browse::DrawingListView>(q, "List1")->currentIndex());
            break;
        }
        awaitInsert();
        QCOMPARE(boxes(), QStringList{refusal});
        QVERIFY(q->isVisible());
    }
    QCOMPARE(automationCalls(), QStringList());
    QCOMPARE(queue(), QStringList());
    QCOMPARE(logRecords(), QStringList());
    QVERIFY(!platform::forms::find<Xattach>() && !platform::forms::find<cmode>());
}

void TestInsert::dialogsNameTheVersionsNotFound_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("xref") << int(Xref);
    QTest::newRow("open") << int(Open);
}

// The xref and open dialogs try only the two versions they were made for:
// with the CAD program gone and only a newer version installed, their
// Insert or Open says which versions were not found, and the dialog stays.
void TestInsert::dialogsNameTheVersionsNotFound()
{
    QFETCH(int, mode);
    QVERIFY(startCad(Running));
    select(makeDrawing(QStringLiteral("Door.dwg")));
    setMode(Mode(mode));
    clickInsert();
    QWidget *dialog = mode == Xref ? static_cast<QWidget *>(platform::forms::find<Xattach>()) : platform::forms::find<cmode>();
    QVERIFY(dialog && dialog->isVisible());
    if (mode == Open)
        dialog->findChild<QCheckBox *>(QStringLiteral("Check5"))->setChecked(false);   // no copy: straight to the CAD program
    const qsizetype starts = m_host->events(QStringLiteral("start")).size();
    m_host->quit();
    m_host->registerAs(QStringLiteral("AutoCAD.Application.20"));
    m_dialogs->answers = {platform::vbYes};
    dialog->findChild<QPushButton *>(QStringLiteral("Command3"))->click();

    QCOMPARE(boxes(), (QStringList{kQuestion1, QStringLiteral("|Could not launch AutoCAD! AutoCAD 2000, 2002, or 2004 not found!|16")}));
    QCOMPARE(m_host->events(QStringLiteral("start")).size(), starts);   // the newer version was not started
    QVERIFY(dialog->isVisible());
}

void TestInsert::cellDoubleClickIsWired()
{
    setMode(Queue);
    const QString own = makeDrawing(QStringLiteral("Own.dwg"));
    loadLibrary({makeDrawing(QStringLiteral("Other.dwg")) + QStringLiteral(";O"), own + QStringLiteral(";Own")});
    doubleClick(2);
    QCOMPARE(queue(), QStringList{own});
}

void TestInsert::loadingWindow()
{
    child<QCheckBox>(q, "Check2")->setChecked(false); // always-on-top off
    LoadAcad *w = platform::forms::get<LoadAcad>();
    QVERIFY(platform::isAlwaysOnTop(w));
    QVERIFY(!w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("AutoCAD Load"));
    QCOMPARE(w->findChild<QLabel *>("Label1")->text(), QStringLiteral("Loading AutoCAD..."));
    auto *clip = w->findChild<platform::Animation *>("Animation1");
    QVERIFY(clip->frameCount() > 1);
    QVERIFY(clip->isPlaying());
    platform::forms::unload<LoadAcad>();
    QVERIFY(!platform::forms::find<LoadAcad>());

    // Without its clip the window shows an empty box and nothing fails.
    QVERIFY(QFile::remove(LoadAcad::clipPath()));
    w = platform::forms::get<LoadAcad>();
    QCOMPARE(w->findChild<platform::Animation *>("Animation1")->frameCount(), 0);
    platform::forms::unload<LoadAcad>();
}

// An insert runs a mode's own step or hands the drawing to a dialog: never
// both, never neither.
void TestInsert::everyModeHasAStepOrADialog()
{
    for (const insert::ModeRow &row : insert::modes())
        QVERIFY2((row.step != nullptr) != row.handsOver(), qPrintable(QString::number(row.stored)));
}

bool TestInsert::clickInsertHeld()
{
    const QJsonObject hold{{"member", "Document.SendCommand"}, {"hold", true}};
    if (!startCad(Running, {{"fail", QJsonArray{hold}}, {"input", QJsonArray{cadtest::point(0, 0, 0), cadtest::text({})}}}))
        return false;
    setBlockOptions(false, false);
    select(makeDrawing(QStringLiteral("Door.dwg")));
    // A window that waited in place would give the button back only with
    // the answer: then the answer is let go from within that wait, so that
    // the test ends either way.
    bool returned = false;
    QTimer fallback;
    connect(&fallback, &QTimer::timeout, this, [&] {
        if (!returned && !m_host->calls(QStringLiteral("Document.SendCommand")).isEmpty())
            cad::testing::releaseHeld(m_host->app());
    });
    fallback.start(10);
    child<GraphicButton>(q, "Command11")->click();
    returned = true;
    return q->insertOptions().inserts.underWay()
        && QTest::qWaitFor([this] { return !m_host->calls(QStringLiteral("Document.SendCommand")).isEmpty(); }, 60000);
}

// The CAD program answers the insert command late, when the test lets it:
// meanwhile the window's thread services a timer and takes a click, and
// the insert is made once the answer comes.
void TestInsert::theWindowAnswersWhileTheCadProgramWorks()
{
    QVERIFY2(clickInsertHeld(), "the Insert button came back only with the CAD program's answer");
    QVERIFY(windowAnswers());
    QVERIFY(q->insertOptions().inserts.underWay());
    QCOMPARE(logRecords(), QStringList());

    cad::testing::releaseHeld(m_host->app());
    QVERIFY(insertEnded(q->insertOptions()));
    QCOMPARE(m_host->calls(QStringLiteral("Document.SendCommand")).size(), 1);
    QCOMPARE(commands().value(0).value("result").toString(), QStringLiteral("done"));
    QCOMPARE(logRecords().size(), 1);
    QVERIFY(q->isVisible());
    QCOMPARE(boxes(), QStringList());
}

// While the first insert waits for the CAD program, the main window's
// Insert and a cell's double-click are told the program is busy; the
// first goes on alone and is made once.
void TestInsert::aSecondInsertMeanwhileIsToldBusy()
{
    QVERIFY2(clickInsertHeld(), "the Insert button came back only with the CAD program's answer");
    const int connections = int(m_host->events(QStringLiteral("connect")).size());

    child<GraphicButton>(q, "Command11")->click();
    QVERIFY(QMetaObject::invokeMethod(q->cellWidget(1), "doubleClicked"));
    QCOMPARE(boxes(), (QStringList{kBusy, kBusy}));
    QCOMPARE(connectionsSince(connections), 0);

    cad::testing::releaseHeld(m_host->app());
    QVERIFY(insertEnded(q->insertOptions()));
    QCOMPARE(m_host->calls(QStringLiteral("Document.SendCommand")).size(), 1);
    QCOMPARE(logRecords().size(), 1);
    QCOMPARE(boxes(), (QStringList{kBusy, kBusy}));
}

// After the user's Yes the CAD program is started and looked for by the
// window's own event loop: a timer on the window's thread never fires
// inside a nested wait, and the insert is made once the program answers.
void TestInsert::theWindowAnswersWhileTheCadProgramStarts()
{
    QVERIFY(startCad(Started, {{"input", QJsonArray{cadtest::point(0, 0, 0), cadtest::text({})}}}));
    setBlockOptions(false, false);
    select(makeDrawing(QStringLiteral("Door.dwg")));
    QThread *thread = QThread::currentThread();
    const int ownLevel = thread->loopLevel();
    int ticks = 0;
    int nestedTicks = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, this, [&] {
        ++ticks;
        nestedTicks += thread->loopLevel() > ownLevel;
    });
    timer.start(1);

    clickInsert();
    QCOMPARE(nestedTicks, 0);
    QVERIFY(ticks > 0);
    QCOMPARE(m_host->events(QStringLiteral("start")).size(), 1);
    QCOMPARE(m_host->calls(QStringLiteral("Document.SendCommand")).size(), 1);
    QCOMPARE(logRecords().size(), 1);
    QCOMPARE(boxes(), QStringList{kQuestion1});
}


void TestInsert::aWriteWaitingForAnotherWriterLeavesTheWindowAnswering_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("givenUp");   // the user gives up, rather than the lock coming
    QTest::addColumn<QString>("subject");   // what the bar says waits
    QTest::addColumn<QStringList>("told");  // the boxes' titles afterwards
    QTest::newRow("the queue") << int(Queue) << false << "The drawing queue is in use" << QStringList{"File Added to Queue"};
    QTest::newRow("the queue, given up") << int(Queue) << true << "The drawing queue is in use" << QStringList{"Drawing Queue"};
    QTest::newRow("the log") << int(Block) << false << "The activity log " << QStringList{};
    QTest::newRow("the log, given up") << int(Block) << true << "The activity log " << QStringList{"Activity Log"};
}

// Another writer holds the lock of the drawing queue (this user's other
// window, by the file's own lock) or of the activity log (a colleague on
// another computer, by their holder file) as an insert writes to it. The
// insert ends and the window answers; a bar in the main window, not a
// window of its own, says what waits and whom for, and offers to give up.
// A try of the log's lock ends within 20 ms here: the record outlives many
// of them and is written once the lock comes, or not at all and the user
// told so.
void TestInsert::aWriteWaitingForAnotherWriterLeavesTheWindowAnswering()
{
    QFETCH(int, mode);
    QFETCH(bool, givenUp);
    QFETCH(QString, subject);
    QFETCH(QStringList, told);
    const QString path = makeDrawing(QStringLiteral("Door.dwg"));
    QVERIFY(startCad(Running));
    m_dialogs->answers.clear();
    setBlockOptions(false, false);
    setMode(Mode(mode));
    select(path);
    insert::Options &options = q->insertOptions();
    options.activityLog = insert::ActivityLog(20);
    const QString file = mode == Queue ? m_env->userDir() + QStringLiteral("/tester.crt") : options.logFile;
    int held = ::open(QFile::encodeName(file).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    QVERIFY(held >= 0);
    ColleagueHold colleague(file);
    if (mode == Queue)
        QVERIFY(platform::lockOpenFile(held, 0).ok());
    else
        QVERIFY(colleague.isHeld());
    QSignalSpy tellings(options.records.get(), &insert::RecordWrites::waitingChanged);

    int ticks = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, this, [&ticks] { ++ticks; });
    timer.start(5);
    child<GraphicButton>(q, "Command11")->click();
    awaitInsert();
    auto *bar = q->findChild<insert::RecordsBar *>();
    QVERIFY(QTest::qWaitFor([&] { return bar->isVisible(); }, 60000));
    QVERIFY(!bar->isWindow());
    const QString says = bar->findChild<QLabel *>()->text();
    QVERIFY2(says.startsWith(subject) && says.contains(path) && says.contains(QStringLiteral("It has waited since ")),
             qPrintable(says));
    if (mode != Queue)
        QVERIFY2(says.contains(QStringLiteral("\"ws7\"")), qPrintable(says));
    const int before = ticks;
    QVERIFY(QTest::qWaitFor([&] { return ticks >= before + 20; }, 60000));
    // Each try of the log's lock tells again as it begins.
    if (mode != Queue)
        QVERIFY(QTest::qWaitFor([&] { return tellings.size() >= 4; }, 60000));
    QVERIFY(bar->isVisible());
    QCOMPARE(AppEnv::lines(file), QStringList());

    if (givenUp) {
        bar->findChild<QPushButton *>()->click();
    } else {
        ::close(std::exchange(held, -1));
        colleague.letGo();
    }
    QVERIFY(QTest::qWaitFor([&] { return !bar->isVisible(); }, 60000));
    if (held >= 0)
        ::close(held);
    QCOMPARE(m_dialogs->titles(), told);
    if (givenUp)
        QVERIFY2(m_dialogs->prompts().value(0).contains(QStringLiteral("nothing was written")),
                 qPrintable(m_dialogs->prompts().value(0)));
    if (mode == Queue)
        QCOMPARE(queue(), givenUp ? QStringList() : QStringList{path});
    else
        QCOMPARE(logRecords().size(), givenUp ? 0 : 1);
}

// Two inserts while a colleague holds the log: the second is not held up
// by the first one's record, and both records land, in the order of the
// inserts, once the colleague lets go.
void TestInsert::recordsLandInTheOrderOfTheInserts()
{
    const QString first = makeDrawing(QStringLiteral("First.dwg")), second = makeDrawing(QStringLiteral("Second.dwg"));
    // The CAD program's insertion point and rotation, for each insert.
    const QJsonArray placed{cadtest::point(0, 0, 0), cadtest::text({}), cadtest::point(0, 0, 0), cadtest::text({})};
    QVERIFY(startCad(Running, {{"input", placed}}));
    m_dialogs->answers.clear();
    setBlockOptions(false, false);
    ColleagueHold colleague(q->insertOptions().logFile);
    QVERIFY(colleague.isHeld());
    loadLibrary({first + QStringLiteral(";First"), second + QStringLiteral(";Second")});
    doubleClick(1);
    auto *bar = q->findChild<insert::RecordsBar *>();
    QVERIFY(QTest::qWaitFor([&] { return bar->isVisible(); }, 60000));
    doubleClick(2);
    QCOMPARE(m_host->calls(QStringLiteral("Document.SendCommand")).size(), 2);
    QCOMPARE(logRecords(), QStringList());

    colleague.letGo();
    QVERIFY(QTest::qWaitFor([&] { return logRecords().size() == 2; }, 60000));
    const QStringList records = logRecords();
    QVERIFY2(records[0].contains(first) && records[1].contains(second), qPrintable(records.join(QLatin1Char('|'))));
    QVERIFY(QTest::qWaitFor([&] { return !bar->isVisible(); }, 60000));
    QCOMPARE(boxes(), QStringList());
}

// The main window is unloaded while the library editor is up, and made
// afresh as it closes: a record that waits meanwhile is kept through both,
// the new window shows it, and it is written once the colleague lets go.
void TestInsert::aWaitingRecordOutlivesTheMainWindowsReload()
{
    const QString path = makeDrawing(QStringLiteral("Door.dwg"));
    QVERIFY(startCad(Running));
    m_dialogs->answers.clear();
    setBlockOptions(false, false);
    select(path);
    ColleagueHold colleague(q->insertOptions().logFile);
    QVERIFY(colleague.isHeld());
    clickInsert();
    QVERIFY(QTest::qWaitFor([&] { return q->findChild<insert::RecordsBar *>()->isVisible(); }, 60000));

    child<GraphicButton>(q, "Command1")->click();
    AppEnv::settle();
    QVERIFY(!platform::forms::find<Quorvel>());
    QVERIFY(platform::forms::unload(platform::forms::find<Newlib>()));
    AppEnv::settle();
    q = platform::forms::find<Quorvel>();
    QVERIFY(q && q->isVisible());
    auto *bar = q->findChild<insert::RecordsBar *>();
    QVERIFY(QTest::qWaitFor([bar] { return bar->isVisible(); }, 60000));
    QVERIFY2(bar->findChild<QLabel *>()->text().contains(path), qPrintable(bar->findChild<QLabel *>()->text()));
    QCOMPARE(logRecords(), QStringList());

    colleague.letGo();
    QVERIFY(QTest::qWaitFor([&] { return logRecords().size() == 1; }, 60000));
    QVERIFY(QTest::qWaitFor([&] { return !bar->isVisible(); }, 60000));
    QCOMPARE(boxes(), QStringList());
}

QTEST_MAIN(TestInsert)
#include "test_insert.moc"
