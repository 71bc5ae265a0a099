#include "dwg/detailsreader.h"

#include "dwg/dwgthumbnail.h"
#include "dwg/dwgviewx.h"

#include <QFileInfo>

namespace dwg {

namespace {
// A quick walk through a list on a slow share asks for many reads: a few
// go on at once, and of the rest only the latest is read.
constexpr std::size_t kReadsAtOnce = 4;
} // namespace

Details readDetails(const DetailsRequest &request, PreviewCache &cache)
{
    Details details;
    details.request = request;
    const QFileInfo file(request.path);
    details.isFile = file.isFile();
    details.size = details.isFile ? file.size() : 0;
    if (request.viewer)
        details.viewer = DwgViewX::load(cache, request.path);
    if (request.thumbnail)
        details.thumbnail = DwgThumbnail::load(cache, request.path, request.box, request.mode);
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

DetailsReader::DetailsReader(jobs::Jobs &jobs, std::shared_ptr<PreviewCache> cache, BeforeRead beforeRead,
                             QObject *parent)
    : QObject(parent), m_jobs(jobs), m_cache(std::move(cache)), m_beforeRead(std::move(beforeRead))
{
}

DetailsReader::~DetailsReader()
{
    for (auto &[ticket, job] : m_reads)
        job.cancel();
}

void DetailsReader::read(const DetailsRequest &request)
{
    m_pending = request;
    const quint64 ticket = ++*m_latest;
    if (m_reads.size() < kReadsAtOnce)
        start(ticket, request);
    else
        m_waiting.emplace(ticket, request);
}

// The job holds copies only: this may be gone when it ends, and then
// nothing of it is called.
void DetailsReader::start(quint64 ticket, const DetailsRequest &request)
{
    auto work = [cache = m_cache, beforeRead = m_beforeRead, latest = m_latest, ticket,
                 request](QPromise<Details> &promise) {
        if (latest->load() == ticket && beforeRead)
            beforeRead(request.path);
        promise.addResult(latest->load() == ticket ? readDetails(request, *cache) : Details{});
    };
    m_reads[ticket] = m_jobs.run(this, std::move(work),
                                 [this, ticket](const Details &details) { onReadEnded(ticket, details); });
}

void DetailsReader::onReadEnded(quint64 ticket, const Details &details)
{
    m_reads.erase(ticket);
    if (m_waiting) {
        const auto [next, request] = *std::exchange(m_waiting, std::nullopt);
        start(next, request);
    }
    if (!m_pending || ticket != m_latest->load())
        return;
    m_pending.reset();
    emit detailsRead(details);
}

// A read not begun reads nothing; one under way goes on (a file read
// cannot be taken back), and what it gives is not told.
void DetailsReader::drop()
{
    m_pending.reset();
    m_waiting.reset();
    ++*m_latest;
}

} // namespace dwg
