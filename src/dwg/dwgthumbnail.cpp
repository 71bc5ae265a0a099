/*
 * A cell widget showing a drawing's stored preview fitted into its box, or a "no preview" picture,
 * with colors and stretch mode set from outside. setDwgFileName() and showLoaded() record what the
 * PreviewCache gave. picture() then builds the fitted image at paint time and keeps it with the
 * box, stretch kind and background it was made for. It rebuilds only when one of these changes.
 * Fitted images are asked of the cache under the drawing's version or path and a pictureKey().
 */
#include "dwg/dwgthumbnail.h"

#include "dwg/render.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>

namespace {
constexpr int kMargin = 2;   // room for the focus rectangle

// Stretch modes 1 and 2 stretch alike.
int stretchKind(int mode)
{
    // Modes 1 and 2 both give kind 2, so switching between them keeps the picture and its key.
    return mode == 1 ? 2 : mode;
}

// What a cell's picture of a drawing depends on: the box it fills and how
// the preview is stretched into it.
QString pictureKey(QSize box, int mode)
{
    return QStringLiteral("cell|%1x%2|%3").arg(box.width()).arg(box.height()).arg(stretchKind(mode));
}

// What a cell's "no preview" picture of a drawing depends on.
QString noPreviewKey(QSize box, quint32 background)
{
    return QStringLiteral("no preview|%1x%2|%3").arg(box.width()).arg(box.height()).arg(background);
}

// The whole preview fitted into `box`, its shape kept.
QImage fitted(const QImage &whole, QSize box, int mode)
{
    // The minimum keeps a very flat preview from scaling to zero height or width in a small box.
    return dwg::stretch(whole, whole.size().scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)), mode);
}
} // namespace

DwgThumbnail::DwgThumbnail(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void DwgThumbnail::clearShown()
{
    m_fileName.clear();
    m_version.clear();
    m_storedSize = {};
    m_stored = {};
    m_noPreview = false;
    m_error.clear();
    m_picture = {};
    update();
}

QSize DwgThumbnail::pictureBoxNow() const
{
    // A cell on the screen takes its picture now, at its size; one not
    // shown yet (laid out later) when it is first painted.
    return isVisible() ? pictureBox().size() : QSize();
}

dwg::LoadedPreview DwgThumbnail::load(dwg::PreviewCache &cache, const QString &path, QSize box, int mode)
{
    return cache.picture(path, box.isEmpty() ? QString() : pictureKey(box, mode),
                         [&](const QImage &whole) { return fitted(whole, box, mode); });
}

std::optional<dwg::LoadedPreview> DwgThumbnail::kept(const QString &path) const
{
    const QSize box = pictureBoxNow();
    if (box.isEmpty())
        return std::nullopt;
    return m_cache->keptPicture(path, pictureKey(box, m_stretchMode));
}

bool DwgThumbnail::setDwgFileName(const QString &path)
{
    if (path.isEmpty()) {
        clearShown();
        return true;
    }
    const QSize box = pictureBoxNow();
    return showLoaded(path, load(*m_cache, path, box, m_stretchMode), box, m_stretchMode);
}

bool DwgThumbnail::showLoaded(const QString &path, const dwg::LoadedPreview &loaded, QSize box, int mode)
{
    // Cleared first, so a failed load shows nothing of the previous drawing; only the error stays.
    clearShown();
    if (!loaded.error.isEmpty()) {
        m_error = loaded.error;
        return false;
    }
    m_fileName = path;
    m_version = loaded.version;
    m_noPreview = loaded.noPreview;
    // A drawing without a preview keeps an invalid stored size, which paintEvent() and picture()
    // test.
    m_storedSize = loaded.noPreview ? QSize() : loaded.size;
    m_stored = loaded.image;
    // The picture is kept only with the box and mode it was fitted for, so picture() can tell
    // whether it still fits.
    if (!loaded.picture.isNull()) {
        m_picture = loaded.picture;
        m_pictureSize = box;
        m_pictureMode = mode;
    }
    return true;
}

QImage DwgThumbnail::preview() const
{
    // The image can be missing while its size is known, after a fitted picture came from the
    // cache; it is then loaded again. An invalid size means there is nothing to load.
    if (!m_stored.isNull() || !m_storedSize.isValid())
        return m_stored;
    return m_cache->load(m_fileName).image;
}

void DwgThumbnail::setBitmapBackColor(quint32 color)
{
    m_bitmapBackColor = color;
    update();
}

void DwgThumbnail::setBackColor(quint32 color)
{
    m_backColor = color;
    update();
}

void DwgThumbnail::setStretchBltMode(int mode)
{
    // An unchanged mode costs no repaint.
    if (mode == m_stretchMode)
        return;
    m_stretchMode = mode;
    update();
}

void DwgThumbnail::setHasFocusRect(bool on)
{
    m_hasFocusRect = on;
    update();
}

QRect DwgThumbnail::pictureBox() const
{
    return rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
}

QRect DwgThumbnail::pictureRect() const
{
    const QRect cell = pictureBox();
    if (!m_storedSize.isValid() || cell.isEmpty())
        return cell;
    const QSize fitted = m_storedSize.scaled(cell.size(), Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    // Centered in the box: a 200x100 preview in a 100x60 box fits to 100x50 and starts 5 pixels
    // down.
    return QRect(cell.topLeft() + QPoint((cell.width() - fitted.width()) / 2, (cell.height() - fitted.height()) / 2),
                 fitted);
}

const QImage &DwgThumbnail::picture()
{
    const QSize box = pictureBox().size();
    if (m_noPreview) {
        // Rebuilt only when the box or the bitmap background changed since the last build.
        if (m_picture.isNull() || m_pictureSize != box || m_pictureBack != m_bitmapBackColor) {
            // Its name written once for each size and background, in the
            // cache: a page turned back, or a cell highlighted again,
            // writes no text.
            const auto make = [&] {
                return dwg::noPreviewPicture(box, m_fileName, dwg::fromOleColor(m_bitmapBackColor), *m_cache);
            };
            // Without a version there is no cache key, so the picture is made each time it is
            // rebuilt.
            m_picture = m_version.isEmpty() ? make()
                                            : m_cache->picture(m_version, noPreviewKey(box, m_bitmapBackColor), make);
            m_pictureSize = box;
            m_pictureBack = m_bitmapBackColor;
        }
        return m_picture;
    }
    if (!m_picture.isNull() && m_pictureSize == box && stretchKind(m_pictureMode) == stretchKind(m_stretchMode))
        return m_picture;
    m_picture = {};
    // With no preview size or an empty box, the picture stays null and the sizes are not recorded,
    // so the next paint tries again.
    if (!m_storedSize.isValid() || box.isEmpty())
        return m_picture;
    dwg::PreviewCache &cache = *m_cache;
    const int mode = m_stretchMode;
    // A kept image is fitted directly; otherwise the cache reads the drawing, and the image and
    // version it returns are kept.
    if (!m_stored.isNull()) {
        m_picture = cache.picture(m_version, pictureKey(box, mode), [&] { return fitted(m_stored, box, mode); });
    } else {
        // Fitted from the cache before, at another size: the drawing is
        // read again, and kept for the next resize.
        const dwg::LoadedPreview loaded =
            cache.picture(m_fileName, pictureKey(box, mode), [&](const QImage &whole) { return fitted(whole, box, mode); });
        m_picture = loaded.picture;
        m_stored = loaded.image;
        m_version = loaded.version;
    }
    m_pictureSize = box;
    m_pictureMode = m_stretchMode;
    return m_picture;
}

void DwgThumbnail::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The widget paints opaquely, so the whole rect, margins included, is filled first.
    p.fillRect(rect(), dwg::fromOleColor(m_backColor));
    const QRect cell = pictureBox();
    const QColor background = dwg::fromOleColor(m_bitmapBackColor);
    p.fillRect(cell, background);
    if (m_noPreview)
        p.drawImage(cell.topLeft(), picture());
    else if (m_storedSize.isValid() && !cell.isEmpty())
        p.drawImage(pictureRect().topLeft(), picture());
    if (m_hasFocusRect && hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        // Drawn just inside the widget's edge, in the kMargin border that pictureBox() leaves
        // around the picture.
        option.rect = rect().adjusted(0, 0, -1, -1);
        option.backgroundColor = background;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
    }
}

void DwgThumbnail::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit clicked();
    QWidget::mousePressEvent(event);
}

void DwgThumbnail::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}

void DwgThumbnail::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    emit gotFocus();
    update();
}
