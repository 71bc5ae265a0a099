// A share that answers late, for the window benchmarks: preloaded
// (LD_PRELOAD), it holds every open of a drawing (a name ending in ".dwg")
// QUORVEL_LATE_OPEN_US microseconds before the open is made. Without that
// variable it changes nothing.
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <time.h>

extern "C" {

namespace {
// Sleeps the time set in QUORVEL_LATE_OPEN_US when the path ends in ".dwg", in any letter case;
// otherwise returns at once.
void holdIfDrawing(const char *path)
{
    const char *late = getenv("QUORVEL_LATE_OPEN_US");
    // A null path counts as length 0 and is never held.
    const size_t n = path ? strlen(path) : 0;
    // The n < 4 test keeps path + n - 4 inside the string.
    if (!late || n < 4 || strcasecmp(path + n - 4, ".dwg") != 0)
        return;
    const long us = atol(late);
    // Splits microseconds into seconds and nanoseconds: 2500000 gives {2, 500000000}.
    timespec t = {us / 1000000, (us % 1000000) * 1000};
    // When a signal interrupts nanosleep, it writes the time still left into t, so the loop sleeps
    // only that rest until it returns 0.
    while (nanosleep(&t, &t) != 0) {
    }
}

mode_t modeOf(int flags, va_list args)
{
    // The variadic mode is read, as an int, only when O_CREAT or O_TMPFILE asks for one; otherwise
    // 0 is passed on.
    return (flags & (O_CREAT | O_TMPFILE)) ? mode_t(va_arg(args, int)) : 0;
}
} // namespace

// Defines a replacement for the named function: the next definition after this library is found
// with dlsym(RTLD_NEXT) on the first call and kept in a static, then called with the same path,
// flags and mode after any hold.
#define LATE_OPEN(name)                                                    \
    int name(const char *path, int flags, ...)                             \
    {                                                                      \
        static int (*real)(const char *, int, ...);                        \
        if (!real)                                                         \
            real = (int (*)(const char *, int, ...))dlsym(RTLD_NEXT, #name); \
        va_list args;                                                      \
        va_start(args, flags);                                             \
        const mode_t mode = modeOf(flags, args);                           \
        va_end(args);                                                      \
        holdIfDrawing(path);                                               \
        return real(path, flags, mode);                                    \
    }

// The same for the forms that take a directory descriptor first, which is passed on unchanged;
// only the path's ending decides the hold.
#define LATE_OPENAT(name)                                                         \
    int name(int dir, const char *path, int flags, ...)                           \
    {                                                                             \
        static int (*real)(int, const char *, int, ...);                          \
        if (!real)                                                                \
            real = (int (*)(int, const char *, int, ...))dlsym(RTLD_NEXT, #name); \
        va_list args;                                                             \
        va_start(args, flags);                                                    \
        const mode_t mode = modeOf(flags, args);                                  \
        va_end(args);                                                             \
        holdIfDrawing(path);                                                      \
        return real(dir, path, flags, mode);                                      \
    }

// Inside extern "C" the names stay unmangled, so these four override the C library's open, open64,
// openat and openat64.
LATE_OPEN(open)
LATE_OPEN(open64)
LATE_OPENAT(openat)
LATE_OPENAT(openat64)
}
