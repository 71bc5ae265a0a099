// What the thumbnail cell and the viewer put on the screen, pixel for
// pixel, against the plain way of painting them: every paint scaling the
// stored preview itself (the line-keeping shrink as the box-by-box search,
// everything else by Qt's own scaling) and drawing the "no preview" picture
// afresh. The cells at the main window's sizes (as it opens, and after two
// resizes), the viewer's placeholder, every stretch mode, a highlighted and
// a plain cell, with and without the focus, on a screen of one pixel a
// pixel and in large type; the viewer at extents, zoomed and panned. On
// drawings of every kind mkdwg writes, and on the real drawings.
#include "fixtures.h"
#include "mkdwg.h"

#include "dwg/dwgthumbnail.h"
#include "dwg/dwgviewx.h"
#include "dwg/keeplines.h"
#include "dwg/previewcache.h"
#include "dwg/render.h"

#include <QHash>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QTemporaryDir>

#include <functional>

namespace {

// How a drawing shows when nothing is kept between paints.
struct Shown {
    QImage preview;          // the stored image, null when none is drawn
    bool noPreview = false;
    QString fileName;
};

Shown shownOf(const QString &path)
{
    Shown s;
    s.fileName = path;
    try {
        s.preview = dwg::readPreview(path);
    } catch (const dwg::NoPreview &) {
        s.noPreview = true;
    } catch (const dwg::Error &) {
        s.fileName.clear();   // the cell and the viewer stay empty
    }
    return s;
}

// The stretch modes spelled out: 1 and 2 keep the lines when shrinking, 3
// drops pixels, the rest average; enlarging is smooth but in mode 3.
QImage plainStretch(const QImage &image, QSize size, int mode)
{
    const bool shrinking = size.width() < image.width() || size.height() < image.height();
    if (shrinking && (mode == 1 || mode == 2))
        return dwg::keepLinesByBox(image, size);
    return image.scaled(size, Qt::IgnoreAspectRatio, mode == 3 ? Qt::FastTransformation : Qt::SmoothTransformation);
}

// The "no preview" picture drawn whole, the frame and title as well as the
// name, in one go.
QImage plainNoPreview(QSize size, const QString &fileName, const QColor &background)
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
    const QString title = QStringLiteral("No preview");
    while (p.fontMetrics().horizontalAdvance(title) > text.width() - 4 && font.pointSizeF() > 4) {
        font.setPointSizeF(font.pointSizeF() * 0.9);
        p.setFont(font);
    }
    p.drawText(text, Qt::AlignHCenter | Qt::AlignVCenter, title);
    font = p.font();
    font.setBold(false);
    font.setPointSizeF(font.pointSizeF() * 0.85);
    p.setFont(font);
    const QString name = p.fontMetrics().elidedText(QFileInfo(fileName).fileName(), Qt::ElideMiddle, text.width());
    p.drawText(text, Qt::AlignHCenter | Qt::AlignBottom, name);
    return image;
}

// A cell painted the plain way, in the real cell's place and state.
// `stretched` gives the preview scaled to a size in the cell's mode: the
// box-by-box search is slow, so the test scales once for many cells.
class PlainCell : public QWidget {
public:
    using Stretched = std::function<QImage(QSize)>;
    PlainCell(const Shown &shown, const DwgThumbnail &like, const Stretched &stretched) : m_shown(shown), m_like(like)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        resize(like.size());
        const QRect cell = rect().adjusted(2, 2, -2, -2);
        if (!m_shown.preview.isNull() && !cell.isEmpty()) {
            const QSize fitted = m_shown.preview.size().scaled(cell.size(), Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
            m_at = cell.topLeft() + QPoint((cell.width() - fitted.width()) / 2, (cell.height() - fitted.height()) / 2);
            m_scaled = stretched(fitted);
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), dwg::fromOleColor(m_like.BackColor()));
        const QRect cell = rect().adjusted(2, 2, -2, -2);
        const QColor background = dwg::fromOleColor(m_like.BitmapBackColor());
        p.fillRect(cell, background);
        if (m_shown.noPreview)
            p.drawImage(cell.topLeft(), plainNoPreview(cell.size(), m_shown.fileName, background));
        else if (!m_scaled.isNull())
            p.drawImage(m_at, m_scaled);
        if (m_like.HasFocusRect() && m_like.hasFocus()) {
            QStyleOptionFocusRect option;
            option.initFrom(&m_like);
            option.rect = rect().adjusted(0, 0, -1, -1);
            option.backgroundColor = background;
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, &m_like);
        }
    }

private:
    Shown m_shown;
    const DwgThumbnail &m_like;
    QImage m_scaled;
    QPoint m_at;
};

// The viewer painted the plain way, at the real viewer's size and view.
class PlainView : public QWidget {
public:
    PlainView(const Shown &shown, const DwgViewX &like) : m_shown(shown), m_like(like)
    {
        resize(like.size());
        if (m_shown.preview.format() == QImage::Format_Indexed8)
            m_shown.preview.convertTo(m_shown.preview.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                        : QImage::Format_RGB32);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QColor background = dwg::fromOleColor(m_like.BackColor());
        p.fillRect(rect(), background);
        if (m_shown.noPreview) {
            p.drawImage(0, 0, plainNoPreview(size(), m_shown.fileName, background));
            return;
        }
        if (m_shown.preview.isNull())
            return;
        p.setRenderHint(QPainter::SmoothPixmapTransform, m_like.zoom() < 4);
        p.drawImage(m_like.imageRect(), m_shown.preview);
    }

private:
    Shown m_shown;
    const DwgViewX &m_like;
};

// What `w` puts on a screen of `ratio` device pixels a pixel.
QImage screenOf(QWidget &w, qreal ratio)
{
    QImage image((QSizeF(w.size()) * ratio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::magenta);
    w.render(&image);
    return image;
}

// Empty when the pictures agree; else where and how they first differ.
QString difference(const QImage &shown, const QImage &plain)
{
    if (shown.size() != plain.size())
        return QStringLiteral("size %1 x %2 instead of %3 x %4")
            .arg(shown.width()).arg(shown.height()).arg(plain.width()).arg(plain.height());
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixel(x, y) != plain.pixel(x, y))
                return QStringLiteral("pixel (%1, %2) is %3 instead of %4")
                    .arg(x).arg(y).arg(shown.pixel(x, y), 8, 16).arg(plain.pixel(x, y), 8, 16);
    return {};
}

// Fails the running test where `shown` paints otherwise than `plain`, on a
// plain screen and in large type.
void compareScreens(QWidget &shown, QWidget &plain, const QString &what)
{
    for (const qreal ratio : {1.0, 1.5}) {
        const QString why = difference(screenOf(shown, ratio), screenOf(plain, ratio));
        if (!why.isEmpty())
            QFAIL(qPrintable(QStringLiteral("%1, %2 device pixels a pixel: %3").arg(what).arg(ratio).arg(why)));
    }
}

// The main window's cells as it opens (two widths), after a resize to
// 1000 x 700 and to 1280 x 960, and the viewer's placeholder.
const QList<QSize> kCellSizes{{77, 63}, {78, 63}, {132, 93}, {133, 92}, {169, 126}, {391, 250}};

// A grid cell (black), the selected cell (white), a dialog's box as it is
// made (white inside a grey face).
struct Colours {
    quint32 back, bitmapBack;
};
const Colours kColours[] = {{0, 0}, {0xFFFFFF, 0xFFFFFF}, {0xC0C0C0, dwg::kSheetColor}};

} // namespace

class TestDwgPaint : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cellAsPlain_data() { drawingRows(); }
    void cellAsPlain();
    void viewerAsPlain_data() { drawingRows(); }
    void viewerAsPlain();

private:
    void drawingRows();
    QString write(const QString &name, const mkdwg::Drawing &d);

    QTemporaryDir m_dir;
    QStringList m_made;
};

QString TestDwgPaint::write(const QString &name, const mkdwg::Drawing &d)
{
    const QString path = m_dir.filePath(name);
    mkdwg::write(path, d);
    return path;
}

void TestDwgPaint::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Line art on paper, as previews are: thin antialiased lines and text
    // of a few colours.
    QImage art(256, 160, QImage::Format_RGB32);
    art.fill(Qt::white);
    {
        QPainter p(&art);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::black, 1));
        p.drawRect(QRectF(20.5, 15.5, 200, 120));
        p.drawEllipse(QPointF(120, 75), 40, 30);
        p.setPen(QPen(QColor(200, 0, 0), 1));
        p.drawLine(QPointF(10, 150), QPointF(250, 5));
        p.setPen(QPen(QColor(0, 90, 200), 2));
        p.drawText(QRect(30, 100, 120, 30), QStringLiteral("DETAIL A"));
    }
    QImage dark = art;
    dark.invertPixels();
    mkdwg::Drawing d;
    d.preview = art;
    m_made << write(QStringLiteral("palette.dwg"), d);
    d.compression = mkdwg::Compression::Rle8;
    d.preview = dark;
    m_made << write(QStringLiteral("rle8.dwg"), d);
    d.compression = mkdwg::Compression::Rle4;
    d.format = mkdwg::Format::R2000;
    m_made << write(QStringLiteral("rle4.dwg"), d);
    d = {};
    d.format = mkdwg::Format::R2018;
    d.preview = art;   // a PNG of 32-bit colours
    m_made << write(QStringLiteral("png.dwg"), d);
    d.preview = art.scaled(40, 25);   // smaller than every cell: enlarged
    d.format = mkdwg::Format::R2004;
    m_made << write(QStringLiteral("small.dwg"), d);
    d = {};
    d.format = mkdwg::Format::R2000;
    m_made << write(QStringLiteral("no preview.dwg"), d);
    // Cut short inside its preview: no picture at all.
    QFile whole(m_made.first());
    QVERIFY(whole.open(QIODevice::ReadOnly));
    QFile cut(m_dir.filePath(QStringLiteral("corrupt.dwg")));
    QVERIFY(cut.open(QIODevice::WriteOnly));
    cut.write(whole.read(whole.size() / 2));
    m_made << cut.fileName();
}

void TestDwgPaint::drawingRows()
{
    QTest::addColumn<QString>("path");
    for (const QString &path : std::as_const(m_made))
        QTest::newRow(qPrintable(QFileInfo(path).fileName())) << path;
    const QDir fixtures(fixturesDir());
    for (const QString &name : fixtures.entryList({QStringLiteral("*.dwg")}, QDir::Files, QDir::Name))
        QTest::newRow(qPrintable(name)) << fixtures.filePath(name);
}

void TestDwgPaint::cellAsPlain()
{
    QFETCH(QString, path);
    const Shown shown = shownOf(path);
    QWidget window;   // the focus needs a window that has it
    window.resize(400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QHash<QString, QImage> scaled;
    for (const QSize size : kCellSizes) {
        for (const int mode : {1, 2, 3, 4}) {
            const PlainCell::Stretched stretched = [&](QSize to) {
                const QString key = QStringLiteral("%1x%2/%3").arg(to.width()).arg(to.height()).arg(mode == 1 ? 2 : mode);
                if (!scaled.contains(key))
                    scaled.insert(key, plainStretch(shown.preview, to, mode));
                return scaled.value(key);
            };
            for (const Colours colours : kColours) {
                DwgThumbnail cell(&window);
                cell.resize(size);
                cell.setBitmapBackColor(colours.bitmapBack);
                cell.setBackColor(colours.back);
                cell.setStretchBltMode(mode);
                QCOMPARE(cell.setDwgFileName(path), !shown.fileName.isEmpty());
                cell.show();
                // The focused cell is the one the grid shows in mode 1.
                if (mode == 1) {
                    cell.setFocus();
                    QVERIFY(cell.hasFocus());
                }
                PlainCell plain(shown, cell, stretched);
                compareScreens(cell, plain, QStringLiteral("%1 x %2, colours %3/%4, mode %5")
                                                .arg(size.width()).arg(size.height())
                                                .arg(colours.back, 6, 16, QLatin1Char('0'))
                                                .arg(colours.bitmapBack, 6, 16, QLatin1Char('0')).arg(mode));
            }
        }
    }
}

void TestDwgPaint::viewerAsPlain()
{
    QFETCH(QString, path);
    const Shown shown = shownOf(path);
    for (const QSize size : {QSize(391, 250), QSize(667, 365)}) {
        for (const quint32 back : {quint32(0x221C18), quint32(0)}) {
            DwgViewX view;
            view.resize(size);
            view.show();
            view.setBackColor(back);
            QCOMPARE(view.setDrawingFile(path), !shown.fileName.isEmpty());
            const auto check = [&](const QString &how) {
                PlainView plain(shown, view);
                compareScreens(view, plain, QStringLiteral("%1 x %2 on %3, %4")
                                                .arg(size.width()).arg(size.height()).arg(back, 6, 16, QLatin1Char('0'))
                                                .arg(how));
            };
            check(QStringLiteral("at extents"));
            if (back != 0x221C18)
                continue;   // the background shows the same way however the drawing is viewed
            view.ZoomIn();
            check(QStringLiteral("zoomed in"));
            view.ZoomIn();
            view.ZoomIn();
            view.ZoomIn();
            check(QStringLiteral("zoomed in past four times"));
            view.ZoomExtents();
            QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(100, 100));
            QTest::mouseMove(&view, QPoint(117, 89));
            QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(117, 89));
            check(QStringLiteral("panned"));
            view.ZoomOut();
            check(QStringLiteral("zoomed out"));
            view.ZoomExtents();
            view.resize(size - QSize(31, 17));
            check(QStringLiteral("at extents after a resize"));
        }
    }
}

QTEST_MAIN(TestDwgPaint)
#include "tst_dwgpaint.moc"
