/*
 * Builds the paths of the settings and library list files, checks that a name can name a library,
 * and reads and rewrites the [Library] section through the profile routines. Reading ignores
 * "libnum": each in-range "libK" key becomes a name, ordered by K, so a gap or a wrong count
 * changes nothing. Writing goes through changeProfile, which hands over the file's text under its
 * lock, and is refused when an entry lies beyond kMaxLibraries.
 */
#include "platform/libraryindex.h"

#include "platform/paths.h"
#include "platform/profile.h"

#include <QRegularExpression>

#include <algorithm>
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
        // Other_Control is the Unicode control category, so a tab or a line break is refused along
        // with both separators.
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return QStringLiteral("A library name cannot hold \"/\", \"\\\" or a control character.");
    }
    return {};
}

QString libraryListFile(const QString &folder, const QString &name)
{
    // A refused name gives no path at all, so a caller cannot build one from it.
    if (!libraryNameProblem(name).isEmpty())
        return {};
    return joinPath(folder, name + QStringLiteral(".lst"));
}

QString refusedLibrary(const QString &name)
{
    return QStringLiteral("The library \"%1\" was refused and not opened:\r\n%2").arg(name, libraryNameProblem(name));
}

namespace {
const QString kSection = QStringLiteral("Library");

// K of a "libK" key; 0 for any other key, more than kMaxLibraries for a K
// too long to count.
qint64 libraryNumber(const QString &key)
{
    // No leading zero and any case: "LIB3" gives 3, while "lib03" and "lib0" give 0 and are
    // ignored.
    static const QRegularExpression libKey(QStringLiteral("^lib([1-9][0-9]*)$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = libKey.match(key);
    if (!m.hasMatch())
        return 0;
    bool ok = false;
    const qint64 k = m.captured(1).toLongLong(&ok);
    // toLongLong fails on a number too long for 64 bits, which then counts as beyond the limit and
    // blocks a rewrite instead of vanishing.
    return ok ? k : qint64(kMaxLibraries) + 1;
}

bool holdsMoreThanKept(const QList<ProfileEntry> &entries)
{
    return std::any_of(entries.begin(), entries.end(),
                       [](const ProfileEntry &e) { return libraryNumber(e.key) > kMaxLibraries; });
}

// The section as written: one blank entry, then the count and the names.
QString sectionText(const QStringList &names)
{
    // Entries are separated by NULs: names {"A","B"} give " ", "libnum=2", "lib1=A" and "lib2=B",
    // each followed by a NUL.
    QString text = QStringLiteral(" ") + QChar(u'\0') + QStringLiteral("libnum=%1").arg(names.size()) + QChar(u'\0');
    for (qsizetype k = 0; k < names.size(); ++k)
        text += QStringLiteral("lib%1=%2").arg(k + 1).arg(names[k]) + QChar(u'\0');
    return text;
}
} // namespace

QStringList readLibraryIndex(const QString &indexFile)
{
    return libraryNames(GetPrivateProfileSection(kSection, indexFile));
}

QStringList libraryNames(const QList<ProfileEntry> &entries)
{
    std::map<qint64, QString> byNumber;
    for (const ProfileEntry &e : entries) {
        const qint64 k = libraryNumber(e.key);
        // The map sorts by K, so "lib10" follows "lib2" wherever each stands in the file.
        if (k >= 1 && k <= kMaxLibraries)
            byNumber.try_emplace(k, e.value); // the first of a key wins, as for every reader
    }
    QStringList names;
    for (const auto &[k, name] : byNumber)
        names.append(name);
    return names;
}

FileFault changeLibraryIndex(const QString &indexFile, const std::function<bool(QStringList &names)> &change, int waitMs)
{
    return changeProfile(
        indexFile,
        [&](ProfileText &text) -> FileFault {
            const QList<ProfileEntry> entries = text.section(kSection);
            if (holdsMoreThanKept(entries))
                return {FileFault::TooLarge, 0};
            QStringList names = libraryNames(entries);
            // When change returns false, the section is not rewritten and no fault is returned.
            if (change(names))
                text.writeSection(kSection, sectionText(names));
            return {};
        },
        waitMs);
}

} // namespace platform
