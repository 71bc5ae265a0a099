#pragma once
// The writes a window makes to files that other writers share (a library
// list): each runs off the window's thread as a job of the program's, one
// after another, so a window's writes are made in the order it asked for
// them. While one waits for another writer's lock, a bar in the window says
// whom it waits for and how long it has waited, and offers to give up; the
// window answers all the while. A write waits until the lock comes or the
// user gives up: nothing ends the wait behind the bar's back.
//
// A write acts on what the window handed it when the user acted, whenever
// its lock comes; its result comes back on the window's thread, unless the
// window is gone by then. A give-up is decided in one step with the writer:
// a write given up before it had its lock writes nothing, one that has it
// is made whole. A component destroyed with writes under way gives them up
// (those not begun never begin), and nothing waits for them.
#include "filecore/filelock.h"
#include "jobs/sequence.h"

#include <QFrame>
#include <QPromise>

#include <atomic>
#include <chrono>
#include <climits>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

class QLabel;
class QPushButton;
class QTimer;

namespace platform {

class LockedWrites : public QFrame {
    Q_OBJECT
public:
    // `jobs`: the program's, which make the writes; `subject`: what is
    // written, as the bar names it ("The library list"); `clock`: what the
    // time waited is measured by. Hidden until a write waits.
    LockedWrites(QWidget *parent, jobs::Jobs &jobs, QString subject, WaitClock clock = steadyWaitClock());
    ~LockedWrites() override;

    // Runs `write(const LockWait &)`, which returns a Result, after the
    // writes asked before it; `done(Result)` is called with what it
    // returned, on the window's thread. `subject`, when given, is what the
    // bar names while this write waits, in place of the component's.
    template <typename Result, typename Write, typename Done>
    void run(Write write, Done done, const QString &subject = {});
    // Runs `write(Subject &, const LockWait &)` on a copy of `subject` (what
    // the window showed when the user acted); `done(subject, result)` is
    // handed that copy as the write left it, with what the write returned.
    template <typename Subject, typename Write, typename Done>
    void runOn(Subject subject, Write write, Done done);

    // Whether a write is asked and its result not yet handed back.
    bool isBusy() const { return !m_jobs.empty(); }
    // Gives up every write under way that has not yet had its lock: those
    // write nothing. False when one has it already: that one is made.
    bool giveUp();

private:
    // One write: asked (queued, or waiting for its lock), then writing,
    // unless given up first.
    struct Job {
        enum Stage { Asked, Writing, GivenUp };
        std::atomic<int> stage{Asked};
        // The wait the writer takes its lock with, telling `promise`.
        template <typename Result>
        LockWait wait(const WaitClock &clock, QPromise<Result> &promise);
    };
    void handedBack(const std::shared_ptr<Job> &job);
    void showWaiting(const QString &subject, const QString &holder);
    // The bar's text, with the time waited as it is now.
    void sayWaiting();
    // Grows the window the bar is in, where it has no room for the bar.
    void makeRoom();

    jobs::Sequence m_writes;
    const QString m_subject;
    const WaitClock m_clock;
    // Renews the lock of each write in turn: no thread started and ended at
    // every write. Shared with the writes, which may outlive this.
    const std::shared_ptr<HolderRenewals> m_renewals;
    std::vector<std::shared_ptr<Job>> m_jobs;
    QLabel *m_text;
    QPushButton *m_giveUpButton;
    // What the bar says waits, for whom, and since when; the time said
    // again every second.
    QString m_waitSubject, m_holder;
    std::optional<std::chrono::steady_clock::time_point> m_waitingSince;
    QTimer *m_waitTicks;
};

template <typename Result>
LockWait LockedWrites::Job::wait(const WaitClock &clock, QPromise<Result> &promise)
{
    LockWait wait(LockWait::kUntilGivenUp);
    wait.clock = clock;
    // The program's end gives up a write still waiting too.
    wait.givenUp = [this, &promise] { return stage == GivenUp || promise.isCanceled(); };
    // Each telling a step further, so none is taken for the one before; a
    // holder who is not known is told too, as an empty text (a null one is
    // not passed on).
    wait.waitingFor = [&promise, step = 0](const QString &holder) mutable {
        promise.setProgressValueAndText(++step, holder.isNull() ? QStringLiteral("") : holder);
    };
    wait.locked = [this] {
        int asked = Asked;
        return stage.compare_exchange_strong(asked, Writing) || asked == Writing;
    };
    return wait;
}

template <typename Result, typename Write, typename Done>
void LockedWrites::run(Write write, Done done, const QString &subject)
{
    auto job = std::make_shared<Job>();
    m_jobs.push_back(job);
    m_writes.run(
        this,
        [job, write = std::move(write), clock = m_clock, renewals = m_renewals](QPromise<Result> &promise) mutable {
            promise.setProgressRange(0, INT_MAX);
            LockWait wait = job->wait(clock, promise);
            wait.renewals = renewals;
            promise.addResult(write(wait));
        },
        [this, job, done = std::move(done)](const Result &result) mutable {
            handedBack(job);
            done(result);
        },
        [this, subject = subject.isEmpty() ? m_subject : subject](const QString &holder) {
            showWaiting(subject, holder);
        });
}

template <typename Subject, typename Write, typename Done>
void LockedWrites::runOn(Subject subject, Write write, Done done)
{
    using Result = std::invoke_result_t<Write &, Subject &, const LockWait &>;
    struct Outcome {
        Subject subject;
        Result result;
    };
    run<Outcome>(
        [subject = std::move(subject), write = std::move(write)](const LockWait &wait) mutable {
            Result result = write(subject, wait);
            return Outcome{std::move(subject), std::move(result)};
        },
        [done = std::move(done)](const Outcome &outcome) { done(outcome.subject, outcome.result); });
}

} // namespace platform
