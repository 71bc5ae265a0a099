// The main window's side of browsing: the library box's pick goes to the
// browser, the ribbon's paging, Enlarge Mode and viewer buttons drive
// the browser and its viewer, and the browser's reports reach the status
// bar, the Enlarge Mode button and the insertion engine.
#include "app/quorvel.h"

#include "platform/afterrepaint.h"
#include "platform/services.h"

void Quorvel::wireBrowser()
{
    connect(previousButton, &QAbstractButton::clicked, m_browser, &browse::LibraryBrowser::previous);
    connect(nextButton, &QAbstractButton::clicked, m_browser, &browse::LibraryBrowser::next);
    connect(enlargeButton, &QAbstractButton::clicked, m_browser, &browse::LibraryBrowser::toggleEnlargeMode);
    // The tools act on whatever the viewer holds, in Enlarge Mode or not.
    connect(zoomExtentsButton, &QAbstractButton::clicked, viewer, &DwgViewX::ZoomExtents);
    connect(zoomInButton, &QAbstractButton::clicked, viewer, &DwgViewX::ZoomIn);
    connect(zoomOutButton, &QAbstractButton::clicked, viewer, &DwgViewX::ZoomOut);
    connect(zoomWindowButton, &QAbstractButton::clicked, viewer, &DwgViewX::ZoomWindow);
    connect(panButton, &QAbstractButton::clicked, viewer, &DwgViewX::Pan);
    connect(layersButton, &QAbstractButton::clicked, viewer, &DwgViewX::Layers);
    connect(m_browser, &browse::LibraryBrowser::totalChanged, this, &Quorvel::setTotalFiles);
    connect(m_browser, &browse::LibraryBrowser::enlargeModeChanged, this, &Quorvel::showEnlargeMode);
    connect(m_browser, &browse::LibraryBrowser::drawingActivated, this, &Quorvel::insertFromCell);
    connect(m_browser, &browse::LibraryBrowser::checkingForChanges, m_libraries, &LibraryBox::refresh);
    // A press on Insert or Print begins a gesture on what the window shows
    // now; an Enter belongs to the gesture before it.
    m_browser->watchForPresses(insertButton);
    m_browser->watchForPresses(printButton);
}

void Quorvel::setTotalFiles(int count)
{
    statusBar->setPanelText(3, QStringLiteral("Total Files: %1").arg(count));
}

void Quorvel::showEnlargeMode(bool on)
{
    enlargeButton->setToolTip(on ? QStringLiteral("Return to Thumbnail View") : QStringLiteral("Enlarge Selected Drawing"));
    images::setPicture(enlargeButton, panelImages, on ? 2 : 1);
}

void Quorvel::libraryPicked(const browse::Library &library, const QString &name)
{
    m_browser->pick(library);
    // Remembered whatever the pick found, so a missing library is too; once
    // the window shows the library, as the write may wait for the disk.
    platform::afterRepaint(this, [settings = m_state.userSettings(), name] { settings.setLastLibrary(name); });
    if (m_state.alwaysOnTop)
        platform::SetAlwaysOnTop(this, true);
    libraryBox->setFocus();
}

bool Quorvel::loadListAtStartUp()
{
    return m_browser->loadAtStartUp(m_libraries->shown());
}

// The print dialog must not sit under a pinned window; the pin stays off.
// In Enlarge Mode the viewer shows the selected drawing: it is printed
// only while the list still holds it where it was shown.
void Quorvel::printDrawing()
{
    if (m_browser->enlargeMode() && !m_browser->selectionToSend())
        return;
    platform::SetAlwaysOnTop(this, false);
    viewer->Print();
}

void Quorvel::layOutGrid() { m_browser->layOutCells(); }
