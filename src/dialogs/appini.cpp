/*
 * Returns the application settings file's path, with its name resolved case-insensitively.
 */
#include "dialogs/appini.h"

#include "filecore/paths.h"

namespace dialogs {

QString appIni() { return platform::resolveCaseInsensitive(platform::appSettingsFile()); }

} // namespace dialogs
