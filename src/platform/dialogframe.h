#pragma once
// Small helpers the windows' forms share: the fixed dialog frame, the grey
// and white of text boxes, and frames with a bold caption.
class QGroupBox;
class QWidget;

namespace platform {

// A fixed frame without minimise or maximise, `w` by `h` twips of client
// area, in the dialogs' 11-pixel type; a tool window takes the keyboard as
// it shows.
void fixedDialogFrame(QWidget *form, int widthTwips, int heightTwips, bool toolWindow = false);

// A text box's background: white (the window colour) or grey (button face).
void setWhite(QWidget *box, bool white);
bool isWhite(const QWidget *box);

// The frame's caption in bold, while the controls it holds, and the frames
// within it, keep the frame's type; a frame within it gets its bold caption
// by its own call, before or after this one. Called once the frame holds its
// controls: one added later takes the bold.
void boldCaption(QGroupBox *box);

} // namespace platform
