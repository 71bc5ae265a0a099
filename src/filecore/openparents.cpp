#include "filecore/openparents.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <climits>
#include <optional>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// As many links as the system follows in one path before it gives up.
constexpr int kMaxLinks = 40;

bool trusted(uid_t owner) { return owner == 0 || owner == ::geteuid(); }

QString userName(uid_t uid)
{
    const passwd *pw = ::getpwuid(uid);
    return pw && pw->pw_name[0] ? QString::fromLocal8Bit(pw->pw_name) : QStringLiteral("user %1").arg(uid);
}

QString groupName(gid_t gid)
{
    const group *gr = ::getgrgid(gid);
    return gr && gr->gr_name[0] ? QString::fromLocal8Bit(gr->gr_name) : QString::number(gid);
}

bool lookUp(const QString &path, struct stat &st)
{
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// Who others than the user may rename `name` in `folder` by, if anyone.
std::optional<OpenParent> openFor(const QString &folder, const struct stat &held, const QString &name,
                                  const struct stat &entry)
{
    if (!trusted(held.st_uid))
        return OpenParent{folder, OpenParent::AnotherOwns, userName(held.st_uid), {}};
    const bool sticky = held.st_mode & S_ISVTX;
    if (!sticky && (held.st_mode & S_IWOTH))
        return OpenParent{folder, OpenParent::EveryoneWrites, {}, {}};
    if (!sticky && (held.st_mode & S_IWGRP))
        return OpenParent{folder, OpenParent::GroupWrites, groupName(held.st_gid), {}};
    if (sticky && (held.st_mode & (S_IWGRP | S_IWOTH)) && !trusted(entry.st_uid))
        return OpenParent{folder, OpenParent::AnotherOwnsEntry, userName(entry.st_uid), name};
    return std::nullopt;
}

// What the link `path` holds, as it is written ("" when it cannot be read).
QString linkTarget(const QString &path)
{
    QByteArray target(PATH_MAX, Qt::Uninitialized);
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), target.data(), size_t(target.size()));
    return length > 0 && length < target.size() ? QFile::decodeName(target.left(length)) : QString();
}

QString joined(const QString &folder, const QString &name)
{
    return folder == QLatin1String("/") ? folder + name : folder + QLatin1Char('/') + name;
}

QString parentOf(const QString &folder)
{
    const qsizetype slash = folder.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : folder.left(slash);
}

} // namespace

QList<OpenParent> openParents(const QString &path)
{
    if (!QDir::isAbsolutePath(path))
        return {};
    QStringList ahead = QDir::cleanPath(path).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Where the walk is: a folder reached through no link, as the system
    // reaches it.
    QString folder = QStringLiteral("/");
    QList<OpenParent> seen;
    int links = 0;
    while (!ahead.isEmpty()) {
        const QString name = ahead.takeFirst();
        if (name == QLatin1String("."))
            continue;
        if (name == QLatin1String("..")) {
            folder = parentOf(folder);
            continue;
        }
        const QString next = joined(folder, name);
        struct stat held {}, entry {};
        if (!lookUp(folder, held) || !lookUp(next, entry))
            break;
        if (const std::optional<OpenParent> found = openFor(folder, held, name, entry))
            seen << *found;
        if (!S_ISLNK(entry.st_mode)) {
            folder = next;
            continue;
        }
        // The link's target takes its place: from the root when it begins
        // with "/", else from the folder that holds the link.
        const QString target = linkTarget(next);
        if (target.isEmpty() || ++links > kMaxLinks)
            break;
        if (target.startsWith(QLatin1Char('/')))
            folder = QStringLiteral("/");
        ahead = target.split(QLatin1Char('/'), Qt::SkipEmptyParts) + ahead;
    }
    // Nearest first: a folder passed twice (a link leading back through
    // it) is named where it was passed last.
    QList<OpenParent> open;
    for (auto it = seen.crbegin(); it != seen.crend(); ++it)
        if (std::none_of(open.cbegin(), open.cend(), [&](const OpenParent &o) { return o.folder == it->folder; }))
            open << *it;
    return open;
}

} // namespace platform
