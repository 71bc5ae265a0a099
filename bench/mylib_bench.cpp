// Opening the personal library window ("My Lib") when the library used last
// is long: the window shows that library's drawings as it opens.
//
//   OpenMyLib/drawings:N   "My Lib" pressed in a main window just started,
//                          to the personal library window shown and painted;
//                          each repetition a fresh process (a child of this
//                          one), the last library's list file dropped from
//                          the page cache just before the press
//
// Printed last, for scripts (medians):
//   open_4_ms=... open_100000_ms=...
#include "../tests/support/appenv.h"

#include "app/quorvel.h"
#include "jobs/jobs.h"
#include "libedit/mylib.h"
#include "platform/forms.h"
#include "platform/messagebox.h"

#include "freshprocess.h"
#include "pagecache.h"
#include "windowbench.h"

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTest>
#include <QWindow>

#include <cstdio>
#include <map>
#include <memory>

namespace {

const int kSizes[] = {4, 100000};
std::map<int, double> g_openMs;

QString libraryName(int drawings) { return QStringLiteral("Last%1").arg(drawings); }

// The milliseconds from the press to the window's first paint, or -1.
double openInFreshProgram(jobs::Jobs &jobs, const QString &listFile)
{
    Quorvel *q = platform::forms::getOrMake<Quorvel>(jobs);
    QElapsedTimer shown;
    shown.start();
    while (!q->isVisible() && shown.elapsed() < 10000)
        QTest::qWait(5);
    auto *myLibButton = q->findChild<QAbstractButton *>(QStringLiteral("Command8"));   // "&My Lib"
    if (!myLibButton || !dropFromCache(listFile))
        return -1;
    QElapsedTimer clock;
    clock.start();
    myLibButton->click();
    auto *w = platform::forms::find<MyLib>();
    if (!w)
        return -1;
    // The first expose paints the window at once.
    while (!(w->windowHandle() && w->windowHandle()->isExposed()) && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    QCoreApplication::processEvents();
    return clock.nsecsElapsed() / 1e6;
}

struct Fixture {
    AppEnv env;

    Fixture()
    {
        // Two doors of one folder differ only after their folder's path.
        const QString folder = QDir(env.tempDir()).filePath(QStringLiteral("standard details/doors and frames"));
        QStringList names;
        for (int n : kSizes) {
            QStringList lines;
            for (int i = 0; i < n; ++i)
                lines << QStringLiteral("%1/Door_Double_%2.dwg;DOOR_DOUBLE_%2").arg(folder).arg(i, 6, 10, QLatin1Char('0'));
            env.writeList(libraryName(n), lines);
            names << libraryName(n);
        }
        env.writeIndex(names);
    }
};

std::unique_ptr<Fixture> g_fixture;
Fixture &fixture()
{
    if (!g_fixture)
        g_fixture = std::make_unique<Fixture>();
    return *g_fixture;
}

void OpenMyLib(benchmark::State &state)
{
    Fixture &f = fixture();
    const int drawings = int(state.range(0));
    f.env.setUserSetting(QStringLiteral("LibLoad"), QStringLiteral("LastLoad"), libraryName(drawings));
    const freshprocess::Installation installation{f.env.appDir(), f.env.userDir(), f.env.registryFile(), f.env.user()};
    const QString listFile = QDir(f.env.masterDir()).filePath(libraryName(drawings) + QStringLiteral(".lst"));
    freshprocess::measure(state, [&] {
        return freshprocess::run(QCoreApplication::applicationFilePath(),
                                 QStringList{QStringLiteral("--open"), listFile} + installation.arguments());
    }, g_openMs[drawings]);
    state.counters["drawings"] = drawings;
}
BENCHMARK(OpenMyLib)->ArgName("drawings")->Arg(4)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);

} // namespace

int main(int argc, char **argv)
{
    if (argc == 7 && qstrcmp(argv[1], "--open") == 0) {
        QApplication app(argc, argv);
        freshprocess::Installation::fromArguments(app.arguments(), 3).use();
        platform::ScriptedDialogs dialogs;
        jobs::Jobs jobs;
        std::printf("%.3f\n", openInFreshProgram(jobs, app.arguments().at(2)));
        std::fflush(stdout);
        ::_exit(0);
    }
    return runWindowBenchmarks(argc, argv, [] {
        g_fixture.reset();
        std::printf("open_4_ms=%.1f open_100000_ms=%.1f\n", g_openMs[4], g_openMs[100000]);
    });
}
