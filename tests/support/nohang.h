#pragma once
// For a step that may wait for ever (opening a pipe put where a file
// belongs): the step runs in a forked copy of the test, which a timer ends,
// so a step that hangs fails the test instead of hanging the suite.
#include <functional>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

// Runs `step` in a child and whether it returned true within `seconds`.
inline bool passesWithoutHanging(const std::function<bool()> &step, unsigned seconds = 20)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(seconds);
        ::_exit(step() ? 0 : 1);
    }
    int status = 0;
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
