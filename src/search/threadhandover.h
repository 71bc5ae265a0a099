#pragma once
// Data handed from one thread to another inside Qt's own code (a pool
// starting a task, a future's results reaching its watcher), which a build
// checked for races does not see into: there the hand-over is told, at one
// place for every hand-over of the search's threads. `handOver()` goes just
// before the data leaves, `takeOver()` just after it has arrived.
#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace search {

#if defined(__SANITIZE_THREAD__)
inline constexpr char kHandOver = 0;
#endif

inline void handOver()
{
#if defined(__SANITIZE_THREAD__)
    __tsan_release(const_cast<char *>(&kHandOver));
#endif
}

inline void takeOver()
{
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(const_cast<char *>(&kHandOver));
#endif
}

} // namespace search
