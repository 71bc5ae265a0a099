#include "dwg/detailsreader.h"

#include "dwg/dwgthumbnail.h"
#include "dwg/dwgviewx.h"

#include <QFileInfo>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace dwg {

Details readDetails(const DetailsRequest &request)
{
    Details details;
    details.request = request;
    const QFileInfo file(request.path);
    details.isFile = file.isFile();
    details.size = details.isFile ? file.size() : 0;
    if (request.viewer)
        details.viewer = DwgViewX::load(request.path);
    if (request.thumbnail)
        details.thumbnail = DwgThumbnail::load(request.path, request.box, request.mode);
    if (request.properties) {
        try {
            details.properties = readProperties(request.path);
        } catch (const Error &e) {
            details.propertiesError = e.message();
        }
    }
    return details;
}

DetailsRequest thumbnailRequest(const DwgThumbnail &cell, const QString &path)
{
    return {.path = path, .properties = true, .thumbnail = true, .box = cell.pictureBoxNow(), .mode = cell.StretchBltMode()};
}

bool showThumbnail(DwgThumbnail &cell, const Details &read)
{
    return cell.showLoaded(read.request.path, read.thumbnail, read.request.box, read.request.mode);
}

DetailsReader::DetailsReader(jobs::Jobs &jobs, BeforeRead beforeRead, QObject *parent)
    : QObject(parent), m_jobs(&jobs), m_beforeRead(std::move(beforeRead))
{
}

DetailsReader::DetailsReader(std::shared_ptr<QThreadPool> pool, BeforeRead beforeRead, QObject *parent)
    : QObject(parent), m_pool(std::move(pool)), m_beforeRead(std::move(beforeRead))
{
    connect(&m_read, &QFutureWatcherBase::finished, this, &DetailsReader::onReadEnded);
}

DetailsReader::~DetailsReader()
{
    drop();
}

// The job holds copies only: this may be gone when it ends, its watcher
// with it. A future set in its place leaves the one before untold.
void DetailsReader::read(const DetailsRequest &request)
{
    drop();
    m_pending = request;
    if (m_jobs)
        return readAsJob(request);
    m_read.setFuture(QtConcurrent::run(m_pool.get(), [pool = m_pool, beforeRead = m_beforeRead,
                                                      request](QPromise<Details> &promise) {
        if (beforeRead)
            beforeRead(request.path);
        if (!promise.isCanceled())
            promise.addResult(readDetails(request));
    }));
}

void DetailsReader::readAsJob(const DetailsRequest &request)
{
    m_job = m_jobs->run(
        this,
        [beforeRead = m_beforeRead, request](QPromise<Details> &promise) {
            if (beforeRead)
                beforeRead(request.path);
            if (!promise.isCanceled())
                promise.addResult(readDetails(request));
        },
        [this](const Details &details) { told(details); });
}

void DetailsReader::told(const Details &details)
{
    m_pending.reset();
    emit detailsRead(details);
}

void DetailsReader::onReadEnded()
{
    if (!m_pending || m_read.isCanceled() || m_read.future().resultCount() == 0)
        return;
    told(m_read.result());
}

// A read not begun is never begun; one under way goes on (a file read
// cannot be taken back), and what it gives is not told.
void DetailsReader::drop()
{
    if (std::exchange(m_pending, std::nullopt)) {
        m_read.cancel();
        m_job.cancel();
    }
}

} // namespace dwg
