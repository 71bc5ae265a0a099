#pragma once
// Decoded previews, remembered by path, size and modification time, so that
// paging back through a library or showing the same drawing in a dialog
// costs no file read. Shared by every thumbnail; bounded in memory.
#include "dwg/dwg.h"

#include <QCache>
#include <QMutex>

namespace dwg {

class PreviewCache {
public:
    static PreviewCache &instance();

    // readPreview() through the cache: the same image, or the same
    // NoPreview / Error, as long as the file is unchanged.
    QImage preview(const QString &path);

    void clear();
    void setMaxBytes(qint64 bytes);
    int hits() const;
    int misses() const;

private:
    struct Entry {
        QImage image;
        QString error;        // empty: the image is valid
        bool noPreview = false;
    };
    PreviewCache();

    mutable QMutex m_mutex;
    QCache<QString, Entry> m_entries;   // cost in KiB
    int m_hits = 0, m_misses = 0;
};

// The shared cache's preview of `path`.
QImage cachedPreview(const QString &path);

// A drawing's preview as a widget shows it: the image, or that the drawing
// is valid but stores none, or why it could not be read. Widgets show it
// from slots, where an exception must not escape.
struct LoadedPreview {
    QImage image;             // null when there is nothing to draw
    bool noPreview = false;   // a valid drawing without a usable image
    QString error;            // why the drawing could not be read; "" when it was
};

// The shared cache's preview of `path`, its NoPreview and Error told in
// the result instead of thrown.
LoadedPreview loadPreview(const QString &path);

} // namespace dwg
