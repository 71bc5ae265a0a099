// The main window's image lists, as the build drew them once
// (tools/mkpictures), and the panels and strip, drawn at their size.
#include "app/images.h"

#include "app/pictures.h"
#include "app/ribbon_widgets.h"
#include "pictures/prebuiltpictures.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

int ImageList::count() const { return images::pictureCount(m_list); }

QString ImageList::tag(int index) const { return QStringLiteral("%1:%2").arg(m_list).arg(index); }

QPixmap ImageList::image(int index) const
{
    using namespace images::prebuilt;
    const QPixmap built = find(kPictures, kPictures + kPictureCount, m_list, index);
    return built.isNull() ? images::drawPicture(m_list, index) : built;
}

namespace images {

void setPicture(QWidget *control, const ImageList &list, int index)
{
    // Every mouse move over the ribbon sets its pictures back: one already
    // shown is not drawn again.
    const QString tag = list.tag(index);
    if (pictureTag(control) == tag)
        return;
    const QPixmap pm = list.image(index);
    if (auto *b = qobject_cast<GraphicButton *>(control))
        b->setPicture(pm, tag);
    else if (auto *p = qobject_cast<PictureBox *>(control)) {
        p->setPicture(pm);
        p->setPictureTag(tag);
    }
}

QString pictureTag(const QWidget *control)
{
    if (auto *b = qobject_cast<const GraphicButton *>(control))
        return b->pictureTag();
    if (auto *p = qobject_cast<const PictureBox *>(control))
        return p->pictureTag();
    return {};
}

void paintPanel(QPainter &p, const QRect &r, const QString &title)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const qreal bar = std::max(12.0, r.height() * 0.125);
    const qreal foot = std::max(12.0, r.height() * 0.14);
    // The body is the button face the panel's check boxes and labels carry.
    const QColor body(240, 240, 240);
    const QRectF panel = QRectF(r).adjusted(1.5, 1.5, -1.5, -1.5);
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(body);
    p.drawRoundedRect(panel, 3, 3);
    // dark top bar
    QLinearGradient top(panel.topLeft(), QPointF(panel.left(), panel.top() + bar));
    top.setColorAt(0, QColor(72, 72, 76));
    top.setColorAt(1, QColor(48, 48, 52));
    p.setPen(Qt::NoPen);
    p.setBrush(top);
    p.drawRect(QRectF(panel.left(), panel.top(), panel.width(), bar));
    // group name along the bottom edge
    const QRectF footer(panel.left(), panel.bottom() - foot, panel.width(), foot);
    p.setBrush(QColor(208, 211, 217));
    p.drawRect(footer.adjusted(0.5, 0, -0.5, -0.5));
    QFont f(QStringLiteral("Verdana"));
    f.setPixelSize(std::max(8, int(foot * 0.62)));
    p.setFont(f);
    p.setPen(QColor(50, 50, 56));
    p.drawText(footer, Qt::AlignCenter, title);
    p.restore();
}

void paintStrip(QPainter &p, const QRect &r, const QString &text)
{
    p.save();
    p.fillRect(r, QColor(48, 48, 52));
    if (!text.isEmpty()) {
        // The strip's check box takes its first third.
        const QRect room(r.left() + r.width() / 3, r.top(), r.width() - r.width() / 3, r.height());
        QFont f(QStringLiteral("Verdana"));
        f.setPixelSize(std::max(8, int(r.height() * 0.48)));
        // A narrow window narrows the strip: the text shrinks to fit on one
        // line down to a legible size, then breaks onto two lines.
        const auto fits = [&](int flags) {
            const QSize need = QFontMetrics(f).boundingRect(room, flags, text).size();
            return need.width() <= room.width() && need.height() <= room.height();
        };
        int flags = Qt::AlignVCenter | Qt::AlignLeft;
        while (f.pixelSize() > 8 && !fits(flags))
            f.setPixelSize(f.pixelSize() - 1);
        if (!fits(flags)) {
            flags |= Qt::TextWordWrap;
            while (f.pixelSize() > 6 && !fits(flags))
                f.setPixelSize(f.pixelSize() - 1);
        }
        p.setFont(f);
        p.setPen(QColor(230, 230, 230));
        p.drawText(room, flags, text);
    }
    p.restore();
}


} // namespace images
