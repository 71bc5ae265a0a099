#pragma once
// The monotonic clock that times the user's gestures against the refreshes
// they did not ask for. The window hands it to the browser; a test hands
// in one it moves itself, so that no test waits a second.
#include <chrono>
#include <functional>

namespace browse {

using GestureClock = std::function<std::chrono::steady_clock::time_point()>;

inline GestureClock steadyClock()
{
    return [] { return std::chrono::steady_clock::now(); };
}

} // namespace browse
