// The search window as the user drives it: its options, the search over one
// library or all of them, stopping and closing in the middle, the preview.
#include "search/drawings.h"
#include "search/searchcontrols.h"
#include "search/searchwait.h"
#include "support/appenv.h"
#include "support/colleague.h"
#include "support/heldreads.h"
#include "support/piperescue.h"

#include "dwg/dwgthumbnail.h"
#include "dwg/dwgviewx.h"
#include "platform/animation.h"
#include "platform/forms.h"
#include "platform/listbox.h"
#include "platform/messagebox.h"
#include "platform/openover.h"
#include "filecore/paths.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "settings/settingswriter.h"
#include "search/librarybox.h"
#include "search/scan.h"
#include "search/search.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <sys/stat.h>

using platform::MessageBoxCall;

namespace {

// The main window the search window is opened over: how often it made way
// and came back.
struct MainWindowDouble : QWidget {
    int hidden = 0;
    int shown = 0;
    QList<QPair<insert::Mode, bool>> options;   // reported by Close
    void hideEvent(QHideEvent *) override { ++hidden; }
    void showEvent(QShowEvent *) override { ++shown; }
    void reset()
    {
        show();
        hidden = shown = 0;
        options.clear();
    }
};

int darkPixels(const QImage &image)
{
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 100;
    return dark;
}

QStringList items(const platform::ListBox *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out.append(list->item(i)->text());
    return out;
}

} // namespace

class TestSearchWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<AppEnv> env;
    MainWindowDouble main;
    insert::Options mainOptions;
    HeldReads reads;   // the preview's reads, held by a test

    search::Host host(int alwaysOnTop = 0, const QString &library = {})
    {
        search::Host h;
        h.masterFolder = library::MasterFolder(env->masterDir());
        h.userIni = env->userIni();
        h.jobs = &env->jobs();
        mainOptions.user = env->user();
        h.insertOptions = &mainOptions;
        h.library = library;
        h.alwaysOnTop = alwaysOnTop;
        // The main window's writer: it tells of a failed settings write.
        h.dialogHost.settingsWriter = std::make_shared<platform::SettingsWriter>([](const QString &file, const QString &) {
            platform::MessageBox(QStringLiteral("Your settings could not be saved to\r\n%1\r\nChanges to them last only until Quorvel ends.").arg(file),
                                 platform::vbOKOnly | platform::vbExclamation);
        });
        return h;
    }
    Search *open(int alwaysOnTop = 0, const QString &library = {})
    {
        Search *s = platform::forms::getOrMake<Search>(host(alwaysOnTop, library));
        QObject::connect(s, &Search::optionsKept, &main,
                         [this](insert::Mode mode, bool autoScale) { main.options.append({mode, autoScale}); });
        platform::openOver(&main, s, {platform::Cover::Hide, alwaysOnTop == 1});
        // Shown only by the cases that need it: a forked step (the pipe's)
        // hangs on a window the offscreen platform has shown.
        s->hide();
        return s;
    }
    // A drawing in the scratch folder with stored keywords.
    QString drawing(const QString &name, const QString &keywords = {}, const QString &comments = {})
    {
        return searchtest::writeDrawing(env->tempDir() + "/lib/" + name, keywords, comments);
    }
    // A click on the result that names `path`.
    static void pickResult(const SearchControls &ui, const QString &path)
    {
        const QListWidgetItem *item = ui.resultList->findItems(path, Qt::MatchExactly).value(0);
        QVERIFY(item);
        QTest::mouseClick(ui.resultList->viewport(), Qt::LeftButton, {}, ui.resultList->visualItemRect(item).center());
    }
    static void search(Search *s, const QString &keyword)
    {
        const SearchControls ui(s);
        ui.keywordBoxes[0]->setText(keyword);
        ui.searchButton->click();
        QVERIFY(waitForSearch(s));
    }

private slots:
    void init()
    {
        env = std::make_unique<AppEnv>();
        main.reset();
    }
    void cleanup()
    {
        reads.release();
        env.reset();
    }

    // Opening restores the stored options and writes nothing; Close hands
    // the mode the user keeps and AutoScale to the main window.
    void openingAndClose_data()
    {
        QTest::addColumn<QString>("insertmode");
        QTest::addColumn<QString>("autoScale");
        QTest::addColumn<bool>("cartOnly");
        QTest::addColumn<insert::Mode>("mode");
        QTest::addColumn<bool>("typedScale");   // scale box enabled
        QTest::addColumn<QString>("insertCaption");
        using M = insert::Mode;
        QTest::newRow("nothing stored") << "" << "" << false << M::Xref << false << "_Insert";
        QTest::newRow("block, AutoScale") << "0" << "1" << false << M::Block << false << "_Insert";
        QTest::newRow("block, typed scale") << "0" << "0" << false << M::Block << true << "_Insert";
        QTest::newRow("open/copy") << "2" << "0" << false << M::Open << false << "_Insert";
        QTest::newRow("queue") << "3" << "1" << false << M::Queue << false << "_Add";
        QTest::newRow("queue only") << "0" << "0" << true << M::Queue << false << "_Add";
    }
    void openingAndClose()
    {
        QFETCH(QString, insertmode);
        QFETCH(QString, autoScale);
        QFETCH(bool, cartOnly);
        QFETCH(insert::Mode, mode);
        if (!insertmode.isEmpty())
            env->setUserSetting("settings", "insertmode", insertmode);
        if (!autoScale.isEmpty())
            env->setUserSetting("settings", "AutoScale", autoScale);
        env->setUserSetting("settings", "XPmode", "1");
        if (cartOnly)
            platform::WritePrivateProfileString("ShopCart", "CartOnly", "1", env->sharedIni());
        const QByteArray before = [&] {
            QFile f(env->userIni());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();

        Search *s = open();
        const SearchControls ui(s);
        QCOMPARE(s->insertMode(), mode);
        QCOMPARE(ui.autoScaleBox->isChecked(), autoScale != "0");
        QVERIFY(ui.explodeBox->isChecked());
        QCOMPARE(ui.autoScaleBox->isEnabled(), mode == insert::Mode::Block);
        QCOMPARE(ui.explodeBox->isEnabled(), mode == insert::Mode::Block);
        QTEST(ui.scaleBox->isEnabled(), "typedScale");
        QTEST(ui.insertButton->text(), "insertCaption");
        QCOMPARE(ui.insertButton->property("picture").toInt(), mode == insert::Mode::Queue ? 18 : 2);
        for (QRadioButton *o : {ui.xrefOption, ui.blockOption, ui.openOption})
            QCOMPARE(o->isEnabled(), !cartOnly);
        QCOMPARE(main.hidden, 1);
        QFile f(env->userIni());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);

        ui.closeButton->click();
        QVERIFY(!platform::forms::find<Search>());
        QCOMPARE(main.options, (QList<QPair<insert::Mode, bool>>{{mode, autoScale != "0"}}));
        QCOMPARE(main.shown, 1);
    }

    // Each mode is stored as it is chosen (the queue mode never); closing by
    // the title bar gives the main window back without the options.
    void optionChoices()
    {
        env->setUserSetting("settings", "AutoScale", "0");
        Search *s = open();
        const SearchControls ui(s);
        ui.blockOption->click();
        QCOMPARE(env->userSetting("settings", "insertmode"), QString("0"));
        QVERIFY(ui.scaleBox->isEnabled());
        ui.autoScaleBox->click();
        QCOMPARE(env->userSetting("settings", "AutoScale"), QString("1"));
        QVERIFY(!ui.scaleBox->isEnabled() && !ui.scaleLabel->isEnabled());
        QCOMPARE(ui.scaleBox->palette().color(QPalette::Base), s->palette().color(QPalette::Button));
        ui.autoScaleBox->click();
        QVERIFY(ui.scaleBox->isEnabled());
        QCOMPARE(ui.scaleBox->palette().color(QPalette::Base), s->palette().color(QPalette::Base));
        ui.scaleBox->clear();
        QTest::keyClicks(ui.scaleBox, "2.5");
        QCOMPARE(env->userSetting("settings", "XYZ"), QString("2.5"));
        ui.explodeBox->click();
        ui.autoScaleBox->click();

        ui.queueOption->click();
        QCOMPARE(env->userSetting("settings", "insertmode"), QString("0"));
        QCOMPARE(ui.insertButton->text(), QString("_Add"));
        QVERIFY(ui.queueOption->font().italic() && !ui.blockOption->font().italic());
        ui.openOption->click();
        QCOMPARE(env->userSetting("settings", "insertmode"), QString("2"));
        QCOMPARE(ui.insertButton->text(), QString("_Insert"));
        ui.xrefOption->click();
        QCOMPARE(env->userSetting("settings", "insertmode"), QString("1"));
        // Disabled, the boxes keep their ticks.
        QVERIFY(!ui.autoScaleBox->isEnabled() && ui.autoScaleBox->isChecked());
        QVERIFY(!ui.explodeBox->isEnabled() && ui.explodeBox->isChecked());

        s->close();
        QVERIFY(!platform::forms::find<Search>());
        QVERIFY(main.options.isEmpty());
        QCOMPARE(main.shown, 1);
    }

    // When the per-user settings file cannot be written, the user is told
    // the choices last until Quorvel ends: the next opening shows them.
    void choicesOutliveAFailedWriteForTheRun()
    {
        platform::ScriptedDialogs dialogs;
        QVERIFY(QDir().mkdir(env->userIni()));   // there, but no settings file can be written in its place
        Search *s = open();
        SearchControls ui(s);
        QVERIFY(ui.xrefOption->isChecked());
        ui.blockOption->click();
        ui.autoScaleBox->click();
        QVERIFY(!dialogs.boxes.isEmpty());
        QVERIFY2(dialogs.prompts().first().contains("until Quorvel ends"), qPrintable(dialogs.prompts().first()));
        s->close();
        s = open();
        ui = SearchControls(s);
        QVERIFY(ui.blockOption->isChecked());
        QCOMPARE(ui.autoScaleBox->isChecked(), false);
        // Close hands the main window the choices as they stand for the run.
        QTest::keyClick(ui.keywordBoxes[0], Qt::Key_Escape);
        QCOMPARE(main.options, (QList<QPair<insert::Mode, bool>>{{insert::Mode::Block, false}}));
    }

    void libraryBox()
    {
        env->writeIndex({"Doors", "Windows"});
        Search *s = open(0, "Windows");
        const SearchControls ui(s);
        QCOMPARE(ui.libraryBox->count(), 2);
        QCOMPARE(ui.libraryBox->currentText(), QString("Windows"));
        QVERIFY(ui.libraryBox->isLocked());
        ui.libraryBox->showPopup();
        QVERIFY(!ui.libraryBox->isLocked());
        ui.libraryBox->hidePopup();
        emit ui.libraryBox->activated(0);
        QVERIFY(ui.libraryBox->isLocked());
        ui.allLibrariesBox->click();
        QVERIFY(s->searchAll() && !ui.libraryBox->isEnabled());
        ui.allLibrariesBox->click();
        QVERIFY(!s->searchAll() && ui.libraryBox->isEnabled());
        // Esc is Close.
        QTest::keyClick(ui.keywordBoxes[0], Qt::Key_Escape);
        QVERIFY(!platform::forms::find<Search>());
        QCOMPARE(main.options.size(), 1);
    }

    // A colleague adds a library while the window is open. The box offers
    // the index as it is when its list drops down, and when the window is
    // opened again; the text shown stays, and an index unchanged since is
    // not read again.
    void theLibraryBoxOffersTheIndexAsItIsNow_data()
    {
        QTest::addColumn<bool>("openedAgain");
        QTest::newRow("list dropped down") << false;
        QTest::newRow("window opened again") << true;
    }
    void theLibraryBoxOffersTheIndexAsItIsNow()
    {
        QFETCH(bool, openedAgain);
        platform::ScriptedDialogs dialogs;
        env->writeIndex({"Doors", "Windows"});
        Search *s = open(0, "Windows");
        const SearchControls ui(s);
        const auto offered = [&ui] {
            QStringList names;
            for (int i = 0; i < ui.libraryBox->count(); ++i)
                names << ui.libraryBox->itemText(i);
            return names;
        };
        QCOMPARE(offered(), (QStringList{"Doors", "Windows"}));

        Child other({"--colleague", env->masterDir(), "add", "Gaskets"});
        QVERIFY(other.says("ready"));
        other.tell();
        QVERIFY(other.says("done"));
        QVERIFY(other.succeeds());

        if (openedAgain)
            QCOMPARE(platform::forms::getOrMake<Search>(host(0, "Doors")), s);
        int refilled = 0;
        connect(ui.libraryBox->model(), &QAbstractItemModel::rowsInserted, this, [&] { ++refilled; });
        ui.libraryBox->showPopup();
        ui.libraryBox->hidePopup();
        QCOMPARE(offered(), (QStringList{"Doors", "Gaskets", "Windows"}));
        QCOMPARE(ui.libraryBox->currentText(), QString("Windows"));
        QCOMPARE(refilled > 0, !openedAgain);
        refilled = 0;
        ui.libraryBox->showPopup();
        ui.libraryBox->hidePopup();
        QCOMPARE(refilled, 0);
        QCOMPARE(dialogs.titles(), QStringList());
    }

    // One library: the results in alphabetical order, the count, the
    // finished state; a second search reads no drawing again.
    void oneLibrary()
    {
        const QString zeta = drawing("Zeta-door.dwg"), alpha = drawing("Alpha-door.dwg");
        const QString hinge = drawing("Hinge.dwg", "garage DOOR");
        env->writeList("Doors", {zeta + ";Z", alpha + ";A", hinge + ";H", drawing("Window.dwg", "glass") + ";W"});
        Search *s = open(0, "Doors");
        const SearchControls ui(s);
        search(s, "Door");
        QCOMPARE(items(ui.resultList), (QStringList{alpha, hinge, zeta}));
        QCOMPARE(ui.foundCount->text(), QString("3"));
        QCOMPARE(ui.foundCount->palette().color(QPalette::Base), s->palette().color(QPalette::Base));
        QCOMPARE(ui.clearButton->text(), QString("&Clear"));
        QCOMPARE(ui.clearButton->property("picture").toInt(), 8);
        QVERIFY(ui.scannedDrawing->text().isEmpty() && ui.scannedLibrary->text().isEmpty());
        QVERIFY(ui.searchButton->isEnabled());

        // Enter in a keyword box searches again, reading no drawing again.
        const int reads = platform::kept<Search>().storedKeywords->table.reads();
        QTest::keyClick(ui.keywordBoxes[2], Qt::Key_Return);
        QVERIFY(waitForSearch(s));
        QCOMPARE(ui.foundCount->text(), QString("3"));
        QCOMPARE(platform::kept<Search>().storedKeywords->table.reads(), reads);

        ui.clearButton->click();
        QCOMPARE(ui.resultList->count(), 0);
        QVERIFY(ui.foundCount->text().isEmpty());
    }

    // The results stand in the order a sorted list gives plain rows of the
    // same texts, whatever order they are found in: letter case, digits,
    // punctuation, letters beyond ASCII, a path that is the start of another
    // and a drawing listed twice.
    void resultsInTheListsOrder()
    {
        QStringList paths;
        for (const char *name : {"b-valve.dwg", "B-valve.dwg", "a10-valve.dwg", "a9-valve.dwg", "_valve.dwg",
                                 "-valve.dwg", "Z-valve.dwg", "\u00c4-valve.dwg", "\u00e9-valve.dwg",
                                 "\u03a9-valve.dwg", "valve.dwg", "valve.dwg.dwg", "1-valve.dwg"})
            paths << drawing(QString::fromUtf8(name), "needle");
        paths << paths[4];
        QStringList lines;
        for (const QString &path : std::as_const(paths))
            lines << path + ";L";
        env->writeList("Valves", lines);
        platform::ListBox plain;
        plain.setSortingEnabled(true);
        plain.addItems(paths);
        Search *s = open(0, "Valves");
        search(s, "needle");
        QCOMPARE(items(SearchControls(s).resultList), items(&plain));
    }

    void oneLibraryRefusals()
    {
        platform::ScriptedDialogs dialogs;
        Search *s = open();
        const SearchControls ui(s);
        search(s, "door");
        QCOMPARE(dialogs.prompts(), QStringList{"Please Select a Library"});
        QCOMPARE(dialogs.titles(), QStringList{"No Library Selected"});
        QCOMPARE(ui.clearButton->text(), QString("&Clear"));

        dialogs.clear();
        ui.libraryBox->setEditText("Gone");
        search(s, "door");
        QCOMPARE(dialogs.prompts(),
                 QStringList{"Library " + platform::joinPath(env->masterDir(), "Gone.lst") + " Not Found!"});
        QCOMPARE(dialogs.boxes.at(0).buttons, platform::vbOKOnly | platform::vbCritical);
        QCOMPARE(dialogs.titles(), QStringList{"Library List not Found!"});
        QCOMPARE(ui.foundCount->text(), QString("0"));
    }

    // "Search All Libraries" is ticked and cleared by a click anywhere on
    // it: its box's left edge, its middle and both lines of its text.
    void allLibrariesTicksFromAnywhereOnIt()
    {
        Search *s = open();
        const SearchControls ui(s);
        s->show();
        QVERIFY(QTest::qWaitForWindowExposed(s));
        QCheckBox *box = ui.allLibrariesBox;
        const QRect r = box->rect();
        const QList<QPoint> places = {{r.left(), r.center().y()}, {r.left() + 3, r.center().y()},
                                      {r.left(), r.top() + 2}, {r.left() + 1, r.bottom() - 2},
                                      {r.center().x(), r.top() + 3}, {r.center().x(), r.bottom() - 3},
                                      {r.right() - 2, r.center().y()}};
        for (const QPoint &at : places) {
            const bool before = box->isChecked();
            QTest::mouseClick(box, Qt::LeftButton, {}, at);
            QVERIFY2(box->isChecked() != before, qPrintable(QStringLiteral("click at %1,%2 of %3x%4")
                                                                .arg(at.x()).arg(at.y()).arg(r.width()).arg(r.height())));
        }
    }

    // All libraries: a missing list is told (pin released around the
    // message) and skipped, a malformed line is passed over, a drawing whose
    // properties cannot be read is found by its name, and a drawing listed
    // in two libraries is found twice.
    void allLibraries()
    {
        const QString oak = drawing("Panel.dwg", "oak door"), side = drawing("Side-door.dwg");
        const QString broken = env->tempDir() + "/lib/Broken-door.dwg";
        {
            QFile f(broken);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a drawing at all");
        }
        env->writeIndex({"Missing", "Mixed", "Plain"});
        env->writeList("Mixed", {broken + ";B", "a line without its label", oak + ";P"});
        env->writeList("Plain", {side + ";S", oak + ";P again", drawing("Shelf.dwg") + ";S"});

        Search *s = open(1);
        const SearchControls ui(s);
        QList<bool> pinnedDuring;
        QStringList prompts;
        platform::setMessageBoxHandler([&](const MessageBoxCall &c) {
            prompts.append(c.prompt);
            pinnedDuring.append(platform::isAlwaysOnTop(s));
            return int(platform::vbOK);
        });
        ui.allLibrariesBox->click();
        search(s, "door");
        platform::setMessageBoxHandler({});

        QCOMPARE(prompts, QStringList{"Library " + platform::joinPath(env->masterDir(), "Missing.lst")
                                      + " Not Found!\r\nSkipping to Next Library in List"});
        QCOMPARE(pinnedDuring, QList<bool>{false});
        QVERIFY(platform::isAlwaysOnTop(s));
        QCOMPARE(items(ui.resultList), (QStringList{broken, oak, oak, side}));
        QCOMPARE(ui.foundCount->text(), QString("4"));
    }

    // An index entry that would reach outside the master folder is refused
    // with its reason and skipped: the list it names is never read, though
    // here it is a real list of door drawings.
    void anEntryOutsideTheFolderIsNeverSearched()
    {
        platform::ScriptedDialogs dialogs;
        const QString side = drawing("Side-door.dwg");
        const QString bad = "../" + QDir(env->masterDir()).dirName() + "/Plain";
        env->writeIndex({bad, "Plain"});
        env->writeList("Plain", {side + ";S"});
        Search *s = open();
        const SearchControls ui(s);
        ui.allLibrariesBox->click();
        search(s, "door");
        QCOMPARE(items(ui.resultList), QStringList{side});
        QCOMPARE(dialogs.titles(), QStringList{"Library Name"});
        QVERIFY2(dialogs.prompts().value(0).contains("refused"), qPrintable(dialogs.prompts().value(0)));

        dialogs.clear();
        ui.allLibrariesBox->click();
        ui.libraryBox->setEditText(bad);
        search(s, "door");
        QCOMPARE(dialogs.titles(), QStringList{"Library Name"});
        QCOMPARE(ui.resultList->count(), 0);
    }

    // A list or an index that is there but cannot be read (a folder in its
    // place refuses even root) is told as unreadable, not as missing, and an
    // unreadable index is not searched as if it listed no library.
    void unreadableLists()
    {
        platform::ScriptedDialogs dialogs;
        const QString side = drawing("Side-door.dwg");
        env->writeIndex({"Folder", "Plain"});
        env->writeList("Plain", {side + ";S"});
        const QString folderList = platform::joinPath(env->masterDir(), "Folder.lst");
        QVERIFY(QDir().mkdir(folderList));
        Search *s = open();
        const SearchControls ui(s);
        ui.allLibrariesBox->click();
        search(s, "door");
        QCOMPARE(dialogs.prompts(), QStringList{"Library " + folderList
                                                + " could not be read: Is a directory.\r\nSkipping to Next Library in List"});
        QCOMPARE(dialogs.titles(), QStringList{"Library List Unreadable"});
        QCOMPARE(items(ui.resultList), QStringList{side});

        dialogs.clear();
        const QString index = env->sharedIni();
        QVERIFY(QFile::remove(index) && QDir().mkdir(index));
        search(s, "door");
        QCOMPARE(dialogs.prompts(), QStringList{"The library index " + index
                                                + " could not be read: Is a directory.\r\nNo library was searched."});
        QCOMPARE(dialogs.titles(), QStringList{"Library Index Unreadable"});
        QCOMPARE(ui.foundCount->text(), QString("0"));
    }

    // A colleague's pipe where a list belongs is told at once, and the
    // search goes on with the next library.
    void aPipeInPlaceOfAListIsToldNotWaitedFor()
    {
        platform::ScriptedDialogs dialogs;
        const QString side = drawing("Side-door.dwg");
        env->writeIndex({"Pipe", "Plain"});
        env->writeList("Plain", {side + ";S"});
        const QString pipe = platform::joinPath(env->masterDir(), "Pipe.lst");
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0666), 0);
        Search *s = open();
        const SearchControls ui(s);
        ui.allLibrariesBox->click();
        PipeRescue rescue(pipe);
        search(s, "door");
        QVERIFY2(!rescue.finish(), "the search waited on the pipe");
        QCOMPARE(dialogs.titles(), QStringList{"Library List Unreadable"});
        QVERIFY2(dialogs.prompts().value(0).startsWith("Library " + pipe + " could not be read: "),
                 qPrintable(dialogs.prompts().join(" | ")));
        QCOMPARE(items(ui.resultList), QStringList{side});
    }

    // Stop, Clear and Close in the middle of a search.
    void interrupted_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("staysOpen");
        QTest::addColumn<int>("kept");
        QTest::newRow("stop") << "stop" << true << 3;
        QTest::newRow("stop, then clear") << "stop clear" << true << 0;
        QTest::newRow("close") << "close" << false << 0;
        QTest::newRow("title bar") << "title bar" << false << 0;
        QTest::newRow("search again") << "search" << true << 6;
    }
    void interrupted()
    {
        QFETCH(QString, action);
        QStringList lines;
        for (int i = 1; i <= 6; ++i)
            lines.append(drawing(QString("Door-%1.dwg").arg(i)) + ";D");
        env->writeList("Doors", lines);
        Search *s = open(0, "Doors");
        const SearchControls ui(s);
        QPointer<Search> window(s);
        // A report after every line: the third comes after the third drawing.
        const auto atThirdReport = [&](int n) {
            if (n != 3)
                return;
            QCOMPARE(ui.clearButton->text(), QString("&Stop!"));
            QCOMPARE(ui.clearButton->property("picture").toInt(), 17);
            QVERIFY(ui.animation->isPlaying());
            QVERIFY(!ui.scannedDrawing->text().isEmpty());
            if (action.startsWith("stop")) {
                for (const QString &click : action.split(' '))
                    (void)click, ui.clearButton->click();
            } else if (action == "close") {
                ui.closeButton->click();
            } else if (action == "title bar") {
                s->close();
            } else {
                s->startSearch();
                QTest::keyClick(ui.keywordBoxes[0], Qt::Key_Return);
            }
        };
        s->setReportHook(atThirdReport, true);
        search(s, "door");
        AppEnv::settle();

        QFETCH(bool, staysOpen);
        QCOMPARE(!window.isNull(), staysOpen);
        QCOMPARE(platform::forms::find<Search>() != nullptr, staysOpen);
        if (!staysOpen) {
            QCOMPARE(main.shown, 1);
            QCOMPARE(main.options.size(), action == "close" ? 1 : 0);
            return;
        }
        QTEST(int(ui.resultList->count()), "kept");
        QCOMPARE(ui.clearButton->text(), QString("&Clear"));
        QCOMPARE(ui.foundCount->text(), action == "search" ? QString("6") : QString());
        QVERIFY(ui.scannedDrawing->text().isEmpty());
        QVERIFY(ui.searchButton->isEnabled() && !s->searching());
        QVERIFY(!ui.animation->isPlaying());
    }

    // Results show as they are found: whenever the window gets to handle
    // its events during a long search, the list has laid its rows out, so
    // whatever paints first paints them (a list that had only been told of
    // its new rows painted blank until the search ended). A new search
    // empties the preview of the result picked before.
    // Results show as they are found: a paint right after a result is
    // added shows it (the list used to stay blank while a long search kept
    // adding rows), and a new search empties the preview of the result
    // picked before.
    void resultsShowAsFound()
    {
        const QString door = drawing("Door.dwg", "oak");
        QStringList lines{door + ";D"};
        for (int i = 1; i <= 3000; ++i)
            lines.append(env->tempDir() + QString("/lib/Door-%1.dwg;D").arg(i));
        env->writeList("Doors", lines);
        Search *s = open(0, "Doors");
        const SearchControls ui(s);
        s->show();
        QVERIFY(QTest::qWaitForWindowExposed(s));
        search(s, "oak");
        ui.resultList->setCurrentRow(0);
        QVERIFY(waitForPreview(s));
        QCOMPARE(ui.thumbnail->DwgFileName(), door);

        QList<int> inkAfterAdding;   // dark pixels painted right after rows 1, 2, 3
        const auto painted = connect(ui.resultList->model(), &QAbstractItemModel::rowsInserted, this, [&] {
            if (ui.resultList->count() <= 3)
                inkAfterAdding.append(darkPixels(ui.resultList->viewport()->grab().toImage()));
        });
        bool previewEmpty = true;
        s->setReportHook([&](int) {
            const QImage shown = ui.thumbnail->grab().toImage();
            previewEmpty = previewEmpty && ui.thumbnail->DwgFileName().isEmpty()
                && darkPixels(shown.copy(ui.thumbnail->pictureRect())) == 0;
        });
        ui.thumbnail->setBitmapBackColor(0xFFFFFF);
        search(s, "door");
        disconnect(painted);
        QCOMPARE(ui.resultList->count(), 3001);
        QCOMPARE(inkAfterAdding.size(), 3);
        QVERIFY(inkAfterAdding[0] > 0 && inkAfterAdding[1] > inkAfterAdding[0] && inkAfterAdding[2] > inkAfterAdding[1]);
        QVERIFY(previewEmpty);
    }

    // Stop pressed during a long search, as a user presses it: handled as
    // the window's events come, where the search ends at once: nothing it
    // sent after is shown (counted in reports, whatever the machine's
    // speed; one report may be on its way as the press is).
    void stopEndsLongSearch()
    {
        for (const QString &library : {QString("First"), QString("Second")}) {
            QStringList lines;
            for (int i = 1; i <= 3000; ++i)
                lines.append(env->tempDir() + QString("/%1/Door-%2.dwg;D").arg(library).arg(i));
            env->writeList(library, lines);
        }
        env->writeIndex({"First", "Second"});
        Search *s = open();
        const SearchControls ui(s);
        ui.allLibrariesBox->click();
        int reports = 0, pressedAt = 0, stoppedAt = 0;
        connect(ui.clearButton, &QToolButton::clicked, this, [&] { stoppedAt = reports; });
        s->setReportHook([&](int n) {
            reports = n;
            if (!pressedAt && ui.resultList->count() > 0) {   // the first drawings listed
                pressedAt = n;
                QMetaObject::invokeMethod(ui.clearButton, &QToolButton::click, Qt::QueuedConnection);
            }
        });
        search(s, "door");
        QVERIFY(pressedAt > 0);
        // Reports already on their way when Stop was pressed (a batch, the
        // end of one library and the start of the next) may still come
        // before it; none comes after it.
        QVERIFY2(stoppedAt >= pressedAt,
                 qPrintable(QStringLiteral("pressed at report %1, stopped at %2").arg(pressedAt).arg(stoppedAt)));
        QCOMPARE(reports, stoppedAt);
        QVERIFY(!s->searching());
        QVERIFY(ui.resultList->count() > 0 && ui.resultList->count() <= 3000);
        QVERIFY(!items(ui.resultList).join(' ').contains("/Second/"));
        QCOMPARE(ui.clearButton->text(), QString("&Clear"));
        QVERIFY(ui.foundCount->text().isEmpty());
    }

    // Clicks that come while a search runs are handled after the Search
    // click has returned, never inside it: Close ends the window and the
    // search with it; Stop and a new Search start the new search at once,
    // and nothing the stopped one found afterwards reaches the list.
    void aClickDuringASearchIsHandledAfterIt_data()
    {
        QTest::addColumn<QString>("click");
        QTest::newRow("close") << "close";
        QTest::newRow("stop, then search again") << "search";
    }
    void aClickDuringASearchIsHandledAfterIt()
    {
        QFETCH(QString, click);
        QStringList lines;
        for (int i = 1; i <= 3000; ++i)
            lines.append(env->tempDir() + QString("/lib/Door-%1.dwg;D").arg(i));
        env->writeList("Doors", lines);
        Search *s = open(0, "Doors");
        const SearchControls ui(s);
        QPointer<Search> window(s);
        bool inSearchClick = false;
        QList<bool> handledInside;
        const auto later = [&](auto handle) {
            QMetaObject::invokeMethod(this, [&, handle] {
                handledInside << inSearchClick;
                handle();
            }, Qt::QueuedConnection);
        };
        if (click == "close") {
            later([&] { ui.closeButton->click(); });
        } else {
            later([&] { ui.clearButton->click(); });
            later([&] {
                ui.keywordBoxes[0]->setText("door-2");
                ui.searchButton->click();
            });
        }
        ui.keywordBoxes[0]->setText("door");
        QSignalSpy ended(s, &Search::searchEnded);
        inSearchClick = true;
        ui.searchButton->click();
        inSearchClick = false;
        QVERIFY(handledInside.isEmpty());   // nothing ran inside the click
        if (click == "close") {
            QVERIFY(waitForSearch(s));
            AppEnv::settle();
            QCOMPARE(handledInside, QList<bool>{false});
            QVERIFY(!window && !platform::forms::find<Search>());
            QCOMPARE(main.shown, 1);
            return;
        }
        // The first search stopped, the second to its end.
        while (ended.count() < 2)
            QVERIFY(ended.wait(300000));
        QCOMPARE(handledInside, (QList<bool>{false, false}));
        // Door-2, Door-20 to 29, Door-200 to 299 and Door-2000 to 2999.
        const QStringList found = items(ui.resultList);
        QCOMPARE(found.size(), 1111);
        QVERIFY(found.filter("/Door-2").size() == 1111);
        QCOMPARE(ui.foundCount->text(), QString("1111"));
        QCOMPARE(ui.clearButton->text(), QString("&Clear"));
    }

    void kilobytes_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("511") << qint64(511) << "0 KB";
        QTest::newRow("1535") << qint64(1535) << "1 KB";
        QTest::newRow("1536, half to even 2") << qint64(1536) << "2 KB";
        QTest::newRow("2560, half to even 2") << qint64(2560) << "2 KB";
        QTest::newRow("3584, half to even 4") << qint64(3584) << "4 KB";
    }
    void kilobytes()
    {
        QFETCH(qint64, bytes);
        QTEST(Search::kilobytes(bytes), "text");
    }

    // A result picked shows its drawing, size, name, comments and keywords;
    // a result gone since the search shows the placeholder and tells so.
    void preview()
    {
        const QString door = drawing("Door.dwg", "oak, hinge", "Front door\r\nleft hand");
        const QString gone = drawing("Door-gone.dwg");
        env->writeList("Doors", {door + ";D", gone + ";G"});
        Search *s = open(0, "Doors");
        const SearchControls ui(s);
        search(s, "door");
        QVERIFY(QFile::remove(gone));
        const int doorRow = int(items(ui.resultList).indexOf(door)), goneRow = 1 - doorRow;

        // A click on the list's first line, current but not yet selected.
        QCOMPARE(goneRow, 0);
        const QRect first = ui.resultList->visualItemRect(ui.resultList->item(0));
        QTest::mouseClick(ui.resultList->viewport(), Qt::LeftButton, {}, first.center());
        QVERIFY(waitForPreview(s));
        QCOMPARE(ui.description->toPlainText(), "Error Loading: " + gone);
        QCOMPARE(ui.thumbnail->DwgFileName(), platform::joinPath(env->appDir(), "failed.dwg"));
        QCOMPARE(ui.sizeText->text(), QString("NA"));
        QVERIFY(ui.storedKeywordsText->text().isEmpty());

        ui.resultList->setCurrentRow(doorRow);
        QVERIFY(waitForPreview(s));
        QCOMPARE(ui.thumbnail->DwgFileName(), door);
        QVERIFY(ui.thumbnail->isVisibleTo(s) && !ui.viewer->isVisibleTo(s));
        QCOMPARE(ui.sizeText->text(), Search::kilobytes(QFileInfo(door).size()));
        QCOMPARE(ui.description->toPlainText(), "Drawing Name: " + door + "\n\nFront door\nleft hand");
        QCOMPARE(ui.storedKeywordsText->text(), QString("oak, hinge"));
        QCOMPARE(ui.storedKeywordsText->cursorPosition(), 0);   // read from their start

        ui.resultList->setCurrentRow(goneRow);
        // Enlarging what cannot be loaded leaves the viewer hidden, the mode
        // enlarged; the next pick shows in the viewer.
        ui.enlargeButton->click();
        QVERIFY(waitForPreview(s));
        QVERIFY(s->enlarged() && !ui.viewer->isVisibleTo(s));
        QCOMPARE(ui.previewFrame->title(), QString("Drawing Preview  Thumbnail Mode"));
        ui.resultList->setCurrentRow(doorRow);
        QVERIFY(waitForPreview(s));
        QCOMPARE(ui.viewer->DrawingFile(), door);
        QVERIFY(ui.viewer->isVisibleTo(s) && !ui.thumbnail->isVisibleTo(s));
        QCOMPARE(ui.previewFrame->title(), QString("Drawing Preview   Enlarged Mode"));

        ui.previewButton->click();
        QVERIFY(waitForPreview(s));
        QVERIFY(!s->enlarged() && ui.thumbnail->isVisibleTo(s) && !ui.viewer->isVisibleTo(s));
        QCOMPARE(ui.previewFrame->title(), QString("Drawing Preview   Thumbnail Mode"));
        QCOMPARE(ui.thumbnail->DwgFileName(), door);

        // A new search empties the preview.
        search(s, "door");
        QVERIFY(ui.description->toPlainText().isEmpty() && ui.thumbnail->DwgFileName().isEmpty());
    }

    // Each gesture of the preview on a share that has not given the drawing
    // yet: the window answers while the read waits (a key, a timer), and
    // the drawing picked shows once read.
    void previewReadOffTheWindow_data()
    {
        QTest::addColumn<QString>("before");   // the gestures made before, each read
        QTest::addColumn<QString>("gesture");
        QTest::newRow("result picked") << "" << "pick";
        QTest::newRow("result picked, enlarged") << "gate enlarge" << "pick";
        QTest::newRow("Enlarge") << "pick" << "enlarge";
        QTest::newRow("Preview") << "pick enlarge" << "preview";
    }
    void previewReadOffTheWindow()
    {
        QFETCH(QString, before);
        QFETCH(QString, gesture);
        const QString door = drawing("Door.dwg", "oak, hinge", "Front door");
        const QString gate = drawing("Gate.dwg", "oak", "Garden gate");
        env->writeList("Doors", {door + ";D", gate + ";G"});
        Search *s = open(0, "Doors");
        const SearchControls ui(s);
        search(s, "oak");
        s->setBeforePreviewRead(std::ref(reads));
        const auto make = [&](const QString &step) {
            if (step == "enlarge")
                ui.enlargeButton->click();
            else if (step == "preview")
                ui.previewButton->click();
            else
                pickResult(ui, step == "gate" ? gate : door);
        };
        for (const QString &step : before.split(' ', Qt::SkipEmptyParts)) {
            make(step);
            QVERIFY(waitForPreview(s));
        }
        reads.hold({door});
        QSignalSpy shown(s, &Search::previewShown);
        make(gesture);
        QVERIFY(reads.waitUntil(anyHeld));
        if (gesture == "pick")
            QVERIFY(ui.description->toPlainText().isEmpty() && ui.sizeText->text().isEmpty());
        bool fired = false;
        QTimer::singleShot(0, s, [&fired] { fired = true; });
        QTest::keyClicks(ui.keywordBoxes[1], "x");
        QCOMPARE(ui.keywordBoxes[1]->text(), QString("x"));
        QVERIFY(QTest::qWaitFor([&fired] { return fired; }));
        QVERIFY(shown.isEmpty());

        reads.release();
        QVERIFY(shown.wait(60000));
        const bool enlarged = s->enlarged();
        QCOMPARE(enlarged, gesture == "enlarge" || (before.contains("enlarge") && gesture != "preview"));
        QCOMPARE(enlarged ? ui.viewer->DrawingFile() : ui.thumbnail->DwgFileName(), door);
        QCOMPARE(ui.viewer->isVisibleTo(s), enlarged);   // over the thumbnail
        if (!enlarged)
            QVERIFY(ui.thumbnail->isVisibleTo(s));
        QCOMPARE(ui.description->toPlainText(), "Drawing Name: " + door + "\n\nFront door");
        QCOMPARE(ui.sizeText->text(), Search::kilobytes(QFileInfo(door).size()));
        QCOMPARE(ui.storedKeywordsText->text(), QString("oak, hinge"));
    }

    // A result picked while the one before is still read: the one before
    // is never shown, even when its read ends after the next one's.
    void aResultPickedAwayFromIsNeverShown()
    {
        const QString door = drawing("Door.dwg", "oak", "Front door");
        const QString gate = drawing("Gate.dwg", "oak", "Garden gate");
        env->writeList("Doors", {door + ";D", gate + ";G"});
        Search *s = open(0, "Doors");
        const SearchControls ui(s);
        search(s, "oak");
        s->setBeforePreviewRead(std::ref(reads));
        reads.hold({door});
        QSignalSpy shown(s, &Search::previewShown);
        pickResult(ui, door);
        QVERIFY(reads.waitUntil(anyHeld));
        pickResult(ui, gate);
        QVERIFY(shown.wait(60000));
        QCOMPARE(ui.description->toPlainText(), "Drawing Name: " + gate + "\n\nGarden gate");

        // The held read ends; the next pick's read is told after it.
        reads.release();
        QVERIFY(reads.waitUntil([](const std::multiset<QString> &inside) { return inside.empty(); }));
        ui.enlargeButton->click();
        QVERIFY(shown.wait(60000));
        QCOMPARE(shown.count(), 2);
        QCOMPARE(ui.viewer->DrawingFile(), gate);
        QCOMPARE(ui.description->toPlainText(), "Drawing Name: " + gate + "\n\nGarden gate");
    }
};

QUORVEL_TEST_MAIN_WITH_COLLEAGUE(TestSearchWindow)
#include "test_search_window.moc"
