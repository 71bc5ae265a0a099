#pragma once
// Small helpers the dialogs share: the grey and white of text boxes, the
// fixed dialog frame, and the application settings file.
#include <QString>

class QAbstractButton;
class QWidget;

namespace dialogs {

// A text box's background: white (the window colour) or grey (button face).
void setWhite(QWidget *box, bool white);
bool isWhite(const QWidget *box);

// A fixed frame without minimise or maximise, `w` by `h` twips of client area;
// a tool window takes the keyboard as it shows.
void fixedDialogFrame(QWidget *form, int widthTwips, int heightTwips, bool toolWindow = false);

// The application settings file, "quorvel.ini" in the application folder.
QString appIni();

} // namespace dialogs
