#include "browse/drawinglist.h"

#include "platform/listfocus.h"

#include <QEvent>
#include <QPaintEvent>
#include <QStyle>

#include <algorithm>

namespace browse {

void DrawingListModel::setLines(library::ListLines lines)
{
    beginResetModel();
    m_lines = std::move(lines);
    endResetModel();
}

void DrawingListModel::clear()
{
    beginResetModel();
    m_lines = {};
    endResetModel();
}

int DrawingListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_lines.count();
}

QVariant DrawingListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.count())
        return {};
    if (role == Qt::DisplayRole)
        return m_lines.label(index.row());
    return {};
}

DrawingListView::DrawingListView(QWidget *parent) : listview::ShownLinesView(parent)
{
    setModel(&m_model);
    setItemDelegate(m_delegate);
    setEditTriggers(NoEditTriggers);
    platform::keepRowChoiceToUser(this);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { emit currentRowChanged(current.isValid() ? current.row() : -1); });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) { emit rowActivated(index.row()); });
}

void DrawingListView::setLines(const library::ListLines &lines)
{
    // The rows the view holds from its top, as if each were only as high as
    // a line of its type: never fewer than it shows. The view is laid out
    // later; its range is set before, so the rows are laid out once.
    const int shown = viewport()->height() / std::max(1, fontMetrics().height()) + 1;
    m_measured.assign(std::size_t(lines.count()), false);
    widenTo(lines, 0, std::min(lines.count(), shown) - 1);
    m_model.setLines(lines);
}

// Each row painted has been measured: scrolling, a larger view or a new
// type bring rows into view by painting them.
void DrawingListView::paintRows(QPaintEvent *event)
{
    // Every row spans the range from its left edge, wherever the view is
    // scrolled to.
    const QRect area = event->rect();
    const QModelIndex first = indexAt(QPoint(0, area.top()));
    if (first.isValid()) {
        const QModelIndex last = indexAt(QPoint(0, area.bottom()));
        const int end = last.isValid() ? last.row() : count() - 1;
        // Laid out again in the wider range, the rows are painted again.
        if (widenTo(m_model.lines(), first.row(), end))
            scheduleDelayedItemsLayout();
    }
    listview::ShownLinesView::paintRows(event);
    const QModelIndex current = currentIndex();
    m_currentInView = current.isValid() && viewport()->rect().intersects(visualRect(current));
}

// The rows are laid out anew when the list is resized or takes another
// type, and their height changes with it: the drawing chosen stays in
// view if it was. A row the user scrolled away stays away.
void DrawingListView::updateGeometries()
{
    listview::ShownLinesView::updateGeometries();
    const QModelIndex current = currentIndex();
    if (m_currentInView && current.isValid() && !viewport()->rect().contains(visualRect(current)))
        scrollTo(current, EnsureVisible);
}

bool DrawingListView::widenTo(const library::ListLines &lines, int first, int last)
{
    if (first > last)
        return false;
    if (!m_widths)
        m_widths.emplace(font());
    const int before = m_widest;
    last = std::min(last, int(m_measured.size()) - 1);
    for (int row = first; row <= last; ++row) {
        if (m_measured[std::size_t(row)])
            continue;
        m_measured[std::size_t(row)] = true;
        const QString label = lines.label(row);
        const int width = m_widths->width(label);
        if (width > m_widest) {
            m_widest = width;
            m_widestLabel = label;
        }
    }
    if (m_widest == before)
        return false;
    fitRange();
    return true;
}

// The range is the widest label in the list's present type. The type
// follows the window's size, and a label shown before the window took its
// size was measured in another, so a new type measures it again.
void DrawingListView::fitRange()
{
    if (m_widest < 0)
        return;
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    m_extent = m_widest + bar;
    // The rows are measured anew as wide as the widest label with its
    // margins: the scroll bar's share of the range is the view's own,
    // beside the rows.
    m_delegate->setExtent(m_widest + platform::textMargins(this));
}

void DrawingListView::changeEvent(QEvent *event)
{
    listview::ShownLinesView::changeEvent(event);
    // The view lays its rows out again after a new type; they take the
    // range measured in it.
    if (event->type() == QEvent::FontChange) {
        m_widths.emplace(font());
        if (m_widest >= 0)
            m_widest = m_widths->width(m_widestLabel);
        // Rows shown from now on are measured in the new type.
        std::fill(m_measured.begin(), m_measured.end(), false);
        fitRange();
    }
}

void DrawingListView::clear()
{
    m_model.clear();
}

int DrawingListView::count() const { return m_model.rowCount(); }

QString DrawingListView::text(int row) const
{
    return row >= 0 && row < count() ? m_model.lines().label(row) : QString();
}

QString DrawingListView::path(int row) const
{
    return row >= 0 && row < count() ? m_model.lines().path(row) : QString();
}

int DrawingListView::currentRow() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

void DrawingListView::setCurrentRow(int row)
{
    setCurrentIndex(m_model.index(row, 0));
}

} // namespace browse
