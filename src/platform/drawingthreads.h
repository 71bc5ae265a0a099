#pragma once
// Qt's drawing hands a fill taller than about a hundred rows to the
// application's shared thread pool, in slices, and waits for them. The
// program's controls are a few hundred pixels tall, so a slice is a few
// microseconds of work, while the pool starts a thread a processor at the
// first such fill (which the window's first paint would wait for) and
// again after each half minute without one, and wakes them all at each.
// One shared thread, kept for good, paints the same at a fraction of the
// cost. The program's own work off the window's thread never runs here:
// it runs as jobs, on the one pool of jobs::Jobs.
namespace platform {

// Set once, before the first window is painted.
void keepOneSharedThread();

} // namespace platform
