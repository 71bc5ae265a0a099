#pragma once
// A monotonic clock that moves only when the test moves it: the main
// window times the user's gestures by it (handed to it in its state,
// platform::kept<Quorvel>().gestureClock, before the window is made), and a
// write's bar the time it has waited for another writer's lock (read on the
// writer's thread too), so a test passes "a second later" without waiting
// one.
#include <atomic>
#include <chrono>
#include <functional>

class SteppedClock {
public:
    // A browse::GestureClock, or a platform::WaitClock: the same function.
    std::function<std::chrono::steady_clock::time_point()> clock()
    {
        return [this] { return m_now.load(); };
    }
    void pass(std::chrono::milliseconds time) { m_now = m_now.load() + time; }

private:
    std::atomic<std::chrono::steady_clock::time_point> m_now{std::chrono::steady_clock::now()};
};
