#include "dialogs/handback.h"

#include "dialogs/cadrun.h"
#include "dialogs/host.h"
#include "platform/forms.h"
#include "platform/services.h"

namespace dialogs {
namespace {

// The search window is the caller only while it is there.
QWidget *searchWindow(const Caller &caller)
{
    return caller.code == SearchCaller ? caller.window.data() : nullptr;
}

void showSearchWindow(QWidget *search, const Host &host)
{
    platform::SetAlwaysOnTop(search, true);
    search->show();
    if (QWidget *main = host.main())
        main->hide();
}

// Pinned while it comes up, released again unless "Always on top" is set.
void showMainWindowPinned(const Host &host)
{
    QWidget *main = host.main();
    if (!main)
        return;
    platform::SetAlwaysOnTop(main, true);
    main->show();
    if (host.mainOptions().AOT == 0)
        platform::SetAlwaysOnTop(main, false);
}

} // namespace

void showCaller(const Caller &caller, const Host &host)
{
    if (QWidget *search = searchWindow(caller))
        showSearchWindow(search, host);
    else if (QWidget *main = host.main())
        main->show();
}

void handBack(platform::Form *dialog, const Caller &caller, const Host &host, Outcome outcome, CadRun *run)
{
    if (outcome == Outcome::Stay) {
        platform::SetAlwaysOnTop(dialog, true);
        dialog->show();
        if (run)
            run->restoreFiledia();
    } else {
        platform::forms::unload(dialog);
        if (QWidget *search = searchWindow(caller))
            showSearchWindow(search, host);
        else
            showMainWindowPinned(host);
    }
    if (run)
        run->closeOut();
}

} // namespace dialogs
