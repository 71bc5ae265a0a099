// The search window searching all libraries, offscreen: 10 lists of 1,000
// drawings each, every drawing a file of its own written once (so the files
// sit in the page cache), for a keyword that only the stored keywords of one
// drawing in ten hold; neither a name nor a label answers, so every drawing
// is looked into.
//
//   FirstSearch     nothing read yet: every drawing's properties are read
//   RepeatedSearch  the same search again: the stored keywords come from
//                   the window's cache (each file only stat'ed)
// "per_drawing" is the time of one search divided by the drawings searched.
#include "../tests/support/appenv.h"

#include "mkdwg.h"
#include "platform/forms.h"
#include "platform/listbox.h"
#include "platform/messagebox.h"
#include "search/search.h"

#include "windowbench.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>

#include <memory>

namespace {

constexpr int kLibraries = 10;
constexpr int kPerLibrary = 1000;
constexpr int kDrawings = kLibraries * kPerLibrary;

struct Fixture {
    AppEnv env;
    platform::ScriptedDialogs dialogs;
    Search *window = nullptr;

    Fixture()
    {
        QStringList names;
        for (int l = 0; l < kLibraries; ++l) {
            const QString folder = QDir(env.tempDir()).filePath(QStringLiteral("lib%1").arg(l));
            QDir().mkpath(folder);
            QStringList lines;
            for (int i = 0; i < kPerLibrary; ++i) {
                mkdwg::Drawing d;
                d.preview = QImage(64, 48, QImage::Format_RGB32);
                d.preview.fill(Qt::black);
                d.properties.comments = QStringLiteral("Detail %1 of library %2").arg(i).arg(l);
                d.properties.keywords = i % 10 == 0 ? QStringLiteral("steel, needle valve, flange")
                                                    : QStringLiteral("steel, gate valve, flange");
                const QString path = QDir(folder).filePath(QStringLiteral("detail-%1.dwg").arg(i));
                mkdwg::write(path, d);
                lines << path + QStringLiteral(";Standard detail %1").arg(i);
            }
            names << QStringLiteral("Library %1").arg(l);
            env.writeList(names.last(), lines);
        }
        env.writeIndex(names);
        search::Host host;
        host.masterFolder = env.masterDir();
        host.userSettings = env.userIni();
        window = platform::forms::get<Search>(host);
        window->allLibrariesBox->setChecked(true);
        window->keywordBoxes[0]->setText(QStringLiteral("needle"));
    }

    void search()
    {
        window->startSearch();
        if (window->resultList->count() != kDrawings / 10)
            qFatal("the search found %d drawings", int(window->resultList->count()));
    }
};

std::unique_ptr<Fixture> g_fixture;
Fixture &fixture()
{
    if (!g_fixture)
        g_fixture = std::make_unique<Fixture>();
    return *g_fixture;
}

void perDrawing(benchmark::State &state)
{
    state.counters["per_drawing"] =
        benchmark::Counter(kDrawings, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void FirstSearch(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        platform::kept<Search>().storedKeywords.clear();
        state.ResumeTiming();
        f.search();
    }
    perDrawing(state);
}
BENCHMARK(FirstSearch)->Unit(benchmark::kMillisecond);

void RepeatedSearch(benchmark::State &state)
{
    Fixture &f = fixture();
    f.search();
    for (auto _ : state)
        f.search();
    perDrawing(state);
}
BENCHMARK(RepeatedSearch)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runWindowBenchmarks(argc, argv, [] { g_fixture.reset(); });
}
