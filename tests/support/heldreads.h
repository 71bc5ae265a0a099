#pragma once
// A share that has not answered yet, for a component that calls a hook on
// its reading thread before each drawing it reads: the test holds the reads
// of the drawings it names and lets them go when it likes.
#include <QString>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>

// Holds every read of a drawing in `held` until release(), and knows which
// reads are being held.
class HeldReads {
public:
    void hold(const QStringList &paths)
    {
        const std::lock_guard lock(m_mutex);
        m_held = {paths.begin(), paths.end()};
        m_changed.notify_all();   // reads no longer held go on
    }
    void release() { hold({}); }
    void operator()(const QString &path)
    {
        std::unique_lock lock(m_mutex);
        if (m_held.count(path) == 0)
            return;
        m_inside.insert(path);
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_held.count(path) == 0; });
        m_inside.erase(m_inside.find(path));
        m_changed.notify_all();
    }
    // Waits until `holding` says yes of the reads held; false after a minute.
    bool waitUntil(const std::function<bool(const std::multiset<QString> &)> &holding)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::minutes(1), [&] { return holding(m_inside); });
    }

private:
    // The standard library's own (the thread sanitizer sees their waits).
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::set<QString> m_held;
    std::multiset<QString> m_inside;
};

inline bool anyHeld(const std::multiset<QString> &inside) { return !inside.empty(); }
