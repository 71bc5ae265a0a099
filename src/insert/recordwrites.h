#pragma once
// The lines that inserts add to the drawing queue and the activity log,
// written off the window's thread, one after another in the order the
// inserts asked for them, whichever window asked and whether or not it is
// still there: a record of something done in the CAD program is not
// dropped because the file is busy or the search window was closed.
//
// A line whose file another writer holds waits for them as long as they
// hold it: each time a wait for the lock ends without it, the line is tried
// again, until it is written, fails for a reason of its own (a path that
// cannot be written, a full disk), or the user gives up. While one waits,
// waitingChanged() says what waits, whom for and since when, so the main
// window can show it and offer to give up.
//
// The insertion options own it and their copies share it, so it lives as
// long as the program's inserts do, whatever window comes and goes.
#include "filecore/filefault.h"
#include "filecore/filelock.h"
#include "jobs/sequence.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace insert {

class RecordWrites : public QObject {
    Q_OBJECT
public:
    struct Record {
        // What the main window says while it waits for another writer, before
        // whom it waits for.
        QString waiting;
        // The write itself, run off the window's thread with how it waits for
        // the lock; tried again while it ends in use.
        std::function<platform::FileFault(const platform::LockWait &)> write;
        // What became of it, on the program's thread: written, failed, or given up.
        std::function<void(const platform::FileFault &)> done;
    };

    // `jobs`: the program's, which write the records.
    explicit RecordWrites(jobs::Jobs &jobs);
    // Records not yet written are given up; nothing waits for them.
    ~RecordWrites() override;

    // Writes `record` after the records asked before it. `kept` runs once
    // the record is written (after its `done`), or as soon as it or a
    // record before it waits for another writer (it is kept here and
    // written later): whichever comes first, on the program's thread, and
    // not at all once `context` is gone.
    void write(Record record, QObject *context, std::function<void()> kept);

    // What waits, whom for and since when, as the main window says it;
    // empty when nothing waits.
    QString waiting() const { return m_waiting; }
    // Gives up every record that does not yet hold its lock: those write
    // nothing, and are done with GivenUp.
    void giveUp();

signals:
    void waitingChanged(const QString &waiting);

private:
    struct Job;
    void handedBack(const std::shared_ptr<Job> &job, const platform::FileFault &fault);
    void showWaiting(const std::shared_ptr<Job> &job, const QString &holder);

    jobs::Sequence m_writes;   // the records in turn
    // Renews each record's lock in turn: no thread started at every record.
    const std::shared_ptr<platform::HolderRenewals> m_renewals;
    std::vector<std::shared_ptr<Job>> m_jobs;
    std::shared_ptr<Job> m_waitingJob;
    QString m_waiting;
};

} // namespace insert
