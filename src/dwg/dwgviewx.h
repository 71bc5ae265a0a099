#pragma once
// The enlarged viewer: shows the drawing's stored preview large, with zoom
// extents / in / out / window, pan by dragging, a layers dialog and print.
// Vector rendering of the drawing's entities is not part of Quorvel.
#include "dwg/previewcache.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <QDialog>

#include <memory>

class QPagedPaintDevice;
class QPainter;
class QRubberBand;

class DwgViewX : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString DrawingFile READ DrawingFile WRITE setDrawingFile)   // dispatch id 1
    Q_PROPERTY(QString FontPath READ FontPath WRITE setFontPath)            // dispatch id 2
    Q_PROPERTY(quint32 BackColor READ BackColor WRITE setBackColor)

public:
    // The methods' dispatch ids, for callers that name them by number.
    enum DispatchId {
        DispDrawingFile = 1, DispFontPath = 2, DispZoomExtents = 24, DispZoomIn = 25,
        DispZoomOut = 26, DispZoomWindow = 29, DispPan = 30, DispLayers = 33, DispPrint = 35,
    };
    enum class Tool { Pan, ZoomWindow };

    explicit DwgViewX(QWidget *parent = nullptr);

    // The cache its view at extents is kept in, shared with the widgets
    // that show the same drawings (a cache of its own when given none).
    void setPreviewCache(std::shared_ptr<dwg::PreviewCache> cache) { m_cache = std::move(cache); }

    QString DrawingFile() const { return m_fileName; }
    // Shows `path` at its extents ("" clears the view). A drawing that
    // cannot be opened returns false, leaves the view empty and keeps the
    // reason in loadError(); one without a stored image shows "no preview".
    // Slots call this, so it reports by its result and never throws.
    bool setDrawingFile(const QString &path);
    // setDrawingFile() in two halves, so that a holder can read a drawing
    // away from the window's thread: `load` reads `path` (a non-empty one)
    // through `cache`, touches no widget and may run on any thread;
    // `showLoaded` shows what it gave, with the result setDrawingFile()
    // would give.
    static dwg::LoadedPreview load(dwg::PreviewCache &cache, const QString &path);
    bool showLoaded(const QString &path, const dwg::LoadedPreview &loaded);
    QString loadError() const { return m_preview.error; }
    // Where the fonts for drawing text live; kept for the callers.
    QString FontPath() const { return m_fontPath; }
    void setFontPath(const QString &folder) { m_fontPath = folder; }

    // The view's background, an OLE colour (0x00BBGGRR) as the thumbnail
    // takes it; dark unless the window sets another. An empty view and the
    // "no preview" picture show on it.
    quint32 BackColor() const { return m_backColor; }
    void setBackColor(quint32 color);

    // Runs the method with that dispatch id; false for an unknown one.
    bool invoke(int dispatchId);

    bool showsNoPreview() const { return m_preview.noPreview; }
    Tool tool() const { return m_tool; }
    qreal zoom() const { return m_scale; }
    // Where the whole image lies in widget coordinates at the current view.
    QRectF imageRect() const;
    // Renders the drawing fitted to one page.
    void printTo(QPagedPaintDevice *device) const;
    // The file a print to PDF offers: the drawing's own name with ".pdf" in
    // the user's documents folder (the home folder where there is none).
    QString pdfFileName() const;
    QDialog *layersDialog() const { return m_layers; }

public slots:
    void ZoomExtents();
    void ZoomIn();
    void ZoomOut();
    // The next drag frames the part to show.
    void ZoomWindow();
    // Dragging pans the view (the default tool).
    void Pan();
    void Layers();
    // The print dialog; printing to a file offers pdfFileName().
    void Print();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void zoomAbout(QPointF anchor, qreal factor);
    // The view as it stands: the background, the image at its place.
    void paintView(QPainter &p, const QColor &background) const;
    void zoomTo(const QRectF &widgetRect);

    std::shared_ptr<dwg::PreviewCache> m_cache = std::make_shared<dwg::PreviewCache>();
    QString m_fileName, m_fontPath;
    quint32 m_backColor = 0x221C18;   // rgb(24, 28, 34)
    dwg::LoadedPreview m_preview;
    bool m_atExtents = true;
    qreal m_scale = 1;
    QPointF m_offset;           // widget position of the image's top-left
    Tool m_tool = Tool::Pan;
    QPoint m_dragStart;
    QPointF m_offsetAtDrag;
    bool m_dragging = false;
    QRubberBand *m_band = nullptr;
    QPointer<QDialog> m_layers;
};
