/*
 * Ties the window's page variables and its Previous and Next buttons to the page model's values,
 * and fills, shows, hides and highlights the twenty thumbnail cells. Handlers take a copy with
 * pageState, change it, then write it back with storePageState. fillPage reads the list file
 * afresh and hands each drawing to giveCell, which falls back to the placeholder drawing when one
 * cannot be shown.
 */
#include "browse/browse_window.h"

#include "app/quorvel.h"
#include "browse/listfile.h"
#include "dwg/dwg.h"
#include "dwg/dwgthumbnail.h"
#include "dwg/dwgviewx.h"
#include "platform/paths.h"

namespace browse {

namespace {
constexpr unsigned kWhite = 0xFFFFFF;
constexpr unsigned kBlack = 0;
} // namespace

// The copy is by value, so changes are lost unless storePageState writes them back.
PageState pageState()
{
    const QuorvelState &v = Quorvel::vars();
    return {v.ctr, v.groups, v.start, v.panenbr, v.grouplib, v.dtn, v.emode};
}

void storePageState(const PageState &s)
{
    QuorvelState &v = Quorvel::vars();
    v.ctr = s.ctr;
    v.groups = s.groups;
    v.start = s.start;
    v.panenbr = s.panenbr;
    v.grouplib = s.grouplib;
    v.dtn = s.dtn;
    v.emode = s.emode;
}

Buttons pageButtons(const Quorvel *q)
{
    return {q->Command2->isEnabled(), q->Command3->isEnabled()};
}

void setPageButtons(Quorvel *q, Buttons b)
{
    q->Command2->setEnabled(b.previous);
    q->Command3->setEnabled(b.next);
}

void showCells(Quorvel *q)
{
    for (int n = 1; n <= kCells; ++n)
        q->cellWidget(n)->show();
}

void hideCellsFrom(Quorvel *q, int first)
{
    // A first of zero or below is raised to 1, so hideCellsFrom(q, -3) hides all twenty.
    for (int n = std::max(first, 1); n <= kCells; ++n)
        q->cellWidget(n)->hide();
}

void emptyCells(Quorvel *q)
{
    for (int n = 1; n <= kCells; ++n)
        q->cell(n)->setDwgFileName(QString());
}

void highlightCell(Quorvel *q, int selected)
{
    for (int n = 1; n <= kCells; ++n) {
        if (n == selected)
            continue;
        q->cell(n)->setBitmapBackColor(kBlack);
        q->cell(n)->setBackColor(kBlack);
    }
    // A selected value of 0 or past 20 leaves every cell black.
    if (selected >= 1 && selected <= kCells) {
        q->cell(selected)->setBitmapBackColor(kWhite);
        q->cell(selected)->setBackColor(kWhite);
    }
}

QString placeholderPath()
{
    return platform::joinPath(platform::appPath(), QStringLiteral("failed.dwg"));
}

void giveCell(Quorvel *q, int cell, const QString &path)
{
    QuorvelState &v = Quorvel::vars();
    try {
        q->cell(cell)->setDwgFileName(path);
        // The path variable is set only after the cell accepts the drawing, so a path that failed
        // never lands there.
        v.xyzOf(cell) = path;
        return;
    } catch (const dwg::Error &) {
    }
    v.failure = 1;
    const QString failed = placeholderPath();
    v.xyzOf(cell) = failed;
    try {
        q->cell(cell)->setDwgFileName(failed);
    } catch (const dwg::Error &) {
        // The placeholder itself is gone: the cell stays empty.
        q->cell(cell)->setDwgFileName(QString());
    }
    v.failure = 0;
}

void showInViewer(Quorvel *q, const QString &path)
{
    // Hidden while it loads: the previous drawing does not flash first.
    q->viewerWidget()->hide();
    q->DwgViewX1->setDrawingFile(path);
    q->viewerWidget()->show();
}

int fillPage(Quorvel *q, int first)
{
    const ListSlice slice = readSlice(Quorvel::vars().library, first, kCells);
    // No cell is touched when the list cannot be read.
    if (!slice.ok)
        return -1;
    for (int k = 0; k < slice.entries.size(); ++k)
        giveCell(q, k + 1, slice.entries[k].path);
    // Cells past this count keep what they held; callers hide or empty them.
    return int(slice.entries.size());
}

} // namespace browse
