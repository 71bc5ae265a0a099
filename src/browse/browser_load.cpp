// Loading a library: the pick in the library box, start-up's load of the
// library used last, and the branch for a list that is missing or empty.
#include "browse/librarybrowser.h"

#include "browse/drawinglist.h"
#include "browse/firstpaint.h"
#include "browse/firstusewarmup.h"
#include "dwg/dwgthumbnail.h"
#include "platform/displaytext.h"
#include "library/listfile.h"
#include "filecore/filefault.h"
#include "library/index.h"
#include "platform/messagebox.h"
#include "platform/services.h"

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace browse {

// The list, the first twenty cells, the page state, the hidden cells and the
// caption, from the drawings of a list just read.
void LibraryBrowser::showLibrary(const library::ListLines &lines, LoadKind kind, bool previewsLater)
{
    m_w.drawingList->setLines(lines);
    m_previews->dropAll();
    const int count = lines.count();
    for (int n = 1; n <= std::min(count, kCells); ++n) {
        if (!previewsLater) {
            giveCell(n, lines, n - 1);
            continue;
        }
        // Empty until its own preview comes: never a picture it showed before.
        Cell &c = m_cells[std::size_t(n - 1)];
        c.view->setDwgFileName(QString());
        c.listed = shownAt(lines, n - 1);
        c.placeholder = false;
        forgetReads(c);
        c.awaited = true;
    }
    Buttons b;
    finishLoad(m_page, b, count, kind);
    setPageButtons(b);
    hideCellsFrom(cellsShownAfterLoad(count, kind) + 1);
    setCaption();
    tellWhenPreviewsShown();
}

// The library cannot be shown: say so, and leave an empty grid that nothing
// can page or select until the next load. A list that is there but cannot be
// read (no rights, or a pipe, a device or a folder in its place) is told as
// such: "not found" would send the user looking for it.
void LibraryBrowser::cannotShowLibrary()
{
    const Library &library = m_library;
    const platform::FileFault why = library.file.fault();
    const bool unreadable = !why.ok() && why.kind != platform::FileFault::Missing;
    // A name no list file may be made of has no file to name: the refusal says why.
    const bool refused = library.file.isNone();
    const QString notFound = refused      ? library::refusedLibrary(library.name)
                             : unreadable ? library::listUnreadable(library.file.path(), why)
                                          : library.file.path() + QStringLiteral(" Not Found!");
    const bool told = refused || unreadable;
    // Gone from the index as well (renamed or deleted): said so, as "not
    // found" would send the user looking for a list that is not coming back.
    const bool unlisted = !told && why.kind == platform::FileFault::Missing && !library.personal
                          && library::isUnlisted(library.listedIn, library.name);
    if (library.personal && !told) {
        platform::MessageBox(QStringLiteral("MyLibrary - %1 - not found or created yet.\r\n"
                                            "Please select the Settings tab and the MyLib button to create your custom library")
                                 .arg(library.user),
                             platform::vbInformation, QStringLiteral("MyLib Missing"));
    } else {
        // Unpinned while the box shows; pinned again after it as it was, for
        // a click or page turn that finds the list gone has no pick after it
        // to pin the window again.
        QWidget *window = m_w.grid->window();
        const bool pinned = platform::isAlwaysOnTop(window);
        platform::SetAlwaysOnTop(window, false);
        platform::MessageBox(unlisted ? library::unlistedLibrary(library.name) : notFound, platform::vbCritical,
                             refused      ? QStringLiteral("Library Name")
                             : unreadable ? QStringLiteral("Library List Unreadable")
                                          : QStringLiteral("Library Not Found!"));
        platform::SetAlwaysOnTop(window, pinned);
    }
    m_w.drawingList->clear();
    hideCellsFrom(1);
    if (!library.personal || told)
        m_w.grid->setTitle(platform::literalCaption(notFound));
    emit totalChanged(0);
}

// A gesture's one look at the list file: whether another member changed
// it since the drawing list showed it. The click or page turn that finds it
// changed goes no further, and the library is shown afresh (showAfresh): the
// action was aimed at the list as shown before, and carried out on the new
// one it would select, or insert, another drawing than the one under the
// label clicked. What follows of that gesture (the press's double-click, an
// Enter) is spent with it. A list that cannot be read is told at once. What
// the gesture goes on to read comes from the version this look found.
bool LibraryBrowser::listAsShown(Afresh afresh)
{
    emit checkingForChanges();
    if (!readListAgain())
        return false;
    if (m_library.file.lines().isSameVersion(m_w.drawingList->lines()))
        return true;
    m_gesture.spent = true;
    if (afresh == Afresh::Now)
        showAfresh();
    else
        QTimer::singleShot(0, this, &LibraryBrowser::showAfresh);
    return false;
}

LibraryBrowser::Shown LibraryBrowser::shownAt(const library::ListLines &lines, int entry)
{
    return {lines.path(entry), lines, entry, lines.isCut(entry) ? QByteArray() : lines.bytes(entry)};
}

// The file's times prove no version on a share that keeps them to the
// second, so the line's bytes are read again; a line too long to be read
// whole names no drawing that could be sent (its path is cut short).
bool LibraryBrowser::stillShown(const Shown &drawing, Afresh afresh)
{
    emit checkingForChanges();
    if (!readListAgain())
        return false;
    const library::ListLines &now = m_library.file.lines();
    if (now.isSameVersion(drawing.from)
        && (drawing.from.isCut(drawing.entry) || drawing.from.stillReads(drawing.entry, drawing.bytes)))
        return true;
    if (afresh == Afresh::Now)
        showAfresh();
    else
        QTimer::singleShot(0, this, &LibraryBrowser::showAfresh);
    return false;
}

// As picking the library again shows it: the selected drawing is kept where
// it is still listed.
void LibraryBrowser::showAfresh()
{
    pick(Library(m_library));
    tellShownAfresh();
}

// Not told: the user did nothing. A gesture begun before the paint that
// found it is spent with it, and so is one begun before a human can have
// read what the refresh put under the pointer.
void LibraryBrowser::showAfreshUnasked()
{
    // A gesture whose look is out shows it afresh, asked.
    if (mustQueue()) {
        afterLook(0, [this] { showAfreshUnasked(); }, false);
        return;
    }
    // Found by a paint before a step of the user's showed the list afresh:
    // nothing is left to show.
    if (!m_w.drawingList->lines().isGone())
        return;
    m_refreshedUnasked = m_now();
    pick(Library(m_library));
}

// A gesture looks at the list again (listAsShown(), stillShown()), or takes
// the look it made as a job (afterLook()): an edit
// made on disk shows now. A list gone, or replaced by something that is no
// list, is told at once as a load tells it, and nothing is left to page or
// select.
bool LibraryBrowser::readListAgain()
{
    // A step going on from its look takes the list as the look found it.
    if ((m_looked ? m_library.file.fault() : m_library.file.refresh()).ok())
        return true;
    const QSignalBlocker quiet(m_w.drawingList);
    clearSelection();
    setPageButtons({});
    cannotShowLibrary();
    return false;
}

void LibraryBrowser::pick(const Library &library)
{
    // After the gestures made before it.
    if (mustQueue()) {
        afterLook(0, [this, library] { pick(library); }, false);
        return;
    }
    platform::BusyCursor busy;
    // The library already loaded, picked again, keeps its selection; any
    // other starts with none, so no drawing it does not show is inserted.
    // Its list keeps the version read last, found again only when changed.
    const bool same = library.file.isSameFile(m_library.file);
    const QString kept = same ? m_selected.path : QString();
    m_w.emptyHint->hide();
    showCells();
    const library::ListFile loaded = m_library.file;
    m_library = library;
    if (same)
        m_library.file = loaded;
    m_page.page = 1;
    m_page.pageCounter = 1;
    setPageButtons({});
    // Emptying and refilling the list is no selection of the user's: its
    // handler would clear the text and fill the page a second time.
    const QSignalBlocker quiet(m_w.drawingList);
    m_w.drawingList->clear();

    const bool readable = m_library.file.refresh().ok();
    const library::ListLines lines = m_library.file.lines();
    if (!readable || lines.isEmpty()) {
        clearSelection();
        if (readable)
            showLibrary(lines, LoadKind::Pick);
        cannotShowLibrary();
        return;
    }
    showLibrary(lines, LoadKind::Pick);
    keepSelection(lines, kept);
    emit totalChanged(m_w.drawingList->count());
}

void LibraryBrowser::clearSelection()
{
    m_page.selectedCell = 0;
    highlightCell(0);
    m_w.drawingInfo->clear();
    m_details->drop();
    m_detailsAsked = {};
    setSelected({});
    emptyViewer();
}

// After a reload the selected drawing keeps its list line, and its cell's
// highlight when the first page shows it; the drawing text stays: it is
// the drawing shown at that line now. A drawing the list no longer holds
// is no longer selected.
void LibraryBrowser::keepSelection(const library::ListLines &lines, const QString &drawing)
{
    int found = -1;
    if (!drawing.isEmpty()) {
        lines.forEach(library::View::Drawings, [&](int index, const library::ListEntry &e) {
            if (e.path != drawing)
                return true;
            found = index;
            return false;
        });
    }
    if (found < 0) {
        clearSelection();
        return;
    }
    m_selected = shownAt(lines, found);
    m_w.drawingList->setCurrentRow(found);
    // The grid shows the page that holds it, its cell highlighted: never a
    // selected drawing in no cell the user can see.
    if (found >= kCells)
        showPageOf(found);
    m_page.selectedCell = locate(found + 1).cell;
    highlightCell(m_page.selectedCell);
}

bool LibraryBrowser::loadAtStartUp(const Library &library)
{
    Library next = library;
    if (!next.file.refresh().ok())
        return false;
    m_library = next;
    m_w.emptyHint->hide();
    showLibrary(m_library.file.lines(), LoadKind::StartUp, true);
    if (previewsAwaited())
        awaitFirstPaint();
    emit totalChanged(m_w.drawingList->count());
    return true;
}

// The window shows at once with the list, the caption and empty cells; the
// previews, read from the drawings on reading threads, follow, each painted
// as it comes, so the window is not held while twenty drawings are read.
// A cell given another drawing meanwhile (a page turn, a pick, a click)
// waits no more: only a cell still waiting is read its own drawing.
void LibraryBrowser::awaitFirstPaint()
{
    afterFirstPaint(m_w.grid, [this] {
        for (int n = 1; n <= kCells; ++n)
            if (m_cells[std::size_t(n - 1)].awaited)
                readListed(n);
    });
}

void LibraryBrowser::warmUpWhenIdle()
{
    if (m_warmup)
        return;
    std::vector<QWidget *> cells;
    for (const Cell &c : m_cells)
        cells.push_back(c.view);
    m_warmup = new FirstUseWarmup(m_w.grid, {m_w.drawingList, m_w.grid, m_w.drawingInfo}, std::move(cells),
                                  placeholderPath(), [this] { return previewsAwaited(); }, this);
    connect(m_warmup, &FirstUseWarmup::finished, this, &LibraryBrowser::warmedUp);
}

void LibraryBrowser::showNoLibrary()
{
    hideCellsFrom(1);
    m_w.emptyHint->show();
}

} // namespace browse
