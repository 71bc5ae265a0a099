#include "dwg/render.h"

#include <QFileInfo>
#include <QPainter>

namespace dwg {
namespace {

enum StretchMode { kBlackOnWhite = 1, kWhiteOnBlack = 2, kColorOnColor = 3, kHalftone = 4 };

// Box reduction keeping, per channel, the minimum or maximum of the source
// pixels each target pixel covers; thin lines survive the shrinking.
QImage reduce(const QImage &src, QSize size, bool keepDark)
{
    const QImage in = src.convertToFormat(QImage::Format_RGB32);
    QImage out(size, QImage::Format_RGB32);
    const int sw = in.width(), sh = in.height();
    for (int dy = 0; dy < size.height(); ++dy) {
        const int y0 = dy * sh / size.height(), y1 = qMax(y0 + 1, (dy + 1) * sh / size.height());
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(dy));
        for (int dx = 0; dx < size.width(); ++dx) {
            const int x0 = dx * sw / size.width(), x1 = qMax(x0 + 1, (dx + 1) * sw / size.width());
            int r = keepDark ? 255 : 0, g = r, b = r;
            for (int y = y0; y < y1; ++y) {
                const auto *row = reinterpret_cast<const QRgb *>(in.constScanLine(y));
                for (int x = x0; x < x1; ++x) {
                    const QRgb p = row[x];
                    r = keepDark ? qMin(r, qRed(p)) : qMax(r, qRed(p));
                    g = keepDark ? qMin(g, qGreen(p)) : qMax(g, qGreen(p));
                    b = keepDark ? qMin(b, qBlue(p)) : qMax(b, qBlue(p));
                }
            }
            line[dx] = qRgb(r, g, b);
        }
    }
    return out;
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
        return reduce(image, size, mode == kBlackOnWhite);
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
    p.drawText(text, Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("No preview"));
    font.setBold(false);
    font.setPointSizeF(font.pointSizeF() * 0.85);
    p.setFont(font);
    const QString name = p.fontMetrics().elidedText(QFileInfo(fileName).fileName(), Qt::ElideMiddle, text.width());
    p.drawText(text, Qt::AlignHCenter | Qt::AlignBottom, name);
    return image;
}

} // namespace dwg
