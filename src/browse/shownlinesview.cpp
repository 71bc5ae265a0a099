/*
 * Paints the rows while a ListLines page is held, then reports linesGone() after releasing it.
 */
#include "browse/shownlinesview.h"

namespace browse {

void ShownLinesView::paintEvent(QPaintEvent *event)
{
    {
        const library::ListLines::Page page(lines());
        paintRows(event);
    }
    if (lines().isGone())
        emit linesGone();
}

} // namespace browse
