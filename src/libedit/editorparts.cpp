#include "libedit/editorparts.h"

#include <QGroupBox>
#include <QToolButton>

namespace libedit {

QToolButton *pictureButton(QWidget *parent, const QString &text, QStyle::StandardPixmap icon, const QString &tip,
                           bool captionUnder)
{
    auto *b = new QToolButton(parent);
    b->setText(text);
    b->setToolTip(tip);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setToolButtonStyle(captionUnder ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon);
    return b;
}

QGroupBox *frame(QWidget *parent, const QString &title, bool bold)
{
    auto *g = new QGroupBox(title, parent);
    if (bold)
        g->setStyleSheet(QStringLiteral("QGroupBox { font-weight: bold; }"));
    return g;
}

} // namespace libedit
