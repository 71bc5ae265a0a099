// A page whose drawings a slow share has not given yet: its names show at
// once, the window takes input meanwhile, each preview paints as its read
// comes back, and a page turned away from never paints its previews into
// the next page's cells. The browser is given a hook that holds its reads
// until the test lets them go.
#include "../support/appenv.h"
#include "browse/drawinglist.h"
#include "browse/librarybrowser.h"
#include "dwg/dwgthumbnail.h"
#include "dwg/dwgviewx.h"
#include "dwg/previewcache.h"
#include "platform/messagebox.h"

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>

namespace {

// Holds every read of a drawing in `held` until release(), and knows which
// reads are being held.
class HeldReads {
public:
    void hold(const QStringList &paths)
    {
        const std::lock_guard lock(m_mutex);
        m_held = {paths.begin(), paths.end()};
        m_changed.notify_all();   // reads no longer held go on
    }
    void release() { hold({}); }
    void operator()(const QString &path)
    {
        std::unique_lock lock(m_mutex);
        if (m_held.count(path) == 0)
            return;
        m_inside.insert(path);
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_held.count(path) == 0; });
        m_inside.erase(m_inside.find(path));
        m_changed.notify_all();
    }
    // Waits until `holding` says yes of the reads held; false after a minute.
    bool waitUntil(const std::function<bool(const std::multiset<QString> &)> &holding)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::minutes(1), [&] { return holding(m_inside); });
    }

private:
    // The standard library's own (the thread sanitizer sees their waits).
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::set<QString> m_held;
    std::multiset<QString> m_inside;
};

bool anyHeld(const std::multiset<QString> &inside) { return !inside.empty(); }

// A window for the browser to build its controls in, with the page
// buttons the main window gives it.
struct Window {
    QWidget top;
    QPushButton *previousButton = new QPushButton(QStringLiteral("Previous"), &top);
    QPushButton *nextButton = new QPushButton(QStringLiteral("Next"), &top);
    QPushButton *enlargeButton = new QPushButton(QStringLiteral("Enlarge"), &top);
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
        dwg::PreviewCache::instance().clear();
        window = std::make_unique<Window>();
        browser = new browse::LibraryBrowser(&window->top, browse::steadyClock(), std::ref(reads));
        browser->drivePageButtons({window->previousButton, window->nextButton, window->enlargeButton});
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

    // Back to a page read before: its pictures are shown with the turn,
    // with no read waited for.
    void aPageReadBeforeShowsAtOnce()
    {
        QSignalSpy shown(browser, &browse::LibraryBrowser::pagePreviewsShown);
        browser->pick(doors());
        QVERIFY(shown.count() == 1 || shown.wait(60000));
        browser->next();
        QVERIFY(shown.count() == 2 || shown.wait(60000));
        reads.hold(paths);
        browser->previous();
        QVERIFY(!browser->previewsAwaited());
        QCOMPARE(cellFiles(), paths.mid(0, 20));
    }
};

QTEST_MAIN(TestPagePreviews)
#include "test_page_previews.moc"
