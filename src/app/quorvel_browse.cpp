// The main window's side of browsing: the library box names the library the
// browser loads, the ribbon's paging, Enlarge Mode and viewer buttons drive
// the browser and its viewer, and the browser's reports reach the status
// bar, the Enlarge Mode button and the insertion engine.
#include "app/quorvel.h"

#include "platform/profile.h"
#include "platform/services.h"

void Quorvel::wireBrowser()
{
    connect(Command2, &QAbstractButton::clicked, m_browser, &browse::LibraryBrowser::previous);
    connect(Command3, &QAbstractButton::clicked, m_browser, &browse::LibraryBrowser::next);
    connect(Command12, &QAbstractButton::clicked, m_browser, &browse::LibraryBrowser::toggleEnlargeMode);
    // The tools act on whatever the viewer holds, in Enlarge Mode or not.
    connect(Command21, &QAbstractButton::clicked, DwgViewX1, &DwgViewX::ZoomExtents);
    connect(Command16, &QAbstractButton::clicked, DwgViewX1, &DwgViewX::ZoomIn);
    connect(Command22, &QAbstractButton::clicked, DwgViewX1, &DwgViewX::ZoomOut);
    connect(Command15, &QAbstractButton::clicked, DwgViewX1, &DwgViewX::ZoomWindow);
    connect(Command13, &QAbstractButton::clicked, DwgViewX1, &DwgViewX::Pan);
    connect(Command14, &QAbstractButton::clicked, DwgViewX1, &DwgViewX::Layers);
    connect(m_browser, &browse::LibraryBrowser::totalChanged, this, &Quorvel::setTotalFiles);
    connect(m_browser, &browse::LibraryBrowser::enlargeModeChanged, this, &Quorvel::showEnlargeMode);
    connect(m_browser, &browse::LibraryBrowser::drawingActivated, this, &Quorvel::insertFromCell);
}

void Quorvel::setTotalFiles(int count)
{
    StatusBar1->setPanelText(3, QStringLiteral("Total Files: %1").arg(count));
}

void Quorvel::showEnlargeMode(bool on)
{
    Command12->setToolTip(on ? QStringLiteral("Return to Thumbnail View") : QStringLiteral("Enlarge Selected Drawing"));
    setPicture(Command12, ImageList3, on ? 2 : 1);
}

namespace {
browse::Library libraryNamed(const QString &name)
{
    const MainState &k = Quorvel::kept();
    return {name, k.libraryFile(name), name.startsWith(k.userName, Qt::CaseInsensitive), k.userName};
}
} // namespace

void Quorvel::Combo1_Click()
{
    const QString picked = Combo1->currentText();
    // Remembered before the file is looked at, so a missing library is too.
    platform::WritePrivateProfileString(QStringLiteral("LibLoad"), QStringLiteral("LastLoad"), picked, kept().userIni);
    m_browser->pick(libraryNamed(picked));
    if (kept().alwaysOnTop == 1)
        platform::SetAlwaysOnTop(this, true);
    Combo1->setFocus();
}

bool Quorvel::loadListAtStartUp()
{
    return m_browser->loadAtStartUp(libraryNamed(Combo1->currentText()));
}

// The print dialog must not sit under a pinned window; the pin stays off.
void Quorvel::Command10_Click()
{
    platform::SetAlwaysOnTop(this, false);
    DwgViewX1->Print();
}

void Quorvel::Resizer1_AfterResize() { m_browser->layOutCells(); }
