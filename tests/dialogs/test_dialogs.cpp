// The external-reference and open-and-copy dialogs and their folder pickers,
// driven as the user drives them, against a headless stand-in CAD program:
// what each dialog shows when it loads, the text the CAD program receives,
// FILEDIA around the command, the project copy, and which window gets the
// screen back.
#include "../support/cad_host.h"
#include "../support/controls.h"
#include "../support/heldreads.h"
#include "../support/realboxes.h"
#include "../support/windowanswers.h"
#include "defaultlocale.h"
#include "dialogenv.h"
#include "dialogs/cmode.h"
#include "dialogs/folderpicker.h"
#include "dialogs/handover.h"
#include "dialogs/newfolder.h"
#include "dialogs/xattach.h"
#include "dwg/dwgthumbnail.h"
#include "platform/dialogframe.h"
#include "platform/filelists.h"
#include "platform/forms.h"
#include "platform/openover.h"
#include "platform/profile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include "files.h"
#include "nondrawing.h"

#include <QTimer>
#include <QtTest>

#include <array>
#include <memory>
#include <optional>

using cadtest::answer;
using platform::forms::find;

namespace {

QString callText(const cadtest::Call &c)
{
    return c.member.section('.', 1) + QLatin1Char(' ')
        + QString::fromUtf8(QJsonDocument(c.args).toJson(QJsonDocument::Compact));
}

// The FILEDIA and command calls the stand-in received, in order.
QStringList filediaLog(const cadtest::CadHost &host)
{
    QStringList out;
    for (const cadtest::Call &c : host.calls()) {
        if (c.member == QLatin1String("Document.SendCommand"))
            out << QStringLiteral("SendCommand");
        else if (c.member.endsWith(QLatin1String("Variable")) && c.args.at(0).toString().compare("filedia", Qt::CaseInsensitive) == 0)
            out << callText(c);
    }
    return out;
}

QStringList sent(const cadtest::CadHost &host)
{
    QStringList out;
    for (const cadtest::Call &c : host.calls(QStringLiteral("Document.SendCommand")))
        out << c.args.at(0).toString();
    return out;
}



} // namespace

class TestDialogs : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        host = std::make_unique<cadtest::CadHost>();
        d = std::make_unique<DialogEnv>();
        cadStarted = false;
        drawing = d->env.drawing(QStringLiteral("door.dwg"));
    }
    void cleanup()
    {
        d.reset();
        host.reset();
    }

    void loadTable_data();
    void loadTable();
    void promptBoxes();
    void sizeAndDrawingScale();
    void presetFromStoredScale();
    void pickingPresets();
    void insertShapes_data();
    void insertShapes();
    void commaDesktop();
    void filedia_data();
    void filedia();
    void unreadableFiledia_data();
    void unreadableFiledia();
    void callOrder_data();
    void callOrder();
    void handBack_data();
    void handBack();
    void refusals_data();
    void refusals();
    void projectCopy_data();
    void projectCopy();
    void openAndCopy_data();
    void openAndCopy();
    void nonDrawings_data();
    void nonDrawings();
    void caseDiffering_data();
    void caseDiffering();
    void openMissingDrawing();
    void openCancelByCaller();
    void pickers_data();
    void pickers();
    void newFolder_data();
    void newFolder();
    void pickerKeys();
    void newFolderKeyboard();
    void nameClash_data();
    void nameClash();
    void questionsOpenOverTheirDialog_data();
    void questionsOpenOverTheirDialog();
    void theDialogAnswersWhileTheCadProgramWorks_data();
    void theDialogAnswersWhileTheCadProgramWorks();
    void aDialogClosedWhileItsRunWaits();
    void theXrefDrawingIsShownOnceItsReadComes();
    void onlyTheLastXrefDrawingIsShown();

private:
    // With the CAD program running, once the load has read its drawing
    // scale.
    Xattach *openXref(const QString &scale = {}, int code = dialogs::MainCaller)
    {
        Xattach *x = dialogs::openXref(d->host, drawing, scale, d->caller(code));
        if (!drawingRead(x))
            qWarning("the xref dialog never read its drawing");
        if (cadStarted && !QTest::qWaitFor([x] { return !textBox(x, "Text9")->text().isEmpty(); }, 60000))
            qWarning("the xref dialog's load never read the drawing scale %s", qPrintable(host->callLog().join(" / ")));
        return x;
    }
    // The drawing handed to the xref dialog is read off the window's
    // thread: until its size and preview are shown.
    static bool drawingRead(const Xattach *x)
    {
        return QTest::qWaitFor([x] { return !x->isReadingDrawing(); }, 30000);
    }
    // The dialog's Insert or Open pressed, and its run against the CAD
    // program ended.
    bool press(QWidget *dialog)
    {
        QTest::mouseClick(button(dialog, "Command3"), Qt::LeftButton);
        return runEnded();
    }
    bool runEnded()
    {
        return QTest::qWaitFor([this] { return !d->host.inserts.underWay(); }, 60000);
    }
    cmode *openCmode(int code = dialogs::MainCaller) { return dialogs::openOpenAndCopy(d->host, drawing, d->caller(code)); }
    QString project() const { return QDir(d->env.tempDir()).filePath("proj"); }
    // The xref dialog (`open` false) or the open-and-copy dialog on a
    // drawing, set to copy it into project() before its command.
    QWidget *openCopying(bool open)
    {
        writeFile(drawing, "DRAWING");
        platform::WritePrivateProfileString("masterxref", "projectfolder", "1", d->env.appIni());
        d->env.setUserSetting("Settings", "projectcopy", "1");
        QDir().mkpath(project());
        if (open) {
            cmode *c = openCmode();
            textBox(c, "Text1")->setText(project() + "/door.dwg");
            return c;
        }
        Xattach *x = openXref();
        textBox(x, "Text8")->setText(project());
        return x;
    }
    bool startCad(const QJsonArray &input = {})
    {
        if (!input.isEmpty())
            host->script()["input"] = input;
        cadStarted = host->start();
        return cadStarted;
    }

    std::unique_ptr<cadtest::CadHost> host;
    std::unique_ptr<DialogEnv> d;
    QString drawing;
    bool cadStarted = false;
};

void TestDialogs::loadTable_data()
{
    QTest::addColumn<QString>("projectfolder");
    QTest::addColumn<QString>("forcecopy");
    QTest::addColumn<QString>("projectcopy");   // "" absent
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("checkEnabled");
    QTest::addColumn<bool>("browse");
    QTest::addColumn<bool>("pathBox");
    QTest::addColumn<QString>("written");      // "projectcopy" after the load
    QTest::newRow("no project folder, copy on") << "0" << "1" << "" << true << false << false << false << "<absent>";
    QTest::newRow("no project folder, copy off") << "0" << "0" << "0" << false << false << false << false << "0";
    QTest::newRow("offered, copy on") << "1" << "0" << "1" << true << true << true << true << "1";
    QTest::newRow("offered, key absent") << "1" << "0" << "" << true << true << true << true << "1";
    QTest::newRow("offered, copy off") << "1" << "0" << "0" << false << true << false << true << "0";
    QTest::newRow("forced, user said off") << "1" << "1" << "0" << true << false << true << true << "1";
    QTest::newRow("other value offers") << "3" << "1" << "1" << true << true << true << true << "1";
}

// The project controls follow the installation's [masterxref] keys and the
// user's own choice; the load writes only what a real change of the box writes.
void TestDialogs::loadTable()
{
    QFETCH(QString, projectfolder);
    QFETCH(QString, forcecopy);
    QFETCH(QString, projectcopy);
    platform::WritePrivateProfileString("masterxref", "projectfolder", projectfolder, d->env.appIni());
    platform::WritePrivateProfileString("masterxref", "forcecopy", forcecopy, d->env.appIni());
    if (!projectcopy.isEmpty())
        d->env.setUserSetting("Settings", "projectcopy", projectcopy);
    d->env.setUserSetting("Settings", "projectpath", d->env.tempDir());
    Xattach *x = openXref();
    QTEST(checkBox(x, "Check5")->isChecked(), "checked");
    QTEST(checkBox(x, "Check5")->isEnabled(), "checkEnabled");
    QTEST(button(x, "Command1")->isEnabled(), "browse");
    QTEST(textBox(x, "Text8")->isEnabled(), "pathBox");
    QTEST(d->env.userSetting("Settings", "projectcopy"), "written");
    QCOMPARE(textBox(x, "Text8")->text(), d->env.tempDir());
    QVERIFY(platform::isAlwaysOnTop(x));
    QCOMPARE(x->windowTitle(), QStringLiteral("Insert Xref"));
    QCOMPARE(x->size(), QSize(639, 272));
}

// A fresh load: the insertion's "Prompt:" ticked and rotation's unticked,
// every typed box enabled and white; a group follows its box from its first
// change on, untick and tick again alike.
void TestDialogs::promptBoxes()
{
    Xattach *x = openXref();
    const std::array point{textBox(x, "Text2"), textBox(x, "Text3"), textBox(x, "Text4")};
    const std::array pointLabels{label(x, "Label2"), label(x, "Label4"), label(x, "Label3")};
    QLineEdit *angle = textBox(x, "Text10");
    auto typed = [](QLineEdit *box) { return box->isEnabled() && platform::isWhite(box); };
    QVERIFY(checkBox(x, "Check1")->isChecked());
    QVERIFY(!checkBox(x, "Check3")->isChecked());
    for (QLineEdit *box : point)
        QVERIFY(typed(box));
    QVERIFY(typed(angle));

    for (bool prompt : {false, true, false}) {
        checkBox(x, "Check1")->setChecked(prompt);
        for (QLineEdit *box : point)
            QCOMPARE(typed(box), !prompt);
        for (QLabel *l : pointLabels)
            QCOMPARE(l->isEnabled(), !prompt);
    }
    for (bool prompt : {true, false}) {
        checkBox(x, "Check3")->setChecked(prompt);
        QCOMPARE(typed(angle), !prompt);
    }
}

void TestDialogs::sizeAndDrawingScale()
{
    host->script()["variables"] = QJsonObject{{"DIMSCALE", 0}};
    QVERIFY(startCad());
    for (const auto &[bytes, shown] : {std::pair{1535, "1 KB"}, {1536, "2 KB"}, {2560, "2 KB"}, {3584, "4 KB"}}) {
        writeFile(drawing, QByteArray(bytes, 'x'));
        Xattach *x = openXref();
        QCOMPARE(textBox(x, "Text12")->text(), QString::fromLatin1(shown));
        QCOMPARE(textBox(x, "Text9")->text(), QStringLiteral("1"));   // DIMSCALE 0 shows as 1
        QCOMPARE(textBox(x, "Text1")->text(), drawing);
        platform::forms::unload(x);
    }
    QVERIFY(answer(host->app().VisibleAsync()));
}

void TestDialogs::presetFromStoredScale()
{
    Xattach *x = openXref(QStringLiteral("48"));
    QCOMPARE(comboBox(x, "Combo1")->currentText(), QStringLiteral("1/4\"=1'"));
    QCOMPARE(textBox(x, "Text11")->text(), QStringLiteral("48"));
    QVERIFY(checkBox(x, "Check4")->isChecked());
    QVERIFY(!checkBox(x, "Check2")->isEnabled());
    QCOMPARE(d->env.userSetting("settings", "AutoScale"), QStringLiteral("1"));
    platform::forms::unload(x);

    x = openXref(QStringLiteral("0.75"));   // no preset: the factor stays, the box keeps "Full"
    QCOMPARE(comboBox(x, "Combo1")->currentText(), QStringLiteral("Full"));
    QCOMPARE(textBox(x, "Text11")->text(), QStringLiteral("0.75"));
    QVERIFY(checkBox(x, "Check4")->isChecked());
    platform::forms::unload(x);

    x = openXref(QStringLiteral("1/4\"=1'"));   // not a number: the preset's factor
    QCOMPARE(textBox(x, "Text11")->text(), QStringLiteral("4"));
    platform::forms::unload(x);

    d->env.setUserSetting("settings", "AutoScale", "0");
    x = openXref();
    QCOMPARE(comboBox(x, "Combo1")->currentText(), QStringLiteral("Full"));
    QCOMPARE(textBox(x, "Text11")->text(), QStringLiteral("1"));
    QVERIFY(!checkBox(x, "Check4")->isChecked());
    QCOMPARE(d->env.userSetting("settings", "AutoScale"), QStringLiteral("0"));
}

void TestDialogs::pickingPresets()
{
    Xattach *x = openXref();
    comboBox(x, "Combo1")->setCurrentIndex(22);
    emit comboBox(x, "Combo1")->activated(22);
    QCOMPARE(textBox(x, "Text11")->text(), QStringLiteral("50"));
    QVERIFY(checkBox(x, "Check4")->isChecked());
    QCOMPARE(d->env.userSetting("settings", "listindex"), QStringLiteral("22"));
    QCOMPARE(d->env.userSetting("settings", "xrefscale"), QStringLiteral("50"));
    QCOMPARE(d->env.userSetting("settings", "AutoScale"), QStringLiteral("1"));
    QTest::keyClick(comboBox(x, "Combo1"), Qt::Key_Down);
    QTest::keyClicks(comboBox(x, "Combo1"), "zz");
    QCOMPARE(comboBox(x, "Combo1")->currentText(), QStringLiteral("1:50"));
    QTest::keyClick(textBox(x, "Text11"), Qt::Key_Shift);
    QCOMPARE(comboBox(x, "Combo1")->currentText(), QStringLiteral("Custom"));
}

void TestDialogs::insertShapes_data()
{
    QTest::addColumn<bool>("overlay");
    QTest::addColumn<bool>("point");
    QTest::addColumn<bool>("scale");
    QTest::addColumn<bool>("rotation");
    QTest::addColumn<QJsonArray>("input");    // the user's answers in the CAD program
    QTest::addColumn<QString>("expected");    // %1 the path
    const QJsonValue pick = cadtest::point(1, 2, 0);
    const QJsonValue enter = cadtest::text("");
    const QString lisp = QStringLiteral("(command \"._xref\" \"%2\"\"%1\"");
    const QString macro = QStringLiteral("._xref\r%2\r%1\r5,6.5,0\rXYZ\r");
    QTest::newRow("all prompted") << false << true << true << true << QJsonArray{pick, enter, enter, enter}
        << lisp.arg("%1", "Attach") + ")\r";
    QTest::newRow("defaults: point prompted") << true << true << false << false << QJsonArray{pick}
        << lisp.arg("%1", "Overlay") + "\"X\"\"1.00\"\"Y\"\"1.00\"\"Z\"\"1.00\"\"R\"\"0.00\")\r";
    QTest::newRow("point and scale prompted") << false << true << true << false
        << QJsonArray{pick, cadtest::text("2"), cadtest::text("2"), cadtest::text("2"), cadtest::text("0")}
        << lisp.arg("%1", "Attach") + "pause\"X\"pause pause\"0.00\")\r";
    QTest::newRow("point and rotation prompted") << true << true << false << true << QJsonArray{pick, enter}
        << lisp.arg("%1", "Overlay") + "\"X\"\"1.00\"\"Y\"\"1.00\"\"Z\"\"1.00\")\r";
    QTest::newRow("nothing prompted") << false << false << false << false << QJsonArray{}
        << macro.arg("%1", "Attach") + "1.00\r1.00\r1.00\r0.00\r";
    QTest::newRow("scale and rotation prompted") << true << false << true << true
        << QJsonArray{cadtest::text("2"), enter, enter, enter} << macro.arg("%1", "Overlay") + "2\r2\r2\r";
    QTest::newRow("rotation prompted") << false << false << false << true << QJsonArray{enter}
        << macro.arg("%1", "Attach") + "1.00\r1.00\r1.00\r";
    QTest::newRow("scale prompted: X 2, Y 3, Z default") << true << false << true << false
        << QJsonArray{cadtest::text("2"), cadtest::text("3"), enter} << macro.arg("%1", "Overlay") + "2\r3\r3\r0.00\r";
}

// The dialog's entries reach the stand-in byte for byte (scales and angle
// as typed, the point as numbers) and the stand-in lists the drawing in its
// block table as an external reference.
void TestDialogs::insertShapes()
{
    QFETCH(bool, overlay);
    QFETCH(bool, point);
    QFETCH(bool, scale);
    QFETCH(bool, rotation);
    QFETCH(QJsonArray, input);
    QVERIFY(startCad(input));
    Xattach *x = openXref();
    optionButton(x, "Option2")->setChecked(overlay);
    checkBox(x, "Check1")->setChecked(point);
    checkBox(x, "Check2")->setChecked(scale);
    checkBox(x, "Check3")->setChecked(rotation);
    textBox(x, "Text2")->setText("5");
    textBox(x, "Text3")->setText("6.50");
    QVERIFY(press(x));
    QFETCH(QString, expected);
    QCOMPARE(sent(*host).value(0), expected.arg(drawing));
    QCOMPARE(sent(*host).size(), 1);
    QStringList xrefs;
    for (const cad::Block &b : answer(answer(host->app().ActiveDocumentAsync()).BlocksAsync())) {
        if (b.IsXRef)
            xrefs << b.Name.toUpper();
    }
    QCOMPARE(xrefs, QStringList{"DOOR"});
    QVERIFY(!find<Xattach>());
    QVERIFY(d->main.isVisible());
}

// On a desktop that writes one and a half as 1,5 the numbers typed so go
// out with "." as their separator, still as typed.
void TestDialogs::commaDesktop()
{
    const DefaultLocale german(QLocale(QLocale::German, QLocale::Germany));
    QVERIFY(startCad());
    Xattach *x = openXref();
    checkBox(x, "Check1")->setChecked(false);
    textBox(x, "Text2")->setText("1,5");
    textBox(x, "Text5")->setText("1,5");
    textBox(x, "Text6")->setText("2");
    textBox(x, "Text7")->setText("2,50");
    textBox(x, "Text10")->setText("90,0");
    QVERIFY(press(x));
    QCOMPARE(sent(*host), QStringList{"._xref\rAttach\r" + drawing + "\r1.5,0,0\rXYZ\r1.5\r2\r2.50\r90.0\r"});
}

void TestDialogs::filedia_data()
{
    QTest::addColumn<int>("fds");
    QTest::addColumn<QString>("angle");
    QTest::addColumn<QStringList>("log");
    QTest::newRow("fds 0") << 0 << "0" << QStringList{
        "GetVariable [\"filedia\"]", "SetVariable [\"Filedia\",0]", "SendCommand",
        "SetVariable [\"Filedia\",0]", "SetVariable [\"Filedia\",0]"};
    QTest::newRow("fds 1") << 1 << "0" << QStringList{
        "SetVariable [\"filedia\",1]", "GetVariable [\"filedia\"]", "SetVariable [\"Filedia\",0]", "SendCommand",
        "SetVariable [\"Filedia\",1]", "SetVariable [\"Filedia\",1]", "SetVariable [\"Filedia\",1]"};
}

// FILEDIA is kept, off while the command is sent, and back afterwards;
// with fds 1 it always ends at 1.
void TestDialogs::filedia()
{
    QFETCH(int, fds);
    host->script()["variables"] = QJsonObject{{"FILEDIA", 0}};
    QVERIFY(startCad({cadtest::point(0, 0, 0)}));
    d->options.keepFiledia = fds == 1;
    Xattach *x = openXref();
    QVERIFY(press(x));
    QTEST(filediaLog(*host), "log");
    QCOMPARE(answer(answer(host->app().ActiveDocumentAsync()).GetVariableAsync("FILEDIA")).toInt(), fds);
}

void TestDialogs::unreadableFiledia_data()
{
    QTest::addColumn<int>("fds");
    QTest::addColumn<QStringList>("log");
    QTest::newRow("fds 0") << 0 << QStringList{"GetVariable [\"filedia\"]"};
    QTest::newRow("fds 1") << 1 << QStringList{"SetVariable [\"filedia\",1]", "GetVariable [\"filedia\"]"};
}

// A FILEDIA the CAD program cannot read stops the run with its message
// and is never written back: there is no kept value to write.
void TestDialogs::unreadableFiledia()
{
    QFETCH(int, fds);
    host->script()["variables"] = QJsonObject{{"FILEDIA", 0}};
    host->script()["fail"] = QJsonArray{QJsonObject{
        {"member", "Document.GetVariable"}, {"arg", "filedia"}, {"message", "FILEDIA unreadable"}, {"times", 1}}};
    QVERIFY(startCad());
    d->options.keepFiledia = fds == 1;
    Xattach *x = openXref();
    QVERIFY(press(x));
    QCOMPARE(d->boxes.boxes.size(), 1);
    QCOMPARE(d->boxes.boxes[0].prompt, QStringLiteral("FILEDIA unreadable"));
    QTEST(filediaLog(*host), "log");
    QCOMPARE(answer(answer(host->app().ActiveDocumentAsync()).GetVariableAsync("FILEDIA")).toInt(), fds);
    QVERIFY(x->isVisible());
}

void TestDialogs::callOrder_data()
{
    QTest::addColumn<bool>("open");   // the open-and-copy dialog, else Insert Xref
    QTest::addColumn<bool>("copy");   // into the project folder first
    QTest::addColumn<int>("fds");
    QTest::newRow("attach") << false << false << 0;
    QTest::newRow("attach, copy, fds 1") << false << true << 1;
    QTest::newRow("open") << true << false << 0;
    QTest::newRow("open, copy, fds 1") << true << true << 1;
}

// The calls of Insert and Open in order, with "acadver" on: the version
// test and the CAD window brought forward on connecting, the drawing with
// FILEDIA kept and off, forward once more after a copy, forward, visible
// and forward again, the command, whether the CAD program took an attach,
// FILEDIA back, and the close-out's FILEDIA.
void TestDialogs::callOrder()
{
    QFETCH(bool, open);
    QFETCH(bool, copy);
    QFETCH(int, fds);
    writeFile(drawing, "DRAWING");
    host->script()["variables"] = QJsonObject{{"FILEDIA", 0}};
    QVERIFY(startCad({cadtest::point(0, 0, 0)}));
    d->options.activateCad = true;
    d->options.keepFiledia = fds == 1;
    platform::WritePrivateProfileString("masterxref", "projectfolder", "1", d->env.appIni());
    d->env.setUserSetting("Settings", "projectcopy", copy ? "1" : "0");
    const QString project = QDir(d->env.tempDir()).filePath("proj");
    QDir().mkpath(project);
    const QStringList forward{"Application.Caption []", "Application.Activate []"};
    QStringList expected;
    QString command;
    if (open) {
        cmode *c = openCmode();
        textBox(c, "Text1")->setText(project + "/door.dwg");
        command = "Documents.Open [\"" + (copy ? project + "/door.dwg" : drawing) + "\"]";
        QVERIFY(press(c));
    } else {
        Xattach *x = openXref();
        expected << "Application.ActiveDocument []" << "Application.Visible [true]" << "Document.GetVariable [\"dimscale\"]";
        textBox(x, "Text8")->setText(project);
        command = "Document.SendCommand";
        QVERIFY(press(x));
    }
    expected << "Application.Version []" << forward << "Application.ActiveDocument []";
    if (fds)
        expected << "Document.SetVariable [\"filedia\",1]";
    expected << "Document.GetVariable [\"filedia\"]" << "Document.SetVariable [\"Filedia\",0]";
    if (copy)
        expected << forward;
    expected << forward << "Application.Visible [true]" << forward;
    if (!open)
        expected << "Document.GetVariable [\"CMDACTIVE\"]";
    const QString back = QStringLiteral("Document.SetVariable [\"Filedia\",%1]").arg(fds);
    expected << command;
    if (!open)   // whether the attach was taken: it ended, its reference there
        expected << "Document.GetVariable [\"CMDACTIVE\"]" << "Document.Blocks []";
    expected << back << back;
    if (fds)
        expected << "Document.SetVariable [\"Filedia\",1]";
    QStringList got = host->callLog();
    if (!open)   // the command text is the insertShapes test's
        got.replaceInStrings(QRegularExpression("^Document.SendCommand .*"), "Document.SendCommand");
    QCOMPARE(got, expected);
    QVERIFY(!find<Xattach>() && !find<cmode>());
}

void TestDialogs::handBack_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("callerGone");   // the calling window closed while the dialog was up
    QTest::addColumn<int>("aot");
    QTest::addColumn<bool>("mainShown");
    QTest::addColumn<bool>("mainPinned");
    QTest::addColumn<bool>("searchShown");
    QTest::newRow("main window, AOT off") << 0 << false << 0 << true << false << false;
    QTest::newRow("main window, AOT on") << 0 << false << 1 << true << true << false;
    QTest::newRow("search window") << 7 << false << 0 << false << false << true;
    QTest::newRow("search window gone") << 7 << true << 0 << true << false << false;
}

// After Insert, Cancel, Esc and the close box the screen goes to the
// window that opened the dialog, or to the main window when that has gone.
void TestDialogs::handBack()
{
    QFETCH(int, code);
    QFETCH(bool, callerGone);
    QFETCH(int, aot);
    QVERIFY(startCad({cadtest::point(0, 0, 0)}));
    d->options.pinnedOnTop = aot == 1;
    for (const char *how : {"insert", "cancel", "esc in the scale box", "close box"}) {
        d->main.hide();
        d->search.hide();
        auto gone = std::make_unique<QWidget>();
        dialogs::Caller caller = d->caller(code);
        if (callerGone)
            caller.window = gone.get();
        Xattach *x = dialogs::openXref(d->host, drawing, {}, caller);
        gone.reset();
        QCOMPARE(d->search.isVisible(), false);
        if (QByteArray(how) == "insert")
            QVERIFY(press(x));
        else if (QByteArray(how) == "cancel")
            QTest::mouseClick(button(x, "Command2"), Qt::LeftButton);
        else if (QByteArray(how) == "close box")
            x->close();
        else
            QTest::keyClick(comboBox(x, "Combo1"), Qt::Key_Escape);
        QVERIFY2(!find<Xattach>(), how);
        QTEST(d->main.isVisible(), "mainShown");
        QTEST(d->search.isVisible(), "searchShown");
        if (QByteArray(how) == "insert")
            QTEST(platform::isAlwaysOnTop(&d->main), "mainPinned");
        if (code == 7 && !callerGone)
            QVERIFY(platform::isAlwaysOnTop(&d->search));
    }
    QCOMPARE(sent(*host).size(), 1);
}

void TestDialogs::refusals_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("angle");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("reachedCad");
    QTest::addColumn<bool>("busy");   // a command already waits in the CAD program
    QTest::newRow("quote in a typed-point path") << "do\"or.dwg" << "0" << "Cannot Attach Drawing" << true << false;
    QTest::newRow("angle not a number") << "door.dwg" << "abc" << "Invalid Entry" << false << false;
    QTest::newRow("CAD program busy") << "door.dwg" << "0" << "AutoCAD Busy" << true << true;
}

// A refused entry or path sends nothing, tells why, keeps the dialog with
// its entries, and leaves FILEDIA as it was.
void TestDialogs::refusals()
{
    QFETCH(QString, fileName);
    QFETCH(QString, angle);
    host->script()["variables"] = QJsonObject{{"FILEDIA", 0}};
    QVERIFY(startCad());
    drawing = d->env.drawing(fileName);
    QFETCH(bool, busy);
    if (busy)
        answer(answer(host->app().ActiveDocumentAsync()).SendCommandAsync(QStringLiteral("._xref\r")));
    Xattach *x = openXref();
    checkBox(x, "Check1")->setChecked(false);
    textBox(x, "Text10")->setText(angle);
    QVERIFY(press(x));
    QCOMPARE(d->boxes.boxes.size(), 1);
    QTEST(d->boxes.boxes[0].title, "title");
    QCOMPARE(sent(*host).size(), busy ? 1 : 0);
    QTEST(!filediaLog(*host).isEmpty(), "reachedCad");
    QCOMPARE(answer(answer(host->app().ActiveDocumentAsync()).GetVariableAsync("FILEDIA")).toInt(), 0);
    QCOMPARE(find<Xattach>(), x);
    QVERIFY(x->isVisible());
    QCOMPARE(textBox(x, "Text10")->text(), angle);
}

void TestDialogs::projectCopy_data()
{
    QTest::addColumn<QString>("folder");     // under the scratch folder; "" none given
    QTest::addColumn<QByteArray>("existing"); // the file already there
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QByteArray>("after");    // the project file afterwards
    QTest::newRow("new file") << "proj" << QByteArray() << 0 << true << QByteArray("DRAWING");
    QTest::newRow("existing, Yes") << "proj" << QByteArray("old") << int(platform::vbYes) << true << QByteArray("DRAWING");
    QTest::newRow("existing, No keeps it") << "proj" << QByteArray("old") << int(platform::vbNo) << true << QByteArray("old");
    QTest::newRow("folder missing") << "nowhere" << QByteArray() << 0 << false << QByteArray();
    QTest::newRow("no folder given") << "" << QByteArray() << 0 << false << QByteArray();
    QTest::newRow("onto itself") << "." << QByteArray() << 0 << true << QByteArray("DRAWING");
}

void TestDialogs::projectCopy()
{
    QFETCH(QString, folder);
    QFETCH(QByteArray, existing);
    QFETCH(int, answer);
    if (folder == QLatin1String("."))   // the drawing already is the project copy
        drawing = d->env.drawing(QStringLiteral("DOOR.DWG"));
    writeFile(drawing, "DRAWING");
    QVERIFY(startCad({cadtest::point(0, 0, 0)}));
    platform::WritePrivateProfileString("masterxref", "projectfolder", "1", d->env.appIni());
    const QString project = folder.isEmpty() ? QString() : QDir::cleanPath(QDir(d->env.tempDir()).filePath(folder));
    if (folder == QLatin1String("proj"))
        QDir().mkpath(project);
    const QString target = project + QStringLiteral("/DOOR.DWG");
    if (!existing.isEmpty())
        writeFile(target, existing);
    if (answer)
        d->boxes.answers << answer;
    Xattach *x = openXref({}, dialogs::SearchCaller);
    checkBox(x, "Check5")->setChecked(true);
    textBox(x, "Text8")->setText(project);
    QVERIFY(press(x));
    QFETCH(bool, sent);
    QCOMPARE(::sent(*host).size(), sent ? 1 : 0);
    QCOMPARE(readFile(drawing), QByteArray("DRAWING"));
    QTEST(readFile(target), "after");
    if (sent) {
        QVERIFY(::sent(*host).at(0).contains(target));
        QCOMPARE(d->env.userSetting("settings", "projectpath"), project);
        QCOMPARE(d->boxes.boxes.size(), existing.isEmpty() ? 0 : 1);
    } else {
        QCOMPARE(d->shown(), QStringList{folder.isEmpty()
                                             ? QStringLiteral("Specify Xref Copy Path|Xref Copy Path Not Specfied|64")
                                             : "Xref Copy Failed|The folder " + project + " does not exist.|48"});
        QCOMPARE(find<Xattach>(), x);   // stays, entries kept, still the search's
        QCOMPARE(textBox(x, "Text8")->text(), project);
        QCOMPARE(cadtest::answer(cadtest::answer(host->app().ActiveDocumentAsync()).GetVariableAsync("FILEDIA")).toInt(), 1);
        QTest::mouseClick(button(x, "Command2"), Qt::LeftButton);
        QVERIFY(d->search.isVisible() && !d->main.isVisible());
    }
}

void TestDialogs::openAndCopy_data()
{
    QTest::addColumn<bool>("copy");
    QTest::addColumn<QString>("target");      // "" the drawing itself
    QTest::addColumn<QByteArray>("existing");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("opened");      // "" nothing
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QString>("kept");        // the project folder remembered; "" none
    QTest::addColumn<QStringList>("told");    // "title|prompt" of each message, %1 the scratch folder
    const QString replace = "File Already Exists in Specified Directory|File: %1/proj/door.dwg Already Exists, Would you Like to Overwrite?";
    QTest::newRow("where it lies") << false << "" << QByteArray() << 0 << "door.dwg" << QByteArray() << "" << QStringList{};
    QTest::newRow("copy to a new file") << true << "proj/door.dwg" << QByteArray() << 0 << "proj/door.dwg"
                                        << QByteArray("DRAWING") << "proj" << QStringList{};
    QTest::newRow("onto an existing file, Yes") << true << "proj/door.dwg" << QByteArray("old") << int(platform::vbYes)
                                                << "proj/door.dwg" << QByteArray("DRAWING") << "proj" << QStringList{replace};
    QTest::newRow("onto an existing file, No") << true << "proj/door.dwg" << QByteArray("old") << int(platform::vbNo)
                                               << "proj/door.dwg" << QByteArray("old") << "" << QStringList{replace};
    QTest::newRow("onto itself") << true << "door.dwg" << QByteArray() << 0 << "door.dwg" << QByteArray("DRAWING") << "."
                                 << QStringList{};
    QTest::newRow("folder missing") << true << "nowhere/door.dwg" << QByteArray() << 0 << "" << QByteArray() << ""
                                    << QStringList{"Copy Failed|The folder %1/nowhere does not exist."};
    QTest::newRow("a folder in the copy's place")
        << true << "proj/door.dwg" << QByteArray("<folder>") << int(platform::vbYes) << "" << QByteArray() << ""
        << QStringList{replace, "Copy Failed|Cannot replace %1/proj/door.dwg: Is a directory"};
}

// Open works with the CAD program running and no drawing open; the copy
// asks before it replaces a file and never harms the source; a copy that
// fails says why, and only a folder copied into is kept as the project
// folder.
void TestDialogs::openAndCopy()
{
    QFETCH(bool, copy);
    QFETCH(QString, target);
    QFETCH(QByteArray, existing);
    QFETCH(int, answer);
    QFETCH(QString, opened);
    writeFile(drawing, "DRAWING");
    host->script()["drawings"] = QJsonArray{};
    QVERIFY(startCad());
    const QDir scratch(d->env.tempDir());
    scratch.mkpath("proj");
    const QString targetPath = scratch.filePath(target);
    if (existing == "<folder>")
        scratch.mkpath(target + "/inside");
    else if (!existing.isEmpty())
        writeFile(targetPath, existing);
    if (answer)
        d->boxes.answers << answer;
    d->env.setUserSetting("Settings", "projectcopy", copy ? "1" : "0");
    cmode *c = openCmode();
    QCOMPARE(label(c, "Label1")->text(), "Open: " + drawing);
    if (copy)
        textBox(c, "Text1")->setText(targetPath);
    QVERIFY(press(c));
    const QList<cadtest::Call> opens = host->calls("Documents.Open");
    QCOMPARE(opens.size(), opened.isEmpty() ? 0 : 1);
    if (!opened.isEmpty()) {
        QCOMPARE(opens[0].args.at(0).toString(), QDir(d->env.tempDir()).filePath(opened));
        QCOMPARE(cadtest::answer(cadtest::answer(host->app().ActiveDocumentAsync()).Application().CaptionAsync()).isEmpty(), false);
        QVERIFY(!find<cmode>());
        QVERIFY(d->main.isVisible());
    } else {
        QCOMPARE(find<cmode>(), c);
        QVERIFY(c->isVisible());
    }
    QCOMPARE(readFile(drawing), QByteArray("DRAWING"));
    QFETCH(QByteArray, after);
    if (!after.isEmpty())
        QCOMPARE(readFile(targetPath), after);
    QFETCH(QStringList, told);
    told.replaceInStrings("%1", scratch.path());
    QStringList shown;
    for (const platform::MessageBoxCall &box : d->boxes.boxes)
        shown << box.title + '|' + box.prompt;
    QCOMPARE(shown, told);
    QFETCH(QString, kept);
    QCOMPARE(d->env.userSetting("Settings", "projectpath", "<absent>"),
             kept.isEmpty() ? QStringLiteral("<absent>") : QDir::cleanPath(scratch.filePath(kept)));
}

void TestDialogs::nonDrawings_data()
{
    QTest::addColumn<bool>("open");   // the open-and-copy dialog, else Insert Xref
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("why");
    for (const bool open : {false, true}) {
        for (const NonDrawing &n : nonDrawingKinds)
            QTest::addRow("%s, %s", open ? "open" : "xref", n.kind) << open << QString::fromLatin1(n.kind) << QString::fromLatin1(n.why);
    }
}

// A drawing replaced by a pipe, a link to a device, a folder or an empty
// file is refused at once with its reason: nothing reaches the project
// folder, no command reaches the CAD program, FILEDIA is never touched,
// and the dialog stays with its entries.
void TestDialogs::nonDrawings()
{
    QFETCH(bool, open);
    QFETCH(QString, kind);
    QFETCH(QString, why);
    QVERIFY(startCad({cadtest::point(0, 0, 0)}));
    QWidget *dialog = openCopying(open);
    const QString project = this->project();
    QVERIFY(putNonDrawing(drawing, kind));
    const QStringList told{(open ? "Copy Failed" : "Xref Copy Failed") + QStringLiteral("|Cannot copy ") + drawing + ": " + why
                           + ".|48"};
    QVERIFY2(finishesInChild([&] {
                 QTest::mouseClick(button(dialog, "Command3"), Qt::LeftButton);
                 return sameLines(d->shown(), told) && dialog->isVisible();
             }),
             "the click blocked, or did not refuse the drawing with its reason");
    QCOMPARE(QDir(project).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{});
    QCOMPARE(filediaLog(*host), QStringList{});
    QCOMPARE(host->calls("Documents.Open").size(), 0);
}

void TestDialogs::caseDiffering_data()
{
    QTest::addColumn<bool>("open");
    QTest::addColumn<QStringList>("there");   // files in the project folder before
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("used");        // the file replaced or kept, then attached or opened
    QTest::addColumn<QByteArray>("after");
    for (const bool open : {false, true}) {
        const char *dialog = open ? "open, " : "xref, ";
        QTest::newRow(qPrintable(dialog + QStringLiteral("Yes replaces it"))) << open << QStringList{"Door.dwg"}
                                                                               << int(platform::vbYes) << "Door.dwg"
                                                                               << QByteArray("DRAWING");
        QTest::newRow(qPrintable(dialog + QStringLiteral("No keeps it"))) << open << QStringList{"Door.dwg"}
                                                                           << int(platform::vbNo) << "Door.dwg"
                                                                           << QByteArray("old");
    }
    // Several that differ only in case: the first in code-point order.
    QTest::newRow("xref, two of them") << false << QStringList{"door.DWG", "Door.dwg"} << int(platform::vbYes) << "Door.dwg"
                                       << QByteArray("DRAWING");
}

// Where the project folder holds the drawing under a name that differs
// only in letter case, that file is the copy: the question names it, Yes
// replaces it under its own name, No keeps it, and no second file that
// differs only in case is written.
void TestDialogs::caseDiffering()
{
    QFETCH(bool, open);
    QFETCH(QStringList, there);
    QFETCH(int, answer);
    QFETCH(QString, used);
    QVERIFY(startCad({cadtest::point(0, 0, 0)}));
    QWidget *dialog = openCopying(open);
    const QString project = this->project();
    for (const QString &name : there)
        writeFile(project + '/' + name, "old");
    d->boxes.answers << answer;
    QVERIFY(press(dialog));
    const QString usedPath = project + '/' + used;
    QCOMPARE(d->shown(), QStringList{"File Already Exists in Specified Directory|File: " + usedPath
                                     + " Already Exists, Would you Like to Overwrite?|"
                                     + QString::number(platform::vbYesNo)});
    QTEST(readFile(usedPath), "after");
    there.sort();
    QCOMPARE(QDir(project).entryList(QDir::Files, QDir::Name), there);
    if (open) {
        const QList<cadtest::Call> opens = host->calls("Documents.Open");
        QCOMPARE(opens.size(), 1);
        QCOMPARE(opens[0].args.at(0).toString(), usedPath);
    } else {
        QCOMPARE(sent(*host).size(), 1);
        QVERIFY2(sent(*host).at(0).contains(usedPath), qPrintable(sent(*host).at(0)));
    }
}

// A drawing gone by the time Open is pressed: said so with the program's
// title, nothing opened, FILEDIA back, and the screen handed back.
void TestDialogs::openMissingDrawing()
{
    writeFile(drawing, "DRAWING");
    host->script()["variables"] = QJsonObject{{"FILEDIA", 1}};
    QVERIFY(startCad());
    d->env.setUserSetting("Settings", "projectcopy", "0");
    cmode *c = openCmode();
    QVERIFY(QFile::remove(drawing));
    QVERIFY(press(c));
    QCOMPARE(d->shown(), QStringList{"|File " + drawing + " does not exist.|0"});
    QVERIFY(host->calls("Documents.Open").isEmpty());
    QCOMPARE(answer(answer(host->app().ActiveDocumentAsync()).GetVariableAsync("FILEDIA")).toInt(), 1);
    QVERIFY(!find<cmode>());
    QVERIFY(d->main.isVisible());
}

// Cancel and the close box return to the window that opened the dialog.
void TestDialogs::openCancelByCaller()
{
    for (int code : {0, 7}) {
        for (const char *how : {"cancel", "esc", "close box"}) {
            d->main.hide();
            d->search.hide();
            cmode *c = openCmode(code);
            if (QByteArray(how) == "close box")
                c->close();
            else if (QByteArray(how) == "esc")
                QTest::keyClick(textBox(c, "Text1"), Qt::Key_Escape);
            else
                QTest::mouseClick(button(c, "Command2"), Qt::LeftButton);
            QVERIFY(!find<cmode>());
            QCOMPARE(d->main.isVisible(), code != 7);
            QCOMPARE(d->search.isVisible(), code == 7);
        }
    }
    // Missing copy path: told, and the dialog stays with its caller.
    d->env.setUserSetting("Settings", "projectcopy", "1");
    cmode *c = openCmode(dialogs::SearchCaller);
    textBox(c, "Text1")->clear();
    QVERIFY(press(c));
    QCOMPARE(d->shown(), QStringList{"Specify DWG Copy Path|Copy Path Not Specfied|64"});
    QVERIFY(c->isVisible());
    QTest::mouseClick(button(c, "Command2"), Qt::LeftButton);
    QVERIFY(d->search.isVisible() && !d->main.isVisible());
}

void TestDialogs::pickers_data()
{
    QTest::addColumn<QString>("picker");
    QTest::newRow("xrefcopy") << "xrefcopy";
    QTest::newRow("dwgcopy") << "dwgcopy";
}

// Ok writes the folder back into the dialog, Cancel and the close box bring
// the dialog back unchanged; the program's current folder never moves.
void TestDialogs::pickers()
{
    QFETCH(QString, picker);
    const bool xref = picker == QLatin1String("xrefcopy");
    const QString folder = QDir(d->env.tempDir()).filePath("proj");
    QDir().mkpath(folder);
    platform::WritePrivateProfileString("masterxref", "projectfolder", "1", d->env.appIni());
    auto openDialog = [&]() -> QWidget * {
        if (xref) {
            Xattach *x = openXref();
            checkBox(x, "Check5")->setChecked(true);
            QTest::mouseClick(button(x, "Command1"), Qt::LeftButton);
            return x;
        }
        cmode *c = openCmode();
        checkBox(c, "Check5")->setChecked(true);
        QTest::mouseClick(button(c, "Command1"), Qt::LeftButton);
        return c;
    };
    auto current = [&]() -> FolderPicker * {
        return xref ? find<FolderPicker>(FolderUse::XrefCopy) : find<FolderPicker>(FolderUse::DwgCopy);
    };

    QWidget *dialog = openDialog();
    QVERIFY(!dialog->isVisible());
    FolderPicker *p = current();
    QVERIFY(p && p->isVisible());
    QCOMPARE(p->objectName(), picker);
    QCOMPARE(p->windowTitle(), xref ? QStringLiteral("Xref Copy Location") : QStringLiteral("Specify Copy Location"));
    QVERIFY(!platform::isAlwaysOnTop(p));
    QVERIFY(child<platform::DirListBox>(p, "Dir1")->setPath(folder));
    QCOMPARE(textBox(p, "Text1")->text(), folder);
    QTest::mouseClick(button(p, "Command11"), Qt::LeftButton);
    QVERIFY(!current());
    QVERIFY(dialog->isVisible());
    if (xref) {
        QCOMPARE(textBox(find<Xattach>(), "Text8")->text(), folder);
    } else {
        QCOMPARE(textBox(find<cmode>(), "Text1")->text(), folder + "/door.dwg");
        // Remembered as the project folder only once a copy there succeeds.
        QCOMPARE(d->env.userSetting("Settings", "projectpath", "<absent>"), QStringLiteral("<absent>"));
    }

    // A folder typed that does not exist: told, the picker stays.
    QTest::mouseClick(xref ? button(find<Xattach>(), "Command1") : button(find<cmode>(), "Command1"), Qt::LeftButton);
    p = current();
    textBox(p, "Text1")->setText(folder + "/missing");
    QTest::mouseClick(button(p, "Command11"), Qt::LeftButton);
    QCOMPARE(d->boxes.titles().last(), QStringLiteral("Folder Not Found"));
    QCOMPARE(current(), p);
    QTest::mouseClick(button(p, "Command8"), Qt::LeftButton);
    QVERIFY(!current() && dialog->isVisible());

    // New opens the new-folder dialog on the picker's folder; its Cancel
    // closes it alone, and closing the picker closes it too.
    QTest::mouseClick(xref ? button(find<Xattach>(), "Command1") : button(find<cmode>(), "Command1"), Qt::LeftButton);
    QVERIFY(child<platform::DirListBox>(current(), "Dir1")->setPath(folder));
    QTest::mouseClick(button(current(), "Command1"), Qt::LeftButton);
    NewFolder *n = xref ? find<NewFolder>(FolderUse::XrefCopy) : find<NewFolder>(FolderUse::DwgCopy);
    QVERIFY(n && n->isVisible() && !platform::isAlwaysOnTop(n));
    QCOMPARE(textBox(n, "Text1")->text(), folder);
    QTest::mouseClick(button(n, "Command4"), Qt::LeftButton);
    QVERIFY(!find<NewFolder>(FolderUse::XrefCopy) && !find<NewFolder>(FolderUse::DwgCopy) && current());
    QTest::mouseClick(button(current(), "Command1"), Qt::LeftButton);
    current()->close();
    QVERIFY(!find<NewFolder>(FolderUse::XrefCopy) && !find<NewFolder>(FolderUse::DwgCopy));
    QVERIFY(!current() && dialog->isVisible());
    QCOMPARE(QDir::currentPath(), d->startFolder);
}

// The keyboard goes where the user works: the new-folder dialog takes it in
// its name box as it opens, and the picker has it again, on Ok, when the
// dialog closes, so typing a name never lands in the picker.
void TestDialogs::newFolderKeyboard()
{
    const QString base = QDir(d->env.tempDir()).filePath("base");
    QDir().mkpath(base);
    cmode *c = openCmode();
    QTest::mouseClick(button(c, "Command1"), Qt::LeftButton);
    FolderPicker *p = find<FolderPicker>(FolderUse::DwgCopy);
    QVERIFY(child<platform::DirListBox>(p, "Dir1")->setPath(base));
    for (const char *close : {"Command4", "Command11"}) {
        QTest::mouseClick(button(p, "Command1"), Qt::LeftButton);
        NewFolder *n = find<NewFolder>(FolderUse::DwgCopy);
        QVERIFY(QTest::qWaitForWindowActive(n));
        QCOMPARE(QApplication::focusWidget(), textBox(n, "Text2"));
        QTest::keyClicks(QApplication::focusWidget(), "Plans");
        QTest::mouseClick(button(n, close), Qt::LeftButton);
        QVERIFY(!find<NewFolder>(FolderUse::DwgCopy));
        QVERIFY(QTest::qWaitForWindowActive(p));
    }
    QCOMPARE(QApplication::focusWidget(), button(p, "Command11"));
    QCOMPARE(textBox(p, "Text1")->text(), base + "/Plans");
}

void TestDialogs::newFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");   // "" created
    QTest::newRow("created") << "Plans" << "";
    QTest::newRow("empty") << "" << "No Folder Name Specified";
    QTest::newRow("exists") << "taken" << "Folder Already Exists";
    QTest::newRow("slash") << "a/b" << "Invalid Folder Name";
    QTest::newRow("dot dot") << ".." << "Invalid Folder Name";
}

// New makes a folder under the picker's folder and moves the picker into
// it; a name that cannot be one is refused with the reason.
void TestDialogs::newFolder()
{
    QFETCH(QString, name);
    QFETCH(QString, title);
    const QString base = QDir(d->env.tempDir()).filePath("base");
    QDir().mkpath(base + "/taken");
    cmode *c = openCmode();
    QTest::mouseClick(button(c, "Command1"), Qt::LeftButton);
    FolderPicker *p = find<FolderPicker>(FolderUse::DwgCopy);
    QVERIFY(child<platform::DirListBox>(p, "Dir1")->setPath(base));
    QTest::mouseClick(button(p, "Command1"), Qt::LeftButton);
    NewFolder *n = find<NewFolder>(FolderUse::DwgCopy);
    QVERIFY(n && n->isVisible());
    QCOMPARE(n->objectName(), QStringLiteral("cNewFolder"));
    QCOMPARE(textBox(n, "Text1")->text(), base);
    textBox(n, "Text2")->setText(name);
    QTest::mouseClick(button(n, "Command11"), Qt::LeftButton);
    if (title.isEmpty()) {
        QVERIFY(!find<NewFolder>(FolderUse::DwgCopy));
        QVERIFY(QFileInfo(base + "/Plans").isDir());
        QCOMPARE(child<platform::DirListBox>(p, "Dir1")->path(), base + "/Plans");
        QCOMPARE(textBox(p, "Text1")->text(), base + "/Plans");
    } else {
        QCOMPARE(d->boxes.titles(), QStringList{title});
        QCOMPARE(find<NewFolder>(FolderUse::DwgCopy), n);
        QCOMPARE(child<platform::DirListBox>(p, "Dir1")->path(), base);
        QCOMPARE(QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"taken"});
        QTest::mouseClick(button(n, "Command3"), Qt::LeftButton);
        QCOMPARE(d->helpShown, 1);
    }
    QCOMPARE(QDir::currentPath(), d->startFolder);
}

// Enter presses the default button, or the button that has the focus; Esc
// cancels: in the new-folder dialog and in the picker.
void TestDialogs::pickerKeys()
{
    const QString base = QDir(d->env.tempDir()).filePath("base");
    QDir().mkpath(base);
    cmode *c = openCmode();
    const QString copyPath = textBox(c, "Text1")->text();
    QTest::mouseClick(button(c, "Command1"), Qt::LeftButton);
    FolderPicker *p = find<FolderPicker>(FolderUse::DwgCopy);
    QVERIFY(child<platform::DirListBox>(p, "Dir1")->setPath(base));
    auto newFolder = [&](const QString &name) {
        QTest::mouseClick(button(p, "Command1"), Qt::LeftButton);
        NewFolder *n = find<NewFolder>(FolderUse::DwgCopy);
        textBox(n, "Text2")->setText(name);
        return n;
    };

    QTest::keyClick(textBox(newFolder("Kept"), "Text2"), Qt::Key_Escape);
    QVERIFY(!find<NewFolder>(FolderUse::DwgCopy));
    NewFolder *n = newFolder("Kept");
    button(n, "Command4")->setFocus();
    QTest::keyClick(button(n, "Command4"), Qt::Key_Return);
    QVERIFY(!find<NewFolder>(FolderUse::DwgCopy));
    QTest::keyClick(textBox(newFolder("Plans"), "Text2"), Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(!find<NewFolder>(FolderUse::DwgCopy));
    QCOMPARE(QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"Plans"});
    QCOMPARE(textBox(p, "Text1")->text(), base + "/Plans");

    QTest::keyClick(child<platform::DirListBox>(p, "Dir1"), Qt::Key_Escape);
    QVERIFY(!find<FolderPicker>(FolderUse::DwgCopy) && c->isVisible());
    QCOMPARE(textBox(c, "Text1")->text(), copyPath);
    QTest::mouseClick(button(c, "Command1"), Qt::LeftButton);
    textBox(find<FolderPicker>(FolderUse::DwgCopy), "Text1")->setText(base + "/Plans");
    QTest::keyClick(textBox(find<FolderPicker>(FolderUse::DwgCopy), "Text1"), Qt::Key_Return);
    QVERIFY(!find<FolderPicker>(FolderUse::DwgCopy));
    QCOMPARE(textBox(c, "Text1")->text(), base + "/Plans/door.dwg");
    QVERIFY(d->boxes.titles().isEmpty());
}

void TestDialogs::nameClash_data()
{
    QTest::addColumn<bool>("nameCheck");
    QTest::addColumn<QJsonObject>("block");
    QTest::addColumn<bool>("opened");
    QTest::newRow("ordinary block refuses") << true << QJsonObject{{"name", "door"}} << false;
    QTest::newRow("no name check") << false << QJsonObject{{"name", "DOOR"}} << true;
    QTest::newRow("an xref of that name") << true << QJsonObject{{"name", "DOOR"}, {"xref", true}} << true;
    QTest::newRow("another name") << true << QJsonObject{{"name", "DOORS"}} << true;
}

// The xref hand-over refuses a drawing whose name an ordinary block of the
// active drawing has; the insertion then gives the caller's window back.
void TestDialogs::nameClash()
{
    QFETCH(bool, nameCheck);
    QFETCH(QJsonObject, block);
    QFETCH(bool, opened);
    host->script()["blocks"] = QJsonArray{block};
    QVERIFY(startCad());
    d->main.show();
    {
        // As an insertion that started the CAD program holds the caller.
        platform::MakingWay insertion(&d->main);
        insertion.makeWay();
        // The insertion holds its session and takes the answers.
        const cad::Application session = host->app();
        QObject context;
        std::optional<bool> handedOver;
        dialogs::handOverXref(d->host, session, drawing, "Scale=96", nameCheck, d->caller(dialogs::MainCaller), &context,
                              [&handedOver](bool o) { handedOver = o; });
        QVERIFY(QTest::qWaitFor([&handedOver] { return handedOver.has_value(); }, 60000));
        QTEST(*handedOver, "opened");
        if (opened)
            insertion.handedOn();
    }
    QCOMPARE(d->main.isVisible(), !opened);
    if (opened) {
        QCOMPARE(comboBox(find<Xattach>(), "Combo1")->currentText(), QStringLiteral("1/8\"=1'"));
        QCOMPARE(textBox(find<Xattach>(), "Text11")->text(), QStringLiteral("96"));
    } else {
        QCOMPARE(d->shown(), QStringList{"Can't Xref if Block Exists!|DOOR Already Exists as a Block in this Drawing!|64"});
        QVERIFY(!find<Xattach>());
    }
}

void TestDialogs::questionsOpenOverTheirDialog_data()
{
    QTest::addColumn<bool>("open");        // the open-and-copy dialog, else the xref dialog
    QTest::addColumn<bool>("existing");    // a file to replace in the project folder
    QTest::addColumn<QString>("title");
    QTest::newRow("open and copy, replace?") << true << true << "File Already Exists in Specified Directory";
    QTest::newRow("xref, replace?") << false << true << "File Already Exists in Specified Directory";
    QTest::newRow("xref, no project folder") << false << false << "Specify Xref Copy Path";
}

// The questions of a dialog's run are asked while the dialog has made way
// for the CAD program: they open where the dialog was, not in the middle of
// the screen, and on top, since the CAD program is in front by then.
void TestDialogs::questionsOpenOverTheirDialog()
{
    QFETCH(bool, open);
    QFETCH(bool, existing);
    QFETCH(QString, title);
    QVERIFY(startCad({cadtest::point(0, 0, 0)}));
    QWidget *dialog = openCopying(open);
    // Moved by the user to a corner, away from the middle of the screen.
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    const QRect screen = dialog->screen()->availableGeometry();
    dialog->move(screen.topLeft() + QPoint(10, 10));
    if (existing)
        writeFile(project() + (open ? "/door.dwg" : "/DOOR.DWG"), "old");
    else
        textBox(dialog, "Text8")->clear();

    RealBoxes real;
    bool ownedByDialog = false, dialogHidden = false, pinned = false;
    QRect place, box;
    real.acts << [&](QMessageBox *b) {
        ownedByDialog = real.boxes.last().owner == dialog;
        dialogHidden = !dialog->isVisible();
        place = dialog->frameGeometry();
        pinned = b->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        box = b->frameGeometry();
        b->defaultButton()->click();
    };
    QVERIFY(press(dialog));
    QCOMPARE(real.titles(), QStringList{title});
    QVERIFY(ownedByDialog);
    QVERIFY(dialogHidden);
    const QString where = QDebug::toString(place) + QStringLiteral(", box ") + QDebug::toString(box);
    QVERIFY2(!place.contains(screen.center()), qPrintable(where));
    QVERIFY(pinned);
    QVERIFY2(place.contains(box.center()), qPrintable(where));
}

void TestDialogs::theDialogAnswersWhileTheCadProgramWorks_data()
{
    QTest::addColumn<bool>("open");        // the open-and-copy dialog, else the xref dialog
    QTest::addColumn<QString>("command");  // the call the CAD program answers late
    QTest::newRow("xref") << false << "Document.SendCommand";
    QTest::newRow("open and copy") << true << "Documents.Open";
}

// The CAD program holds its answer to the dialog's command until the test
// lets it go: meanwhile the window's thread services a timer and takes a
// click, and a second press of the dialog's button is told the CAD program
// is busy. Once the answer comes the command has been made once and the
// dialog is done.
void TestDialogs::theDialogAnswersWhileTheCadProgramWorks()
{
    QFETCH(bool, open);
    QFETCH(QString, command);
    writeFile(drawing, "DRAWING");
    host->script()["variables"] = QJsonObject{{"FILEDIA", 0}};
    host->script()["fail"] = QJsonArray{QJsonObject{{"member", command}, {"hold", true}}};
    QVERIFY(startCad({cadtest::point(0, 0, 0)}));
    d->env.setUserSetting("Settings", "projectcopy", "0");
    QPointer<QWidget> dialog = open ? static_cast<QWidget *>(openCmode()) : openXref();
    QPushButton *press = button(dialog, "Command3");
    // A dialog that waited in place would come back from the press only
    // with the answer: the answer is then let go from within that wait, so
    // that the test ends either way.
    bool returned = false;
    QTimer fallback;
    connect(&fallback, &QTimer::timeout, this, [&] {
        if (!returned && !host->calls(command).isEmpty())
            cad::testing::releaseHeld(host->app());
    });
    fallback.start(10);
    press->click();
    returned = true;
    QVERIFY2(dialog, "the press came back only with the CAD program's answer");
    QVERIFY(QTest::qWaitFor([&] { return !host->calls(command).isEmpty(); }, 60000));
    QVERIFY2(dialog, "the press came back only with the CAD program's answer");
    QVERIFY(windowAnswers());
    press->click();
    QCOMPARE(d->shown(), QStringList{"AutoCAD Busy|AutoCAD is busy with another command.\r\nFinish or cancel it in "
                                     "AutoCAD, then try again.|48"});

    cad::testing::releaseHeld(host->app());
    // The command, FILEDIA back, and the close-out's FILEDIA.
    QStringList closedOut{"GetVariable [\"filedia\"]", "SetVariable [\"Filedia\",0]", "SendCommand",
                          "SetVariable [\"Filedia\",0]", "SetVariable [\"Filedia\",0]"};
    if (open)
        closedOut.removeAll(QStringLiteral("SendCommand"));
    QVERIFY(runEnded());
    QVERIFY(!dialog);
    QCOMPARE(filediaLog(*host), closedOut);
    QCOMPARE(host->calls(command).size(), 1);
    QVERIFY(d->main.isVisible());
}

// The dialog is closed while its run waits for the CAD program's first
// answer: the run is not carried on for the gone dialog, sends nothing,
// leaves FILEDIA alone, and ends.
void TestDialogs::aDialogClosedWhileItsRunWaits()
{
    host->script()["fail"] = QJsonArray{QJsonObject{{"member", "Application.Version"}, {"hold", true}}};
    QVERIFY(startCad({cadtest::point(0, 0, 0)}));
    QPointer<Xattach> x = openXref();
    QTest::mouseClick(button(x, "Command3"), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return !host->calls("Application.Version").isEmpty(); }, 60000));
    x->close();
    QVERIFY(QTest::qWaitFor([&] { return !x; }, 60000));
    cad::testing::releaseHeld(host->app());
    QVERIFY(runEnded());
    QCOMPARE(sent(*host), QStringList{});
    QCOMPARE(filediaLog(*host), QStringList{});
    QVERIFY(d->main.isVisible());
    QCOMPARE(d->shown(), QStringList{});
}

// The drawing handed over on a share that has not answered yet: the
// dialog answers meanwhile, its path shown at once, its size and preview
// once the read comes.
void TestDialogs::theXrefDrawingIsShownOnceItsReadComes()
{
    HeldReads reads;
    d->host.beforeDrawingRead = [&reads](const QString &path) { reads(path); };
    reads.hold({drawing});
    Xattach *x = dialogs::openXref(d->host, drawing, {}, d->caller(dialogs::MainCaller));
    QVERIFY(reads.waitUntil(anyHeld));
    QVERIFY(windowAnswers());
    QCOMPARE(textBox(x, "Text1")->text(), drawing);
    QVERIFY(x->isReadingDrawing());
    QCOMPARE(textBox(x, "Text12")->text(), QString("Text12"));   // as designed, until the size comes
    QCOMPARE(x->findChild<DwgThumbnail *>("DwgThumbnail1")->DwgFileName(), QString());

    reads.release();
    QVERIFY(drawingRead(x));
    QCOMPARE(textBox(x, "Text12")->text(), QString::number(qRound(QFileInfo(drawing).size() / 1024.0)) + " KB");
    QCOMPARE(x->findChild<DwgThumbnail *>("DwgThumbnail1")->DwgFileName(), drawing);
}

// The dialog handed another drawing while the first is not read yet: only
// the last is shown, also once the first read comes.
void TestDialogs::onlyTheLastXrefDrawingIsShown()
{
    HeldReads reads;
    d->host.beforeDrawingRead = [&reads](const QString &path) { reads(path); };
    const QString gate = d->env.drawing(QStringLiteral("gate.dwg"));
    reads.hold({drawing});
    Xattach *x = dialogs::openXref(d->host, drawing, {}, d->caller(dialogs::MainCaller));
    QVERIFY(reads.waitUntil(anyHeld));
    QCOMPARE(dialogs::openXref(d->host, gate, {}, d->caller(dialogs::MainCaller)), x);
    QVERIFY(drawingRead(x));
    const auto showsGate = [&] {
        QCOMPARE(textBox(x, "Text1")->text(), gate);
        QCOMPARE(x->findChild<DwgThumbnail *>("DwgThumbnail1")->DwgFileName(), gate);
    };
    showsGate();

    reads.release();
    QTRY_COMPARE(d->env.jobs().running(), 0);
    QCoreApplication::sendPostedEvents();
    showsGate();
}

QTEST_MAIN(TestDialogs)
#include "test_dialogs.moc"

