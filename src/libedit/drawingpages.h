#pragma once
// Prints drawings one to a page on one printer: the drawing's name and
// folder at the top, its stored preview fitted to the rest of the page. The
// printer is started with the first page, so a run that prints nothing
// leaves no empty document behind.
#include <QImage>
#include <QPainter>
#include <QString>

class QPrinter;
namespace dwg {
struct LoadedPreview;
}

namespace libedit {

// A drawing's picture for its page, made on any thread (a print run's job)
// from its preview as read: a null image, and why, when the drawing could
// not be read.
struct PagePicture {
    QImage image;
    QString why;   // without the drawing's name
};
PagePicture pagePicture(const QString &path, const dwg::LoadedPreview &loaded);

class DrawingPages {
public:
    explicit DrawingPages(QPrinter &printer);
    DrawingPages(const DrawingPages &) = delete;
    DrawingPages &operator=(const DrawingPages &) = delete;

    // Prints `path`, read as `picture`, on a page of its own; false,
    // printing nothing, when the drawing could not be read or the printer
    // cannot take the page, and `why` then says which, without the
    // drawing's name.
    bool print(const QString &path, const PagePicture &picture, QString *why = nullptr);
    int pages() const { return m_pages; }

private:
    bool startPage();

    QPrinter &m_printer;
    QPainter m_painter;
    int m_pages = 0;
};

// Paints one drawing's page into `page`: name, folder, then the picture.
void paintDrawingPage(QPainter &painter, const QRect &page, const QString &path, const QImage &preview);

} // namespace libedit
