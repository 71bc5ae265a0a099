#pragma once
// Showing text the user must be able to read as it is.
#include <QString>

class QLineEdit;

namespace platform {

// A text from data (a library name, a label, a path) made fit for a caption
// that reads "&" as the mark of a keyboard shortcut (group boxes, buttons,
// tabs): every "&" is shown as itself.
QString literalCaption(const QString &text);

// The smallest type the desktop still calls readable, in points: type that
// shrinks with its window stops there.
double readablePointSize();

// Shows `text` in a one-line box from its start, as it is read: a text set
// into the box otherwise leaves it scrolled to the text's end.
void showFromStart(QLineEdit *box, const QString &text);

} // namespace platform
