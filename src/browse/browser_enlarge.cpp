// Enlarge Mode: the selected drawing large in the viewer, over the grid.
#include "browse/librarybrowser.h"

#include "dwg/dwg.h"
#include "dwg/dwgthumbnail.h"
#include "dwg/dwgviewx.h"
#include "platform/messagebox.h"
#include "platform/services.h"

#include <QAbstractButton>

namespace browse {

bool LibraryBrowser::showInViewer(const QString &path)
{
    // Hidden while it loads: the previous drawing does not flash first.
    m_w.viewer->hide();
    const bool shown = m_w.viewer->setDrawingFile(path);
    // A drawing it cannot show stays hidden, and the placeholder stands in
    // its place, as in the drawing's cell: one picture everywhere for a
    // drawing that cannot be shown, not an empty area.
    if (!shown)
        m_w.viewerPlaceholder->setDwgFileName(placeholderPath());
    m_w.viewerPlaceholder->setVisible(!shown);
    m_w.viewer->setVisible(shown);
    return shown;
}

// Nothing is selected (another library was picked, or the list is gone):
// the viewer shows nothing rather than a drawing of the list left.
void LibraryBrowser::clearViewer()
{
    m_w.viewer->setDrawingFile(QString());
    m_w.viewerPlaceholder->hide();
    m_w.viewer->show();
}

void LibraryBrowser::enlargeFailed()
{
    platform::MessageBox(QStringLiteral("Drawing Failed to Load: ") + m_selected.path
                             + QStringLiteral("\r\nVerify the drawing exists or Run Recover."),
                         platform::vbCritical, QStringLiteral("Error Loading Drawing File"));
    m_w.enlargeFrame->hide();
    m_buttons.previous->setEnabled(true);
    m_buttons.next->setEnabled(true);
    m_buttons.enlarge->setEnabled(true);
    m_page.enlarged = false;
}

void LibraryBrowser::toggleEnlargeMode()
{
    if (m_page.enlarged) {
        platform::BusyCursor busy;
        m_w.enlargeFrame->hide();
        m_page.enlarged = false;
        emit enlargeModeChanged(false);
        return;
    }
    // Only coming on needs a drawing: a pick of another library drops the
    // selection while the mode is on, and the grid must still come back.
    // The drawing is shown only while the list holds it where it was shown.
    const std::optional<QString> drawing = selectionToSend();
    if (!drawing)
        return;
    if (drawing->isEmpty()) {
        platform::MessageBox(QStringLiteral("Please Select a Drawing file before running Enlarge Mode"),
                             platform::vbInformation, QStringLiteral("Drawing File Not Selected"));
        platform::setBusy(false);
        return;
    }
    platform::BusyCursor busy;
    m_page.enlarged = true;
    m_w.enlargeFrame->show();
    if (!showInViewer(*drawing)) {
        enlargeFailed();
        return;
    }
    emit enlargeModeChanged(true);
    Buttons b = pageButtons();
    enlargeButtons(m_page, b);
    setPageButtons(b);
}

} // namespace browse
