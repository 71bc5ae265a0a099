#pragma once
// What a window shows of the drawing the user picked besides its name (its
// properties, its file's size, its preview for a cell or for the enlarged
// viewer), read as a job, so that the window answers while a share is slow
// to give it. Only the latest read is told: the user who picked another
// drawing meanwhile has moved on.
#include "dwg/dwg.h"
#include "dwg/previewcache.h"
#include "jobs/jobs.h"

#include <QObject>
#include <QSize>
#include <QString>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class DwgThumbnail;

namespace dwg {

// What to read of a drawing.
struct DetailsRequest {
    QString path;
    bool properties = false;   // its comments, keywords and the like
    bool viewer = false;       // its preview as the enlarged viewer shows it
    bool thumbnail = false;    // its preview as a thumbnail of `box` in `mode` shows it
    QSize box;
    int mode = 0;
};

// What was read, as asked by `request`.
struct Details {
    DetailsRequest request;
    bool isFile = false;       // a plain file (the size is its own)
    qint64 size = 0;
    Properties properties;
    QString propertiesError;   // why they could not be read; "" when they were
    LoadedPreview viewer;
    LoadedPreview thumbnail;
};

// Reads `request` where it is called, its previews through `cache`: a file
// read, on any thread.
Details readDetails(const DetailsRequest &request, PreviewCache &cache);

// A read of `path`'s properties and of its preview as `cell`, as it is now,
// shows it.
DetailsRequest thumbnailRequest(const DwgThumbnail &cell, const QString &path);
// Shows in `cell` the preview `read` for it; false, as
// DwgThumbnail::setDwgFileName() gives it, when the drawing could not be read.
bool showThumbnail(DwgThumbnail &cell, const Details &read);

class DetailsReader : public QObject {
    Q_OBJECT
public:
    // Called on the reading thread just before a drawing is read: lets a
    // test hold the read (a share that has not answered yet).
    using BeforeRead = std::function<void(const QString &path)>;

    // Reads as jobs of `jobs`, its previews kept in `cache`, which the jobs
    // share: this goes without waiting for a read under way.
    DetailsReader(jobs::Jobs &jobs, std::shared_ptr<PreviewCache> cache, BeforeRead beforeRead, QObject *parent);
    ~DetailsReader() override;

    // Reads `request`; detailsRead() tells what it gave, unless another
    // read() or a drop() comes first.
    void read(const DetailsRequest &request);
    // The read asked for last is not told.
    void drop();
    // Called before each read from now on.
    void setBeforeRead(BeforeRead beforeRead) { m_beforeRead = std::move(beforeRead); }
    // The read asked for last, while it is not told yet.
    std::optional<DetailsRequest> pending() const { return m_pending; }

signals:
    void detailsRead(const dwg::Details &details);

private:
    void start(quint64 ticket, const DetailsRequest &request);
    void onReadEnded(quint64 ticket, const Details &details);

    jobs::Jobs &m_jobs;
    std::shared_ptr<PreviewCache> m_cache;
    BeforeRead m_beforeRead;
    // The read asked for last, and its ticket: a read of another ticket is
    // not told, and one that has not begun by then reads nothing. Shared
    // with the jobs, which look at it as they begin.
    std::optional<DetailsRequest> m_pending;
    std::shared_ptr<std::atomic<quint64>> m_latest = std::make_shared<std::atomic<quint64>>(0);
    // The reads under way, by ticket. A read stuck on a share keeps its
    // thread; up to a few more go on beside it, and beyond them only the
    // latest asked waits for its turn.
    std::map<quint64, jobs::Job> m_reads;
    std::optional<std::pair<quint64, DetailsRequest>> m_waiting;
};

} // namespace dwg
