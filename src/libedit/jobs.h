#pragma once
// Work that waits on the disk or the share, run as a job off the window's
// thread, its result handed back on the window's thread.
//
// A job holds copies of what it works on and a share of the pool it runs
// on, nothing of the window's: a window closed while its job runs drops
// the job and goes at once, and the job ends by itself, telling no one.
#include <QFutureWatcher>
#include <QObject>
#include <QPromise>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

namespace libedit {

// Runs `work(QPromise<T> &)` on `pool` (a platform::outlivingPool());
// `done(result)` is called on `owner`'s thread with the result it added,
// unless the job was dropped first or added none. The returned watcher is the job's handle for
// dropJob(); it deletes itself when the job has ended.
template<typename T, typename Work, typename Done>
QFutureWatcherBase *startJob(const std::shared_ptr<QThreadPool> &pool, QObject *owner, Work work, Done done)
{
    auto *watcher = new QFutureWatcher<T>(owner);
    QObject::connect(watcher, &QFutureWatcherBase::finished, owner, [watcher, done = std::move(done)] {
        watcher->deleteLater();
        const QFuture<T> future = watcher->future();
        if (future.resultCount() > 0)
            done(future.result());
    });
    watcher->setFuture(QtConcurrent::run(pool.get(), [pool, work = std::move(work)](QPromise<T> &promise) mutable {
        work(promise);
    }));
    return watcher;
}

// Cancels the job of `job` (none: nothing) and drops it without waiting:
// nothing of it comes back.
void dropJob(QFutureWatcherBase *job);

} // namespace libedit
