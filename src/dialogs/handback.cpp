#include "dialogs/handback.h"

#include "dialogs/cadrun.h"
#include "dialogs/links.h"
#include "platform/forms.h"
#include "platform/services.h"

namespace dialogs {

void handBack(platform::Form *dialog, int callerCode, Outcome outcome, CadRun *run)
{
    if (outcome == Outcome::Stay) {
        platform::SetAlwaysOnTop(dialog, true);
        dialog->show();
        if (run)
            run->restoreFiledia();
    } else {
        platform::forms::unload(dialog);
        if (callerCode == SearchCaller)
            showSearchWindow();
        else
            showMainWindow();
    }
    if (run)
        run->closeOut();
}

} // namespace dialogs
