#pragma once
// Decoded previews, remembered by path, size and modification time, so that
// paging back through a library or showing the same drawing in a dialog
// costs no file read. Besides whole previews it keeps pictures made from
// them (a preview fitted to a cell, the viewer's view at extents), so a
// paint copies a picture instead of scaling again: a component asks for a
// picture by what it depends on, and says how it is made. Its owner shares
// it (by shared_ptr) with the widgets that show previews and with the jobs
// that read them, so a job that ends after the widgets keeps it alive;
// bounded in memory.
#include "dwg/dwg.h"

#include <QCache>
#include <QColor>
#include <QFont>
#include <QMutex>

#include <functional>
#include <optional>

namespace dwg {

// A drawing's preview as a widget shows it: the image, or that the drawing
// is valid but stores none, or why it could not be read. Widgets show it
// from slots, where an exception must not escape.
struct LoadedPreview {
    QImage image;             // null when there is nothing to draw (or it was not kept, see below)
    bool noPreview = false;   // a valid drawing without a usable image
    QString error;            // why the drawing could not be read; "" when it was
    QString version;          // the file as it was read: path, size and time ("" when unreadable)
    QSize size;               // the stored image's size
    QImage picture;           // the picture asked for, when one was
};

// The "no preview" picture before its file name is written in: its frame
// and title, the same for every drawing of one size on one background.
struct NoPreviewFrame {
    QImage picture;
    QFont nameFont;   // the type the name is written in
    QColor ink;
};

class PreviewCache {
public:
    PreviewCache();
    PreviewCache(const PreviewCache &) = delete;
    PreviewCache &operator=(const PreviewCache &) = delete;

    // readPreview() through the cache: the same image, or the same
    // NoPreview / Error, as long as the file is unchanged.
    QImage preview(const QString &path);
    // The same, its NoPreview and Error told in the result.
    LoadedPreview load(const QString &path);

    // A picture made of `path`'s preview by `make` (given the whole
    // preview), told apart from the drawing's other pictures by `how`: kept
    // from an earlier call, no file is read; otherwise the drawing is read
    // and only the picture is kept, the whole preview being returned too
    // (so that the caller can make another picture without a read). With
    // no `how`, the whole preview is kept and returned, as load() gives it.
    // Never throws.
    LoadedPreview picture(const QString &path, const QString &how, const std::function<QImage(const QImage &)> &make);
    // The picture `how` of `path` (or that it stores no preview), when kept
    // for the version of `path` read last; the file is not looked at, so
    // it may have changed since.
    std::optional<LoadedPreview> keptPicture(const QString &path, const QString &how);

    // The picture `make` gives for `version` (previewVersion()) and `how`
    // (any text that tells one picture of that drawing from another), kept
    // while it fits.
    QImage picture(const QString &version, const QString &how, const std::function<QImage()> &make);

    // The frame of the "no preview" picture of `size` on `background`, in
    // the application's type; made once for each.
    NoPreviewFrame noPreviewFrame(QSize size, const QColor &background,
                                  const std::function<NoPreviewFrame()> &make);

    void clear();
    void setMaxBytes(qint64 bytes);
    int hits() const;     // answers found in the cache
    int misses() const;   // drawings read

private:
    struct Entry {
        QImage image;         // the whole preview, or a picture of it
        QSize size;           // the whole preview's size
        QString error;        // empty: the drawing was read
        bool noPreview = false;
        QFont font;           // a "no preview" frame's name type
        QColor ink;
    };
    bool find(const QString &key, Entry &into);
    // The whole preview of `path` at `version`, read unless it is kept.
    Entry whole(const QString &path, const QString &version);
    void keep(const QString &key, const Entry &entry);
    Entry read(const QString &path);

    // Notes `version` as the one of `path` read last.
    void noteVersion(const QString &path, const QString &version);

    mutable QMutex m_mutex;
    QCache<QString, Entry> m_entries;   // cost in KiB
    QCache<QString, QString> m_versionOf;   // a path's version read last
    int m_hits = 0, m_misses = 0;
};

// The version of `path` the cache files it under (its absolute path, size
// and modification time); "" when it is not a readable file.
QString previewVersion(const QString &path);

// The preview of `path` read now, kept nowhere, its NoPreview and Error
// told in the result instead of thrown.
LoadedPreview loadPreview(const QString &path);

} // namespace dwg
