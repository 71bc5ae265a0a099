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
//   AddToRepaint/lines:N       the Add pressed thirty times, each to the
//                              editor repainted with the drawing listed
//                              (the press's whole work done, its list laid
//                              out again and painted): the 95th percentile
//                              and the median, on 10,000,000 lines and, as
//                              the reference beside it, on 1,000; and the
//                              median processor time of the window's thread
//                              (the whole visible list painted again after
//                              each press, whatever the press changed)
//   AddToPaint/lines:N         the same thirty presses, each to the editor
//                              painted as the window itself paints it: its
//                              list laid out again and what the press
//                              marked for painting painted, nothing more
//                              (checked: something was painted); on both,
//                              paint_median_ms and paint_p95_ms, the paint
//                              alone, after the list is laid out (the pick
//                              of the file is painted before each press)
//   AddFloor/lines:N           the floor of an Add: the line it adds
//                              appended to the same list file thirty times,
//                              each opened, written, synced (fsync) and
//                              closed, and nothing else (10,000,000 lines):
//                              p95_ms and median_ms
//   PeakMemory/shown:S         a program just started shows the
//                              10,000,000-line library in its main window
//                              (S 0, the reference), and the library editor
//                              opens the same library beside it (S 1), or
//                              the Library button is pressed (which unloads
//                              the main window) and the library chosen in
//                              the editor (S 2): the process's peak resident
//                              memory (VmHWM), a fresh process each
//
// Counters: peak_mb, the process's peak resident memory so far (the runs go
// in the order above, so EditorAdd's figure covers the open too); on
// EditorAdd, shown_ms, the median of the press to the editor repainted
// with the drawing listed (its list's rows laid out again on the way).
// Printed last, for scripts (medians; 1,000,000 lines unless "10m", warm
// unless "cold"), and the goals' figures with their references and ratios:
//   open_ms=... add_ms=... add_cold_ms=... add_10m_ms=... add_10m_cold_ms=...
//   add_shown_ms=... add_10m_shown_ms=... peak_mb=...
//   add_10m_p95_ms=... add_1k_p95_ms=... add_p95_ratio=...
//   editor_peak_mb=... main_peak_mb=... editor_peak_ratio=... library_button_peak_mb=...
//   add_10m_paint_p95_ms=... add_1k_paint_p95_ms=...
//   add_10m_floor_p95_ms=... add_10m_floor_ratio=... (AddToRepaint's p95 over the floor's)
#include "../tests/support/appenv.h"
#include "../tests/support/controls.h"

#include "app/mainstate.h"
#include "app/quorvel.h"
#include "jobs/jobs.h"
#include "libedit/editorlinks.h"
#include "libedit/librarybox.h"
#include "libedit/listsurvey.h"
#include "libedit/newlib.h"
#include "libedit/pathlist.h"
#include "platform/filelists.h"
#include "platform/folderchooser.h"
#include "platform/forms.h"
#include "platform/messagebox.h"

#include "freshprocess.h"
#include "pagecache.h"
#include "windowbench.h"

#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <ctime>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kFewLines = 1000;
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

// The value below which `share` of `v` lies (nearest rank).
double percentile(std::vector<double> v, double share)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(std::ceil(share * double(v.size()))) - 1)];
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
    libedit::EditorLinks links{env.jobs()};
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
        env.writeIndex({libraryOf(kFewLines), libraryOf(kLines), libraryOf(kManyLines)});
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
        // On the disk, as a user's list has long been: the presses' syncs
        // would otherwise write the fixture's gigabyte for it.
        if (!list.flush() || ::fsync(list.handle()) != 0)
            qFatal("cannot sync %s", qPrintable(list.fileName()));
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

// The processor time the calling thread has used, in milliseconds.
double threadCpuMs()
{
    timespec t {};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// After a press, the editor's whole visible list painted again, or only what
// the press marked for painting, as the window's next turn paints it.
enum class Repaint { WholeList, Marked };

// Counts the paint events of a window's widgets.
struct PaintCounter : QObject {
    int counted = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++counted;
        return false;
    }
};

// The editor open on the library of `lines` drawings, shown as the user has
// it, with one drawing to add chosen in its file list.
struct Adding {
    Newlib *editor = nullptr;
    platform::FileListBox *fileList = nullptr;
    QToolButton *addButton = nullptr;
    libedit::ListLinesView *drawingList = nullptr;
    QString listFile;
    QByteArray added;   // the line's path
    qint64 linesBefore = 0;
    PaintCounter paints;
    double lastPaintMs = 0;   // the last press's paint alone

    Adding(benchmark::State &state, int lines)
    {
        Fixture &f = fixture();
        child<QToolButton>(f.editor(), "Command8")->click();
        f.open(lines);
        editor = f.editor();
        // Shown, as the user has it, and settled: the list laid out and
        // painted, and its survey (each drawing looked up on the disk, on a
        // thread, for a total the press does not wait for) done, so that it
        // takes no processor or disk from the presses.
        editor->show();
        const auto *survey = editor->findChild<libedit::ListSurvey *>();
        if (!QTest::qWaitForWindowExposed(editor) || !QTest::qWaitFor([survey] { return !survey->isRunning(); }, 600000))
            state.SkipWithError("the editor was not shown, or its survey did not end");
        AppEnv::settle();
        editor->findChild<platform::FolderChooser *>()->setFolder(f.drawings);
        fileList = child<platform::FileListBox>(editor, "File1");
        addButton = child<QToolButton>(editor, "Command1");
        drawingList = child<libedit::ListLinesView>(editor, "List1");
        listFile = f.listFile(lines);
        added = QFile::encodeName(QDir(f.drawings).filePath(QStringLiteral("New_Door.dwg")));
        linesBefore = lineCount(listFile);
        QCoreApplication::instance()->installEventFilter(&paints);
    }
    ~Adding() { QCoreApplication::instance()->removeEventFilter(&paints); }

    // Presses Add with the drawing chosen (its list file dropped from the
    // page cache first when `cold`): the milliseconds to the press handled
    // and to the editor repainted with the drawing listed, and the window's
    // thread's processor time until then; false, the benchmark told why,
    // when the drawing was not added as one line.
    bool press(benchmark::State &state, bool cold, double &pressMs, double &shownMs, double *cpuMs = nullptr,
               Repaint repaint = Repaint::WholeList)
    {
        fileList->clearSelection();
        const auto items = fileList->findItems(QStringLiteral("New_Door.dwg"), Qt::MatchExactly);
        if (items.size() != 1) {
            state.SkipWithError("the drawing to add is not listed");
            return false;
        }
        fileList->setCurrentItem(items.first(), QItemSelectionModel::Select);
        addButton->setEnabled(true);
        // The pick painted, as the user saw it before pressing Add: what
        // is painted after the press is the press's own.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        const qint64 sizeBefore = QFileInfo(listFile).size();
        const int rowsBefore = drawingList->count();
        if (cold && !dropFromCache(listFile)) {
            state.SkipWithError("the list stayed in the page cache");
            return false;
        }
        const double cpuBefore = threadCpuMs();
        QElapsedTimer clock;
        clock.start();
        addButton->click();
        // A write made on another thread lists the drawing when it is done.
        if (!listed(rowsBefore + 1)) {
            state.SkipWithError("the drawing was not listed");
            return false;
        }
        pressMs = clock.nsecsElapsed() / 1e6;
        // What the window has left to do before the user sees the drawing
        // listed: the list's rows laid out again (asking where the new row
        // is does at once what the list would on its next turn of the event
        // loop), then the repaint.
        drawingList->visualRect(drawingList->model()->index(drawingList->count() - 1, 0));
        paints.counted = 0;
        const double laidOutMs = clock.nsecsElapsed() / 1e6;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        if (repaint == Repaint::WholeList)
            drawingList->viewport()->repaint();
        shownMs = clock.nsecsElapsed() / 1e6;
        lastPaintMs = shownMs - laidOutMs;
        if (cpuMs)
            *cpuMs = threadCpuMs() - cpuBefore;
        const QByteArray tail = tailOf(listFile, sizeBefore);
        if (!tail.startsWith(added + ';') || !tail.endsWith("\r\n") || tail.count('\n') != 1 || !fixture().dialogs.boxes.isEmpty()) {
            state.SkipWithError("the drawing was not added as one line");
            return false;
        }
        if (paints.counted == 0) {
            state.SkipWithError("the editor painted nothing after the press");
            return false;
        }
        return true;
    }

    // Whether the list shows `rows` rows, once the events that say so have
    // come (at once where the press itself lists the drawing). The window's
    // thread sleeps until an event comes, as the program's own loop does
    // (processEvents() given a time does not wait for events: it would spin,
    // and take a processor from the write it waits for).
    bool listed(int rows) const
    {
        QTimer limit;
        limit.setSingleShot(true);
        limit.start(60000);
        while (drawingList->count() < rows && limit.isActive())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return drawingList->count() == rows;
    }

    // Whether the file holds a line for each of the `presses`.
    bool keptEveryLine(benchmark::IterationCount presses) const { return lineCount(listFile) == linesBefore + qint64(presses); }
};

void EditorAdd(benchmark::State &state)
{
    const int lines = int(state.range(0));
    const bool cold = state.range(1) == 1;
    Adding adding(state, lines);
    for (auto _ : state) {
        double ms = 0, shownMs = 0;
        if (!adding.press(state, cold, ms, shownMs))
            break;
        g_shownMs[{lines, cold}].push_back(shownMs);
        state.SetIterationTime(ms / 1000);
        g_addMs[{lines, cold}].push_back(ms);
    }
    if (!adding.keptEveryLine(state.iterations()))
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

std::map<int, double> g_repaintP95;

// Thirty presses on `lines` lines, each to the editor painted as `repaint`
// says: the 95th percentile, kept in `p95` too, the median and the median
// processor time of the window's thread, and the paint's median and 95th
// percentile.
void pressesToPaint(benchmark::State &state, Repaint repaint, std::map<int, double> &p95)
{
    const int lines = int(state.range(0));
    Adding adding(state, lines);
    std::vector<double> shown, cpu, paint;
    for (auto _ : state) {
        double ms = 0, shownMs = 0, cpuMs = 0;
        if (!adding.press(state, false, ms, shownMs, &cpuMs, repaint))
            break;
        cpu.push_back(cpuMs);
        paint.push_back(adding.lastPaintMs);
        state.SetIterationTime(shownMs / 1000);
        shown.push_back(shownMs);
    }
    if (!adding.keptEveryLine(state.iterations()))
        state.SkipWithError("a line was lost");
    state.counters["p95_ms"] = p95[lines] = percentile(shown, 0.95);
    state.counters["median_ms"] = median(shown);
    // The window's thread's own work, which other programs on the machine
    // lengthen less than the wall time.
    state.counters["cpu_median_ms"] = median(cpu);
    // The paint alone, after the list is laid out: what the press marked
    // for painting (or the whole list), the scroll bar and boxes it changed.
    state.counters["paint_median_ms"] = median(paint);
    state.counters["paint_p95_ms"] = percentile(paint, 0.95);
}

std::map<int, double> g_paintP95, g_floorP95;

// The durable append alone, the floor of an Add: thirty times the line an
// Add writes appended to the same list file on the same disk, each opened,
// written, synced and closed, as the Add does it, with no lock, no check
// and no window.
void AddFloor(benchmark::State &state)
{
    const int lines = int(state.range(0));
    Fixture &f = fixture();
    f.writeList(lines);
    const QByteArray path = QFile::encodeName(f.listFile(lines));
    const QByteArray line = QFile::encodeName(QDir(f.drawings).filePath(QStringLiteral("New_Door.dwg"))) + ";NEW_DOOR\r\n";
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
        const bool written = fd >= 0 && ::write(fd, line.constData(), size_t(line.size())) == line.size() && ::fsync(fd) == 0;
        if (fd >= 0)
            ::close(fd);
        ms.push_back(clock.nsecsElapsed() / 1e6);
        state.SetIterationTime(ms.back() / 1000);
        if (!written) {
            state.SkipWithError("the line was not appended");
            break;
        }
    }
    state.counters["p95_ms"] = g_floorP95[lines] = percentile(ms, 0.95);
    state.counters["median_ms"] = median(ms);
}

void AddToRepaint(benchmark::State &state) { pressesToPaint(state, Repaint::WholeList, g_repaintP95); }
BENCHMARK(AddToRepaint)->ArgName("lines")->Arg(kManyLines)->Arg(kFewLines)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);

void AddToPaint(benchmark::State &state) { pressesToPaint(state, Repaint::Marked, g_paintP95); }
BENCHMARK(AddToPaint)->ArgName("lines")->Arg(kManyLines)->Arg(kFewLines)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);
BENCHMARK(AddFloor)->ArgName("lines")->Arg(kManyLines)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);

// Where the 10,000,000-line library is shown in a program just started.
enum class Shown { MainWindow = 0, BesideTheEditor = 1, AfterTheLibraryButton = 2 };
std::map<int, double> g_peakMb;

void PeakMemory(benchmark::State &state)
{
    Fixture &f = fixture();
    f.writeList(kManyLines);
    double peak = -1;
    for (auto _ : state) {
        const freshprocess::Installation installation{f.env.appDir(), f.env.userDir(), f.env.registryFile(), f.env.user()};
        // The list holds the lines the presses before this added too.
        const QStringList what{QStringLiteral("--peak"), QString::number(state.range(0)),
                               QString::number(lineCount(f.listFile(kManyLines)))};
        peak = freshprocess::run(QCoreApplication::applicationFilePath(), what + installation.arguments());
        if (peak < 0)
            state.SkipWithError("the program just started did not show the library");
        state.SetIterationTime(1);
    }
    state.counters["peak_mb"] = g_peakMb[int(state.range(0))] = peak;
}
BENCHMARK(PeakMemory)
    ->ArgName("shown")
    ->Arg(int(Shown::BesideTheEditor))
    ->Arg(int(Shown::MainWindow))
    ->Arg(int(Shown::AfterTheLibraryButton))
    ->UseManualTime()
    ->Iterations(1);

// Chooses the 10,000,000-line library, of `lines` lines now, in the
// editor's library box; whether it was listed whole.
bool openInEditor(Newlib *editor, int lines)
{
    auto *box = child<libedit::LibraryBox>(editor, "Combo2");
    const int i = box->findText(libraryOf(kManyLines));
    box->setCurrentIndex(i);
    emit box->activated(i);
    QTest::qWait(20);
    if (child<QLineEdit>(editor, "Text7")->text() == QString::number(lines))
        return true;
    std::fprintf(stderr, "the editor did not list the library's %d drawings\n", lines);
    return false;
}

// In a program just started: shows the 10,000,000-line library (of `lines`
// lines now) in the main window, then, by `shown`, opens it in the library
// editor beside it too, or as the user does (the Library button, which
// unloads the main window, then the library's name); prints the process's
// peak resident memory in MB. What failed goes to the standard error.
int peakChild(Shown shown, int lines, const QStringList &args)
{
    freshprocess::Installation::fromArguments(args, 4).use();
    platform::ScriptedDialogs dialogs;
    jobs::Jobs jobs;
    Quorvel *q = platform::forms::getOrMake<Quorvel>(jobs);
    if (!QTest::qWaitFor([q] { return q->isVisible(); }, 60000)) {
        std::fprintf(stderr, "the main window was not shown\n");
        return 1;
    }
    auto *libraryBox = child<QComboBox>(q, "Combo1");
    const int index = libraryBox->findText(libraryOf(kManyLines));
    libraryBox->setCurrentIndex(index);
    emit libraryBox->activated(index);
    QTest::qWait(20);
    if (const int listed = child<QAbstractItemView>(q, "List1")->model()->rowCount(); listed != lines) {
        std::fprintf(stderr, "the main window lists %d drawings, not %d\n", listed, lines);
        return 1;
    }
    if (shown == Shown::BesideTheEditor) {
        const MainState &kept = q->state();
        Newlib *editor = platform::forms::getOrMake<Newlib>(libedit::EditorLinks{jobs, kept.masterFolder, 0, kept.userSettings(), {}});
        editor->show();
        if (!openInEditor(editor, lines) || !q->isVisible())
            return 1;
    } else if (shown == Shown::AfterTheLibraryButton) {
        child<QAbstractButton>(q, "Command1")->click();
        QTest::qWait(20);
        Newlib *editor = platform::forms::find<Newlib>();
        if (!editor || !openInEditor(editor, lines))
            return 1;
    }
    freshprocess::printPeakMb();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 8 && qstrcmp(argv[1], "--peak") == 0) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        return peakChild(Shown(QByteArray(argv[2]).toInt()), QByteArray(argv[3]).toInt(), app.arguments());
    }
    return runWindowBenchmarks(argc, argv, [] {
        g_fixture.reset();
        auto ratio = [](double a, double b) { return a > 0 && b > 0 ? a / b : -1; };
        std::printf("open_ms=%.1f add_ms=%.1f add_cold_ms=%.1f add_10m_ms=%.1f add_10m_cold_ms=%.1f add_shown_ms=%.1f "
                    "add_10m_shown_ms=%.1f peak_mb=%.0f\n",
                    median(g_openMs), median(g_addMs[{kLines, false}]), median(g_addMs[{kLines, true}]),
                    median(g_addMs[{kManyLines, false}]), median(g_addMs[{kManyLines, true}]),
                    median(g_shownMs[{kLines, false}]), median(g_shownMs[{kManyLines, false}]), peakMb());
        const double beside = g_peakMb[int(Shown::BesideTheEditor)], alone = g_peakMb[int(Shown::MainWindow)];
        std::printf("add_10m_p95_ms=%.2f add_1k_p95_ms=%.2f add_p95_ratio=%.2f editor_peak_mb=%.1f main_peak_mb=%.1f "
                    "editor_peak_ratio=%.2f library_button_peak_mb=%.1f\n",
                    g_repaintP95[kManyLines], g_repaintP95[kFewLines], ratio(g_repaintP95[kManyLines], g_repaintP95[kFewLines]),
                    beside, alone, ratio(beside, alone), g_peakMb[int(Shown::AfterTheLibraryButton)]);
        std::printf("add_10m_paint_p95_ms=%.2f add_1k_paint_p95_ms=%.2f\n", g_paintP95[kManyLines], g_paintP95[kFewLines]);
        std::printf("add_10m_floor_p95_ms=%.2f add_10m_floor_ratio=%.2f\n", g_floorP95[kManyLines],
                    ratio(g_repaintP95[kManyLines], g_floorP95[kManyLines]));
    });
}
