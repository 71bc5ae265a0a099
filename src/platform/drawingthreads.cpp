/*
 * Caps Qt's global thread pool at one thread that never expires.
 */
#include "platform/drawingthreads.h"

#include <QThreadPool>

namespace platform {

void keepOneSharedThread()
{
    QThreadPool *shared = QThreadPool::globalInstance();
    shared->setMaxThreadCount(1);
    shared->setExpiryTimeout(-1);
}

} // namespace platform
