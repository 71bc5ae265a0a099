#include "browse/drawinglist.h"

#include "platform/textwidth.h"

#include <QEvent>
#include <QStyle>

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

QSize ExtentDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = platform::LineDelegate::sizeHint(option, index);
    if (m_extent > 0)
        size.setWidth(m_extent);
    return size;
}

DrawingListView::DrawingListView(QWidget *parent) : QListView(parent)
{
    setModel(&m_model);
    setItemDelegate(m_delegate);
    // Every label has the same height: the view lays out tens of thousands
    // of entries without measuring each.
    setUniformItemSizes(true);
    setEditTriggers(NoEditTriggers);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { emit currentRowChanged(current.isValid() ? current.row() : -1); });
    connect(this, &QListView::doubleClicked, this, [this](const QModelIndex &index) { emit rowActivated(index.row()); });
}

void DrawingListView::setLines(const library::ListLines &lines)
{
    platform::TextWidths widths(font());
    int widest = m_ranged ? widths.width(m_widestLabel) : -1;
    lines.forEach(library::View::Drawings, [&](int, const library::ListEntry &e) {
        const int width = widths.width(e.label);
        if (width > widest) {
            widest = width;
            m_widestLabel = e.label;
        }
        return true;
    });
    m_ranged = m_ranged || !lines.isEmpty();
    fitRange();
    m_model.setLines(lines);
}

// The range is the widest label in the list's present type. The type
// follows the window's size, and a library loaded before the window took
// its size was measured in another, so a new type measures it again.
void DrawingListView::fitRange()
{
    if (!m_ranged)
        return;
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    m_extent = platform::TextWidths(font()).width(m_widestLabel) + bar;
    // The rows are measured anew as wide as the widest label with its
    // margins: the scroll bar's share of the range is the view's own,
    // beside the rows.
    m_delegate->setExtent(m_extent - bar + platform::textMargins(this));
}

void DrawingListView::changeEvent(QEvent *event)
{
    QListView::changeEvent(event);
    // The view lays its rows out again after a new type; they take the
    // range measured in it.
    if (event->type() == QEvent::FontChange)
        fitRange();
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
