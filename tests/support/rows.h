#pragma once
// Whether a view's rows show their texts whole: each row, as painted, holds
// as many lines of ink as its text has when drawn with nothing around it
// (the dots over capitals and the underscore are the first to go).
#include <QAbstractItemView>
#include <QImage>
#include <QPainter>
#include <QString>

namespace rows {

// The pixel rows of `image` inside [top, bottom) that hold dark ink.
inline int inkRows(const QImage &image, int top, int bottom, int left = 0, int right = -1)
{
    if (right < 0)
        right = image.width();
    int count = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y)
        for (int x = std::max(left, 0); x < std::min(right, image.width()); ++x)
            if (qGray(image.pixel(x, y)) < 140) {
                ++count;
                break;
            }
    return count;
}

inline int freeInkRows(const QFont &font, const QString &text)
{
    QImage image(600, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(10, 80, text);
    p.end();
    return inkRows(image, 0, image.height());
}

// Black text on white, so ink is told from the background; the view must be
// shown. Returns the first row cut short, or an empty string.
inline QString firstCutRow(QAbstractItemView *view)
{
    QPalette pal = view->palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    view->setPalette(pal);
    view->clearSelection();
    const QImage shot = view->viewport()->grab().toImage();
    QAbstractItemModel *model = view->model();
    for (int r = 0; r < model->rowCount(view->rootIndex()); ++r) {
        const QModelIndex index = model->index(r, 0, view->rootIndex());
        const QRect rect = view->visualRect(index);
        const QString text = index.data().toString();
        const int shown = inkRows(shot, rect.top(), rect.bottom() + 1, rect.left(), rect.right() + 1);
        const int whole = freeInkRows(view->font(), text);
        if (shown != whole)
            return QStringLiteral("%1 (%2 of %3 ink rows, row %4 px high)").arg(text).arg(shown).arg(whole).arg(rect.height());
    }
    return {};
}

} // namespace rows
