/*
 * Prints drawings one per page: pagePicture() turns a read preview into a picture on any thread,
 * then print() opens the printer at the first page and paints each page with paintDrawingPage().
 */
#include "libedit/drawingpages.h"

#include "dwg/dwg.h"
#include "dwg/previewcache.h"
#include "dwg/render.h"
#include "platform/fonts.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>

namespace libedit {

// A valid drawing without a stored picture prints the "no preview" picture.
PagePicture pagePicture(const QString &path, const dwg::LoadedPreview &loaded)
{
    // A drawing read without a stored picture gets a drawn 800 by 500 placeholder on white, and no
    // reason.
    if (loaded.noPreview)
        return {dwg::noPreviewPicture(QSize(800, 500), path, Qt::white), {}};
    // The reader names the file before its reason; the caller names it itself.
    const QString named = QDir::toNativeSeparators(path) + QStringLiteral(": ");
    // For a path whose native form is P, an error "P: bad header" becomes "bad header"; an error
    // without that prefix is kept whole.
    return {loaded.image, loaded.error.startsWith(named) ? loaded.error.sliced(named.size()) : loaded.error};
}

DrawingPages::DrawingPages(QPrinter &printer) : m_printer(printer) {}

bool DrawingPages::startPage()
{
    // The first page opens the painter on the printer; a later page asks for a new page only if
    // that opening held.
    if (m_pages == 0)
        return m_painter.begin(&m_printer);
    return m_painter.isActive() && m_printer.newPage();
}

bool DrawingPages::print(const QString &path, const PagePicture &picture, QString *why)
{
    // A picture with no image never starts a page, so a failed read leaves the printer as it was.
    if (picture.image.isNull() || !startPage()) {
        // The picture's own reason comes first; an empty one means the printer refused.
        if (why)
            *why = !picture.why.isEmpty() ? picture.why : QStringLiteral("the printer did not take the page");
        return false;
    }
    paintDrawingPage(m_painter, m_painter.viewport(), path, picture.image);
    // Counted only after painting, so the next print() asks for a new page rather than opening the
    // painter again.
    ++m_pages;
    return true;
}

void paintDrawingPage(QPainter &painter, const QRect &page, const QString &path, const QImage &preview)
{
    const QFileInfo info(path);
    const QFont name = platform::verdana(14, true);
    const QFont folder = platform::verdana(8);

    painter.save();
    painter.setPen(Qt::black);
    painter.setFont(name);
    const int nameHeight = painter.fontMetrics().height();
    QRect text(page.left(), page.top(), page.width(), nameHeight);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(info.fileName(), Qt::ElideMiddle, page.width()));
    painter.setFont(folder);
    const int folderHeight = painter.fontMetrics().height();
    text = QRect(page.left(), text.bottom() + 1, page.width(), folderHeight);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(info.absolutePath(), Qt::ElideMiddle, page.width()));

    // The picture fills what is left, centred, its proportions kept.
    const int gap = folderHeight;
    // The picture begins one folder-line height below the folder text and runs to the page's
    // bottom.
    const QRect room(page.left(), text.bottom() + gap, page.width(), page.bottom() - text.bottom() - gap);
    QSize fitted = preview.size().scaled(room.size(), Qt::KeepAspectRatio);
    // Centred across the page only; it sits at the top of its room.
    const QRect target(room.left() + (room.width() - fitted.width()) / 2, room.top(), fitted.width(), fitted.height());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, preview);
    painter.restore();
}

} // namespace libedit
