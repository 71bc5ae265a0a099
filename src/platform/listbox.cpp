#include "platform/listbox.h"

#include <QEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>

namespace platform {

namespace {
// Every entry is laid out at least as wide as the extent, so the view's own
// scroll logic gives the horizontal range: nothing fights it on each resize.
class ExtentDelegate : public QStyledItemDelegate {
public:
    explicit ExtentDelegate(ListBox *box) : QStyledItemDelegate(box), m_box(box) {}
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setWidth(std::max(s.width(), m_box->horizontalExtent()));
        return s;
    }

private:
    ListBox *m_box;
};
} // namespace

ListBox::ListBox(QWidget *parent) : QListWidget(parent)
{
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setItemDelegate(new ExtentDelegate(this));
}

void ListBox::setHorizontalExtent(int pixels)
{
    if (pixels == m_extent)
        return;
    m_extent = pixels;
    scheduleDelayedItemsLayout();
}

int ListBox::textWidth(QStringView text)
{
    if (!m_widths)
        m_widths.emplace(font());
    return m_widths->width(text);
}

void ListBox::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        m_widths.reset();
    QListWidget::changeEvent(event);
}

bool ListBox::viewportEvent(QEvent *event)
{
    // The view forgets where its rows lie whenever one is added and lays
    // them out again only when its own timer comes round; a paint before
    // that shows an empty box. A search adds hundreds of results between
    // two looks at its events, so the paint lays the rows out first.
    if (event->type() == QEvent::Paint)
        executeDelayedItemsLayout();
    return QListWidget::viewportEvent(event);
}

int AddItemWithExtent(ListBox *list, const QString &text, const QVariant &itemData)
{
    const int widest = list->Tag.isEmpty() ? 0 : list->Tag.toInt();
    const int width = list->textWidth(text) + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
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
