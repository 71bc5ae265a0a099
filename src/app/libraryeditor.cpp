#include "app/libraryeditor.h"

#include "app/quorvel.h"
#include "libedit/editorlinks.h"
#include "libedit/newlib.h"
#include "platform/openover.h"
#include "platform/services.h"

namespace {
// What the editor is handed of the main window's state, which lives on
// while the main window itself is unloaded: the master folder as opened;
// and the program's jobs.
libedit::EditorLinks editorLinks(const MainState &state, jobs::Jobs &jobs)
{
    libedit::EditorLinks links{jobs, state.masterFolder, state.alwaysOnTop ? 1 : 0, state.userSettings(),
                               state.settingsWriter};
    links.waitClock = state.waitClock;
    return links;
}
} // namespace

void openLibraryEditor(Quorvel *main, MainState &state, jobs::Jobs &jobs)
{
    state.userSettings().setLibraryMarker(0);
    const bool opened = platform::forms::find<Newlib>() != nullptr;
    auto *editor = platform::forms::getOrMake<Newlib>(editorLinks(state, jobs));
    // A folder chosen with Set Path is the run's master folder from now on.
    if (!opened)
        QObject::connect(editor, &Newlib::masterFolderChanged, editor,
                         [&state](const library::MasterFolder &folder) { state.masterFolder = folder; });
    // The main window is unloaded while the editor is up: it is loaded afresh
    // as the editor closes, and shows itself placed as its load ends.
    const auto reloadMain = [&state, &jobs] {
        Quorvel *reloaded = platform::forms::getOrMake<Quorvel>(jobs);
        if (state.alwaysOnTop)
            platform::SetAlwaysOnTop(reloaded, true);
    };
    platform::openOver(main, editor, {platform::Cover::Disable}, reloadMain);
    platform::forms::unload(main);
}
