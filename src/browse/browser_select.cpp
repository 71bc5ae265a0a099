// Selecting a drawing: a cell's click, the drawing list's selection (which
// turns the grid to the drawing's page), and the double-clicks that ask for
// a drawing to be inserted.
#include "browse/librarybrowser.h"

#include "browse/drawinglist.h"
#include "dwg/dwg.h"
#include "dwg/dwgpropsx.h"
#include "dwg/dwgthumbnail.h"
#include "dwg/dwgviewx.h"
#include "platform/services.h"

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QTimer>

namespace browse {

void LibraryBrowser::setSelected(const Shown &drawing)
{
    m_selected = drawing;
    emit drawingSelected(drawing.path);
}

// The press is the gesture's first step: when it finds the list changed,
// the library is shown afresh and the rest of the gesture (the double-click
// that follows, an Enter) acts on nothing, for the cell may show another
// drawing by then.
void LibraryBrowser::selectCell(int n)
{
    beginGesture();
    if (m_gesture.withheld)
        return;
    m_gesture.cell = n;
    m_gesture.drawing = m_cells[std::size_t(n - 1)].listed;
    if (listChangedSinceShown()) {
        showAfresh();
        return;
    }
    chooseCell(n);
}

void LibraryBrowser::chooseCell(int n)
{
    // Chosen before its preview came: shown now, so what is said of it is known.
    if (m_cells[std::size_t(n - 1)].awaited)
        showListed(n);
    m_page.selectedCell = n;
    highlightCell(n);
    if (!m_page.enlarged)
        m_buttons.enlarge->setEnabled(true);
    if (m_library.file.isNone() || !readListAgain())
        return;
    // Every selection reads the list afresh; the drawing's path comes from
    // the file, never from what the cell shows.
    const int line = lineOfCell(m_page, n);
    const library::ListLines &lines = m_library.file.lines();
    if (lines.count() < m_page.page || line - 1 >= m_w.drawingList->count())
        return;
    if (m_w.drawingList->currentRow() != line - 1) {
        // The list's selection selects this cell once more and refills the
        // page; nothing is left to do here.
        m_w.drawingList->setCurrentRow(line - 1);
        return;
    }
    if (line < 1 || line > lines.count())
        return;
    const Shown drawing = shownAt(lines, line - 1);
    if (lines.isGone()) {
        // Changed in place since it was read: what this line holds now is
        // not what the user clicked.
        m_gesture.spent = true;
        showAfresh();
        return;
    }
    setSelected(drawing);
    const QString &path = drawing.path;
    // In Enlarge Mode the viewer shows this drawing, or stays hidden when it
    // cannot: never the drawing selected before. Whether its properties can
    // be read does not decide that; its picture does.
    const bool shown = !m_page.enlarged || showInViewer(path);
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
    platform::setBusy(m_page.enlarged);
    showCells();
    m_w.drawingInfo->clear();
    const Location at = selectRow(m_page, row);
    if (at.cell >= 1) {
        m_cells[std::size_t(at.cell - 1)].view->setFocus();
        chooseCell(at.cell);
        m_w.drawingList->setFocus();
        // The cell found the list unreadable and said so: once is enough.
        if (!m_library.file.fault().ok()) {
            platform::setBusy(false);
            return;
        }
    }

    if (!showPageOf(row)) {
        // The list went away after the selection (and the user was told).
        platform::setBusy(false);
        return;
    }
    if (m_page.enlarged) {
        m_w.viewer->setFocus();
        platform::setBusy(false);
    }
}

bool LibraryBrowser::showPageOf(int row)
{
    const Location at = selectRow(m_page, row);
    emptyCells();
    const int found = fillPage(at.first);
    if (found < 0)
        return false;
    if (found < kCells)
        hideCellsFrom(found + 1);
    Buttons b = pageButtons();
    listButtons(m_page, b, row + 1);
    setPageButtons(b);
    setCaption();
    return true;
}

// The list inserts its selected drawing in the wording of the first cell
// that takes its double-click and keeps a focus rectangle (cell 1 does).
// The cell keeps its own drawing: it still shows it. The list is shown
// afresh only once it is done with the double-click.
void LibraryBrowser::onListActivated()
{
    if (!endGesture())
        return;
    for (int n = 1; n <= kCells; ++n) {
        if (takesListDoubleClick(n) && m_cells[std::size_t(n - 1)].view->HasFocusRect()) {
            const Shown drawing = m_selected;
            if (drawing.path.isEmpty() || stillShown(drawing, Afresh::AfterEvent))
                emit drawingActivated(drawing.path, n);
            return;
        }
    }
}

// A cell asks for the drawing its list line names, also where the
// placeholder stands in for it: the placeholder itself is never inserted,
// and the insertion says why that drawing could not be loaded. A hidden
// cell has none. The cell pressed asks for what it showed at the press
// (a double-click without a press of its own, for what it shows).
void LibraryBrowser::onCellActivated(int n)
{
    const Gesture gesture = m_gesture;
    if (!endGesture())
        return;
    const Cell &c = m_cells[std::size_t(n - 1)];
    const Shown drawing = gesture.cell == n ? gesture.drawing : c.listed;
    if (c.view->isHidden() || drawing.path.isEmpty() || !stillShown(drawing, Afresh::Now))
        return;
    emit drawingActivated(drawing.path, n);
}

// A gesture begun within a second after a refresh the user did not ask for
// is aimed at what the window showed before it: spent from its start.
void LibraryBrowser::beginGesture()
{
    m_gesture = {};
    if (!refreshedJustNow())
        return;
    m_gesture.spent = m_gesture.withheld = true;
    tellShownAfresh();
}

// What ends a gesture within a second after an unasked refresh (an Enter
// with no press of its own, a double-click begun before it) acts on nothing
// either.
bool LibraryBrowser::endGesture()
{
    const bool spent = m_gesture.spent || refreshedJustNow();
    m_gesture = {};
    if (spent)
        tellShownAfresh();
    return !spent;
}

bool LibraryBrowser::refreshedJustNow() const
{
    return m_refreshedUnasked && m_now() - *m_refreshedUnasked < std::chrono::seconds(1);
}

void LibraryBrowser::tellShownAfresh()
{
    const QString notice = QStringLiteral("The library was changed by someone else and is shown as it is now. "
                                          "Nothing was done: please choose again.");
    const QString text = m_w.drawingInfo->toPlainText();
    if (text.startsWith(notice))
        return;
    m_w.drawingInfo->setPlainText(text.isEmpty() ? notice : notice + QStringLiteral("\r\n\r\n") + text);
}

std::optional<QString> LibraryBrowser::selectionToSend()
{
    if (!endGesture())
        return std::nullopt;
    const Shown drawing = m_selected;
    if (drawing.path.isEmpty())
        return QString();
    if (!stillShown(drawing, Afresh::Now))
        return std::nullopt;
    return drawing.path;
}

} // namespace browse
