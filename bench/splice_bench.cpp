// A change of a long list: one line removed from a list of 10,000,000 lines
// (a library's list as the editor writes it: locked, checked against the
// version shown, a new file written and synced, put in the list's place,
// the new version's lines found), beside what any durable copy of the same
// file costs: `cp` of the list, then an fsync of the copy. Both run in each
// iteration, one after the other, the file in the page cache.
//
//   Remove/lines:N   time: the Remove; counters: copy_ms (the `cp` and
//                    fsync), ratio (the Remove over the copy), peak_mb (the
//                    most memory the Remove took above what the process held
//                    before it: the lines of the version shown are not in
//                    it, the new version's are)
//
// Run with --benchmark_repetitions=N for the median and the range of the
// runs. Printed last, for scripts (medians of the iterations):
//   remove_ms=... copy_ms=... ratio=... peak_mb=...
#include "library/listchange.h"
#include "library/listfile.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kLines = 10000000;

// A line of the process's status ("VmRSS", "VmHWM") in megabytes.
double statusMb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field) + 1).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return -1;
}

// Starts the process's peak memory again from what it holds now.
bool resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

bool writeList(const QString &path, int lines)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray chunk;
    for (int i = 0; i < lines; ++i) {
        chunk += "/srv/library/drawings/D" + QByteArray::number(i) + ".dwg;Drawing " + QByteArray::number(i) + "\r\n";
        if (chunk.size() > (1 << 20) || i + 1 == lines) {
            if (file.write(chunk) != chunk.size())
                return false;
            chunk.clear();
        }
    }
    return true;
}

// `cp` of `from` to `to`, then `to` synced: milliseconds, -1 on failure.
double durableCopyMs(const QString &from, const QString &to)
{
    QElapsedTimer clock;
    clock.start();
    if (QProcess::execute(QStringLiteral("cp"), {from, to}) != 0)
        return -1;
    const int fd = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    return synced ? clock.nsecsElapsed() / 1e6 : -1;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::vector<double> g_removeMs, g_copyMs, g_ratio, g_peakMb;

void Remove(benchmark::State &state)
{
    const int lines = int(state.range(0));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Drawings.lst"));
    const QString copy = dir.filePath(QStringLiteral("copy.lst"));
    if (!writeList(path, lines)) {
        state.SkipWithError("the list could not be written");
        return;
    }
    library::ListFile list = library::ListFile::atPath(path);
    (void)list.refresh();   // one that cannot be read has no lines, as a case may want
    std::vector<double> removeMs, copyMs, ratio, peakMb;
    for (auto _ : state) {
        const double copied = durableCopyMs(path, copy);
        QFile::remove(copy);
        const library::ListLines shown = list.lines();
        const int count = shown.count(library::View::All);
        const library::ListChange remove = library::ListChange::remove(shown.shownLine(count / 2, library::View::All));
        if (copied < 0 || !resetPeak()) {
            state.SkipWithError("the copy, or the peak memory's reset, failed");
            break;
        }
        const double before = statusMb("VmRSS:");
        QElapsedTimer clock;
        clock.start();
        const library::ListWrite written = list.change(shown, remove);
        const double ms = clock.nsecsElapsed() / 1e6;
        const double peak = statusMb("VmHWM:") - before;
        if (!written.ok() || list.lines().count(library::View::All) != count - 1) {
            state.SkipWithError("the line was not removed");
            break;
        }
        state.SetIterationTime(ms / 1000);
        removeMs.push_back(ms);
        copyMs.push_back(copied);
        ratio.push_back(ms / copied);
        peakMb.push_back(peak);
    }
    if (peakMb.empty())
        return;
    state.counters["copy_ms"] = median(copyMs);
    state.counters["ratio"] = median(ratio);
    state.counters["peak_mb"] = *std::max_element(peakMb.begin(), peakMb.end());
    g_removeMs.insert(g_removeMs.end(), removeMs.begin(), removeMs.end());
    g_copyMs.insert(g_copyMs.end(), copyMs.begin(), copyMs.end());
    g_ratio.insert(g_ratio.end(), ratio.begin(), ratio.end());
    g_peakMb.insert(g_peakMb.end(), peakMb.begin(), peakMb.end());
}
BENCHMARK(Remove)->ArgName("lines")->Arg(kLines)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("remove_ms=%.0f copy_ms=%.0f ratio=%.2f peak_mb=%.0f\n", median(g_removeMs), median(g_copyMs),
                median(g_ratio), median(g_peakMb));
    return 0;
}
