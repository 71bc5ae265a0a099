/*
 * Keeps decoded drawing previews, and pictures made from them, in a QCache bounded by KiB. Entries
 * are keyed by a version string made of the absolute path, size and nanosecond modification time,
 * so a changed file simply misses. find() and keep() each hold the mutex only briefly, so file
 * reads and `make` callbacks run unlocked, and two threads may read the same file at once. Read
 * failures are cached as entry fields and rethrown or reported later. A second cache maps each
 * path to the version seen last, which lets keptPicture() answer without touching the file.
 */
#include "dwg/previewcache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace dwg {
namespace {
// 64 MiB; because cost is counted in KiB, this becomes a max cost of 65536.
constexpr qint64 kDefaultMaxBytes = 64ll << 20;
// m_versionOf inserts use the default cost of 1, so this is a count of paths, not bytes.
constexpr int kVersionsKept = 20000;

qint64 costOf(const QImage &image)
{
    // Rounded down to KiB but at least 1, so error entries with a null image still count. For
    // example, a 256x256 ARGB32 image is 262144 bytes, which gives a cost of 256.
    return qMax<qint64>(1, image.sizeInBytes() / 1024);
}
} // namespace

QString previewVersion(const QString &path)
{
    // One stat, with the time to the nanosecond: the file's own clock,
    // not a date in the local time zone (which asks the zone's file each
    // time).
    struct stat st;
    // Missing paths, directories and other non-regular files give "", and callers then read
    // without caching.
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    const QString absolute = QDir::isAbsolutePath(path) ? path : QFileInfo(path).absoluteFilePath();
    // The nanoseconds are not zero-padded, so the string serves as an identity key, not as a
    // readable time.
    return absolute + QLatin1Char('|') + QString::number(qint64(st.st_size)) + QLatin1Char('|')
        + QString::number(qint64(st.st_mtim.tv_sec)) + QLatin1Char('.') + QString::number(st.st_mtim.tv_nsec);
}

PreviewCache::PreviewCache()
{
    setMaxBytes(kDefaultMaxBytes);
    m_versionOf.setMaxCost(kVersionsKept);
}

void PreviewCache::noteVersion(const QString &path, const QString &version)
{
    QMutexLocker lock(&m_mutex);
    // QCache owns and deletes its objects, so each change needs a fresh heap string; an unchanged
    // version is left alone.
    if (const QString *known = m_versionOf.object(path); !known || *known != version)
        m_versionOf.insert(path, new QString(version));
}

std::optional<LoadedPreview> PreviewCache::keptPicture(const QString &path, const QString &how)
{
    QMutexLocker lock(&m_mutex);
    const QString *version = m_versionOf.object(path);
    if (!version)
        return std::nullopt;
    LoadedPreview kept;
    kept.version = *version;
    // A kept whole image does not satisfy the request. Only a whole entry marked noPreview does,
    // since no picture could be made from it anyway.
    if (const Entry *made = m_entries.object(kept.version + QLatin1Char('|') + how)) {
        kept.picture = made->image;
        kept.size = made->size;
    } else if (const Entry *whole = m_entries.object(kept.version); whole && whole->noPreview) {
        kept.noPreview = true;
    } else {
        return std::nullopt;
    }
    ++m_hits;
    return kept;
}

bool PreviewCache::find(const QString &key, Entry &into)
{
    QMutexLocker lock(&m_mutex);
    const Entry *e = m_entries.object(key);
    if (!e)
        return false;
    ++m_hits;
    // Copied while locked, because once the mutex is released QCache may evict and delete the
    // entry.
    into = *e;
    return true;
}

void PreviewCache::keep(const QString &key, const Entry &entry)
{
    QMutexLocker lock(&m_mutex);
    // QCache takes ownership and drops an entry whose cost exceeds the max cost, so an oversized
    // image is simply not kept.
    m_entries.insert(key, new Entry(entry), costOf(entry.image));
}

PreviewCache::Entry PreviewCache::read(const QString &path)
{
    {
        QMutexLocker lock(&m_mutex);
        // Counted before decoding, and the lock is released so that a slow read does not block
        // other callers.
        ++m_misses;
    }
    Entry entry;
    try {
        entry.image = readPreview(path);
        entry.size = entry.image.size();
    } catch (const NoPreview &e) {
        entry.error = e.message();
        entry.noPreview = true;
    } catch (const Error &e) {
        entry.error = e.message();
    }
    return entry;
}

PreviewCache::Entry PreviewCache::whole(const QString &path, const QString &version)
{
    Entry entry;
    if (!find(version, entry)) {
        entry = read(path);
        // Failures are kept too, so a broken file is not read again until its size or time
        // changes.
        keep(version, entry);
    }
    return entry;
}

QImage PreviewCache::preview(const QString &path)
{
    const QString version = previewVersion(path);
    if (version.isEmpty())
        return readPreview(path);   // raises the "does not exist" error
    const Entry entry = whole(path, version);
    if (entry.noPreview)
        throw NoPreview(entry.error);
    if (!entry.error.isEmpty())
        throw Error(entry.error);
    return entry.image;
}

LoadedPreview PreviewCache::load(const QString &path)
{
    LoadedPreview loaded;
    loaded.version = previewVersion(path);
    if (loaded.version.isEmpty())
        return loadPreview(path);   // not a file to keep: the reader says what it is
    const Entry entry = whole(path, loaded.version);
    loaded.image = entry.image;
    loaded.size = entry.size;
    loaded.noPreview = entry.noPreview;
    // A drawing without a preview is valid, so its message is not reported as an error.
    loaded.error = entry.noPreview ? QString() : entry.error;
    return loaded;
}

LoadedPreview PreviewCache::picture(const QString &path, const QString &how,
                                    const std::function<QImage(const QImage &)> &make)
{
    LoadedPreview loaded;
    loaded.version = previewVersion(path);
    if (loaded.version.isEmpty())
        return load(path);
    // Noted before any lookup, so that keptPicture() knows this version even if the made picture
    // is later evicted.
    noteVersion(path, loaded.version);
    const QString key = loaded.version + QLatin1Char('|') + how;
    Entry entry;
    if (!how.isEmpty() && find(key, entry)) {
        loaded.picture = entry.image;
        loaded.size = entry.size;
        return loaded;
    }
    // A whole preview or what became of the drawing, kept by an earlier
    // read; else the drawing is read now.
    const bool known = find(loaded.version, entry);
    if (!known)
        entry = read(path);
    loaded.image = entry.image;
    loaded.size = entry.size;
    loaded.noPreview = entry.noPreview;
    loaded.error = entry.noPreview ? QString() : entry.error;
    // When no picture can be made, only the whole entry is stored, and only if it was read just
    // now. When a picture is made, only that picture is kept.
    if (entry.noPreview || !entry.error.isEmpty() || how.isEmpty()) {
        if (!known)
            keep(loaded.version, entry);
        return loaded;
    }
    Entry made;
    // `make` runs unlocked and may be called again if another thread is making the same key.
    made.image = loaded.picture = make(entry.image);
    made.size = entry.size;
    keep(key, made);
    return loaded;
}

QImage PreviewCache::picture(const QString &version, const QString &how, const std::function<QImage()> &make)
{
    // The file is never examined here, so a stale version stays valid as a key.
    const QString key = version + QLatin1Char('|') + how;
    Entry entry;
    if (find(key, entry))
        return entry.image;
    entry.image = make();
    keep(key, entry);
    return entry.image;
}

NoPreviewFrame PreviewCache::noPreviewFrame(QSize size, const QColor &background,
                                            const std::function<NoPreviewFrame()> &make)
{
    // The type the frame starts from is part of what it looks like.
    const QString key = QStringLiteral("no preview|%1x%2|%3|%4")
                            .arg(size.width()).arg(size.height()).arg(background.rgba()).arg(QFont().toString());
    Entry entry;
    if (find(key, entry))
        return {entry.image, entry.font, entry.ink};
    const NoPreviewFrame frame = make();
    entry.image = frame.picture;
    entry.font = frame.nameFont;
    entry.ink = frame.ink;
    keep(key, entry);
    return frame;
}

void PreviewCache::clear()
{
    QMutexLocker lock(&m_mutex);
    m_entries.clear();
    m_versionOf.clear();
    // The counters start over along with the contents.
    m_hits = m_misses = 0;
}

void PreviewCache::setMaxBytes(qint64 bytes)
{
    QMutexLocker lock(&m_mutex);
    // Uses the same KiB units as costOf(); a value below 1024 still allows a cost of 1. Lowering
    // it can evict entries at once.
    m_entries.setMaxCost(qMax<qint64>(1, bytes / 1024));
}

int PreviewCache::hits() const
{
    QMutexLocker lock(&m_mutex);
    return m_hits;
}

int PreviewCache::misses() const
{
    QMutexLocker lock(&m_mutex);
    return m_misses;
}

LoadedPreview loadPreview(const QString &path)
{
    LoadedPreview loaded;
    // The version is filled in even though nothing is cached, so the caller can use it later as a
    // key.
    loaded.version = previewVersion(path);
    try {
        loaded.image = readPreview(path);
        loaded.size = loaded.image.size();
    } catch (const NoPreview &) {
        loaded.noPreview = true;
    } catch (const Error &e) {
        loaded.error = e.message();
    }
    return loaded;
}

} // namespace dwg
