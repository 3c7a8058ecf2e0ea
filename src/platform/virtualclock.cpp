#include "platform/virtualclock.h"

namespace zyr {

// Timers sit in a map keyed by (due time, id). fireNext takes the earliest one and moves now
// forward to it; advance, runPending, runUntil and step are loops over it.
TimerId VirtualClock::singleShot(std::int64_t ms, std::function<void()> fn) {
    const TimerId id = m_nextId++;
    // A negative delay counts as zero, so the timer is due at once.
    m_timers.emplace(std::make_pair(m_now + (ms < 0 ? 0 : ms), id), std::move(fn));
    return id;
}

void VirtualClock::cancel(TimerId id) {
    for (auto it = m_timers.begin(); it != m_timers.end(); ++it)
        if (it->first.second == id) {
            m_timers.erase(it);
            return;
        }
}

bool VirtualClock::fireNext(std::int64_t until) {
    if (m_timers.empty()) return false;
    auto it = m_timers.begin();
    if (it->first.first > until) return false;
    if (it->first.first > m_now) m_now = it->first.first;
    // The callback is moved out and its entry erased before it runs, so the callback may itself
    // start or cancel timers.
    auto fn = std::move(it->second);
    m_timers.erase(it);
    fn();
    return true;
}

void VirtualClock::advance(std::int64_t ms) {
    const std::int64_t until = m_now + ms;
    while (fireNext(until)) {
    }
    m_now = until;
}

void VirtualClock::runPending() {
    while (fireNext(m_now)) {
    }
}

bool VirtualClock::runUntil(const std::function<bool()>& done, std::int64_t limitMs) {
    const std::int64_t until = m_now + limitMs;
    while (!done()) {
        if (!fireNext(until)) break;
    }
    return done();
}

} // namespace zyr
