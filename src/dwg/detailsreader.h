#pragma once
// What a window shows of the drawing the user picked besides its name (its
// properties, its file's size, its preview for a cell or for the enlarged
// viewer), read as a job off the window's thread, so that the window
// answers while a share is slow to give it. Only the latest read is told:
// the user who picked another drawing meanwhile has moved on.
#include "dwg/dwg.h"
#include "dwg/previewcache.h"
#include "jobs/jobs.h"

#include <QFutureWatcher>
#include <QObject>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class DwgThumbnail;
class QThreadPool;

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

// Reads `request` where it is called: a file read, on any thread.
Details readDetails(const DetailsRequest &request);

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

    // Reads as jobs of `jobs`: this goes without waiting for a read under
    // way.
    DetailsReader(jobs::Jobs &jobs, BeforeRead beforeRead, QObject *parent);
    // Reads on `pool`, which each read shares, for the readers not yet
    // handed the program's jobs.
    DetailsReader(std::shared_ptr<QThreadPool> pool, BeforeRead beforeRead, QObject *parent);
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
    void readAsJob(const DetailsRequest &request);
    void told(const Details &details);

    jobs::Jobs *m_jobs = nullptr;          // the program's, or none for one reading on m_pool
    jobs::Job m_job;                       // the read asked for last, as a job
    std::shared_ptr<QThreadPool> m_pool;
    BeforeRead m_beforeRead;
    void onReadEnded();

    // Watches the read asked for last: one asked for before it is not told.
    QFutureWatcher<Details> m_read;
    std::optional<DetailsRequest> m_pending;
};

} // namespace dwg
