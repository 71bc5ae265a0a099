#include "platform/linedelegate.h"

#include <QStyle>

#include <cmath>

namespace platform {
namespace {
// Accented capitals and the marks that reach lowest: what a label holds.
const QString kTallAndDeep = QStringLiteral(u"ÂÄÅÉÈÊÖÜÑŸ_gjpqyÇ");

// The style centres the declared line in the row (whole pixels, the odd
// one below) and draws the baseline at the nearest pixel; the row fits when
// the ink above and below that baseline stays inside it.
bool fits(int row, qreal ascent, int line, int above, int below)
{
    const int baseline = int(std::lround((row - line) / 2 + ascent));
    return baseline - above >= 0 && baseline + below <= row;
}
} // namespace

const LineDelegate::Ink &LineDelegate::ink(const QStyleOptionViewItem &option) const
{
    if (m_measured && option.font == m_font)
        return m_ink;
    const QFontMetricsF line(option.font, option.widget);
    const QRect ink = QFontMetrics(option.font, option.widget).boundingRect(kTallAndDeep);
    m_ink = {line.ascent(), int(std::ceil(line.ascent() + line.descent())), -ink.top(), ink.bottom() + 1};
    m_font = option.font;
    m_measured = true;
    return m_ink;
}

QSize LineDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const Ink &i = ink(option);
    int row = size.height();
    while (!fits(row, i.ascent, i.line, i.above, i.below) && row < size.height() + i.above + i.below)
        ++row;
    size.setHeight(row);
    return size;
}

int textMargins(const QWidget *view)
{
    return 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
}

} // namespace platform
