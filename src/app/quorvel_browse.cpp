// The main window's side of browsing: the library box's pick goes to the
// browser, the ribbon's paging, Enlarge Mode and viewer buttons drive
// the browser and its viewer, and the browser's reports reach the status
// bar, the Enlarge Mode button and the insertion engine.
#include "app/quorvel.h"

#include "cad/cad.h"
#include "platform/afterrepaint.h"
#include "platform/services.h"

void Quorvel::wireBrowser()
{
    const LibrariesPanel *libraries = m_ribbon->libraries();
    ToolsPanel *tools = m_ribbon->tools();
    connect(libraries->previousButton(), &QAbstractButton::clicked, m_browser, &browse::LibraryBrowser::previous);
    connect(libraries->nextButton(), &QAbstractButton::clicked, m_browser, &browse::LibraryBrowser::next);
    connect(tools, &ToolsPanel::toolClicked, this, &Quorvel::useTool);
    connect(m_browser, &browse::LibraryBrowser::totalChanged, this, &Quorvel::setTotalFiles);
    connect(m_browser, &browse::LibraryBrowser::enlargeModeChanged, tools, &ToolsPanel::showEnlargeMode);
    connect(m_browser, &browse::LibraryBrowser::drawingActivated, this, &Quorvel::insertFromCell);
    connect(m_browser, &browse::LibraryBrowser::checkingForChanges, libraries->libraries(), &LibraryBox::refresh);
    // Not part of the start: loaded while the user looks, before an insert needs it.
    connect(m_browser, &browse::LibraryBrowser::warmedUp, this, [this] { cad::loadLinkAhead(m_jobs, this); });
    // A press on Insert or Print begins a gesture on what the window shows
    // now; an Enter belongs to the gesture before it.
    m_browser->watchForPresses(m_ribbon->modes()->insertButton());
    m_browser->watchForPresses(tools->button(ToolsPanel::Tool::Print));
}

// Enlarge Mode is the browser's; the tools act on whatever the viewer
// holds, in Enlarge Mode or not. Batch Print is an opener's (openers.cpp).
void Quorvel::useTool(ToolsPanel::Tool tool)
{
    using T = ToolsPanel::Tool;
    switch (tool) {
    case T::Enlarge: m_browser->toggleEnlargeMode(); break;
    case T::Pan: m_browser->viewer()->Pan(); break;
    case T::ZoomWindow: m_browser->viewer()->ZoomWindow(); break;
    case T::ZoomExtents: m_browser->viewer()->ZoomExtents(); break;
    case T::Layers: m_browser->viewer()->Layers(); break;
    case T::ZoomIn: m_browser->viewer()->ZoomIn(); break;
    case T::ZoomOut: m_browser->viewer()->ZoomOut(); break;
    case T::Print: printDrawing(); break;
    case T::BatchPrint: break;
    }
}

void Quorvel::setTotalFiles(int count)
{
    m_status->setPanelText(3, QStringLiteral("Total Files: %1").arg(count));
}

void Quorvel::libraryPicked(const browse::Library &library, const QString &name)
{
    m_browser->pick(library);
    // Remembered whatever the pick found, so a missing library is too; once
    // the window shows the library, as the write may wait for the disk.
    platform::afterRepaint(this, [settings = m_state.userSettings(), name] { settings.setLastLibrary(name); });
    if (m_state.alwaysOnTop)
        platform::SetAlwaysOnTop(this, true);
    m_ribbon->libraries()->focusBox();
}

bool Quorvel::loadListAtStartUp()
{
    return m_browser->loadAtStartUp(m_ribbon->libraries()->libraries()->shown());
}

// The print dialog must not sit under a pinned window; the pin stays off.
// In Enlarge Mode the viewer shows the selected drawing: it is printed
// only while the list still holds it where it was shown.
void Quorvel::printDrawing()
{
    if (m_browser->enlargeMode() && !m_browser->selectionToSend())
        return;
    platform::SetAlwaysOnTop(this, false);
    m_browser->viewer()->Print();
}

void Quorvel::layOutGrid() { m_browser->layOutCells(); }
