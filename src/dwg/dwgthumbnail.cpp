#include "dwg/dwgthumbnail.h"

#include "dwg/render.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>

namespace {
constexpr int kMargin = 2;   // room for the focus rectangle
}

DwgThumbnail::DwgThumbnail(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool DwgThumbnail::setDwgFileName(const QString &path)
{
    m_fileName.clear();
    m_preview = {};
    changed();
    if (path.isEmpty())
        return true;
    m_preview = dwg::loadPreview(path);
    if (!m_preview.error.isEmpty())
        return false;
    m_fileName = path;
    changed();
    return true;
}

void DwgThumbnail::setBitmapBackColor(quint32 color)
{
    m_bitmapBackColor = color;
    changed();
}

void DwgThumbnail::setBackColor(quint32 color)
{
    m_backColor = color;
    update();
}

void DwgThumbnail::setStretchBltMode(int mode)
{
    if (mode == m_stretchMode)
        return;
    m_stretchMode = mode;
    changed();
}

void DwgThumbnail::setHasFocusRect(bool on)
{
    m_hasFocusRect = on;
    update();
}

void DwgThumbnail::changed()
{
    m_scaled = {};
    update();
}

QRect DwgThumbnail::pictureRect() const
{
    const QRect cell = rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
    if (m_preview.image.isNull() || cell.isEmpty())
        return cell;
    const QSize fitted = m_preview.image.size().scaled(cell.size(), Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    return QRect(cell.topLeft() + QPoint((cell.width() - fitted.width()) / 2, (cell.height() - fitted.height()) / 2),
                 fitted);
}

void DwgThumbnail::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), dwg::fromOleColor(m_backColor));
    const QRect cell = rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
    const QColor background = dwg::fromOleColor(m_bitmapBackColor);
    p.fillRect(cell, background);
    if (m_preview.noPreview) {
        p.drawImage(cell.topLeft(), dwg::noPreviewPicture(cell.size(), m_fileName, background));
    } else if (!m_preview.image.isNull()) {
        const QRect target = pictureRect();
        if (m_scaled.size() != target.size())
            m_scaled = dwg::stretch(m_preview.image, target.size(), m_stretchMode);
        p.drawImage(target.topLeft(), m_scaled);
    }
    if (m_hasFocusRect && hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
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

void DwgThumbnail::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    emit lostFocus();
    update();
}

void DwgThumbnail::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_scaled = {};
}
