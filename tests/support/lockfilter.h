#pragma once
// System calls answered by the kernel without being made, for a process that
// stands for the client of a weak share or a failing disk. From the call on,
// the whole process (and whatever it starts) is affected for good: a test
// runs it in a child, or in a test program of its own.
#include <cerrno>
#include <cstddef>
#include <vector>

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace filtered {

#if defined(__x86_64__)
constexpr __u32 kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr __u32 kArch = AUDIT_ARCH_AARCH64;
#else
constexpr __u32 kArch = 0;
#endif

// Installs `rules`, which look at the call from its number on and end in a
// return, after the check that the call is of this machine's kind. False
// where the system does not let a process filter its calls.
inline bool install(std::vector<sock_filter> rules)
{
    if (!kArch)
        return false;
    std::vector<sock_filter> code{
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
    };
    code.insert(code.end(), rules.begin(), rules.end());
    sock_fprog program{static_cast<unsigned short>(code.size()), code.data()};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0
        && ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &program) == 0;
}

} // namespace filtered

// Every byte-range lock asked for is answered with `error`, never taken.
// ENOLCK is a share mounted without locks, which refuses them; 0 is one that
// keeps them for each machine alone, so that every writer is told it holds
// the lock whatever the others hold.
inline bool answerLocksWith(int error)
{
    return filtered::install({
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_fcntl, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[1])),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, F_OFD_SETLK, 3, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, F_OFD_SETLKW, 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, F_SETLK, 1, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, F_SETLKW, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | __u32(error)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    });
}

// The system call `call` (SYS_fsync, say) is answered with `error`, whatever
// its arguments.
inline bool answerCallWith(long call, int error)
{
    return filtered::install({
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __u32(call), 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | __u32(error)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    });
}
