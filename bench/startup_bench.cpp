// Start-up as a user meets it: from starting the program to its main window
// shown and painted with the demo library loaded (the library used last),
// its twenty cells painted with their previews,
// beside a bare Qt window (bench_bare_window) measured the same way. Each
// repetition starts both, one after the other (which first alternates), as
// fresh processes, each timed by this one from its start to the line the
// child prints once its window is shown; the ratio is the program's time
// over the bare window's in the same repetition.
//
// Its floor, measured the same way: bench_text_window (the bare window with
// type and one framed group, what any window in the program's look pays)
// beside the bare window.
//
// Printed last, for scripts (medians; the ratios' range in brackets):
//   text_window_ms=... floor_ratio=... (min..max)
//   startup_ms=... bare_window_ms=... ratio=... (min..max)
#include "../tests/support/appenv.h"

#include "app/program.h"
#include "app/quorvel.h"
#include "mkdwg.h"
#include "platform/forms.h"

#include "freshprocess.h"
#include "shownwatch.h"
#include "windowbench.h"

#include <QApplication>
#include <QDir>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

freshprocess::SideBySide g_startUp;   // the program beside the bare window
freshprocess::SideBySide g_floor;     // the text window beside the bare window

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

// Each repetition starts `measured` and the bare window, one after the
// other (which first alternates), into `pairs`.
template <class Start> void sideBySide(benchmark::State &state, Start measured, freshprocess::SideBySide &pairs)
{
    const auto bare = [] { return freshprocess::run(sibling(QStringLiteral("bench_bare_window")), {}, true); };
    pairs = {};
    for (auto _ : state) {
        const bool measuredFirst = pairs.measured.size() % 2 == 0;
        const double first = measuredFirst ? measured() : bare();
        const double second = measuredFirst ? bare() : measured();
        const double measuredMs = measuredFirst ? first : second, bareMs = measuredFirst ? second : first;
        if (measuredMs < 0 || bareMs < 0) {
            state.SkipWithError("a child process gave no time");
            return;
        }
        pairs.add(measuredMs, bareMs);
        state.SetIterationTime(measuredMs / 1000);
    }
    state.counters["bare_window_ms"] = pairs.referenceMs();
    state.counters["ratio"] = pairs.ratio();
}

void StartUp(benchmark::State &state)
{
    const QStringList arguments = QStringList{QStringLiteral("--child")} + installation().arguments();
    sideBySide(state, [&] { return freshprocess::run(QCoreApplication::applicationFilePath(), arguments, true); },
               g_startUp);
}
BENCHMARK(StartUp)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);

void StartUpFloor(benchmark::State &state)
{
    sideBySide(state, [] { return freshprocess::run(sibling(QStringLiteral("bench_text_window")), {}, true); },
               g_floor);
}
BENCHMARK(StartUpFloor)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);

// The main window once its cells show their previews (nullptr before): the
// window's first paint is not the end of a start the user can use.
const QWidget *cellsShown()
{
    const Quorvel *q = platform::forms::find<Quorvel>();
    return q && q->isVisible() && !q->browser()->previewsAwaited() ? q : nullptr;
}

// The child: the program's own start, in the installation given, to its
// window painted with the cells' previews in it.
int startProgram(int argc, char **argv)
{
    QApplication app(argc, argv);
    freshprocess::Installation::fromArguments(app.arguments(), 2).use();
    program::prepare();
    const ShownWatch watch([] { return platform::forms::find<Quorvel>(); }, [] { return cellsShown() != nullptr; });
    platform::forms::get<Quorvel>();
    return app.exec();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 6 && qstrcmp(argv[1], "--child") == 0)
        return startProgram(argc, argv);
    return runWindowBenchmarks(argc, argv, [] {
        g_env.reset();
        if (!g_floor.measured.isEmpty())
            std::printf("text_window_ms=%.1f floor_ratio=%.2f (%.2f..%.2f)\n", g_floor.measuredMs(), g_floor.ratio(),
                        g_floor.minRatio(), g_floor.maxRatio());
        std::printf("startup_ms=%.1f bare_window_ms=%.1f ratio=%.2f (%.2f..%.2f)\n", g_startUp.measuredMs(),
                    g_startUp.referenceMs(), g_startUp.ratio(), g_startUp.minRatio(), g_startUp.maxRatio());
    });
}
