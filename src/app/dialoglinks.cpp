#include "app/dialoglinks.h"

#include "app/help.h"
#include "app/quorvel.h"
#include "dialogs/links.h"
#include "platform/forms.h"

void linkDialogsToMainWindow()
{
    dialogs::MainWindowLink &link = dialogs::mainWindowLink();
    link.window = [] { return platform::forms::get<Quorvel>(); };
    link.selectedDrawing = [] { return Quorvel::vars().vvdwg; };
    link.userIni = [] { return Quorvel::vars().tmpini; };
    link.userName = [] { return Quorvel::vars().lpusername; };
    link.options = [] {
        const QuorvelState &v = Quorvel::vars();
        return dialogs::MainOptions{v.options.keepFiledia ? 1 : 0, v.options.activateCad ? 1 : 0, v.AOT};
    };
    link.viewCart = [] { return Quorvel::vars().ViewCart; };
    link.showHelp = [] { ShowHelpContents(); };
}
