#pragma once
// Small pieces the editor's windows share: the graphical buttons (picture,
// caption, tool tip) and frames with a bold caption.
#include <QStyle>

class QGroupBox;
class QToolButton;
class QWidget;

namespace libedit {

// `captionUnder`: the caption below the picture, else beside it.
QToolButton *pictureButton(QWidget *parent, const QString &text, QStyle::StandardPixmap icon, const QString &tip,
                           bool captionUnder = true);
QGroupBox *frame(QWidget *parent, const QString &title, bool bold = false);

} // namespace libedit
