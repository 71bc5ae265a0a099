#pragma once
// For a step that may wait for ever on a pipe put where a file belongs: the
// step runs on the test's own thread, and if it has not returned within a
// while, a writer opens the pipe, which ends the wait (an empty read), so a
// step that hangs fails the test instead of hanging the suite. No copy of
// the test is forked: a copy made while another thread holds a lock would
// wait for it for ever.
//
//   PipeRescue rescue(pipe);
//   ... the step ...
//   QVERIFY2(!rescue.finish(), "the step waited on the pipe");
#include <QFile>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

class PipeRescue {
public:
    explicit PipeRescue(const QString &pipe, std::chrono::seconds after = std::chrono::seconds(20))
        : m_pipe(QFile::encodeName(pipe)), m_watch([this, after] { watch(after); })
    {
    }
    ~PipeRescue() { finish(); }
    PipeRescue(const PipeRescue &) = delete;
    PipeRescue &operator=(const PipeRescue &) = delete;

    // Ends the watch: whether the pipe had to be opened to end a wait on it.
    bool finish()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_changed.notify_all();
        if (m_watch.joinable())
            m_watch.join();
        return m_rescued;
    }

private:
    void watch(std::chrono::seconds after)
    {
        std::unique_lock lock(m_mutex);
        if (m_changed.wait_for(lock, after, [this] { return m_done; }))
            return;
        m_rescued = true;
        // Opened until the step returns: a reader that opens the pipe after
        // one opening is let go by the next.
        while (!m_changed.wait_for(lock, std::chrono::milliseconds(50), [this] { return m_done; })) {
            const int fd = ::open(m_pipe.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
        }
    }

    const QByteArray m_pipe;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_done = false;
    bool m_rescued = false;
    std::thread m_watch;
};
