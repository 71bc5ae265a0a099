#pragma once
// What the dialogs need of the program around them, and who opened them.
// The dialogs sit below the main window and the search window and never
// include them: the main window fills a Host and hands it to each dialog
// it opens (the search window passes on the one it was given), and every
// hand-over names its Caller, the window that gets the screen back when the
// dialog closes.
#include "insert/insertion.h"
#include "jobs/jobs.h"
#include "settings/usersettings.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace dialogs {

// The main window's options that decide how a command ends.
struct MainOptions {
    bool keepFiledia = false;   // FILEDIA is left at 1 after a command
    bool activateCad = false;   // the CAD program's window is brought forward
    bool pinnedOnTop = false;   // the main window stays pinned on top
};

struct Host {
    std::function<QWidget *()> mainWindow;         // loads the main window when it is not loaded
    std::function<QWidget *()> loadedMainWindow;   // the main window when it is loaded, else null
    QString userIni;                               // the per-user settings file
    QString userName;                              // names the queue file
    std::function<MainOptions()> options;
    std::function<void()> showHelp;                // the program's help at its contents
    // Takes the result of every settings write; none (a test's host): a
    // failed write is told to no one.
    std::shared_ptr<platform::SettingsWriter> settingsWriter;
    // The inserts' turns, shared with the main window's options: a dialog's
    // run against the CAD program takes one as an insert does.
    insert::InsertGate inserts;
    // The program's jobs, for the reads of the drawing the xref and queue
    // dialogs show: a host that opens one of them has them.
    jobs::Jobs *jobs = nullptr;
    // Called off the window's thread before each drawing a dialog reads to
    // show it: none but for a test that holds the read.
    std::function<void(const QString &path)> beforeDrawingRead;

    // A member left empty (a test's host) gives no window, the default
    // options, and no help.
    QWidget *main() const { return mainWindow ? mainWindow() : nullptr; }
    QWidget *loadedMain() const { return loadedMainWindow ? loadedMainWindow() : nullptr; }
    MainOptions mainOptions() const { return options ? options() : MainOptions{}; }
    void help() const
    {
        if (showHelp)
            showHelp();
    }

    // The per-user settings file, read and written key by key.
    platform::UserSettings userSettings() const { return platform::UserSettings(userIni, nullptr, settingsWriter); }
};

// Caller codes of the external-reference and open-and-copy dialogs.
enum CallerCode : int {
    MainCaller = 0,
    SearchCaller = 7,    // hand back to the search window
};

// Who opened a dialog: the hand-over gives this window the screen back as
// the dialog closes, the search window (SearchCaller) pinned with the main
// window hidden, the main window as "Always on top" says. A caller that has
// gone gives the screen to the main window.
struct Caller {
    QPointer<QWidget> window;
    int code = MainCaller;
};

} // namespace dialogs
