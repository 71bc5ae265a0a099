// Library browsing in the real main window, offscreen: loading a library,
// paging, the list and the cells selecting each other, the grid's layout
// and Enlarge Mode. Lists and drawings are generated for each case.
#include "../support/appenv.h"
#include "../support/colleague.h"
#include "../support/controls.h"
#include "../support/filebytes.h"
#include "../support/insertended.h"
#include "../support/piperescue.h"
#include "../support/steppedclock.h"

#include "app/quorvel.h"
#include "browse/captionframe.h"
#include "browse/drawinglist.h"
#include "dwg/dwgthumbnail.h"
#include "dwg/dwgviewx.h"
#include "dwg/render.h"
#include "mkdwg.h"
#include "platform/displaytext.h"
#include "library/index.h"
#include "platform/forms.h"
#include "platform/messagebox.h"
#include "filecore/paths.h"
#include "platform/services.h"
#include "filecore/textfile.h"
#include "platform/textwidth.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QPrintDialog>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr quint32 kWhite = 0xFFFFFF;
// What the drawing text says of a gesture that found the list changed.
const QString kShownAfresh = QStringLiteral("The library was changed by someone else and is shown as it is now.");

// Drawing i: a preview of its own colour and the comment "Comment i".
QString makeDrawing(const QString &folder, int i)
{
    mkdwg::Drawing d;
    d.preview = QImage(64, 48, QImage::Format_RGB32);
    d.preview.fill(QColor::fromHsv((i * 37) % 360, 200, 200));
    d.properties.comments = QStringLiteral("Comment %1").arg(i);
    const QString path = QDir(folder).filePath(QStringLiteral("d%1.dwg").arg(i));
    mkdwg::write(path, d);
    return path;
}

// Picks an entry of the library box as a user does (adding it when absent).
void pick(Quorvel *q, const QString &text)
{
    int i = child<QComboBox>(q, "Combo1")->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (i < 0) {
        child<QComboBox>(q, "Combo1")->addItem(text);
        i = child<QComboBox>(q, "Combo1")->count() - 1;
    }
    child<QComboBox>(q, "Combo1")->setCurrentIndex(i);
    emit child<QComboBox>(q, "Combo1")->activated(i);
}

int visibleCells(const Quorvel *q)
{
    int n = 0;
    for (int c = 1; c <= 20; ++c)
        n += q->cellWidget(c)->isHidden() ? 0 : 1;
    return n;
}

// The page's previews come after a turn or a pick: these wait for them.
QStringList shown(const Quorvel *q)
{
    if (!AppEnv::previewsShown(q))
        return {QStringLiteral("(the previews did not come)")};
    QStringList out;
    for (int c = 1; c <= 20; ++c)
        if (!q->cellWidget(c)->isHidden())
            out << child<DwgThumbnail>(q, cellName(c))->DwgFileName();
    return out;
}

QStringList cellPaths(const Quorvel *q)
{
    if (!AppEnv::previewsShown(q))
        return {QStringLiteral("(the previews did not come)")};
    QStringList out;
    for (int c = 1; c <= 20; ++c)
        out << q->browser()->cellDrawing(c);
    return out;
}

// The drawing the enlarged viewer shows once the selection's read is shown.
QString viewerFile(const Quorvel *q)
{
    if (!AppEnv::selectionShown(q))
        return QStringLiteral("(the selection's read did not come)");
    return child<DwgViewX>(q, "DwgViewX1")->DrawingFile();
}

QList<int> highlighted(const Quorvel *q)
{
    QList<int> out;
    for (int c = 1; c <= 20; ++c)
        if (child<DwgThumbnail>(q, cellName(c))->BitmapBackColor() == kWhite && child<DwgThumbnail>(q, cellName(c))->BackColor() == kWhite)
            out << c;
    return out;
}

// Why the first rows of the list cannot be read, or empty when they can:
// each row a line of text high, one below the other inside the view, and
// something of its label drawn in it.
QString unreadableRows(browse::DrawingListView *list, int rows)
{
    QList<QRect> rects;
    for (int row = 0; row < rows; ++row) {
        const QRect r = list->visualRect(list->model()->index(row, 0));
        const int below = rects.isEmpty() ? 0 : rects.last().bottom() + 1;
        if (r.height() < list->fontMetrics().height() || r.top() < below || !list->viewport()->rect().contains(r.topLeft()))
            return QStringLiteral("row %1 lies at %2,%3 %4x%5").arg(row).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        rects << r;
    }
    // Grabbed once the rows are laid out, as the screen shows them.
    const QImage shot = list->viewport()->grab().toImage();
    const QRgb base = list->palette().color(QPalette::Base).rgb();
    for (int row = 0; row < rows; ++row) {
        const QRect r = rects[row] & shot.rect();
        bool inked = false;
        for (int y = r.top(); y <= r.bottom() && !inked; ++y)
            for (int x = r.left(); x <= r.right() && !inked; ++x)
                inked = shot.pixel(x, y) != base;
        if (!inked)
            return QStringLiteral("row %1 shows nothing").arg(row);
    }
    return {};
}

QString caption(const QString &name, int page, int pages)
{
    return QStringLiteral("%1   Page %2 of %3").arg(name.toUpper()).arg(page).arg(pages);
}

// The most memory this process has held so far, in bytes.
qint64 peakMemory()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return 0;
}

// Closes the modal dialog that the next call opens.
void rejectNextModal()
{
    QTimer::singleShot(0, [] {
        if (QWidget *w = QApplication::activeModalWidget())
            QMetaObject::invokeMethod(w, "reject");
    });
}

} // namespace

class TestBrowseWindow : public QObject {
    Q_OBJECT
    QTemporaryDir drawings;
    QStringList paths;   // paths[i - 1] is drawing i
    AppEnv *env = nullptr;
    platform::ScriptedDialogs *dialogs = nullptr;
    SteppedClock clock;

    // "path;Label i" for drawings first..last.
    QStringList lines(int first, int last) const
    {
        QStringList out;
        for (int i = first; i <= last; ++i)
            out << paths[i - 1] + QStringLiteral(";Label %1").arg(i);
        return out;
    }
    QStringList pathsOf(int first, int last) const { return paths.mid(first - 1, last - first + 1); }

    Quorvel *loaded(int count, const QString &name = QStringLiteral("Doors"))
    {
        env->writeIndex({name});
        env->writeList(name, lines(1, count));
        Quorvel *q = env->startMain();
        pick(q, name);
        return q;
    }

private slots:
    void initTestCase()
    {
        for (int i = 1; i <= 60; ++i)
            paths << makeDrawing(drawings.path(), i);
    }
    void init()
    {
        env = new AppEnv;
        dialogs = new platform::ScriptedDialogs;
        platform::kept<Quorvel>().gestureClock = clock.clock();
    }
    void cleanup()
    {
        delete dialogs;
        delete env;
    }

    void loadShowsTheFirstPage_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("visible");
        QTest::addColumn<bool>("next");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("ctr");
        QTest::newRow("5") << 5 << 5 << false << 1 << 20;
        QTest::newRow("20") << 20 << 20 << false << 1 << 20;
        QTest::newRow("21") << 21 << 20 << true << 2 << 21;
        QTest::newRow("41") << 41 << 20 << true << 3 << 41;
        QTest::newRow("45") << 45 << 20 << true << 3 << 45;
    }
    void loadShowsTheFirstPage()
    {
        QFETCH(int, count);
        QFETCH(int, visible);
        Quorvel *q = loaded(count);
        QVERIFY(dialogs->boxes.isEmpty());
        QCOMPARE(visibleCells(q), visible);
        QCOMPARE(shown(q), pathsOf(1, visible));
        QCOMPARE(cellPaths(q).mid(0, visible), pathsOf(1, visible));
        QCOMPARE(child<browse::DrawingListView>(q, "List1")->count(), count);
        QCOMPARE(child<browse::DrawingListView>(q, "List1")->text(count - 1), QStringLiteral("Label %1").arg(count));
        QCOMPARE(unreadableRows(child<browse::DrawingListView>(q, "List1"), std::min(count, 5)), QString());
        QVERIFY(!child<GraphicButton>(q, "Command2")->isEnabled());
        QTEST(child<GraphicButton>(q, "Command3")->isEnabled(), "next");
        QFETCH(int, pages);
        QCOMPARE(child<QGroupBox>(q, "Frame4")->title(), caption("Doors", 1, pages));
        QCOMPARE(child<StatusBar>(q, "StatusBar1")->panelText(3), QStringLiteral("Total Files: %1").arg(count));
        QCOMPARE(double(q->browser()->pageCount()), double(pages));
        QCOMPARE(q->browser()->firstLineShown(), 1);
        QTRY_COMPARE(env->userSetting("LibLoad", "LastLoad"), QStringLiteral("Doors"));
    }

    // An empty list, a list file deleted after it was indexed, and one that is
    // there but cannot be read (a folder in its place): the critical message
    // with the window unpinned while it shows, then an empty grid; the
    // window is pinned again afterwards.
    void listThatCannotBeShown_data()
    {
        QTest::addColumn<QString>("listFile");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("told");
        QTest::newRow("empty list") << "empty" << "Library Not Found!" << " Not Found!";
        QTest::newRow("deleted list") << "deleted" << "Library Not Found!" << " Not Found!";
        QTest::newRow("unreadable list") << "folder" << "Library List Unreadable"
                                         << " could not be read: Is a directory.";
        // An index entry reaching outside the master folder: refused, never looked for.
        QTest::newRow("refused name") << "refused" << "Library Name" << "";
    }
    void listThatCannotBeShown()
    {
        QFETCH(QString, listFile);
        QFETCH(QString, title);
        QFETCH(QString, told);
        const bool deleted = listFile != "empty";
        const bool refused = listFile == "refused";
        env->setUserSetting("Settings", "AOT", "1");
        Quorvel *q = loaded(25);
        QVERIFY(platform::isAlwaysOnTop(q));
        const QString list = env->writeList("Windows", {});
        const QString name = refused ? "../" + QDir(env->masterDir()).dirName() + "/Windows" : QString("Windows");
        env->writeIndex(refused ? QStringList{"Doors", "Windows", name} : QStringList{"Doors", "Windows"});
        if (deleted && !refused)
            QFile::remove(list);
        if (listFile == "folder")
            QVERIFY(QDir().mkdir(list));
        bool pinnedDuringBox = true;
        platform::setMessageBoxHandler([&](const platform::MessageBoxCall &call) {
            dialogs->boxes << call;
            pinnedDuringBox = platform::isAlwaysOnTop(q);
            return int(platform::vbOK);
        });
        pick(q, name);
        const QString prompt = refused ? library::refusedLibrary(name) : list + told;
        QCOMPARE(dialogs->titles(), QStringList{title});
        QCOMPARE(dialogs->prompts(), QStringList{prompt});
        QCOMPARE(dialogs->boxes.first().buttons, int(platform::vbCritical));
        QVERIFY(!pinnedDuringBox);
        QVERIFY(platform::isAlwaysOnTop(q));
        QTRY_COMPARE(env->userSetting("LibLoad", "LastLoad"), name);
        QCOMPARE(child<browse::DrawingListView>(q, "List1")->count(), 0);
        QCOMPARE(visibleCells(q), 0);
        QVERIFY(!child<GraphicButton>(q, "Command2")->isEnabled() && !child<GraphicButton>(q, "Command3")->isEnabled());
        QCOMPARE(child<QGroupBox>(q, "Frame4")->title(), platform::literalCaption(prompt));
        QCOMPARE(child<StatusBar>(q, "StatusBar1")->panelText(3), QStringLiteral("Total Files: 0"));
        // A missing file keeps the earlier library's counts; an empty one
        // counts its empty page.
        QCOMPARE(double(q->browser()->pageCount()), deleted ? 2.0 : 1.0);
    }

    // Start-up loads the library used last without a message; an empty list
    // there leaves every cell in view and counts no page.
    void startUpLoadsTheLastLibrary_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("visible");
        QTest::addColumn<int>("pages");
        QTest::newRow("21") << 21 << 20 << 2;
        QTest::newRow("7") << 7 << 7 << 1;
        QTest::newRow("empty") << 0 << 20 << 0;
    }
    void startUpLoadsTheLastLibrary()
    {
        QFETCH(int, count);
        env->writeIndex({"Doors"});
        env->writeList("Doors", lines(1, count));
        env->setUserSetting("LibLoad", "LastLoad", "Doors");
        env->setUserSetting("LibLoad", "del", "0");
        Quorvel *q = env->startMain();
        QVERIFY(dialogs->boxes.isEmpty());
        QVERIFY(child<QLabel>(q, "Labelx")->isHidden());
        QTEST(visibleCells(q), "visible");
        QCOMPARE(cellPaths(q).mid(0, std::min(count, 20)), pathsOf(1, std::min(count, 20)));
        QCOMPARE(child<GraphicButton>(q, "Command3")->isEnabled(), count > 20);
        QFETCH(int, pages);
        QCOMPARE(child<QGroupBox>(q, "Frame4")->title(), caption("Doors", 1, pages));
        QCOMPARE(child<StatusBar>(q, "StatusBar1")->panelText(3), QStringLiteral("Total Files: %1").arg(count));
    }

    // The drawing list taking the focus selects nothing: after start-up, or
    // after a pick dropped the selection, no drawing is chosen until the
    // user chooses one (then the arrow keys start at the first).
    void listTakingTheFocusSelectsNothing()
    {
        env->writeIndex({"Doors", "Windows"});
        env->writeList("Doors", lines(1, 25));
        env->writeList("Windows", lines(30, 35));
        env->setUserSetting("LibLoad", "LastLoad", "Doors");
        env->setUserSetting("LibLoad", "del", "0");
        Quorvel *q = env->startMain();
        QApplication::setActiveWindow(q);
        QVERIFY(QTest::qWaitForWindowActive(q));
        auto *list = child<browse::DrawingListView>(q, "List1");
        QTRY_COMPARE(QApplication::focusWidget(), list);
        QCOMPARE(q->browser()->selectedDrawing(), QString());
        QCOMPARE(highlighted(q), QList<int>{});
        QCOMPARE(child<QPlainTextEdit>(q, "Text1")->toPlainText(), QString());

        pick(q, "Windows");
        list->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), list);
        QCOMPARE(q->browser()->selectedDrawing(), QString());
        QCOMPARE(highlighted(q), QList<int>{});

        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->currentRow(), 0);
        QCOMPARE(q->browser()->selectedDrawing(), paths[29]);
        QCOMPARE(highlighted(q), QList<int>{1});
    }

    // Start-up loads the list before the window takes its size, and with it
    // the list's type: labels that fit the list as it is shown need no
    // horizontal scroll bar, as after a pick of the same library.
    void startUpLoadFitsTheLabelsInTheShownType()
    {
        // The widest label the shown list holds without scrolling.
        env->writeIndex({"Doors"});
        env->writeList("Doors", lines(1, 45));
        Quorvel *q = env->startMain();
        auto *list = child<browse::DrawingListView>(q, "List1");
        pick(q, "Doors");
        QTRY_VERIFY(list->verticalScrollBar()->isVisible());   // laid out
        const int room = list->viewport()->width() - platform::textMargins(list);
        platform::TextWidths widths(list->font());
        const QString words = QStringLiteral("Door - Single 700 Plan, Section and Elevation with Frame Details");
        QString label = words.left(1);
        while (label.size() < words.size() && widths.width(words.left(label.size() + 1)) <= room)
            label = words.left(label.size() + 1);
        delete env;
        env = new AppEnv;

        QStringList withLabel = lines(1, 45);
        withLabel[1] = paths[1] + ';' + label;
        env->writeIndex({"Doors"});
        env->writeList("Doors", withLabel);
        env->setUserSetting("LibLoad", "LastLoad", "Doors");
        env->setUserSetting("LibLoad", "del", "0");
        list = child<browse::DrawingListView>(env->startMain(), "List1");
        QTRY_VERIFY(list->verticalScrollBar()->isVisible());
        QCOMPARE(list->viewport()->width() - platform::textMargins(list), room);
        // The rows, laid out in the type shown, fit the view.
        QCOMPARE(list->horizontalScrollBar()->maximum(), 0);
        QVERIFY(!list->horizontalScrollBar()->isVisible());
    }

    void emptyPersonalLibraryAsksToCreateIt()
    {
        Quorvel *q = env->startMain();
        pick(q, env->user());
        QCOMPARE(dialogs->titles(), QStringList{"MyLib Missing"});
        QCOMPARE(dialogs->prompts(),
                 QStringList{"MyLibrary - tester - not found or created yet.\r\n"
                             "Please select the Settings tab and the MyLib button to create your custom library"});
        QCOMPARE(dialogs->boxes.first().buttons, int(platform::vbInformation));
        QCOMPARE(visibleCells(q), 0);
        QCOMPARE(child<QGroupBox>(q, "Frame4")->title(), caption("tester", 1, 1));
    }

    void personalLibraryIgnoresLetterCase()
    {
        delete dialogs;
        delete env;
        env = new AppEnv(QStringLiteral("jsmith"));
        dialogs = new platform::ScriptedDialogs;
        env->writeUserList(lines(1, 3));
        Quorvel *q = env->startMain();
        pick(q, "JSMITH");
        QCOMPARE(q->browser()->libraryFile(), env->userList());
        QCOMPARE(shown(q), pathsOf(1, 3));
        QCOMPARE(child<QGroupBox>(q, "Frame4")->title(), caption("jsmith", 1, 1));
        // A missing library whose name begins with the user's name is
        // taken for the personal one.
        pick(q, "jsmith-details");
        QCOMPARE(dialogs->titles(), QStringList{"MyLib Missing"});
    }

    void pathHoldingSemicolonAndDeletedDrawing()
    {
        const QString folder = QDir(env->tempDir()).filePath("Lib;Old");
        QDir().mkpath(folder);
        const QString door = QDir(folder).filePath("Door.dwg");
        QFile::copy(paths[0], door);
        const QString gone = QDir(env->tempDir()).filePath("gone.dwg");
        env->writeIndex({"Doors"});
        env->writeList("Doors", {door + ";Single door", paths[1] + ";B", gone + ";Gone", paths[3] + ";D",
                                 "", paths[4]});
        Quorvel *q = env->startMain();
        pick(q, "Doors");
        QVERIFY(dialogs->boxes.isEmpty());
        // The empty line is no drawing; a line without ";" is all path.
        QCOMPARE(child<browse::DrawingListView>(q, "List1")->count(), 5);
        QCOMPARE(child<browse::DrawingListView>(q, "List1")->text(0), QStringLiteral("Single door"));
        QCOMPARE(child<browse::DrawingListView>(q, "List1")->text(4), QString());
        const QString failed = platform::joinPath(env->appDir(), "failed.dwg");
        QCOMPARE(cellPaths(q).mid(0, 5), (QStringList{door, paths[1], failed, paths[3], paths[4]}));
        QVERIFY(AppEnv::previewsShown(q));
        QCOMPARE(child<DwgThumbnail>(q, cellName(1))->DwgFileName(), door);
        QCOMPARE(child<DwgThumbnail>(q, cellName(3))->DwgFileName(), failed);
        QVERIFY(!child<DwgThumbnail>(q, cellName(3))->preview().isNull());   // the placeholder's own picture
        // Its text names the drawing the placeholder stands for.
        QTest::mouseClick(child<DwgThumbnail>(q, cellName(3)), Qt::LeftButton);
        QVERIFY(AppEnv::selectionShown(q));
        QVERIFY2(child<QPlainTextEdit>(q, "Text1")->toPlainText().startsWith("Drawing Name: " + gone + "\n\nThis drawing could not be loaded: "),
                 qPrintable(child<QPlainTextEdit>(q, "Text1")->toPlainText()));
    }

    // Picking the library already loaded reloads it without touching the
    // selection, the grid on the page that holds it; any other pick, a missing library included, drops it with
    // its highlight and text, so Insert has nothing to insert. Neither pick
    // runs the list's selection handler while the list is emptied.
    void pickingALibraryKeepsOrDropsTheSelection_data()
    {
        QTest::addColumn<QString>("next");
        QTest::addColumn<int>("selectedLine");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QList<int>>("highlight");
        QTest::addColumn<int>("page");
        QTest::newRow("same library") << "Doors" << 7 << true << QList<int>{7} << 1;
        QTest::newRow("same library, selection off the first page") << "Doors" << 27 << true << QList<int>{7} << 2;
        QTest::newRow("another library") << "Windows" << 7 << false << QList<int>{} << 1;
        QTest::newRow("a missing library") << "Gone" << 7 << false << QList<int>{} << 1;
    }
    void pickingALibraryKeepsOrDropsTheSelection()
    {
        QFETCH(QString, next);
        QFETCH(int, selectedLine);
        QFETCH(bool, kept);
        env->writeList("Windows", lines(50, 55));
        env->writeIndex({"Doors", "Windows", "Gone"});
        Quorvel *q = loaded(45);
        child<browse::DrawingListView>(q, "List1")->setCurrentRow(selectedLine - 1);
        QVERIFY(AppEnv::selectionShown(q));
        const QString text = child<QPlainTextEdit>(q, "Text1")->toPlainText();
        QVERIFY(text.contains(paths[selectedLine - 1]));
        int listSelections = 0;
        connect(child<browse::DrawingListView>(q, "List1"), &browse::DrawingListView::currentRowChanged, this, [&] { ++listSelections; });

        pick(q, next);
        QCOMPARE(listSelections, 0);
        QTEST(highlighted(q), "highlight");
        QTEST(q->browser()->pageShown(), "page");
        QCOMPARE(q->browser()->selectedDrawing(), kept ? paths[selectedLine - 1] : QString());
        QCOMPARE(child<QPlainTextEdit>(q, "Text1")->toPlainText(), kept ? text : QString());
        QCOMPARE(child<browse::DrawingListView>(q, "List1")->currentRow(), kept ? selectedLine - 1 : -1);
        dialogs->clear();
        child<GraphicButton>(q, "Command11")->click();
        QCOMPARE(dialogs->titles().contains("No File Selected"), !kept);
    }

    // A library's name is shown as it is: its "&" marks no shortcut.
    void ampersandInALibraryNameShownAsItself()
    {
        Quorvel *q = loaded(3, QStringLiteral("Spaces &Quotes"));
        QCOMPARE(child<QGroupBox>(q, "Frame4")->title(), QStringLiteral("SPACES &&QUOTES   Page 1 of 1"));
    }

    void pagesForwardAndBackThroughFortyFive()
    {
        Quorvel *q = loaded(45);
        QAbstractButton *next = child<GraphicButton>(q, "Command3"), *previous = child<GraphicButton>(q, "Command2");
        const struct {
            QAbstractButton *button;
            int first, last, page;
            bool previous, next;
        } steps[] = {
            {next, 21, 40, 2, true, true},
            {next, 41, 45, 3, true, false},
            {previous, 21, 40, 2, true, true},
            {previous, 1, 20, 1, false, true},
        };
        for (const auto &s : steps) {
            QVERIFY(s.button->isEnabled());
            QTest::mouseClick(s.button, Qt::LeftButton);
            QVERIFY(AppEnv::gesturesAnswered(q));
            const QString at = QStringLiteral("page %1").arg(s.page);
            QVERIFY2(shown(q) == pathsOf(s.first, s.last), qPrintable(at));
            QVERIFY2(cellPaths(q).mid(0, s.last - s.first + 1) == pathsOf(s.first, s.last), qPrintable(at));
            QCOMPARE(child<QGroupBox>(q, "Frame4")->title(), caption("Doors", s.page, 3));
            QCOMPARE(q->browser()->firstLineShown(), s.first);
            QCOMPARE(child<GraphicButton>(q, "Command2")->isEnabled(), s.previous);
            QCOMPARE(child<GraphicButton>(q, "Command3")->isEnabled(), s.next);
        }
    }

    // A page turn paints only what it changed, and what it leaves on the
    // screen is what painting the whole grid afresh shows: the new caption,
    // the frame and the new cells.
    void pageTurnPaintsWhatAWholeRepaintShows()
    {
        Quorvel *q = loaded(45, QStringLiteral("Sills and thresholds"));
        auto *grid = child<QGroupBox>(q, "Frame4");
        const auto onScreen = [q, grid] {
            const QRect area(grid->mapTo(q, QPoint()), grid->size());
            return q->screen()->grabWindow(q->winId(), area.x(), area.y(), area.width(), area.height()).toImage();
        };
        for (const char *button : {"Command3", "Command3", "Command2"}) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
            QTest::mouseClick(child<GraphicButton>(q, button), Qt::LeftButton);
            QVERIFY(AppEnv::gesturesAnswered(q));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
            const QImage turned = onScreen();
            grid->repaint();
            QCOMPARE(turned, onScreen());
        }
        QCOMPARE(grid->title(), caption("Sills and thresholds", 2, 3));
    }

    // The page turn after an edit on disk reads the list afresh: the list
    // and the cells show the file as it is now.
    void pageTurnReadsTheListAfresh()
    {
        Quorvel *q = loaded(45);
        QStringList edited = lines(1, 45);
        edited[24] = paths[59] + QStringLiteral(";Replaced");
        platform::writeLines(q->browser()->libraryFile(), edited);
        QTest::mouseClick(child<GraphicButton>(q, "Command3"), Qt::LeftButton);
        QVERIFY(AppEnv::gesturesAnswered(q));
        QCOMPARE(child<browse::DrawingListView>(q, "List1")->text(24), QStringLiteral("Replaced"));
        QTest::mouseClick(child<GraphicButton>(q, "Command3"), Qt::LeftButton);
        QVERIFY(AppEnv::gesturesAnswered(q));
        QVERIFY(AppEnv::previewsShown(q));
        QCOMPARE(child<DwgThumbnail>(q, cellName(5))->DwgFileName(), paths[59]);
        QCOMPARE(q->browser()->cellDrawing(5), paths[59]);
    }

    // A colleague removes the third drawing while the list is shown. The
    // next click or page turn shows the library afresh (first page, the new
    // labels and cells) and goes no further: it never selects a drawing
    // other than the one under the label the list highlights. The click
    // after that acts on the list as it now stands.
    void aListChangedByAColleagueIsShownAfresh_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("list click") << "list";
        QTest::newRow("cell click") << "cell";
        QTest::newRow("Next") << "Command3";
        QTest::newRow("Previous") << "Command2";
    }
    void aListChangedByAColleagueIsShownAfresh()
    {
        QFETCH(QString, action);
        Quorvel *q = loaded(45);
        QVERIFY(QTest::qWaitForWindowActive(q));
        auto *list = child<browse::DrawingListView>(q, "List1");
        if (action == "Command2")
            QTest::mouseClick(child<GraphicButton>(q, "Command3"), Qt::LeftButton);
        QVERIFY(AppEnv::gesturesAnswered(q));
        QStringList edited = lines(1, 45);
        edited.removeAt(2);
        QVERIFY(platform::writeLines(q->browser()->libraryFile(), edited));
        if (action == "list")
            list->setCurrentRow(7);   // "Label 8" as shown
        else if (action == "cell")
            QTest::mouseClick(child<DwgThumbnail>(q, cellName(8)), Qt::LeftButton);
        else
            QTest::mouseClick(child<GraphicButton>(q, qPrintable(action)), Qt::LeftButton);
        QVERIFY(AppEnv::gesturesAnswered(q));
        const int row = list->currentRow();
        const QString selected = q->browser()->selectedDrawing();
        QVERIFY2(selected.isEmpty() || (row >= 0 && list->path(row) == selected), qPrintable(selected));
        // The list's own click or key is done with before the list is refilled.
        QTRY_COMPARE(list->count(), 44);
        QVERIFY(list->selectionModel()->selectedIndexes().isEmpty());
        QCOMPARE(list->text(7), QStringLiteral("Label 9"));
        QCOMPARE(cellPaths(q).mid(0, 20), edited.mid(0, 20).replaceInStrings(QRegularExpression(";.*"), QString()));
        QCOMPARE(child<QGroupBox>(q, "Frame4")->title(), caption("Doors", 1, 3));
        list->setCurrentRow(7);
        QCOMPARE(q->browser()->selectedDrawing(), paths[8]);
        QCOMPARE(q->browser()->selectedCell(), 8);
    }

    // A colleague's tool rewrites the list in place while it is shown: the
    // same file and size, the first two lines swapped, the modification time
    // put back. A click on the cell that showed drawing 2, and Insert then,
    // never act on drawing 1, which now stands at the line the cell was
    // given: the library is shown afresh first, as for any change.
    void aListRewrittenInPlaceIsNeverActedOnBlind_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("cell click, then Insert") << "cell";
        QTest::newRow("list click, then Insert") << "list";
    }
    void aListRewrittenInPlaceIsNeverActedOnBlind()
    {
        QFETCH(QString, action);
        Quorvel *q = loaded(45);
        QVERIFY(QTest::qWaitForWindowActive(q));
        child<QRadioButton>(q, "Option4")->setChecked(true);   // Add Queue: Insert writes the queue file
        auto *list = child<browse::DrawingListView>(q, "List1");
        QCOMPARE(list->text(1), QStringLiteral("Label 2"));
        QStringList swapped = lines(1, 45);
        swapped.swapItemsAt(0, 1);
        const QString file = q->browser()->libraryFile();
        const QByteArray colleagues = (swapped.join("\r\n") + "\r\n").toUtf8();
        QCOMPARE(colleagues.size(), fileBytes(file).size());
        QVERIFY(rewriteInPlace(file, colleagues));

        if (action == "cell")
            QTest::mouseClick(child<DwgThumbnail>(q, cellName(2)), Qt::LeftButton);
        else
            list->setCurrentRow(1);   // "Label 2" as shown
        QTRY_COMPARE(list->text(0), QStringLiteral("Label 2"));
        QVERIFY2(q->browser()->selectedDrawing() != paths[0], "drawing 1 selected under drawing 2's label");
        child<QAbstractButton>(q, "Command11")->click();   // Insert
        QVERIFY(insertEnded(q->insertOptions()));
        const QStringList queued = AppEnv::lines(platform::joinPath(env->userDir(), "tester.crt"));
        QVERIFY2(!queued.contains(paths[0]), qPrintable(queued.join(", ")));
        QCOMPARE(cellPaths(q).mid(0, 2), (QStringList{paths[1], paths[0]}));
    }

    // The list is cut short in place while a page is shown (the old
    // modification time put back): rows brought into view are not read at
    // the old places, which now hold other lines or nothing; the library is
    // shown as it is now.
    void aListShortenedInPlaceIsShownAfresh()
    {
        Quorvel *q = loaded(45);
        QVERIFY(QTest::qWaitForWindowExposed(q));
        auto *list = child<browse::DrawingListView>(q, "List1");
        const QString file = q->browser()->libraryFile();
        QVERIFY(rewriteInPlace(file, (lines(3, 12).join("\r\n") + "\r\n").toUtf8()));
        list->scrollToBottom();
        QTRY_COMPARE(list->count(), 10);
        for (int row = 0; row < 10; ++row)
            QCOMPARE(list->text(row), QStringLiteral("Label %1").arg(row + 3));
        QCOMPARE(cellPaths(q).mid(0, 10), pathsOf(3, 12));
        QCOMPARE(child<QGroupBox>(q, "Frame4")->title(), caption("Doors", 1, 1));
    }

    // A list replaced by a pipe after it was loaded: Next, a cell's click
    // or a selection in the list says at once that it cannot be read and
    // leaves nothing to page or select. Reading a pipe nobody writes to
    // would wait for ever: a writer lets such a read go after a while, and
    // the test fails.
    void aListReplacedByAPipeIsToldAtOnce_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("Next") << "next";
        QTest::newRow("cell click") << "cell";
        QTest::newRow("list selection") << "list";
    }
    void aListReplacedByAPipeIsToldAtOnce()
    {
        QFETCH(QString, action);
        Quorvel *q = loaded(45);
        QVERIFY(AppEnv::previewsShown(q));
        QVERIFY(AppEnv::selectionShown(q));
        const QString list = q->browser()->libraryFile();
        QVERIFY(QFile::remove(list));
        QCOMPARE(::mkfifo(QFile::encodeName(list).constData(), 0600), 0);
        {
            PipeRescue rescue(list);
            if (action == "next")
                child<GraphicButton>(q, "Command3")->click();
            else if (action == "cell")
                q->browser()->selectCell(7);
            else
                child<browse::DrawingListView>(q, "List1")->setCurrentRow(30);
            QVERIFY(AppEnv::gesturesAnswered(q));
            QVERIFY2(!rescue.finish(), "the window hung on the pipe");
        }
        const QString told = list + " could not be read: it is not a plain file (a pipe or a device).";
        QCOMPARE(dialogs->titles(), QStringList{"Library List Unreadable"});
        QCOMPARE(dialogs->prompts(), QStringList{told});
        QCOMPARE(child<browse::DrawingListView>(q, "List1")->count(), 0);
        QCOMPARE(visibleCells(q), 0);
        QVERIFY(!child<GraphicButton>(q, "Command3")->isEnabled());
        QVERIFY(!child<GraphicButton>(q, "Command2")->isEnabled());
        QCOMPARE(child<QGroupBox>(q, "Frame4")->title(), platform::literalCaption(told));
        QVERIFY(q->browser()->selectedDrawing().isEmpty());
    }

    // A list of the master folder that is a link to a file outside it (a
    // read-only company library) still shows, pages and selects: reads may
    // follow a link wherever it leads.
    void aListLinkedOutsideTheFolderShows()
    {
        QTemporaryDir company;
        QFile out(company.filePath("doors.lst"));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write((lines(1, 25).join("\r\n") + "\r\n").toUtf8());
        out.close();
        env->writeIndex({"Doors"});
        QVERIFY(QFile::link(company.filePath("doors.lst"), QDir(env->masterDir()).filePath("Doors.lst")));
        Quorvel *q = env->startMain();
        pick(q, "Doors");
        QVERIFY(dialogs->boxes.isEmpty());
        QCOMPARE(child<browse::DrawingListView>(q, "List1")->count(), 25);
        QTest::mouseClick(child<GraphicButton>(q, "Command3"), Qt::LeftButton);
        QVERIFY(AppEnv::gesturesAnswered(q));
        QCOMPARE(shown(q), pathsOf(21, 25));
        q->browser()->selectCell(2);
        QCOMPARE(q->browser()->selectedDrawing(), paths[21]);
    }

    // A line of 100 MB (its label: a sparse run of the file) is read only as
    // far as the list shows it: the list and its cell show, the click
    // selects its drawing, and the program's memory does not grow with it.
    void aHundredMegabyteLineShowsAsFarAsItIsShown()
    {
        env->writeIndex({"Long"});
        const QString list = QDir(env->masterDir()).filePath("Long.lst");
        {
            QFile out(list);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write((paths[0] + ";First\r\n" + paths[1] + ";").toUtf8());
            QVERIFY(out.resize(out.size() + (qint64(100) << 20)));
            QVERIFY(out.seek(out.size()));
            out.write((" end\r\n" + paths[2] + ";Third\r\n").toUtf8());
        }
        const qint64 before = peakMemory();
        Quorvel *q = env->startMain();
        pick(q, "Long");
        q->browser()->selectCell(2);
        QVERIFY(AppEnv::selectionShown(q));
        QCOMPARE(visibleCells(q), 3);
        QCOMPARE(shown(q), pathsOf(1, 3));
        QCOMPARE(q->browser()->selectedDrawing(), paths[1]);
        QCOMPARE(child<QPlainTextEdit>(q, "Text1")->toPlainText(), "Drawing Name: " + paths[1] + "\n\nComment 2");
        const QString label = child<browse::DrawingListView>(q, "List1")->text(1);
        QVERIFY(label.size() > 1000 && label.size() <= 8192);
        QCOMPARE(child<browse::DrawingListView>(q, "List1")->text(2), QStringLiteral("Third"));
        // AddressSanitizer keeps freed memory in quarantine and shadows all
        // of it, so the peak says nothing of the program's own use there.
#ifndef __SANITIZE_ADDRESS__
        const qint64 grown = peakMemory() - before;
        QVERIFY2(grown < (qint64(64) << 20), qPrintable(QStringLiteral("the peak grew by %1 MB").arg(grown >> 20)));
#else
        Q_UNUSED(before);
#endif
        QCOMPARE(QFileInfo(list).size(), qint64(100 << 20) + (paths[0] + ";First\r\n" + paths[1] + "; end\r\n" + paths[2] + ";Third\r\n").toUtf8().size());
    }

    void listSelectionTurnsToTheDrawingsPage()
    {
        Quorvel *q = loaded(45);
        child<browse::DrawingListView>(q, "List1")->setCurrentRow(44);
        QCOMPARE(q->browser()->firstLineShown(), 41);
        QCOMPARE(double(q->browser()->pageShown()), 3.0);
        QCOMPARE(q->browser()->selectedCell(), 5);
        QCOMPARE(highlighted(q), QList<int>{5});
        QCOMPARE(visibleCells(q), 5);
        QCOMPARE(shown(q), pathsOf(41, 45));
        QCOMPARE(child<QGroupBox>(q, "Frame4")->title(), caption("Doors", 3, 3));
        QVERIFY(child<GraphicButton>(q, "Command2")->isEnabled());
        QVERIFY(!child<GraphicButton>(q, "Command3")->isEnabled());
        QCOMPARE(q->browser()->selectedDrawing(), paths[44]);
        QVERIFY(AppEnv::selectionShown(q));
        QCOMPARE(child<QPlainTextEdit>(q, "Text1")->toPlainText(), "Drawing Name: " + paths[44] + "\n\nComment 45");
        QVERIFY(child<GraphicButton>(q, "Command12")->isEnabled());

        child<browse::DrawingListView>(q, "List1")->setCurrentRow(20);   // line 21: page 2, cell 1
        QCOMPARE(q->browser()->firstLineShown(), 21);
        QCOMPARE(highlighted(q), QList<int>{1});
        QCOMPARE(visibleCells(q), 20);
        QCOMPARE(child<QGroupBox>(q, "Frame4")->title(), caption("Doors", 2, 3));
    }

    void cellClickSelectsItsListLine()
    {
        Quorvel *q = loaded(45);
        // Focus moves only in the active window.
        QVERIFY(QTest::qWaitForWindowActive(q));
        QTest::mouseClick(child<GraphicButton>(q, "Command3"), Qt::LeftButton);   // page 2
        QVERIFY(AppEnv::gesturesAnswered(q));
        int listClicks = 0;
        connect(child<browse::DrawingListView>(q, "List1"), &browse::DrawingListView::currentRowChanged, this, [&] { ++listClicks; });
        QTest::mouseClick(child<DwgThumbnail>(q, cellName(7)), Qt::LeftButton);
        QCOMPARE(listClicks, 1);
        QCOMPARE(child<browse::DrawingListView>(q, "List1")->currentRow(), 26);
        QCOMPARE(q->browser()->selectedCell(), 7);
        QCOMPARE(highlighted(q), QList<int>{7});
        QCOMPARE(q->browser()->selectedDrawing(), paths[26]);
        QVERIFY(AppEnv::selectionShown(q));
        QCOMPARE(child<QPlainTextEdit>(q, "Text1")->toPlainText(), "Drawing Name: " + paths[26] + "\n\nComment 27");
        QCOMPARE(child<DwgThumbnail>(q, cellName(7))->StretchBltMode(), 1);
        // The cell whose line is already selected selects nothing new.
        QTest::mouseClick(child<DwgThumbnail>(q, cellName(7)), Qt::LeftButton);
        QCOMPARE(listClicks, 1);
        QCOMPARE(highlighted(q), QList<int>{7});
        // The list losing the focus gives every cell stretch mode 2.
        child<browse::DrawingListView>(q, "List1")->setFocus();
        child<QComboBox>(q, "Combo1")->setFocus();
        QCOMPARE(child<DwgThumbnail>(q, cellName(7))->StretchBltMode(), 2);
    }

    // The list's double-click inserts the selected drawing in cell 1's
    // wording; in Add Queue mode that puts it in the user's queue file.
    // Cell 1 keeps the drawing it shows.
    void listDoubleClickInsertsTheSelectedDrawing()
    {
        Quorvel *q = loaded(45);
        child<QRadioButton>(q, "Option4")->setChecked(true);
        child<browse::DrawingListView>(q, "List1")->setCurrentRow(29);
        emit child<browse::DrawingListView>(q, "List1")->doubleClicked(child<browse::DrawingListView>(q, "List1")->currentIndex());
        QVERIFY(AppEnv::previewsShown(q));
        QCOMPARE(q->browser()->cellDrawing(1), paths[20]);
        QVERIFY(insertEnded(q->insertOptions()));
        QCOMPARE(AppEnv::lines(platform::joinPath(env->userDir(), "tester.crt")), QStringList{paths[29]});
    }

    // Resizing the window changes the rows' type and height: the drawing
    // chosen stays in the list's view if it was, and a list the user
    // scrolled away from it stays where it was.
    void resizeKeepsTheChosenDrawingInView()
    {
        Quorvel *q = loaded(45);
        auto *list = child<browse::DrawingListView>(q, "List1");
        const auto inView = [list] {
            return list->viewport()->rect().contains(list->visualRect(list->currentIndex()));
        };
        const auto rowHeight = [list] { return list->visualRect(list->model()->index(0, 0)).height(); };
        // Resized, once the rows are laid out again in their new type.
        const auto resize = [&](QSize size) {
            list->viewport()->repaint();   // the list as the user last saw it
            const int before = rowHeight();
            q->resize(size);
            return QTest::qWaitFor([&] { return rowHeight() != before; });
        };
        q->resize(600, 480);
        list->setCurrentRow(44);
        QTRY_VERIFY(inView());
        for (const QSize size : {QSize(900, 650), QSize(1270, 1000), QSize(600, 480)}) {
            QVERIFY(resize(size));
            QVERIFY2(inView(), qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
        }

        list->verticalScrollBar()->setValue(0);
        QVERIFY(resize(QSize(1270, 1000)));
        QCOMPARE(list->indexAt(QPoint(1, 1)).row(), 0);
        QVERIFY(!inView());
    }

    void resizeKeepsTheGridFiveByFour()
    {
        Quorvel *q = loaded(20);
        for (const QSize size : {QSize(1000, 800), QSize(600, 500), QSize(1400, 1000)}) {
            q->resize(size);
            const QSize frame = child<QGroupBox>(q, "Frame4")->size();
            QVERIFY(frame.width() > size.width() / 2);   // the frame grew or shrank with the window
            // The list's type follows the window; its rows follow their type.
            QCOMPARE(unreadableRows(child<browse::DrawingListView>(q, "List1"), 5), QString());
            for (int n = 1; n <= 20; ++n) {
                const QRect r = q->cellWidget(n)->geometry();
                const int column = (n - 1) % 5, row = (n - 1) / 5;
                const QRect first = q->cellWidget(1 + row * 5)->geometry();
                const QRect top = q->cellWidget(1 + column)->geometry();
                QCOMPARE(r.top(), first.top());      // one row
                QCOMPARE(r.left(), top.left());      // one column
                // Its fraction of the frame, and on to the next cell where
                // the fractions leave a sliver between them.
                QVERIFY(qAbs(r.width() - frame.width() / 5.25) <= 3);
                QVERIFY(qAbs(r.height() - frame.height() / 4.3) <= 3);
                if (column < 4)
                    QCOMPARE(r.right() + 1 >= q->cellWidget(n + 1)->geometry().left(), true);
                if (row < 3)
                    QCOMPARE(r.bottom() + 1 >= q->cellWidget(n + 5)->geometry().top(), true);
                QVERIFY(QRect(QPoint(), frame).contains(r));
            }
            // Columns and rows in order, the grid spanning the frame.
            QVERIFY(q->cellWidget(5)->geometry().right() > frame.width() * 0.95);
            QVERIFY(q->cellWidget(16)->geometry().bottom() > frame.height() * 0.95);
        }
    }

    void enlargeModeNeedsASelection()
    {
        Quorvel *q = loaded(5);
        QTest::mouseClick(child<GraphicButton>(q, "Command12"), Qt::LeftButton);
        QCOMPARE(dialogs->prompts(), QStringList{"Please Select a Drawing file before running Enlarge Mode"});
        QCOMPARE(dialogs->titles(), QStringList{"Drawing File Not Selected"});
        QCOMPARE(int(q->browser()->enlargeMode()), 0);
        QVERIFY(child<QGroupBox>(q, "Frame8")->isHidden());
    }

    void enlargeModeWithADrawingThatFails()
    {
        env->writeIndex({"Doors"});
        const QString broken = env->brokenDrawing();
        env->writeList("Doors", {paths[0] + ";A", broken + ";Broken"});
        Quorvel *q = env->startMain();
        pick(q, "Doors");
        QTest::mouseClick(child<DwgThumbnail>(q, cellName(2)), Qt::LeftButton);
        QCOMPARE(q->browser()->selectedDrawing(), broken);
        QTest::mouseClick(child<GraphicButton>(q, "Command12"), Qt::LeftButton);
        QVERIFY(AppEnv::selectionShown(q));
        QCOMPARE(dialogs->prompts(),
                 QStringList{"Drawing Failed to Load: " + broken + "\r\nVerify the drawing exists or Run Recover."});
        QCOMPARE(dialogs->titles(), QStringList{"Error Loading Drawing File"});
        QCOMPARE(int(q->browser()->enlargeMode()), 0);
        QVERIFY(child<QGroupBox>(q, "Frame8")->isHidden());
        QVERIFY(child<GraphicButton>(q, "Command2")->isEnabled() && child<GraphicButton>(q, "Command3")->isEnabled() && child<GraphicButton>(q, "Command12")->isEnabled());
    }

    // In Enlarge Mode the viewer shows the drawing picked in the list, or
    // nothing when it cannot show it: never the drawing picked before.
    void enlargeModeHidesTheViewerForADrawingItCannotShow_data()
    {
        QTest::addColumn<QByteArray>("content");
        QByteArray noise(4096, 0);
        QRandomGenerator(38).fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
        QTest::newRow("random bytes") << noise;
        QTest::newRow("empty file") << QByteArray();
    }
    void enlargeModeHidesTheViewerForADrawingItCannotShow()
    {
        QFETCH(QByteArray, content);
        const QString noPreview = QDir(env->tempDir()).filePath("No_Preview_Plan.dwg");
        mkdwg::write(noPreview, mkdwg::Drawing{});
        const QString unreadable = QDir(env->tempDir()).filePath("Unreadable.dwg");
        QFile file(unreadable);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
        file.close();
        env->writeIndex({"Doors"});
        env->writeList("Doors", {paths[0] + ";A", noPreview + ";No preview", unreadable + ";Unreadable"});
        Quorvel *q = env->startMain();
        pick(q, "Doors");
        auto *list = child<browse::DrawingListView>(q, "List1");
        auto *viewer = child<DwgViewX>(q, "DwgViewX1");
        const auto pickRow = [list](int row) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
        };
        pickRow(1);
        QTest::mouseClick(child<GraphicButton>(q, "Command12"), Qt::LeftButton);
        QVERIFY(AppEnv::selectionShown(q));
        QVERIFY(viewer->isVisible() && viewer->showsNoPreview());
        QCOMPARE(viewerFile(q), noPreview);

        pickRow(2);
        QCOMPARE(list->currentRow(), 2);
        QCOMPARE(q->browser()->selectedDrawing(), unreadable);
        QVERIFY(AppEnv::selectionShown(q));
        QVERIFY2(child<QPlainTextEdit>(q, "Text1")->toPlainText().startsWith("Drawing Name: " + unreadable + "\n\nThis drawing could not be loaded: "),
                 qPrintable(child<QPlainTextEdit>(q, "Text1")->toPlainText()));
        QVERIFY(viewer->isHidden());
        QCOMPARE(viewerFile(q), QString());
        QVERIFY(dialogs->boxes.isEmpty());
        QCOMPARE(int(q->browser()->enlargeMode()), 1);
        QVERIFY(child<QGroupBox>(q, "Frame8")->isVisible());

        // A drawing it can show brings it back.
        pickRow(0);
        QVERIFY(AppEnv::selectionShown(q));
        QVERIFY(viewer->isVisible());
        QCOMPARE(viewerFile(q), paths[0]);
    }

    void enlargeModeStepsAndTools()
    {
        env->setUserSetting("Settings", "AOT", "1");
        Quorvel *q = loaded(45);
        child<browse::DrawingListView>(q, "List1")->setCurrentRow(4);   // line 5
        QTest::mouseClick(child<GraphicButton>(q, "Command12"), Qt::LeftButton);
        QVERIFY(AppEnv::selectionShown(q));
        QCOMPARE(int(q->browser()->enlargeMode()), 1);
        QVERIFY(!child<QGroupBox>(q, "Frame8")->isHidden());
        QCOMPARE(viewerFile(q), paths[4]);
        QCOMPARE(child<GraphicButton>(q, "Command12")->toolTip(), QStringLiteral("Return to Thumbnail View"));

        QTest::mouseClick(child<GraphicButton>(q, "Command3"), Qt::LeftButton);
        QVERIFY(AppEnv::gesturesAnswered(q));
        QCOMPARE(child<browse::DrawingListView>(q, "List1")->currentRow(), 5);
        QCOMPARE(viewerFile(q), paths[5]);
        QCOMPARE(q->browser()->selectedCell(), 6);
        const QString captionAfterNext = child<QGroupBox>(q, "Frame4")->title();
        QTest::mouseClick(child<GraphicButton>(q, "Command2"), Qt::LeftButton);
        QVERIFY(AppEnv::gesturesAnswered(q));
        QTest::mouseClick(child<GraphicButton>(q, "Command2"), Qt::LeftButton);
        QVERIFY(AppEnv::gesturesAnswered(q));
        QCOMPARE(child<browse::DrawingListView>(q, "List1")->currentRow(), 3);
        QCOMPARE(viewerFile(q), paths[3]);
        QCOMPARE(captionAfterNext, caption("Doors", 1, 3));

        // Stepping past the page shows the next page's drawing.
        child<browse::DrawingListView>(q, "List1")->setCurrentRow(19);
        QTest::mouseClick(child<GraphicButton>(q, "Command3"), Qt::LeftButton);
        QVERIFY(AppEnv::gesturesAnswered(q));
        QCOMPARE(viewerFile(q), paths[20]);
        QCOMPARE(q->browser()->firstLineShown(), 21);

        // The tools act on the viewer.
        const qreal fitted = child<DwgViewX>(q, "DwgViewX1")->zoom();
        QTest::mouseClick(child<GraphicButton>(q, "Command16"), Qt::LeftButton);
        QVERIFY(child<DwgViewX>(q, "DwgViewX1")->zoom() > fitted);
        QTest::mouseClick(child<GraphicButton>(q, "Command21"), Qt::LeftButton);
        QCOMPARE(child<DwgViewX>(q, "DwgViewX1")->zoom(), fitted);
        QTest::mouseClick(child<GraphicButton>(q, "Command22"), Qt::LeftButton);
        QVERIFY(child<DwgViewX>(q, "DwgViewX1")->zoom() < fitted);
        QTest::mouseClick(child<GraphicButton>(q, "Command15"), Qt::LeftButton);
        QCOMPARE(child<DwgViewX>(q, "DwgViewX1")->tool(), DwgViewX::Tool::ZoomWindow);
        QTest::mouseClick(child<GraphicButton>(q, "Command13"), Qt::LeftButton);
        QCOMPARE(child<DwgViewX>(q, "DwgViewX1")->tool(), DwgViewX::Tool::Pan);
        QTest::mouseClick(child<GraphicButton>(q, "Command14"), Qt::LeftButton);
        QVERIFY(child<DwgViewX>(q, "DwgViewX1")->layersDialog() && child<DwgViewX>(q, "DwgViewX1")->layersDialog()->isVisible());
        QVERIFY(platform::isAlwaysOnTop(q));
        rejectNextModal();
        QTest::mouseClick(child<GraphicButton>(q, "Command10"), Qt::LeftButton);
        QVERIFY(!platform::isAlwaysOnTop(q));   // printing leaves the window unpinned

        // Off again: the grid is back and the viewer keeps its drawing.
        QTest::mouseClick(child<GraphicButton>(q, "Command12"), Qt::LeftButton);
        QCOMPARE(int(q->browser()->enlargeMode()), 0);
        QVERIFY(child<QGroupBox>(q, "Frame8")->isHidden());
        QCOMPARE(viewerFile(q), paths[20]);
    }

    // A pick of another library drops the selection while Enlarge Mode is
    // on: the Enlarge button still takes the grid back, with no message.
    void enlargeModeEndsAfterAPickDroppedTheSelection_data()
    {
        QTest::addColumn<QString>("next");
        QTest::newRow("another library") << "Windows";
        QTest::newRow("a missing library") << "Gone";
    }
    void enlargeModeEndsAfterAPickDroppedTheSelection()
    {
        QFETCH(QString, next);
        env->writeList("Windows", lines(50, 55));
        env->writeIndex({"Doors", "Windows", "Gone"});
        Quorvel *q = loaded(45);
        child<browse::DrawingListView>(q, "List1")->setCurrentRow(6);
        auto *enlarge = child<GraphicButton>(q, "Command12");
        QTest::mouseClick(enlarge, Qt::LeftButton);
        QCOMPARE(int(q->browser()->enlargeMode()), 1);
        pick(q, next);
        QCOMPARE(q->browser()->selectedDrawing(), QString());
        dialogs->clear();

        QTest::mouseClick(enlarge, Qt::LeftButton);
        QCOMPARE(dialogs->titles(), QStringList{});
        QCOMPARE(int(q->browser()->enlargeMode()), 0);
        QVERIFY(child<QGroupBox>(q, "Frame8")->isHidden());
        QCOMPARE(enlarge->toolTip(), QStringLiteral("Enlarge Selected Drawing"));
        // Without a selection it does not come on again.
        QTest::mouseClick(enlarge, Qt::LeftButton);
        QCOMPARE(dialogs->titles(), QStringList{"Drawing File Not Selected"});
        QCOMPARE(int(q->browser()->enlargeMode()), 0);
    }

    // Next on the list's last drawing stays enabled in Enlarge Mode while the
    // drawing's cell is below 20, and finds nothing after it: Previous must
    // still step back, and stepping on must still reach the drawings.
    void enlargeModeStepPastTheLastDrawingSelectsNothing_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("one page of 7") << 7;
        QTest::newRow("last page of 45") << 45;
    }
    void enlargeModeStepPastTheLastDrawingSelectsNothing()
    {
        QFETCH(int, count);
        Quorvel *q = loaded(count);
        auto *list = child<browse::DrawingListView>(q, "List1");
        auto *previous = child<GraphicButton>(q, "Command2");
        auto *next = child<GraphicButton>(q, "Command3");
        list->setCurrentRow(count - 1);
        QTest::mouseClick(child<GraphicButton>(q, "Command12"), Qt::LeftButton);
        QVERIFY(AppEnv::selectionShown(q));
        QCOMPARE(viewerFile(q), paths[count - 1]);
        QVERIFY(next->isEnabled());

        for (int press = 0; press < 2; ++press)
            QTest::mouseClick(next, Qt::LeftButton);
        QVERIFY(AppEnv::gesturesAnswered(q));
        QCOMPARE(list->currentRow(), count - 1);
        QCOMPARE(viewerFile(q), paths[count - 1]);
        const int cell = (count - 1) % 20 + 1;
        QCOMPARE(q->browser()->selectedCell(), cell);
        QCOMPARE(highlighted(q), QList<int>{cell});

        QVERIFY(previous->isEnabled());
        QTest::mouseClick(previous, Qt::LeftButton);
        QVERIFY(AppEnv::gesturesAnswered(q));
        QCOMPARE(list->currentRow(), count - 2);
        QCOMPARE(viewerFile(q), paths[count - 2]);
        QCOMPARE(visibleCells(q), cell);
        QTest::mouseClick(previous, Qt::LeftButton);
        QVERIFY(AppEnv::gesturesAnswered(q));
        QCOMPARE(list->currentRow(), count - 3);
        QTest::mouseClick(next, Qt::LeftButton);
        QVERIFY(AppEnv::gesturesAnswered(q));
        QCOMPARE(list->currentRow(), count - 2);
        QCOMPARE(viewerFile(q), paths[count - 2]);
    }

    void printOffersTheDrawingsNameAsPdf_data()
    {
        QTest::addColumn<bool>("documents");   // the home folder has a documents folder
        QTest::newRow("documents folder") << true;
        QTest::newRow("no documents folder") << false;
    }

    // The viewer's print, printing to a file, offers the drawing's own name
    // with ".pdf" (not its whole path) in the documents folder, and a print
    // to the file offered writes it.
    void printOffersTheDrawingsNameAsPdf()
    {
        QFETCH(bool, documents);
        const QString home = env->tempDir() + QStringLiteral("/home");
        QDir().mkpath(home + (documents ? QStringLiteral("/Documents") : QString()));
        const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", home.toLocal8Bit());
        qunsetenv("XDG_CONFIG_HOME");
        Quorvel *q = loaded(5);
        child<browse::DrawingListView>(q, "List1")->setCurrentRow(2);
        QTest::mouseClick(child<GraphicButton>(q, "Command12"), Qt::LeftButton);
        QVERIFY(AppEnv::selectionShown(q));

        QString offered;
        QTimer::singleShot(0, [&offered] {
            auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            offered = dialog->findChild<QLineEdit *>(QStringLiteral("filename"))->text();
            auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
            printers->setCurrentIndex(printers->count() - 1);   // the PDF file, never a real printer
            dialog->accept();
        });
        QTest::mouseClick(child<GraphicButton>(q, "Command10"), Qt::LeftButton);
        qputenv("HOME", oldHome);
        if (!oldConfig.isEmpty())
            qputenv("XDG_CONFIG_HOME", oldConfig);

        const QString expected = home + (documents ? QStringLiteral("/Documents") : QString()) + QStringLiteral("/d3.pdf");
        QCOMPARE(offered, expected);
        QFile pdf(expected);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.read(5) == "%PDF-");
    }

    // Two users on one master folder. A colleague, in the library editor
    // of another Quorvel, renames or deletes the library shown here, or adds
    // one. The next click or pick here finds the index changed and fills
    // the library box afresh: it offers what the index names now. Where
    // the library shown left the index with its list, the message says so
    // rather than sending the user looking for its list file.
    void aColleaguesRenameOrDeleteIsShownInTheLibraryBox_data()
    {
        QTest::addColumn<QStringList>("colleague");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("box");   // after the user's own name
        const QStringList renamed{"Pumps 2", "Valves"};
        QTest::newRow("rename, cell click") << QStringList{"rename", "Pumps", "Pumps 2"} << "cell" << renamed;
        QTest::newRow("rename, list click") << QStringList{"rename", "Pumps", "Pumps 2"} << "list" << renamed;
        QTest::newRow("rename, Next") << QStringList{"rename", "Pumps", "Pumps 2"} << "Command3" << renamed;
        QTest::newRow("rename, pick from the box") << QStringList{"rename", "Pumps", "Pumps 2"} << "pick" << renamed;
        QTest::newRow("delete, cell click") << QStringList{"delete", "Pumps"} << "cell" << QStringList{"Valves"};
        QTest::newRow("another library added") << QStringList{"add", "Gaskets"} << "cell"
                                               << QStringList{"Gaskets", "Pumps", "Valves"};
    }
    void aColleaguesRenameOrDeleteIsShownInTheLibraryBox()
    {
        QFETCH(QStringList, colleague);
        QFETCH(QString, action);
        QFETCH(QStringList, box);
        env->writeList("Valves", lines(50, 52));
        env->writeList("Pumps", lines(1, 25));
        env->writeIndex({"Pumps", "Valves"});
        Quorvel *q = env->startMain();
        pick(q, "Pumps");
        auto *libraries = child<QComboBox>(q, "Combo1");
        QCOMPARE(libraries->count(), 3);

        Child other(QStringList{"--colleague", env->masterDir()} + colleague);
        QVERIFY(other.says("ready"));
        other.tell();
        QVERIFY(other.says("done"));
        QVERIFY(other.succeeds());

        if (action == "cell")
            QTest::mouseClick(child<DwgThumbnail>(q, cellName(3)), Qt::LeftButton);
        else if (action == "list")
            child<browse::DrawingListView>(q, "List1")->setCurrentRow(2);
        else if (action == "pick")
            pick(q, "Pumps");   // from the box as it was filled before
        else
            QTest::mouseClick(child<GraphicButton>(q, qPrintable(action)), Qt::LeftButton);
        QVERIFY(AppEnv::gesturesAnswered(q));

        QStringList offered;
        for (int i = 0; i < libraries->count(); ++i)
            offered << libraries->itemText(i);
        QCOMPARE(offered, QStringList{env->user()} + box);
        QCOMPARE(libraries->currentText(), QStringLiteral("Pumps"));
        if (colleague[0] == "add") {
            QCOMPARE(dialogs->titles(), QStringList{});
            QCOMPARE(q->browser()->selectedDrawing(), paths[2]);
            return;
        }
        QCOMPARE(dialogs->titles(), QStringList{"Library Not Found!"});
        QCOMPARE(dialogs->prompts(), QStringList{"Library - Pumps - is no longer in the Library Index.\r\n"
                                                 "It has been renamed or deleted. Please select a Library from the Library List."});
        QCOMPARE(visibleCells(q), 0);
        QCOMPARE(child<browse::DrawingListView>(q, "List1")->count(), 0);
        QCOMPARE(q->browser()->selectedDrawing(), QString());
        if (colleague[0] == "rename") {
            pick(q, "Pumps 2");
            QCOMPARE(child<browse::DrawingListView>(q, "List1")->count(), 25);
            QCOMPARE(child<QGroupBox>(q, "Frame4")->title(), caption("Pumps 2", 1, 2));
        }
    }

    // The library box lists the index as it is when it drops down, before
    // anything else is clicked: a library a colleague renamed is offered by
    // its new name, one added is offered, and the text shown stays. The
    // index is read again only when it changed. The user picks from the
    // box as it now stands.
    void theLibraryBoxOffersTheIndexAsItIsWhenItDropsDown_data()
    {
        QTest::addColumn<QStringList>("colleague");
        QTest::addColumn<QStringList>("box");   // after the user's own name
        QTest::addColumn<QString>("picked");
        QTest::addColumn<int>("pages");
        QTest::newRow("renamed") << QStringList{"rename", "Doors", "Doorways"} << QStringList{"Doorways", "Valves"}
                                 << "Doorways" << 2;
        QTest::newRow("added") << QStringList{"add", "Gaskets"} << QStringList{"Doors", "Gaskets", "Valves"}
                               << "Gaskets" << 1;
    }
    void theLibraryBoxOffersTheIndexAsItIsWhenItDropsDown()
    {
        QFETCH(QStringList, colleague);
        QFETCH(QStringList, box);
        QFETCH(QString, picked);
        QFETCH(int, pages);
        env->writeList("Valves", lines(50, 52));
        env->writeList("Gaskets", lines(40, 42));
        env->writeList("Doors", lines(1, 25));
        env->writeIndex({"Doors", "Valves"});
        Quorvel *q = env->startMain();
        pick(q, "Doors");
        auto *libraries = child<QComboBox>(q, "Combo1");

        Child other(QStringList{"--colleague", env->masterDir()} + colleague);
        QVERIFY(other.says("ready"));
        other.tell();
        QVERIFY(other.says("done"));
        QVERIFY(other.succeeds());

        const auto offered = [libraries] {
            libraries->showPopup();
            QStringList names;
            for (int i = 0; i < libraries->count(); ++i)
                names << libraries->itemText(i);
            libraries->hidePopup();
            return names;
        };
        QCOMPARE(offered(), QStringList{env->user()} + box);
        QCOMPARE(libraries->currentText(), QStringLiteral("Doors"));
        QCOMPARE(dialogs->titles(), QStringList());
        int refilled = 0;
        connect(libraries->model(), &QAbstractItemModel::rowsInserted, this, [&] { ++refilled; });
        QCOMPARE(offered(), QStringList{env->user()} + box);
        QCOMPARE(refilled, 0);

        const int at = libraries->findText(picked);
        libraries->setCurrentIndex(at);
        emit libraries->activated(at);
        QCOMPARE(dialogs->titles(), QStringList());
        QCOMPARE(child<QGroupBox>(q, "Frame4")->title(), caption(picked, 1, pages));
    }

    // The user has drawing 5 selected. A colleague swaps the first two
    // lines in place; the user presses cell 2, which finds the list changed
    // and shows it afresh, and presses Enter, meant for cell 2's drawing:
    // the Enter belongs to the press and acts on nothing (drawing 5, still
    // selected, is not what was pressed). The next Enter acts on the
    // selection shown.
    void anEnterAfterAPressThatFoundTheListChangedActsOnNothing()
    {
        Quorvel *q = loaded(45);
        QVERIFY(QTest::qWaitForWindowActive(q));
        child<QRadioButton>(q, "Option4")->setChecked(true);   // Add Queue
        const QString queue = platform::joinPath(env->userDir(), "tester.crt");
        QTest::mouseClick(child<DwgThumbnail>(q, cellName(5)), Qt::LeftButton);
        QStringList swapped = lines(1, 45);
        swapped.swapItemsAt(0, 1);
        QVERIFY(rewriteInPlace(q->browser()->libraryFile(), (swapped.join("\r\n") + "\r\n").toUtf8()));

        QTest::mouseClick(child<DwgThumbnail>(q, cellName(2)), Qt::LeftButton);
        QCOMPARE(cellPaths(q).mid(0, 2), (QStringList{paths[1], paths[0]}));
        QTest::keyClick(q, Qt::Key_Return);
        QVERIFY(insertEnded(q->insertOptions()));
        QCOMPARE(AppEnv::lines(queue), QStringList());
        QCOMPARE(dialogs->titles(), QStringList());

        QCOMPARE(q->browser()->selectedDrawing(), paths[4]);
        QCOMPARE(highlighted(q), QList<int>{5});
        QTest::keyClick(q, Qt::Key_Return);
        QVERIFY(insertEnded(q->insertOptions()));
        QCOMPARE(AppEnv::lines(queue), QStringList{paths[4]});
    }

    // Drawing 2 is selected (and, for Print, enlarged); a colleague saves
    // the list with the first two lines swapped. Insert, Enlarge, Print or a
    // double-click on the chosen row sends nothing while the list no longer
    // holds the drawing where it was shown: the library is shown afresh,
    // drawing 2 still selected at its new line, and the next press acts on it
    // and takes the notice that nothing was done away.
    void theSelectedDrawingIsSentOnlyWhereItWasShown_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("Insert") << "Command11";
        QTest::newRow("Enlarge") << "Command12";
        QTest::newRow("Print") << "Command10";
        QTest::newRow("double-click on the row chosen") << "List1";
    }
    void theSelectedDrawingIsSentOnlyWhereItWasShown()
    {
        QFETCH(QString, button);
        Quorvel *q = loaded(45);
        QVERIFY(QTest::qWaitForWindowActive(q));
        child<QRadioButton>(q, "Option4")->setChecked(true);   // Add Queue
        const QString queue = platform::joinPath(env->userDir(), "tester.crt");
        QTest::mouseClick(child<DwgThumbnail>(q, cellName(2)), Qt::LeftButton);
        if (button == "Command10")
            QTest::mouseClick(child<GraphicButton>(q, "Command12"), Qt::LeftButton);
        QStringList swapped = lines(1, 45);
        swapped.swapItemsAt(0, 1);
        const QString list = q->browser()->libraryFile();
        QVERIFY(platform::writeLines(list + ".new", swapped));
        QCOMPARE(::rename(QFile::encodeName(list + ".new").constData(), QFile::encodeName(list).constData()), 0);

        // Presses the button; a print dialog it opens is counted and closed.
        int printDialogs = 0;
        const auto press = [&] {
            QTimer::singleShot(0, [&printDialogs] {
                if (QWidget *dialog = QApplication::activeModalWidget()) {
                    ++printDialogs;
                    QMetaObject::invokeMethod(dialog, "reject");
                }
            });
            if (button == "List1") {
                auto *list = child<browse::DrawingListView>(q, "List1");
                const QPoint row = list->visualRect(list->currentIndex()).center();
                QTest::mousePress(list->viewport(), Qt::LeftButton, {}, row);
                QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, row);
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row);
                QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, row);
            } else {
                QTest::mouseClick(child<GraphicButton>(q, qPrintable(button)), Qt::LeftButton);
            }
            AppEnv::settle(0);
            QVERIFY(insertEnded(q->insertOptions()));
        };
        press();
        QCOMPARE(cellPaths(q).mid(0, 2), (QStringList{paths[1], paths[0]}));
        QCOMPARE(q->browser()->selectedDrawing(), paths[1]);
        QCOMPARE(highlighted(q), QList<int>{1});
        QCOMPARE(AppEnv::lines(queue), QStringList());
        QCOMPARE(q->browser()->enlargeMode(), button == "Command10");
        QCOMPARE(printDialogs, 0);
        QCOMPARE(dialogs->titles(), QStringList());
        QVERIFY(child<QPlainTextEdit>(q, "Text1")->toPlainText().startsWith(kShownAfresh));

        clock.pass(std::chrono::seconds(1));
        press();
        if (button == "Command11" || button == "List1")
            QCOMPARE(AppEnv::lines(queue), QStringList{paths[1]});
        else if (button == "Command12")
            QCOMPARE(viewerFile(q), paths[1]);
        else
            QCOMPARE(printDialogs, 1);
        // The notice spoke of the press that did nothing; this one acted.
        const QString text = child<QPlainTextEdit>(q, "Text1")->toPlainText();
        QVERIFY2(!text.contains(kShownAfresh) && text.contains(paths[1]), qPrintable(text));
    }

    // Drawing 5 is selected (and, for Enlarge's Insert, enlarged); a
    // colleague saves the list in reverse order, and a paint of the list
    // (the pointer passing over it) shows it afresh unasked, drawing 5 kept
    // at line 41. A press or key within the second after acts on nothing,
    // and the drawing text says why while the grid shows page 3, drawing 5
    // in its highlighted cell 1; a second later the same gesture acts, and
    // the notice goes.
    void aGestureJustAfterAnUnaskedRefreshIsToldWhy_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::newRow("Insert") << "Command11";
        QTest::newRow("Enter") << "Enter";
        QTest::newRow("Insert in Enlarge Mode") << "Enlarged";
        QTest::newRow("cell click") << "cell";
        QTest::newRow("row click") << "row";
    }
    void aGestureJustAfterAnUnaskedRefreshIsToldWhy()
    {
        QFETCH(QString, gesture);
        Quorvel *q = loaded(45);
        QVERIFY(QTest::qWaitForWindowActive(q));
        child<QRadioButton>(q, "Option4")->setChecked(true);   // Add Queue
        const QString queue = platform::joinPath(env->userDir(), "tester.crt");
        auto *list = child<browse::DrawingListView>(q, "List1");
        list->setCurrentRow(4);
        if (gesture == "Enlarged")
            QTest::mouseClick(child<GraphicButton>(q, "Command12"), Qt::LeftButton);
        QStringList reversed = lines(1, 45);
        std::reverse(reversed.begin(), reversed.end());
        const QString file = q->browser()->libraryFile();
        QVERIFY(platform::writeLines(file + ".new", reversed));
        QCOMPARE(::rename(QFile::encodeName(file + ".new").constData(), QFile::encodeName(file).constData()), 0);
        list->viewport()->repaint();
        // The limit only catches a refresh that never comes.
        QTRY_COMPARE_WITH_TIMEOUT(list->text(0), QStringLiteral("Label 45"), 60000);

        const auto act = [&] {
            if (gesture == "Enter")
                QTest::keyClick(q, Qt::Key_Return);
            else if (gesture == "cell")
                QTest::mouseClick(q->cellWidget(2), Qt::LeftButton);
            else if (gesture == "row") {
                list->scrollTo(list->model()->index(1, 0));
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 0)).center());
            }
            else
                QTest::mouseClick(child<GraphicButton>(q, "Command11"), Qt::LeftButton);
            QVERIFY(insertEnded(q->insertOptions()));
        };
        act();
        QCOMPARE(AppEnv::lines(queue), QStringList());
        QCOMPARE(dialogs->titles(), QStringList());
        // The drawing's text, which the refresh asked for, read.
        QVERIFY(AppEnv::selectionShown(q));
        const QString told = child<QPlainTextEdit>(q, "Text1")->toPlainText();
        QVERIFY2(told.startsWith(kShownAfresh) && told.contains(paths[4]), qPrintable(told));
        QCOMPARE(q->browser()->selectedDrawing(), paths[4]);
        QCOMPARE(list->currentRow(), 40);
        QCOMPARE(q->browser()->pageShown(), 3);
        QCOMPARE(highlighted(q), QList<int>{1});
        QVERIFY(AppEnv::previewsShown(q));
        QCOMPARE(q->browser()->cellDrawing(1), paths[4]);

        clock.pass(std::chrono::seconds(1));
        act();
        const QString after = child<QPlainTextEdit>(q, "Text1")->toPlainText();
        QVERIFY2(!after.contains(kShownAfresh), qPrintable(after));
        if (gesture == "cell" || gesture == "row") {
            QCOMPARE(q->browser()->selectedDrawing(), gesture == "cell" ? q->browser()->cellDrawing(2) : list->path(1));
        } else {
            QCOMPARE(AppEnv::lines(queue), QStringList{paths[4]});
            QVERIFY2(after.contains(paths[4]), qPrintable(after));
        }
    }

    // A message in the grid's caption longer than the grid is wide is shown
    // shortened in its middle, inside the grid, and whole in the caption's
    // tip; a caption that fits is shown as it is, with no tip.
    void aLongCaptionFitsTheGridAndTellsItselfWhole()
    {
        env->writeList("Valves", lines(1, 5));
        const QString name = QStringLiteral("Library of the pumps and valves of the north plant, all revisions");
        env->writeIndex({name, "Valves"});
        Quorvel *q = env->startMain();
        q->show();
        QVERIFY(QTest::qWaitForWindowExposed(q));
        auto *grid = child<browse::CaptionFrame>(q, "Frame4");
        const QPoint onCaption(grid->width() / 2, grid->fontMetrics().height() / 2);
        const auto tip = [&] {
            QToolTip::hideText();
            if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }))
                return QStringLiteral("<a tip that does not go>");
            QHelpEvent help(QEvent::ToolTip, onCaption, grid->mapToGlobal(onCaption));
            QApplication::sendEvent(grid, &help);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        pick(q, name);
        const QString message = QDir(env->masterDir()).filePath(name + ".lst") + " Not Found!";
        QCOMPARE(dialogs->prompts(), QStringList{message});
        QCOMPARE(grid->title(), platform::literalCaption(message));
        const QString shown = grid->shownTitle();
        QVERIFY2(grid->fontMetrics().horizontalAdvance(shown) < grid->width(), qPrintable(shown));
        QVERIFY2(shown.endsWith("Not Found!") && shown.startsWith(message.left(4)), qPrintable(shown));
        QCOMPARE(tip(), message);
        pick(q, "Valves");
        QCOMPARE(grid->shownTitle(), grid->title());
        QCOMPARE(tip(), QString());
    }

    // The library used last has lost its list: the window starts without
    // it, and the first click on the library box's arrow opens the list of
    // libraries to choose from, with no word about the one that is gone.
    void aRememberedLibraryWhoseListIsGoneDropsDownAtOnce_data()
    {
        QTest::addColumn<bool>("indexed");
        QTest::newRow("still in the index") << true;
        QTest::newRow("gone from the index") << false;
    }
    void aRememberedLibraryWhoseListIsGoneDropsDownAtOnce()
    {
        QFETCH(bool, indexed);
        env->writeList("Valves", lines(1, 5));
        env->writeIndex(indexed ? QStringList{"Pumps", "Valves"} : QStringList{"Valves"});
        env->setUserSetting("LibLoad", "LastLoad", "Pumps");
        Quorvel *q = env->startMain();
        auto *box = child<QComboBox>(q, "Combo1");
        QCOMPARE(box->currentText(), QStringLiteral("Pumps"));
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 4, box->height() / 2));
        QCOMPARE(dialogs->titles(), QStringList());
        QVERIFY(box->view()->isVisible());
        box->hidePopup();
        QCOMPARE(box->currentText(), QStringLiteral("Pumps"));
        QCOMPARE(dialogs->titles(), QStringList());
    }

    // A list that is gone while the index still names it keeps its own
    // message; so does a name the index never held. The window, unpinned
    // while the message shows, is pinned again after it.
    void aMissingListTheIndexStillNamesIsNotFound_data()
    {
        QTest::addColumn<bool>("indexed");
        QTest::newRow("still in the index") << true;
        QTest::newRow("never in the index") << false;
    }
    void aMissingListTheIndexStillNamesIsNotFound()
    {
        QFETCH(bool, indexed);
        env->writeIndex(indexed ? QStringList{"Pumps"} : QStringList{});
        env->setUserSetting("Settings", "AOT", "1");
        const QString list = env->writeList("Pumps", lines(1, 5));
        Quorvel *q = env->startMain();
        pick(q, "Pumps");
        QVERIFY(platform::isAlwaysOnTop(q));
        QVERIFY(QFile::remove(list));
        bool pinnedDuringBox = true;
        platform::setMessageBoxHandler([&](const platform::MessageBoxCall &call) {
            dialogs->boxes << call;
            pinnedDuringBox = platform::isAlwaysOnTop(q);
            return int(platform::vbOK);
        });
        QTest::mouseClick(child<DwgThumbnail>(q, cellName(2)), Qt::LeftButton);
        QCOMPARE(dialogs->titles(), QStringList{"Library Not Found!"});
        QCOMPARE(dialogs->prompts(), QStringList{list + " Not Found!"});
        QVERIFY(!pinnedDuringBox);
        QVERIFY(platform::isAlwaysOnTop(q));
    }

    // Enlarge Mode is on and another library is picked: nothing is
    // selected, and the viewer shows nothing of the library left; a
    // selection in the new library shows there. The library shown, picked
    // again, keeps its selection and the viewer its drawing.
    void enlargeModeViewerFollowsAPickOfAnotherLibrary_data()
    {
        QTest::addColumn<QString>("next");
        QTest::newRow("another library") << "Windows";
        QTest::newRow("a missing library") << "Gone";
        QTest::newRow("the same library") << "Doors";
    }
    void enlargeModeViewerFollowsAPickOfAnotherLibrary()
    {
        QFETCH(QString, next);
        env->writeList("Windows", lines(50, 55));
        env->writeIndex({"Doors", "Windows", "Gone"});
        Quorvel *q = loaded(45);
        auto *list = child<browse::DrawingListView>(q, "List1");
        auto *viewer = child<DwgViewX>(q, "DwgViewX1");
        list->setCurrentRow(6);
        QTest::mouseClick(child<GraphicButton>(q, "Command12"), Qt::LeftButton);
        QCOMPARE(viewerFile(q), paths[6]);

        pick(q, next);
        QCOMPARE(int(q->browser()->enlargeMode()), 1);
        if (next == "Doors") {
            QCOMPARE(q->browser()->selectedDrawing(), paths[6]);
            QCOMPARE(viewerFile(q), paths[6]);
            return;
        }
        QCOMPARE(q->browser()->selectedDrawing(), QString());
        QCOMPARE(viewerFile(q), QString());
        QVERIFY(viewer->imageRect().isEmpty());
        if (next == "Windows") {
            list->setCurrentRow(2);
            QCOMPARE(viewerFile(q), paths[51]);
            QVERIFY(viewer->isVisible());
        }
    }

    // A drawing the viewer cannot show (gone, or no drawing) shows in
    // Enlarge Mode as its cell shows it: the placeholder, not an empty
    // black area. The viewer itself stays hidden and holds nothing, so its
    // tools act on no drawing; a drawing it can show takes the place again.
    void enlargeModeShowsTheCellsPictureForADrawingItCannotShow_data()
    {
        QTest::addColumn<bool>("missing");
        QTest::newRow("missing drawing") << true;
        QTest::newRow("not a drawing") << false;
    }
    void enlargeModeShowsTheCellsPictureForADrawingItCannotShow()
    {
        QFETCH(bool, missing);
        const QString failing = missing ? QDir(env->tempDir()).filePath("Gone.dwg") : env->brokenDrawing();
        env->writeIndex({"Doors"});
        env->writeList("Doors", {paths[0] + ";A", failing + ";Cannot show"});
        Quorvel *q = env->startMain();
        pick(q, "Doors");
        auto *list = child<browse::DrawingListView>(q, "List1");
        auto *viewer = child<DwgViewX>(q, "DwgViewX1");
        auto *cell = child<DwgThumbnail>(q, cellName(2));
        QVERIFY(AppEnv::previewsShown(q));
        QCOMPARE(q->browser()->cellDrawing(2), browse::placeholderPath());
        QVERIFY(!cell->preview().isNull());
        list->setCurrentRow(0);
        QTest::mouseClick(child<GraphicButton>(q, "Command12"), Qt::LeftButton);
        QVERIFY(AppEnv::selectionShown(q));
        QVERIFY(viewer->isVisible());

        list->setCurrentRow(1);
        QCOMPARE(q->browser()->selectedDrawing(), failing);
        QVERIFY(AppEnv::selectionShown(q));
        QVERIFY(viewer->isHidden());
        QCOMPARE(viewerFile(q), QString());
        QVERIFY(dialogs->boxes.isEmpty());
        // Where the viewer would be, a picture: not the black box behind
        // it, nor the empty viewer that a resize shows again.
        const auto blackInTheMiddle = [q] {
            const QImage shown = child<QWidget>(q, "Picture6")->grab().toImage();
            const QRect middle(shown.width() / 3, shown.height() / 3, shown.width() / 3, shown.height() / 3);
            const QColor empty = dwg::fromOleColor(child<DwgViewX>(q, "DwgViewX1")->BackColor());
            int black = 0;
            for (int y = middle.top(); y <= middle.bottom(); ++y)
                for (int x = middle.left(); x <= middle.right(); ++x)
                    black += shown.pixelColor(x, y) == QColor(Qt::black) || shown.pixelColor(x, y) == empty ? 1 : 0;
            return double(black) / (middle.width() * middle.height());
        };
        QVERIFY2(blackInTheMiddle() < 0.5, qPrintable(QString::number(blackInTheMiddle())));
        q->resize(q->size() + QSize(80, 60));
        AppEnv::settle();
        QVERIFY2(blackInTheMiddle() < 0.5, qPrintable(QString::number(blackInTheMiddle())));
        // And it is the cell's picture.
        auto *placeholder = child<DwgThumbnail>(q, "ViewerPlaceholder");
        QVERIFY(placeholder->isVisible());
        QCOMPARE(placeholder->geometry(), viewer->geometry());
        QCOMPARE(placeholder->DwgFileName(), cell->DwgFileName());
        QCOMPARE(placeholder->preview(), cell->preview());

        list->setCurrentRow(0);
        QVERIFY(viewer->isVisible() && placeholder->isHidden());
        QCOMPARE(viewerFile(q), paths[0]);
    }
};

QUORVEL_TEST_MAIN_WITH_COLLEAGUE(TestBrowseWindow)
#include "test_browse_window.moc"
