#pragma once
// The main window's image lists: pictures drawn in code (pictures.h), so the
// program carries no artwork from elsewhere; an image is taken by its
// one-based index, as the image-list controls number them.
#include <QColor>
#include <QPixmap>
#include <QString>

#include "app/pictures.h"
#include "pictures/logo.h"

class ImageList {
public:
    // `list` is 1, 2, 3 or 4 (ImageList1 .. ImageList4).
    explicit ImageList(int list) : m_list(list) {}
    int list() const { return m_list; }
    int count() const;
    // Image `index` (1-based); a null pixmap for an index out of range.
    QPixmap image(int index) const;
    // "3:15" style name used as a picture tag.
    QString tag(int index) const;

private:
    int m_list;
};

class QWidget;

namespace images {
// Gives a graphical button or picture box image `index` of `list`.
void setPicture(QWidget *control, const ImageList &list, int index);
// "list:index" of the image a button or picture box shows ("3:15").
QString pictureTag(const QWidget *control);

// The ribbon's panels: a light panel under a dark top bar, the group name
// along the bottom edge.
void paintPanel(class QPainter &p, const class QRect &r, const QString &title);
// Grey strip with light lettering ("Always on top").
void paintStrip(class QPainter &p, const class QRect &r, const QString &text);
} // namespace images
