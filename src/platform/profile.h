#pragma once
// Initialisation files ("key=value" under "[section]") with the rules the
// program's settings rely on: section and key names match ignoring case, the
// first match wins, an absent key gives the caller's default, and every write
// replaces the file atomically so a crash never leaves half a file.
#include <QString>

namespace platform {

QString GetPrivateProfileString(const QString &section, const QString &key,
                                const QString &def, const QString &file);
int GetPrivateProfileInt(const QString &section, const QString &key, int def,
                         const QString &file);
bool WritePrivateProfileString(const QString &section, const QString &key,
                               const QString &value, const QString &file);
// `text` holds the section's new entries, each followed by a NUL character.
bool WritePrivateProfileSection(const QString &section, const QString &text,
                                const QString &file);

} // namespace platform
