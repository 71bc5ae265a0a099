#include "browse/pagepreviews.h"

#include "dwg/dwgthumbnail.h"

namespace browse {

PagePreviews::PagePreviews(jobs::Jobs &jobs, std::shared_ptr<dwg::PreviewCache> cache, BeforeRead beforeRead,
                           QObject *parent)
    : QObject(parent), m_jobs(jobs), m_cache(std::move(cache)), m_beforeRead(std::move(beforeRead))
{
}

PagePreviews::~PagePreviews()
{
    dropAll();
}

// The job holds copies only: its result goes to this, and is dropped if
// this is gone first.
void PagePreviews::read(const PreviewRequest &request)
{
    auto work = [cache = m_cache, beforeRead = m_beforeRead, request](QPromise<dwg::LoadedPreview> &promise) {
        if (beforeRead)
            beforeRead(request.path);
        if (!promise.isCanceled())
            promise.addResult(DwgThumbnail::load(*cache, request.path, request.box, request.mode));
    };
    m_reads.push_back(m_jobs.run(this, std::move(work), [this, request](const dwg::LoadedPreview &loaded) {
        emit previewRead(request, loaded);
    }));
}

// A read dropped before it begins is never begun; one under way goes on
// (a file read cannot be taken back), its result dropped.
void PagePreviews::dropAll()
{
    for (jobs::Job &read : m_reads)
        read.cancel();
    m_reads.clear();
}

} // namespace browse
