#pragma once
// The per-user settings store that holds the main window's placement,
// under the application's title, group "Settings".
#include <QString>

namespace platform {

QString GetSetting(const QString &key, const QString &def);
void SaveSetting(const QString &key, const QString &value);

// Tests keep the store in a file of their own.
void setRegistryFile(const QString &iniPath);

} // namespace platform
