#pragma once
// A graphical command button, as the designs draw them: a picture from the
// style above (or beside) its caption, and a tool tip. A window draws all
// its buttons alike, so it names its look once and gives it to each.
#include <QString>
#include <QStyle>

class QToolButton;
class QWidget;

namespace platform {

struct ButtonLook {
    int iconPixels = 0;          // 0: the style's size
    int minimumWidthTwips = 0;   // 0: as wide as the caption needs
    bool captionUnder = true;    // the caption below the picture, else beside it
};

QToolButton *pictureButton(QWidget *parent, const QString &text, QStyle::StandardPixmap icon, const QString &tip = {},
                           const ButtonLook &look = {});
// One whose picture the window sets as its state changes.
QToolButton *pictureButton(QWidget *parent, const QString &text, const QString &tip, const ButtonLook &look);

} // namespace platform
