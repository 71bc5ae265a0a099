#pragma once
// The last step of a dialog's main button: the dialog stays with its
// entries or is done and unloads (its closed() then gives the screen back,
// as its opener decided), and FILEDIA is left as the options say.
namespace platform {
class Form;
}

namespace dialogs {

class CadRun;

enum class Outcome {
    Stay,   // the dialog comes back on screen with every entry
    Done,   // the dialog unloads, its command carried out
};

// Stay: the dialog is pinned and shown again, FILEDIA back to its saved
// value. Done: the dialog unloads. Then FILEDIA's close-out, when `run` is
// given.
void endRun(platform::Form *dialog, Outcome outcome, CadRun *run);

} // namespace dialogs
