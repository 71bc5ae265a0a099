// Previous and Next: a page back or forward through the grid, or, in
// Enlarge Mode, one drawing back or forward through the list.
#include "app/quorvel.h"
#include "browse/browse_window.h"
#include "browse/listfile.h"
#include "platform/services.h"

using namespace browse;

namespace {

// Selects the drawing before or after the selected one; the list's own
// Click handler then turns the grid and shows the drawing in the viewer.
void stepOneDrawing(Quorvel *q, bool forward)
{
    PageState s = pageState();
    Buttons b = pageButtons(q);
    const Step step = beginStep(s, b, forward);
    storePageState(s);
    setPageButtons(q, b);
    const ListSlice slice = readSlice(Quorvel::vars().library, step.target, 1);
    if (slice.ok && slice.total >= step.target && step.entry >= 0 && step.entry < q->List1->count())
        q->List1->setCurrentRow(step.entry);
    s = pageState();
    b = pageButtons(q);
    if (forward) {
        endStepForward(s, b, step, q->List1->count());
        storePageState(s);
        setPageButtons(q, b);
    } else {
        endPrevious(s, b);
        storePageState(s);
        q->setGridCaption();
    }
}

} // namespace

void Quorvel::Command2_Click()
{
    platform::setBusy(false);
    PageState s = pageState();
    Buttons b = pageButtons(this);
    const bool turnPage = beginPrevious(s, b);
    storePageState(s);
    setPageButtons(this, b);
    showCells(this);
    if (!turnPage) {
        stepOneDrawing(this, false);
        return;
    }
    highlightCell(this, 0);
    emptyCells(this);
    fillPage(this, s.start);
    endPrevious(s, b);
    storePageState(s);
    setPageButtons(this, b);
    setGridCaption();
}

void Quorvel::Command3_Click()
{
    platform::setBusy(false);
    PageState s = pageState();
    Buttons b = pageButtons(this);
    bool emptyFirst = false;
    const bool turnPage = beginNext(s, b, &emptyFirst);
    storePageState(s);
    setPageButtons(this, b);
    if (!turnPage) {
        stepOneDrawing(this, true);
        return;
    }
    highlightCell(this, 0);
    if (emptyFirst)
        emptyCells(this);
    hideCellsFrom(this, firstHiddenCell(fillPage(this, s.start)));
    endNext(s, b);
    storePageState(s);
    setPageButtons(this, b);
    setGridCaption();
}
