// Loading a library: the pick in the library box, start-up's load of the
// library used last, and the branch for a list that is missing or empty.
#include "browse/librarybrowser.h"

#include "browse/drawinglist.h"
#include "dwg/dwgthumbnail.h"
#include "platform/displaytext.h"
#include "platform/filefault.h"
#include "library/index.h"
#include "platform/messagebox.h"
#include "platform/services.h"
#include "platform/textcodec.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalBlocker>

#include <algorithm>

namespace browse {

// The list, the first twenty cells, the page state, the hidden cells and the
// caption, from the drawings of a list just read.
void LibraryBrowser::showLibrary(const QList<ListEntry> &entries, LoadKind kind)
{
    m_w.drawingList->setEntries(entries);
    const int lines = int(entries.size());
    for (int n = 1; n <= std::min(lines, kCells); ++n)
        giveCell(n, entries[n - 1].path);
    Buttons b;
    finishLoad(m_page, b, lines, kind);
    setPageButtons(b);
    hideCellsFrom(cellsShownAfterLoad(lines, kind) + 1);
    setCaption();
}

// The library cannot be shown: say so, and leave an empty grid that nothing
// can page or select until the next load. A list that is there but cannot be
// read is told as such: "not found" would send the user looking for it.
void LibraryBrowser::cannotShowLibrary(const Library &library)
{
    const platform::FileFault why = platform::LineReader(library.file).fault();
    const bool unreadable = why.kind == platform::FileFault::Unreadable;
    // A name no list file may be made of has no file to name: the refusal says why.
    const bool refused = library.file.isEmpty();
    const QString notFound = refused      ? library::refusedLibrary(library.name)
                             : unreadable ? platform::couldNotRead(library.file, why)
                                          : library.file + QStringLiteral(" Not Found!");
    const bool told = refused || unreadable;
    if (library.personal && !told) {
        platform::MessageBox(QStringLiteral("MyLibrary - %1 - not found or created yet.\r\n"
                                            "Please select the Settings tab and the MyLib button to create your custom library")
                                 .arg(library.user),
                             platform::vbInformation, QStringLiteral("MyLib Missing"));
    } else {
        platform::SetAlwaysOnTop(m_w.grid->window(), false);
        platform::MessageBox(notFound, platform::vbCritical,
                             refused      ? QStringLiteral("Library Name")
                             : unreadable ? QStringLiteral("Library List Unreadable")
                                          : QStringLiteral("Library Not Found!"));
    }
    m_w.drawingList->clear();
    hideCellsFrom(1);
    if (!library.personal || told)
        m_w.grid->setTitle(platform::literalCaption(notFound));
    emit totalChanged(0);
}

void LibraryBrowser::pick(const Library &library)
{
    platform::BusyCursor busy;
    // The library already loaded, picked again, keeps its selection; any
    // other starts with none, so no drawing it does not show is inserted.
    const QString kept = library.file == m_libraryFile ? m_selectedDrawing : QString();
    m_w.emptyHint->hide();
    showCells();
    m_libraryName = library.name;
    m_libraryFile = library.file;
    m_page.panenbr = 1;
    m_page.grouplib = 1;
    setPageButtons({});
    // Emptying and refilling the list is no selection of the user's: its
    // handler would clear the text and fill the page a second time.
    const QSignalBlocker quiet(m_w.drawingList);
    m_w.drawingList->clear();

    bool readable = QFileInfo(m_libraryFile).isFile();
    const QList<ListEntry> entries = readable ? readList(m_libraryFile, &readable) : QList<ListEntry>();
    if (!readable || entries.isEmpty()) {
        clearSelection();
        if (readable)
            showLibrary(entries, LoadKind::Pick);
        cannotShowLibrary(library);
        return;
    }
    showLibrary(entries, LoadKind::Pick);
    keepSelection(entries, kept);
    emit totalChanged(m_w.drawingList->count());
}

void LibraryBrowser::clearSelection()
{
    m_page.dtn = 0;
    highlightCell(0);
    m_w.drawingInfo->clear();
    setSelected(QString());
}

// After a reload the selected drawing keeps its list line, and its cell's
// highlight when the first page shows it; the drawing text stays. A drawing
// the list no longer holds is no longer selected.
void LibraryBrowser::keepSelection(const QList<ListEntry> &entries, const QString &drawing)
{
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [&](const ListEntry &e) { return !drawing.isEmpty() && e.path == drawing; });
    if (found == entries.end()) {
        clearSelection();
        return;
    }
    const int line = int(found - entries.begin()) + 1;
    m_w.drawingList->setCurrentRow(line - 1);
    m_page.dtn = line <= kCells ? line : 0;
    highlightCell(m_page.dtn);
}

bool LibraryBrowser::loadAtStartUp(const Library &library)
{
    bool readable = false;
    const QList<ListEntry> entries = readList(library.file, &readable);
    if (!readable)
        return false;
    m_libraryName = library.name;
    m_libraryFile = library.file;
    m_w.emptyHint->hide();
    showLibrary(entries, LoadKind::StartUp);
    emit totalChanged(m_w.drawingList->count());
    return true;
}

void LibraryBrowser::showNoLibrary()
{
    hideCellsFrom(1);
    m_w.emptyHint->show();
}

} // namespace browse
