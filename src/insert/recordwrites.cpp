#include "insert/recordwrites.h"

#include <QPointer>
#include <QPromise>
#include <QStringList>
#include <QTime>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <utility>

namespace insert {

using platform::FileFault;
using platform::LockWait;

// One record: asked (queued, or waiting for its lock), then writing, unless
// given up first. Only `stage` is shared with the writing thread.
struct RecordWrites::Job {
    enum Stage { Asked, Writing, GivenUp };
    std::atomic<int> stage{Asked};
    QString waiting;
    QTime waitingSince;   // when it first waited
    std::function<void(const FileFault &)> done;
    QPointer<QObject> context;
    std::function<void()> kept;

    void keep()
    {
        if (kept && context)
            std::exchange(kept, nullptr)();
    }
    // On the writing thread: the record written, tried again while the lock
    // stays held, however long, unless the user gives up.
    FileFault writeUntilDone(const std::function<FileFault(const LockWait &)> &write, LockWait wait,
                             const QPromise<FileFault> &promise)
    {
        // The program's end gives up a record still waiting too.
        wait.givenUp = [this, &promise] { return stage == GivenUp || promise.isCanceled(); };
        // A give-up and the writer's start are decided in one step: a record
        // given up is surely not written, one begun is written whole.
        wait.locked = [this] {
            int asked = Asked;
            return stage.compare_exchange_strong(asked, Writing) || asked == Writing;
        };
        for (;;) {
            if (wait.givenUp())
                return {FileFault::GivenUp, ECANCELED};
            const FileFault fault = write(wait);
            if (fault.kind != FileFault::InUse)
                return fault;
        }
    }
};

RecordWrites::RecordWrites(jobs::Jobs &jobs) : m_writes(jobs), m_renewals(std::make_shared<platform::HolderRenewals>()) {}

RecordWrites::~RecordWrites()
{
    giveUp();
}

void RecordWrites::write(Record record, QObject *context, std::function<void()> kept)
{
    auto job = std::make_shared<Job>();
    job->waiting = std::move(record.waiting);
    job->done = std::move(record.done);
    job->context = context;
    job->kept = std::move(kept);
    m_jobs.push_back(job);
    // Behind a record that waits, it waits too.
    if (m_waitingJob)
        job->keep();
    // Its own context, not the window's: a record is written, and said,
    // whether or not the window that asked is still there.
    m_writes.run(
        this,
        [job, renewals = m_renewals, write = std::move(record.write)](QPromise<FileFault> &promise) {
            promise.setProgressRange(0, INT_MAX);
            LockWait wait;
            wait.renewals = renewals;
            // Each telling a step further, so that none is taken for the one
            // before, across the tries (each try has a copy of the wait); a
            // holder who is not known is told as an empty text.
            int step = 0;
            wait.waitingFor = [&promise, &step](const QString &holder) {
                promise.setProgressValueAndText(++step, holder.isNull() ? QStringLiteral("") : holder);
            };
            promise.addResult(job->writeUntilDone(write, wait, promise));
        },
        [this, job](const FileFault &fault) { handedBack(job, fault); },
        [this, job](const QString &holder) { showWaiting(job, holder); });
}

void RecordWrites::giveUp()
{
    for (const std::shared_ptr<Job> &job : m_jobs) {
        int asked = Job::Asked;
        job->stage.compare_exchange_strong(asked, Job::GivenUp);
    }
}

void RecordWrites::showWaiting(const std::shared_ptr<Job> &job, const QString &holder)
{
    // It is kept, and so is every record asked after it.
    for (const std::shared_ptr<Job> &asked : m_jobs)
        asked->keep();
    m_waitingJob = job;
    if (!job->waitingSince.isValid())
        job->waitingSince = QTime::currentTime();
    QStringList says{job->waiting};
    if (!holder.isEmpty())
        says << holder;
    says << QStringLiteral("It has waited since %1.").arg(job->waitingSince.toString(QStringLiteral("hh:mm:ss")));
    m_waiting = says.join(QLatin1Char(' '));
    emit waitingChanged(m_waiting);
}

void RecordWrites::handedBack(const std::shared_ptr<Job> &job, const FileFault &fault)
{
    m_jobs.erase(std::remove(m_jobs.begin(), m_jobs.end(), job), m_jobs.end());
    if (m_waitingJob == job) {
        m_waitingJob.reset();
        m_waiting.clear();
        emit waitingChanged(m_waiting);
    }
    if (job->done)
        job->done(fault);
    job->keep();
}

} // namespace insert
