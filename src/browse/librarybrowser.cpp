// The browser's wiring and its twenty cells: what each shows, which one is
// highlighted, and the page fill from the list file.
#include "browse/librarybrowser.h"

#include "browse/drawinglist.h"
#include "browse/gridlayout.h"
#include "dwg/dwg.h"
#include "dwg/dwgthumbnail.h"
#include "dwg/dwgviewx.h"
#include "platform/displaytext.h"
#include "filecore/paths.h"
#include "platform/services.h"

#include <QAbstractButton>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace browse {

namespace {
constexpr unsigned kWhite = 0xFFFFFF;
constexpr unsigned kBlack = 0;

// The strip across the top of `box` that its title and the frame's top edge
// beside it are drawn in.
QRect titleStrip(const QGroupBox *box)
{
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.textAlignment = box->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    return QRect(0, 0, box->width(), label.bottom() + 1);
}

// A group box paints all of itself again on a new title: its frame drawn
// stretched behind twenty cells, costing more than a page turn's own work.
// A new caption changes the title's strip and nothing under it.
void retitle(QGroupBox *box, const QString &title)
{
    if (box->title() == title)
        return;
    const QRect before = titleStrip(box);
    const bool updatesDisabled = box->testAttribute(Qt::WA_UpdatesDisabled);
    box->setAttribute(Qt::WA_UpdatesDisabled, true);
    box->setTitle(title);
    box->setAttribute(Qt::WA_UpdatesDisabled, updatesDisabled);
    box->update(before.united(titleStrip(box)));
}

bool isEnter(const QEvent *event)
{
    const int key = static_cast<const QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The drawing list's focus, mouse and keys: leaving the list gives every
// cell stretch mode 2; moving over it ends a busy pointer; its clicks and
// keys are steps of the user's gesture (`step` says whether the list is
// kept from one). The filter only compares pointers: it still sees events
// while the list is being destroyed, when it is no longer a list to call.
class ListEvents : public QObject {
public:
    ListEvents(DrawingListView *list, std::function<void()> focusOut, std::function<bool(const QEvent *)> step)
        : QObject(list), m_list(list), m_viewport(list->viewport()), m_focusOut(std::move(focusOut)),
          m_step(std::move(step))
    {
        list->installEventFilter(this);
        list->viewport()->installEventFilter(this);
        list->viewport()->setMouseTracking(true);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_list && event->type() == QEvent::FocusOut)
            m_focusOut();
        else if (watched == m_viewport && event->type() == QEvent::MouseMove)
            platform::setBusy(false);
        else if ((watched == m_viewport && isClick(event)) || (watched == m_list && event->type() == QEvent::KeyPress))
            return m_step(event);
        return QObject::eventFilter(watched, event);
    }

private:
    static bool isClick(const QEvent *event)
    {
        const QEvent::Type t = event->type();
        return t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease || t == QEvent::MouseButtonDblClick;
    }

    const QObject *m_list;
    const QObject *m_viewport;
    std::function<void()> m_focusOut;
    std::function<bool(const QEvent *)> m_step;
};
} // namespace

QString placeholderPath()
{
    return platform::joinPath(platform::appPath(), QStringLiteral("failed.dwg"));
}

LibraryBrowser::LibraryBrowser(QWidget *window, jobs::Jobs &jobs, GestureClock now,
                               PagePreviews::BeforeRead beforeRead)
    : QObject(window), m_now(std::move(now)), m_previews(new PagePreviews(jobs, m_previewCache, beforeRead, this)),
      m_details(new dwg::DetailsReader(jobs, m_previewCache, beforeRead, this)), m_jobs(jobs),
      m_beforeLook(std::move(beforeRead)), m_waitNotice(new QTimer(this))
{
    build(window);
    highlightCell(0);   // the grid's cells are black until one is selected
    wire();
}

void LibraryBrowser::wire()
{
    for (int n = 1; n <= kCells; ++n) {
        DwgThumbnail *cell = m_cells[std::size_t(n - 1)].view;
        connect(cell, &DwgThumbnail::clicked, this, [this, n] { selectCell(n); });
        connect(cell, &DwgThumbnail::doubleClicked, this, [this, n] { onCellActivated(n); });
        connect(cell, &DwgThumbnail::gotFocus, cell, [cell] { cell->setStretchBltMode(1); });
    }
    m_waitNotice->setSingleShot(true);
    connect(m_waitNotice, &QTimer::timeout, this, &LibraryBrowser::showWaiting);
    connect(m_previews, &PagePreviews::previewRead, this, &LibraryBrowser::onPreviewRead);
    connect(m_details, &dwg::DetailsReader::detailsRead, this, &LibraryBrowser::onDetailsRead);
    connect(m_w.drawingList, &DrawingListView::currentRowChanged, this, &LibraryBrowser::onListRowChanged);
    connect(m_w.drawingList, &DrawingListView::rowActivated, this, &LibraryBrowser::onListActivated);
    // Shown afresh once the paint that found it is over.
    connect(m_w.drawingList, &DrawingListView::linesGone, this, &LibraryBrowser::showAfreshUnasked, Qt::QueuedConnection);
    new ListEvents(m_w.drawingList, [this] { onListFocusOut(); }, [this](const QEvent *e) { return withholds(e); });
    for (const Cell &c : m_cells)
        watchForPresses(c.view);
}

void LibraryBrowser::drivePageButtons(const PageButtons &buttons)
{
    m_buttons = buttons;
    for (QWidget *control : {m_buttons.previous, m_buttons.next, m_buttons.enlarge})
        watchForPresses(control);
}

void LibraryBrowser::watchForPresses(QWidget *control)
{
    control->installEventFilter(this);
}

// Only the press itself: a button's clicked() and pressed() come from a
// shortcut or an Enter too.
bool LibraryBrowser::eventFilter(QObject *watched, QEvent *event)
{
    return withholds(event) || QObject::eventFilter(watched, event);
}

bool LibraryBrowser::withholds(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        if (isEnter(event))
            return false;
        [[fallthrough]];
    case QEvent::MouseButtonPress:
        beginGesture();
        return m_gesture.withheld;
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return m_gesture.withheld;
    default:
        return false;
    }
}

QString LibraryBrowser::Cell::shown() const { return placeholder ? placeholderPath() : listed.path; }

QString LibraryBrowser::cellDrawing(int cell) const
{
    if (cell < 1 || cell > kCells || m_cells[std::size_t(cell - 1)].awaited)
        return {};
    return m_cells[std::size_t(cell - 1)].shown();
}

bool LibraryBrowser::previewsAwaited() const
{
    return std::any_of(m_cells.begin(), m_cells.end(), [](const Cell &c) { return c.awaited; });
}

void LibraryBrowser::onListFocusOut()
{
    for (const Cell &c : m_cells)
        c.view->setStretchBltMode(2);
}

void LibraryBrowser::showCells()
{
    for (const Cell &c : m_cells)
        c.view->show();
}

void LibraryBrowser::hideCellsFrom(int first)
{
    for (int n = std::max(first, 1); n <= kCells; ++n) {
        m_cells[std::size_t(n - 1)].view->hide();
        forgetReads(m_cells[std::size_t(n - 1)]);
    }
}

void LibraryBrowser::forgetReads(Cell &c)
{
    c.awaited = false;
    ++c.ticket;
}

void LibraryBrowser::emptyCells()
{
    m_previews->dropAll();
    for (Cell &c : m_cells) {
        c.view->setDwgFileName(QString());
        c.listed = {};
        c.placeholder = false;
        forgetReads(c);
    }
}

void LibraryBrowser::highlightCell(int selected)
{
    for (int n = 1; n <= kCells; ++n) {
        const unsigned colour = n == selected ? kWhite : kBlack;
        m_cells[std::size_t(n - 1)].view->setBitmapBackColor(colour);
        m_cells[std::size_t(n - 1)].view->setBackColor(colour);
    }
}

// A drawing that cannot be shown gives the cell the placeholder, and the
// cell remembers that it stands for a drawing it could not show.
void LibraryBrowser::giveCell(int cell, const library::ListLines &lines, int entry)
{
    m_cells[std::size_t(cell - 1)].listed = shownAt(lines, entry);
    readListed(cell);
}

void LibraryBrowser::showInCell(Cell &c, const QString &path, const dwg::LoadedPreview &loaded, QSize box, int mode)
{
    c.placeholder = !c.view->showLoaded(path, loaded, box, mode);
    // The placeholder itself may be gone: the cell then stays empty.
    if (c.placeholder)
        c.view->setDwgFileName(c.shown());
}

// A page of pictures read before shows whole at once, with no empty cells
// between two pages; a drawing changed since shows its new picture once the
// read that looks at it again is back.
void LibraryBrowser::readListed(int cell)
{
    Cell &c = m_cells[std::size_t(cell - 1)];
    forgetReads(c);
    const PreviewRequest request{cell, c.ticket, c.listed.path, c.view->pictureBoxNow(), c.view->StretchBltMode()};
    if (const auto kept = c.view->kept(request.path)) {
        showInCell(c, request.path, *kept, request.box, request.mode);
    } else {
        // Empty until its own preview comes: never a picture it showed before.
        c.view->setDwgFileName(QString());
        c.placeholder = false;
        c.awaited = true;
    }
    m_previews->read(request);
}

// Only the cell's latest read is shown: a read for a page turned away from,
// or for a cell shown meanwhile by a click, is dropped.
void LibraryBrowser::onPreviewRead(const PreviewRequest &request, const dwg::LoadedPreview &loaded)
{
    Cell &c = m_cells[std::size_t(request.cell - 1)];
    if (c.ticket != request.ticket)
        return;
    const bool changed = !loaded.error.isEmpty() || loaded.version != c.view->shownVersion();
    if (c.awaited || changed)
        showInCell(c, request.path, loaded, request.box, request.mode);
    if (std::exchange(c.awaited, false))
        tellWhenPreviewsShown();
}

void LibraryBrowser::tellWhenPreviewsShown()
{
    if (!previewsAwaited())
        emit pagePreviewsShown();
}

int LibraryBrowser::fillPage(int first)
{
    const library::ListLines &lines = m_library.file.lines();
    const int from = std::max(first, 1) - 1;
    const int given = std::clamp(lines.count() - from, 0, kCells);
    {
        std::optional<library::ListLines::Page> page;
        if (m_looked)
            page.emplace(lines, library::ListLines::Page::JustLooked{});
        else
            page.emplace(lines);
        m_previews->dropAll();
        for (int k = 1; k <= given; ++k)
            giveCell(k, lines, from + k - 1);
    }
    tellWhenPreviewsShown();
    // Changed in place while the page was read: no cell keeps a drawing
    // read from the new content at the old places, and the step that read
    // it acts on nothing more.
    if (lines.isGone()) {
        m_gesture.spent = true;
        QTimer::singleShot(0, this, &LibraryBrowser::showAfresh);
    }
    return given;
}

void LibraryBrowser::setCaption()
{
    // The library's name as it is: an "&" in it is no shortcut mark.
    retitle(m_w.grid, platform::literalCaption(m_library.name.toUpper()) + QStringLiteral("   Page ")
                          + QString::number(m_page.page) + QStringLiteral(" of ") + QString::number(m_page.pageCount));
}

Buttons LibraryBrowser::pageButtons() const
{
    return {m_buttons.previous->isEnabled(), m_buttons.next->isEnabled()};
}

void LibraryBrowser::setPageButtons(Buttons b)
{
    m_buttons.previous->setEnabled(b.previous);
    m_buttons.next->setEnabled(b.next);
}

void LibraryBrowser::layOutCells()
{
    if (enlargeMode())
        m_w.viewer->ZoomExtents();
    for (int n = 1; n <= kCells; ++n)
        m_cells[std::size_t(n - 1)].view->setGeometry(gridCellRect(n, m_w.grid->size()));
}

} // namespace browse
