#pragma once
// Small pieces the editor's windows share: frames with a bold caption.
#include <QString>

class QGroupBox;
class QWidget;

namespace libedit {

QGroupBox *frame(QWidget *parent, const QString &title, bool bold = false);

} // namespace libedit
