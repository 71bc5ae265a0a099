/*
 * Works out where the program's files live: the executable's folder, the user's private data
 * folder, the account name and the settings file paths. Three of these read a file-local override
 * set by their setter before falling back to system defaults. userDataPath takes its path from
 * userDataLocation and makes the folder when it is missing, and the settings file paths are built
 * with joinPath. resolveCaseInsensitive and drawingName work on their path alone.
 */
#include "filecore/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {
// Empty means unset, so appPath falls back to the executable's folder.
QString g_appPath;
QString g_userDataPath;
QString g_userName;

// Separators become "_", leading dots are stripped and outer blanks trimmed: "../bob " gives
// "_bob".
QString safeFileName(QString name)
{
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name.replace(QLatin1Char('\\'), QLatin1Char('_'));
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    return name.trimmed();
}
} // namespace

QString appPath()
{
    if (g_appPath.isEmpty())
        return QCoreApplication::applicationDirPath();
    return g_appPath;
}

void setAppPath(const QString &path) { g_appPath = QDir::cleanPath(path); }

QString userDataLocation()
{
    QString path = g_userDataPath;
    // An empty override or an empty standard location each fall through to the next choice.
    if (path.isEmpty())
        path = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (path.isEmpty())
        path = QDir::homePath() + QStringLiteral("/.local/share/Quorvel");
    return QDir::cleanPath(path);
}

QString userDataPath()
{
    const QString path = userDataLocation();
    // The parents are made with default modes, but the last folder is made by mkdir with mode
    // 0700.
    if (!QFileInfo(path).isDir()) {
        // Made private from the start: no moment where others could enter.
        QDir().mkpath(QFileInfo(path).absolutePath());
        ::mkdir(QFile::encodeName(path).constData(), 0700);
    }
    return path;
}

void setUserDataPath(const QString &path) { g_userDataPath = path; }

QString userName()
{
    QString name = g_userName;
    // isNull, not isEmpty: an empty override is kept and ends as "User", while a null one reads
    // the account.
    if (name.isNull()) {
        if (const passwd *pw = getpwuid(geteuid()))
            name = QString::fromLocal8Bit(pw->pw_name);
    }
    name = safeFileName(name);
    return name.isEmpty() ? QStringLiteral("User") : name;
}

void setUserName(const QString &name) { g_userName = name; }

QString joinPath(const QString &folder, const QString &name)
{
    if (folder.isEmpty())
        return name;
    QString f = folder;
    // size > 1 keeps a lone "/" as the root: joinPath("x//", "\\a") gives "x/a", and joinPath("/",
    // "a") gives "/a".
    while (f.size() > 1 && (f.endsWith(QLatin1Char('/')) || f.endsWith(QLatin1Char('\\'))))
        f.chop(1);
    QString n = name;
    while (n.startsWith(QLatin1Char('/')) || n.startsWith(QLatin1Char('\\')))
        n.remove(0, 1);
    if (f == QLatin1String("/"))
        return f + n;
    return f + QLatin1Char('/') + n;
}

QString settingsFile(const QString &folder) { return joinPath(folder, QStringLiteral("Quorvel.ini")); }

QString appSettingsFile() { return settingsFile(appPath()); }

QString resolveCaseInsensitive(const QString &path)
{
    QFileInfo fi(path);
    if (fi.exists())
        return path;
    QDir dir = fi.dir();
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    // Only files, hidden ones included, are compared, and the first match in entryList order wins.
    for (const QString &e : entries) {
        if (e.compare(fi.fileName(), Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    }
    return path;
}

QString drawingName(const QString &path)
{
    // cut is -1 when there is no separator, so the whole path is kept.
    const qsizetype cut = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    QString name = path.mid(cut + 1).toUpper();
    // Each pass removes the first ".DWG" found anywhere in the name: "X.DWGY" gives "XY".
    for (int i = 0; i < 2; ++i) {
        const qsizetype at = name.indexOf(QStringLiteral(".DWG"));
        if (at >= 0)
            name.remove(at, 4);
    }
    return name;
}

} // namespace platform
