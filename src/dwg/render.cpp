#include "dwg/render.h"

#include "dwg/keeplines.h"
#include "dwg/previewcache.h"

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

namespace {

// The room the texts are written in.
QRect textRoom(const QRect &picture)
{
    return picture.adjusted(6, 6, -6, -6);
}

// A dashed frame and the title, fitted to the picture; the name comes last.
NoPreviewFrame makeNoPreviewFrame(QSize size, const QColor &background)
{
    NoPreviewFrame frame;
    frame.picture = QImage(size, QImage::Format_RGB32);
    frame.picture.fill(background);
    frame.ink = background.lightness() > 128 ? QColor(90, 90, 90) : QColor(190, 190, 190);
    QPainter p(&frame.picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(frame.ink, 1, Qt::DashLine));
    p.drawRect(QRectF(frame.picture.rect()).adjusted(3.5, 3.5, -4.5, -4.5));
    QFont font = p.font();
    font.setBold(true);
    p.setFont(font);
    p.setPen(frame.ink);
    const QRect text = textRoom(frame.picture.rect());
    const QString title = QStringLiteral("No preview");
    fitFont(p, title, text.width() - 4);
    p.drawText(text, Qt::AlignHCenter | Qt::AlignVCenter, title);
    frame.nameFont = p.font();
    frame.nameFont.setBold(false);
    frame.nameFont.setPointSizeF(frame.nameFont.pointSizeF() * 0.85);
    return frame;
}

// Each picture only writes its name into the frame.
QImage named(const NoPreviewFrame &frame, const QString &fileName)
{
    QImage image = frame.picture;
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(frame.nameFont);
    p.setPen(frame.ink);
    const QRect text = textRoom(image.rect());
    const QString name = p.fontMetrics().elidedText(QFileInfo(fileName).fileName(), Qt::ElideMiddle, text.width());
    p.drawText(text, Qt::AlignHCenter | Qt::AlignBottom, name);
    return image;
}

} // namespace

QImage noPreviewPicture(QSize size, const QString &fileName, const QColor &background)
{
    size = size.expandedTo(QSize(1, 1));
    return named(makeNoPreviewFrame(size, background), fileName);
}

QImage noPreviewPicture(QSize size, const QString &fileName, const QColor &background, PreviewCache &frames)
{
    // Every drawing without a preview shows the same frame at one size:
    // it is drawn once.
    size = size.expandedTo(QSize(1, 1));
    return named(frames.noPreviewFrame(size, background, [&] { return makeNoPreviewFrame(size, background); }),
                 fileName);
}

} // namespace dwg
