// Start-up's first page: the window shows before the cells' previews are
// read, and each cell shows nothing until its own drawing's preview comes;
// a page turned before they all came shows only its own drawings.
#include "../support/appenv.h"
#include "../support/controls.h"
#include "app/quorvel.h"
#include "browse/drawinglist.h"
#include "browse/firstusewarmup.h"
#include "dwg/dwgthumbnail.h"
#include "platform/forms.h"
#include "platform/messagebox.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QTest>

#include <functional>
#include <vector>

namespace {

// What each cell named at each of its paints.
class PaintLog : public QObject {
public:
    struct Paint {
        int cell;
        QString drawing;
    };
    std::vector<Paint> paints;

    explicit PaintLog(Quorvel *q)
    {
        for (int n = 1; n <= 20; ++n) {
            auto *cell = child<DwgThumbnail>(q, cellName(n));
            m_cells.push_back(cell);
            cell->installEventFilter(this);
        }
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            const auto at = std::find(m_cells.begin(), m_cells.end(), watched);
            paints.push_back({int(at - m_cells.begin()) + 1, static_cast<DwgThumbnail *>(watched)->DwgFileName()});
        }
        return false;
    }

private:
    std::vector<QObject *> m_cells;
};

} // namespace

class TestFirstPage : public QObject {
    Q_OBJECT
    AppEnv *env = nullptr;
    platform::ScriptedDialogs *dialogs = nullptr;
    QStringList paths;   // paths[i - 1]: line i's drawing

    // The library used last: 25 drawings, the main window loaded with it.
    Quorvel *loadWithLastLibrary()
    {
        writeDoors();
        env->setUserSetting("LibLoad", "LastLoad", "Doors");
        env->setUserSetting("LibLoad", "del", "0");
        return env->mainWindow();
    }

    // The library "Doors": 25 drawings.
    void writeDoors()
    {
        QStringList lines;
        for (int i = 1; i <= 25; ++i) {
            paths << env->drawing(QStringLiteral("d%1.dwg").arg(i));
            lines << paths.last() + QStringLiteral(";Label %1").arg(i);
        }
        env->writeIndex({QStringLiteral("Doors")});
        env->writeList(QStringLiteral("Doors"), lines);
    }

    // The window's warm-up for the first library shown, and whether the
    // first page still waited for previews when it finished.
    static browse::FirstUseWarmup *warmup(Quorvel *q, bool *finishedEarly)
    {
        auto *w = q->findChild<browse::FirstUseWarmup *>();
        if (w)
            QObject::connect(w, &browse::FirstUseWarmup::finished, q,
                             [q, finishedEarly] { *finishedEarly = q->browser()->previewsAwaited(); });
        return w;
    }

    // Every paint from `from` on showed nothing or the drawing `drawingOf`
    // gives for its cell.
    static void checkPaints(const PaintLog &log, std::size_t from, const std::function<QString(int)> &drawingOf)
    {
        for (std::size_t i = from; i < log.paints.size(); ++i) {
            const PaintLog::Paint &p = log.paints[i];
            if (!p.drawing.isEmpty() && p.drawing != drawingOf(p.cell))
                QFAIL(qPrintable(QStringLiteral("cell %1 painted %2").arg(p.cell).arg(p.drawing)));
        }
    }

private slots:
    void init()
    {
        env = new AppEnv;
        dialogs = new platform::ScriptedDialogs;
        paths.clear();
    }
    void cleanup()
    {
        platform::forms::unloadAll();
        delete dialogs;
        delete env;
    }

    void previewsFollowTheFirstPaint()
    {
        Quorvel *q = loadWithLastLibrary();
        const PaintLog log(q);
        // Shown with its list and caption, before any preview is read.
        QVERIFY(q->isVisible());
        QVERIFY(q->browser()->previewsAwaited());
        for (int n = 1; n <= 20; ++n)
            QCOMPARE(child<DwgThumbnail>(q, cellName(n))->DwgFileName(), QString());
        QTRY_VERIFY_WITH_TIMEOUT(!q->browser()->previewsAwaited(), 60000);
        for (int n = 1; n <= 20; ++n) {
            QCOMPARE(child<DwgThumbnail>(q, cellName(n))->DwgFileName(), paths[n - 1]);
            QCOMPARE(q->browser()->cellDrawing(n), paths[n - 1]);
        }
        checkPaints(log, 0, [&](int cell) { return paths[cell - 1]; });
        // The window was painted with its cells still empty.
        QVERIFY(std::any_of(log.paints.begin(), log.paints.end(), [](const PaintLog::Paint &p) { return p.drawing.isEmpty(); }));
        QVERIFY(dialogs->boxes.isEmpty());
    }

    // Next pressed as soon as the window is painted: the second page's
    // cells never show a first-page drawing that arrives late.
    void pageTurnedBeforeThePreviewsCame()
    {
        Quorvel *q = loadWithLastLibrary();
        const PaintLog log(q);
        QTRY_VERIFY_WITH_TIMEOUT(!log.paints.empty(), 60000);
        child<QAbstractButton>(q, "Command3")->click();
        QVERIFY(AppEnv::gesturesAnswered(q));
        const std::size_t turned = log.paints.size();
        QTRY_VERIFY_WITH_TIMEOUT(!q->browser()->previewsAwaited(), 60000);
        AppEnv::settle();
        for (int n = 1; n <= 5; ++n)
            QCOMPARE(child<DwgThumbnail>(q, cellName(n))->DwgFileName(), paths[20 + n - 1]);
        for (int n = 6; n <= 20; ++n)
            QVERIFY(child<DwgThumbnail>(q, cellName(n))->isHidden());
        checkPaints(log, turned, [&](int cell) { return cell <= 5 ? paths[20 + cell - 1] : QString(); });
    }

    // The warm-up for the first pick lets start-up's first page come first,
    // and shows nothing of its own.
    void warmUpFollowsTheFirstPage()
    {
        Quorvel *q = loadWithLastLibrary();
        const PaintLog log(q);
        bool finishedEarly = true;
        browse::FirstUseWarmup *w = warmup(q, &finishedEarly);
        QVERIFY(w);
        QVERIFY(!w->done());
        QTRY_VERIFY_WITH_TIMEOUT(w->done(), 60000);
        QVERIFY(!finishedEarly);
        for (int n = 1; n <= 20; ++n)
            QCOMPARE(q->browser()->cellDrawing(n), paths[n - 1]);
        checkPaints(log, 0, [&](int cell) { return paths[cell - 1]; });
        QVERIFY(dialogs->boxes.isEmpty());
    }

    // A first start: the window warms up with no library shown and still
    // shows none; the pick after it shows each cell its own drawing.
    void pickAfterTheWarmUp()
    {
        writeDoors();
        Quorvel *q = env->mainWindow();
        const PaintLog log(q);
        bool finishedEarly = true;
        browse::FirstUseWarmup *w = warmup(q, &finishedEarly);
        QVERIFY(w);
        QTRY_VERIFY_WITH_TIMEOUT(w->done(), 60000);
        QVERIFY(!finishedEarly);
        QVERIFY(log.paints.empty());
        for (int n = 1; n <= 20; ++n)
            QVERIFY(child<DwgThumbnail>(q, cellName(n))->isHidden());
        QCOMPARE(child<browse::DrawingListView>(q, "List1")->count(), 0);

        auto *libraries = child<QComboBox>(q, "Combo1");
        const int doors = libraries->findText(QStringLiteral("Doors"));
        QVERIFY(doors >= 0);
        libraries->setCurrentIndex(doors);
        emit libraries->activated(doors);
        QVERIFY(AppEnv::previewsShown(q));
        AppEnv::settle();
        QCOMPARE(child<browse::DrawingListView>(q, "List1")->count(), 25);
        for (int n = 1; n <= 20; ++n) {
            QCOMPARE(child<DwgThumbnail>(q, cellName(n))->DwgFileName(), paths[n - 1]);
            QVERIFY(child<DwgThumbnail>(q, cellName(n))->isVisible());
        }
        checkPaints(log, 0, [&](int cell) { return paths[cell - 1]; });
        QVERIFY(dialogs->boxes.isEmpty());
    }
};

QTEST_MAIN(TestFirstPage)
#include "test_first_page.moc"
