// The drawing readers beyond the page cache and beyond a warm process.
// Libraries live on shared folders, so the first page of a library not
// opened today comes from the disk, not from memory; and a drawing is often
// read once by a program that has just started, not a thousand times by
// one that has read it before.
//
//   cold/...        in this process, each file first dropped from the page
//                   cache (posix_fadvise DONTNEED needs no special rights;
//                   mincore checks that no page stayed)
//   warm/...        in this process, the files cached
//   first/...       one read in a fresh process (a child of this one per
//                   repetition; only the read is timed), the file cached
//   first_cold/...  the same with the file dropped from the page cache
//
// Per file: preview and properties together, against reading the whole file
// once; per page: twenty thumbnails (read, decode, scale to the cell), each
// from a different file. The drawings are the shared fixtures when they are
// there (QUORVEL_FIXTURES, else ../shared/fixtures/dwg); the page falls back
// to the demo library's drawings without them.
#include "dwg/dwg.h"
#include "dwg/render.h"
#include "mkdwg.h"

#include "pagecache.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <unistd.h>

namespace {

constexpr int kFreshRepetitions = 15;

QString fixturesDir()
{
    const QByteArray env = qgetenv("QUORVEL_FIXTURES");
    return env.isEmpty() ? QStringLiteral(QUORVEL_FIXTURES_DEFAULT) : QString::fromLocal8Bit(env);
}

void readAllOf(const QString &path)
{
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        benchmark::DoNotOptimize(f.readAll());
}

void previewAndProperties(const QString &path)
{
    try {
        benchmark::DoNotOptimize(dwg::readPreview(path));
    } catch (const dwg::NoPreview &) {
    }
    benchmark::DoNotOptimize(dwg::readProperties(path));
}

// One grid page: twenty cells of 140 x 110 pixels, scaled as the cells do.
void twentyThumbnails(const QStringList &files)
{
    const QSize cell(140, 110);
    for (const QString &path : files) {
        try {
            const QImage image = dwg::readPreview(path);
            benchmark::DoNotOptimize(dwg::stretch(image, image.size().scaled(cell, Qt::KeepAspectRatio), 2));
        } catch (const dwg::NoPreview &) {
        }
    }
}

void twentyWholeFiles(const QStringList &files)
{
    for (const QString &path : files)
        readAllOf(path);
}

struct Work {
    const char *name;
    void (*run)(const QString &);
};
constexpr Work kPerFile[] = {{"preview_properties", previewAndProperties}, {"wholefile", readAllOf}};

qint64 sizeOf(const QStringList &files)
{
    qint64 bytes = 0;
    for (const QString &path : files)
        bytes += QFileInfo(path).size();
    return bytes;
}

// Times `work` over `files`; cold runs drop them first, outside the timing.
void measure(benchmark::State &state, const QStringList &files, bool cold, const std::function<void()> &work)
{
    for (auto _ : state) {
        for (const QString &path : files) {
            if (cold && !dropFromCache(path)) {
                state.SkipWithError("a file stayed in the page cache");
                return;
            }
        }
        const auto start = std::chrono::steady_clock::now();
        work();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["file_kb"] = double(sizeOf(files)) / 1024 / files.size();
}

// The child's side of a first/ row: one piece of work on one file, timed
// alone, its seconds written to stdout.
int runOnce(const QString &work, bool cold, const QString &path)
{
    for (const Work &w : kPerFile) {
        if (work != QLatin1String(w.name))
            continue;
        if (cold && !dropFromCache(path))
            return 2;
        const auto start = std::chrono::steady_clock::now();
        w.run(path);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%.9f\n", seconds);
        return 0;
    }
    return 1;
}

// The parent's side: each repetition a fresh process.
void measureFresh(benchmark::State &state, const QString &work, bool cold, const QString &path)
{
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--once"), work, cold ? QStringLiteral("cold") : QStringLiteral("warm"), path});
        bool ok = false;
        double seconds = 0;
        if (child.waitForFinished(60000) && child.exitCode() == 0)
            seconds = child.readAllStandardOutput().trimmed().toDouble(&ok);
        if (!ok) {
            state.SkipWithError("the child process gave no time");
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["file_kb"] = double(QFileInfo(path).size()) / 1024;
}

void registerPerFile(const QString &name, const QString &path)
{
    for (const Work &w : kPerFile) {
        const std::string row = std::string(w.name) + '/' + name.toStdString();
        for (const bool cold : {true, false})
            benchmark::RegisterBenchmark(((cold ? "cold/" : "warm/") + row).c_str(), [=](benchmark::State &s) {
                measure(s, {path}, cold, [&] { w.run(path); });
            })->UseManualTime()->Unit(benchmark::kMicrosecond);
    }
    const QString work = QString::fromLatin1(kPerFile[0].name);
    for (const bool cold : {false, true})
        benchmark::RegisterBenchmark(((cold ? "first_cold/" : "first/") + work.toStdString() + '/' + name.toStdString()).c_str(),
                                     measureFresh, work, cold, path)
            ->UseManualTime()->Iterations(kFreshRepetitions)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("first_cold/wholefile/" + name.toStdString()).c_str(), measureFresh,
                                 QString::fromLatin1(kPerFile[1].name), true, path)
        ->UseManualTime()->Iterations(kFreshRepetitions)->Unit(benchmark::kMicrosecond);
}

void registerPage(const char *set, const QStringList &page)
{
    const struct {
        const char *name;
        void (*run)(const QStringList &);
    } kinds[] = {{"twenty_thumbnails/", twentyThumbnails}, {"twenty_wholefiles/", twentyWholeFiles}};
    for (const auto &kind : kinds)
        for (const bool cold : {true, false})
            benchmark::RegisterBenchmark(((cold ? "cold/" : "warm/") + std::string(kind.name) + set).c_str(),
                                         [=](benchmark::State &s) { measure(s, page, cold, [&] { kind.run(page); }); })
                ->UseManualTime()->Unit(benchmark::kMillisecond);
}

// Copies of `files` under new names until there are twenty, so that no
// other program reading the originals brings them back into the cache and
// no file of a page is read twice.
QStringList copies(const QStringList &files, const QTemporaryDir &into)
{
    QStringList out;
    for (int i = 0; out.size() < 20 && !files.isEmpty(); ++i) {
        const QFileInfo source(files[i % files.size()]);
        const QString copy = into.filePath(QStringLiteral("%1_%2").arg(i).arg(source.fileName()));
        QFile::copy(source.filePath(), copy);
        out << copy;
    }
    return out;
}

QStringList drawingsIn(const QString &folder)
{
    QStringList out;
    const QDir dir(folder);
    for (const QString &name : dir.entryList({QStringLiteral("*.dwg")}, QDir::Files, QDir::Name))
        out << dir.filePath(name);
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc == 5 && qstrcmp(argv[1], "--once") == 0)
        return runOnce(QString::fromLatin1(argv[2]), qstrcmp(argv[3], "cold") == 0, QString::fromLocal8Bit(argv[4]));

    const QStringList fixtures = drawingsIn(fixturesDir());
    QTemporaryDir scratch;
    QStringList page = copies(fixtures, scratch);
    for (int i = 0; i < fixtures.size() && i < page.size(); ++i)
        registerPerFile(QFileInfo(fixtures[i]).fileName(), page[i]);
    if (fixtures.isEmpty()) {
        std::fprintf(stderr, "No fixture drawings in %s: the per-file rows are skipped and the page is made "
                             "of the demo library's drawings.\n", qPrintable(fixturesDir()));
        mkdwg::writeDemoLibrary(scratch.filePath(QStringLiteral("demo")));
        page = copies(drawingsIn(scratch.filePath(QStringLiteral("demo/demo"))), scratch);
    }
    registerPage(fixtures.isEmpty() ? "demo_library" : "fixtures", page);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
