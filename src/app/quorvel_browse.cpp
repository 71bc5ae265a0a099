// The main window's side of browsing: the library box names the library the
// browser loads, the ribbon's paging, Enlarge Mode and viewer buttons drive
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
}

void Quorvel::setTotalFiles(int count)
{
    statusBar->setPanelText(3, QStringLiteral("Total Files: %1").arg(count));
}

void Quorvel::showEnlargeMode(bool on)
{
    enlargeButton->setToolTip(on ? QStringLiteral("Return to Thumbnail View") : QStringLiteral("Enlarge Selected Drawing"));
    setPicture(enlargeButton, panelImages, on ? 2 : 1);
}

namespace {
browse::Library libraryNamed(const QString &name)
{
    const MainState &k = Quorvel::kept();
    return {name, k.listFile(name), name.startsWith(k.userName, Qt::CaseInsensitive), k.userName};
}
} // namespace

void Quorvel::libraryPicked()
{
    const QString picked = libraryBox->currentText();
    m_browser->pick(libraryNamed(picked));
    // Remembered whatever the pick found, so a missing library is too; once
    // the window shows the library, as the write may wait for the disk.
    platform::afterRepaint(this, [settings = kept().userSettings(), picked] { settings.setLastLibrary(picked); });
    if (kept().alwaysOnTop == 1)
        platform::SetAlwaysOnTop(this, true);
    libraryBox->setFocus();
}

bool Quorvel::loadListAtStartUp()
{
    return m_browser->loadAtStartUp(libraryNamed(libraryBox->currentText()));
}

// The print dialog must not sit under a pinned window; the pin stays off.
void Quorvel::printDrawing()
{
    platform::SetAlwaysOnTop(this, false);
    viewer->Print();
}

void Quorvel::layOutGrid() { m_browser->layOutCells(); }
