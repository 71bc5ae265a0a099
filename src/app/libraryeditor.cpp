#include "app/libraryeditor.h"

#include "app/quorvel.h"
#include "libedit/editorlinks.h"
#include "libedit/newlib.h"
#include "platform/openover.h"
#include "platform/services.h"

namespace {
// The editor reads and sets the main window's kept variables, which live on
// while the main window itself is unloaded.
libedit::EditorLinks editorLinks()
{
    libedit::EditorLinks links;
    links.masterFolder = [] { return Quorvel::kept().masterFolder; };
    links.setMasterFolder = [](const QString &folder) { Quorvel::kept().openMasterFolder(folder); };
    links.alwaysOnTop = [] { return Quorvel::kept().alwaysOnTop; };
    links.userSettingsFile = [] { return Quorvel::kept().userIni; };
    return links;
}

// The main window is unloaded while the editor is up: it is loaded afresh
// as the editor closes, and its first tick places and shows it.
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
    platform::openOver(main, platform::forms::getOrMake<Newlib>(editorLinks()), {platform::Cover::Disable}, reloadMain);
    platform::forms::unload(main);
}
