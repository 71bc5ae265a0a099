#include "platform/profile.h"

#include "platform/messagebox.h"
#include "platform/paths.h"

#include <QFileInfo>
#include <QSet>

namespace platform {
namespace {

// Files whose last write failed and has been reported: the user hears of a
// failure once, not at every setting the program writes after it.
QSet<QString> &reportedFiles()
{
    static QSet<QString> files;
    return files;
}

} // namespace

bool reportProfileWrite(const QString &file, const FileFault &fault)
{
    const QString path = QFileInfo(resolveCaseInsensitive(file)).absoluteFilePath();
    if (fault.ok()) {
        reportedFiles().remove(path);
        return true;
    }
    if (reportedFiles().contains(path))
        return false;
    reportedFiles().insert(path);
    MessageBox(QStringLiteral("Your settings could not be saved to\r\n%1\r\n%2\r\nChanges to them last only until Quorvel ends.")
                   .arg(path, fault.reason()),
               vbOKOnly | vbExclamation);
    return false;
}

bool WritePrivateProfileString(const QString &section, const QString &key,
                               const QString &value, const QString &file)
{
    return reportProfileWrite(file, writeProfileString(section, key, value, file));
}

bool WritePrivateProfileSection(const QString &section, const QString &text,
                                const QString &file)
{
    return reportProfileWrite(file, writeProfileSection(section, text, file));
}

} // namespace platform
