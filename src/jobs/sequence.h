#pragma once
// Jobs that must not overlap and must keep their order (the writes of one
// file, the lines of one log): each begins once the one asked before it has
// ended, on the program's pool, and delivers its result and progress as
// Jobs::run() does.
//
// No thread waits for its turn: a job is handed to the pool only when the
// one before it has ended, from that one's end, so a pool full of other work
// holds a sequence back and never deadlocks it. A job whose context is gone
// still runs, its result dropped, and the next runs after it. A cancelled
// job (the program's end: Jobs::cancelAll()) ends its sequence: the jobs
// waiting behind it never begin, and nothing waits for them.
//
// A sequence lives on the thread of its jobs' contexts (the window's). Its
// Jobs outlive it, or no event is handled once they are gone (the end of
// main()). Gone, it begins no more of its jobs; the one under way ends on
// its own, its result dropped.
#include "jobs/jobs.h"

#include <QObject>
#include <QPointer>

#include <deque>
#include <functional>
#include <memory>
#include <utility>

namespace jobs {

namespace detail {
struct NoProgress {
    void operator()(const QString &) const {}
};
} // namespace detail

class Sequence final {
public:
    explicit Sequence(Jobs &jobs);
    Sequence(const Sequence &) = delete;
    Sequence &operator=(const Sequence &) = delete;

    // As Jobs::run(), after the jobs asked before it: `progress` is
    // optional.
    template <typename Work, typename Done, typename Progress = detail::NoProgress>
    void run(QObject *context, Work work, Done done, Progress progress = {});

    // Jobs asked and not yet ended, the one under way with them.
    int pending() const { return int(m_waiting.size()) + (m_underWay ? 1 : 0); }

private:
    void ask(std::function<void()> begin);
    // The job under way ended: the next begins, unless it was cancelled.
    void ended(bool cancelled);

    Jobs &m_jobs;
    // Watches the job under way; gone with the sequence.
    QObject m_watching;
    std::deque<std::function<void()>> m_waiting;
    bool m_underWay = false;
};

template <typename Work, typename Done, typename Progress>
void Sequence::run(QObject *context, Work work, Done done, Progress progress)
{
    using T = typename detail::Result<Work>::type;
    static_assert(!std::is_void_v<T>, "a job hands back a result");
    struct Asked {
        QPointer<QObject> context;
        Work work;
        Done done;
        Progress progress;
    };
    // Shared, so that a job's functions need not be copyable.
    auto asked = std::make_shared<Asked>(Asked{context, std::move(work), std::move(done), std::move(progress)});
    ask([this, asked] {
        const QFuture<T> future = m_jobs.start<Work, T>(std::move(asked->work));
        detail::watch(
            &m_watching, future,
            [asked](const QString &text) {
                if (asked->context)
                    asked->progress(text);
            },
            [this, asked](const QFuture<T> &over) {
                // The next is under way before this one's result is handed
                // on, whatever the result's receiver then does.
                ended(over.isCanceled());
                if (asked->context)
                    detail::deliver(over, asked->done);
            });
    });
}

} // namespace jobs
