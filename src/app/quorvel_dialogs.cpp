// What the dialogs below the main window (xref, open-and-copy, queue) are
// given of it: the main window itself, to give the screen back to, its settings,
// options and help; and its xref and open insertions, which are handed to
// those dialogs.
#include "app/quorvel.h"
#include "dialogs/handover.h"
#include "platform/forms.h"

dialogs::Host Quorvel::dialogHost()
{
    dialogs::Host host;
    host.mainWindow = [] { return platform::forms::get<Quorvel>(); };
    host.loadedMainWindow = [] { return platform::forms::find<Quorvel>(); };
    host.userIni = kept().userIni;
    host.userName = kept().userName;
    host.options = [] {
        const MainState &v = kept();
        return dialogs::MainOptions{v.options.keepFiledia, v.options.activateCad, v.alwaysOnTop == 1};
    };
    host.showHelp = &Quorvel::showHelp;
    return host;
}

void Quorvel::linkDialogs()
{
    // The dialogs hand the screen back to the window that asked.
    m_handOver = [](const insert::Handover &h) {
        return dialogs::handOver(dialogHost(), h, {h.caller, dialogs::MainCaller}, kept().options.nameCheck);
    };
}
