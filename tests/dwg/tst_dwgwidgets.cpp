// The three components offscreen: the thumbnail cell (no-preview picture,
// failure, shared cache, fitting, stretch modes, signals), the viewer's zoom
// and pan, and the properties object, on drawings mkdwg writes; only the
// older release mkdwg cannot write comes from the real drawings.
#include "fixtures.h"
#include "mkdwg.h"

#include "dwg/dwgpropsx.h"
#include "dwg/dwgthumbnail.h"
#include "dwg/dwgviewx.h"
#include "dwg/previewcache.h"
#include "dwg/render.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

void drag(QWidget *w, QPoint from, QPoint to)
{
    QTest::mousePress(w, Qt::LeftButton, {}, from);
    QTest::mouseMove(w, to);
    QTest::mouseRelease(w, Qt::LeftButton, {}, to);
}

} // namespace

class TestDwgWidgets : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void thumbnailShowsPreviewFitted();
    void thumbnailNoPreview();
    void noPreviewTextFits_data();
    void noPreviewTextFits();
    void thumbnailFailsForUnreadable();
    void thumbnailCache();
    void stretchModesKeepLines();
    void thumbnailSignals();
    void viewerZoom();
    void viewerPanAndWindow();
    void viewerLayersAndFailures();
    void propertiesObject();
    void propertiesOfAnR14Drawing();

private:
    QString truncatedCopy() const;

    QTemporaryDir m_dir;
    QString m_props;   // R2004, a 256 x 113 bitmap preview, two custom properties
    QString m_noImage; // R2000 without a preview
};

void TestDwgWidgets::initTestCase()
{
    QVERIFY(m_dir.isValid());
    mkdwg::Drawing props;
    props.preview = QImage(256, 113, QImage::Format_RGB32);
    props.preview.fill(Qt::black);
    props.properties.comments = QStringLiteral("Lorem ipsum dolor sit amet.\r\nDonec vestibulum.");
    props.properties.keywords = QStringLiteral("Pangram, fox, dog");
    props.properties.custom = {{QStringLiteral("customprop1"), QStringLiteral("valueforcustomprop1")},
                               {QStringLiteral("customprop2"), QStringLiteral("valueforcustomprop2")}};
    m_props = m_dir.filePath(QStringLiteral("props.dwg"));
    mkdwg::write(m_props, props);

    mkdwg::Drawing noImage;
    noImage.format = mkdwg::Format::R2000;
    m_noImage = m_dir.filePath(QStringLiteral("noimage.dwg"));
    mkdwg::write(m_noImage, noImage);
}

// The drawing with its preview cut off half way.
QString TestDwgWidgets::truncatedCopy() const
{
    const QString path = m_dir.filePath(QStringLiteral("cut.dwg"));
    const QByteArray whole = fixtureBytes(m_props);
    QFile out(path);
    if (out.open(QIODevice::WriteOnly))
        out.write(whole.left(whole.size() / 2));
    return path;
}

void TestDwgWidgets::thumbnailShowsPreviewFitted()
{
    DwgThumbnail cell;
    cell.resize(204, 204);
    cell.setDwgFileName(m_props);
    QCOMPARE(cell.DwgFileName(), m_props);
    QVERIFY(!cell.showsNoPreview());
    const QRect r = cell.pictureRect();
    QCOMPARE(r.width(), 200);
    QVERIFY(qAbs(r.height() - 200 * 113 / 256) <= 1);
    QCOMPARE(r.center().y(), cell.rect().center().y());

    // Around the picture: the bitmap background, white until coloured, or
    // a grid cell's black.
    QCOMPARE(QColor(cell.grab().toImage().pixel(100, 5)), QColor(Qt::white));
    cell.setBitmapBackColor(0);
    QCOMPARE(QColor(cell.grab().toImage().pixel(100, 5)), QColor(Qt::black));
}

void TestDwgWidgets::thumbnailNoPreview()
{
    DwgThumbnail cell;
    cell.resize(200, 150);
    QVERIFY(cell.setDwgFileName(m_noImage)); // not a failure
    QVERIFY(cell.showsNoPreview());
    QCOMPARE(cell.DwgFileName(), m_noImage);
    const QImage shot = cell.grab().toImage();
    const QRgb background = shot.pixel(100, 10);
    int ink = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            ink += shot.pixel(x, y) != background;
    QVERIFY2(ink > 100, "the no-preview picture draws its text");
    // A box no one has coloured is white, and its text dark, as the main
    // window's selected cell shows it; not grey on black.
    QCOMPARE(QColor(background), QColor(Qt::white));
    int dark = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            dark += qGray(shot.pixel(x, y)) < 120;
    QVERIFY(dark > 50);
    cell.setDwgFileName(m_props);
    QVERIFY(!cell.showsNoPreview());
}

// "No preview" fits the picture it is drawn in, from a thumbnail cell to the
// enlarged view, also at a large desktop type: its ink stays clear of the
// edges of the text's room (a cut text reaches them).
void TestDwgWidgets::noPreviewTextFits_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qreal>("desktopPoints");
    QTest::newRow("cell") << QSize(81, 73) << 9.0;
    QTest::newRow("cell, large type") << QSize(81, 73) << 14.0;
    QTest::newRow("queue box") << QSize(155, 118) << 14.0;
    QTest::newRow("enlarged") << QSize(600, 400) << 9.0;
}

void TestDwgWidgets::noPreviewTextFits()
{
    QFETCH(QSize, size);
    QFETCH(qreal, desktopPoints);
    const QFont desktop = QGuiApplication::font();
    QFont large = desktop;
    large.setPointSizeF(desktopPoints);
    QGuiApplication::setFont(large);
    const QImage picture = dwg::noPreviewPicture(size, m_noImage, Qt::white);
    QGuiApplication::setFont(desktop);
    // The title's band: the middle third, clear of the frame and the name.
    int left = picture.width(), right = -1;
    for (int y = size.height() / 3; y < size.height() * 2 / 3; ++y)
        for (int x = 5; x < picture.width() - 5; ++x)
            if (qGray(picture.pixel(x, y)) < 160) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    QVERIFY2(right > left, "the title is drawn");
    QVERIFY2(left > 6 && right < picture.width() - 7, qPrintable(QStringLiteral("ink from %1 to %2").arg(left).arg(right)));
}

void TestDwgWidgets::thumbnailFailsForUnreadable()
{
    DwgThumbnail cell;
    cell.setDwgFileName(m_props);
    for (const QString &bad : {truncatedCopy(), m_dir.filePath(QStringLiteral("missing.dwg"))}) {
        QVERIFY(!cell.setDwgFileName(bad));
        QVERIFY(!cell.loadError().isEmpty());
        QVERIFY(cell.DwgFileName().isEmpty());
        QVERIFY(cell.preview().isNull());
        QVERIFY(!cell.showsNoPreview());
    }
    QVERIFY(cell.setDwgFileName(QString()));   // "" clears, no error
    QVERIFY(cell.loadError().isEmpty());
    QVERIFY(cell.preview().isNull());
}

// Twenty cells and a dialog showing the same drawings read each file once;
// a changed file is read again.
void TestDwgWidgets::thumbnailCache()
{
    const auto shared = std::make_shared<dwg::PreviewCache>();
    dwg::PreviewCache &cache = *shared;
    DwgThumbnail a, b;
    a.setPreviewCache(shared);
    b.setPreviewCache(shared);
    a.setDwgFileName(m_props);
    b.setDwgFileName(m_props);
    a.setDwgFileName(m_noImage);
    b.setDwgFileName(m_noImage);
    QCOMPARE(cache.misses(), 2);
    QCOMPARE(cache.hits(), 2);
    QVERIFY(b.showsNoPreview());   // remembered as "no preview", not as an image

    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("copy.dwg"));
    QVERIFY(QFile::copy(m_props, copy));
    a.setDwgFileName(copy);
    QFile f(copy);
    QVERIFY(f.open(QIODevice::ReadWrite));
    f.resize(1500);   // now damaged: must not come back from the cache
    f.close();
    QVERIFY(!b.setDwgFileName(copy));
    QVERIFY(!b.setDwgFileName(copy));
    QCOMPARE(cache.misses(), 4);
}

// A one-pixel line shrunk four times survives whole in the line-keeping modes
// (1 and 2) whatever the paper and line colours: the focused cell (mode 1) on
// a dark preview once lost its light lines. Averaging (4) only tints the row.
void TestDwgWidgets::stretchModesKeepLines()
{
    struct Case { QRgb paper, line; } cases[] = {
        {qRgb(0, 0, 0), qRgb(255, 255, 255)},      // light lines on the dark demo previews
        {qRgb(255, 255, 255), qRgb(0, 0, 0)},      // dark lines on paper
        {qRgb(33, 40, 48), qRgb(200, 200, 200)},   // grey on a dark blue-grey
        {qRgb(0, 0, 0), qRgb(255, 0, 0)},          // a coloured layer
    };
    for (const Case &c : cases) {
        QImage image(64, 64, QImage::Format_RGB32);
        image.fill(c.paper);
        for (int x = 0; x < 64; ++x)
            image.setPixel(x, 33, c.line);
        for (int mode : {1, 2}) {
            const QImage small = dwg::stretch(image, QSize(16, 16), mode);
            QCOMPARE(small.pixel(5, 8), c.line);
            QCOMPARE(small.pixel(5, 3), c.paper);
        }
        const QRgb averaged = dwg::stretch(image, QSize(16, 16), 4).pixel(5, 8);
        QVERIFY(averaged != c.line && averaged != c.paper);
    }
    QCOMPARE(dwg::fromOleColor(0x0000FF), QColor(Qt::red));   // OLE colours are BGR
}

void TestDwgWidgets::thumbnailSignals()
{
    DwgThumbnail cell;
    cell.resize(100, 80);
    cell.show();
    QSignalSpy clicked(&cell, &DwgThumbnail::clicked), doubled(&cell, &DwgThumbnail::doubleClicked);
    QTest::mouseClick(&cell, Qt::LeftButton);
    QTest::mouseDClick(&cell, Qt::LeftButton);
    QVERIFY(clicked.count() >= 1);
    QCOMPARE(doubled.count(), 1);
    QVERIFY(cell.HasFocusRect());
    QCOMPARE(cell.property("StretchBltMode").toInt(), 2);
    QVERIFY(cell.setProperty("StretchBltMode", 1));
    QCOMPARE(cell.StretchBltMode(), 1);
}

void TestDwgWidgets::viewerZoom()
{
    DwgViewX view;
    view.resize(400, 300);
    view.show();
    view.setDrawingFile(m_props);
    const QRectF extents = view.imageRect();
    QCOMPARE(extents.width(), 400.0);                      // wide image: fills the width
    QCOMPARE(extents.center(), QRectF(view.rect()).center());

    QVERIFY(view.invoke(DwgViewX::DispZoomIn));
    QCOMPARE(view.imageRect().width(), 600.0);
    QCOMPARE(view.imageRect().center(), extents.center()); // about the middle
    view.ZoomOut();
    view.ZoomOut();
    QVERIFY(view.imageRect().width() < 400);
    view.ZoomExtents();
    QCOMPARE(view.imageRect(), extents);
    view.resize(800, 600);                                 // stays at extents
    QCOMPARE(view.imageRect().width(), 800.0);
}

void TestDwgWidgets::viewerPanAndWindow()
{
    DwgViewX view;
    view.resize(400, 300);
    view.show();
    view.setDrawingFile(m_props);
    const QRectF before = view.imageRect();
    drag(&view, QPoint(100, 100), QPoint(130, 80));
    QCOMPARE(view.imageRect(), before.translated(30, -20));

    view.ZoomExtents();
    view.invoke(DwgViewX::DispZoomWindow);
    QCOMPARE(view.tool(), DwgViewX::Tool::ZoomWindow);
    drag(&view, QPoint(100, 100), QPoint(200, 175));
    QCOMPARE(view.zoom(), before.width() / 256 * 4);      // a quarter of the width fills it
    QCOMPARE(view.tool(), DwgViewX::Tool::Pan);
}

void TestDwgWidgets::viewerLayersAndFailures()
{
    DwgViewX view;
    view.setFontPath(QStringLiteral("/fonts"));
    QCOMPARE(view.property("FontPath").toString(), QStringLiteral("/fonts"));
    view.ZoomExtents();                                    // nothing loaded: still fine
    view.Layers();
    QVERIFY(view.layersDialog() && view.layersDialog()->isVisible());
    QVERIFY(view.layersDialog()->findChild<QLabel *>(QStringLiteral("layersText"))->text()
                .contains(QLatin1String("not available")));

    QVERIFY(!view.setDrawingFile(truncatedCopy()));
    QVERIFY(!view.loadError().isEmpty());
    QVERIFY(view.DrawingFile().isEmpty());
    QVERIFY(view.setDrawingFile(m_noImage));
    QVERIFY(view.showsNoPreview());
}

void TestDwgWidgets::propertiesObject()
{
    DwgPropsX o;
    QVERIFY_THROWS_EXCEPTION(dwg::Error, o.Comments());    // nothing loaded yet
    o.LoadDwg(m_props);
    QCOMPARE(o.Comments(), QStringLiteral("Lorem ipsum dolor sit amet.\r\nDonec vestibulum."));
    QCOMPARE(o.Keywords(), QStringLiteral("Pangram, fox, dog"));
    QCOMPARE(o.PropertyCount(), 2);
    QCOMPARE(o.PropertyText(0), QStringLiteral("customprop1=valueforcustomprop1"));
    QCOMPARE(o.PropertyText(1), QStringLiteral("customprop2=valueforcustomprop2"));
    QVERIFY_THROWS_EXCEPTION(dwg::Error, o.PropertyText(2));

    QVERIFY_THROWS_EXCEPTION(dwg::Error, o.LoadDwg(m_dir.filePath(QStringLiteral("missing.dwg"))));
    QVERIFY_THROWS_EXCEPTION(dwg::Error, o.Keywords());    // the old drawing is gone
    o.LoadDwg(m_noImage);                                  // stores no properties: empty, no error
    QCOMPARE(o.Comments(), QString());
    QCOMPARE(o.PropertyCount(), 0);
}

// A drawing of a release before R2000 made by another program: no
// properties, and no error either.
void TestDwgWidgets::propertiesOfAnR14Drawing()
{
    SKIP_WITHOUT_DWG_FIXTURES();
    DwgPropsX o;
    o.LoadDwg(m_props);
    o.LoadDwg(fixturePath(QStringLiteral("r14_ixmilia.dwg")));
    QCOMPARE(o.Comments(), QString());
    QCOMPARE(o.PropertyCount(), 0);
}

QTEST_MAIN(TestDwgWidgets)
#include "tst_dwgwidgets.moc"
