#pragma once
// A thread pool shared with the tasks it runs, so that its owner can go
// while one of them still waits on a share: the tasks keep the pool, and
// nothing waits for them. When the last holder lets go of it on one of the
// pool's own threads, it is deleted later on the thread it belongs to,
// never on a thread that deleting it would wait for.
#include <QThreadPool>

#include <memory>

namespace platform {

std::shared_ptr<QThreadPool> outlivingPool();

} // namespace platform
