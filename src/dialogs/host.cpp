/*
 * Reads and writes the Host's two per-user settings, projectpath and projectcopy, in the Settings
 * section of the user's settings file.
 */
#include "dialogs/host.h"

#include "platform/profile.h"

namespace dialogs {

namespace {
const QString kSection = QStringLiteral("Settings");
const QString kProjectPath = QStringLiteral("projectpath");
const QString kProjectCopy = QStringLiteral("projectcopy");
} // namespace

QString Host::projectPath() const
{
    // The one-blank default comes back empty, as the settings functions do.
    return platform::GetPrivateProfileString(kSection, kProjectPath, QString(), userIni);
}

void Host::setProjectPath(const QString &folder) const { writeUser(kProjectPath, folder); }

// With no projectcopy key in the file the answer is 1.
int Host::projectCopy() const { return platform::GetPrivateProfileInt(kSection, kProjectCopy, 1, userIni); }

void Host::setProjectCopy(bool on) const { writeUser(kProjectCopy, on ? QStringLiteral("1") : QStringLiteral("0")); }

void Host::writeUser(const QString &key, const QString &value) const
{
    // A host with no settings file writes nothing.
    if (!userIni.isEmpty())
        platform::WritePrivateProfileString(kSection, key, value, userIni);
}

} // namespace dialogs
