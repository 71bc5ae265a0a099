// Costs of the drawing readers per file, beside reading each whole file
// once, and of a page of twenty thumbnails (read, decode, scale). Files are
// in the page cache after the first iteration, as when a user pages.
#include "dwg/dwg.h"
#include "dwg/render.h"
#include "mkdwg.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QString fixturesDir()
{
    const QByteArray env = qgetenv("QUORVEL_FIXTURES");
    return env.isEmpty() ? QStringLiteral(QUORVEL_FIXTURES_DEFAULT) : QString::fromLocal8Bit(env);
}

void previewOf(benchmark::State &state, const QString &path)
{
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(dwg::readPreview(path));
        } catch (const dwg::NoPreview &) {
        }
    }
}

void propertiesOf(benchmark::State &state, const QString &path)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(dwg::readProperties(path));
}

void wholeFile(benchmark::State &state, const QString &path)
{
    for (auto _ : state) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(f.readAll());
    }
}

// One grid page: twenty cells of 140 x 110 pixels, no preview cache.
void twentyThumbnails(benchmark::State &state, const QStringList &files)
{
    const QSize cell(140, 110);
    for (auto _ : state) {
        for (int i = 0; i < 20; ++i) {
            try {
                const QImage image = dwg::readPreview(files[i % files.size()]);
                benchmark::DoNotOptimize(dwg::stretch(image, image.size().scaled(cell, Qt::KeepAspectRatio), 2));
            } catch (const dwg::NoPreview &) {
            }
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QDir dir(fixturesDir());
    QStringList withImages;
    for (const QString &name : dir.entryList({QStringLiteral("*.dwg")}, QDir::Files, QDir::Name)) {
        const QString path = dir.filePath(name);
        const std::string n = name.toStdString();
        benchmark::RegisterBenchmark(("preview/" + n).c_str(), previewOf, path)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("properties/" + n).c_str(), propertiesOf, path)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("wholefile/" + n).c_str(), wholeFile, path)->Unit(benchmark::kMicrosecond);
        withImages << path;
    }
    QTemporaryDir demo;
    mkdwg::writeDemoLibrary(demo.path());
    const QStringList demoFiles = [&] {
        QStringList out;
        const QDir d(demo.filePath(QStringLiteral("demo")));
        for (const QString &n : d.entryList({QStringLiteral("*.dwg")}, QDir::Files, QDir::Name).mid(0, 20))
            out << d.filePath(n);
        return out;
    }();
    benchmark::RegisterBenchmark("twenty_thumbnails/fixtures", twentyThumbnails, withImages)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("twenty_thumbnails/demo_library", twentyThumbnails, demoFiles)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
