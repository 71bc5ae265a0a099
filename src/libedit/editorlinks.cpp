#include "libedit/editorlinks.h"

#include "platform/paths.h"
#include "platform/services.h"

namespace libedit {

library::MasterFolder EditorLinks::master() const
{
    library::MasterFolder folder = masterFolder ? masterFolder() : library::MasterFolder();
    return folder.isEmpty() ? library::MasterFolder(platform::appPath()) : folder;
}

void EditorLinks::changeMaster(const QString &folder) const
{
    if (setMasterFolder)
        setMasterFolder(folder);
}

bool EditorLinks::pinned() const
{
    return alwaysOnTop && alwaysOnTop() == 1;
}

void EditorLinks::applyPin(QWidget *window) const
{
    const int aot = alwaysOnTop ? alwaysOnTop() : 0;
    if (aot == 1 || aot == 0)
        platform::SetAlwaysOnTop(window, aot == 1);
}

platform::UserSettings EditorLinks::userSettings() const
{
    return platform::UserSettings(userSettingsFile ? userSettingsFile() : QString());
}

} // namespace libedit
