#pragma once
// Every wait, timer and watchdog of the link and Virtual Control goes through this clock.
// The Qt clock runs on the event loop; tests use VirtualClock, in which a transfer with its
// real delays runs in milliseconds and deterministically.

#include <cstdint>
#include <functional>

namespace zyr {

using TimerId = std::uint64_t;

class Clock {
public:
    virtual ~Clock() = default;
    /// Milliseconds since an arbitrary start.
    virtual std::int64_t nowMs() const = 0;
    /// Calls `fn` once after `ms` milliseconds (0 = as soon as the loop is free).
    virtual TimerId singleShot(std::int64_t ms, std::function<void()> fn) = 0;
    /// Cancels a pending timer; unknown or fired ids are ignored.
    virtual void cancel(TimerId id) = 0;
};

} // namespace zyr
