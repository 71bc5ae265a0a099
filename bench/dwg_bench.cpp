// Costs of the drawing readers per file, beside reading each whole file
// once, and of a page of twenty thumbnails (read, decode, scale) beside the
// same page as the line-keeping stretch cost before its one-pass shrink, a
// smooth scale, and the reading alone. Files are in the page cache after the
// first iteration, as when a user pages.
#include "dwg/dwg.h"
#include "dwg/keeplines.h"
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

using Scale = QImage (*)(const QImage &, QSize);

// The focused and the other cells' line-keeping stretch (modes 1 and 2 take
// the same path).
QImage lineKeeping(const QImage &image, QSize size)
{
    return dwg::stretch(image, size, 2);
}

// The same stretch as it was before its one-pass shrink: the box-by-box
// search when shrinking, a smooth scale otherwise.
QImage lineKeepingBefore(const QImage &image, QSize size)
{
    const bool shrinking = size.width() < image.width() || size.height() < image.height();
    return shrinking ? dwg::keepLinesByBox(image, size)
                     : image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage smooth(const QImage &image, QSize size)
{
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage readOnly(const QImage &image, QSize)
{
    return image;
}

// One grid page: twenty cells of 140 x 110 pixels, no preview cache; each
// preview read, decoded and scaled by `scale`.
void twentyThumbnails(benchmark::State &state, const QStringList &files, Scale scale)
{
    const QSize cell(140, 110);
    for (auto _ : state) {
        for (int i = 0; i < 20; ++i) {
            try {
                const QImage image = dwg::readPreview(files[i % files.size()]);
                benchmark::DoNotOptimize(scale(image, image.size().scaled(cell, Qt::KeepAspectRatio)));
            } catch (const dwg::NoPreview &) {
            }
        }
    }
}

void registerPages(const char *set, const QStringList &files)
{
    const struct {
        const char *name;
        Scale scale;
    } kinds[] = {
        {"twenty_thumbnails", lineKeeping},
        {"twenty_thumbnails_before", lineKeepingBefore},
        {"twenty_thumbnails_smooth", smooth},
        {"twenty_previews_read", readOnly},
    };
    for (const auto &kind : kinds)
        benchmark::RegisterBenchmark((std::string(kind.name) + '/' + set).c_str(), twentyThumbnails, files, kind.scale)
            ->Unit(benchmark::kMillisecond);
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
    registerPages("fixtures", withImages);
    registerPages("demo_library", demoFiles);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
