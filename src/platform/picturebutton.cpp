/*
 * Builds tool buttons from a ButtonLook: the caption under or beside the picture, with an icon
 * size and a minimum width set only when above zero. The standard-icon overload adds the style's
 * picture to the plain one.
 */
#include "platform/picturebutton.h"

#include "platform/services.h"

#include <QToolButton>

namespace platform {

QToolButton *pictureButton(QWidget *parent, const QString &text, QStyle::StandardPixmap icon, const QString &tip,
                           const ButtonLook &look)
{
    QToolButton *b = pictureButton(parent, text, tip, look);
    b->setIcon(parent->style()->standardIcon(icon));
    return b;
}

QToolButton *pictureButton(QWidget *parent, const QString &text, const QString &tip, const ButtonLook &look)
{
    auto *b = new QToolButton(parent);
    b->setText(text);
    b->setToolTip(tip);
    if (look.iconPixels > 0)
        b->setIconSize(QSize(look.iconPixels, look.iconPixels));
    b->setToolButtonStyle(look.captionUnder ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon);
    // Twips become pixels by dividing by 15, e.g. 1500 twips gives a minimum width of 100 pixels;
    // 14 or fewer give 0.
    if (look.minimumWidthTwips > 0)
        b->setMinimumWidth(twips(look.minimumWidthTwips));
    return b;
}

} // namespace platform
