/*
 * Makes the shared pool; its deleter deletes at once on the pool's own thread, otherwise defers to
 * deleteLater there.
 */
#include "platform/outlivingpool.h"

#include <QThread>

namespace platform {

std::shared_ptr<QThreadPool> outlivingPool()
{
    return {new QThreadPool, [](QThreadPool *pool) {
                if (QThread::currentThread() == pool->thread())
                    delete pool;
                else
                    pool->deleteLater();
            }};
}

} // namespace platform
