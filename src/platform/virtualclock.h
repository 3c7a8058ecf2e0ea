#pragma once
// A clock whose time moves only when told: timers fire in time order (ties in the order they
// were started) while `advance`/`runUntil` moves the time forward.

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

#include "platform/clock.h"

namespace zyr {

class VirtualClock final : public Clock {
public:
    std::int64_t nowMs() const override { return m_now; }
    TimerId singleShot(std::int64_t ms, std::function<void()> fn) override;
    void cancel(TimerId id) override;

    /// Moves time forward by `ms`, firing every timer that falls due on the way.
    void advance(std::int64_t ms);
    /// Fires timers in order until `done()` is true or no timer is left or `limitMs` of
    /// virtual time has passed. Returns done().
    bool runUntil(const std::function<bool()>& done, std::int64_t limitMs = 24LL * 3600 * 1000);
    /// Fires all timers due now (zero-delay work) without moving time.
    void runPending();
    /// Fires the next timer, moving time forward to it. False when none is left.
    bool step() { return fireNext(INT64_MAX); }
    bool hasPending() const { return !m_timers.empty(); }

private:
    bool fireNext(std::int64_t until);
    std::int64_t m_now = 0;
    TimerId m_nextId = 1;
    // key: (due time, id) so equal times fire in start order
    std::map<std::pair<std::int64_t, TimerId>, std::function<void()>> m_timers;
};

} // namespace zyr
