// A page whose drawings a slow share has not given yet: its names show at
// once, the window takes input meanwhile, each preview paints as its read
// comes back, and a page turned away from never paints its previews into
// the next page's cells. A drawing picked (a cell, a list line, Enlarge
// Mode) is selected at once and its text and picture show once read, never
// those of a drawing picked before it. The browser is given a hook that
// holds its reads until the test lets them go.
#include "../support/appenv.h"
#include "../support/heldreads.h"
#include "browse/drawinglist.h"
#include "browse/librarybrowser.h"
#include "dwg/dwgthumbnail.h"
#include "dwg/dwgviewx.h"
#include "dwg/previewcache.h"
#include "platform/messagebox.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

namespace {


// A window for the browser to build its controls in, with the page
// buttons the main window gives it.
struct Window {
    QWidget top;
    QPushButton *previousButton = new QPushButton(QStringLiteral("Previous"), &top);
    QPushButton *nextButton = new QPushButton(QStringLiteral("Next"), &top);
    QPushButton *enlargeButton = new QPushButton(QStringLiteral("Enlarge"), &top);
    QLineEdit *typing = new QLineEdit(&top);   // takes keys while a read waits
    Window() { top.resize(1100, 800); }
};

} // namespace

class TestPagePreviews : public QObject {
    Q_OBJECT
    std::unique_ptr<AppEnv> env;
    std::unique_ptr<platform::ScriptedDialogs> dialogs;
    QStringList paths;   // paths[i]: list line i + 1's drawing
    QString listFile;
    HeldReads reads;
    std::unique_ptr<Window> window;
    browse::LibraryBrowser *browser = nullptr;

    browse::Library doors() const
    {
        browse::Library doors;
        doors.name = QStringLiteral("Doors");
        doors.file = library::ListFile::atPath(listFile);
        return doors;
    }
    QStringList cellDrawings() const
    {
        QStringList out;
        for (int n = 1; n <= 20; ++n)
            out << browser->cellDrawing(n);
        return out;
    }
    browse::DrawingListView *drawingList() const { return window->top.findChild<browse::DrawingListView *>("List1"); }
    QGroupBox *grid() const { return qobject_cast<QGroupBox *>(browser->gridFrame()); }
    // A gesture goes on once its look at the list is back.
    bool answered() const
    {
        QSignalSpy answered(browser, &browse::LibraryBrowser::gestureAnswered);
        while (browser->gestureAwaited())
            if (!answered.wait(60000))
                return false;
        return true;
    }
    QString drawingText() const { return window->top.findChild<QPlainTextEdit *>("Text1")->toPlainText(); }
    DwgViewX *viewer() const { return browser->viewer(); }
    bool selectionShown() const
    {
        QSignalSpy shown(browser, &browse::LibraryBrowser::selectionShown);
        return !browser->selectionAwaited() || shown.wait(60000);
    }
    // The library shown with its first page's previews, cell `line`'s
    // drawing selected (0: none) and, with `enlarged`, in Enlarge Mode.
    void showDoors(int line, bool enlarged)
    {
        QSignalSpy previews(browser, &browse::LibraryBrowser::pagePreviewsShown);
        browser->pick(doors());
        QVERIFY(previews.count() == 1 || previews.wait(60000));
        if (line > 0)
            QTest::mouseClick(browser->cell(line), Qt::LeftButton);
        if (enlarged)
            QTest::mouseClick(window->enlargeButton, Qt::LeftButton);
        QVERIFY(selectionShown());
    }
    // Picks list line `line` (on the first page) as `gesture` does.
    void pickLine(const QString &gesture, int line)
    {
        if (gesture == QLatin1String("enlarge")) {
            QTest::mouseClick(window->enlargeButton, Qt::LeftButton);
        } else if (gesture == QLatin1String("cell")) {
            QTest::mouseClick(browser->cell(line), Qt::LeftButton);
        } else {
            browse::DrawingListView *list = drawingList();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualRect(list->model()->index(line - 1, 0)).center());
        }
    }
    // The window takes a key and runs a timer while a read waits.
    void windowAnswers()
    {
        bool fired = false;
        QTimer::singleShot(0, browser, [&fired] { fired = true; });
        window->typing->clear();
        QTest::keyClicks(window->typing, QStringLiteral("ok"));
        QCOMPARE(window->typing->text(), QStringLiteral("ok"));
        QVERIFY(QTest::qWaitFor([&fired] { return fired; }));
    }
    QStringList cellFiles() const
    {
        QStringList out;
        for (int n = 1; n <= 20; ++n)
            out << qobject_cast<DwgThumbnail *>(browser->cell(n))->DwgFileName();
        return out;
    }

private slots:
    void initTestCase()
    {
        env = std::make_unique<AppEnv>();
        dialogs = std::make_unique<platform::ScriptedDialogs>();
        QStringList lines;
        for (int i = 1; i <= 40; ++i) {
            paths << env->drawing(QStringLiteral("d%1.dwg").arg(i));
            lines << paths.last() + QStringLiteral(";Label %1").arg(i);
        }
        listFile = env->writeList(QStringLiteral("Doors"), lines);
    }
    void init()
    {
        window = std::make_unique<Window>();
        browser = new browse::LibraryBrowser(&window->top, env->jobs(), browse::steadyClock(), std::ref(reads));
        browser->drivePageButtons({window->previousButton, window->nextButton, window->enlargeButton});
        // As the main window wires it.
        connect(window->enlargeButton, &QPushButton::clicked, browser, &browse::LibraryBrowser::toggleEnlargeMode);
        window->top.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window->top));
        browser->layOutCells();
    }
    void cleanup()
    {
        reads.release();   // the browser's readers end before it does
        window.reset();
        QVERIFY(dialogs->boxes.isEmpty());
    }

    // The names, the caption and the buttons at once; the previews as the
    // share gives them, the window answering meanwhile.
    void aPageShowsAtOnceAndItsPreviewsWhenRead()
    {
        reads.hold(paths.mid(0, 20));
        QSignalSpy shown(browser, &browse::LibraryBrowser::pagePreviewsShown);
        browser->pick(doors());
        QVERIFY(reads.waitUntil(anyHeld));
        QCOMPARE(drawingList()->count(), 40);
        QCOMPARE(drawingList()->text(0), QStringLiteral("Label 1"));
        QVERIFY(grid()->title().endsWith(QStringLiteral("Page 1 of 2")));
        QVERIFY(window->nextButton->isEnabled());
        QVERIFY(browser->previewsAwaited());
        QCOMPARE(cellFiles(), QStringList(20, QString()));
        // Input is taken while the reads wait: a click on the list selects.
        drawingList()->setCurrentRow(1);
        QCOMPARE(browser->selectedDrawing(), paths[1]);
        QVERIFY(browser->selectionAwaited());   // its text and picture come with its read
        QVERIFY(shown.isEmpty());

        reads.release();
        QVERIFY(shown.wait(60000));
        QVERIFY(!browser->previewsAwaited());
        QCOMPARE(cellDrawings(), paths.mid(0, 20));
        QCOMPARE(cellFiles(), paths.mid(0, 20));
    }

    // Next before the first page's previews came: their reads are let go
    // only once the turn is made, and none of them paints into page 2.
    void aPageTurnedAwayFromNeverPaintsItsPreviews()
    {
        reads.hold(paths.mid(0, 40));
        browser->pick(doors());
        QVERIFY(reads.waitUntil(anyHeld));
        browser->next();
        QVERIFY(answered());
        QCOMPARE(browser->firstLineShown(), 21);
        QVERIFY(grid()->title().endsWith(QStringLiteral("Page 2 of 2")));
        QCOMPARE(cellFiles(), QStringList(20, QString()));

        // Page 1's reads held at the time go on first, then page 2's.
        const QStringList firstPage = paths.mid(0, 20);
        reads.hold(paths.mid(20, 20));
        QVERIFY(reads.waitUntil([&](const std::multiset<QString> &inside) {
            return std::none_of(inside.begin(), inside.end(), [&](const QString &p) { return firstPage.contains(p); });
        }));
        QSignalSpy shown(browser, &browse::LibraryBrowser::pagePreviewsShown);
        reads.release();
        QVERIFY(shown.wait(60000));
        QCOMPARE(cellDrawings(), paths.mid(20, 20));
        QCOMPARE(cellFiles(), paths.mid(20, 20));
    }

    // Each gesture that picks a drawing, on a share that has not given it
    // yet: the selection at once and the text empty, the window answering;
    // the drawing's text (and the viewer's picture) once read.
    void aPickedDrawingShowsOnceRead_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<int>("selectedFirst");   // the line selected before (0: none)
        QTest::addColumn<bool>("enlarged");       // in Enlarge Mode before
        QTest::newRow("cell click") << "cell" << 0 << false;
        QTest::newRow("list selection") << "list" << 0 << false;
        QTest::newRow("Enlarge Mode turned on") << "enlarge" << 5 << false;
        QTest::newRow("list selection in Enlarge Mode") << "list" << 1 << true;
    }
    void aPickedDrawingShowsOnceRead()
    {
        QFETCH(QString, gesture);
        QFETCH(int, selectedFirst);
        QFETCH(bool, enlarged);
        showDoors(selectedFirst, enlarged);
        const int line = gesture == QLatin1String("enlarge") ? selectedFirst : 5;
        const QString picked = paths[line - 1];
        const bool viewed = enlarged || gesture == QLatin1String("enlarge");
        reads.hold({picked});
        QSignalSpy shown(browser, &browse::LibraryBrowser::selectionShown);
        pickLine(gesture, line);
        QVERIFY(reads.waitUntil(anyHeld));
        QCOMPARE(browser->selectedDrawing(), picked);
        QCOMPARE(browser->enlargeMode(), viewed);
        if (gesture != QLatin1String("enlarge"))
            QCOMPARE(drawingText(), QString());
        if (viewed)
            QCOMPARE(viewer()->DrawingFile(), QString());   // nothing, not the drawing before
        windowAnswers();
        QVERIFY(shown.isEmpty());

        reads.release();
        QVERIFY(shown.wait(60000));
        QVERIFY2(drawingText().startsWith(QStringLiteral("Drawing Name: ") + picked + QStringLiteral("\n\n")),
                 qPrintable(drawingText()));
        QCOMPARE(viewer()->DrawingFile(), viewed ? picked : QString());
        QCOMPARE(browser->enlargeMode(), viewed);
        QVERIFY(dialogs->boxes.isEmpty());
    }

    // A drawing picked while the one before is still read: the one before
    // is never shown, even when its read ends after the next one's; a walk
    // through the list shows the drawing it stops on.
    void aDrawingPickedAwayFromIsNeverShown_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<bool>("enlarged");
        QTest::newRow("cell click") << "cell" << false;
        QTest::newRow("list selection") << "list" << false;
        QTest::newRow("list selection in Enlarge Mode") << "list" << true;
    }
    void aDrawingPickedAwayFromIsNeverShown()
    {
        QFETCH(QString, gesture);
        QFETCH(bool, enlarged);
        showDoors(enlarged ? 1 : 0, enlarged);
        reads.hold({paths[1]});
        QSignalSpy shown(browser, &browse::LibraryBrowser::selectionShown);
        pickLine(gesture, 2);
        QVERIFY(reads.waitUntil(anyHeld));
        for (int line = 3; line <= 11; ++line)
            pickLine(gesture, line);
        QVERIFY(shown.count() == 1 || shown.wait(60000));
        QCOMPARE(browser->selectedDrawing(), paths[10]);
        const QString text = drawingText();
        QVERIFY2(text.startsWith(QStringLiteral("Drawing Name: ") + paths[10] + QStringLiteral("\n\n")), qPrintable(text));
        QCOMPARE(viewer()->DrawingFile(), enlarged ? paths[10] : QString());

        // The held read ends; the next pick's read is told after it.
        reads.release();
        QVERIFY(reads.waitUntil([](const std::multiset<QString> &inside) { return inside.empty(); }));
        pickLine(gesture, 12);
        QVERIFY(shown.wait(60000));
        QCOMPARE(shown.count(), 2);
        QVERIFY2(drawingText().startsWith(QStringLiteral("Drawing Name: ") + paths[11] + QStringLiteral("\n\n")),
                 qPrintable(drawingText()));
    }

    // Next while the share has not answered the look at the list: the
    // window answers meanwhile and, after a while, says what it waits for
    // with the busy pointer on itself. A cell clicked meanwhile acts, after
    // the turn, on the drawing it showed when clicked.
    void aPageTurnWaitsForItsLookAndTheWindowAnswers()
    {
        QSignalSpy shown(browser, &browse::LibraryBrowser::pagePreviewsShown);
        browser->pick(doors());
        QVERIFY(shown.count() == 1 || shown.wait(60000));
        const QString caption = grid()->title();
        reads.hold({listFile});
        browser->next();
        QVERIFY(reads.waitUntil(anyHeld));
        windowAnswers();
        QCOMPARE(browser->firstLineShown(), 1);
        QTest::mouseClick(browser->cell(3), Qt::LeftButton);
        QVERIFY(browser->gestureAwaited());
        QVERIFY(QTest::qWaitFor([this] { return grid()->title().startsWith(QStringLiteral("Waiting for ")); }, 60000));
        QCOMPARE(grid()->title(), QStringLiteral("Waiting for %1…").arg(QFileInfo(listFile).absolutePath()));
        QCOMPARE(window->top.cursor().shape(), Qt::BusyCursor);
        windowAnswers();

        reads.release();
        QVERIFY(answered());
        QCOMPARE(browser->selectedDrawing(), paths[2]);
        QCOMPARE(browser->firstLineShown(), 1);
        QCOMPARE(grid()->title(), caption);
        QCOMPARE(window->top.cursor().shape(), Qt::ArrowCursor);
    }

    // Back to a page read before: its pictures are shown with the turn,
    // with no read waited for.
    void aPageReadBeforeShowsAtOnce()
    {
        QSignalSpy shown(browser, &browse::LibraryBrowser::pagePreviewsShown);
        browser->pick(doors());
        QVERIFY(shown.count() == 1 || shown.wait(60000));
        browser->next();
        QVERIFY(answered());
        QVERIFY(shown.count() == 2 || shown.wait(60000));
        reads.hold(paths);
        browser->previous();
        QVERIFY(answered());
        QVERIFY(!browser->previewsAwaited());
        QCOMPARE(cellFiles(), paths.mid(0, 20));
    }

    // The window closed while its page's previews and a pick's details
    // wait on the share: it goes at once, and the reads end by themselves.
    void aWindowClosedWhileItsReadsWaitGoesAtOnce()
    {
        reads.hold(paths.mid(0, 20));
        browser->pick(doors());
        QTest::mouseClick(browser->cell(1), Qt::LeftButton);
        QVERIFY(reads.waitUntil([](const std::multiset<QString> &inside) { return inside.size() >= 2; }));
        // The share answers after a while if the close waits for it, so that
        // such a close fails the test instead of hanging it.
        std::mutex mutex;
        std::condition_variable closed;
        bool gone = false;
        std::atomic<bool> answeredFirst = false;
        std::thread share([&] {
            std::unique_lock lock(mutex);
            if (!closed.wait_for(lock, std::chrono::seconds(20), [&] { return gone; })) {
                answeredFirst = true;
                reads.release();
            }
        });
        window.reset();
        browser = nullptr;
        {
            const std::lock_guard lock(mutex);
            gone = true;
        }
        closed.notify_all();
        share.join();
        QVERIFY(!answeredFirst);
        reads.release();
        QVERIFY(reads.waitUntil([](const std::multiset<QString> &inside) { return inside.empty(); }));
    }
};

QTEST_MAIN(TestPagePreviews)
#include "test_page_previews.moc"
