// Start-up as a user meets it: from starting the program (bench_startup_child,
// the program's own start with its own libraries alone) to its main window
// shown and painted with the demo library loaded (the library used last),
// its twenty cells painted with their previews. Each repetition starts the
// program and a reference window, one after the other (which first
// alternates), as fresh processes, each timed by this one from its start to
// the line the child prints once its window is shown and painted; the ratio
// is the program's time over the reference's in the same repetition.
//
// StartUp's reference is a bare Qt window (bench_bare_window); StartUpFloor's
// is the floor, bench_text_window (the bare window with type and one framed
// group, what any window in the program's look pays).
//
// Printed last, for scripts (medians; the ratios' range in brackets):
//   text_window_ms=... floor_ratio=... (min..max)
//   startup_ms=... bare_window_ms=... ratio=... (min..max)
#include "../tests/support/appenv.h"

#include "mkdwg.h"

#include "freshprocess.h"
#include "windowbench.h"

#include <QDir>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

freshprocess::SideBySide g_startUp;   // the program beside the bare window
freshprocess::SideBySide g_floor;     // the program beside the text window

std::unique_ptr<AppEnv> g_env;
AppEnv &env()
{
    if (!g_env) {
        g_env = std::make_unique<AppEnv>();
        // A returning user whose last library was the demo library.
        g_env->setUserSetting(QStringLiteral("LibLoad"), QStringLiteral("LastLoad"),
                              QString::fromLatin1(mkdwg::kDemoLibraryName));
        g_env->setUserSetting(QStringLiteral("LibLoad"), QStringLiteral("del"), QStringLiteral("0"));
    }
    return *g_env;
}

freshprocess::Installation installation()
{
    AppEnv &e = env();
    return {e.appDir(), e.userDir(), e.registryFile(), e.user()};
}

QString sibling(const QString &program)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(program);
}

// The program's start, a fresh process of bench_startup_child (the
// program's own start, with nothing linked that the program does not link):
// milliseconds to its window painted.
double startProgramChild()
{
    return freshprocess::run(sibling(QStringLiteral("bench_startup_child")), installation().arguments(), true);
}

// Each repetition starts the program and `reference`, a sibling window
// program, one after the other (which first alternates), into `pairs`.
void sideBySide(benchmark::State &state, const QString &reference, freshprocess::SideBySide &pairs)
{
    const auto measured = [] { return startProgramChild(); };
    const auto other = [&] { return freshprocess::run(sibling(reference), {}, true); };
    pairs = {};
    for (auto _ : state) {
        const bool measuredFirst = pairs.measured.size() % 2 == 0;
        const double first = measuredFirst ? measured() : other();
        const double second = measuredFirst ? other() : measured();
        const double measuredMs = measuredFirst ? first : second, referenceMs = measuredFirst ? second : first;
        if (measuredMs < 0 || referenceMs < 0) {
            state.SkipWithError("a child process gave no time");
            return;
        }
        pairs.add(measuredMs, referenceMs);
        state.SetIterationTime(measuredMs / 1000);
    }
    state.counters["reference_ms"] = pairs.referenceMs();
    state.counters["ratio"] = pairs.ratio();
}

// A start's time moves by a third from one to the next on a quiet machine
// (the loader, the first faces, the readers' threads). The median of 25
// pairs still moved by 0.06 from one run of a build to the next, more than
// a change of a few milliseconds moves it: the median of this many, less.
constexpr int kPairs = 100;

void StartUp(benchmark::State &state) { sideBySide(state, QStringLiteral("bench_bare_window"), g_startUp); }
BENCHMARK(StartUp)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kPairs);

void StartUpFloor(benchmark::State &state) { sideBySide(state, QStringLiteral("bench_text_window"), g_floor); }
BENCHMARK(StartUpFloor)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kPairs);

} // namespace

int main(int argc, char **argv)
{
    return runWindowBenchmarks(argc, argv, [] {
        g_env.reset();
        if (!g_floor.measured.isEmpty())
            std::printf("text_window_ms=%.1f floor_ratio=%.2f (%.2f..%.2f)\n", g_floor.referenceMs(), g_floor.ratio(),
                        g_floor.minRatio(), g_floor.maxRatio());
        std::printf("startup_ms=%.1f bare_window_ms=%.1f ratio=%.2f (%.2f..%.2f)\n", g_startUp.measuredMs(),
                    g_startUp.referenceMs(), g_startUp.ratio(), g_startUp.minRatio(), g_startUp.maxRatio());
    });
}
