// Browsing a library of 32,000 drawings in the real main window, offscreen.
// The drawings (1,000 distinct files, each used 32 times) and the list are
// written once, so they sit in the page cache while the clock runs.
//
//   LoadLibrary      the library box's pick: the whole list into the drawing
//                    list, the first twenty thumbnails, caption and count
//   PageTurn/cold    Next on a page whose previews have not been decoded yet
//   PageTurn/warm    Next on a page whose previews are in the preview cache
#include "../tests/support/appenv.h"

#include "app/quorvel.h"
#include "dwg/previewcache.h"
#include "mkdwg.h"
#include "platform/messagebox.h"

#include "windowbench.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>

#include <memory>

namespace {

constexpr int kLines = 32000;
constexpr int kDrawings = 1000;

struct Fixture {
    AppEnv env;
    platform::ScriptedDialogs dialogs;
    Quorvel *q = nullptr;

    Fixture()
    {
        QStringList paths;
        for (int i = 0; i < kDrawings; ++i) {
            mkdwg::Drawing d;
            d.preview = QImage(180, 130, QImage::Format_RGB32);
            d.preview.fill(QColor::fromHsv(i % 360, 180, 220));
            d.properties.comments = QStringLiteral("Detail %1").arg(i);
            const QString path = QDir(env.tempDir()).filePath(QStringLiteral("detail-%1.dwg").arg(i));
            mkdwg::write(path, d);
            paths << path;
        }
        QStringList lines;
        for (int i = 0; i < kLines; ++i)
            lines << paths[i % kDrawings] + QStringLiteral(";Standard detail number %1, sheet %2").arg(i + 1).arg(i % 7);
        env.writeIndex({QStringLiteral("Big")});
        env.writeList(QStringLiteral("Big"), lines);
        q = env.startMain();
        q->libraryBox->addItem(QStringLiteral("Big"));
        q->libraryBox->setCurrentIndex(q->libraryBox->count() - 1);
    }

    void load() { emit q->libraryBox->activated(q->libraryBox->currentIndex()); }
};

// Made on first use and gone before the application object.
std::unique_ptr<Fixture> g_fixture;
Fixture &fixture()
{
    if (!g_fixture)
        g_fixture = std::make_unique<Fixture>();
    return *g_fixture;
}

void LoadLibrary(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state)
        f.load();
    state.counters["drawings"] = f.q->drawingList->count();
}
BENCHMARK(LoadLibrary)->Unit(benchmark::kMillisecond);

void PageTurn(benchmark::State &state)
{
    const bool cold = state.range(0) == 0;
    Fixture &f = fixture();
    f.load();
    for (auto _ : state) {
        state.PauseTiming();
        if (!f.q->nextButton->isEnabled())
            f.load();
        if (cold)
            dwg::PreviewCache::instance().clear();
        state.ResumeTiming();
        f.q->nextButton->click();
    }
}
BENCHMARK(PageTurn)->ArgName("warm")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runWindowBenchmarks(argc, argv, [] { g_fixture.reset(); });
}
