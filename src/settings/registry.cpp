/*
 * Reads and writes single string settings through a QSettings INI store opened afresh for each
 * call and placed in group "Settings"; setRegistryFile() sends every later call to that one file.
 */
#include "settings/registry.h"

#include <QSettings>

#include <memory>

namespace platform {
namespace {
QString g_file;

std::unique_ptr<QSettings> store()
{
    // An empty path means the per-user INI location for organisation and application "Quorvel".
    auto s = g_file.isEmpty()
        ? std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                      QStringLiteral("Quorvel"), QStringLiteral("Quorvel"))
        : std::make_unique<QSettings>(g_file, QSettings::IniFormat);
    s->beginGroup(QStringLiteral("Settings"));
    return s;
}
} // namespace

QString GetSetting(const QString &key, const QString &def)
{
    return store()->value(key, def).toString();
}

void SaveSetting(const QString &key, const QString &value)
{
    store()->setValue(key, value);
}

void setRegistryFile(const QString &iniPath) { g_file = iniPath; }

} // namespace platform
