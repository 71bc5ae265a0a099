// The print run: a counting pass over the ticked libraries, then a printing
// pass that shows each drawing, counts it and prints it on a page of its
// own. Both passes let the event loop run after every line, so Close can be
// pressed; a closed window ends the run at that pause.
#include "libedit/printlib.h"

#include "dwg/dwg.h"
#include "dwg/dwgviewx.h"
#include "libedit/printlib_pages.h"
#include "platform/animation.h"
#include "platform/messagebox.h"
#include "filecore/paths.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QToolButton>

using namespace platform;

struct PrintLib::Tally {
    int total = 0;            // drawings counted in the ticked lists
    int done = 0;             // drawings the run has come to
    int printed = 0;
    int failedDrawings = 0;
    int failedLibraries = 0;  // lists that could not be read
    QStringList failures;     // each drawing or list that failed, with the reason
};

namespace {
const QString kCrLf = QStringLiteral("\r\n");

QString counted(int n, const char *one, const char *many)
{
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

// Lines that name no drawing (blanks, or a label alone) are neither counted
// nor printed.
bool namesDrawing(const library::ListEntry &entry) { return !entry.path.trimmed().isEmpty(); }
} // namespace

void PrintLib::printMarked()
{
    if (m_running)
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
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Quorvel Libraries"));
    if (!m_chooser(printer, this))
        return;

    startRun();
    Tally tally;
    if (!countDrawings(marked, tally))
        return;
    libedit::DrawingPages pages(printer);
    // The ticks are read again: the user may have changed them meanwhile.
    for (const QString &library : markedLibraries())
        if (!printLibrary(library, pages, tally))
            return;
    finishRun(tally);
}

void PrintLib::startRun()
{
    m_running = true;
    printButton->setEnabled(false);
    helpButton->setEnabled(false);
    viewer->show();
}

bool PrintLib::countDrawings(const QStringList &libraries, Tally &tally)
{
    bool going = true;
    for (const QString &name : libraries) {
        library::ListFile list = m_context.list(name);
        // One that cannot be read counts none; its print says why.
        if (!list.refresh().ok())
            continue;
        list.lines().forEach(library::View::Drawings, [&](int, const library::ListEntry &entry) {
            tally.total += namesDrawing(entry) ? 1 : 0;
            return going = pause();
        });
        if (!going)
            return false;
    }
    return true;
}

bool PrintLib::printLibrary(const QString &library, libedit::DrawingPages &pages, Tally &tally)
{
    libraryText->setPlainText(QStringLiteral("Printing Library ") + kCrLf + library);
    animation->show();
    animation->Open(joinPath(m_context.appFolder, QStringLiteral("Quorvel_Logo.avi")));
    animation->Play();
    library::ListFile list = m_context.list(library);
    // A pipe in the list's place is refused at once, never waited on.
    if (const platform::FileFault why = list.refresh(); !why.ok()) {
        ++tally.failedLibraries;
        tally.failures << list.path() + QStringLiteral(": the library list could not be read (") + why.reason()
                + QStringLiteral(")");
    }
    bool going = true;
    const bool whole = list.lines().forEach(library::View::Drawings, [&](int, const library::ListEntry &entry) {
        return going = !namesDrawing(entry) || printDrawing(entry.path, pages, tally);
    });
    // Changed in place while it was printed: what it holds now, from where
    // the print had got to, is another list than the one printed so far.
    if (!whole) {
        ++tally.failedLibraries;
        tally.failures << list.path() + QStringLiteral(": the library list was changed while it was printed, "
                                                       "so its remaining drawings were not printed");
    }
    return going;
}

// Shows, counts and prints one drawing; false when the window closed meanwhile.
bool PrintLib::printDrawing(const QString &path, libedit::DrawingPages &pages, Tally &tally)
{
    // The page reads the drawing as the viewer does and says why it could not.
    showInViewer(path);
    ++tally.done;
    counterLabel->setText(QStringLiteral("Printing: \n%1 of %2").arg(tally.done).arg(tally.total));
    if (!pause())
        return false;
    if (QString why; pages.print(path, &why)) {
        if (++tally.printed > 1 && m_pageHelper)
            m_pageHelper();
    } else {
        ++tally.failedDrawings;
        tally.failures << path + QStringLiteral(": ") + why;
    }
    drawingText->setPlainText(QStringLiteral("Printing Drawing: ") + kCrLf + path);
    return pause();
}

void PrintLib::showInViewer(const QString &path)
{
    if (viewer->setDrawingFile(path))
        viewer->ZoomExtents();
}

bool PrintLib::pause()
{
    const QPointer<PrintLib> self(this);
    QCoreApplication::processEvents();
    return self && !self->m_cancel;
}

void PrintLib::finishRun(const Tally &tally)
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
    m_running = false;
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
