/*
 * Shared dialog helpers: a text box's background switched between the application's Base and
 * Button colours, a fixed-size dialog frame measured in twips, and the path of the application
 * settings file, resolved whatever the case of its name on disk.
 */
#include "dialogs/formkit.h"

#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/services.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace dialogs {

void setWhite(QWidget *box, bool white)
{
    QPalette p = box->palette();
    const QPalette app = QApplication::palette();
    const QColor colour = white ? app.color(QPalette::Base) : app.color(QPalette::Button);
    // Only Base is set, in all three colour groups, so the box keeps its colour when inactive or
    // disabled; isWhite then checks the Active group alone.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(group, QPalette::Base, colour);
    box->setPalette(p);
}

bool isWhite(const QWidget *box)
{
    return box->palette().color(QPalette::Active, QPalette::Base) == QApplication::palette().color(QPalette::Base);
}

void fixedDialogFrame(QWidget *form, int widthTwips, int heightTwips, bool toolWindow)
{
    form->setWindowFlags((toolWindow ? Qt::Tool : Qt::Dialog) | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                         | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    form->setFixedSize(platform::twips(widthTwips), platform::twips(heightTwips));
    if (toolWindow)
        platform::activateOnShow(form);
    QFont font = form->font();
    font.setPixelSize(11);
    form->setFont(font);
}

QString appIni()
{
    return platform::resolveCaseInsensitive(platform::appSettingsFile());
}

} // namespace dialogs
