#pragma once
// What the main window keeps across its own unload (the library editor
// unloads and loads it again): the user's folders and files, the insertion
// options and the window's own switches. Owned by the window's form entry,
// which hands it to each window it makes; the window hands its parts on.
#include "browse/gestureclock.h"
#include "insert/insertion.h"
#include "library/listfile.h"
#include "library/masterfolder.h"
#include "settings/settingsfiles.h"
#include "settings/settingswriter.h"
#include "settings/usersettings.h"

#include <QMargins>
#include <QRect>
#include <QString>

#include <memory>

// How the window last closed in this run, beyond the frame the store keeps
// (the maximised bounds of a maximised window): a load that finds the store
// as that close left it brings the window back maximised too, and
// un-maximising it then gives the place it had before.
struct MainPlace {
    QRect stored;            // the frame stored as it closed, in pixels
    bool maximised = false;
    QRect normalInside;      // its inside when not maximised
    QMargins normalFrame;    // the desktop's frame around it when not maximised (none: not seen)
    bool maximisedAt(const QRect &frame) const { return maximised && stored == frame && normalInside.isValid(); }
};

// The ribbon's tabs, by the number the settings file stores. A stored
// number that names no tab is kept as it is (it selects none, and 1 lights
// the Settings tab's picture on its own way), so the type is an int's.
enum class RibbonTab : int { Main = 0, Settings = 2 };

struct MainState {
    // Folders and files
    library::MasterFolder masterFolder;   // master libraries folder, opened once a run
    // Opens `path` as the master folder. Every master folder of the run
    // shares one notice: a file system without locks is told of once,
    // whichever folder (or reload of the window) meets it first.
    void openMasterFolder(const QString &path);
    std::shared_ptr<library::LockNotice> lockNotice = std::make_shared<library::LockNotice>();
    QString userName;        // the user's name ("User" when empty)
    QString userFolder;      // folder of the per-user files (the user's private data folder)
    QString personalList;    // personal library list: userFolder/<user>.lst
    QString userIni;         // per-user settings file: userFolder/<user>.ini
    QString fontFolder;      // font folder handed to the viewer
    QString searchLibrary;   // library the search window opens with
    // The list file of the library box's entry `name`: the personal list for
    // the user's own name (any letter case), else <masterFolder>/<name>.lst.
    QString libraryFile(const QString &name) const;
    // The same list file as the windows read it: the personal list by its
    // path, any other beneath the master folder's handle (none for a name
    // no list file may be made of).
    library::ListFile listFile(const QString &name) const;
    // The settings shared by every user, in that folder's "Quorvel.ini",
    // beneath its handle.
    platform::SharedSettings sharedSettings() const;
    // The application settings file, in the application folder.
    platform::AppSettings appSettings() const;
    // The per-user settings file; reads give their defaults and nothing is
    // written before start-up has named it.
    platform::UserSettings userSettings() const;
    // The three files the options dialog shows and stores.
    platform::OptionFiles optionFiles() const { return {sharedSettings(), appSettings()}; }
    // Every settings file's writes report to this one writer, which tells
    // the user of a failure once until that file takes a write again.
    std::shared_ptr<platform::SettingsWriter> settingsWriter;
    MainState();

    // The insertion options: read at start-up, changed by the window's
    // toggles and the options dialog, read by every insert.
    insert::Options options;
    bool alwaysOnTop = false;
    RibbonTab ribbonTab = RibbonTab::Main;
    bool scaleBoxLocked = false;   // from a start-up in As Block mode until AutoScale/As Block is clicked
    bool queueViewed = false;      // the queue window was opened by the View button
    MainPlace place;         // how the window last closed
    // Times the user's gestures against the refreshes they did not ask for.
    browse::GestureClock gestureClock = browse::steadyClock();
    // Times a write's wait for another writer's lock, as its bar says it.
    platform::WaitClock waitClock = platform::steadyWaitClock();
};
