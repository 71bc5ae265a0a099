#pragma once
// System calls answered by the kernel without being made, for a process that
// stands for the client of a weak share or a failing disk. From the call on,
// the whole process (and whatever it starts) is affected for good: a test
// runs it in a child, or in a test program of its own.
#include "syscallfilter.h"

#include <cerrno>
#include <cstddef>

#include <fcntl.h>

// Every byte-range lock asked for is answered with `error`, never taken.
// ENOLCK is a share mounted without locks, which refuses them; 0 is one that
// keeps them for each machine alone, so that every writer is told it holds
// the lock whatever the others hold.
inline bool answerLocksWith(int error)
{
    return filterSystemCalls({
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
    return filterSystemCalls({
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __u32(call), 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | __u32(error)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    });
}

// The process is killed (SIGSYS) as it makes the system call `call`: a
// writer that dies at that point of its work, whatever it was doing.
inline bool killedAtCall(long call)
{
    return filterSystemCalls({
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __u32(call), 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    });
}
