#include "libedit/libindex.h"

#include "platform/libraryindex.h"

#include <algorithm>

namespace libedit {
namespace {
QString failure(const QString &indexFile, const platform::FileFault &fault)
{
    return QStringLiteral("The library index could not be changed:\r\n%1\r\n%2").arg(indexFile, fault.reason());
}

// The change, checked and sorted as the editor's boxes sort the names;
// false with `message` set when it is refused.
bool checkedChange(const QString &indexFile, const IndexChange &change, QStringList &names, QString &message)
{
    message.clear();
    if (!change(names, &message))
        return false;
    if (names.size() > platform::kMaxLibraries) {
        message = QStringLiteral("The library index cannot hold more than %1 libraries:\r\n%2")
                      .arg(platform::kMaxLibraries)
                      .arg(indexFile);
        return false;
    }
    sortLibraryNames(names);
    return true;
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
    const platform::FileFault fault = platform::changeLibraryIndex(
        indexFile,
        [&](QStringList &names) {
            written.reset();
            if (!checkedChange(indexFile, change, names, message))
                return false;
            written = names;
            return true;
        },
        waitMs);
    // The editor says what a failure means; the settings' own message
    // ("last only until Quorvel ends") would be untrue here.
    // A refused change says why itself (a missing index is then left missing).
    if (!fault.ok()) {
        if (written || message.isEmpty())
            message = failure(indexFile, fault);
        written.reset();
    }
    if (!written && error)
        *error = message;
    return written;
}

} // namespace libedit
