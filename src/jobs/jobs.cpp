#include "jobs/jobs.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define QUORVEL_LET_GO(object) __lsan_ignore_object(object)
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define QUORVEL_LET_GO(object) __lsan_ignore_object(object)
#endif
#endif
#ifndef QUORVEL_LET_GO
#define QUORVEL_LET_GO(object) ((void)(object))
#endif

namespace jobs {

namespace {
// Most of the jobs wait for a share rather than work: a page's previews,
// a picked drawing, a search's reads, a survey, the writes. A thread
// each, several at once, whatever the number of processors.
int threadsFor(int processors)
{
    return std::max(16, 4 * processors);
}
} // namespace

Jobs::Jobs() : m_pool(new QThreadPool)
{
    m_pool->setMaxThreadCount(threadsFor(QThread::idealThreadCount()));
    // A thread kept a while serves the next job of a burst (the next page,
    // the next write) without starting anew.
    m_pool->setExpiryTimeout(10000);
}

Jobs::~Jobs()
{
    cancelAll();
    m_pool->clear();
    if (m_pool->activeThreadCount() == 0) {
        delete m_pool;
        return;
    }
    // A job under way may be a read of a share that no longer answers,
    // which nothing can take back: its pool is let go, and the threads end
    // with the process.
    m_pool->setExpiryTimeout(0);
    QUORVEL_LET_GO(m_pool);
}

void Jobs::cancelAll()
{
    for (QFuture<void> &future : m_futures)
        future.cancel();
}

int Jobs::running() const
{
    return int(std::count_if(m_futures.begin(), m_futures.end(),
                             [](const QFuture<void> &future) { return !future.isFinished(); }));
}

void Jobs::keep(QFuture<void> future)
{
    std::erase_if(m_futures, [](const QFuture<void> &kept) { return kept.isFinished(); });
    m_futures.push_back(std::move(future));
}

} // namespace jobs
