#include "libedit/jobs.h"

#include <QThread>

namespace libedit {

std::shared_ptr<QThreadPool> jobPool()
{
    return {new QThreadPool, [](QThreadPool *pool) {
                if (QThread::currentThread() == pool->thread())
                    delete pool;
                else
                    pool->deleteLater();
            }};
}

void dropJob(QFutureWatcherBase *job)
{
    if (!job)
        return;
    job->disconnect();
    job->cancel();
    job->deleteLater();
}

} // namespace libedit
