/*
 * Paints rows within one page of the shown version, then emits linesGone() if it is gone;
 * ExtentDelegate widens rows once an extent is set.
 */
#include "listview/shownlinesview.h"

namespace listview {

void ShownLinesView::paintEvent(QPaintEvent *event)
{
    {
        const library::ListLines::Page page(lines());
        paintRows(event);
    }
    if (lines().isGone())
        emit linesGone();
}

QSize ExtentDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = platform::LineDelegate::sizeHint(option, index);
    if (m_extent > 0)
        size.setWidth(m_extent);
    return size;
}

} // namespace listview
