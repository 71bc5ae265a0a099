#include "dialogs/appini.h"

#include "platform/paths.h"

namespace dialogs {

QString appIni() { return platform::resolveCaseInsensitive(platform::appSettingsFile()); }

} // namespace dialogs
