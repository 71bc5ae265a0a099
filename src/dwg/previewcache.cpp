#include "dwg/previewcache.h"

#include <QFileInfo>

namespace dwg {
namespace {
constexpr qint64 kDefaultMaxBytes = 64ll << 20;
}

PreviewCache &PreviewCache::instance()
{
    static PreviewCache cache;
    return cache;
}

PreviewCache::PreviewCache()
{
    setMaxBytes(kDefaultMaxBytes);
}

QImage PreviewCache::preview(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return readPreview(path);   // raises the "does not exist" error
    const QString key = QStringLiteral("%1|%2|%3")
        .arg(info.absoluteFilePath())
        .arg(info.size())
        .arg(info.lastModified().toMSecsSinceEpoch());
    {
        QMutexLocker lock(&m_mutex);
        if (const Entry *e = m_entries.object(key)) {
            ++m_hits;
            if (e->error.isEmpty())
                return e->image;
            if (e->noPreview)
                throw NoPreview(e->error);
            throw Error(e->error);
        }
        ++m_misses;
    }
    auto entry = std::make_unique<Entry>();
    try {
        entry->image = readPreview(path);
    } catch (const NoPreview &e) {
        entry->error = e.message();
        entry->noPreview = true;
    } catch (const Error &e) {
        entry->error = e.message();
    }
    const Entry result = *entry;
    {
        QMutexLocker lock(&m_mutex);
        m_entries.insert(key, entry.release(), qMax<qint64>(1, result.image.sizeInBytes() / 1024));
    }
    if (result.noPreview)
        throw NoPreview(result.error);
    if (!result.error.isEmpty())
        throw Error(result.error);
    return result.image;
}

void PreviewCache::clear()
{
    QMutexLocker lock(&m_mutex);
    m_entries.clear();
    m_hits = m_misses = 0;
}

void PreviewCache::setMaxBytes(qint64 bytes)
{
    QMutexLocker lock(&m_mutex);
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

QImage cachedPreview(const QString &path)
{
    return PreviewCache::instance().preview(path);
}

LoadedPreview loadPreview(const QString &path)
{
    LoadedPreview loaded;
    try {
        loaded.image = cachedPreview(path);
    } catch (const NoPreview &) {
        loaded.noPreview = true;
    } catch (const Error &e) {
        loaded.error = e.message();
    }
    return loaded;
}

} // namespace dwg
