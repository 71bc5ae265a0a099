/*
 * Makes the captioned group boxes the editor's windows share.
 */
#include "libedit/editorparts.h"

#include <QGroupBox>

namespace libedit {

QGroupBox *frame(QWidget *parent, const QString &title, bool bold)
{
    auto *g = new QGroupBox(title, parent);
    // Bold is set by a style sheet on the box itself.
    if (bold)
        g->setStyleSheet(QStringLiteral("QGroupBox { font-weight: bold; }"));
    return g;
}

} // namespace libedit
