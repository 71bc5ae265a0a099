#pragma once
// A second process of the running test program, for what only two programs
// at once can show (locks, files changed behind a window's back). The test's
// main() runs the child mode named by the first argument; parent and child
// keep in step by lines on the child's output and input, never by waiting
// a guessed time.
#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QStringList>

#include <cstdio>

#include <sys/wait.h>
#include <unistd.h>

// The number of a process of this machine that has ended: what a writer
// killed meanwhile leaves in its files' names.
inline qint64 endedProcess()
{
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

// In a child: tells the parent `line` at once.
inline void say(const char *line)
{
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// In a child: waits for the parent's next line (false when it has gone).
inline bool hear()
{
    char line[64];
    return std::fgets(line, sizeof line, stdin) != nullptr;
}

// In the parent: a child of this test program, started in one mode.
struct Child {
    QProcess process;
    explicit Child(const QStringList &args) { process.start(QCoreApplication::applicationFilePath(), args); }
    // This test program started by `program` with `args` (a tool that sets
    // up what it runs in, then runs it).
    Child(const QString &program, const QStringList &args) { process.start(program, args); }
    ~Child()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;

    // Waits for the child to say `word`: the handshake, not a guess at its speed.
    bool says(const QByteArray &word)
    {
        while (!process.canReadLine()) {
            if (!process.waitForReadyRead(60000))
                return false;
        }
        return process.readLine().trimmed() == word;
    }
    // Lets a child waiting in hear() go on.
    void tell() { process.write("go\n"); process.waitForBytesWritten(); }
    bool succeeds()
    {
        // It may have ended already, while the caller's event loop ran.
        const bool ended = process.state() == QProcess::NotRunning || process.waitForFinished(120000);
        return ended && process.error() != QProcess::FailedToStart && process.exitStatus() == QProcess::NormalExit
            && process.exitCode() == 0;
    }
};
