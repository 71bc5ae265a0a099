// The print run: a counting pass over the ticked libraries, then a printing
// pass that shows each drawing, counts it and prints it on a page of its
// own. The lists are read, and each drawing read and decoded, by jobs off
// the window's thread; the window's event loop runs between the steps, so
// Close can be pressed, and a closed window ends the run at its next step.
#include "libedit/printlib.h"

#include "dwg/dwg.h"
#include "dwg/dwgviewx.h"
#include "libedit/printrun.h"
#include "platform/animation.h"
#include "platform/messagebox.h"
#include "filecore/paths.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>

using namespace platform;

namespace {
const QString kCrLf = QStringLiteral("\r\n");

QString counted(int n, const char *one, const char *many)
{
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

// Lines that name no drawing (blanks, or a label alone) are neither counted
// nor printed.
bool namesDrawing(const library::ListEntry &entry) { return !entry.path.trimmed().isEmpty(); }

// The drawings `lists` name, each list read as it is now.
template<typename Promise>
int countNamed(QList<library::ListFile> lists, const Promise &promise)
{
    int total = 0;
    for (library::ListFile &list : lists) {
        // One that cannot be read counts none; its print says why.
        if (promise.isCanceled() || !list.refresh().ok())
            continue;
        list.lines().forEach(library::View::Drawings, [&](int, const library::ListEntry &entry) {
            total += namesDrawing(entry) ? 1 : 0;
            return !promise.isCanceled();
        });
    }
    return total;
}
} // namespace

PrintLib::~PrintLib()
{
    dropRun();
}

void PrintLib::printMarked()
{
    if (m_run)
        return;
    const QStringList marked = markedLibraries();
    if (marked.isEmpty()) {
        {
            libedit::PinReleased unpinned(this, m_context.alwaysOnTop);
            MessageBox(QStringLiteral("Please Select Library to Print"), vbOKOnly | vbExclamation,
                       QStringLiteral("No Library Selected"));
        }
        // A run over no library: nothing to print, so no printer is asked
        // for, and the status ends as any run does, with nought of nought.
        finishRun(Tally{});
        return;
    }
    auto run = std::make_unique<libedit::PrintRun>(marked);
    if (!m_chooser(run->printer, this))
        return;
    m_run = std::move(run);
    m_run->turn.setSingleShot(true);
    connect(&m_run->turn, &QTimer::timeout, this, &PrintLib::printShown);
    startRun();
    countDrawings();
}

void PrintLib::startRun()
{
    printButton->setEnabled(false);
    helpButton->setEnabled(false);
    viewer->show();
}

void PrintLib::countDrawings()
{
    QList<library::ListFile> lists;
    for (const QString &name : std::as_const(m_run->libraries))
        lists << m_context.list(name);
    m_job = m_context.jobs.get().run(
        this, [lists](QPromise<int> &promise) { promise.addResult(countNamed(lists, promise)); },
        [this](int total) {
            m_run->tally.total = total;
            printNextLibrary();
        });
}

void PrintLib::printNextLibrary()
{
    libedit::PrintRun &run = *m_run;
    if (++run.library == run.libraries.size()) {
        finishRun(run.tally);
        return;
    }
    const QString &name = run.libraries[run.library];
    libraryText->setPlainText(QStringLiteral("Printing Library ") + kCrLf + name);
    animation->show();
    animation->Open(joinPath(m_context.appFolder, QStringLiteral("Quorvel_Logo.avi")));
    animation->Play();
    const library::ListFile list = m_context.list(name);
    run.listPath = list.path();
    // A pipe in the list's place is refused at once, never waited on.
    Found start;
    start.next = 0;
    m_job = m_context.jobs.get().run(
        this,
        [list, start](QPromise<Found> &promise) mutable {
            library::ListFile read = list;
            if (const platform::FileFault why = read.refresh(); !why.ok())
                start.listFault = why.reason();
            start.lines = read.lines();
            promise.addResult(start);
        },
        [this](const Found &found) {
            if (!found.listFault.isEmpty()) {
                ++m_run->tally.failedLibraries;
                m_run->tally.failures << m_run->listPath + QStringLiteral(": the library list could not be read (")
                        + found.listFault + QStringLiteral(")");
            }
            readOn(found);
        });
}

// Reads on in the list `from` found: its next drawing, read and decoded
// once, for the viewer and for its page.
void PrintLib::readOn(const Found &from)
{
    m_job = m_context.jobs.get().run(
        this,
        [from, beforeRead = m_context.beforeDrawingRead](QPromise<Found> &promise) {
            Found found;
            found.lines = from.lines;
            found.whole = from.lines.forEach(library::View::Drawings, [&](int line, const library::ListEntry &entry) {
                if (!namesDrawing(entry))
                    return true;
                found.next = line + 1;
                found.path = entry.path;
                return false;
            }, from.next);
            if (found.next >= 0 && beforeRead)
                beforeRead(found.path);
            if (found.next >= 0 && !promise.isCanceled()) {
                // Each drawing of a run is read once: nothing to keep.
                dwg::PreviewCache once;
                found.viewed = DwgViewX::load(once, found.path);
                found.picture = libedit::pagePicture(found.path, found.viewed);
            }
            promise.addResult(found);
        },
        [this](const Found &found) { showFound(found); });
}

// Shows and counts the drawing found; it is printed a turn of the event
// loop later, unless the window closes first (its run goes, and the turn
// with it).
void PrintLib::showFound(const Found &found)
{
    // Changed in place while it was printed: what it holds now, from where
    // the print had got to, is another list than the one printed so far.
    if (!found.whole) {
        ++m_run->tally.failedLibraries;
        m_run->tally.failures << m_run->listPath + QStringLiteral(": the library list was changed while it was printed, "
                                                                 "so its remaining drawings were not printed");
    }
    if (!found.whole || found.next < 0) {
        printNextLibrary();
        return;
    }
    // The page shows the drawing as the viewer does and says why it could not.
    if (viewer->showLoaded(found.path, found.viewed))
        viewer->ZoomExtents();
    Tally &tally = m_run->tally;
    ++tally.done;
    counterLabel->setText(QStringLiteral("Printing: \n%1 of %2").arg(tally.done).arg(tally.total));
    m_run->shown = found;
    m_run->turn.start(0);
}

void PrintLib::printShown()
{
    const Found &found = m_run->shown;
    Tally &tally = m_run->tally;
    if (QString why; m_run->pages.print(found.path, found.picture, &why)) {
        if (++tally.printed > 1 && m_pageHelper)
            m_pageHelper();
    } else {
        ++tally.failedDrawings;
        tally.failures << found.path + QStringLiteral(": ") + why;
    }
    drawingText->setPlainText(QStringLiteral("Printing Drawing: ") + kCrLf + found.path);
    readOn(found);
}

void PrintLib::dropRun()
{
    m_job.cancel();
    m_run.reset();
}

void PrintLib::finishRun(Tally tally)
{
    animation->Stop();
    animation->hide();
    printButton->setEnabled(true);
    helpButton->setEnabled(true);
    const bool failed = tally.failedDrawings || tally.failedLibraries;
    // A run with failures does not say it is complete.
    const QString closing = failed ? failureSummary(tally) : QStringLiteral("Printing of Library Complete");
    libraryText->setPlainText(closing);
    drawingText->clear();
    counterLabel->setText(QStringLiteral("Printed: \n%1 of %2").arg(tally.printed).arg(tally.total));
    viewer->hide();
    // The run is over, its pages sent, before the closing box can be
    // answered.
    m_run.reset();
    if (failed) {
        // The status box holds the counts; which ones failed and why, one a
        // line, go in the box's details, where a long list can be read whole.
        libedit::PinReleased unpinned(this, m_context.alwaysOnTop);
        MessageBox(closing, vbOKOnly | vbExclamation, windowTitle(), tally.failures.join(QLatin1Char('\n')));
    }
}

QString PrintLib::failureSummary(const Tally &tally)
{
    QStringList lines{QStringLiteral("Printing of Library Finished with Errors:")};
    if (tally.failedDrawings)
        lines << counted(tally.failedDrawings, "drawing", "drawings") + QStringLiteral(" could not be printed");
    if (tally.failedLibraries)
        lines << counted(tally.failedLibraries, "library", "libraries") + QStringLiteral(" could not be read");
    return lines.join(kCrLf);
}
