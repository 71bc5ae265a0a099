#pragma once
// The last step of a dialog's main button: the screen goes back to the
// window the caller code names, and FILEDIA is left as the options say.
namespace platform {
class Form;
}

namespace dialogs {

class CadRun;

enum class Outcome {
    Stay,   // the dialog comes back on screen with every entry; its caller code stays
    Done,   // the dialog unloads and its caller gets the screen
};

// Stay: the dialog is pinned and shown again, FILEDIA back to its saved
// value. Done: the dialog unloads (its unload gives the screen to the
// search window or the main window) and the main window is pinned as
// "Always on top" says. Then FILEDIA's close-out, when `run` is given.
void handBack(platform::Form *dialog, int callerCode, Outcome outcome, CadRun *run);

} // namespace dialogs
