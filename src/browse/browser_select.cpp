// Selecting a drawing: a cell's click, the drawing list's selection (which
// turns the grid to the drawing's page), and the double-clicks that ask for
// a drawing to be inserted.
#include "browse/librarybrowser.h"

#include "browse/drawinglist.h"
#include "dwg/dwg.h"
#include "dwg/dwgpropsx.h"
#include "dwg/dwgthumbnail.h"
#include "dwg/dwgviewx.h"
#include "insert/celltable.h"
#include "platform/services.h"

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QTimer>

namespace browse {

void LibraryBrowser::setSelected(const QString &path)
{
    m_selectedDrawing = path;
    emit drawingSelected(path);
}

void LibraryBrowser::selectCell(int n)
{
    if (listChangedSinceShown()) {
        showAfresh();
        return;
    }
    m_page.dtn = n;
    highlightCell(n);
    if (m_page.emode == 0)
        m_w.enlargeButton->setEnabled(true);
    if (m_library.file.isNone() || !readListAgain())
        return;
    // Every selection reads the list afresh; the drawing's path comes from
    // the file, never from what the cell shows.
    const int line = lineOfCell(m_page, n);
    const library::ListLines &lines = m_library.file.lines();
    if (lines.count() < m_page.panenbr || line - 1 >= m_w.drawingList->count())
        return;
    if (m_w.drawingList->currentRow() != line - 1) {
        // The list's selection selects this cell once more and refills the
        // page; nothing is left to do here.
        m_w.drawingList->setCurrentRow(line - 1);
        return;
    }
    if (line < 1 || line > lines.count())
        return;
    const QString path = lines.path(line - 1);
    if (lines.isGone()) {
        // Changed in place since it was read: what this line holds now is
        // not what the user clicked.
        showAfresh();
        return;
    }
    setSelected(path);
    // In Enlarge Mode the viewer shows this drawing, or stays hidden when it
    // cannot: never the drawing selected before. Whether its properties can
    // be read does not decide that; its picture does.
    const bool shown = m_page.emode != 1 || showInViewer(path);
    try {
        if (!shown)
            throw dwg::Error(m_w.viewer->loadError());
        DwgPropsX props;
        props.LoadDwg(path);
        m_w.drawingInfo->setPlainText(QStringLiteral("Drawing Name: ") + path + QStringLiteral("\r\n\r\n") + props.Comments());
    } catch (const dwg::Error &e) {
        // The grid, the list and the selected path stay as they are; the
        // text names the drawing, and says why a placeholder stands in for it.
        QString text = QStringLiteral("Drawing Name: ") + path;
        if (m_cells[std::size_t(n - 1)].placeholder)
            text += QStringLiteral("\r\n\r\nThis drawing could not be loaded: ") + e.message();
        m_w.drawingInfo->setPlainText(text);
    }
}

void LibraryBrowser::onListRowChanged(int row)
{
    // Shown afresh once the list has finished with the key or the click
    // that moved it: refilled now, the list would then select the row under
    // the pointer in the new list, with no drawing selected.
    if (listChangedSinceShown()) {
        QTimer::singleShot(0, this, &LibraryBrowser::showAfresh);
        return;
    }
    platform::setBusy(m_page.emode == 1);
    showCells();
    m_w.drawingInfo->clear();
    const int line = row + 1;
    const Location at = selectRow(m_page, row);
    if (at.cell >= 1) {
        m_cells[std::size_t(at.cell - 1)].view->setFocus();
        selectCell(at.cell);
        m_w.drawingList->setFocus();
        // The cell found the list unreadable and said so: once is enough.
        if (!m_library.file.fault().ok()) {
            platform::setBusy(false);
            return;
        }
    }

    emptyCells();
    const int found = fillPage(at.first);
    if (found < 0) {
        // The list went away after the selection (and the user was told).
        platform::setBusy(false);
        return;
    }
    if (found < kCells)
        hideCellsFrom(found + 1);

    Buttons b = pageButtons();
    listButtons(m_page, b, line);
    setPageButtons(b);
    setCaption();
    if (m_page.emode == 1) {
        m_w.viewer->setFocus();
        platform::setBusy(false);
    }
}

// The list inserts its selected drawing in the wording of the first cell
// that takes its double-click and keeps a focus rectangle (cell 1 does).
// The cell keeps its own drawing: it still shows it.
void LibraryBrowser::onListActivated()
{
    for (int n = 1; n <= kCells; ++n) {
        if (insert::cellRow(n).takesListDoubleClick && m_cells[std::size_t(n - 1)].view->HasFocusRect()) {
            emit drawingActivated(m_selectedDrawing, n);
            return;
        }
    }
}

// A cell asks for the drawing its list line names, also where the
// placeholder stands in for it: the placeholder itself is never inserted,
// and the insertion says why that drawing could not be loaded. A hidden
// cell has none.
void LibraryBrowser::onCellActivated(int n)
{
    const Cell &c = m_cells[std::size_t(n - 1)];
    if (c.view->isHidden() || c.listed.isEmpty())
        return;
    emit drawingActivated(c.listed, n);
}

} // namespace browse
