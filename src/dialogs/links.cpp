/*
 * Keeps the two window links as program-wide state and answers through them. Each shorthand gives
 * a default (null, empty text, zeroed options) while its function is unset. The two show functions
 * hand the screen to the search window or to the main window.
 */
#include "dialogs/links.h"

#include "platform/forms.h"
#include "platform/services.h"

#include <QWidget>

namespace dialogs {

MainWindowLink &mainWindowLink() { return platform::state<MainWindowLink>(); }
SearchWindowLink &searchWindowLink() { return platform::state<SearchWindowLink>(); }

namespace {
template <class T, class F> T ask(const F &fn, T def = {})
{
    return fn ? fn() : def;
}
} // namespace

QWidget *mainWindow() { return ask<QWidget *>(mainWindowLink().window, nullptr); }
QWidget *loadedMainWindow() { return ask<QWidget *>(mainWindowLink().loadedWindow, nullptr); }
QWidget *searchWindow() { return ask<QWidget *>(searchWindowLink().window, nullptr); }
QString selectedDrawing() { return ask<QString>(mainWindowLink().selectedDrawing); }
QString searchDrawing() { return ask<QString>(searchWindowLink().drawing); }
QString userIni() { return ask<QString>(mainWindowLink().userIni); }
QString userName() { return ask<QString>(mainWindowLink().userName); }
MainOptions mainOptions() { return ask<MainOptions>(mainWindowLink().options); }

void showSearchWindow()
{
    if (QWidget *search = searchWindow()) {
        platform::SetAlwaysOnTop(search, true);
        search->show();
    }
    if (QWidget *main = mainWindow())
        main->hide();
}

void showMainWindow()
{
    QWidget *main = mainWindow();
    if (!main)
        return;
    // The main window is pinned before it shows so that it comes up on top. It is released again
    // when AOT is 0. With no options function set, AOT is 0, so the pin is always released.
    platform::SetAlwaysOnTop(main, true);
    main->show();
    if (mainOptions().AOT == 0)
        platform::SetAlwaysOnTop(main, false);
}

} // namespace dialogs
