#pragma once
// Drawing helpers shared by the thumbnail and the viewer.
#include <QColor>
#include <QImage>

namespace dwg {

// The background of a preview box, as an OLE colour: white, a sheet of
// paper. Thumbnails show on it, and so does a viewer its window sets it on.
inline constexpr quint32 kSheetColor = 0xFFFFFF;

// An OLE colour (0x00BBGGRR) as a QColor; system colours (high bit) read as black.
QColor fromOleColor(quint32 ole);

// Scales `image` to `size` the way the thumbnail's stretch mode asks:
// 1 and 2 keep the lines (each target pixel is the one of those it covers
// that stands out most from the picture's own background, so light and dark
// lines both survive), 3 drops pixels, 4 averages them. Enlarging is smooth
// in every mode but 3.
QImage stretch(const QImage &image, QSize size, int mode);

class PreviewCache;

// The picture for a valid drawing that stores no preview; its frame, the
// same for every such drawing of one size, is kept in `frames` when given.
QImage noPreviewPicture(QSize size, const QString &fileName, const QColor &background);
QImage noPreviewPicture(QSize size, const QString &fileName, const QColor &background, PreviewCache &frames);

} // namespace dwg
