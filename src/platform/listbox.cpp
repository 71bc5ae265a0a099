#include "platform/listbox.h"

#include "platform/linedelegate.h"
#include "platform/listfocus.h"

#include <QEvent>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace platform {

namespace {
// Every entry is laid out at least as wide as the widest text with its
// margins, so the view's own scroll logic gives the horizontal range and
// nothing fights it on each resize; the range is no wider than the text
// needs, so a box whose texts all fit shows no horizontal scroll bar.
class ExtentDelegate : public LineDelegate {
public:
    explicit ExtentDelegate(ListBox *box) : LineDelegate(box), m_box(box) {}
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize s = LineDelegate::sizeHint(option, index);
        s.setWidth(std::max(s.width(), m_box->rowWidth()));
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
    keepRowChoiceToUser(this);
}

void ListBox::setHorizontalExtent(int pixels)
{
    if (pixels == m_extent)
        return;
    m_extent = pixels;
    scheduleDelayedItemsLayout();
}

int ListBox::rowWidth() const
{
    if (m_extent <= 0)
        return 0;
    return m_extent - style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) + textMargins(this);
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
    const int index = AddItemWithExtent(list, new QListWidgetItem(text));
    bool numeric = false;
    if (itemData.isValid())
        itemData.toLongLong(&numeric);
    if (numeric)
        list->item(index)->setData(Qt::UserRole, itemData);
    return index;
}

int AddItemWithExtent(ListBox *list, QListWidgetItem *item)
{
    const QString text = item->text();
    const int widest = list->Tag.isEmpty() ? 0 : list->Tag.toInt();
    const int width = list->textWidth(text) + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    if (width > widest) {
        list->setHorizontalExtent(width);
        list->Tag = QString::number(width);
    }
    list->addItem(item);
    return list->count() - 1;
}

} // namespace platform
