// A change of the library index: the work done while the index's lock is
// held, which every other Quorvel changing the same master folder waits for.
//
//   ReplaceSection/names:N/after:M  the [Library] section of N names
//                                   replaced in a settings file read into
//                                   memory, M lines following the section
//   IndexChange/names:N/after:M     a whole change of such an index on disk
//                                   (one name added or taken away in turn):
//                                   lock, read, replace, write, rename
//
// An ordinary index is tens of names with a few sections after it; the
// largest rows are an index grown by a program that wrote it carelessly.
#include "library/index.h"
#include "library/masterfolder.h"
#include "filecore/profiletext.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

QStringList libraryNames(int count)
{
    QStringList names;
    for (int k = 0; k < count; ++k)
        names << QStringLiteral("Library %1").arg(k, 5, 10, QLatin1Char('0'));
    return names;
}

// A settings file whose [Library] section holds `names`, followed by the
// option sections and `after` blank lines.
QStringList settingsLines(const QStringList &names, int after)
{
    QStringList lines{QStringLiteral("[Path]"), QStringLiteral("QVLpath=/srv/libraries"), QStringLiteral("[Library]"),
                      QStringLiteral(" "), QStringLiteral("libnum=%1").arg(names.size())};
    for (qsizetype k = 0; k < names.size(); ++k)
        lines << QStringLiteral("lib%1=%2").arg(k + 1).arg(names[k]);
    lines << QStringLiteral("[libload]") << QStringLiteral("fds=1") << QStringLiteral("[FileLog]")
          << QStringLiteral("WriteLog=0");
    for (int i = 0; i < after; ++i)
        lines << QString();
    return lines;
}

QStringList sectionOf(const QStringList &names)
{
    QStringList entries{QStringLiteral(" "), QStringLiteral("libnum=%1").arg(names.size())};
    for (qsizetype k = 0; k < names.size(); ++k)
        entries << QStringLiteral("lib%1=%2").arg(k + 1).arg(names[k]);
    return entries;
}

void ReplaceSection(benchmark::State &state)
{
    const QStringList names = libraryNames(int(state.range(0)));
    const platform::ProfileText file{settingsLines(names, int(state.range(1)))};
    const QStringList entries = sectionOf(names + QStringList{QStringLiteral("New")});
    for (auto _ : state) {
        platform::ProfileText changed = file;
        changed.replaceSection(QStringLiteral("Library"), entries);
        benchmark::DoNotOptimize(changed.lines.size());
    }
}
BENCHMARK(ReplaceSection)->ArgNames({"names", "after"})->Args({20, 4})->Args({200, 4})->Args({5000, 100000})
    ->Unit(benchmark::kMicrosecond);

void IndexChange(benchmark::State &state)
{
    QTemporaryDir dir;
    const QStringList names = libraryNames(int(state.range(0)));
    QFile ini(dir.filePath(QStringLiteral("Quorvel.ini")));
    if (!ini.open(QIODevice::WriteOnly) || ini.write(settingsLines(names, int(state.range(1))).join("\r\n").toUtf8()) < 0) {
        state.SkipWithError("the index could not be written");
        return;
    }
    ini.close();
    const library::MasterFolder master(dir.path());
    bool add = true;
    for (auto _ : state) {
        const auto written = library::changeIndex(master, [add](QStringList &n, QString *) {
            if (add)
                n.append(QStringLiteral("New"));
            else
                n.removeAll(QStringLiteral("New"));
            return true;
        });
        if (!written || written->size() != names.size() + (add ? 1 : 0)) {
            state.SkipWithError("the index was not changed");
            break;
        }
        add = !add;
    }
}
BENCHMARK(IndexChange)->ArgNames({"names", "after"})->Args({20, 4})->Args({5000, 100000})->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
