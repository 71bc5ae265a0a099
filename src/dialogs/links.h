#pragma once
// What the dialogs use of the windows that open them. The dialogs sit below
// the main window and the search window, so they never include them: each
// of those windows fills in its link when it is built, and the dialogs hand
// the screen back through it.
#include <QString>

#include <functional>

class QWidget;

namespace dialogs {

// The main window's options that decide how a command ends.
struct MainOptions {
    int fds = 0;      // 1: FILEDIA is left at 1 after a command
    int acadver = 0;  // not 0: bring the CAD program's window forward
    int AOT = 0;      // 1: the main window stays pinned on top
};

struct MainWindowLink {
    std::function<QWidget *()> window;             // loads the main window when it is not loaded
    std::function<QWidget *()> loadedWindow;       // the main window when it is loaded, else null
    std::function<QString()> selectedDrawing;      // the main window's selected drawing
    std::function<QString()> userIni;              // the per-user settings file
    std::function<QString()> userName;             // names the queue file
    std::function<MainOptions()> options;
    std::function<int()> viewCart;                 // 1 when the queue was opened by View
    std::function<void()> showHelp;                // the program's help at its contents
};

struct SearchWindowLink {
    std::function<QWidget *()> window;             // loads the search window when it is not loaded
    std::function<QString()> drawing;              // the search result being inserted
};

MainWindowLink &mainWindowLink();
SearchWindowLink &searchWindowLink();

// Shorthands that tolerate an unset link (the dialogs then act on nothing).
QWidget *mainWindow();
QWidget *loadedMainWindow();
QWidget *searchWindow();
QString selectedDrawing();
QString searchDrawing();
QString userIni();
QString userName();
MainOptions mainOptions();

// Caller codes of the external-reference and open-and-copy dialogs.
// A dialog that must stay (a missing folder, a refused entry, a failed
// start) stays with its entries and keeps its code, so it still hands back
// to the window that opened it.
enum CallerCode : int {
    MainCaller = 0,
    SearchClosed = 2,    // set by the search window's Close: the main window's again
    SearchCaller = 7,    // hand back to the search window
};

// Gives the screen to the search window: pinned on top and shown, the main
// window hidden.
void showSearchWindow();
// Gives the screen to the main window: pinned and shown, the pin released
// again unless "Always on top" is set.
void showMainWindow();

} // namespace dialogs
