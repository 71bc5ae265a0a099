#include "libedit/libindex.h"

#include "platform/paths.h"
#include "platform/profile.h"

#include <QFileInfo>
#include <QLockFile>

#include <algorithm>

namespace libedit {
namespace {
const QString kSection = QStringLiteral("Library");
// How long a change waits for another process's rewrite to finish.
constexpr int kLockWaitMs = 10000;
// The highest count the index's readers can hold.
constexpr int kMaxLibraries = 32767;
} // namespace

QString indexFilePath(const QString &folder)
{
    return platform::joinPath(folder, QStringLiteral("Quorvel.ini"));
}

QString indexLockPath(const QString &indexFile)
{
    return platform::joinPath(QFileInfo(indexFile).absolutePath(), QStringLiteral("$liblist.lock"));
}

QStringList readIndex(const QString &indexFile)
{
    const int count = std::min(platform::GetPrivateProfileInt(kSection, QStringLiteral("libnum"), -1, indexFile), kMaxLibraries);
    QStringList names;
    for (int k = 1; k <= count; ++k)
        names.append(platform::GetPrivateProfileString(kSection, QStringLiteral("lib%1").arg(k), {}, indexFile));
    return names;
}

void sortLibraryNames(QStringList &names)
{
    std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
}

bool holdsName(const QStringList &names, const QString &name)
{
    return names.contains(name, Qt::CaseInsensitive);
}

QString nameProblem(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("Please type a library name.");
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("\"%1\" cannot name a library.").arg(name);
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return QStringLiteral("A library name cannot hold \"/\", \"\\\" or a control character.");
    }
    return {};
}

std::optional<QStringList> updateIndex(const QString &indexFile, const IndexChange &change, QString *error)
{
    QString message;
    QLockFile lock(indexLockPath(indexFile));
    if (!lock.tryLock(kLockWaitMs)) {
        message = QStringLiteral("The library index is being changed by someone else:\r\n%1\r\nPlease try again.").arg(indexFile);
    } else {
        QStringList names = readIndex(indexFile);
        if (change(names, &message)) {
            sortLibraryNames(names);
            // The section starts with one blank entry, then the count and the names.
            QString text = QStringLiteral(" ") + QChar(u'\0') + QStringLiteral("libnum=%1").arg(names.size()) + QChar(u'\0');
            for (qsizetype k = 0; k < names.size(); ++k)
                text += QStringLiteral("lib%1=%2").arg(k + 1).arg(names[k]) + QChar(u'\0');
            if (platform::WritePrivateProfileSection(kSection, text, indexFile))
                return names;
            message = QStringLiteral("The library index could not be written:\r\n%1").arg(indexFile);
        }
    }
    if (error)
        *error = message;
    return std::nullopt;
}

} // namespace libedit
