#pragma once
// Files as the first reader of the day meets them: dropped from the page
// cache (posix_fadvise DONTNEED needs no special rights; mincore checks
// that no page stayed).
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

// Pages of the file still in memory.
inline qint64 residentPages(int fd, qint64 size)
{
    if (size == 0)
        return 0;
    void *map = mmap(nullptr, size_t(size), PROT_READ, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED)
        return -1;
    const long page = sysconf(_SC_PAGESIZE);
    std::vector<unsigned char> flags(size_t((size + page - 1) / page));
    qint64 resident = -1;
    if (mincore(map, size_t(size), flags.data()) == 0) {
        resident = 0;
        for (unsigned char f : flags)
            resident += f & 1;
    }
    munmap(map, size_t(size));
    return resident;
}

// Drops the file from the page cache; false if pages stayed. A read-ahead
// still under way can bring pages back, so it tries a few times.
inline bool dropFromCache(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    const qint64 size = lseek(fd, 0, SEEK_END);
    bool dropped = false;
    for (int attempt = 0; attempt < 50 && !dropped; ++attempt) {
        if (attempt)
            usleep(200);
        dropped = posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0 && residentPages(fd, size) == 0;
    }
    ::close(fd);
    return dropped;
}

