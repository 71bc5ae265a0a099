#pragma once
// The screen going back from a dialog to the window that opened it, and the
// last step of a dialog's main button, which leaves FILEDIA as the options
// say.
namespace platform {
class Form;
}

namespace dialogs {

class CadRun;
struct Caller;
struct Host;

// Cancel, Esc and the close box: the search window pinned and shown with
// the main window hidden, or the main window shown. A caller whose window
// has gone gives the screen to the main window, so a window is always left
// on screen.
void showCaller(const Caller &caller, const Host &host);

enum class Outcome {
    Stay,   // the dialog comes back on screen with every entry and its caller
    Done,   // the dialog unloads and its caller gets the screen
};

// Stay: the dialog is pinned and shown again, FILEDIA back to its saved
// value. Done: the dialog unloads (its unload shows the caller) and the
// caller is shown once more, the main window pinned as "Always on top"
// says. Then FILEDIA's close-out, when `run` is given.
void handBack(platform::Form *dialog, const Caller &caller, const Host &host, Outcome outcome, CadRun *run);

} // namespace dialogs
