#include "libedit/pathlist.h"

#include "platform/linedelegate.h"
#include "platform/listfocus.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>

#include <algorithm>

namespace libedit {
namespace {
// Rows claim no width of their own: the view makes each as wide as itself,
// and the style cuts a longer text by the view's elide mode. Each row is as
// high as a whole line of the font, accents and underscores included.
class FittedRowDelegate : public platform::LineDelegate {
public:
    using LineDelegate::LineDelegate;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return {0, LineDelegate::sizeHint(option, index).height()};
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        LineDelegate::initStyleOption(option, index);
        // The room the style leaves the text: its margin on either side.
        const QStyle *style = option->widget ? option->widget->style() : QApplication::style();
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option->widget) + 1;
        const int room = option->rect.width() - 2 * margin;
        if (room > 0)
            option->text = fitPath(option->text, option->fontMetrics, room);
    }
};

} // namespace

ListPathsModel::ListPathsModel(library::View view, QObject *parent) : QAbstractListModel(parent), m_view(view) {}

platform::FileFault ListPathsModel::setListFile(library::ListFile list)
{
    const platform::FileFault why = list.refresh();
    setLines(list.lines());
    return why;
}

void ListPathsModel::setLines(const library::ListLines &lines)
{
    beginResetModel();
    m_lines = lines;
    endResetModel();
}

void ListPathsModel::appendLines(const library::ListLines &lines)
{
    const int before = rowCount(), after = lines.count(m_view);
    if (after <= before) {
        setLines(lines);
        return;
    }
    beginInsertRows({}, before, after - 1);
    m_lines = lines;
    endInsertRows();
}

void ListPathsModel::clear()
{
    setLines({});
}

QString ListPathsModel::path(int row) const
{
    return m_lines.path(row, m_view);
}

int ListPathsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_lines.count(m_view);
}

QVariant ListPathsModel::data(const QModelIndex &index, int role) const
{
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return path(index.row());
    return {};
}

ListLinesView::ListLinesView(QWidget *parent)
    : listview::ShownLinesView(parent), m_delegate(new listview::ExtentDelegate(this))
{
    setModel(&m_model);
    setItemDelegate(m_delegate);
    setEditTriggers(NoEditTriggers);
    setHorizontalScrollMode(ScrollPerPixel);
    platform::keepRowChoiceToUser(this);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
        const int row = current.isValid() ? current.row() : -1;
        keepAround(row);
        emit currentRowChanged(row);
    });
}

void ListLinesView::setLines(const library::ListLines &lines)
{
    m_kept.clear();
    m_model.setLines(lines);
}

void ListLinesView::appendLines(const library::ListLines &lines)
{
    // Rows kept stay the rows they were only where lines were added after them.
    if (lines.count(library::View::All) <= count())
        m_kept.clear();
    m_model.appendLines(lines);
}

// Read as the row becomes current, before it is painted as current: the
// paint shows the bytes read here (a version gives a line again as it gave
// it), and a change of the row carries them, however many rows are read
// meanwhile.
void ListLinesView::keepAround(int row)
{
    m_kept.clear();
    for (int r = std::max(row - 1, 0); row >= 0 && r <= row + 1 && r < count(); ++r)
        m_kept << lines().shownLine(r, library::View::All);
}

library::ShownLine ListLinesView::shownLine(int row) const
{
    for (const library::ShownLine &kept : m_kept) {
        if (kept.index == row)
            return kept;
    }
    return lines().shownLine(row, library::View::All);
}

QList<library::ShownLine> ListLinesView::linesOnScreen() const
{
    QList<library::ShownLine> out;
    const QModelIndex top = indexAt(viewport()->rect().topLeft());
    if (!top.isValid())
        return out;
    const QModelIndex bottom = indexAt(viewport()->rect().bottomLeft());
    const int last = bottom.isValid() ? bottom.row() : count() - 1;
    for (int row = top.row(); row <= last; ++row)
        out << shownLine(row);
    return out;
}

void ListLinesView::clear()
{
    m_model.clear();
}

int ListLinesView::currentRow() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

void ListLinesView::setCurrentRow(int row)
{
    setCurrentIndex(m_model.index(row, 0));
}

void ListLinesView::widenTo(int pixels)
{
    if (pixels <= m_extent)
        return;
    m_extent = pixels;
    // Rows as wide as the widest path with its margins: the scroll bar's
    // share of the range is the view's own, beside the rows.
    m_delegate->setExtent(m_extent - style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this)
                          + platform::textMargins(this));
    scheduleDelayedItemsLayout();
}

QString fitPath(const QString &path, const QFontMetrics &metrics, int width)
{
    if (metrics.horizontalAdvance(path) <= width)
        return path;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString name = path.sliced(slash + 1);
    const int nameWidth = metrics.horizontalAdvance(name);
    if (slash < 0 || nameWidth >= width)
        return metrics.elidedText(name, Qt::ElideMiddle, width);
    const QString folder = metrics.elidedText(path.first(slash + 1), Qt::ElideMiddle, width - nameWidth);
    return folder.isEmpty() ? metrics.elidedText(name, Qt::ElideMiddle, width) : folder + name;
}

void fitPathsToWidth(QAbstractItemView *view)
{
    view->setTextElideMode(Qt::ElideMiddle);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setItemDelegate(new FittedRowDelegate(view));
}

} // namespace libedit
