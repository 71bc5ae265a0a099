// Enlarge Mode: the selected drawing large in the viewer, over the grid.
#include "browse/librarybrowser.h"

#include "dwg/dwg.h"
#include "dwg/dwgthumbnail.h"
#include "dwg/dwgviewx.h"
#include "platform/messagebox.h"
#include "platform/services.h"

#include <QAbstractButton>

namespace browse {

bool LibraryBrowser::showInViewer(const QString &path, const dwg::LoadedPreview &loaded)
{
    const bool shown = m_w.viewer->showLoaded(path, loaded);
    // A drawing it cannot show stays hidden, and the placeholder stands in
    // its place, as in the drawing's cell: one picture everywhere for a
    // drawing that cannot be shown, not an empty area.
    if (!shown)
        m_w.viewerPlaceholder->setDwgFileName(placeholderPath());
    m_w.viewerPlaceholder->setVisible(!shown);
    m_w.viewer->setVisible(shown);
    return shown;
}

// Empty, not hidden: it keeps the keyboard, and the previous drawing does
// not show meanwhile; with nothing selected (another library was picked,
// or the list is gone) it shows nothing rather than a drawing of the list
// left.
void LibraryBrowser::emptyViewer()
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
    // On at once, its drawing shown once read; the read the selection
    // still waits for reads the viewer's picture with it.
    m_page.enlarged = true;
    m_w.enlargeFrame->show();
    emptyViewer();
    dwg::DetailsRequest request;
    request.path = *drawing;
    if (const auto pending = m_details->pending(); pending && pending->path == *drawing)
        request = *pending;
    else
        m_detailsAsked = {};
    request.viewer = true;
    m_detailsAsked.enlarging = true;
    m_details->read(request);
    Buttons b = pageButtons();
    enlargeButtons(m_page, b);
    setPageButtons(b);
}

void LibraryBrowser::finishEnlarging(bool shown)
{
    if (shown)
        emit enlargeModeChanged(true);
    else
        enlargeFailed();
}

} // namespace browse
