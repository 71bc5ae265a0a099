/*
 * Paints a back colour, then the painter callback, then the picture over both, stretched or at the
 * top left, and turns a left press and release inside the box into clicked().
 */
#include "platform/picturebox.h"

#include <QMouseEvent>
#include <QPainter>

namespace platform {

PictureBox::PictureBox(QWidget *parent) : QWidget(parent)
{
    // The box need not paint every pixel: with no valid back colour nothing fills its rect.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void PictureBox::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    update();
}

void PictureBox::setBackColor(const QColor &c)
{
    m_back = c;
    update();
}

void PictureBox::setStretch(bool on)
{
    m_stretch = on;
    update();
}

void PictureBox::setPainter(std::function<void(QPainter &, const QRect &)> fn)
{
    m_painter = std::move(fn);
    update();
}

void PictureBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_back.isValid())
        p.fillRect(rect(), m_back);
    if (m_painter)
        m_painter(p, rect());
    if (m_picture.isNull())
        return;
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_stretch)
        p.drawPixmap(rect(), m_picture);
    else
        p.drawPixmap(0, 0, m_picture);
}

void PictureBox::mousePressEvent(QMouseEvent *e)
{
    // A press of any other button clears the pending left press, so its release is no click.
    m_pressed = e->button() == Qt::LeftButton;
}

void PictureBox::mouseReleaseEvent(QMouseEvent *e)
{
    // Released outside the box after a left press, nothing is emitted.
    const bool click = m_pressed && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    m_pressed = false;
    if (click)
        emit clicked();
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent *e)
{
    // Qt sends press, release, double-click, release, so a double click emits clicked() once for
    // the first release, then this; the second release finds no press recorded.
    if (e->button() == Qt::LeftButton)
        emit doubleClicked();
}

} // namespace platform
