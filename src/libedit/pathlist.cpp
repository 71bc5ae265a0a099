#include "libedit/pathlist.h"

#include "browse/listfile.h"
#include "platform/linedelegate.h"
#include "platform/textcodec.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>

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

// Each line decoded by itself, as the lines of every list are.
QString lineText(QByteArrayView line) { return platform::decodeLine(line); }
QString lineText(QStringView line) { return line.toString(); }
} // namespace

// Enough lines to fill a list many times over, in one read from the disk.
constexpr qint64 kPartBytes = 64 * 1024;

bool ListPathsModel::setListFile(const QString &listFile)
{
    beginResetModel();
    m_paths.clear();
    m_unread.clear();
    m_file.close();
    m_file.setFileName(listFile);
    const bool opened = m_file.open(QIODevice::ReadOnly);
    if (opened)
        m_paths = readMore();
    endResetModel();
    return opened;
}

void ListPathsModel::clear()
{
    beginResetModel();
    m_paths.clear();
    m_unread.clear();
    m_file.close();
    endResetModel();
}

QStringList ListPathsModel::readMore()
{
    QStringList paths;
    const auto add = [&paths](auto line, qsizetype) {
        if (!line.isEmpty())
            paths << browse::splitListLine(lineText(line)).path;
        return true;
    };
    const bool first = m_file.pos() == 0;
    QByteArray bytes = m_unread + m_file.read(kPartBytes);
    if (first && (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))) {
        // A UTF-16 list (rare, made by hand on Windows) is read whole.
        const QString text = platform::decodeText(bytes + m_file.readAll());
        m_file.close();
        platform::forEachLine(QStringView(text), add);
        return paths;
    }
    if (first && bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // Up to the last line ending known to be whole: a CR at the very end
    // may be the first half of a CR LF.
    qsizetype whole = bytes.size();
    if (!m_file.atEnd()) {
        whole = bytes.lastIndexOf('\n') + 1;
        if (const qsizetype cr = bytes.lastIndexOf('\r'); cr >= whole && cr + 1 < bytes.size())
            whole = cr + 1;
    } else {
        m_file.close();
    }
    m_unread = bytes.sliced(whole);
    platform::forEachLine(QByteArrayView(bytes).first(whole), add);
    return paths;
}

bool ListPathsModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_file.isOpen();
}

void ListPathsModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    const QStringList more = readMore();
    if (more.isEmpty())
        return;
    beginInsertRows({}, int(m_paths.size()), int(m_paths.size() + more.size() - 1));
    m_paths << more;
    endInsertRows();
}

QString ListPathsModel::path(int row) const
{
    return m_paths.value(row);
}

int ListPathsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_paths.size());
}

QVariant ListPathsModel::data(const QModelIndex &index, int role) const
{
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return path(index.row());
    return {};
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
