#pragma once
// What the search window needs of the window that opens it (the main
// window): where the settings and libraries are, the user, the library to
// open with, and the options that insertions follow.
// The opener fills it and covers itself while the search window is up (it
// gives itself back as the search window closes); the search window keeps a
// copy, which points at the opener's options rather than copying them.
#include "dialogs/host.h"
#include "insert/insertion.h"
#include "jobs/jobs.h"
#include "library/masterfolder.h"

#include <QString>

#include <functional>

namespace search {

struct Host {
    library::MasterFolder masterFolder;   // holds the library lists and the shared "Quorvel.ini"
    QString userIni;         // the per-user settings file
    QString library;         // the library the window opens with ("" for none)
    int alwaysOnTop = 0;     // 1: the window pins itself on top
    // The main window's insertion options, the one object the options
    // dialog edits (it outlives the search window): the name check,
    // FILEDIA, the CAD window's activation, the log and the user. Each
    // insertion takes them as they stand then and puts the search
    // window's own mode, AutoScale, Explode and scale over them.
    const insert::Options *insertOptions = nullptr;
    // What the xref and open-and-copy dialogs opened for a result need of
    // the main window; they give the screen back to the search window.
    dialogs::Host dialogHost;

    // The program's jobs, which the window's reads run as.
    jobs::Jobs *jobs = nullptr;

    // Opens the help file at its contents.
    std::function<void()> showHelp;
};

} // namespace search
