#pragma once
// What a print run keeps between its steps, and what each step's job hands
// back to the print window (libedit/printlib_run.cpp).
#include "dwg/previewcache.h"
#include "libedit/drawingpages.h"
#include "library/listfile.h"

#include <QPrinter>
#include <QStringList>
#include <QTimer>

namespace libedit {

struct PrintTally {
    int total = 0;            // drawings counted in the ticked lists
    int done = 0;             // drawings the run has come to
    int printed = 0;
    int failedDrawings = 0;
    int failedLibraries = 0;  // lists that could not be read
    QStringList failures;     // each drawing or list that failed, with the reason
};

// What a job found of the library being printed, from a line on: its next
// drawing, read and decoded for the viewer and for its page.
struct FoundDrawing {
    QString listFault;         // the list could not be read: why (a library's first step only)
    library::ListLines lines;  // the version read
    int next = -1;             // the line (of its drawings) after the drawing found; -1: none left
    bool whole = true;         // false: the list was found changed in place
    QString path;
    dwg::LoadedPreview viewed; // as the viewer shows it
    PagePicture picture;
};

// A run from the press of Print Lib: the printer chosen for it and the
// libraries ticked then, which later ticks do not change.
struct PrintRun {
    explicit PrintRun(QStringList ticked) : libraries(std::move(ticked))
    {
        printer.setDocName(QStringLiteral("Quorvel Libraries"));
    }
    QPrinter printer{QPrinter::HighResolution};
    DrawingPages pages{printer};
    QStringList libraries;
    int library = -1;   // the one being printed
    QString listPath;   // its list file
    PrintTally tally;
    FoundDrawing shown; // the drawing shown, to be printed at the next turn
    QTimer turn;        // the next turn of the event loop, timers and input first
};

} // namespace libedit
