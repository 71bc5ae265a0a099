// The drawing list: selecting a drawing turns the grid to its page and
// selects its cell; a double-click inserts it; focus and mouse keep the
// cells' stretch mode and the pointer in order.
#include "app/quorvel.h"
#include "browse/browse_window.h"
#include "dwg/dwgthumbnail.h"
#include "dwg/dwgviewx.h"
#include "platform/services.h"

using namespace browse;

void Quorvel::List1_Click()
{
    QuorvelState &v = vars();
    platform::setBusy(false);
    if (v.emode == 1)
        platform::setBusy(true);
    showCells(this);
    Text1->clear();
    const int line = List1->currentRow() + 1;
    PageState s = pageState();
    const Location at = selectRow(s, List1->currentRow());
    storePageState(s);
    if (at.cell >= 1) {
        cellWidget(at.cell)->setFocus();
        DwgThumbnail_Click(at.cell);
        List1->setFocus();
    }

    emptyCells(this);
    const int found = fillPage(this, at.first);
    if (found < 0) {
        // The list went away after the selection: no cell stays selected.
        highlightCell(this, 0);
        platform::setBusy(false);
        return;
    }
    if (found < kCells)
        hideCellsFrom(this, found + 1);

    s = pageState();   // the cell's selection set dtn
    Buttons b = pageButtons(this);
    listButtons(s, b, line);
    storePageState(s);
    setPageButtons(this, b);
    setGridCaption();
    if (v.emode == 1) {
        viewerWidget()->setFocus();
        platform::setBusy(false);
    }
}

// Inserts the selected drawing in the wording of the first of cells 1 to 3
// that keeps a focus rectangle (all of them do). The cell keeps its own
// drawing: it still shows it.
void Quorvel::List1_DblClick()
{
    for (int n = 1; n <= 3; ++n) {
        if (!cell(n)->HasFocusRect())
            continue;
        insertDrawing(vars().vvdwg, n == 1 ? insert::insertButtonQueueTexts() : insert::cellQueueTexts());
        return;
    }
}

void Quorvel::List1_GotFocus() {}

void Quorvel::List1_LostFocus()
{
    for (int n = 1; n <= kCells; ++n)
        cell(n)->setStretchBltMode(2);
}

void Quorvel::List1_MouseMove()
{
    platform::setBusy(false);
}
