// The drawing readers beyond the page cache. Libraries live on shared
// folders, so the first page of a library not opened today comes from the
// disk, not from memory. Each "cold" iteration first drops its files from
// the page cache (posix_fadvise DONTNEED needs no special rights) and
// checks with mincore that none of their pages stayed; "warm" runs the same
// work on cached files. Per file: preview and properties together, against
// reading the whole file once; per page: twenty thumbnails (read, decode,
// scale to the cell), each from a different file.
#include "dwg/dwg.h"
#include "dwg/render.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

QString fixturesDir()
{
    const QByteArray env = qgetenv("QUORVEL_FIXTURES");
    return env.isEmpty() ? QStringLiteral(QUORVEL_FIXTURES_DEFAULT) : QString::fromLocal8Bit(env);
}

// Pages of the file still in memory.
qint64 residentPages(int fd, qint64 size)
{
    if (size == 0)
        return 0;
    void *map = mmap(nullptr, size_t(size), PROT_READ, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED)
        return -1;
    const long page = sysconf(_SC_PAGESIZE);
    std::vector<unsigned char> flags(size_t((size + page - 1) / page));
    qint64 resident = -1;
    if (mincore(map, size_t(size), flags.data()) == 0) {
        resident = 0;
        for (unsigned char f : flags)
            resident += f & 1;
    }
    munmap(map, size_t(size));
    return resident;
}

// Drops the file from the page cache; false if pages stayed. A read-ahead
// still under way can bring pages back, so it tries a few times.
bool dropFromCache(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    const qint64 size = lseek(fd, 0, SEEK_END);
    bool dropped = false;
    for (int attempt = 0; attempt < 50 && !dropped; ++attempt) {
        if (attempt)
            usleep(200);
        dropped = posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0 && residentPages(fd, size) == 0;
    }
    ::close(fd);
    return dropped;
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

// Times `work` over `files`; cold runs drop them first, outside the timing.
template <typename Work>
void measure(benchmark::State &state, const QStringList &files, bool cold, Work work)
{
    qint64 bytes = 0;
    for (const QString &path : files)
        bytes += QFileInfo(path).size();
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
    state.counters["file_kb"] = double(bytes) / 1024 / files.size();
}

void registerBoth(const std::string &name, const QStringList &files, void (*work)(const QStringList &),
                  benchmark::TimeUnit unit)
{
    for (const bool cold : {true, false})
        benchmark::RegisterBenchmark(((cold ? "cold/" : "warm/") + name).c_str(),
                                     [=](benchmark::State &s) { measure(s, files, cold, [&] { work(files); }); })
            ->UseManualTime()
            ->Unit(unit);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QDir dir(fixturesDir());
    const QStringList names = dir.entryList({QStringLiteral("*.dwg")}, QDir::Files, QDir::Name);
    // Copies of the fixtures, so that no other program reading the shared
    // ones brings them back into the cache; copied under other names until
    // there are twenty, so that no file of a page is read twice.
    QTemporaryDir copies;
    QStringList page;
    for (int i = 0; page.size() < 20 && !names.isEmpty(); ++i) {
        const QString copy = copies.filePath(QStringLiteral("%1_%2").arg(i).arg(names[i % names.size()]));
        QFile::copy(dir.filePath(names[i % names.size()]), copy);
        page << copy;
    }
    for (int i = 0; i < names.size() && i < page.size(); ++i) {
        const QStringList one{page[i]};
        const std::string n = names[i].toStdString();
        registerBoth("preview_properties/" + n, one,
                     [](const QStringList &f) { previewAndProperties(f.first()); }, benchmark::kMicrosecond);
        registerBoth("wholefile/" + n, one, [](const QStringList &f) { readAllOf(f.first()); },
                     benchmark::kMicrosecond);
    }
    registerBoth("twenty_thumbnails/fixtures", page, twentyThumbnails, benchmark::kMillisecond);
    registerBoth("twenty_wholefiles/fixtures", page, [](const QStringList &f) {
        for (const QString &p : f)
            readAllOf(p);
    }, benchmark::kMillisecond);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
