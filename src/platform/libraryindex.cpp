#include "platform/libraryindex.h"

#include "platform/paths.h"
#include "platform/profile.h"

#include <QRegularExpression>

#include <map>

namespace platform {

QString settingsFile(const QString &folder) { return joinPath(folder, QStringLiteral("Quorvel.ini")); }

QString appSettingsFile() { return settingsFile(appPath()); }

QString libraryIndexFile(const QString &folder) { return settingsFile(folder); }

QString libraryNameProblem(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("A library name cannot be empty.");
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("\"%1\" cannot name a library.").arg(name);
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return QStringLiteral("A library name cannot hold \"/\", \"\\\" or a control character.");
    }
    return {};
}

QString libraryListFile(const QString &folder, const QString &name)
{
    if (!libraryNameProblem(name).isEmpty())
        return {};
    return joinPath(folder, name + QStringLiteral(".lst"));
}

QString refusedLibrary(const QString &name)
{
    return QStringLiteral("The library \"%1\" was refused and not opened:\r\n%2").arg(name, libraryNameProblem(name));
}

QStringList readLibraryIndex(const QString &indexFile)
{
    static const QRegularExpression libKey(QStringLiteral("^lib([1-9][0-9]{0,4})$"),
                                           QRegularExpression::CaseInsensitiveOption);
    std::map<int, QString> byNumber;
    for (const ProfileEntry &e : GetPrivateProfileSection(QStringLiteral("Library"), indexFile)) {
        const QRegularExpressionMatch m = libKey.match(e.key);
        const int k = m.hasMatch() ? m.captured(1).toInt() : 0;
        if (k >= 1 && k <= kMaxLibraries)
            byNumber.try_emplace(k, e.value); // the first of a key wins, as for every reader
    }
    QStringList names;
    for (const auto &[k, name] : byNumber)
        names.append(name);
    return names;
}

} // namespace platform
