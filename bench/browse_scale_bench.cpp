// How browsing grows with the library, in the real main window offscreen.
// The lists name 100 drawings over and over, so every thumbnail but the
// first few comes from the preview cache and the figures are the list's.
//
//   PageTurn/lines:N   Next on a library of N lines (1,000 or 1,000,000)
//   CellClick/lines:N  a click on another cell of the page shown
//   RepeatedPick/lines:N  the library shown picked again in the library
//                      box, to the window repainted with it (the list's
//                      rows laid out for the paint); counter pick_ms: to
//                      the pick's return alone
//   LongLineClick      a click on the cell whose list line is 100 MB long
//   PeakMemory/picks:K a program just started picks the 1,000,000-line
//                      library K times: its peak resident memory (MB)
//
// Printed last, for scripts:
//   page_turn_ratio=... cell_click_ratio=... (1,000,000 lines over 1,000)
//   long_line_click_ms=... repeated_pick_ms=... (1,000,000 lines)
//   repeated_pick_ratio=... (1,000,000 lines over 1,000)
#include "../tests/support/appenv.h"

#include "app/quorvel.h"
#include "jobs/jobs.h"
#include "browse/drawinglist.h"
#include "browse/librarybrowser.h"
#include "platform/messagebox.h"

#include "detaildrawings.h"
#include "freshprocess.h"
#include "windowbench.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <map>
#include <memory>


namespace {

constexpr int kDrawings = 100;
const QString kLongLine = QStringLiteral("LongLine");
const QString kHuge = QStringLiteral("Lines1000000");

QString libraryOf(int lines) { return QStringLiteral("Lines%1").arg(lines); }

std::map<QString, double> g_medians;

// Writes `lines` lines naming `drawings` in turn, straight to the file: a
// list of a million lines is not built in memory first.
void writeBigList(const QString &file, const QStringList &drawings, int lines)
{
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(file));
    QByteArray chunk;
    for (int i = 0; i < lines; ++i) {
        chunk += drawings[i % drawings.size()].toUtf8() + ";Standard detail number " + QByteArray::number(i + 1) + "\r\n";
        if (chunk.size() > (1 << 20)) {
            out.write(chunk);
            chunk.clear();
        }
    }
    out.write(chunk);
}

// Three drawings, the second on a line of 100 MB: its path is followed by
// 100 MB of blanks (a sparse run of the file would read as NUL bytes; blanks
// are what an editor leaves), then its label.
void writeLongLineList(const QString &file, const QString &drawing)
{
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(file));
    out.write(drawing.toUtf8() + ";First\r\n" + drawing.toUtf8());
    const QByteArray blanks(1 << 20, ' ');
    for (int i = 0; i < 100; ++i)
        out.write(blanks);
    out.write(";Long\r\n" + drawing.toUtf8() + ";Third\r\n");
}

struct Fixture {
    AppEnv env;
    platform::ScriptedDialogs dialogs;
    Quorvel *q = nullptr;
    QComboBox *libraryBox = nullptr;

    Fixture()
    {
        const QStringList paths = writeDetailDrawings(env.tempDir(), kDrawings);
        env.writeIndex({libraryOf(1000), kHuge, kLongLine});
        writeBigList(QDir(env.masterDir()).filePath(libraryOf(1000) + ".lst"), paths, 1000);
        writeBigList(QDir(env.masterDir()).filePath(kHuge + ".lst"), paths, 1000000);
        writeLongLineList(QDir(env.masterDir()).filePath(kLongLine + ".lst"), paths.first());
    }

    void pick(const QString &library)
    {
        if (!q) {
            q = env.startMain();
            libraryBox = q->findChild<QComboBox *>(QStringLiteral("Combo1"));
        }
        const int index = libraryBox->findText(library);
        libraryBox->setCurrentIndex(index);
        emit libraryBox->activated(index);
    }
};

std::unique_ptr<Fixture> g_fixture;
Fixture &fixture()
{
    if (!g_fixture)
        g_fixture = std::make_unique<Fixture>();
    return *g_fixture;
}

// Times each repetition of `step` and keeps the median under `name`.
template <class Step> void timeSteps(benchmark::State &state, const QString &name, Step step)
{
    QList<double> times;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        step();
        const double ms = clock.nsecsElapsed() / 1e6;
        state.SetIterationTime(ms / 1000);
        times.append(ms);
    }
    std::sort(times.begin(), times.end());
    g_medians[name] = times[times.size() / 2];
}

void PageTurn(benchmark::State &state)
{
    const int lines = int(state.range(0));
    Fixture &f = fixture();
    f.pick(libraryOf(lines));
    auto *next = f.q->findChild<QAbstractButton *>(QStringLiteral("Command3"));
    // The first pages, once, so every preview is in the cache.
    for (int i = 0; i < 6 && next->isEnabled(); ++i)
        next->click();
    timeSteps(state, QStringLiteral("page%1").arg(lines), [&] {
        if (!next->isEnabled())
            f.pick(libraryOf(lines));
        next->click();
    });
}
BENCHMARK(PageTurn)->ArgName("lines")->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseManualTime();

void CellClick(benchmark::State &state)
{
    const int lines = int(state.range(0));
    Fixture &f = fixture();
    f.pick(libraryOf(lines));
    int cell = 0;
    timeSteps(state, QStringLiteral("cell%1").arg(lines), [&] { f.q->browser()->selectCell(cell++ % 20 + 1); });
}
BENCHMARK(CellClick)->ArgName("lines")->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseManualTime();

void RepeatedPick(benchmark::State &state)
{
    const int lines = int(state.range(0));
    Fixture &f = fixture();
    f.pick(libraryOf(lines));
    // The first pick's leftovers (its posted work, its layout) done first.
    AppEnv::settle();
    auto *list = f.q->findChild<browse::DrawingListView *>(QStringLiteral("List1"));
    QList<double> picks;
    timeSteps(state, QStringLiteral("pick%1").arg(lines), [&] {
        QElapsedTimer clock;
        clock.start();
        f.pick(libraryOf(lines));
        picks.append(clock.nsecsElapsed() / 1e6);
        // What the window has left to do before the user sees the library:
        // the list's rows laid out (asking where the last row is does at
        // once what the list would on its next turn of the event loop), and
        // the window repainted, the list with its rows afresh.
        list->visualRect(list->model()->index(list->count() - 1, 0));
        list->viewport()->update();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    });
    std::sort(picks.begin(), picks.end());
    state.counters["pick_ms"] = picks[picks.size() / 2];
}
BENCHMARK(RepeatedPick)->ArgName("lines")->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseManualTime();

void LongLineClick(benchmark::State &state)
{
    Fixture &f = fixture();
    f.pick(kLongLine);
    QList<double> times;
    for (auto _ : state) {
        // Cell 1 first, so each click on cell 2 (the long line) is a new selection.
        f.q->browser()->selectCell(1);
        QElapsedTimer clock;
        clock.start();
        f.q->browser()->selectCell(2);
        times.append(clock.nsecsElapsed() / 1e6);
        state.SetIterationTime(times.last() / 1000);
    }
    std::sort(times.begin(), times.end());
    g_medians[QStringLiteral("longline")] = times[times.size() / 2];
}
BENCHMARK(LongLineClick)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// In a program just started: picks the million-line library `picks` times
// and prints its peak resident memory in MB.
int peakChild(const QStringList &args)
{
    freshprocess::Installation::fromArguments(args, 3).use();
    platform::ScriptedDialogs dialogs;
    jobs::Jobs jobs;
    Quorvel *q = platform::forms::getOrMake<Quorvel>(jobs);
    QElapsedTimer shown;
    shown.start();
    while (!q->isVisible() && shown.elapsed() < 60000)
        QTest::qWait(5);
    auto *libraryBox = q->findChild<QComboBox *>(QStringLiteral("Combo1"));
    const int index = libraryBox->findText(kHuge);
    for (int i = 0; i < args.value(2).toInt(); ++i) {
        libraryBox->setCurrentIndex(index);
        emit libraryBox->activated(index);
        QTest::qWait(20);
    }
    // A pick that loaded nothing measures nothing.
    if (q->findChild<browse::DrawingListView *>(QStringLiteral("List1"))->count() != 1000000)
        return 1;
    freshprocess::printPeakMb();
    return 0;
}

void PeakMemory(benchmark::State &state)
{
    Fixture &f = fixture();
    double peak = -1;
    for (auto _ : state) {
        const freshprocess::Installation installation{f.env.appDir(), f.env.userDir(), f.env.registryFile(), f.env.user()};
        peak = freshprocess::run(QCoreApplication::applicationFilePath(),
                                 QStringList{QStringLiteral("--peak"), QString::number(state.range(0))} + installation.arguments());
        state.SetIterationTime(1);
    }
    state.counters["peak_MB"] = peak;
}
BENCHMARK(PeakMemory)->ArgName("picks")->Arg(1)->Arg(2)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    if (argc == 7 && qstrcmp(argv[1], "--peak") == 0) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        return peakChild(app.arguments());
    }
    return runWindowBenchmarks(argc, argv, [] {
        g_fixture.reset();
        auto ratio = [](const QString &what) {
            const double small = g_medians[what + "1000"], big = g_medians[what + "1000000"];
            return small > 0 ? big / small : -1;
        };
        std::printf("page_turn_ratio=%.1f cell_click_ratio=%.1f long_line_click_ms=%.1f repeated_pick_ms=%.1f "
                    "repeated_pick_ratio=%.1f\n",
                    ratio(QStringLiteral("page")), ratio(QStringLiteral("cell")), g_medians[QStringLiteral("longline")],
                    g_medians[QStringLiteral("pick1000000")], ratio(QStringLiteral("pick")));
    });
}
