// The search window searching all libraries, offscreen: ten lists of
// N / 10 drawings each (N = --drawings, 10,000 unless given), every drawing
// a file of its own written once (so the files sit in the page cache), for
// a keyword that only the stored keywords of one drawing in ten hold;
// neither a name nor a label answers, so every drawing is looked into.
// With --open-late-us U the lists name the drawings on a slow share that
// answers each open U microseconds late (slowmount.h; needs FUSE).
//
//   FirstSearch     the first search of the process, in a window just
//                   opened: every drawing's properties are read once
//   RepeatedSearch  the same search again: the stored keywords come from
//                   the window's cache (each file only looked at)
//   StatOnly        the floor: one stat of each of the N drawings
//   FreshSearch     the first search of a program just started (a child
//                   process a repetition, the window opened before the
//                   clock starts), beside OneThreadRead, a child that
//                   opens each drawing on one thread and reads the bytes
//                   the search reads of it (each file is smaller than the
//                   32 KiB the drawing reader takes at once, so: the whole
//                   file), and closes it; the two alternate, five each
//   FreshSearchCpu  the same first search, three children: the processor
//                   time the search's own thread spent on it and that of
//                   the whole process (its readers too), which on a
//                   machine of two cores is what bounds the search
// "per_drawing" is the time of one search divided by the drawings searched;
// "max_gap_ms" the longest the window's thread went without serving a 5 ms
// timer during the search (the search started and awaited from the event
// loop, as a click starts it; stallwatch.h).
//
//   IdleWindow      the same timer for half a second with nothing searched:
//                   the gaps the machine's own load makes
//
// Printed last, for scripts: the peak resident memory of the searches, then
//   drawings=N first_ms=... repeated_ms=... stat_ms=...
//   fresh_ms=... one_thread_read_ms=... fresh_ratio=... fresh_max_gap_ms=...
//   first_max_gap_ms=... idle_max_gap_ms=... first_outside_loop_ms=...
// (medians; the repeated search and the stat floor of five runs).
#include "../tests/search/searchcontrols.h"
#include "../tests/support/appenv.h"

#include "mkdwg.h"
#include "platform/forms.h"
#include "platform/listbox.h"
#include "platform/messagebox.h"
#include "search/search.h"

#include "freshprocess.h"
#include "slowmount.h"
#include "stallwatch.h"
#include "windowbench.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QLineEdit>
#include <QProcess>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kLibraries = 10;
int g_drawings = 10000;
// With --open-late-us, the drawings are reached as on a slow share, each
// open answered that late (slowmount.h).
int g_openLateUs = 0;

// What the summary line reports, in milliseconds (negative: not run).
struct Figures {
    double first = -1, repeated = -1, stat = -1, fresh = -1, read = -1, freshGap = -1, firstGap = -1, idleGap = -1,
           firstOutsideLoop = -1;
} g_figures;

const QString kKeyword = QStringLiteral("needle");

// The drawing files are written with plain writes: the program's own
// writer makes each file durable, which at 100,000 files takes minutes.
void writeDrawing(const QString &path, const mkdwg::Drawing &d)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(mkdwg::build(d)) < 0)
        qFatal("cannot write %s", qPrintable(path));
}

struct Fixture {
    AppEnv env;
    platform::ScriptedDialogs dialogs;
    QList<QByteArray> drawings;   // each drawing's path, for the stat floor
    Search *window = nullptr;
    std::unique_ptr<SlowMount> share;

    // The folder the lists name the drawings in: the one written, or the
    // slow share showing it.
    QString drawingsFolder(const QString &written)
    {
        if (g_openLateUs <= 0)
            return written;
        share = std::make_unique<SlowMount>(written, QDir(env.tempDir()).filePath(QStringLiteral("share")),
                                            SlowMount::Lateness{0, g_openLateUs});
        if (!share->mounted())
            qFatal("the slow share could not be mounted (FUSE missing?)");
        return share->path();
    }

    Fixture()
    {
        const int perLibrary = g_drawings / kLibraries;
        const QString written = QDir(env.tempDir()).filePath(QStringLiteral("drawings"));
        QDir().mkpath(written);
        const QString shown = drawingsFolder(written);
        QStringList names;
        mkdwg::Drawing d;
        d.preview = QImage(64, 48, QImage::Format_RGB32);
        d.preview.fill(Qt::black);
        for (int l = 0; l < kLibraries; ++l) {
            const QString folder = QStringLiteral("lib%1").arg(l);
            QDir(written).mkpath(folder);
            QStringList lines;
            for (int i = 0; i < perLibrary; ++i) {
                d.properties.comments = QStringLiteral("Detail %1 of library %2").arg(i).arg(l);
                d.properties.keywords = i % 10 == 0 ? QStringLiteral("steel, needle valve, flange")
                                                    : QStringLiteral("steel, gate valve, flange");
                const QString name = QStringLiteral("%1/detail-%2.dwg").arg(folder).arg(i);
                writeDrawing(QDir(written).filePath(name), d);
                const QString path = QDir(shown).filePath(name);
                lines << path + QStringLiteral(";Standard detail %1").arg(i);
                drawings << QFile::encodeName(path);
            }
            names << QStringLiteral("Library %1").arg(l);
            env.writeList(names.last(), lines);
        }
        env.writeIndex(names);
        window = openSearch(env.masterDir(), env.userIni(), env.jobs());
        QFile listing(drawingsFile());
        if (!listing.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(listing.fileName()));
        for (const QByteArray &path : std::as_const(drawings))
            listing.write(path + '\n');
    }

    // Every drawing's path, a line each, for the reading child.
    QString drawingsFile() const { return QDir(env.tempDir()).filePath(QStringLiteral("drawings.txt")); }
    freshprocess::Installation installation() const
    {
        return {env.appDir(), env.userDir(), env.registryFile(), env.user()};
    }

    // The search window ready to search every library for the keyword.
    static Search *openSearch(const QString &master, const QString &userIni, jobs::Jobs &jobs)
    {
        search::Host host;
        host.masterFolder = library::MasterFolder(master);
        host.userIni = userIni;
        host.jobs = &jobs;
        Search *window = platform::forms::getOrMake<Search>(host);
        const SearchControls ui(window);
        ui.allLibrariesBox->setChecked(true);
        ui.keywordBoxes[0]->setText(kKeyword);
        return window;
    }

    Stall search() { return searchIn(window); }

    // One search, to its results listed; how long the window's thread went
    // without serving a 5 ms timer meanwhile (stallwatch.h).
    static Stall searchIn(Search *window)
    {
        const int expected = g_drawings / kLibraries / 10 * kLibraries;
        const auto *results = SearchControls(window).resultList;
        const Stall stall = watchStall([&] { window->startSearch(); },
                                       [&] { return !window->searching() && results->count() >= expected; });
        const int found = results->count();
        if (found != expected)
            qFatal("the search found %d drawings, not %d", found, expected);
        return stall;
    }
};

std::unique_ptr<Fixture> g_fixture;
Fixture &fixture()
{
    if (!g_fixture)
        g_fixture = std::make_unique<Fixture>();
    return *g_fixture;
}

// The peak resident memory from here on (the drawings' writing left out).
void resetPeakMemory()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

double peakMemoryMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    return -1;
}

void perDrawing(benchmark::State &state, double maxGapMs = -1)
{
    state.counters["per_drawing"] = benchmark::Counter(
        g_drawings, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    if (maxGapMs >= 0)
        state.counters["max_gap_ms"] = maxGapMs;
}

// Times `run` once per iteration; the median, in milliseconds (other
// programs building on the machine make single runs noisy).
template <class Run> double medianMs(benchmark::State &state, Run run)
{
    QList<double> times;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        run();
        times.append(clock.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times.isEmpty() ? -1 : times[times.size() / 2];
}

void FirstSearch(benchmark::State &state)
{
    Fixture &f = fixture();
    resetPeakMemory();
    Stall stall;
    g_figures.first = medianMs(state, [&] { stall = f.search(); });
    g_figures.firstGap = stall.longestMs;
    g_figures.firstOutsideLoop = stall.outsideLoopMs;
    perDrawing(state, stall.longestMs);
}
BENCHMARK(FirstSearch)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same timer with the search window open and nothing searched, for
// half a second: what the machine's own load makes of the window's gaps.
void IdleWindow(benchmark::State &state)
{
    fixture();
    double gap = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        gap = std::max(gap, watchStall([] {}, [&] { return clock.hasExpired(500); }).longestMs);
    }
    g_figures.idleGap = gap;
    state.counters["max_gap_ms"] = gap;
}
BENCHMARK(IdleWindow)->Unit(benchmark::kMillisecond)->Iterations(1);

void RepeatedSearch(benchmark::State &state)
{
    Fixture &f = fixture();
    f.search();
    double gap = 0;
    g_figures.repeated = medianMs(state, [&] { gap = std::max(gap, f.search().longestMs); });
    perDrawing(state, gap);
}
BENCHMARK(RepeatedSearch)->Unit(benchmark::kMillisecond)->Iterations(5);

void StatOnly(benchmark::State &state)
{
    const Fixture &f = fixture();
    g_figures.stat = medianMs(state, [&] {
        for (const QByteArray &path : f.drawings) {
            struct stat st;
            benchmark::DoNotOptimize(::stat(path.constData(), &st));
        }
    });
    perDrawing(state);
}
BENCHMARK(StatOnly)->Unit(benchmark::kMillisecond)->Iterations(5);

// Runs this program as a child with `arguments` and the installation; the
// numbers it printed, one a line (none when it failed).
QList<double> childFigures(const QStringList &arguments)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                arguments + QStringList{QStringLiteral("--drawings"), QString::number(g_drawings)}
                    + fixture().installation().arguments());
    if (!child.waitForFinished(600000) || child.exitCode() != 0)
        return {};
    QList<double> out;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        bool ok = false;
        const double v = line.trimmed().toDouble(&ok);
        if (ok)
            out.append(v);
    }
    return out;
}

// A program just started searches, and a program just started reads what
// the search reads on one thread, in turn; each side's median.
void FreshSearch(benchmark::State &state)
{
    Fixture &f = fixture();
    QList<double> searches, reads, gaps;
    for (auto _ : state) {
        const QList<double> searched = childFigures({QStringLiteral("--fresh-search")});
        const QList<double> read = childFigures({QStringLiteral("--read-drawings"), f.drawingsFile()});
        if (searched.size() < 2 || read.size() != 1) {
            state.SkipWithError("a child process gave no figures");
            return;
        }
        searches.append(searched[0]);
        gaps.append(searched[1]);
        reads.append(read[0]);
        state.SetIterationTime(searched[0] / 1000);
    }
    g_figures.fresh = freshprocess::median(searches);
    g_figures.read = freshprocess::median(reads);
    g_figures.freshGap = *std::max_element(gaps.cbegin(), gaps.cend());
    state.counters["one_thread_read_ms"] = g_figures.read;
    state.counters["ratio"] = g_figures.fresh / g_figures.read;
    state.counters["max_gap_ms"] = g_figures.freshGap;
    state.counters["search_min_ms"] = *std::min_element(searches.cbegin(), searches.cend());
    state.counters["search_max_ms"] = *std::max_element(searches.cbegin(), searches.cend());
    perDrawing(state);
}
BENCHMARK(FreshSearch)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The first search of a program just started, by the processor time it
// took: the search's own thread, and the whole process.
void FreshSearchCpu(benchmark::State &state)
{
    QList<double> walls, threads, processes;
    for (auto _ : state) {
        const QList<double> searched = childFigures({QStringLiteral("--fresh-search")});
        if (searched.size() != 4) {
            state.SkipWithError("a child process gave no figures");
            return;
        }
        walls.append(searched[0]);
        threads.append(searched[2]);
        processes.append(searched[3]);
        state.SetIterationTime(searched[0] / 1000);
    }
    state.counters["search_thread_cpu_ms"] = freshprocess::median(threads);
    state.counters["process_cpu_ms"] = freshprocess::median(processes);
    state.counters["fresh_ms"] = freshprocess::median(walls);
    perDrawing(state);
}
BENCHMARK(FreshSearchCpu)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// Processor time used so far by this thread (RUSAGE_THREAD) or this
// process (RUSAGE_SELF), in milliseconds.
double cpuMs(int who)
{
    struct rusage usage {};
    ::getrusage(who, &usage);
    const auto ms = [](const timeval &t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// The child of FreshSearch: the first search of this process, then the
// longest gap of the window's 5 ms timer, then the processor time of the search's
// thread and of the whole process (milliseconds, a line each).
int freshSearchChild(const QStringList &args)
{
    const freshprocess::Installation installation = freshprocess::Installation::fromArguments(args, 2);
    installation.use();
    platform::ScriptedDialogs dialogs;
    jobs::Jobs jobs;
    Search *window = Fixture::openSearch(
        installation.appDir, QDir(installation.userDir).filePath(installation.user + QStringLiteral(".ini")), jobs);
    const double threadBefore = cpuMs(RUSAGE_THREAD), processBefore = cpuMs(RUSAGE_SELF);
    QElapsedTimer clock;
    clock.start();
    const double gap = Fixture::searchIn(window).longestMs;
    const double wall = clock.nsecsElapsed() / 1e6;
    std::printf("%.3f\n%.3f\n%.3f\n%.3f\n", wall, gap, cpuMs(RUSAGE_THREAD) - threadBefore,
                cpuMs(RUSAGE_SELF) - processBefore);
    std::fflush(stdout);
    ::_exit(0);   // nothing of the program's own ending is measured or waited for
}

// The other child: each drawing named in `listing` opened, read as the
// search reads it (from its start, 32 KiB at most) and closed, on one thread.
int readDrawingsChild(const QString &listing)
{
    QFile f(listing);
    if (!f.open(QIODevice::ReadOnly))
        return 1;
    QList<QByteArray> paths = f.readAll().split('\n');
    paths.removeAll(QByteArray());
    std::vector<char> buffer(32 * 1024);
    qint64 bytes = 0;
    QElapsedTimer clock;
    clock.start();
    for (const QByteArray &path : std::as_const(paths)) {
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return 1;
        bytes += ::pread(fd, buffer.data(), buffer.size(), 0);
        ::close(fd);
    }
    std::printf("%.3f\n", clock.nsecsElapsed() / 1e6);
    return bytes > 0 ? 0 : 1;
}

// Takes "NAME N" (or "NAME=N") out of the arguments: N, or -1 without it.
int takeNumberArgument(int &argc, char **argv, const QByteArray &name)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        QByteArray value;
        int used = 0;
        if (arg == name && i + 1 < argc)
            value = argv[i + 1], used = 2;
        else if (arg.startsWith(name + '='))
            value = arg.mid(name.size() + 1), used = 1;
        if (!used)
            continue;
        bool ok = false;
        const int number = value.toInt(&ok);
        if (!ok || number < 0)
            qFatal("%s takes a number", name.constData());
        std::copy(argv + i + used, argv + argc + 1, argv + i);
        argc -= used;
        return number;
    }
    return -1;
}

void takeArguments(int &argc, char **argv)
{
    if (const int drawings = takeNumberArgument(argc, argv, "--drawings"); drawings >= 0) {
        if (drawings < kLibraries * 10)
            qFatal("--drawings takes a number of drawings, at least %d", kLibraries * 10);
        g_drawings = drawings - drawings % (kLibraries * 10);
    }
    g_openLateUs = std::max(0, takeNumberArgument(argc, argv, "--open-late-us"));
}

} // namespace

int main(int argc, char **argv)
{
    takeArguments(argc, argv);
    // A child never runs the benchmarks (each of which starts children).
    if (argc > 1 && qstrcmp(argv[1], "--fresh-search") == 0) {
        if (argc != 6)
            return 2;
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        return freshSearchChild(app.arguments());
    }
    if (argc > 1 && qstrcmp(argv[1], "--read-drawings") == 0)
        return argc == 7 ? readDrawingsChild(QString::fromLocal8Bit(argv[2])) : 2;
    return runWindowBenchmarks(argc, argv, [] {
        std::printf("peak_rss_mb=%.1f\n", peakMemoryMb());
        std::printf("drawings=%d first_ms=%.0f repeated_ms=%.0f stat_ms=%.1f\n", g_drawings, g_figures.first,
                    g_figures.repeated, g_figures.stat);
        std::printf("fresh_ms=%.0f one_thread_read_ms=%.0f fresh_ratio=%.2f fresh_max_gap_ms=%.1f\n", g_figures.fresh,
                    g_figures.read, g_figures.fresh / g_figures.read, g_figures.freshGap);
        std::printf("first_max_gap_ms=%.1f idle_max_gap_ms=%.1f first_outside_loop_ms=%.1f\n", g_figures.firstGap,
                    g_figures.idleGap, g_figures.firstOutsideLoop);
        std::fflush(stdout);
        g_fixture.reset();
    });
}
