#pragma once
// Work that waits (a read or write on a share, a lock, a survey, a search,
// the CAD program) runs as a job off the window's thread, on the program's
// one pool of threads, and its result comes back to an object on the
// window's thread.
//
// A job holds copies of what it works on, never the window's own state:
// the object its result goes to may be gone by the time the job ends, and
// then the result is dropped. A cancelled job that has not begun never
// begins; one under way is told (its promise reports it cancelled) and what
// it gives is dropped. Nothing waits for a job: a read stuck on a share
// that stopped answering holds one thread of the pool, never a window, and
// never the program's end (see ~Jobs()).
#include <QFutureWatcher>
#include <QObject>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <concepts>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

class QThreadPool;

namespace jobs {

// A job, as its starter holds it to cancel it. A default one is no job.
class Job {
public:
    Job() = default;
    template <typename T>
    explicit Job(const QFuture<T> &future) : m_future(future) {}

    // Its result is not delivered; a job not yet begun never begins.
    void cancel() { m_future.cancel(); }
    // Started and not yet ended (cancelled or not).
    bool isRunning() const { return m_future.isRunning(); }

private:
    QFuture<void> m_future;
};

// The program's pool of threads for work that waits, and the one list of
// its jobs. The application owns one and hands it to each window; tests own
// theirs.
class Jobs final {
public:
    Jobs();
    // Cancels every job and waits for none of them: a pool whose threads
    // are all idle goes now; one with a job still under way (a read that a
    // share has not answered) is left to end with the process.
    ~Jobs();
    Jobs(const Jobs &) = delete;
    Jobs &operator=(const Jobs &) = delete;

    // Runs `work` on the pool. `work` either returns the result
    // (`T work()`) or reports it, and its progress, to a promise
    // (`void work(QPromise<T> &)`: the last result added is the one
    // delivered). `done(const T &)` is then called on `context`'s thread,
    // unless the job was cancelled, `context` is gone, or the work added
    // no result. Called on `context`'s thread (the window's): a job that
    // needs more work done hands it back with its result.
    template <typename Work, typename Done>
    Job run(QObject *context, Work work, Done done);
    // The same, and `progress(const QString &)` on `context`'s thread each
    // time the work sets its promise's progress text.
    template <typename Work, typename Done, typename Progress>
    Job run(QObject *context, Work work, Done done, Progress progress);

    // Cancels every job under way or waiting to begin.
    void cancelAll();
    // Jobs started and not yet ended.
    int running() const;

private:
    // A sequence starts its jobs here, and watches them itself.
    friend class Sequence;
    template <typename Work, typename T>
    QFuture<T> start(Work work);
    void keep(QFuture<void> future);

    QThreadPool *m_pool;
    std::vector<QFuture<void>> m_futures;
};

namespace detail {

template <typename Work>
struct Result {
    using type = std::invoke_result_t<Work &>;
};
template <typename Work>
    requires(!std::invocable<Work &>)
struct Result<Work> {
    // `void work(QPromise<T> &)`: T is the promise's type.
    template <typename T>
    static T of(void (Work::*)(QPromise<T> &));
    template <typename T>
    static T of(void (Work::*)(QPromise<T> &) const);
    using type = decltype(of(&Work::operator()));
};

// Calls `progress(const QString &)` each time `future`'s progress text
// changes and `ended(const QFuture<T> &)` once it ends (cancelled or not),
// on `receiver`'s thread; neither once `receiver` is gone.
template <typename T, typename Progress, typename Ended>
void watch(QObject *receiver, const QFuture<T> &future, Progress progress, Ended ended)
{
    auto *watcher = new QFutureWatcher<T>(receiver);
    QObject::connect(watcher, &QFutureWatcherBase::progressTextChanged, watcher, std::move(progress));
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, ended = std::move(ended)]() mutable {
        watcher->deleteLater();
        ended(watcher->future());
    });
    watcher->setFuture(future);
}

// Hands `done` the last result of an ended job, unless it was cancelled or
// gave none.
template <typename T, typename Done>
void deliver(const QFuture<T> &future, Done &done)
{
    if (!future.isCanceled() && future.resultCount() > 0)
        done(future.resultAt(future.resultCount() - 1));
}

} // namespace detail

// Qt's pool hands a job to its thread under a lock of its own, which the
// thread checker does not see. The job's own flag, set as it is handed
// over and read as it begins, orders everything its starter did before
// (the copies it made for the job) before the work, where the checker can
// see it.
template <typename Work, typename T>
QFuture<T> Jobs::start(Work work)
{
    auto handedOver = std::make_shared<std::atomic<bool>>();
    handedOver->store(true, std::memory_order_release);
    auto begin = [handedOver] { return handedOver->load(std::memory_order_acquire); };
    QFuture<T> future;
    if constexpr (std::invocable<Work &>)
        future = QtConcurrent::run(m_pool, [begin, work = std::move(work)]() mutable {
            begin();
            return work();
        });
    else
        future = QtConcurrent::run(m_pool, [begin, work = std::move(work)](QPromise<T> &promise) mutable {
            begin();
            work(promise);
        });
    keep(QFuture<void>(future));
    return future;
}

template <typename Work, typename Done>
Job Jobs::run(QObject *context, Work work, Done done)
{
    return run(context, std::move(work), std::move(done), [](const QString &) {});
}

template <typename Work, typename Done, typename Progress>
Job Jobs::run(QObject *context, Work work, Done done, Progress progress)
{
    using T = typename detail::Result<Work>::type;
    static_assert(!std::is_void_v<T>, "a job hands back a result");
    const QFuture<T> future = start<Work, T>(std::move(work));
    // Watched from the context: gone with it, and the result with it.
    detail::watch(context, future, std::move(progress),
                  [done = std::move(done)](const QFuture<T> &ended) mutable { detail::deliver(ended, done); });
    return Job(future);
}

} // namespace jobs
