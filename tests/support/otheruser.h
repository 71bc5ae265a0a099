#pragma once
// A check run by a user without root's rights: root reads a file of mode
// 000 and writes a read-only folder all the same, so a test of what the
// program does when it cannot runs the program's part as "nobody" when the
// tests run as root. The check runs in a child process and its result is
// the child's exit status; a check that fails says why on stderr.
//
// The folders the check uses must be reachable by that user: see
// openToOthers().
#include <QFile>
#include <QString>

#include <functional>
#include <vector>

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

inline bool runAsOtherUser(const std::function<bool()> &check)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::geteuid() == 0) {
            const passwd *nobody = ::getpwnam("nobody");
            if (!nobody || ::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0
                || ::setuid(nobody->pw_uid) != 0)
                ::_exit(2);
        }
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs `check` in a child as user `uid` with the primary group `gid` and the
// supplementary `groups` (ids that need no account), as a colleague sharing
// a folder by group would. Only root can become another user: callers skip
// without it.
inline bool runAsUser(uid_t uid, gid_t gid, const std::vector<gid_t> &groups, const std::function<bool()> &check)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::setgroups(groups.size(), groups.data()) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
            ::_exit(2);
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Lets other users into `folder` (and, when `writable`, write there).
inline bool openToOthers(const QString &folder, bool writable)
{
    using P = QFileDevice;
    P::Permissions all = P::ReadOwner | P::WriteOwner | P::ExeOwner | P::ReadGroup | P::ExeGroup | P::ReadOther | P::ExeOther;
    if (writable)
        all |= P::WriteGroup | P::WriteOther;
    return QFile::setPermissions(folder, all);
}
