#include "app/dialoglinks.h"

#include "app/help.h"
#include "app/quorvel.h"
#include "dialogs/handover.h"
#include "dialogs/links.h"
#include "platform/forms.h"

void linkDialogsToMainWindow(Quorvel *window)
{
    dialogs::MainWindowLink &link = dialogs::mainWindowLink();
    link.window = [] { return platform::forms::get<Quorvel>(); };
    link.loadedWindow = [] { return platform::forms::find<Quorvel>(); };
    link.selectedDrawing = [] { return Quorvel::vars().vvdwg; };
    link.userIni = [] { return Quorvel::vars().tmpini; };
    link.userName = [] { return Quorvel::vars().lpusername; };
    link.options = [] {
        const QuorvelState &v = Quorvel::vars();
        return dialogs::MainOptions{v.options.keepFiledia ? 1 : 0, v.options.activateCad ? 1 : 0, v.AOT};
    };
    link.viewCart = [] { return Quorvel::vars().ViewCart; };
    link.showHelp = [] { ShowHelpContents(); };
    // The main window's own code: a code left by the search window never
    // sends the screen there.
    window->setHandOver([](const insert::Handover &h) {
        if (h.mode == insert::Mode::Open)
            return dialogs::handOverOpen(h.drawing, dialogs::MainCaller, h.caller);
        return dialogs::handOverXref(h.app, h.drawing, h.storedScale.text, dialogs::MainCaller,
                                     Quorvel::vars().options.nameCheck, h.caller);
    });
}
