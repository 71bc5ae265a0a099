#include "platform/listbox.h"

#include <QScrollBar>
#include <QStyle>

namespace platform {

ListBox::ListBox(QWidget *parent) : QListWidget(parent)
{
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void ListBox::setHorizontalExtent(int pixels)
{
    m_extent = pixels;
    updateGeometries();
}

void ListBox::updateGeometries()
{
    QListWidget::updateGeometries();
    QScrollBar *bar = horizontalScrollBar();
    const int needed = m_extent - viewport()->width();
    if (needed > bar->maximum()) {
        bar->setRange(0, needed);
        bar->setPageStep(viewport()->width());
    }
}

int AddItemWithExtent(ListBox *list, const QString &text, const QVariant &itemData)
{
    const int widest = list->Tag.isEmpty() ? 0 : list->Tag.toInt();
    const int width = list->fontMetrics().horizontalAdvance(text)
        + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    if (width > widest) {
        list->setHorizontalExtent(width);
        list->Tag = QString::number(width);
    }
    list->addItem(text);
    const int index = list->count() - 1;
    bool numeric = false;
    if (itemData.isValid())
        itemData.toLongLong(&numeric);
    if (numeric)
        list->item(index)->setData(Qt::UserRole, itemData);
    return index;
}

} // namespace platform
