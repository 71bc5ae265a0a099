// The library editor on a big library: the work a user waits for.
//
//   EditorOpen/lines:N         the library chosen in the editor's library
//                              box, to its drawings listed and totalled
//   EditorAdd/lines:N/cold:C   the Add button pressed with one drawing
//                              chosen, on the library open in the editor
//                              (1,000,000 or 10,000,000 lines; shown, its
//                              totals' survey done), to the press handled:
//                              the line written and synced, the drawing
//                              listed and totalled. cold:1 drops the list
//                              file from the page cache before each press,
//                              as a library opened long ago finds it.
//                              Checked: the file grew by the one line and
//                              ends with it, and holds N lines plus one a
//                              press at the end.
//
// Counters: peak_mb, the process's peak resident memory so far (the runs go
// in the order above, so EditorAdd's figure covers the open too); on
// EditorAdd, shown_ms, the median of the press to the editor repainted
// with the drawing listed (its list's rows laid out again on the way).
// Printed last, for scripts (medians; 1,000,000 lines unless "10m", warm
// unless "cold"):
//   open_ms=... add_ms=... add_cold_ms=... add_10m_ms=... add_10m_cold_ms=...
//   add_shown_ms=... add_10m_shown_ms=... peak_mb=...
#include "../tests/support/appenv.h"
#include "../tests/support/controls.h"

#include "libedit/editorlinks.h"
#include "libedit/librarybox.h"
#include "libedit/listsurvey.h"
#include "libedit/newlib.h"
#include "libedit/pathlist.h"
#include "platform/filelists.h"
#include "platform/folderchooser.h"
#include "platform/forms.h"
#include "platform/messagebox.h"

#include "pagecache.h"
#include "windowbench.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr int kLines = 1000000;
constexpr int kManyLines = 10000000;

double peakMb()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::vector<double> g_openMs;
// The presses' times by list size and temperature: to the press handled,
// and to the drawing shown.
std::map<std::pair<int, bool>, std::vector<double>> g_addMs, g_shownMs;

// Counts the lines of `path` without holding them.
qint64 lineCount(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    qint64 n = 0;
    while (!f.atEnd())
        n += f.read(1 << 20).count('\n');
    return n;
}

QString libraryOf(int lines) { return QStringLiteral("Lines%1").arg(lines); }

struct Fixture {
    AppEnv env;
    platform::ScriptedDialogs dialogs;
    libedit::EditorLinks links;
    QString drawings;

    Fixture()
    {
        drawings = QDir(env.tempDir()).filePath(QStringLiteral("standard details/doors and frames"));
        QDir().mkpath(drawings);
        // The library's drawings, all but a few gone from the disk as they
        // are in an old library; the drawing to add is there.
        for (const char *name : {"Door_Double_000000.dwg", "Door_Double_000001.dwg", "New_Door.dwg"}) {
            QFile f(QDir(drawings).filePath(QLatin1String(name)));
            if (f.open(QIODevice::WriteOnly))
                f.write(QByteArray(2048, 'x'));
        }
        env.writeIndex({libraryOf(kLines), libraryOf(kManyLines)});
        links.userSettings = platform::UserSettings(env.userIni());
        links.master = library::MasterFolder(env.masterDir());
    }

    QString listFile(int lines) const { return QDir(env.masterDir()).filePath(libraryOf(lines) + ".lst"); }

    // Writes the list of `lines` drawings the first time it is asked for:
    // a run that leaves the largest out does not write its gigabyte.
    void writeList(int lines)
    {
        QFile list(listFile(lines));
        if (list.exists())
            return;
        if (!list.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(list.fileName()));
        const QByteArray folder = QFile::encodeName(drawings);
        const int digits = int(QByteArray::number(lines - 1).size());
        QByteArray chunk;
        for (int i = 0; i < lines; ++i) {
            const QByteArray n = QByteArray::number(i).rightJustified(digits, '0');
            chunk += folder + "/Door_Double_" + n + ".dwg;DOOR_DOUBLE_" + n + "\r\n";
            if (chunk.size() > (1 << 20)) {
                list.write(chunk);
                chunk.clear();
            }
        }
        list.write(chunk);
    }

    Newlib *editor() { return platform::forms::getOrMake<Newlib>(links); }

    void open(int lines)
    {
        writeList(lines);
        auto *box = child<libedit::LibraryBox>(editor(), "Combo2");
        const int i = box->findText(libraryOf(lines));
        box->setCurrentIndex(i);
        emit box->activated(i);
    }
};

std::unique_ptr<Fixture> g_fixture;
Fixture &fixture()
{
    if (!g_fixture)
        g_fixture = std::make_unique<Fixture>();
    return *g_fixture;
}

void EditorOpen(benchmark::State &state)
{
    Fixture &f = fixture();
    f.writeList(kLines);
    for (auto _ : state) {
        child<QToolButton>(f.editor(), "Command8")->click();
        QElapsedTimer clock;
        clock.start();
        f.open(kLines);
        const double ms = clock.nsecsElapsed() / 1e6;
        state.SetIterationTime(ms / 1000);
        g_openMs.push_back(ms);
        if (child<QLineEdit>(f.editor(), "Text7")->text() != QString::number(kLines))
            state.SkipWithError("the library was not listed whole");
    }
    state.counters["peak_mb"] = peakMb();
}
BENCHMARK(EditorOpen)->ArgName("lines")->Arg(kLines)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// The bytes of `path` from `from` to its end.
QByteArray tailOf(const QString &path, qint64 from)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(from))
        return {};
    return f.readAll();
}

void EditorAdd(benchmark::State &state)
{
    const int lines = int(state.range(0));
    const bool cold = state.range(1) == 1;
    Fixture &f = fixture();
    child<QToolButton>(f.editor(), "Command8")->click();
    f.open(lines);
    Newlib *w = f.editor();
    // Shown, as the user has it, and settled: the list laid out and
    // painted, and its survey (each drawing looked up on the disk, on a
    // thread, for a total the press does not wait for) done, so that it
    // takes no processor or disk from the presses.
    w->show();
    const auto *survey = w->findChild<libedit::ListSurvey *>();
    if (!QTest::qWaitForWindowExposed(w) || !QTest::qWaitFor([survey] { return !survey->isRunning(); }, 600000))
        state.SkipWithError("the editor was not shown, or its survey did not end");
    AppEnv::settle();
    w->findChild<platform::FolderChooser *>()->setFolder(f.drawings);
    auto *fileList = child<platform::FileListBox>(w, "File1");
    auto *addButton = child<QToolButton>(w, "Command1");
    auto *drawingList = child<libedit::ListLinesView>(w, "List1");
    const QString listFile = f.listFile(lines);
    const QByteArray added = QFile::encodeName(QDir(f.drawings).filePath(QStringLiteral("New_Door.dwg")));
    const qint64 linesBefore = lineCount(listFile);
    for (auto _ : state) {
        fileList->clearSelection();
        const auto items = fileList->findItems(QStringLiteral("New_Door.dwg"), Qt::MatchExactly);
        if (items.size() != 1) {
            state.SkipWithError("the drawing to add is not listed");
            break;
        }
        fileList->setCurrentItem(items.first(), QItemSelectionModel::Select);
        addButton->setEnabled(true);
        const qint64 sizeBefore = QFileInfo(listFile).size();
        if (cold && !dropFromCache(listFile)) {
            state.SkipWithError("the list stayed in the page cache");
            break;
        }
        QElapsedTimer clock;
        clock.start();
        addButton->click();
        const double ms = clock.nsecsElapsed() / 1e6;
        // What the window has left to do before the user sees the drawing
        // listed: the list's rows laid out again (asking where the new row
        // is does at once what the list would on its next turn of the event
        // loop), then the repaint.
        drawingList->visualRect(drawingList->model()->index(drawingList->count() - 1, 0));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        drawingList->viewport()->repaint();
        g_shownMs[{lines, cold}].push_back(clock.nsecsElapsed() / 1e6);
        state.SetIterationTime(ms / 1000);
        g_addMs[{lines, cold}].push_back(ms);
        const QByteArray tail = tailOf(listFile, sizeBefore);
        if (!tail.startsWith(added + ';') || !tail.endsWith("\r\n") || tail.count('\n') != 1 || !f.dialogs.boxes.isEmpty()) {
            state.SkipWithError("the drawing was not added as one line");
            break;
        }
    }
    if (lineCount(listFile) != linesBefore + qint64(state.iterations()))
        state.SkipWithError("a line was lost");
    state.counters["peak_mb"] = peakMb();
    state.counters["shown_ms"] = median(g_shownMs[{lines, cold}]);
}
BENCHMARK(EditorAdd)
    ->ArgNames({"lines", "cold"})
    ->ArgsProduct({{kLines, kManyLines}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    return runWindowBenchmarks(argc, argv, [] {
        g_fixture.reset();
        std::printf("open_ms=%.1f add_ms=%.1f add_cold_ms=%.1f add_10m_ms=%.1f add_10m_cold_ms=%.1f add_shown_ms=%.1f "
                    "add_10m_shown_ms=%.1f peak_mb=%.0f\n",
                    median(g_openMs), median(g_addMs[{kLines, false}]), median(g_addMs[{kLines, true}]),
                    median(g_addMs[{kManyLines, false}]), median(g_addMs[{kManyLines, true}]),
                    median(g_shownMs[{kLines, false}]), median(g_shownMs[{kManyLines, false}]), peakMb());
    });
}
