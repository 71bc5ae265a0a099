#pragma once
// What the library editor and the master-folder dialog are handed by the
// program around them: the program's jobs, the master libraries folder as
// it was opened, the always-on-top option and the per-user settings file.
// The folder is handed opened, never as a path: no window opens it again
// for itself, and what one window writes goes where every other window
// reads. A folder chosen in the master-folder dialog is handed back by a
// signal, opened once there.
#include "filecore/filelock.h"
#include "jobs/jobs.h"
#include "library/masterfolder.h"
#include "settings/usersettings.h"

#include <functional>
#include <memory>

class QWidget;

namespace libedit {

struct EditorLinks {
    // The program's, for the editor's work that waits (a survey, a drawing
    // read).
    std::reference_wrapper<jobs::Jobs> jobs;
    library::MasterFolder master = {};
    // "Always on top": 1 pins the windows, 0 releases them; anything else
    // leaves them as they are.
    int alwaysOnTop = 0;
    // The per-user settings file; none (nothing written) for a window opened
    // on its own.
    platform::UserSettings userSettings{};
    // Takes the result of every settings write the editor makes; none for
    // a window opened on its own.
    std::shared_ptr<platform::SettingsWriter> settingsWriter = {};
    // Called by the survey of a list the editor shows before each line it
    // adds up, off the window's thread (ListSurvey::LineHook): none but for
    // a test that holds the survey at a line.
    std::function<void(int stretch, int line)> beforeSurveyLine = {};
    // Called off the window's thread before each drawing the editor reads
    // for its preview: none but for a test that holds the read.
    std::function<void(const QString &path)> beforeDrawingRead = {};
    // What the time a change has waited for another writer's lock is
    // measured by.
    platform::WaitClock waitClock = platform::steadyWaitClock();

    bool pinned() const { return alwaysOnTop == 1; }
    // Pins `window` when the option is 1, releases it when it is 0.
    void applyPin(QWidget *window) const;
};

} // namespace libedit
