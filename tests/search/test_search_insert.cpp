// A search result brought into the stand-in CAD program in each insert
// mode, by the Insert button or a double-click: what the user is told,
// which window is left on screen, which dialog opens for the result, what
// the CAD program, the queue and the log receive; and the dialogs giving
// the screen back to the search window.
#include "search/drawings.h"
#include "search/searchcontrols.h"
#include "search/searchwait.h"
#include "support/appenv.h"
#include "support/controls.h"
#include "support/cad_host.h"
#include "support/colleaguehold.h"
#include "support/insertended.h"

#include "dialogs/cmode.h"
#include "dialogs/xattach.h"
#include "insert/connectacad.h"
#include "platform/forms.h"
#include "platform/listbox.h"
#include "filecore/filelock.h"
#include "platform/messagebox.h"
#include "search/librarybox.h"
#include "search/search.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <fcntl.h>
#include <unistd.h>

namespace {
enum Cad { Running, Declined, NoVersion };
enum Way { Button, DoubleClick };
} // namespace

class TestSearchInsert : public QObject {
    Q_OBJECT
    std::unique_ptr<AppEnv> env;
    std::unique_ptr<cadtest::CadHost> cadHost;
    std::unique_ptr<platform::ScriptedDialogs> dialogs;
    QString door;
    Search *s = nullptr;
    std::unique_ptr<SearchControls> ui;   // s's
    insert::Options mainOptions;   // the main window's options, which the window reads
    std::unique_ptr<QWidget> mainWindow;   // stands for the main window the dialogs fall back on

    QString logFile() const { return env->tempDir() + "/log.csv"; }
    // The method field of every record of the log.
    QStringList loggedMethods() const
    {
        QStringList out;
        for (const QString &line : AppEnv::lines(logFile()).mid(3))
            out << line.section(',', -2, -2);
        return out;
    }
    void openWithResult(bool nameCheck)
    {
        search::Host host;
        host.masterFolder = library::MasterFolder(env->masterDir());
        host.userIni = env->userIni();
        host.jobs = &env->jobs();
        mainOptions = {};
        mainOptions.records = std::make_shared<insert::RecordWrites>(env->jobs());   // as the main window makes them
        mainOptions.user = env->user();
        mainOptions.writeLog = true;
        mainOptions.logFile = logFile();
        mainOptions.keepFiledia = false;
        mainOptions.nameCheck = nameCheck;
        host.insertOptions = &mainOptions;
        mainWindow = std::make_unique<QWidget>();
        host.dialogHost.mainWindow = [this] { return mainWindow.get(); };
        host.dialogHost.userIni = env->userIni();
        host.dialogHost.userName = env->user();
        host.dialogHost.inserts = mainOptions.inserts;   // as the main window hands it
        host.dialogHost.jobs = &env->jobs();
        s = platform::forms::getOrMake<Search>(host);
        s->show();
        ui = std::make_unique<SearchControls>(s);
        ui->libraryBox->setEditText("Doors");
        ui->keywordBoxes[0]->setText("door");
        ui->searchButton->click();
        QVERIFY(waitForSearch(s));
        QCOMPARE(ui->resultList->count(), 1);
    }
    void run(Way way)
    {
        if (way == Button) {
            ui->insertButton->click();
        } else {
            const QRect r = ui->resultList->visualItemRect(ui->resultList->item(0));
            QTest::mouseClick(ui->resultList->viewport(), Qt::LeftButton, {}, r.center());
            QTest::mouseDClick(ui->resultList->viewport(), Qt::LeftButton, {}, r.center());
        }
        QVERIFY(insertEnded(mainOptions));
    }

private slots:
    void init()
    {
        env = std::make_unique<AppEnv>();
        cadHost = std::make_unique<cadtest::CadHost>();
        dialogs = std::make_unique<platform::ScriptedDialogs>();
        door = searchtest::writeDrawing(env->tempDir() + "/lib/Door.dwg", "timber");
        env->writeList("Doors", {door + ";Front"});
    }
    void cleanup()
    {
        ui.reset();
        dialogs.reset();
        cadHost.reset();
        mainOptions.records.reset();
        env.reset();
    }

    void insertion_data()
    {
        QTest::addColumn<int>("mode");   // the search window's: 0 block, 1 xref, 2 open, 3 queue
        QTest::addColumn<int>("cad");
        QTest::addColumn<int>("way");
        QTest::addColumn<bool>("enlarged");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("clash");   // name check on, a block "DOOR" in the drawing
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<bool>("searchShown");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QStringList>("logged");
        QTest::addColumn<bool>("queued");
        QTest::addColumn<int>("commands");   // insert commands the CAD program received

        const QStringList none;
        const QStringList block{"Search and Insert as Block"};
        const QStringList question{"AutoCAD Not Loaded"};
        QTest::newRow("block, Insert") << 0 << int(Running) << int(Button) << false << true << false << none << true
                                       << "" << block << false << 1;
        QTest::newRow("block, double-click") << 0 << int(Running) << int(DoubleClick) << false << true << false << none
                                             << true << "" << block << false << 1;
        QTest::newRow("block, start declined") << 0 << int(Declined) << int(DoubleClick) << false << true << false
                                               << question << true << "" << none << false << 0;
        QTest::newRow("block, no version starts")
            << 0 << int(NoVersion) << int(Button) << false << true << false << (question + QStringList{""}) << true << ""
            << none << false << 0;
        QTest::newRow("block, nothing selected") << 0 << int(Running) << int(Button) << false << false << false
                                                 << QStringList{"No File Selected"} << true << "" << none << false << 0;
        QTest::newRow("xref") << 1 << int(Running) << int(DoubleClick) << false << true << false << none << false
                              << "Xattach" << QStringList{"Search and Insert as Xref"} << false << 0;
        QTest::newRow("xref, a block has its name")
            << 1 << int(Running) << int(Button) << false << true << true << QStringList{"Can't Xref if Block Exists!"}
            << true << "" << none << false << 0;
        QTest::newRow("xref, enlarged double-click") << 1 << int(Running) << int(DoubleClick) << true << true << false
                                                     << none << true << "" << none << false << 0;
        QTest::newRow("open/copy") << 2 << int(Running) << int(Button) << false << true << false << none << false
                                   << "cmode" << QStringList{"Search and Open/Copy"} << false << 0;
        QTest::newRow("queue, no CAD program") << 3 << int(NoVersion) << int(Button) << false << true << false
                                               << QStringList{"File Added to Queue"} << true << "" << none << true << 0;
        QTest::newRow("queue, enlarged double-click") << 3 << int(NoVersion) << int(DoubleClick) << true << true << false
                                                      << QStringList{"File Added to Queue"} << true << "" << none
                                                      << true << 0;
    }
    void insertion()
    {
        QFETCH(int, mode);
        QFETCH(int, cad);
        QFETCH(bool, clash);
        if (clash)
            cadHost->script()["blocks"] = QJsonArray{QJsonObject{{"name", "DOOR"}}};
        if (cad == Running)
            QVERIFY(cadHost->start());
        else if (mode != 3)
            dialogs->answers << (cad == Declined ? platform::vbNo : platform::vbYes);
        openWithResult(clash);
        QRadioButton *options[] = {ui->blockOption, ui->xrefOption, ui->openOption, ui->queueOption};
        options[mode]->click();
        QFETCH(bool, selected);
        if (selected)
            ui->resultList->setCurrentRow(0);
        QFETCH(bool, enlarged);
        if (enlarged)
            ui->enlargeButton->click();

        QFETCH(int, way);
        run(Way(way));

        QTEST(dialogs->titles(), "titles");
        QTEST(s->isVisible(), "searchShown");
        QFETCH(QString, dialog);
        auto *xattach = platform::forms::find<Xattach>();
        auto *open = platform::forms::find<cmode>();
        QCOMPARE(xattach && xattach->isVisible(), dialog == "Xattach");
        QCOMPARE(open && open->isVisible(), dialog == "cmode");
        if (xattach)
            QCOMPARE(textBox(xattach, "Text1")->text(), door);
        if (open)
            QCOMPARE(label(open, "Label1")->text(), "Open: " + door);
        QFETCH(bool, queued);
        QCOMPARE(AppEnv::lines(env->userDir() + "/tester.crt"), queued ? QStringList{door} : QStringList());
        if (cad == Running)
            QTEST(int(cadHost->calls("Document.SendCommand").size()), "commands");
        // A dialog's insert is recorded once the CAD program has taken its
        // command, not as the dialog opens.
        if (xattach || open) {
            QCOMPARE(loggedMethods(), QStringList());
            if (open)
                checkBox(open, "Check5")->setChecked(false);   // no copy
            QTest::mouseClick(button(xattach ? static_cast<QWidget *>(xattach) : open, "Command3"), Qt::LeftButton);
            QVERIFY(insertEnded(mainOptions));
        }
        QFETCH(QStringList, logged);
        QTRY_COMPARE(loggedMethods(), logged);
    }

    // The CAD program closes as the command goes to it: the user is told,
    // the search window is back, and nothing is logged.
    void cadClosingMidInsertIsSaid()
    {
        cadHost->script()["fail"] = QJsonArray{QJsonObject{{"member", "Document.SendCommand"}, {"exit", true}}};
        QVERIFY(cadHost->start());
        openWithResult(false);
        ui->blockOption->click();
        ui->autoScaleBox->setChecked(false);
        ui->resultList->setCurrentRow(0);
        run(Button);

        QCOMPARE(dialogs->titles(), QStringList{"AutoCAD Not Loaded"});
        QCOMPARE(dialogs->prompts(),
                 QStringList{"AutoCAD closed before " + door + " could be inserted.\r\nStart AutoCAD, then try again."});
        QVERIFY(s->isVisible());
        QCOMPARE(loggedMethods(), QStringList());
    }

    void aLineOutlivesTheWindowThatAskedForIt_data()
    {
        QTest::addColumn<int>("mode");   // the search window's: 0 block, 3 queue
        QTest::addColumn<QStringList>("logged");
        QTest::addColumn<bool>("queued");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("the log") << 0 << QStringList{"Search and Insert as Block"} << false << QStringList();
        QTest::newRow("the queue") << 3 << QStringList() << true << QStringList{"File Added to Queue"};
    }
    // A colleague holds the log (by their holder file), this user's other
    // window the queue (by the file's own lock), as the search window
    // inserts; the window is closed before they let go. Its line is kept all
    // the same and written once the lock comes, and the user told as if the
    // window were still there.
    void aLineOutlivesTheWindowThatAskedForIt()
    {
        QFETCH(int, mode);
        QVERIFY(cadHost->start());
        openWithResult(false);
        (mode == 0 ? ui->blockOption : ui->queueOption)->click();
        ui->autoScaleBox->setChecked(false);
        ui->resultList->setCurrentRow(0);
        ColleagueHold colleague(logFile());
        QVERIFY(colleague.isHeld());
        const QString queue = env->userDir() + "/tester.crt";
        const int held = ::open(QFile::encodeName(queue).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        QVERIFY(held >= 0 && platform::lockOpenFile(held, 0).ok());
        const insert::RecordWrites &records = *mainOptions.records;
        run(Button);
        QVERIFY(QTest::qWaitFor([&] { return !records.waiting().isEmpty(); }, 60000));
        ui.reset();
        QVERIFY(platform::forms::unload(s));
        AppEnv::settle();
        QVERIFY(!platform::forms::find<Search>());

        colleague.letGo();
        ::close(held);
        QVERIFY(QTest::qWaitFor([&] { return records.waiting().isEmpty(); }, 60000));
        QTEST(loggedMethods(), "logged");
        QFETCH(bool, queued);
        QCOMPARE(AppEnv::lines(queue), queued ? QStringList{door} : QStringList());
        QTEST(dialogs->titles(), "titles");
    }

    void blockCallOrder_data()
    {
        QTest::addColumn<int>("way");
        QTest::addColumn<int>("fds");
        QTest::addColumn<int>("activations");   // on connecting, with "acadver" on
        QTest::newRow("Insert, fds 0") << int(Button) << 0 << 1;
        QTest::newRow("Insert, fds 1") << int(Button) << 1 << 1;
        QTest::newRow("double-click, fds 0") << int(DoubleClick) << 0 << 2;
        QTest::newRow("double-click, fds 1") << int(DoubleClick) << 1 << 2;
    }

    // A block insertion's calls in order: the version test and the CAD
    // window brought forward on connecting (twice by a double-click), the
    // drawing, made visible and brought forward, FILEDIA kept and off, the
    // command, and FILEDIA back twice, then to 1 when fds is 1.
    void blockCallOrder()
    {
        QFETCH(int, way);
        QFETCH(int, fds);
        QFETCH(int, activations);
        cadHost->script()["variables"] = QJsonObject{{"FILEDIA", 0}};
        QVERIFY(cadHost->start());
        openWithResult(false);
        mainOptions.activateCad = true;
        mainOptions.keepFiledia = fds == 1;
        ui->blockOption->click();
        ui->autoScaleBox->setChecked(false);
        ui->explodeBox->setChecked(false);
        ui->resultList->setCurrentRow(0);
        run(Way(way));

        const QStringList forward{"Application.Caption []", "Application.Activate []"};
        QStringList expected{"Application.Version []"};
        for (int i = 0; i < activations; ++i)
            expected << forward;
        expected << "Application.ActiveDocument []" << "Application.Visible [true]" << forward
                 << "Document.GetVariable [\"CMDACTIVE\"]";
        if (fds)
            expected << "Document.SetVariable [\"filedia\",1]";
        const QString back = QStringLiteral("Document.SetVariable [\"Filedia\",%1]").arg(fds);
        expected << "Document.GetVariable [\"filedia\"]" << "Document.SetVariable [\"Filedia\",0]"
                 << "Document.SendCommand [\"(command \\\"_.-insert\\\" \\\"" + door
                        + "\\\"\\\"X\\\"\\\"1\\\"\\\"Y\\\"\\\"1\\\"\\\"Z\\\"\\\"1\\\")\\r\"]"
                 << "Document.GetVariable [\"CMDACTIVE\"]"   // taken: it asks for the point
                 << back << back;
        if (fds)
            expected << "Document.SetVariable [\"Filedia\",1]";
        QCOMPARE(cadHost->callLog(), expected);
        QVERIFY(s->isVisible());
    }

    // The dialogs opened for a result give the screen back to the search
    // window, whether cancelled or closed by their close box; when the
    // search window is no longer loaded, to the main window, so a window is
    // left on screen.
    void handBack_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("closeBox");
        QTest::addColumn<bool>("searchGone");
        QTest::newRow("xref, Cancel") << 1 << false << false;
        QTest::newRow("xref, close box") << 1 << true << false;
        QTest::newRow("open/copy, Cancel") << 2 << false << false;
        QTest::newRow("open/copy, close box") << 2 << true << false;
        QTest::newRow("xref, search window gone") << 1 << false << true;
        QTest::newRow("open/copy, search window gone") << 2 << true << true;
    }
    void handBack()
    {
        QFETCH(int, mode);
        QFETCH(bool, closeBox);
        QFETCH(bool, searchGone);
        QVERIFY(cadHost->start());
        openWithResult(false);
        (mode == 1 ? ui->xrefOption : ui->openOption)->click();
        ui->resultList->setCurrentRow(0);
        run(Button);
        QVERIFY(!s->isVisible());
        platform::Form *dialog = mode == 1 ? static_cast<platform::Form *>(platform::forms::find<Xattach>())
                                           : platform::forms::find<cmode>();
        QVERIFY(dialog && dialog->isVisible());
        if (searchGone) {
            QVERIFY(platform::forms::unload(s));
            AppEnv::settle();
            QVERIFY(!platform::forms::find<Search>());
        }
        if (closeBox)
            dialog->close();
        else
            button(dialog, "Command2")->click();
        AppEnv::settle();
        QVERIFY(!platform::forms::find<Xattach>() && !platform::forms::find<cmode>());
        QCOMPARE(mainWindow->isVisible(), searchGone);
        if (!searchGone)
            QVERIFY(s->isVisible());
    }

    // Open with the copy path missing keeps the dialog, with its entries,
    // for the search window; the next Open opens the drawing and gives the
    // screen back to the search window.
    void openAfterMissingCopyPath()
    {
        env->setUserSetting("Settings", "projectcopy", "1");
        QVERIFY(cadHost->start());
        openWithResult(false);
        ui->openOption->click();
        ui->resultList->setCurrentRow(0);
        run(Button);
        auto *dialog = platform::forms::find<cmode>();
        QVERIFY(dialog && checkBox(dialog, "Check5")->isChecked() && textBox(dialog, "Text1")->text().isEmpty());

        button(dialog, "Command3")->click();
        QCOMPARE(dialogs->titles().last(), QString("Specify DWG Copy Path"));
        QVERIFY(platform::forms::find<cmode>() == dialog && dialog->isVisible());
        QVERIFY(!s->isVisible());

        checkBox(dialog, "Check5")->click();
        button(dialog, "Command3")->click();
        QVERIFY(insertEnded(mainOptions));
        QVERIFY(!platform::forms::find<cmode>());
        QVERIFY(s->isVisible());
        QCOMPARE(cadHost->calls("Documents.Open").size(), 1);
    }

    // A result whose drawing was deleted after the search is refused in
    // every mode, by the Insert button and by a double-click, naming it and
    // the reason: nothing reaches the CAD program, the queue or the log.
    void deletedResultIsRefused()
    {
        QVERIFY(cadHost->start());
        openWithResult(false);
        QVERIFY(QFile::remove(door));
        const QString refusal = "The drawing could not be loaded:\r\n" + door + ": the file does not exist";
        for (QRadioButton *option : {ui->blockOption, ui->xrefOption, ui->openOption, ui->queueOption}) {
            option->click();
            ui->autoScaleBox->setChecked(option == ui->blockOption);
            for (Way way : {Button, DoubleClick}) {
                dialogs->clear();
                ui->resultList->setCurrentRow(0);
                run(way);
                QCOMPARE(dialogs->titles(), QStringList{"Drawing Not Loaded"});
                QCOMPARE(dialogs->prompts(), QStringList{refusal});
                QVERIFY(s->isVisible());
            }
        }
        QCOMPARE(cadHost->calls().size(), 0);
        QCOMPARE(AppEnv::lines(env->userDir() + "/tester.crt"), QStringList());
        QCOMPARE(loggedMethods(), QStringList());
        QVERIFY(!platform::forms::find<Xattach>() && !platform::forms::find<cmode>());
    }

    // A double-click reaching the list with no result selected, in queue
    // mode: the double-click's own wording, and nothing is queued.
    void queueDoubleClickWithNothingSelected()
    {
        openWithResult(false);
        ui->queueOption->click();
        ui->resultList->clearSelection();
        emit ui->resultList->itemDoubleClicked(ui->resultList->item(0));
        QCOMPARE(dialogs->titles(), QStringList{"Please Select a File to add to the Drawing Queue!"});
        QCOMPARE(dialogs->prompts(), QStringList{"No Files Selected for the Drawing Queue"});
        QCOMPARE(AppEnv::lines(env->userDir() + "/tester.crt"), QStringList());
        QVERIFY(s->isVisible());
    }
};

QTEST_MAIN(TestSearchInsert)
#include "test_search_insert.moc"
