#include "filecore/tempname.h"

#include "filecore/liveness.h"
#include "filecore/machine.h"

#include <QFile>
#include <QList>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <functional>
#include <memory>
#include <optional>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

const QString kKeptSuffix = QStringLiteral(".kept");
// A kept version outlives its writer's lock by this much at most, by the
// share's clock: it is not kept fresh, and its writer may have been stopped
// for long before it takes it back.
constexpr qint64 kKeptSeconds = 24 * 60 * 60;

// A temporary file whose writer is surely gone: made in this very boot by a
// process that no longer runs, or not written to nor kept fresh for longer
// than a live writer lets it be (a writer elsewhere may be alive whatever
// this machine sees; a name of the form earlier versions used names no
// machine). `now` is by the folder's clock, as the file's time is.
bool isStaleTemp(const QRegularExpressionMatch &ours, const struct stat &st, qint64 now)
{
    if (now > 0 && now - qint64(st.st_mtim.tv_sec) > kLapseSeconds)
        return true;
    return ours.hasMatch() && isThisBoot(ours.captured(1)) && processGone(ours.captured(2).toLongLong());
}

// A kept version whose writer is surely gone: of this very boot and its
// process ended, or linked (its change time) longer ago than any writer
// keeps one.
bool isStaleKept(const QRegularExpressionMatch &ours, const struct stat &st, qint64 now)
{
    if (now > 0 && now - qint64(st.st_ctim.tv_sec) > kKeptSeconds)
        return true;
    return isThisBoot(ours.captured(1)) && processGone(ours.captured(2).toLongLong());
}

// The writer's part of a name: ".<machine>-<pid>.<random>".
const QString kWriterPart = QStringLiteral("\\.([0-9a-f]{8})-([0-9]{1,10})\\.[0-9a-f]{8}");

// fn(entry, status) for each entry of `folder` that is not a folder and
// whose name begins with `stem` and ends with one of `suffixes`, which it is
// given the index of. The names are sifted by their bytes; only those are
// looked at.
void forEachNamed(const Folder &folder, const QString &stem, const QStringList &suffixes,
                  const std::function<void(const QByteArray &entry, int suffix, const struct stat &st)> &fn)
{
    const QByteArray stemBytes = QFile::encodeName(stem);
    QList<QByteArray> suffixBytes;
    for (const QString &suffix : suffixes)
        suffixBytes << QFile::encodeName(suffix);
    const int fd = ::openat(folder.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    const std::unique_ptr<DIR, int (*)(DIR *)> listing(::fdopendir(fd), &::closedir);
    if (!listing) {
        ::close(fd);
        return;
    }
    while (const dirent *entry = ::readdir(listing.get())) {
        const QByteArrayView bytes(entry->d_name);
        if (!bytes.startsWith(stemBytes))
            continue;
        for (int i = 0; i < suffixBytes.size(); ++i) {
            struct stat st {};
            if (bytes.size() >= stemBytes.size() + suffixBytes[i].size() && bytes.endsWith(suffixBytes[i])
                && ::fstatat(folder.fd(), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode)) {
                fn(QByteArray(entry->d_name), i, st);
                break;
            }
        }
    }
}

} // namespace

// A writer killed half-way leaves its temporary file; the next write of
// that file removes it once its writer is surely gone, and leaves alone
// those of writers that may still be writing (whose locks this writer may
// not see) and every other file's. Only names are removed: whatever is at
// such a name, it is not followed.
void removeStaleTemps(const Folder &folder, const TempName &name, qint64 now)
{
    const QString stem = QLatin1Char('^') + QRegularExpression::escape(name.stem);
    const QString suffix = QRegularExpression::escape(name.suffix) + QLatin1Char('$');
    // Every write runs this over the whole folder: only the names sifted
    // out are decoded and matched, the patterns made for the first.
    std::optional<QRegularExpression> ours, earlier, kept;
    QList<QByteArray> stale;
    forEachNamed(folder, name.stem, {name.suffix, kKeptSuffix}, [&](const QByteArray &entry, int which, const struct stat &st) {
        if (!ours) {
            ours.emplace(stem + kWriterPart + suffix);
            earlier.emplace(stem + QStringLiteral("(\\.\\d+(\\.[0-9a-f]{8})?)?") + suffix);
            kept.emplace(stem + kWriterPart + QRegularExpression::escape(kKeptSuffix) + QLatin1Char('$'));
        }
        const QString entryName = QFile::decodeName(entry);
        if (which == 1) {
            if (const QRegularExpressionMatch mine = kept->match(entryName); mine.hasMatch() && isStaleKept(mine, st, now))
                stale << entry;
            return;
        }
        const QRegularExpressionMatch mine = ours->match(entryName), old = earlier->match(entryName);
        if ((mine.hasMatch() || old.hasMatch()) && isStaleTemp(mine, st, now))
            stale << entry;
    });
    for (const QByteArray &entry : std::as_const(stale))
        ::unlinkat(folder.fd(), entry.constData(), 0);
}

int keptNames(const Folder &folder, const TempName &name, const struct stat &status)
{
    const QRegularExpression kept(QLatin1Char('^') + QRegularExpression::escape(name.stem) + kWriterPart
                                  + QRegularExpression::escape(kKeptSuffix) + QLatin1Char('$'));
    int count = 0;
    forEachNamed(folder, name.stem, {kKeptSuffix}, [&](const QByteArray &entry, int, const struct stat &st) {
        if (st.st_dev == status.st_dev && st.st_ino == status.st_ino && kept.match(QFile::decodeName(entry)).hasMatch())
            ++count;
    });
    return count;
}

TempName TempName::hiddenBeside(const QString &file)
{
    const qsizetype name = file.lastIndexOf(QLatin1Char('/')) + 1;
    return {file.left(name) + QLatin1Char('.') + file.mid(name), QStringLiteral(".tmp")};
}

QString TempName::writtenBy(const QString &machine, qint64 pid, quint32 random) const
{
    return stem + QStringLiteral(".%1-%2.%3").arg(machine).arg(pid).arg(random, 8, 16, QLatin1Char('0')) + suffix;
}

QString TempName::madeNow() const
{
    return writtenBy(machineTag(), ::getpid(), QRandomGenerator::system()->generate());
}

QString TempName::keptNow() const
{
    return TempName{stem, kKeptSuffix}.madeNow();
}

} // namespace platform
