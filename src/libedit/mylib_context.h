#pragma once
// What the personal library window and the print window know of the
// session that opened them: the program's jobs, where the libraries are,
// who the user is and whether windows stay on top. The main window fills it when it opens one of
// them; tests fill it directly.
#include "jobs/jobs.h"
#include "library/listfile.h"
#include "library/masterfolder.h"
#include "settings/usersettings.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace libedit {

struct LibraryContext {
    // The program's, for the windows' work that waits (a list read, a
    // drawing read, a print run's steps).
    std::reference_wrapper<jobs::Jobs> jobs;
    QString appFolder = {};      // application folder: its settings file, the placeholder, the clip
    library::MasterFolder masterFolder = {};   // master libraries folder: the library index and the list files
    QString userName = {};       // names the personal library
    QString personalList = {};   // the user's own list file
    QString userIni = {};        // the per-user settings file
    bool alwaysOnTop = false;
    // Called off the window's thread before each drawing a window reads to
    // show it: none but for a test that holds the read.
    std::function<void(const QString &path)> beforeDrawingRead = {};

    platform::UserSettings userSettings() const { return platform::UserSettings(userIni); }

    // The application settings file ([MyLib] Userlib).
    QString appIni() const;
    // The library index, in index order; names that would leave the master
    // folder are kept here (the lists show them) and refused by listFile().
    QStringList libraryNames() const;
    // The list of library `name`: the personal list for the user's own name
    // (any letter case), else <name>.lst beneath the master folder; none for
    // a name that is empty or could reach outside the master folder.
    library::ListFile list(const QString &name) const;
    // "failed.dwg" in the application folder.
    QString placeholder() const;
};

// Releases `window`'s pin for a message box and pins it again afterwards
// only while the always-on-top option is set.
class PinReleased {
public:
    PinReleased(QWidget *window, bool alwaysOnTop);
    ~PinReleased();
    PinReleased(const PinReleased &) = delete;
    PinReleased &operator=(const PinReleased &) = delete;

private:
    QWidget *m_window;
    bool m_alwaysOnTop;
};

} // namespace libedit
