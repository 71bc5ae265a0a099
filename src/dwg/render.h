#pragma once
// Drawing helpers shared by the thumbnail and the viewer.
#include <QColor>
#include <QImage>

namespace dwg {

// An OLE colour (0x00BBGGRR) as a QColor; system colours (high bit) read as black.
QColor fromOleColor(quint32 ole);

// Scales `image` to `size` the way the thumbnail's stretch mode asks:
// 1 keeps dark lines (each target pixel is the darkest of those it covers),
// 2 keeps light lines (the lightest), 3 drops pixels, 4 averages them.
QImage stretch(const QImage &image, QSize size, int mode);

// The picture for a valid drawing that stores no preview.
QImage noPreviewPicture(QSize size, const QString &fileName, const QColor &background);

} // namespace dwg
