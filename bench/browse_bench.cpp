// Browsing a library of 32,000 drawings in the real main window, offscreen.
// The drawings (1,000 distinct files, each used 32 times) and the list are
// written once, so they sit in the page cache while the clock runs.
//
//   LoadLibrary      the library box's pick: the whole list into the drawing
//                    list, the first twenty thumbnails, caption and count.
//                    cached: the library picked again, so its line starts
//                    and previews are known; uncached: the same work as a
//                    first load in a warm process (another list of the same
//                    lines, previews not yet decoded)
//   FirstLoad        the same pick as the first load of a program just
//                    started: each repetition a fresh process (a child of
//                    this one) whose main window has just been shown
//   FirstPick        the first pick of a program just started, the user a
//                    moment after its window showed, to the window repainted
//                    with the library, over the same lines picked again in
//                    that process (another list of them, no preview decoded
//                    yet): what a process pays once, side by side in each
//                    fresh process; counters first_ms, warm_ms, ratio
//   PageTurn/cold    Next on a page whose previews have not been decoded yet
//   PageTurn/warm    Next on a page whose previews are in the preview cache
//
// Printed last, for scripts (medians):
//   first_load_ms=... repeated_load_ms=... uncached_load_ms=...
//   first_pick_ratio=... (min..max) first_pick_ms=... warm_pick_ms=...
#include "../tests/support/appenv.h"

#include "app/quorvel.h"
#include "jobs/jobs.h"
#include "browse/drawinglist.h"
#include "dwg/previewcache.h"
#include "platform/forms.h"
#include "platform/messagebox.h"

#include "detaildrawings.h"
#include "freshprocess.h"
#include "windowbench.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr int kLines = 32000;
constexpr int kDrawings = 1000;
const QString kLibrary = QStringLiteral("Big");
const QString kTwin = QStringLiteral("Big2");   // the same lines in a list of its own

double g_firstLoadMs = -1, g_repeatedLoadMs = -1, g_uncachedLoadMs = -1;
freshprocess::SideBySide g_firstPick;   // the first pick beside the warm picks

// Starts the main window as the program does, once it is shown.
Quorvel *startWindow(jobs::Jobs &jobs)
{
    Quorvel *q = platform::forms::getOrMake<Quorvel>(jobs);
    QElapsedTimer shown;
    shown.start();
    while (!q->isVisible() && shown.elapsed() < 10000)
        QTest::qWait(5);
    return q;
}

// Picks `library` in the window's library box: the milliseconds of the pick.
double pick(Quorvel *q, const QString &library)
{
    auto *libraryBox = q->findChild<QComboBox *>(QStringLiteral("Combo1"));
    const int index = libraryBox->findText(library);
    libraryBox->setCurrentIndex(index);
    QElapsedTimer clock;
    clock.start();
    emit libraryBox->activated(index);
    return clock.nsecsElapsed() / 1e6;
}

// The pick, to the window repainted with the library: what the window has
// left to do before the user sees it (the list's rows laid out, asking
// where the last row is doing at once what the list would on its next turn
// of the event loop; the window painted) done at once.
double pickToRepaint(Quorvel *q, const QString &library)
{
    QElapsedTimer clock;
    clock.start();
    pick(q, library);
    auto *list = q->findChild<browse::DrawingListView *>(QStringLiteral("List1"));
    list->visualRect(list->model()->index(list->count() - 1, 0));
    list->viewport()->update();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    return clock.nsecsElapsed() / 1e6;
}

// The child of FirstPick: the first pick a moment after the window showed
// (as soon as a user could make it), then the same lines picked warm, the
// two lists in turn with the previews forgotten each time. Prints the first
// pick's milliseconds and the warm picks' median.
void firstAndWarmPicks()
{
    jobs::Jobs jobs;
    Quorvel *q = startWindow(jobs);
    QTest::qWait(300);
    const double first = pickToRepaint(q, kLibrary);
    QList<double> warm;
    for (int i = 0; i < 5; ++i) {
        AppEnv::settle();
        q->browser()->previewCache().clear();
        warm.append(pickToRepaint(q, i % 2 == 0 ? kTwin : kLibrary));
    }
    std::printf("%.3f %.3f\n", first, freshprocess::median(warm));
    // The program ends as main() ends it, its windows gone before its jobs.
    platform::forms::unloadAll();
}

struct Fixture {
    AppEnv env;
    platform::ScriptedDialogs dialogs;
    Quorvel *q = nullptr;
    // The main window's controls, by their designer names.
    QComboBox *libraryBox = nullptr;
    GraphicButton *nextButton = nullptr;

    Fixture()
    {
        const QStringList paths = writeDetailDrawings(env.tempDir(), kDrawings);
        QStringList lines;
        for (int i = 0; i < kLines; ++i)
            lines << paths[i % kDrawings] + QStringLiteral(";Standard detail number %1, sheet %2").arg(i + 1).arg(i % 7);
        env.writeIndex({kLibrary, kTwin});
        env.writeList(kLibrary, lines);
        env.writeList(kTwin, lines);
        q = env.startMain();
        libraryBox = q->findChild<QComboBox *>(QStringLiteral("Combo1"));
        nextButton = q->findChild<GraphicButton *>(QStringLiteral("Command3"));
        libraryBox->setCurrentIndex(libraryBox->findText(kLibrary));
    }

    void load() { emit libraryBox->activated(libraryBox->currentIndex()); }
    // Picks the other of the two libraries with no preview decoded yet.
    void loadUncached()
    {
        q->browser()->previewCache().clear();
        const int other = libraryBox->findText(libraryBox->currentText() == kLibrary ? kTwin : kLibrary);
        libraryBox->setCurrentIndex(other);
    }
};

// Made on first use and gone before the application object.
std::unique_ptr<Fixture> g_fixture;
Fixture &fixture()
{
    if (!g_fixture)
        g_fixture = std::make_unique<Fixture>();
    return *g_fixture;
}

void LoadLibrary(benchmark::State &state)
{
    const bool cached = state.range(0) == 1;
    Fixture &f = fixture();
    QList<double> times;
    for (auto _ : state) {
        if (!cached) {
            state.PauseTiming();
            f.loadUncached();
            state.ResumeTiming();
        }
        QElapsedTimer clock;
        clock.start();
        f.load();
        times.append(clock.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    (cached ? g_repeatedLoadMs : g_uncachedLoadMs) = times[times.size() / 2];
    state.counters["drawings"] = f.q->findChild<browse::DrawingListView *>(QStringLiteral("List1"))->count();
}
BENCHMARK(LoadLibrary)->ArgName("cached")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Each repetition a new program with a user of its own (a first start, so
// no library loads before the pick).
void FirstLoad(benchmark::State &state)
{
    Fixture &f = fixture();
    freshprocess::measure(state, [&] {
        QTemporaryDir user;
        const freshprocess::Installation installation{f.env.appDir(), user.path(), user.filePath(QStringLiteral("registry.ini")),
                                                       f.env.user()};
        return freshprocess::run(QCoreApplication::applicationFilePath(),
                                 QStringList{QStringLiteral("--first-load")} + installation.arguments());
    }, g_firstLoadMs);
}
BENCHMARK(FirstLoad)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);

void FirstPick(benchmark::State &state)
{
    Fixture &f = fixture();
    g_firstPick = {};
    for (auto _ : state) {
        QTemporaryDir user;
        const freshprocess::Installation installation{f.env.appDir(), user.path(), user.filePath(QStringLiteral("registry.ini")),
                                                       f.env.user()};
        const QList<double> figures = freshprocess::runFigures(
            QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--first-pick")} + installation.arguments());
        if (figures.size() != 2 || figures[1] <= 0) {
            state.SkipWithError("the child process gave no times");
            return;
        }
        g_firstPick.add(figures[0], figures[1]);
        state.SetIterationTime(figures[0] / 1000);
    }
    state.counters["first_ms"] = g_firstPick.measuredMs();
    state.counters["warm_ms"] = g_firstPick.referenceMs();
    state.counters["ratio"] = g_firstPick.ratio();
}
BENCHMARK(FirstPick)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);

void PageTurn(benchmark::State &state)
{
    const bool cold = state.range(0) == 0;
    Fixture &f = fixture();
    f.load();
    for (auto _ : state) {
        state.PauseTiming();
        if (!f.nextButton->isEnabled())
            f.load();
        if (cold)
            f.q->browser()->previewCache().clear();
        state.ResumeTiming();
        f.nextButton->click();
    }
}
BENCHMARK(PageTurn)->ArgName("warm")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (argc == 6 && qstrcmp(argv[1], "--first-load") == 0) {
        QApplication app(argc, argv);
        freshprocess::Installation::fromArguments(app.arguments(), 2).use();
        platform::ScriptedDialogs dialogs;
        jobs::Jobs jobs;
        std::printf("%.3f\n", pick(startWindow(jobs), kLibrary));
        // A child that ended with its window loaded crashed as it ended,
        // and so gave no time.
        platform::forms::unloadAll();
        return 0;
    }
    if (argc == 6 && qstrcmp(argv[1], "--first-pick") == 0) {
        QApplication app(argc, argv);
        freshprocess::Installation::fromArguments(app.arguments(), 2).use();
        platform::ScriptedDialogs dialogs;
        firstAndWarmPicks();
        return 0;
    }
    return runWindowBenchmarks(argc, argv, [] {
        g_fixture.reset();
        std::printf("first_load_ms=%.1f repeated_load_ms=%.1f uncached_load_ms=%.1f\n", g_firstLoadMs,
                    g_repeatedLoadMs, g_uncachedLoadMs);
        std::printf("first_pick_ratio=%.2f (%.2f..%.2f) first_pick_ms=%.1f warm_pick_ms=%.1f\n", g_firstPick.ratio(),
                    g_firstPick.minRatio(), g_firstPick.maxRatio(), g_firstPick.measuredMs(), g_firstPick.referenceMs());
    });
}
