#include "dialogs/host.h"

#include "platform/profile.h"

namespace dialogs {

int Host::userInt(const QString &section, const QString &key, int def) const
{
    return platform::GetPrivateProfileInt(section, key, def, userIni);
}

QString Host::userString(const QString &section, const QString &key) const
{
    // The one-blank default comes back empty, as the settings functions do.
    return platform::GetPrivateProfileString(section, key, QString(), userIni);
}

void Host::writeUser(const QString &section, const QString &key, const QString &value) const
{
    if (!userIni.isEmpty())
        platform::WritePrivateProfileString(section, key, value, userIni);
}

} // namespace dialogs
