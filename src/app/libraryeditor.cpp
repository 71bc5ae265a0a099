#include "app/libraryeditor.h"

#include "app/quorvel.h"
#include "libedit/editorlinks.h"
#include "libedit/newlib.h"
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
    links.showMainWindow = [] {
        Quorvel *main = platform::forms::get<Quorvel>();
        main->setEnabled(true);
        if (Quorvel::kept().alwaysOnTop == 1)
            platform::SetAlwaysOnTop(main, true);
    };
    return links;
}
} // namespace

void openLibraryEditor(Quorvel *main)
{
    Quorvel::kept().userSettings().setLibraryMarker(0);
    main->setEnabled(false);
    platform::forms::getOrMake<Newlib>(editorLinks())->show();
    platform::forms::unload(main);
}
