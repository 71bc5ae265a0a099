#pragma once
// A writer whose chosen system calls the test answers, as a computer that
// stops answering stops it between two of its steps: the writer runs on a
// thread of its own, and each call it (or a thread it starts, its lock's
// renewal among them) makes of the numbers given is handed to the test
// before the kernel makes it (seccomp's user notification). The test says
// of each: made as asked, or answered with an error without being made; and
// while the test decides, that call waits, and with it every other handed
// call, so what the test does meanwhile (another computer's writes, the
// share's clock moved on) happens between two steps of the writer, exactly.
//
// The filter stays on the writer's thread and the threads it started, and
// ends with them; calls made after the writer ended fail (ENOSYS).
#include "syscallfilter.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <functional>
#include <future>
#include <initializer_list>
#include <thread>

#include <linux/seccomp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <unistd.h>

// What the test answers a call: 0 makes it as asked, an errno refuses it.
using CallAnswer = std::function<int(const seccomp_data &call)>;

// The file the open descriptor `fd` of this process is, by the path it had
// (also once removed).
inline QByteArray openFilePath(__u64 fd)
{
    QByteArray path = QFile::encodeName(QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd)));
    if (path.endsWith(" (deleted)"))
        path.chop(10);
    return path;
}

// Whether `call` writes to the open file named `name` (write, pwrite64).
inline bool writesTo(const seccomp_data &call, const QByteArray &name)
{
    return (call.nr == SYS_write || call.nr == SYS_pwrite64) && openFilePath(call.args[0]).endsWith("/" + name);
}

// Whether `call` renames something onto the name `name` (renameat,
// renameat2: the new name is its fourth argument, an address of this
// process).
inline bool renamesOnto(const seccomp_data &call, const QByteArray &name)
{
    return (call.nr == SYS_renameat || call.nr == SYS_renameat2)
        && QByteArray(reinterpret_cast<const char *>(call.args[3])) == name;
}

// Runs `writer` on a thread whose calls `calls` are answered by `answer`,
// on this thread, until the writer ends. False when the system does not let
// a thread hand its calls over (then the writer did not run).
inline bool runWithCallsAnswered(std::initializer_list<long> calls, const std::function<void()> &writer,
                                 const CallAnswer &answer)
{
    std::vector<sock_filter> code = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
    };
    for (const long call : calls) {
        code.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __u32(call), 0, 1));
        code.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF));
    }
    code.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    const int done = ::eventfd(0, EFD_CLOEXEC);
    std::promise<int> listening;
    std::thread thread([&] {
        sock_fprog program{static_cast<unsigned short>(code.size()), code.data()};
        const int listener = ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0
            ? int(::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_NEW_LISTENER, &program))
            : -1;
        listening.set_value(listener);
        if (listener >= 0)
            writer();
        ::eventfd_write(done, 1);
    });
    const int listener = listening.get_future().get();
    pollfd watched[2] = {{listener, POLLIN, 0}, {done, POLLIN, 0}};
    while (listener >= 0 && ::poll(watched, 2, -1) >= 0 && !(watched[1].revents & POLLIN)) {
        if (!(watched[0].revents & POLLIN))
            continue;
        seccomp_notif call {};
        if (::ioctl(listener, SECCOMP_IOCTL_NOTIF_RECV, &call) != 0)
            continue;   // its thread ended meanwhile
        const int error = answer(call.data);
        seccomp_notif_resp response {};
        response.id = call.id;
        response.error = error ? -error : 0;
        response.val = error ? -1 : 0;
        response.flags = error ? 0 : SECCOMP_USER_NOTIF_FLAG_CONTINUE;
        ::ioctl(listener, SECCOMP_IOCTL_NOTIF_SEND, &response);
    }
    thread.join();
    if (listener >= 0)
        ::close(listener);
    ::close(done);
    return listener >= 0;
}
