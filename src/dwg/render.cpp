#include "dwg/render.h"

#include <QFileInfo>
#include <QHash>
#include <QPainter>

namespace dwg {
namespace {

enum StretchMode { kBlackOnWhite = 1, kWhiteOnBlack = 2, kColorOnColor = 3, kHalftone = 4 };

// The colour most of the picture is painted in: a preview's paper.
QRgb dominantColor(const QImage &in)
{
    QHash<QRgb, int> counts;
    QRgb best = qRgb(0, 0, 0);
    int bestCount = 0;
    for (int y = 0; y < in.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(in.constScanLine(y));
        for (int x = 0; x < in.width(); ++x) {
            const int n = ++counts[row[x]];
            if (n > bestCount) {
                bestCount = n;
                best = row[x];
            }
        }
    }
    return best;
}

int distance(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b));
}

// Box reduction where each target pixel takes the source pixel that stands
// out most from the paper, so thin lines survive whatever their colour or
// the paper's: dark lines on light previews and light ones on dark.
QImage keepLines(const QImage &src, QSize size)
{
    const QImage in = src.convertToFormat(QImage::Format_RGB32);
    const QRgb paper = dominantColor(in);
    QImage out(size, QImage::Format_RGB32);
    const int sw = in.width(), sh = in.height();
    for (int dy = 0; dy < size.height(); ++dy) {
        const int y0 = dy * sh / size.height(), y1 = qMax(y0 + 1, (dy + 1) * sh / size.height());
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(dy));
        for (int dx = 0; dx < size.width(); ++dx) {
            const int x0 = dx * sw / size.width(), x1 = qMax(x0 + 1, (dx + 1) * sw / size.width());
            QRgb pick = paper;
            int most = 0;
            for (int y = y0; y < y1; ++y) {
                const auto *row = reinterpret_cast<const QRgb *>(in.constScanLine(y));
                for (int x = x0; x < x1; ++x) {
                    const int d = distance(row[x], paper);
                    if (d > most) {
                        most = d;
                        pick = row[x];
                    }
                }
            }
            line[dx] = pick;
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
    p.drawText(text, Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("No preview"));
    font.setBold(false);
    font.setPointSizeF(font.pointSizeF() * 0.85);
    p.setFont(font);
    const QString name = p.fontMetrics().elidedText(QFileInfo(fileName).fileName(), Qt::ElideMiddle, text.width());
    p.drawText(text, Qt::AlignHCenter | Qt::AlignBottom, name);
    return image;
}

} // namespace dwg
