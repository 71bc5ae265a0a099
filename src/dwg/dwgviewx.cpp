/*
 * Implements the enlarged viewer, which maps the stored preview into the widget through a single
 * scale and offset. setDrawingFile() reads a drawing through the cache with load() and then shows
 * it with showLoaded(), which fits it at extents. Zooming, panning and the mouse tools change only
 * m_scale and m_offset, and every scale change passes through zoomAbout(). m_atExtents records
 * whether the view is still fitted. While it is, a resize fits the image again, and a paint can
 * copy a view picture kept in the shared cache.
 */
#include "dwg/dwgviewx.h"

#include "dwg/render.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRubberBand>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <cmath>

namespace {
// Each ZoomIn, ZoomOut or wheel notch multiplies or divides the scale by this factor. zoomAbout()
// clamps the result between kMinScale and kMaxScale.
constexpr qreal kZoomStep = 1.5;
constexpr qreal kMinScale = 0.02, kMaxScale = 64;
}

DwgViewX::DwgViewX(QWidget *parent) : QWidget(parent), m_band(new QRubberBand(QRubberBand::Rectangle, this))
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::OpenHandCursor);
}

bool DwgViewX::setDrawingFile(const QString &path)
{
    // An empty path skips the read and passes an empty LoadedPreview, so showLoaded() clears the
    // view and returns true.
    return showLoaded(path, path.isEmpty() ? dwg::LoadedPreview() : load(*m_cache, path));
}

dwg::LoadedPreview DwgViewX::load(dwg::PreviewCache &cache, const QString &path)
{
    dwg::LoadedPreview loaded = cache.load(path);
    // Palette previews are converted once here, not by every paint of a
    // zoom or pan.
    if (loaded.image.format() == QImage::Format_Indexed8)
        loaded.image.convertTo(loaded.image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                              : QImage::Format_RGB32);
    return loaded;
}

bool DwgViewX::showLoaded(const QString &path, const dwg::LoadedPreview &loaded)
{
    // The old drawing is dropped before the error check, so a failed load leaves the view empty
    // rather than still showing the previous drawing. m_preview keeps only the error, which
    // loadError() reports.
    m_fileName.clear();
    m_preview = {};
    update();
    if (!path.isEmpty()) {
        if (!loaded.error.isEmpty()) {
            m_preview.error = loaded.error;
            return false;
        }
        m_preview = loaded;
        m_fileName = path;
    }
    ZoomExtents();
    return true;
}

bool DwgViewX::invoke(int dispatchId)
{
    switch (dispatchId) {
    case DispZoomExtents: ZoomExtents(); return true;
    case DispZoomIn: ZoomIn(); return true;
    case DispZoomOut: ZoomOut(); return true;
    case DispZoomWindow: ZoomWindow(); return true;
    case DispPan: Pan(); return true;
    case DispLayers: Layers(); return true;
    case DispPrint: Print(); return true;
    default: return false;
    }
}

QRectF DwgViewX::imageRect() const
{
    return QRectF(m_offset, QSizeF(m_preview.image.size()) * m_scale);
}

void DwgViewX::ZoomExtents()
{
    m_atExtents = true;
    // With no image or a zero-sized widget there is nothing to fit. m_atExtents stays set, so
    // resizeEvent() fits the image once the widget has a size.
    if (m_preview.image.isNull() || width() <= 0 || height() <= 0) {
        update();
        return;
    }
    // Example: a 400x300 image in an 800x400 widget becomes 533.3x400, so the scale is 1.333 and
    // the offset is (133.3, 0), which centres the image horizontally.
    const QSizeF fitted = QSizeF(m_preview.image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    m_scale = fitted.width() / m_preview.image.width();
    m_offset = QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2);
    update();
}

void DwgViewX::ZoomIn() { zoomAbout(QRectF(rect()).center(), kZoomStep); }

void DwgViewX::ZoomOut() { zoomAbout(QRectF(rect()).center(), 1 / kZoomStep); }

void DwgViewX::ZoomWindow()
{
    m_tool = Tool::ZoomWindow;
    setCursor(Qt::CrossCursor);
}

void DwgViewX::Pan()
{
    m_tool = Tool::Pan;
    setCursor(Qt::OpenHandCursor);
}

// Keeps the image point under `anchor` where it is.
void DwgViewX::zoomAbout(QPointF anchor, qreal factor)
{
    if (m_preview.image.isNull())
        return;
    const qreal scale = qBound(kMinScale, m_scale * factor, kMaxScale);
    // Scales the anchor's distance from the image corner by the ratio of the clamped scale to the
    // old one. Example: anchor (100,100), offset (0,0), scale 1, factor 1.5 gives offset
    // (-50,-50), so the image point under (100,100) stays put. When the scale is already at a
    // bound the ratio is 1 and nothing moves.
    m_offset = anchor - (anchor - m_offset) * (scale / m_scale);
    m_scale = scale;
    m_atExtents = false;
    update();
}

void DwgViewX::zoomTo(const QRectF &area)
{
    // Rectangles under 3 pixels on a side are treated as clicks, not windows, and leave the view
    // unchanged.
    if (m_preview.image.isNull() || area.width() < 3 || area.height() < 3)
        return;
    // The factor that makes the dragged rectangle fill the widget in its tighter direction. The
    // rectangle is first moved to the widget's centre and then scaled about that centre.
    const qreal factor = qMin(width() / area.width(), height() / area.height());
    const QPointF shift = QRectF(rect()).center() - area.center();
    m_offset += shift;
    zoomAbout(QRectF(rect()).center(), factor);
}

void DwgViewX::Layers()
{
    if (!m_layers) {
        m_layers = new QDialog(this);
        m_layers->setObjectName(QStringLiteral("layersDialog"));
        m_layers->setWindowTitle(QStringLiteral("Layers"));
        // Together with the QPointer, closing the dialog deletes it and nulls m_layers, so the
        // next call builds the dialog afresh.
        m_layers->setAttribute(Qt::WA_DeleteOnClose);
        auto *layout = new QVBoxLayout(m_layers);
        auto *text = new QLabel(QStringLiteral("Layers are not available for this drawing.\n"
                                               "The viewer shows the preview image stored in the drawing file, "
                                               "which has no layers."),
                                m_layers);
        text->setObjectName(QStringLiteral("layersText"));
        text->setWordWrap(true);
        layout->addWidget(text);
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, m_layers);
        connect(buttons, &QDialogButtonBox::accepted, m_layers, &QDialog::close);
        layout->addWidget(buttons);
    }
    m_layers->show();
    m_layers->raise();
}

QString DwgViewX::pdfFileName() const
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    const QString name = m_fileName.isEmpty() ? QStringLiteral("Drawing") : QFileInfo(m_fileName).completeBaseName();
    return QDir(folder).filePath(name + QStringLiteral(".pdf"));
}

void DwgViewX::Print()
{
    QPrinter printer;
    // Left to itself the dialog would offer the drawing's whole path under
    // the home folder, a folder that does not exist.
    printer.setDocName(QFileInfo(m_fileName).fileName());
    printer.setOutputFileName(pdfFileName());
    // Naming a PDF file chose the PDF output; a printer the system has
    // stays the dialog's first choice.
    if (!QPrinterInfo::defaultPrinter().isNull())
        printer.setOutputFormat(QPrinter::NativeFormat);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        printTo(&printer);
}

void DwgViewX::printTo(QPagedPaintDevice *device) const
{
    QPainter p(device);
    const QRect page = p.viewport();
    if (m_preview.noPreview || m_preview.image.isNull()) {
        // With no image, the "no preview" picture fills the page width and is 5/8 of that width
        // tall, on white.
        p.drawImage(page.topLeft(), dwg::noPreviewPicture(QSize(page.width(), page.width() * 5 / 8), m_fileName, Qt::white));
        return;
    }
    // Fitted to the page with its aspect ratio kept and placed at the page's top-left, not
    // centred.
    const QSize fitted = m_preview.image.size().scaled(page.size(), Qt::KeepAspectRatio);
    p.drawImage(QRect(page.topLeft(), fitted), m_preview.image);
}

void DwgViewX::setBackColor(quint32 color)
{
    m_backColor = color;
    update();
}

void DwgViewX::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QColor background = dwg::fromOleColor(m_backColor);
    if (m_preview.noPreview) {
        p.drawImage(0, 0, dwg::noPreviewPicture(size(), m_fileName, background, *m_cache));
        return;
    }
    // At extents on a screen of whole pixels the view is one picture, made
    // once for this size and background and kept with the drawing's
    // previews; a paint copies it.
    const QTransform toDevice = p.deviceTransform();
    // The cached picture is copied pixel for pixel, so it is used only when the device transform
    // is a whole-pixel translation. The drawing's version keys the cache entry.
    if (m_atExtents && !m_preview.image.isNull() && !m_preview.version.isEmpty() && toDevice.type() <= QTransform::TxTranslate
        && toDevice.dx() == std::round(toDevice.dx()) && toDevice.dy() == std::round(toDevice.dy())) {
        // The key holds the widget size and the background, so a resize or a colour change makes
        // and keeps a new picture.
        const QString how = QStringLiteral("view|%1x%2|%3").arg(width()).arg(height()).arg(background.rgba());
        p.drawImage(0, 0, m_cache->picture(m_preview.version, how, [&] {
            QImage view(size(), QImage::Format_RGB32);
            QPainter into(&view);
            paintView(into, background);
            return view;
        }));
        return;
    }
    paintView(p, background);
}

void DwgViewX::paintView(QPainter &p, const QColor &background) const
{
    p.fillRect(rect(), background);
    if (m_preview.image.isNull())
        return;
    // Smoothing is used only below 4x, so stronger zooms show the image's pixels as sharp blocks.
    p.setRenderHint(QPainter::SmoothPixmapTransform, m_scale < 4);
    p.drawImage(imageRect(), m_preview.image);
}

void DwgViewX::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    m_dragStart = event->position().toPoint();
    m_offsetAtDrag = m_offset;
    if (m_tool == Tool::ZoomWindow) {
        // The band starts empty at the press point and grows in mouseMoveEvent().
        m_band->setGeometry(QRect(m_dragStart, QSize()));
        m_band->show();
    } else {
        setCursor(Qt::ClosedHandCursor);
    }
}

void DwgViewX::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    const QPoint at = event->position().toPoint();
    if (m_tool == Tool::ZoomWindow) {
        m_band->setGeometry(QRect(m_dragStart, at).normalized());
        return;
    }
    // The offset is computed from the one at the press plus the whole drag, so rounding errors
    // from earlier move events do not build up.
    m_offset = m_offsetAtDrag + (at - m_dragStart);
    m_atExtents = false;
    update();
}

void DwgViewX::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging || event->button() != Qt::LeftButton)
        return;
    m_dragging = false;
    if (m_tool == Tool::ZoomWindow) {
        m_band->hide();
        zoomTo(QRectF(QPointF(m_dragStart), event->position()).normalized());
        Pan();   // one window per request, as CAD programs do
        return;
    }
    setCursor(Qt::OpenHandCursor);
}

void DwgViewX::wheelEvent(QWheelEvent *event)
{
    // Each event with a vertical delta zooms exactly one step about the cursor, whatever the size
    // of the delta.
    if (event->angleDelta().y() != 0)
        zoomAbout(event->position(), event->angleDelta().y() > 0 ? kZoomStep : 1 / kZoomStep);
}

void DwgViewX::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // After a zoom or pan the scale and offset are kept through a resize; only a view still at
    // extents is fitted again.
    if (m_atExtents)
        ZoomExtents();
}
