#include "logo.h"

#include <QPainter>
#include <QPainterPath>

namespace mkclip {
namespace {

const QColor kBack(0xF0, 0xF0, 0xF0);   // the loading window's face
const QColor kRing(0x1F, 0x3A, 0x68);
const QColor kArc(0xF2, 0x8C, 0x28);

QImage frame(QSize size, int index, int count)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(kBack);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(size.width(), size.height());
    const qreal pen = qMax<qreal>(2, side / 9);
    const QRectF ring(QPointF((size.width() - side) / 2 + pen, (size.height() - side) / 2 + pen),
                      QSizeF(side - 2 * pen, side - 2 * pen));
    p.setPen(QPen(kRing, pen, Qt::SolidLine, Qt::RoundCap));
    p.drawEllipse(ring);
    // The tail of the Q.
    p.drawLine(ring.center() + QPointF(ring.width() * 0.18, ring.height() * 0.18),
               ring.bottomRight() + QPointF(pen * 0.3, pen * 0.3));
    // Qt counts angles in sixteenths of a degree, counter-clockwise: turn
    // clockwise, one full turn over the clip.
    const int start = 90 * 16 - index * 360 * 16 / count;
    p.setPen(QPen(kArc, pen, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(ring, start, -70 * 16);
    return img;
}

} // namespace

QList<QImage> logoFrames(QSize size, int count)
{
    QList<QImage> frames;
    for (int i = 0; i < count; ++i)
        frames.append(frame(size, i, count));
    return frames;
}

} // namespace mkclip
