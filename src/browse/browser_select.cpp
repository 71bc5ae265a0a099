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
    if (!mustQueue()) {
        if (listAsShown(Afresh::Now))
            chooseCell(n);
        return;
    }
    // Made while an earlier gesture's look was out: it acts on the drawing
    // the cell showed then, wherever the earlier gesture turned the grid.
    const Shown aimed = m_gesture.drawing;
    afterLook(aimed.entry, [this, n, aimed] {
        if (aimed.entry < 0 || !listAsShown(Afresh::Now))
            return;
        if (m_cells[std::size_t(n - 1)].listed.entry == aimed.entry)
            chooseCell(n);
        else
            m_w.drawingList->setCurrentRow(aimed.entry);
    });
}

void LibraryBrowser::chooseCell(int n)
{
    m_page.selectedCell = n;
    highlightCell(n);
    if (!m_page.enlarged)
        m_buttons.enlarge->setEnabled(true);
    // The gesture has just looked at the list; the drawing's path comes from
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
    readSelected(n);
}

// The text is empty, and the viewer too, until the drawing is read. Read
// before its cell's preview came, it gives the cell its preview, so that
// what is said of it is known.
void LibraryBrowser::readSelected(int n)
{
    const DwgThumbnail *cell = m_cells[std::size_t(n - 1)].view;
    m_w.drawingInfo->clear();
    if (m_page.enlarged)
        emptyViewer();
    m_detailsAsked = {n, false};
    m_details->read({.path = m_selected.path, .properties = true, .viewer = m_page.enlarged, .thumbnail = true,
                     .box = cell->pictureBoxNow(), .mode = cell->StretchBltMode()});
}

// Shown only while its drawing is still the one selected. In Enlarge Mode
// the viewer shows this drawing, or stays hidden when it cannot: never the
// drawing selected before. Whether its properties can be read does not
// decide that; its picture does. The grid, the list and the selected path
// stay as they are whatever the read gave; the text names the drawing, and
// says why a placeholder stands in for it.
void LibraryBrowser::onDetailsRead(const dwg::Details &details)
{
    const QString &path = details.request.path;
    if (path != m_selected.path)
        return;
    const DetailsAsked asked = std::exchange(m_detailsAsked, {});
    if (details.request.thumbnail)
        showAwaited(asked.cell, details);
    bool shown = true;
    if (details.request.viewer && !asked.enlarging)
        shown = showInViewer(path, details.viewer);
    else if (details.request.viewer && m_page.enlarged)
        finishEnlarging(showInViewer(path, details.viewer));
    if (details.request.properties)
        tellDetails(details, shown);
    emit selectionShown();
}

void LibraryBrowser::tellDetails(const dwg::Details &details, bool shown)
{
    const QString &path = details.request.path;
    QString text = QStringLiteral("Drawing Name: ") + path;
    if (shown && details.propertiesError.isEmpty())
        text += QStringLiteral("\r\n\r\n") + details.properties.comments;
    else if (!details.thumbnail.error.isEmpty())
        text += QStringLiteral("\r\n\r\nThis drawing could not be loaded: ")
                + (shown ? details.propertiesError : details.viewer.error);
    // A notice that nothing was done stays in front of it.
    const bool told = m_w.drawingInfo->toPlainText().startsWith(shownAfreshNotice());
    m_w.drawingInfo->setPlainText(text);
    if (told)
        tellShownAfresh();
}

void LibraryBrowser::showAwaited(int n, const dwg::Details &details)
{
    if (n < 1)
        return;
    Cell &c = m_cells[std::size_t(n - 1)];
    if (!c.awaited || c.listed.path != details.request.path)
        return;
    forgetReads(c);
    showInCell(c, details.request.path, details.thumbnail, details.request.box, details.request.mode);
    tellWhenPreviewsShown();
}

void LibraryBrowser::onListRowChanged(int row)
{
    if (mustQueue()) {
        afterLook(locate(row + 1).first - 1, [this, row] { onListRowChanged(row); });
        return;
    }
    // Shown afresh once the list has finished with the key or the click
    // that moved it: refilled now, the list would then select the row under
    // the pointer in the new list, with no drawing selected.
    if (!listAsShown(Afresh::AfterEvent))
        return;
    showCells();
    m_w.drawingInfo->clear();
    const Location at = selectRow(m_page, row);
    if (at.cell >= 1) {
        m_cells[std::size_t(at.cell - 1)].view->setFocus();
        chooseCell(at.cell);
        m_w.drawingList->setFocus();
        // The list's selection, moved by the cell, looked again and found
        // the list unreadable, and said so: once is enough.
        if (!m_library.file.fault().ok())
            return;
    }
    showPageOf(row);
    if (m_page.enlarged)
        m_w.viewer->setFocus();
}

void LibraryBrowser::showPageOf(int row)
{
    const Location at = selectRow(m_page, row);
    emptyCells();
    const int found = fillPage(at.first);
    if (found < kCells)
        hideCellsFrom(found + 1);
    Buttons b = pageButtons();
    listButtons(m_page, b, row + 1);
    setPageButtons(b);
    setCaption();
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
        return forgetShownAfresh();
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
    else
        forgetShownAfresh();
    return !spent;
}

bool LibraryBrowser::refreshedJustNow() const
{
    return m_refreshedUnasked && m_now() - *m_refreshedUnasked < std::chrono::seconds(1);
}

QString LibraryBrowser::shownAfreshNotice()
{
    return QStringLiteral("The library was changed by someone else and is shown as it is now. "
                          "Nothing was done: please choose again.");
}

void LibraryBrowser::tellShownAfresh()
{
    const QString notice = shownAfreshNotice();
    const QString text = m_w.drawingInfo->toPlainText();
    if (text.startsWith(notice))
        return;
    m_w.drawingInfo->setPlainText(text.isEmpty() ? notice : notice + QStringLiteral("\r\n\r\n") + text);
}

// The notice speaks of the gesture that was spent: a gesture that goes
// ahead, whatever it acts on, leaves it behind.
void LibraryBrowser::forgetShownAfresh()
{
    const QString notice = shownAfreshNotice();
    QString text = m_w.drawingInfo->toPlainText();
    if (!text.startsWith(notice))
        return;
    text.remove(0, notice.size());
    while (text.startsWith(QLatin1Char('\n')) || text.startsWith(QLatin1Char('\r')))
        text.remove(0, 1);
    m_w.drawingInfo->setPlainText(text);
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
