#include "browse/captionframe.h"

#include <QHelpEvent>
#include <QStyleOptionGroupBox>
#include <QStylePainter>
#include <QToolTip>

#include <algorithm>

namespace browse {

// The caption's room is the frame's width less the indent the style gives
// it on the left, kept on the right as well.
QString CaptionFrame::fitted(const QStyleOptionGroupBox &option) const
{
    const QRect label = style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this);
    const int room = std::max(0, width() - 2 * std::max(0, label.left()));
    // A caption reads "&&" as one "&": the marks are not shortened apart.
    const QString text = QString(option.text).replace(QStringLiteral("&&"), QStringLiteral("&"));
    if (option.fontMetrics.horizontalAdvance(text) <= room)
        return option.text;
    return option.fontMetrics.elidedText(text, Qt::ElideMiddle, room).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QString CaptionFrame::shownTitle() const
{
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    return fitted(option);
}

void CaptionFrame::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    option.text = fitted(option);
    painter.drawComplexControl(QStyle::CC_GroupBox, option);
}

// Only a shortened caption, and only over the caption, shows its tip.
bool CaptionFrame::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QGroupBox::event(event);
    auto *help = static_cast<QHelpEvent *>(event);
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    option.text = fitted(option);
    const QRect label = style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this);
    if (option.text == title() || !label.contains(help->pos()))
        return QGroupBox::event(event);
    QToolTip::showText(help->globalPos(), QString(title()).replace(QStringLiteral("&&"), QStringLiteral("&")), this, label);
    return true;
}

} // namespace browse
