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

// The writer's part of a name: ".<machine>-<pid>.<random>".
const QString kWriterPart = QStringLiteral("\\.([0-9a-f]{8})-([0-9]{1,10})\\.[0-9a-f]{8}");

// Whether the writer whose name matched `ours` is surely gone, its file
// `age` seconds unrenewed by the share's clock (-1 unknown): longer than
// `limit`, whoever it was; or a process of this very boot that no longer
// runs, and unrenewed for two renewals (a running clone of this boot, a live
// snapshot restored twice, has the same machine and process numbers, and
// keeps its files fresh).
bool writerGone(const QRegularExpressionMatch &ours, qint64 age, qint64 limit)
{
    if (age > limit)
        return true;
    return ours.hasMatch() && age > kOwnLapseSeconds && isThisBoot(ours.captured(1))
        && processGone(ours.captured(2).toLongLong());
}

// How long ago `time` was at `now` (the folder's clock); -1 unknown.
qint64 ageAt(const timespec &time, qint64 now) { return now > 0 ? now - qint64(time.tv_sec) : -1; }

// A kind of name a writer gives the files it leaves: it begins with
// `prefix` and ends with `suffix`.
struct NameKind {
    QByteArray prefix, suffix;
};

// fn(entry, kind, status) for each entry of `folder` that is not a folder
// and whose name is of one of `kinds`, given by its index. The names are
// sifted by their bytes; only those are looked at.
void forEachNamed(const Folder &folder, const QList<NameKind> &kinds,
                  const std::function<void(const QByteArray &entry, int kind, const struct stat &st)> &fn)
{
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
        for (int i = 0; i < kinds.size(); ++i) {
            const NameKind &kind = kinds[i];
            struct stat st {};
            if (bytes.size() >= kind.prefix.size() + kind.suffix.size() && bytes.startsWith(kind.prefix)
                && bytes.endsWith(kind.suffix) && ::fstatat(folder.fd(), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0
                && !S_ISDIR(st.st_mode)) {
                fn(QByteArray(entry->d_name), i, st);
                break;
            }
        }
    }
}

QRegularExpression writerNamed(const QString &stem, const QString &suffix)
{
    return QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(stem) + kWriterPart
                              + QRegularExpression::escape(suffix) + QLatin1Char('$'));
}

} // namespace

// A writer killed half-way leaves its temporary file, and one killed as it
// made a lock's holder file or asked the share's time leaves a private name
// of its own (".held.<machine>-<pid>.<random>", lockholder.h) beside it; the
// next write of that file removes them once their writers are surely gone,
// and leaves alone those of writers that may still be writing (whose locks
// this writer may not see) and every other file's. Only names are removed:
// whatever is at such a name, it is not followed.
void removeStaleTemps(const Folder &folder, const TempName &name, qint64 now)
{
    enum Kind { Temp, Kept, Private };
    const QList<NameKind> kinds{{QFile::encodeName(name.stem), QFile::encodeName(name.suffix)},
                                {QFile::encodeName(name.stem), QFile::encodeName(kKeptSuffix)},
                                {QByteArrayLiteral(".held."), {}}};
    // Every write runs this over the whole folder: only the names sifted
    // out are decoded and matched, the patterns made for the first.
    std::optional<QRegularExpression> ours, earlier, kept, held;
    QList<QByteArray> stale;
    forEachNamed(folder, kinds, [&](const QByteArray &entry, int kind, const struct stat &st) {
        if (!ours) {
            ours.emplace(writerNamed(name.stem, name.suffix));
            earlier.emplace(QLatin1Char('^') + QRegularExpression::escape(name.stem)
                            + QStringLiteral("(\\.\\d+(\\.[0-9a-f]{8})?)?") + QRegularExpression::escape(name.suffix)
                            + QLatin1Char('$'));
            kept.emplace(writerNamed(name.stem, kKeptSuffix));
            held.emplace(writerNamed(QStringLiteral(".held"), {}));
        }
        const QString entryName = QFile::decodeName(entry);
        bool gone = false;
        if (kind == Kept) {
            const QRegularExpressionMatch mine = kept->match(entryName);
            gone = mine.hasMatch() && writerGone(mine, ageAt(st.st_ctim, now), kKeptSeconds);
        } else if (kind == Private) {
            const QRegularExpressionMatch mine = held->match(entryName);
            gone = mine.hasMatch() && writerGone(mine, ageAt(st.st_mtim, now), kLapseSeconds);
        } else {
            const QRegularExpressionMatch mine = ours->match(entryName);
            gone = (mine.hasMatch() || earlier->match(entryName).hasMatch())
                && writerGone(mine, ageAt(st.st_mtim, now), kLapseSeconds);
        }
        if (gone)
            stale << entry;
    });
    for (const QByteArray &entry : std::as_const(stale))
        ::unlinkat(folder.fd(), entry.constData(), 0);
}

int keptNames(const Folder &folder, const TempName &name, const struct stat &status)
{
    const QRegularExpression kept = writerNamed(name.stem, kKeptSuffix);
    int count = 0;
    forEachNamed(folder, {{QFile::encodeName(name.stem), QFile::encodeName(kKeptSuffix)}},
                 [&](const QByteArray &entry, int, const struct stat &st) {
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
