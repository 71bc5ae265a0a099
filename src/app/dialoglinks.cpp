/*
 * Builds the dialogs' view of the main window and routes the main window's hand-overs to the
 * dialogs. The host reads most of its values through lambdas, and each hand-over builds a fresh
 * host.
 */
#include "app/dialoglinks.h"

#include "app/help.h"
#include "app/quorvel.h"
#include "dialogs/handover.h"
#include "platform/forms.h"

dialogs::Host dialogHost()
{
    dialogs::Host host;
    host.mainWindow = [] { return platform::forms::get<Quorvel>(); };
    host.loadedMainWindow = [] { return platform::forms::find<Quorvel>(); };
    // userIni and userName are copied once, when the host is built. options reads kept() each time
    // it is called, so an option changed later still reaches the dialog.
    host.userIni = Quorvel::kept().userIni;
    host.userName = Quorvel::kept().userName;
    host.options = [] {
        const MainState &v = Quorvel::kept();
        return dialogs::MainOptions{v.options.keepFiledia ? 1 : 0, v.options.activateCad ? 1 : 0, v.alwaysOnTop};
    };
    host.showHelp = ShowHelpContents;
    return host;
}

void linkDialogsToMainWindow(Quorvel *window)
{
    // The dialogs hand the screen back to the window that asked.
    window->setHandOver([](const insert::Handover &h) {
        // The dialog learns both the handover's own caller and that the main window sent it.
        const dialogs::Caller caller{h.caller, dialogs::MainCaller};
        // Only Open goes to handOverOpen. Every other mode takes the xref path, with the stored
        // scale text and the current nameCheck option.
        if (h.mode == insert::Mode::Open)
            return dialogs::handOverOpen(dialogHost(), h.drawing, caller);
        return dialogs::handOverXref(dialogHost(), h.app, h.drawing, h.storedScale.text, Quorvel::kept().options.nameCheck,
                                     caller);
    });
}
