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
    connect(m_browser, &browse::LibraryBrowser::checkingForChanges, this, &Quorvel::refreshLibraryBox);
    // A press on Insert or Print begins a gesture on what the window shows
    // now; an Enter belongs to the gesture before it.
    m_browser->watchForPresses(insertButton);
    m_browser->watchForPresses(printButton);
    // Combo1_DropDown: the box offers the index as it is when it opens.
    connect(libraryBox, &platform::DropDownBox::aboutToDropDown, this, &Quorvel::refreshLibraryBox);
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

// The library box: the user's own library, then the libraries the index
// names, with the text it shows kept.
void Quorvel::fillLibraryBox()
{
    const MainState &k = kept();
    const QString shown = libraryBox->currentText();
    m_boxIndex = library::Index(k.masterFolder);
    libraryBox->clear();
    libraryBox->addItem(k.userName);
    libraryBox->addItems(m_boxIndex.names());
    // The entry shown stays the box's current one where it is still there.
    const int at = libraryBox->findText(shown, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (at >= 0)
        libraryBox->setCurrentIndex(at);
    else
        libraryBox->setEditText(shown);
}

// A colleague who added, renamed or deleted a library changed the index
// since the box was filled: the box is filled afresh, so it offers what
// the index names now, and no library that is gone. Looked at when the
// box drops down and when the user acts on the library shown; a look
// costs one stat.
void Quorvel::refreshLibraryBox()
{
    if (!m_boxIndex.isCurrent())
        fillLibraryBox();
}

browse::Library Quorvel::libraryNamed(const QString &name) const
{
    const MainState &k = kept();
    const bool personal = name.startsWith(k.userName, Qt::CaseInsensitive);
    const bool listed = !personal && library::holdsName(m_boxIndex.names(), name);
    return {name, k.listFile(name), personal, k.userName, listed ? k.masterFolder : library::MasterFolder()};
}

void Quorvel::libraryPicked()
{
    const QString picked = libraryBox->currentText();
    // Whether the box had it from the index, before the box is read afresh.
    const browse::Library library = libraryNamed(picked);
    refreshLibraryBox();
    m_browser->pick(library);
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
