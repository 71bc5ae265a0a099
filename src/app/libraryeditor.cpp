#include "app/libraryeditor.h"

#include "app/quorvel.h"
#include "libedit/editorlinks.h"
#include "libedit/newlib.h"
#include "platform/openover.h"
#include "platform/services.h"

namespace {
// What the editor is handed of the main window's kept state, which lives on
// while the main window itself is unloaded: the master folder as opened.
libedit::EditorLinks editorLinks()
{
    const MainState &kept = Quorvel::kept();
    return {kept.masterFolder, kept.alwaysOnTop, kept.userSettings()};
}

// A folder chosen with Set Path is the run's master folder from now on.
void keepMasterFolder(const library::MasterFolder &folder)
{
    Quorvel::kept().masterFolder = folder;
}

// The main window is unloaded while the editor is up: it is loaded afresh
// as the editor closes, and shows itself placed as its load ends.
void reloadMain()
{
    Quorvel *main = platform::forms::get<Quorvel>();
    if (Quorvel::kept().alwaysOnTop == 1)
        platform::SetAlwaysOnTop(main, true);
}
} // namespace

void openLibraryEditor(Quorvel *main)
{
    Quorvel::kept().userSettings().setLibraryMarker(0);
    const bool opened = platform::forms::find<Newlib>() != nullptr;
    auto *editor = platform::forms::getOrMake<Newlib>(editorLinks());
    if (!opened)
        QObject::connect(editor, &Newlib::masterFolderChanged, &keepMasterFolder);
    platform::openOver(main, editor, {platform::Cover::Disable}, reloadMain);
    platform::forms::unload(main);
}
