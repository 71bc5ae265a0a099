/*
 * Wraps the profile writers, turning each result into the bool its ok() gives.
 */
#include "platform/profile.h"

namespace platform {

bool WritePrivateProfileString(const QString &section, const QString &key,
                               const QString &value, const QString &file)
{
    return writeProfileString(section, key, value, file).ok();
}

bool WritePrivateProfileSection(const QString &section, const QString &text,
                                const QString &file)
{
    return writeProfileSection(section, text, file).ok();
}

} // namespace platform
