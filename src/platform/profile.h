#pragma once
// The private-profile functions' writes, with Windows' names: true when
// the file took the change. They tell no one; the program's own settings
// are written through their owners (usersettings.h, settingsfiles.h), whose
// results go to the one settings writer (settingswriter.h).
#include "filecore/profiletext.h"

#include <QString>

namespace platform {

bool WritePrivateProfileString(const QString &section, const QString &key,
                               const QString &value, const QString &file);
// `text` holds the section's new entries, each followed by a NUL character.
bool WritePrivateProfileSection(const QString &section, const QString &text,
                                const QString &file);

} // namespace platform
