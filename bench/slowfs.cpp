// A folder shown again through a user-space file system that answers late,
// as a share across a slow network does: every look-up of a drawing (what a
// `stat` asks) waits --stat-us microseconds, every open of one --open-us,
// before it is answered. Folders answer at once. Read-only.
//
//   bench_slowfs FOLDER MOUNTPOINT --stat-us N --open-us N
//
// Runs in the foreground until unmounted (fusermount -u MOUNTPOINT).
#define FUSE_USE_VERSION 26
#include <fuse.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

// What the file system shows, and how late it answers.
struct Share {
    std::string folder;
    long statUs = 0;
    long openUs = 0;
};

const Share &share() { return *static_cast<const Share *>(fuse_get_context()->private_data); }

void late(long us)
{
    if (us <= 0)
        return;
    timespec t{us / 1000000, (us % 1000000) * 1000};
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

int backing(const char *path, char *out)
{
    return std::snprintf(out, PATH_MAX, "%s%s", share().folder.c_str(), path) < PATH_MAX ? 0 : -ENAMETOOLONG;
}

int slow_getattr(const char *path, struct stat *st)
{
    char real[PATH_MAX];
    if (backing(path, real) < 0 || lstat(real, st) != 0)
        return -errno;
    if (S_ISREG(st->st_mode))
        late(share().statUs);
    return 0;
}

int slow_readlink(const char *path, char *buf, size_t size)
{
    char real[PATH_MAX];
    if (backing(path, real) < 0)
        return -ENAMETOOLONG;
    const ssize_t n = readlink(real, buf, size - 1);
    if (n < 0)
        return -errno;
    buf[n] = '\0';
    return 0;
}

int slow_readdir(const char *path, void *buf, fuse_fill_dir_t fill, off_t offset, struct fuse_file_info *fi)
{
    (void)offset;
    (void)fi;
    char real[PATH_MAX];
    if (backing(path, real) < 0)
        return -ENAMETOOLONG;
    DIR *dir = opendir(real);
    if (!dir)
        return -errno;
    for (struct dirent *e; (e = readdir(dir));) {
        struct stat st {};
        st.st_ino = e->d_ino;
        st.st_mode = mode_t(e->d_type) << 12;
        if (fill(buf, e->d_name, &st, 0))
            break;
    }
    closedir(dir);
    return 0;
}

int slow_open(const char *path, struct fuse_file_info *fi)
{
    char real[PATH_MAX];
    if (backing(path, real) < 0)
        return -ENAMETOOLONG;
    if ((fi->flags & O_ACCMODE) != O_RDONLY)
        return -EROFS;
    const int fd = open(real, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -errno;
    late(share().openUs);
    fi->fh = uint64_t(fd);
    return 0;
}

int slow_read(const char *path, char *buf, size_t size, off_t offset, struct fuse_file_info *fi)
{
    (void)path;
    const ssize_t n = pread(int(fi->fh), buf, size, offset);
    return n < 0 ? -errno : int(n);
}

int slow_release(const char *path, struct fuse_file_info *fi)
{
    (void)path;
    close(int(fi->fh));
    return 0;
}

int slow_statfs(const char *path, struct statvfs *st)
{
    (void)path;
    return statvfs(share().folder.c_str(), st) == 0 ? 0 : -errno;
}

int slow_access(const char *path, int mask)
{
    char real[PATH_MAX];
    if (backing(path, real) < 0)
        return -ENAMETOOLONG;
    if (mask & W_OK)
        return -EROFS;
    return access(real, mask) == 0 ? 0 : -errno;
}

static long argument(int argc, char **argv, const char *name)
{
    for (int i = 3; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0)
            return std::atol(argv[i + 1]);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FOLDER MOUNTPOINT --stat-us N --open-us N\n", argv[0]);
        return 2;
    }
    Share shown{argv[1], argument(argc, argv, "--stat-us"), argument(argc, argv, "--open-us")};
    fuse_operations ops {};
    ops.getattr = slow_getattr;
    ops.readlink = slow_readlink;
    ops.readdir = slow_readdir;
    ops.open = slow_open;
    ops.read = slow_read;
    ops.release = slow_release;
    ops.statfs = slow_statfs;
    ops.access = slow_access;
    // No name is remembered (each look-up of a drawing reaches this program
    // and waits); what a look-up answered is kept for the `stat` that asked
    // for it, so one `stat` waits once. Contents are kept in the page cache.
    std::vector<std::string> words{argv[0], argv[2], "-f", "-o",
                                   "ro,entry_timeout=0,negative_timeout=0,attr_timeout=1,kernel_cache,fsname=slowfs"};
    std::vector<char *> fuseArgs;
    for (std::string &word : words)
        fuseArgs.push_back(word.data());
    return fuse_main(int(fuseArgs.size()), fuseArgs.data(), &ops, &shown);
}
