#include "platform/uniformlistview.h"

#include <QHoverEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>
#include <climits>

namespace platform {

namespace {

int toInt(qint64 pixels)
{
    return int(std::clamp<qint64>(pixels, INT_MIN, INT_MAX));
}

// A scroll bar painted again on a change of its range only when it then
// looks otherwise: a row added to a list of millions moves no pixel of it,
// and its repaint would take the frames behind it along.
class SteadyScrollBar : public QScrollBar {
public:
    using QScrollBar::QScrollBar;

protected:
    void sliderChange(SliderChange change) override
    {
        if (change == SliderRangeChange && look() == m_painted
            && !style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, this))
            return;
        QScrollBar::sliderChange(change);
    }
    void paintEvent(QPaintEvent *event) override
    {
        m_painted = look();
        QScrollBar::paintEvent(event);
    }

private:
    // What a change of the range can change of the picture: where the
    // slider is and how long, and whether an end is reached (its arrow
    // drawn disabled) or there is nothing to scroll.
    struct Look {
        QRect slider;
        bool atStart = false, atEnd = false, still = false;
        bool operator==(const Look &) const = default;
    };
    Look look() const
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return {style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
                value() == minimum(), value() == maximum(), minimum() == maximum()};
    }

    Look m_painted;   // as last painted; none before the first paint
};

} // namespace

UniformListView::UniformListView(QWidget *parent) : QAbstractItemView(parent)
{
    setSelectionMode(SingleSelection);
    setVerticalScrollBar(new SteadyScrollBar(Qt::Vertical, this));
}

int UniformListView::rowCount() const
{
    return model() ? model()->rowCount(rootIndex()) : 0;
}

QModelIndex UniformListView::rowIndex(int row) const
{
    return model() ? model()->index(row, 0, rootIndex()) : QModelIndex();
}

// One row measured, whatever the length of the list: the last, as a list
// view with uniform item sizes samples it.
QSize UniformListView::measuredRow() const
{
    const int rows = rowCount();
    if (rows == 0)
        return {};
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QModelIndex sample = rowIndex(rows - 1);
    const QAbstractItemDelegate *delegate = itemDelegateForIndex(sample);
    return delegate ? delegate->sizeHint(option, sample) : QSize();
}

void UniformListView::doItemsLayout()
{
    m_rowSize = measuredRow();
    QAbstractItemView::doItemsLayout();
}

QSize UniformListView::rowSize() const
{
    const_cast<UniformListView *>(this)->executeDelayedItemsLayout();
    return m_rowSize;
}

int UniformListView::rowAt(int y) const
{
    return y < 0 ? -1 : y / std::max(1, rowSize().height());
}

int UniformListView::rowsInView() const
{
    return std::max(1, viewport()->height() / std::max(1, rowSize().height()));
}

int UniformListView::verticalUnit() const
{
    return verticalScrollMode() == ScrollPerItem ? std::max(1, rowSize().height()) : 1;
}

int UniformListView::horizontalOffset() const
{
    return horizontalScrollBar()->value();
}

int UniformListView::verticalOffset() const
{
    return toInt(qint64(verticalScrollBar()->value()) * verticalUnit());
}

bool UniformListView::isIndexHidden(const QModelIndex &) const
{
    return false;
}

// Rows start at the left edge and are at least as wide as the view.
QRect UniformListView::visualRect(const QModelIndex &index) const
{
    if (!index.isValid() || index.parent() != rootIndex() || index.column() != 0 || index.row() >= rowCount())
        return {};
    const QSize row = rowSize();
    const qint64 top = qint64(index.row()) * row.height() - verticalOffset();
    return {-horizontalOffset(), toInt(top), std::max(row.width(), viewport()->width()), row.height()};
}

QModelIndex UniformListView::indexAt(const QPoint &point) const
{
    const int row = rowAt(point.y() + verticalOffset());
    const int x = point.x() + horizontalOffset();
    if (row < 0 || row >= rowCount() || x < 0 || x >= std::max(rowSize().width(), viewport()->width()))
        return {};
    return rowIndex(row);
}

// A page moves by the rows in view less one, so the row left behind stays
// in sight; the arrows stop at the ends of the list.
QModelIndex UniformListView::moveCursor(CursorAction action, Qt::KeyboardModifiers)
{
    const int rows = rowCount();
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return rows > 0 ? rowIndex(0) : QModelIndex();
    const int row = current.row();
    const bool pageFits = rowSize().height() < viewport()->height();
    const int page = rowsInView() - 1;
    switch (action) {
    case MoveUp:
    case MovePrevious:
        return row > 0 ? rowIndex(row - 1) : current;
    case MoveDown:
    case MoveNext:
        return row + 1 < rows ? rowIndex(row + 1) : current;
    case MovePageUp:
        return pageFits ? rowIndex(std::max(row - page, 0)) : moveCursor(MoveUp, {});
    case MovePageDown:
        return pageFits ? rowIndex(std::min(row + page, rows - 1)) : moveCursor(MoveDown, {});
    case MoveHome:
        return rowIndex(0);
    case MoveEnd:
        return rowIndex(rows - 1);
    case MoveLeft:
    case MoveRight:
        break;
    }
    return current;
}

// Only the vertical position changes: a row is as wide as the rows'
// range, and the view keeps its horizontal scroll.
void UniformListView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    const QRect rect = visualRect(index);
    if (!rect.isValid())
        return;
    const QRect area = viewport()->rect();
    if (hint == EnsureVisible && area.contains(rect)) {
        viewport()->update(rect);
        return;
    }
    if (hint == EnsureVisible && rect.top() < area.top())
        hint = PositionAtTop;
    else if (hint == EnsureVisible && rect.bottom() > area.bottom())
        hint = PositionAtBottom;
    if (hint == EnsureVisible)
        return;
    QScrollBar *bar = verticalScrollBar();
    if (verticalScrollMode() == ScrollPerItem) {
        const int row = index.row();
        const int shown = std::min(rowsInView(), row + 1);
        bar->setValue(hint == PositionAtTop ? row : hint == PositionAtBottom ? row - shown + 1 : row - shown / 2);
    } else {
        const int below = std::min(rect.top(), rect.bottom() - area.height() + 1);
        const int centred = rect.top() - (area.height() - rect.height()) / 2;
        bar->setValue(bar->value() + (hint == PositionAtTop ? rect.top() : hint == PositionAtBottom ? below : centred));
    }
}

void UniformListView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    if (!selectionModel())
        return;
    const QRect area = rect.normalized().translated(horizontalOffset(), verticalOffset());
    const int first = std::max(rowAt(area.top()), 0);
    const int last = std::min(rowAt(area.bottom()), rowCount() - 1);
    QItemSelection selection;
    if (area.right() >= 0 && first <= last)
        selection.select(rowIndex(first), rowIndex(last));
    selectionModel()->select(selection, command);
}

QRegion UniformListView::visualRegionForSelection(const QItemSelection &selection) const
{
    QRegion region;
    const QRect view = viewport()->rect();
    for (const QItemSelectionRange &range : selection) {
        if (range.isValid() && range.parent() == rootIndex() && range.left() == 0) {
            const QRect top = visualRect(rowIndex(range.top()));
            region += QRect(top.topLeft(), visualRect(rowIndex(range.bottom())).bottomRight()) & view;
        }
    }
    return region;
}

// The rows the damaged area crosses, and no others.
void UniformListView::paintEvent(QPaintEvent *event)
{
    const QRect area = event->rect();
    const int first = std::max(rowAt(area.top() + verticalOffset()), 0);
    const int last = std::min(rowAt(area.bottom() + verticalOffset()), rowCount() - 1);
    if (first > last)
        return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QStyle::State viewState = option.state;
    const QModelIndex current = currentIndex();
    const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    QPainter painter(viewport());
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = rowIndex(row);
        option.rect = visualRect(index);
        option.state = viewState;
        option.state.setFlag(QStyle::State_Selected, selectionModel() && selectionModel()->isSelected(index));
        if (viewState & QStyle::State_Enabled) {
            const bool enabled = index.flags() & Qt::ItemIsEnabled;
            option.state.setFlag(QStyle::State_Enabled, enabled);
            option.palette.setCurrentColorGroup(enabled ? QPalette::Normal : QPalette::Disabled);
        }
        option.state.setFlag(QStyle::State_HasFocus, focus && index == current);
        option.state.setFlag(QStyle::State_Editing, focus && index == current && state() == EditingState);
        option.state.setFlag(QStyle::State_MouseOver, index == m_hover);
        if (alternatingRowColors()) {
            option.features.setFlag(QStyleOptionViewItem::Alternate, row % 2 == 1);
            QStyleOptionViewItem background = option;
            background.state &= ~QStyle::State_Selected;
            style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &background, &painter, this);
        }
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}

void UniformListView::updateGeometries()
{
    const QSize row = rowSize();
    const int rows = rowCount();
    if (geometry().isEmpty() || rows == 0 || !row.isValid()) {
        horizontalScrollBar()->setRange(0, 0);
        verticalScrollBar()->setRange(0, 0);
    } else {
        const QSize contents(row.width(), toInt(qint64(rows) * row.height()));
        setHorizontalRange(contents);
        setVerticalRange(contents);
    }
    QAbstractItemView::updateGeometries();
}

// A step a row, and a page the rows shown whole; by pixels, the view's
// height. Both scroll bars shown as needed: one shown for nothing only
// because the other took its room is not shown.
void UniformListView::setVerticalRange(QSize contents)
{
    QScrollBar *bar = verticalScrollBar();
    if (verticalScrollMode() == ScrollPerItem) {
        // A list that fits takes one page more than its rows, as a list
        // view's; one that does not fit may scroll until its last row tops a
        // view shorter than a row.
        const int rows = rowCount();
        const int page = contents.height() <= viewport()->height() ? rows + 1 : viewport()->height() / rowSize().height();
        bar->setSingleStep(1);
        bar->setPageStep(page);
        bar->setRange(0, std::max(0, rows - page));
        return;
    }
    const QSize room = maximumViewportSize();
    const bool wide = contents.width() > room.width();
    const bool wanted = contents.height() > (wide ? room.height() - horizontalScrollBar()->height() : room.height());
    const bool bothAsNeeded = verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded && horizontalScrollBarPolicy() == Qt::ScrollBarAsNeeded;
    bar->setSingleStep(rowSize().height());
    bar->setPageStep(viewport()->height());
    bar->setRange(0, bothAsNeeded && !wanted ? 0 : contents.height() - viewport()->height());
}

// As a list view: a step the width of a row, the range the rows' width
// beyond the view's.
void UniformListView::setHorizontalRange(QSize contents)
{
    QScrollBar *bar = horizontalScrollBar();
    const QSize room = maximumViewportSize();
    const bool tall = contents.height() > room.height();
    const bool wanted = contents.width() > (tall ? room.width() - verticalScrollBar()->width() : room.width());
    const bool bothAsNeeded = verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded && horizontalScrollBarPolicy() == Qt::ScrollBarAsNeeded;
    const bool off = horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff;
    bar->setSingleStep(contents.width());
    bar->setPageStep(viewport()->width());
    bar->setRange(0, off || (bothAsNeeded && !wanted) ? 0 : contents.width() - viewport()->width());
}

void UniformListView::scrollContentsBy(int dx, int dy)
{
    viewport()->scroll(dx, toInt(qint64(dy) * verticalUnit()));
}

bool UniformListView::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        m_hover = indexAt(static_cast<QHoverEvent *>(event)->position().toPoint());
        break;
    case QEvent::HoverLeave:
    case QEvent::Leave:
        m_hover = QPersistentModelIndex();
        break;
    default:
        break;
    }
    return QAbstractItemView::viewportEvent(event);
}

// Rows added or removed change only the scroll ranges (and, at the end of
// the list, the row measured): laid out again at once, whatever the count.
// Rows added after the last leave every row shown where it was and as it
// was, unless the new last row sizes the rows otherwise: only the ranges
// are set again, and only the rows added painted, where they are in view.
void UniformListView::rowsInserted(const QModelIndex &parent, int first, int last)
{
    QAbstractItemView::rowsInserted(parent, first, last);
    if (parent != rootIndex())
        return;
    if (first == 0 || last != rowCount() - 1 || rowSize() != measuredRow()) {
        scheduleDelayedItemsLayout();
        return;
    }
    updateGeometries();
    const QRect added = visualRect(rowIndex(first));
    viewport()->update(QRect(added.topLeft(), viewport()->rect().bottomRight()) & viewport()->rect());
}

void UniformListView::rowsAboutToBeRemoved(const QModelIndex &parent, int first, int last)
{
    QAbstractItemView::rowsAboutToBeRemoved(parent, first, last);
    if (parent == rootIndex())
        scheduleDelayedItemsLayout();
}

} // namespace platform
