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
    link.selectedDrawing = [] { return platform::forms::get<Quorvel>()->browser()->selectedDrawing(); };
    link.userIni = [] { return Quorvel::kept().userIni; };
    link.userName = [] { return Quorvel::kept().userName; };
    link.options = [] {
        const MainState &v = Quorvel::kept();
        return dialogs::MainOptions{v.options.keepFiledia ? 1 : 0, v.options.activateCad ? 1 : 0, v.alwaysOnTop};
    };
    link.viewCart = [] { return Quorvel::kept().queueViewed; };
    link.showHelp = [] { ShowHelpContents(); };
    // The main window's own code: a code left by the search window never
    // sends the screen there.
    window->setHandOver([](const insert::Handover &h) {
        if (h.mode == insert::Mode::Open)
            return dialogs::handOverOpen(h.drawing, dialogs::MainCaller, h.caller);
        return dialogs::handOverXref(h.app, h.drawing, h.storedScale.text, dialogs::MainCaller,
                                     Quorvel::kept().options.nameCheck, h.caller);
    });
}
