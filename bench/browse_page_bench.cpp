// A page turn as the user meets it: Next (or Previous) pressed in the real
// main window, offscreen, to the window repainted with the new page, none of
// its previews decoded before. Beside it, in the same run, the floor: the
// same twenty previews read with the preview reader alone (dwg::readPreview,
// no cache, no scaling, no window). Both read files in the page cache.
//
//   PageTurn/library:demo  the demo library (45 drawings of line art, 256 x
//                          160 palette and PNG previews), turning between
//                          its first two pages
//   PageTurn/library:big   a 32,000-line library of 1,000 drawings (180 x 130
//                          palette previews of one colour each), Next after Next
//
// Each iteration times one turn, to its previews painted, and then the
// reader on the page it showed; "ratio" is the median turn over the median
// read. "floor_ms": the same twenty read, fitted to the cells by Qt's fast
// scaling and drawn into a window-sized picture; "floor_ratio" the turn
// over it.
//
//   LateTurn               Next on the big library, its drawings opening
//                          late as on a slow share (run under the lateopen
//                          preload, QUORVEL_LATE_OPEN_US=2000): "max_gap_ms"
//                          the longest the window's thread went without
//                          serving a 5 ms timer, the turn started from the
//                          event loop as a click starts it, to its twenty
//                          previews painted ("shown_ms")
//
// Printed last, for scripts:
//   page_turn_ms=… read_ms=… page_turn_ratio=… page_turn_big_ms=…
//   read_big_ms=… page_turn_big_ratio=…
//   late_turn_max_gap_ms=… late_turn_shown_ms=…   (under the preload only)
#include "../tests/support/appenv.h"

#include "app/quorvel.h"
#include "browse/librarybrowser.h"
#include "dwg/dwg.h"
#include "dwg/previewcache.h"
#include "platform/messagebox.h"

#include "detaildrawings.h"
#include "windowbench.h"

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>

namespace {

const QString kDemo = QStringLiteral("Demo Details");
const QString kBig = QStringLiteral("Big");
constexpr int kBigLines = 32000;
constexpr int kBigDrawings = 1000;

struct Figures {
    double turn = -1, read = -1, floor = -1;
};
std::map<QString, Figures> g_figures;
double g_lateGap = -1, g_lateShown = -1;

struct Fixture {
    AppEnv env;
    platform::ScriptedDialogs dialogs;
    Quorvel *q = nullptr;
    QComboBox *libraryBox = nullptr;
    QAbstractButton *previousButton = nullptr, *nextButton = nullptr;

    Fixture()
    {
        const QStringList paths = writeDetailDrawings(env.tempDir(), kBigDrawings);
        QStringList lines;
        for (int i = 0; i < kBigLines; ++i)
            lines << paths[i % kBigDrawings] + QStringLiteral(";Standard detail number %1").arg(i + 1);
        env.writeIndex({kDemo, kBig});
        env.writeList(kBig, lines);
        q = env.startMain();
        libraryBox = q->findChild<QComboBox *>(QStringLiteral("Combo1"));
        previousButton = q->findChild<QAbstractButton *>(QStringLiteral("Command2"));
        nextButton = q->findChild<QAbstractButton *>(QStringLiteral("Command3"));
    }

    void pick(const QString &library)
    {
        const int index = libraryBox->findText(library);
        libraryBox->setCurrentIndex(index);
        emit libraryBox->activated(index);
        repaint();
    }

    // What the window has left to do before the user sees the page: the
    // turn's look at the list, its previews, where they come after the
    // turn, and its paint.
    void repaint() const
    {
        while (q->browser()->gestureAwaited() || q->browser()->previewsAwaited())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    }

    QStringList pageDrawings() const
    {
        QStringList out;
        for (int n = 1; n <= 20; ++n)
            if (const QString path = q->browser()->cellDrawing(n); !path.isEmpty())
                out << path;
        return out;
    }
};

std::unique_ptr<Fixture> g_fixture;
Fixture &fixture()
{
    if (!g_fixture)
        g_fixture = std::make_unique<Fixture>();
    return *g_fixture;
}

// The preview reader alone on `paths`, as today's cells would call it.
void readPreviews(const QStringList &paths)
{
    for (const QString &path : paths) {
        try {
            benchmark::DoNotOptimize(dwg::readPreview(path));
        } catch (const dwg::Error &) {
        }
    }
}

// The floor of a turn: the same previews read, fitted to the cells by Qt's
// fast scaling and drawn into a picture of the window's size, one thread.
double floorMs(const QStringList &paths, QSize cell, QSize window)
{
    QImage canvas(window, QImage::Format_RGB32);
    QPainter painter(&canvas);
    QElapsedTimer clock;
    clock.start();
    int n = 0;
    for (const QString &path : paths) {
        try {
            const QImage fitted = dwg::readPreview(path).scaled(cell, Qt::KeepAspectRatio, Qt::FastTransformation);
            painter.drawImage(QPoint(n % 5 * cell.width(), n / 5 * cell.height()), fitted);
        } catch (const dwg::Error &) {
        }
        ++n;
    }
    return clock.nsecsElapsed() / 1e6;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? -1 : values[values.size() / 2];
}

void PageTurn(benchmark::State &state)
{
    const bool demo = state.range(0) == 0;
    Fixture &f = fixture();
    f.pick(demo ? kDemo : kBig);
    QList<double> turns, reads, clicks, floors;
    for (auto _ : state) {
        // Page 1 to 2 and back on the demo library; onwards on the big one.
        QAbstractButton *button = f.nextButton;
        if (demo && !f.previousButton->isEnabled())
            button = f.nextButton;
        else if (demo)
            button = f.previousButton;
        else if (!f.nextButton->isEnabled())
            f.pick(kBig);
        f.q->browser()->previewCache().clear();
        QElapsedTimer clock;
        clock.start();
        button->click();
        const double click = clock.nsecsElapsed() / 1e6;
        f.repaint();
        const double turn = clock.nsecsElapsed() / 1e6;
        clicks.append(click);
        const QStringList shown = f.pageDrawings();
        clock.start();
        readPreviews(shown);
        const double read = clock.nsecsElapsed() / 1e6;
        floors.append(floorMs(shown, f.q->cellWidget(1)->size(), f.q->size()));
        turns.append(turn);
        reads.append(read);
        state.SetIterationTime((turn + read) / 1000);
        if (shown.size() != 20)
            state.SkipWithError("the page shows fewer than twenty drawings");
    }
    Figures &figures = g_figures[demo ? QStringLiteral("demo") : QStringLiteral("big")];
    figures = {median(turns), median(reads)};
    state.counters["turn_ms"] = figures.turn;
    state.counters["read_ms"] = figures.read;
    state.counters["ratio"] = figures.turn / figures.read;
    state.counters["click_ms"] = median(clicks);
    figures.floor = median(floors);
    state.counters["floor_ms"] = figures.floor;
    state.counters["floor_ratio"] = figures.turn / figures.floor;
}
BENCHMARK(PageTurn)->ArgName("library")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(60);

// The longest gap between two services of a 5 ms timer on the window's
// thread while `start` (run from the event loop) and what follows it run,
// until `done`; `took` the time to then, in milliseconds.
double longestStall(const std::function<void()> &start, const std::function<bool()> &done, double *took)
{
    QEventLoop loop;
    QElapsedTimer clock, sinceTick;
    double gap = 0;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        gap = std::max(gap, sinceTick.nsecsElapsed() / 1e6);
        sinceTick.start();
        if (done())
            loop.quit();
    });
    QTimer::singleShot(0, &loop, [&] {
        clock.start();
        sinceTick.start();
        tick.start();
        start();
    });
    loop.exec();
    *took = clock.nsecsElapsed() / 1e6;
    return gap;
}

void LateTurn(benchmark::State &state)
{
    if (qEnvironmentVariableIntValue("QUORVEL_LATE_OPEN_US") <= 0) {
        state.SkipWithError("run under the lateopen preload with QUORVEL_LATE_OPEN_US set");
        return;
    }
    Fixture &f = fixture();
    f.pick(kBig);
    QList<double> gaps, shownTimes;
    for (auto _ : state) {
        if (!f.nextButton->isEnabled())
            f.pick(kBig);
        f.q->browser()->previewCache().clear();
        const int before = f.q->browser()->firstLineShown();
        double shown = 0;
        const double gap = longestStall([&] { f.nextButton->click(); },
                                        [&] {
                                            if (f.q->browser()->gestureAwaited() || f.q->browser()->previewsAwaited())
                                                return false;
                                            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
                                            return true;
                                        },
                                        &shown);
        gaps.append(gap);
        shownTimes.append(shown);
        state.SetIterationTime(shown / 1000);
        if (f.q->browser()->firstLineShown() != before + 20 || f.pageDrawings().size() != 20)
            state.SkipWithError("the turn did not show the next twenty drawings");
    }
    g_lateGap = *std::max_element(gaps.cbegin(), gaps.cend());
    g_lateShown = median(shownTimes);
    state.counters["max_gap_ms"] = g_lateGap;
    state.counters["median_gap_ms"] = median(gaps);
    state.counters["shown_ms"] = g_lateShown;
}
BENCHMARK(LateTurn)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    return runWindowBenchmarks(argc, argv, [] {
        g_fixture.reset();
        const Figures demo = g_figures[QStringLiteral("demo")], big = g_figures[QStringLiteral("big")];
        std::printf("page_turn_ms=%.2f read_ms=%.2f page_turn_ratio=%.2f page_turn_big_ms=%.2f read_big_ms=%.2f "
                    "page_turn_big_ratio=%.2f\n",
                    demo.turn, demo.read, demo.turn / demo.read, big.turn, big.read, big.turn / big.read);
        std::printf("floor_ms=%.2f floor_ratio=%.2f floor_big_ms=%.2f floor_big_ratio=%.2f\n", demo.floor,
                    demo.turn / demo.floor, big.floor, big.turn / big.floor);
        if (g_lateGap >= 0)
            std::printf("late_turn_max_gap_ms=%.1f late_turn_shown_ms=%.1f\n", g_lateGap, g_lateShown);
    });
}
