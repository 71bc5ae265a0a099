#include "libedit/libindex.h"

#include "platform/libraryindex.h"
#include "platform/profile.h"

#include <algorithm>

namespace libedit {
namespace {
const QString kSection = QStringLiteral("Library");

QString failure(const QString &indexFile, const platform::FileFault &fault)
{
    return QStringLiteral("The library index could not be changed:\r\n%1\r\n%2").arg(indexFile, fault.reason());
}

// The section as written: one blank entry, then the count and the names.
QString sectionText(const QStringList &names)
{
    QString text = QStringLiteral(" ") + QChar(u'\0') + QStringLiteral("libnum=%1").arg(names.size()) + QChar(u'\0');
    for (qsizetype k = 0; k < names.size(); ++k)
        text += QStringLiteral("lib%1=%2").arg(k + 1).arg(names[k]) + QChar(u'\0');
    return text;
}

// The change itself, the index lock being held.
std::optional<QStringList> changeLocked(const QString &indexFile, const IndexChange &change, QString &message)
{
    QStringList names = platform::readLibraryIndex(indexFile);
    if (!change(names, &message))
        return std::nullopt;
    if (names.size() > platform::kMaxLibraries) {
        message = QStringLiteral("The library index cannot hold more than %1 libraries:\r\n%2")
                      .arg(platform::kMaxLibraries)
                      .arg(indexFile);
        return std::nullopt;
    }
    sortLibraryNames(names);
    // The editor says what a failure means; the settings' own message
    // ("last only until Quorvel ends") would be untrue here.
    if (const platform::FileFault fault = platform::writeProfileSection(kSection, sectionText(names), indexFile);
        !fault.ok()) {
        message = failure(indexFile, fault);
        return std::nullopt;
    }
    return names;
}
} // namespace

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
    if (QString problem = platform::libraryNameProblem(name); !problem.isEmpty())
        return problem;
    // The index's reader trims a value and strips the quotes around it: such
    // a name would come back as another, and its list file would never be
    // found again.
    if (name != name.trimmed())
        return QStringLiteral("A library name cannot begin or end with a blank: the library index would not keep it as typed.");
    if (name.size() >= 2 && name.front() == name.back() && (name.front() == QLatin1Char('"') || name.front() == QLatin1Char('\'')))
        return QStringLiteral("A library name cannot be wrapped in quotes: the library index would not keep it as typed.");
    return {};
}

std::optional<QStringList> updateIndex(const QString &indexFile, const IndexChange &change, QString *error, int waitMs)
{
    QString message;
    std::optional<QStringList> written;
    const platform::FileLock lock(indexFile, waitMs);
    if (lock.isLocked())
        written = changeLocked(indexFile, change, message);
    else
        message = failure(indexFile, lock.fault());
    if (!written && error)
        *error = message;
    return written;
}

} // namespace libedit
