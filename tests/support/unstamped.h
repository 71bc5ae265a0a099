#pragma once
// A colleague's rewrite of a file in place that its times do not show.
//
// On a file system that keeps times to the second (ext4 with small inodes,
// FAT, many network shares), a rewrite of the same size within the second
// of a read leaves the file's size and times, and so its whole stamp, as
// they were. The same happens on any file system to a rewrite through a
// shared mapping of the file: the kernel stamps a mapped page when it is
// first written, not at each write after. So the file is mapped and each
// page written once as it is (stamped now) before the window reads it; the
// rewrite afterwards changes the bytes and not the times.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

class UnstampedRewrite {
public:
    explicit UnstampedRewrite(const QString &path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC))
    {
        struct stat st {};
        if (m_fd < 0 || ::fstat(m_fd, &st) != 0 || st.st_size == 0)
            return;
        void *at = ::mmap(nullptr, size_t(st.st_size), PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, 0);
        if (at == MAP_FAILED)
            return;
        m_bytes = static_cast<char *>(at);
        m_size = st.st_size;
        const long page = ::sysconf(_SC_PAGESIZE);
        for (qint64 i = 0; i < m_size; i += page) {
            volatile char *byte = m_bytes + i;
            *byte = *byte;
        }
    }
    ~UnstampedRewrite()
    {
        if (m_bytes)
            ::munmap(m_bytes, size_t(m_size));
        if (m_fd >= 0)
            ::close(m_fd);
    }
    UnstampedRewrite(const UnstampedRewrite &) = delete;
    UnstampedRewrite &operator=(const UnstampedRewrite &) = delete;

    // Puts `data`, of the file's size, in the file's place; true when the
    // file's times are as they were before (false where this file system
    // stamps every write through a mapping, or `data` is not of that size).
    bool rewrite(const QByteArray &data)
    {
        struct stat before {};
        struct stat after {};
        if (!m_bytes || data.size() != m_size || ::fstat(m_fd, &before) != 0)
            return false;
        std::memcpy(m_bytes, data.constData(), size_t(m_size));
        return ::fstat(m_fd, &after) == 0 && sameTime(before.st_mtim, after.st_mtim)
            && sameTime(before.st_ctim, after.st_ctim);
    }

private:
    static bool sameTime(const timespec &a, const timespec &b)
    {
        return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    }

    int m_fd;
    char *m_bytes = nullptr;
    qint64 m_size = 0;
};
