#pragma once
#include <QString>

namespace dialogs {

// The application settings file, "quorvel.ini" in the application folder.
QString appIni();

} // namespace dialogs
