/*
 * Ends a dialog's main command: the dialog either stays shown and pinned or unloads, and a given
 * run is closed out either way.
 */
#include "dialogs/handback.h"

#include "dialogs/cadrun.h"
#include "platform/forms.h"
#include "platform/services.h"

namespace dialogs {

void endRun(platform::Form *dialog, Outcome outcome, CadRun *run)
{
    if (outcome == Outcome::Stay) {
        platform::SetAlwaysOnTop(dialog, true);
        dialog->show();
        if (run)
            run->restoreFiledia();
    } else {
        platform::forms::unload(dialog);
    }
    if (run)
        run->closeOut();
}

} // namespace dialogs
