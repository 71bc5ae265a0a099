// Loading a library: the pick in the library box, start-up's load of the
// library used last, and the branch for a list that is missing or empty.
#include "browse/librarybrowser.h"

#include "browse/drawinglist.h"
#include "dwg/dwgthumbnail.h"
#include "platform/messagebox.h"
#include "platform/services.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>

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
// can page or select until the next load.
void LibraryBrowser::libraryNotFound(const Library &library)
{
    const QString notFound = library.file + QStringLiteral(" Not Found!");
    if (library.personal) {
        platform::MessageBox(QStringLiteral("MyLibrary - %1 - not found or created yet.\r\n"
                                            "Please select the Settings tab and the MyLib button to create your custom library")
                                 .arg(library.user),
                             platform::vbInformation, QStringLiteral("MyLib Missing"));
    } else {
        platform::SetAlwaysOnTop(m_w.grid->window(), false);
        platform::MessageBox(notFound, platform::vbCritical, QStringLiteral("Library Not Found!"));
    }
    m_w.drawingList->clear();
    hideCellsFrom(1);
    if (!library.personal)
        m_w.grid->setTitle(notFound);
    emit totalChanged(0);
}

void LibraryBrowser::pick(const Library &library)
{
    platform::BusyCursor busy;
    m_w.emptyHint->hide();
    showCells();
    m_libraryName = library.name;
    m_libraryFile = library.file;
    m_page.panenbr = 1;
    m_page.grouplib = 1;
    setPageButtons({});
    m_w.drawingList->clear();

    bool readable = QFileInfo(m_libraryFile).isFile();
    const QList<ListEntry> entries = readable ? readList(m_libraryFile, &readable) : QList<ListEntry>();
    if (!readable) {
        libraryNotFound(library);
        return;
    }
    showLibrary(entries, LoadKind::Pick);
    if (entries.isEmpty())
        libraryNotFound(library);
    else
        emit totalChanged(m_w.drawingList->count());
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
