/*
 * Keeps the program's one help viewer in a function-local slot, created on first use and reset
 * when the application is about to quit. The help-file setting lives in its own slot.
 * ShowHelpContents sets both to helpFilePath() on each call, then shows the contents.
 */
#include "app/help.h"

#include "app/helpwindow.h"
#include "platform/messagebox.h"
#include "filecore/paths.h"
#include "platform/services.h"

#include <QCoreApplication>

#include <memory>

namespace {
std::unique_ptr<HTMLHelpViewer> &viewerSlot()
{
    static std::unique_ptr<HTMLHelpViewer> viewer;
    return viewer;
}
} // namespace

HTMLHelpViewer::~HTMLHelpViewer() { Unload(); }

void HTMLHelpViewer::ShowContents(bool onTop)
{
    // QPointer turns null once the window deletes itself, so a closed window falls through and a
    // new one is opened.
    if (HelpWindow && HelpWindow->fileName() == HelpFile) {
        platform::SetAlwaysOnTop(HelpWindow, onTop);
        HelpWindow->showContents();
        return;
    }
    auto window = std::make_unique<HtmlHelpWindow>();
    // The new window must open the file before the old one is unloaded.
    if (!window->openFile(HelpFile)) {
        HelpWindow = nullptr;
        platform::MessageBox(QStringLiteral("The help file could not be opened:\n%1").arg(HelpFile),
                             platform::vbExclamation | platform::vbOKOnly, QStringLiteral("Quorvel Help"));
        return;
    }
    Unload();   // a window on another file gives way to the new one
    // From here the window's own close deletes it. HelpWindow only watches it and does not own it.
    HelpWindow = window.release();
    platform::SetAlwaysOnTop(HelpWindow, onTop);
    HelpWindow->showContents();
}

void HTMLHelpViewer::Unload()
{
    if (HelpWindow)
        HelpWindow->close();   // deletes itself on close
}

namespace Globals {
HTMLHelpViewer &HelpViewer()
{
    auto &slot = viewerSlot();
    if (!slot) {
        slot = std::make_unique<HTMLHelpViewer>();
        // The viewer lives until the program ends; its window goes with it.
        static bool hooked = false;
        // Hooked at most once, and only if an application object exists when the viewer is first
        // made.
        if (!hooked && QCoreApplication::instance()) {
            hooked = true;
            QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &releaseHelpViewer);
        }
    }
    return *slot;
}

HTMLHelpViewer *helpViewerIfCreated() { return viewerSlot().get(); }

// Resetting runs the destructor, which runs Unload; a later HelpViewer() call creates a fresh
// viewer.
void releaseHelpViewer() { viewerSlot().reset(); }
} // namespace Globals

QString helpFilePath() { return platform::joinPath(platform::appPath(), QStringLiteral("Quorvel.chm")); }

namespace {
QString &appHelpFileSlot()
{
    static QString file;
    return file;
}
} // namespace

void setAppHelpFile(const QString &path) { appHelpFileSlot() = path; }
QString appHelpFile() { return appHelpFileSlot(); }

void ShowHelpContents(bool alwaysOnTop)
{
    setAppHelpFile(helpFilePath());
    HTMLHelpViewer &viewer = Globals::HelpViewer();
    viewer.HelpFile = helpFilePath();
    viewer.ShowContents(alwaysOnTop);
}
