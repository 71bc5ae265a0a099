/*
 * Fixes a form's frame, size and type; switches a text box's base colour between the application's
 * base and button colours; and bolds a group box's caption while its direct children keep normal
 * weight.
 */
#include "platform/dialogframe.h"

#include "filecore/paths.h"
#include "platform/services.h"

#include <QApplication>
#include <QGroupBox>
#include <QPalette>

namespace platform {

void fixedDialogFrame(QWidget *form, int widthTwips, int heightTwips, bool toolWindow)
{
    // CustomizeWindowHint, with only the title and close hints added, leaves out the minimise and
    // maximise buttons.
    form->setWindowFlags((toolWindow ? Qt::Tool : Qt::Dialog) | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                         | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    form->setFixedSize(twips(widthTwips), twips(heightTwips));
    if (toolWindow)
        activateOnShow(form);
    QFont font = form->font();
    font.setPixelSize(11);
    form->setFont(font);
}

void setWhite(QWidget *box, bool white)
{
    QPalette p = box->palette();
    const QPalette app = QApplication::palette();
    const QColor colour = white ? app.color(QPalette::Base) : app.color(QPalette::Button);
    // All three colour groups are set, so the box keeps the colour while its window is inactive or
    // the box is disabled.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(group, QPalette::Base, colour);
    box->setPalette(p);
}

bool isWhite(const QWidget *box)
{
    // Only the active group is compared, against the application's base colour, so a box whose
    // active base was set by other means is judged the same way.
    return box->palette().color(QPalette::Active, QPalette::Base) == QApplication::palette().color(QPalette::Base);
}

void boldCaption(QGroupBox *box)
{
    // The weight set explicitly, or the controls would inherit the bold.
    QFont normal = box->font();
    normal.setBold(false);
    QFont bold = normal;
    bold.setBold(true);
    box->setFont(bold);
    // A frame within that already has its bold caption keeps it.
    for (QWidget *child : box->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!qobject_cast<QGroupBox *>(child) || !child->testAttribute(Qt::WA_SetFont))
            child->setFont(normal);
}

} // namespace platform
