// Previous and Next: a page back or forward through the grid, or, in
// Enlarge Mode, one drawing back or forward through the list.
#include "browse/librarybrowser.h"

#include "browse/drawinglist.h"
#include "platform/services.h"

namespace browse {

// Selects the drawing before or after the selected one; the list's own
// selection then turns the grid and shows the drawing in the viewer.
void LibraryBrowser::stepOneDrawing(bool forward)
{
    Buttons b = pageButtons();
    const Step step = beginStep(m_page, b, forward);
    setPageButtons(b);
    const int shown = m_w.drawingList->currentRow();
    if (m_library.file.lines().count() >= step.target && step.entry >= 0 && step.entry < m_w.drawingList->count())
        m_w.drawingList->setCurrentRow(step.entry);
    // A step that found no drawing (Next past the list's last one) leaves
    // the selected cell as it was; counted on, every later step would aim
    // past the drawing shown and Previous would find nothing either.
    if (m_w.drawingList->currentRow() == shown)
        m_page.selectedCell -= 1;
    b = pageButtons();
    if (forward) {
        endStepForward(m_page, b, step, m_w.drawingList->count());
        setPageButtons(b);
    } else {
        endPrevious(m_page, b);
        setCaption();
    }
}

void LibraryBrowser::previous()
{
    afterLook(m_page.start - 1 - kCells, [this] { previousAsLooked(); });
}

void LibraryBrowser::next()
{
    afterLook(m_page.start - 1 + kCells, [this] { nextAsLooked(); });
}

void LibraryBrowser::previousAsLooked()
{
    if (!listAsShown(Afresh::Now))
        return;
    platform::setBusy(false);
    Buttons b = pageButtons();
    const bool turnPage = beginPrevious(m_page, b);
    setPageButtons(b);
    showCells();
    if (!turnPage) {
        stepOneDrawing(false);
        return;
    }
    highlightCell(0);
    emptyCells();
    fillPage(m_page.start);
    endPrevious(m_page, b);
    setPageButtons(b);
    setCaption();
}

void LibraryBrowser::nextAsLooked()
{
    if (!listAsShown(Afresh::Now))
        return;
    platform::setBusy(false);
    Buttons b = pageButtons();
    bool emptyFirst = false;
    const bool turnPage = beginNext(m_page, b, &emptyFirst);
    setPageButtons(b);
    if (!turnPage) {
        stepOneDrawing(true);
        return;
    }
    highlightCell(0);
    if (emptyFirst)
        emptyCells();
    const int given = fillPage(m_page.start);
    hideCellsFrom(firstHiddenCell(given));
    endNext(m_page, b);
    setPageButtons(b);
    setCaption();
}

} // namespace browse
