#include "filecore/tempname.h"

#include "filecore/liveness.h"
#include "filecore/machine.h"

#include <QFile>
#include <QList>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <memory>
#include <optional>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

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
    // Every write runs this over the whole folder: the names are sifted by
    // their bytes, and only those that begin with the stem and end with the
    // suffix are decoded and matched, the patterns made for the first.
    const QByteArray stemBytes = QFile::encodeName(name.stem), suffixBytes = QFile::encodeName(name.suffix);
    std::optional<QRegularExpression> ours, earlier;
    const int fd = ::openat(folder.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    const std::unique_ptr<DIR, int (*)(DIR *)> listing(::fdopendir(fd), &::closedir);
    if (!listing) {
        ::close(fd);
        return;
    }
    QList<QByteArray> stale;
    while (const dirent *entry = ::readdir(listing.get())) {
        const QByteArrayView bytes(entry->d_name);
        if (bytes.size() < stemBytes.size() + suffixBytes.size() || !bytes.startsWith(stemBytes) || !bytes.endsWith(suffixBytes))
            continue;
        if (!ours) {
            ours.emplace(stem + QStringLiteral("\\.([0-9a-f]{8})-([0-9]{1,10})\\.[0-9a-f]{8}") + suffix);
            earlier.emplace(stem + QStringLiteral("(\\.\\d+(\\.[0-9a-f]{8})?)?") + suffix);
        }
        const QString entryName = QFile::decodeName(entry->d_name);
        const QRegularExpressionMatch mine = ours->match(entryName), old = earlier->match(entryName);
        struct stat st {};
        if ((mine.hasMatch() || old.hasMatch())
            && ::fstatat(folder.fd(), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode)
            && isStaleTemp(mine, st, now))
            stale << QByteArray(entry->d_name);
    }
    for (const QByteArray &entry : std::as_const(stale))
        ::unlinkat(folder.fd(), entry.constData(), 0);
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

} // namespace platform
