#pragma once
// The help: "Quorvel.chm" in the application folder, shown by one help
// viewer that every Help button shares. The viewer remembers the help window
// it opened last and closes it when it is released as the program ends.
#include <QPointer>
#include <QString>

class HtmlHelpWindow;

class HTMLHelpViewer {
public:
    HTMLHelpViewer() = default;
    ~HTMLHelpViewer();   // runs Unload
    HTMLHelpViewer(const HTMLHelpViewer &) = delete;
    HTMLHelpViewer &operator=(const HTMLHelpViewer &) = delete;

    // Full path of the compiled help file; empty until set.
    QString HelpFile;
    // The help window opened by the last ShowContents; null before, after a
    // failed open, and once that window is closed.
    QPointer<HtmlHelpWindow> HelpWindow;

    // Opens HelpFile at its table of contents, pinned on top when `onTop`
    // (Quorvel's windows are, so it does not open behind them). An open
    // help window for the same file is brought forward on its first page; a
    // file that cannot be read is reported in a message box and opens
    // nothing.
    void ShowContents(bool onTop);
    // Closes the help window opened last, when it is still open.
    void Unload();
};

namespace Globals {
// The program's one help viewer, created on first use.
HTMLHelpViewer &HelpViewer();
// The viewer if it exists, without creating it.
HTMLHelpViewer *helpViewerIfCreated();
// Releases the viewer (closing its window); runs when the program ends.
void releaseHelpViewer();
} // namespace Globals

// The help file's path: the application folder & "/Quorvel.chm".
QString helpFilePath();

// The application's help-file setting (start-up and every Help click set
// it). Setting it creates no viewer: that waits for the first Help click.
void setAppHelpFile(const QString &path);
QString appHelpFile();

// The handler of every Help button and picture: opens the help file at its
// contents, pinned on top while "Always on top" is set (`alwaysOnTop`). The
// window holding the button is left as it is.
void ShowHelpContents(bool alwaysOnTop = false);
