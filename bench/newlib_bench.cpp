// The library editor on a big library: the work a user waits for.
//
//   EditorOpen/lines:N   the library chosen in the editor's library box, to
//                        its drawings listed and totalled
//   EditorAdd/lines:N    one drawing added to the library open in the editor,
//                        to the list file rewritten and the drawing listed
//                        (checked: the file holds N + 1 lines afterwards)
//
// Counters: peak_mb, the process's peak resident memory so far (the runs go
// in the order above, so EditorAdd's figure covers the open too).
// Printed last, for scripts (medians): open_ms=... add_ms=... peak_mb=...
#include "../tests/support/appenv.h"
#include "../tests/support/controls.h"

#include "libedit/editorlinks.h"
#include "libedit/librarybox.h"
#include "libedit/newlib.h"
#include "platform/filelists.h"
#include "platform/folderchooser.h"
#include "platform/forms.h"
#include "platform/messagebox.h"

#include "windowbench.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr int kLines = 1000000;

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

std::vector<double> g_openMs, g_addMs;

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

struct Fixture {
    AppEnv env;
    platform::ScriptedDialogs dialogs;
    libedit::EditorLinks links;
    QString drawings;
    QString listFile;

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
        QFile list(QDir(env.masterDir()).filePath(QStringLiteral("Big.lst")));
        if (list.open(QIODevice::WriteOnly)) {
            const QByteArray folder = QFile::encodeName(drawings);
            QByteArray chunk;
            for (int i = 0; i < kLines; ++i) {
                chunk += folder + "/Door_Double_" + QByteArray::number(i).rightJustified(6, '0') + ".dwg;DOOR_DOUBLE_"
                         + QByteArray::number(i).rightJustified(6, '0') + "\r\n";
                if (chunk.size() > (1 << 20)) {
                    list.write(chunk);
                    chunk.clear();
                }
            }
            list.write(chunk);
        }
        listFile = list.fileName();
        env.writeIndex({QStringLiteral("Big")});
        links.userSettings = platform::UserSettings(env.userIni());
        links.master = library::MasterFolder(env.masterDir());
    }

    Newlib *editor() { return platform::forms::getOrMake<Newlib>(links); }

    void openBig()
    {
        auto *box = child<libedit::LibraryBox>(editor(), "Combo2");
        const int i = box->findText(QStringLiteral("Big"));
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
    for (auto _ : state) {
        child<QToolButton>(f.editor(), "Command8")->click();
        QElapsedTimer clock;
        clock.start();
        f.openBig();
        const double ms = clock.nsecsElapsed() / 1e6;
        state.SetIterationTime(ms / 1000);
        g_openMs.push_back(ms);
        if (child<QLineEdit>(f.editor(), "Text7")->text() != QString::number(kLines))
            state.SkipWithError("the library was not listed whole");
    }
    state.counters["peak_mb"] = peakMb();
}
BENCHMARK(EditorOpen)->ArgName("lines")->Arg(kLines)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void EditorAdd(benchmark::State &state)
{
    Fixture &f = fixture();
    child<QToolButton>(f.editor(), "Command8")->click();
    f.openBig();
    Newlib *w = f.editor();
    w->findChild<platform::FolderChooser *>()->setFolder(f.drawings);
    auto *fileList = child<platform::FileListBox>(w, "File1");
    auto *addButton = child<QToolButton>(w, "Command1");
    for (auto _ : state) {
        const qint64 before = lineCount(f.listFile);
        fileList->clearSelection();
        const auto items = fileList->findItems(QStringLiteral("New_Door.dwg"), Qt::MatchExactly);
        if (items.size() != 1) {
            state.SkipWithError("the drawing to add is not listed");
            break;
        }
        fileList->setCurrentItem(items.first(), QItemSelectionModel::Select);
        addButton->setEnabled(true);
        QElapsedTimer clock;
        clock.start();
        addButton->click();
        const double ms = clock.nsecsElapsed() / 1e6;
        state.SetIterationTime(ms / 1000);
        g_addMs.push_back(ms);
        if (lineCount(f.listFile) != before + 1 || !f.dialogs.boxes.isEmpty())
            state.SkipWithError("the drawing was not added, or a line was lost");
    }
    state.counters["peak_mb"] = peakMb();
}
BENCHMARK(EditorAdd)->ArgName("lines")->Arg(kLines)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return runWindowBenchmarks(argc, argv, [] {
        g_fixture.reset();
        std::printf("open_ms=%.1f add_ms=%.1f peak_mb=%.0f\n", median(g_openMs), median(g_addMs), peakMb());
    });
}
