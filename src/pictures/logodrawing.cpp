/*
 * Draws the logo by hand: three coloured sheets fanned about one point, with a white round-capped
 * ring and stroke forming a "Q" on top.
 */
#include "pictures/logo.h"

#include <QPainter>

namespace images {

QPixmap drawLogo(int size)
{
    // Always twice the density, the same ratio as the prebuilt pictures.
    const qreal dpr = 2.0;
    QPixmap pm(QSize(size, size) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Coordinates below are on a 64-unit grid; size 43 scales them by 43/64.
    p.scale(size / 64.0, size / 64.0);
    // three drawing sheets fanned out behind a "Q"
    const QColor sheets[3] = {QColor(240, 132, 0), QColor(46, 160, 67), QColor(22, 86, 168)};
    for (int k = 0; k < 3; ++k) {
        p.save();
        p.translate(32, 34);
        p.rotate(-14 + k * 14);
        p.setPen(QPen(QColor(40, 40, 40), 1.5));
        p.setBrush(sheets[k]);
        p.drawRoundedRect(QRectF(-18, -24, 36, 46), 3, 3);
        p.restore();
    }
    p.setPen(QPen(QColor(255, 255, 255), 7, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(31, 31), 12, 12);
    p.drawLine(QPointF(37, 38), QPointF(46, 48));
    return pm;
}

} // namespace images
