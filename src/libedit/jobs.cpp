/*
 * Disconnected first, so a job dropped here never hands anyone its result.
 */
#include "libedit/jobs.h"

namespace libedit {

void dropJob(QFutureWatcherBase *job)
{
    if (!job)
        return;
    job->disconnect();
    job->cancel();
    job->deleteLater();
}

} // namespace libedit
