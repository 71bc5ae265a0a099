// How long the window stops answering while the program waits for someone
// else: the real windows offscreen, each action begun from the event loop
// as a click begins it and its result awaited from the loop by what it
// leaves on the screen or the disk (stallwatch.h), never by a blocking wait,
// so the same rows measure a window that waits and one that waits off its
// thread, whenever the result arrives. Each row runs once and checks its
// result; a wrong or missing one makes the program end with status 1.
//
//   LockWait    the library editor's Add while another writer (a child
//               process) holds the list's lock for 3 s; the line is in
//               the list file
//   SlowSurvey  the editor opens a 20,000-line list whose drawings are on
//               a share that answers each `stat` 1 ms late; the total
//               shows "40000 KB"
//   SlowSearch  a first search of 20,000 drawings whose opens the share
//               answers 0.2 ms late: bench_search's FirstSearch, run as a
//               child with --open-late-us 200; its 2,000 results listed
//   SlowPage    Next on a library whose drawings the share opens 2 ms late;
//               the twenty cells show the second page's drawings and their
//               previews
//   SlowListPage  the same with the master folder (the index and the
//               list) on that share too, every `stat` and open of it 2 ms
//               late: the turn's look at whether the list changed since
//               it was shown waits for the share too
//   HungListPage  Next with the master folder and the drawings on a share
//               whose server stops answering for 8 s as the turn begins
//               (its daemon stopped); the second page and its previews
//               shown once it answers again
//   SlowPick    a click on cell 3 of a library whose drawings the share
//               opens 2 ms late; the drawing is selected and its name and
//               comments shown
//   LateInsert  a Block insert (a cell's double-click) that the CAD program
//               (the stand-in, its SendCommand 3 s late) answers after
//               3 s; the stand-in ran the insert and the activity log has it
//   Idle        the main window with nothing to do, half a second: what
//               the machine's own load makes of the gaps
//
// The share is a user-space file system (bench_slowfs, slowmount.h); a
// machine without FUSE fails the five rows that need it.
//
// Counters: stall_ms, the longest gap between two ticks of a 5 ms timer on
// the window's thread; outside_loop_ms, the longest the thread stayed away
// from the event loop the action was begun from (a nested loop serves the
// timer but leaves the user's input out, or runs it inside the action).
// Printed last, for scripts:
//   lock_wait_ms=... survey_ms=... search_ms=... page_turn_ms=... list_page_turn_ms=...
//     hung_list_page_turn_ms=... pick_ms=... insert_ms=... idle_ms=...
//   lock_wait_outside_ms=... survey_outside_ms=... search_outside_ms=...
//     page_turn_outside_ms=... list_page_turn_outside_ms=...
//     hung_list_page_turn_outside_ms=... pick_outside_ms=...
//     insert_outside_ms=... idle_outside_ms=...
#include "../tests/libedit/newlib_fixture.h"
#include "../tests/support/appenv.h"
#include "../tests/support/cad_host.h"
#include "../tests/support/childprocess.h"
#include "../tests/support/controls.h"
#include "../tests/support/plaininserts.h"

#include "app/quorvel.h"
#include "browse/librarybrowser.h"
#include "dwg/dwgthumbnail.h"
#include "dwg/previewcache.h"
#include "filecore/filelock.h"
#include "platform/forms.h"
#include "platform/messagebox.h"

#include "detaildrawings.h"
#include "slowmount.h"
#include "stallwatch.h"
#include "windowbench.h"

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

namespace {

// Each row's figures by its name in the summary; whether a result was wrong.
std::map<std::string, Stall> g_stalls;
bool g_wrong = false;

// Records the row's figures, or fails it with `why`.
void report(benchmark::State &state, const char *row, const Stall &stall, const QString &why = {})
{
    if (!why.isEmpty() || !stall.done) {
        g_wrong = true;
        const QString message = why.isEmpty() ? QStringLiteral("no result within the time limit") : why;
        std::fprintf(stderr, "%s: %s\n", row, qPrintable(message));
        state.SkipWithError(qPrintable(message));
    }
    g_stalls[row] = stall;
    state.counters["stall_ms"] = stall.longestMs;
    state.counters["outside_loop_ms"] = stall.outsideLoopMs;
}

// Runs `row` once: the fixtures of one row are gone before the next.
template <class Row> void once(benchmark::State &state, Row row)
{
    for (auto _ : state)
        row();
}

// Declared after a row's fixtures: its windows go before them (and before
// the share they read is unmounted).
struct WindowsUnloaded {
    WindowsUnloaded() = default;
    WindowsUnloaded(const WindowsUnloaded &) = delete;
    WindowsUnloaded &operator=(const WindowsUnloaded &) = delete;
    ~WindowsUnloaded() { platform::forms::unloadAll(); }
};

// The lines of drawings folder/<name> named by `names`, as a list holds them.
QStringList listLines(const QString &folder, const QStringList &names)
{
    QStringList lines;
    for (const QString &name : names)
        lines << QDir(folder).filePath(name) + QLatin1Char(';') + QFileInfo(name).baseName().toUpper();
    return lines;
}

// A share of the installation's scratch folder that answers late: drawings
// are written to its folder, and named in lists by their path on the share.
struct LateShare {
    QString folder;
    SlowMount mount;

    LateShare(const AppEnv &env, SlowMount::Lateness lateness)
        : folder(QDir(env.tempDir()).filePath(QStringLiteral("written"))),
          mount(folder, QDir(env.tempDir()).filePath(QStringLiteral("share")), lateness)
    {
    }
    bool ready(benchmark::State &state)
    {
        if (mount.mounted())
            return true;
        g_wrong = true;
        state.SkipWithError("the slow share could not be mounted (FUSE missing?)");
        return false;
    }
};

void LockWait(benchmark::State &state)
{
    once(state, [&] {
        EditorFixture fx;
        fx.file(QStringLiteral("a.dwg"));
        fx.file(QStringLiteral("New_Door.dwg"));
        fx.env->writeIndex({QStringLiteral("Locked")});
        const QString list = fx.env->writeList(QStringLiteral("Locked"), {fx.line(QStringLiteral("a.dwg"), QStringLiteral("A"))});
        const WindowsUnloaded unloaded;
        Newlib *editor = fx.open();
        EditorFixture::choose(libraryBox(editor, "Combo2"), QStringLiteral("Locked"));
        Child holder(QStringList{QStringLiteral("--hold-lock"), list, QStringLiteral("3000")});
        if (!holder.says("held")) {
            report(state, "lock_wait", {}, QStringLiteral("the other writer did not take the lock"));
            return;
        }
        const QString added = QDir(fx.drawings).filePath(QStringLiteral("New_Door.dwg")) + QLatin1Char(';');
        const Stall stall = watchStall([&] { fx.add({QStringLiteral("New_Door.dwg")}); },
                                       [&] { return AppEnv::lines(list).size() == 2; });
        const QStringList lines = AppEnv::lines(list);
        report(state, "lock_wait", stall,
               lines.value(1).startsWith(added) && holder.succeeds() ? QString() : QStringLiteral("the list holds %1").arg(lines.join(" | ")));
    });
}
BENCHMARK(LockWait)->Unit(benchmark::kMillisecond)->Iterations(1);

constexpr int kSurveyed = 20000;

void SlowSurvey(benchmark::State &state)
{
    once(state, [&] {
        EditorFixture fx;
        LateShare share(*fx.env, {1000, 0});
        if (!share.ready(state))
            return;
        const WindowsUnloaded unloaded;
        // 2,000 bytes a drawing: 2 KB each.
        QStringList names;
        for (int i = 0; i < kSurveyed; ++i) {
            names << QStringLiteral("detail-%1.dwg").arg(i, 5, 10, QLatin1Char('0'));
            QFile f(QDir(share.folder).filePath(names.last()));
            if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray(2000, 'x')) != 2000)
                qFatal("cannot write %s", qPrintable(f.fileName()));
        }
        fx.env->writeIndex({QStringLiteral("Slow")});
        fx.env->writeList(QStringLiteral("Slow"), listLines(share.mount.path(), names));
        Newlib *editor = fx.open();
        QLineEdit *count = textBox(editor, "Text7"), *total = textBox(editor, "Text8");
        const QString expected = QStringLiteral("%1 KB").arg(2 * kSurveyed);
        const Stall stall = watchStall([&] { EditorFixture::choose(libraryBox(editor, "Combo2"), QStringLiteral("Slow")); },
                                       [&] { return total->text() == expected; });
        report(state, "survey", stall,
               count->text() == QString::number(kSurveyed) && total->text() == expected
                   ? QString()
                   : QStringLiteral("the editor shows %1 drawings, %2").arg(count->text(), total->text()));
    });
}
BENCHMARK(SlowSurvey)->Unit(benchmark::kMillisecond)->Iterations(1);

// The value of `name=` in `output`, or -1.
double printed(const QByteArray &output, const char *name)
{
    const QRegularExpression figure(QStringLiteral("(?:^|\\s)%1=([0-9.]+)").arg(QLatin1String(name)));
    const QRegularExpressionMatch m = figure.match(QString::fromLatin1(output));
    return m.hasMatch() ? m.captured(1).toDouble() : -1;
}

void SlowSearch(benchmark::State &state)
{
    once(state, [&] {
        QProcess search;
        search.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        search.start(QStringLiteral(QUORVEL_APP_DIR "/bench_search"),
                     {QStringLiteral("--drawings"), QStringLiteral("20000"), QStringLiteral("--open-late-us"),
                      QStringLiteral("200"), QStringLiteral("--benchmark_filter=^FirstSearch/")});
        const bool ran = search.waitForFinished(1800000) && search.exitStatus() == QProcess::NormalExit
            && search.exitCode() == 0;
        const QByteArray output = search.readAllStandardOutput();
        Stall stall;
        stall.longestMs = printed(output, "first_max_gap_ms");
        stall.outsideLoopMs = printed(output, "first_outside_loop_ms");
        stall.done = ran && stall.longestMs >= 0;
        report(state, "search", stall, stall.done ? QString() : QStringLiteral("bench_search failed or searched nothing"));
    });
}
BENCHMARK(SlowSearch)->Unit(benchmark::kMillisecond)->Iterations(1);

// Whether the main window's twenty cells show drawings `first` to `first`
// + 19 of `paths` (written by writeDetailDrawings), each with its preview.
bool showsPage(const Quorvel *q, const QStringList &paths, int first)
{
    for (int n = 1; n <= 20; ++n) {
        const int i = first + n - 1;
        const auto *cell = child<DwgThumbnail>(q, cellName(n));
        if (cell->DwgFileName() != paths.value(i))
            return false;
        const QImage preview = cell->preview();
        if (preview.isNull())
            return false;
        const QColor shown = preview.pixelColor(preview.width() / 2, preview.height() / 2);
        const QColor drawn = QColor::fromHsv(i % 360, 180, 220);
        if (std::abs(shown.red() - drawn.red()) > 8 || std::abs(shown.green() - drawn.green()) > 8
            || std::abs(shown.blue() - drawn.blue()) > 8)
            return false;
    }
    return true;
}

// Chooses `library` in the main window's library box.
void pick(Quorvel *q, const QString &library)
{
    auto *box = child<QComboBox>(q, "Combo1");
    const int index = box->findText(library);
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// The library "Slow": `count` detail drawings in the late share's folder,
// listed by their paths on the share; gives those paths.
QStringList writeSlowLibrary(AppEnv &env, const LateShare &share, int count)
{
    QStringList names;
    for (const QString &path : writeDetailDrawings(share.folder, count))
        names << QFileInfo(path).fileName();
    QStringList paths;
    for (const QString &name : names)
        paths << QDir(share.mount.path()).filePath(name);
    env.writeIndex({QStringLiteral("Slow")});
    env.writeList(QStringLiteral("Slow"), listLines(share.mount.path(), names));
    return paths;
}

// Where the library "Slow" is kept for a page turn.
enum class Master { Local, OnTheShare };

// Next on the library "Slow" on a share as late as `lateness`, from its
// first page shown to its second, reported as `row`. With the master folder
// on the share too, as a team keeps it, the turn's own look at the list file
// (whether it changed since it was shown) waits for the share as well.
void turnSlowPage(benchmark::State &state, const char *row, SlowMount::Lateness lateness, Master master)
{
    once(state, [&] {
        AppEnv env;
        platform::ScriptedDialogs dialogs;
        LateShare share(env, lateness);
        if (!share.ready(state))
            return;
        // Written beneath the share (which only reads), read through it.
        if (master == Master::OnTheShare)
            env.setMaster(share.folder);
        const QStringList paths = writeSlowLibrary(env, share, 40);
        if (master == Master::OnTheShare)
            env.setMaster(share.mount.path());
        const WindowsUnloaded unloaded;
        Quorvel *q = env.startMain();
        if (!watchStall([&] { pick(q, QStringLiteral("Slow")); }, [&] { return showsPage(q, paths, 0); }).done) {
            report(state, row, {}, QStringLiteral("the first page was not shown"));
            return;
        }
        q->browser()->previewCache().clear();
        auto *next = child<QAbstractButton>(q, "Command3");
        const Stall stall = watchStall([&] { next->click(); }, [&] { return showsPage(q, paths, 20); });
        report(state, row, stall);
    });
}

// Next on the library "Slow", master folder and drawings on a share whose
// server stops answering for 8 s as the turn begins (its daemon stopped):
// the window's longest stall while it waits, and the second page shown
// once the share answers again.
void HungListPage(benchmark::State &state)
{
    once(state, [&] {
        AppEnv env;
        platform::ScriptedDialogs dialogs;
        LateShare share(env, {});
        if (!share.ready(state))
            return;
        env.setMaster(share.folder);
        const QStringList paths = writeSlowLibrary(env, share, 40);
        env.setMaster(share.mount.path());
        const WindowsUnloaded unloaded;
        Quorvel *q = env.startMain();
        if (!watchStall([&] { pick(q, QStringLiteral("Slow")); }, [&] { return showsPage(q, paths, 0); }).done) {
            report(state, "hung_list_page_turn", {}, QStringLiteral("the first page was not shown"));
            return;
        }
        q->browser()->previewCache().clear();
        const pid_t daemon = pid_t(share.mount.daemon());
        auto *next = child<QAbstractButton>(q, "Command3");
        const Stall stall = watchStall(
            [&] {
                // Woken by a process of its own: a window that waits on its
                // own thread would never run a timer of its own.
                ::kill(daemon, SIGSTOP);
                QProcess::startDetached(QStringLiteral("/bin/sh"),
                                        {QStringLiteral("-c"), QStringLiteral("sleep 8; kill -CONT %1").arg(daemon)});
                next->click();
            },
            [&] { return showsPage(q, paths, 20); });
        ::kill(daemon, SIGCONT);
        report(state, "hung_list_page_turn", stall);
    });
}
BENCHMARK(HungListPage)->Unit(benchmark::kMillisecond)->Iterations(1);

void SlowPage(benchmark::State &state) { turnSlowPage(state, "page_turn", {0, 2000}, Master::Local); }
BENCHMARK(SlowPage)->Unit(benchmark::kMillisecond)->Iterations(1);

void SlowListPage(benchmark::State &state) { turnSlowPage(state, "list_page_turn", {2000, 2000}, Master::OnTheShare); }
BENCHMARK(SlowListPage)->Unit(benchmark::kMillisecond)->Iterations(1);

void SlowPick(benchmark::State &state)
{
    once(state, [&] {
        AppEnv env;
        platform::ScriptedDialogs dialogs;
        LateShare share(env, {0, 2000});
        if (!share.ready(state))
            return;
        const WindowsUnloaded unloaded;
        const QString picked = writeSlowLibrary(env, share, 20).at(2);
        Quorvel *q = env.startMain();
        pick(q, QStringLiteral("Slow"));
        if (!AppEnv::previewsShown(q)) {
            report(state, "pick", {}, QStringLiteral("the page was not shown"));
            return;
        }
        q->browser()->previewCache().clear();
        const auto *text = child<QPlainTextEdit>(q, "Text1");
        const QString told = QStringLiteral("Drawing Name: ") + picked + QStringLiteral("\n\nDetail 2");
        const Stall stall = watchStall([&] { QTest::mouseClick(child<DwgThumbnail>(q, cellName(3)), Qt::LeftButton); },
                                       [&] { return q->browser()->selectedDrawing() == picked && text->toPlainText() == told; });
        report(state, "pick", stall);
    });
}
BENCHMARK(SlowPick)->Unit(benchmark::kMillisecond)->Iterations(1);

// Whether the stand-in's record at `log` shows an insert command carried out.
bool insertCarriedOut(const QString &log)
{
    QFile f(log);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    while (!f.atEnd()) {
        const QJsonObject o = QJsonDocument::fromJson(f.readLine()).object();
        if (o.value(QStringLiteral("event")) == QStringLiteral("command")
            && o.value(QStringLiteral("name")) == QStringLiteral("_.-insert")
            && o.value(QStringLiteral("result")) == QStringLiteral("done"))
            return true;
    }
    return false;
}

void LateInsert(benchmark::State &state)
{
    once(state, [&] {
        AppEnv env;
        cadtest::CadHost host;
        platform::ScriptedDialogs dialogs;
        const WindowsUnloaded unloaded;
        host.script()[QStringLiteral("fail")] = QJsonArray{
            QJsonObject{{QStringLiteral("member"), QStringLiteral("Document.SendCommand")}, {QStringLiteral("lateMs"), 3000}}};
        if (!startAnswering(host, 1)) {
            report(state, "insert", {}, QStringLiteral("the stand-in CAD program did not start"));
            return;
        }
        const QString drawing = QDir(env.tempDir()).filePath(QStringLiteral("Door.dwg"));
        mkdwg::write(drawing, mkdwg::Drawing{});
        env.writeIndex({QStringLiteral("Doors")});
        env.writeList(QStringLiteral("Doors"), {drawing + QStringLiteral(";DOOR")});
        Quorvel *q = env.startMain();
        insertPlainly(q, env);
        pick(q, QStringLiteral("Doors"));
        child<QRadioButton>(q, "Option1")->setChecked(true);   // as a block
        const QString logged = QStringLiteral(",%1,Insert as Block,").arg(drawing);
        const auto inActivityLog = [&] {
            const QStringList lines = AppEnv::lines(q->insertOptions().logFile);
            return !lines.isEmpty() && lines.last().endsWith(logged);
        };
        const Stall stall = watchStall([&] { QMetaObject::invokeMethod(q->cellWidget(1), "doubleClicked"); },
                                       [&] { return inActivityLog() && insertCarriedOut(host.logFile()); });
        report(state, "insert", stall, stall.done && dialogs.boxes.isEmpty() ? QString()
                                                                              : QStringLiteral("%1 messages: %2").arg(dialogs.boxes.size()).arg(dialogs.prompts().join(" | ")));
    });
}
BENCHMARK(LateInsert)->Unit(benchmark::kMillisecond)->Iterations(1);

void Idle(benchmark::State &state)
{
    once(state, [&] {
        AppEnv env;
        platform::ScriptedDialogs dialogs;
        const WindowsUnloaded unloaded;
        env.startMain();
        QElapsedTimer clock;
        clock.start();
        report(state, "idle", watchStall([] {}, [&] { return clock.hasExpired(500); }));
    });
}
BENCHMARK(Idle)->Unit(benchmark::kMillisecond)->Iterations(1);

// The other writer: holds the lock of the list `file` for `ms`, then ends.
int holdLock(const QString &file, int ms)
{
    const platform::FileLock lock(file);
    if (!lock.isLocked())
        return 1;
    say("held");
    QThread::msleep(ms);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && qstrcmp(argv[1], "--hold-lock") == 0)
        return holdLock(QFile::decodeName(argv[2]), std::atoi(argv[3]));
    runWindowBenchmarks(argc, argv, [] {
        const char *rows[] = {"lock_wait", "survey", "search", "page_turn", "list_page_turn", "hung_list_page_turn", "pick", "insert", "idle"};
        for (const char *suffix : {"_ms", "_outside_ms"}) {
            for (const char *row : rows) {
                if (const auto stall = g_stalls.find(row); stall != g_stalls.end())
                    std::printf("%s%s=%.1f ", row, suffix,
                                qstrcmp(suffix, "_ms") == 0 ? stall->second.longestMs : stall->second.outsideLoopMs);
            }
            std::printf("\n");
        }
    });
    return g_wrong ? 1 : 0;
}
