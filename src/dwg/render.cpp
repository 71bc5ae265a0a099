#include "dwg/render.h"

#include "dwg/keeplines.h"

#include <QFileInfo>
#include <QPainter>

namespace dwg {
namespace {

enum StretchMode { kBlackOnWhite = 1, kWhiteOnBlack = 2, kColorOnColor = 3, kHalftone = 4 };

// The painter's font made smaller, a step at a time, until `text` fits
// `width`: a thumbnail cell is narrower than the words at the desktop's type.
void fitFont(QPainter &p, const QString &text, int width)
{
    QFont font = p.font();
    while (p.fontMetrics().horizontalAdvance(text) > width && font.pointSizeF() > 4) {
        font.setPointSizeF(font.pointSizeF() * 0.9);
        p.setFont(font);
    }
}

} // namespace

QColor fromOleColor(quint32 ole)
{
    if (ole & 0x80000000u)
        return Qt::black;
    return QColor(int(ole & 0xFF), int((ole >> 8) & 0xFF), int((ole >> 16) & 0xFF));
}

QImage stretch(const QImage &image, QSize size, int mode)
{
    if (image.isNull() || size.isEmpty())
        return {};
    const bool shrinking = size.width() < image.width() || size.height() < image.height();
    if (shrinking && (mode == kBlackOnWhite || mode == kWhiteOnBlack))
        return keepLines(image, size);
    return image.scaled(size, Qt::IgnoreAspectRatio,
                        mode == kColorOnColor ? Qt::FastTransformation : Qt::SmoothTransformation);
}

QImage noPreviewPicture(QSize size, const QString &fileName, const QColor &background)
{
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(background);
    const QColor ink = background.lightness() > 128 ? QColor(90, 90, 90) : QColor(190, 190, 190);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ink, 1, Qt::DashLine));
    p.drawRect(QRectF(image.rect()).adjusted(3.5, 3.5, -4.5, -4.5));
    QFont font = p.font();
    font.setBold(true);
    p.setFont(font);
    p.setPen(ink);
    const QRect text = image.rect().adjusted(6, 6, -6, -6);
    const QString title = QStringLiteral("No preview");
    fitFont(p, title, text.width() - 4);
    p.drawText(text, Qt::AlignHCenter | Qt::AlignVCenter, title);
    font = p.font();
    font.setBold(false);
    font.setPointSizeF(font.pointSizeF() * 0.85);
    p.setFont(font);
    const QString name = p.fontMetrics().elidedText(QFileInfo(fileName).fileName(), Qt::ElideMiddle, text.width());
    p.drawText(text, Qt::AlignHCenter | Qt::AlignBottom, name);
    return image;
}

} // namespace dwg
