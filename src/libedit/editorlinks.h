#pragma once
// What the library editor and the master-folder dialog need of the program
// around them: the master libraries folder (read and set), the
// always-on-top option and the per-user settings file. The main window
// fills these in and gives them to the editor, which gives them to the
// master-folder dialog; a link left empty gives the application folder, no
// pin and no per-user marks, which is what a test that opens the editor
// alone wants. The way back to the main window is its opener's (openOver).
#include "library/masterfolder.h"
#include "platform/usersettings.h"

#include <QString>

#include <functional>

class QWidget;

namespace libedit {

struct EditorLinks {
    std::function<library::MasterFolder()> masterFolder;
    std::function<void(const QString &)> setMasterFolder;
    std::function<int()> alwaysOnTop;
    std::function<QString()> userSettingsFile;

    // The master folder; the application folder when none is known.
    library::MasterFolder master() const;
    void changeMaster(const QString &folder) const;
    bool pinned() const;   // "Always on top" is 1
    // Pins `window` when the option is 1, releases it when it is 0.
    void applyPin(QWidget *window) const;
    // The per-user settings file; none without the link.
    platform::UserSettings userSettings() const;
};

} // namespace libedit
