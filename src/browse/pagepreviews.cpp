#include "browse/pagepreviews.h"

#include "dwg/dwgthumbnail.h"
#include "platform/outlivingpool.h"

#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace browse {

namespace {
// A page's twenty reads on a share are waits, not work: several at once.
constexpr int kReaders = 8;
} // namespace

PagePreviews::PagePreviews(BeforeRead beforeRead, QObject *parent)
    : QObject(parent), m_beforeRead(std::move(beforeRead)), m_pool(platform::outlivingPool())
{
    m_pool->setMaxThreadCount(kReaders);
}

PagePreviews::~PagePreviews()
{
    dropAll();
}

void PagePreviews::read(const PreviewRequest &request)
{
    // Its watcher hands the result to the window's thread, and is gone
    // with this (its connection with it) if this goes first.
    auto *watcher = new QFutureWatcher<dwg::LoadedPreview>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, request] {
        std::erase(m_reads, watcher);
        watcher->deleteLater();
        if (!watcher->isCanceled() && watcher->future().resultCount() > 0)
            emit previewRead(request, watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(
        m_pool.get(), [pool = m_pool, beforeRead = m_beforeRead, request](QPromise<dwg::LoadedPreview> &promise) {
            if (beforeRead)
                beforeRead(request.path);
            if (!promise.isCanceled())
                promise.addResult(DwgThumbnail::load(request.path, request.box, request.mode));
        }));
    m_reads.push_back(watcher);
}

// A read dropped before it begins is never begun; one under way goes on
// (a file read cannot be taken back), its result dropped with its watcher.
void PagePreviews::dropAll()
{
    for (QFutureWatcher<dwg::LoadedPreview> *watcher : m_reads) {
        watcher->disconnect(this);
        watcher->cancel();
        watcher->deleteLater();
    }
    m_reads.clear();
}

} // namespace browse
