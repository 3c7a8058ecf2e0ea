#pragma once
// How busy each frequency and talkgroup has been over the last hour, for the activity view
// of the History: one hit per transmission (the squelch opening on a frequency, or a new
// talkgroup while a trunk system is followed). A squelch that drops for a moment inside the
// same call is not a new hit.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "vc/receiverview.h"

namespace zyr::vc {

struct ActivityCount {
    std::string key; // "154.4300" or "TG 1234"
    int hits = 0;
    bool operator==(const ActivityCount&) const = default;
};

/// What the receiver is hearing now, as the activity view names it ("" when nothing).
std::string activityKey(const ReceiverView& v);

class Activity {
public:
    static constexpr std::int64_t kHourMs = 3'600'000;
    /// A squelch gap shorter than this on the same frequency or talkgroup is the same call.
    static constexpr std::int64_t kSameCallMs = 2000;

    explicit Activity(std::int64_t windowMs = kHourMs) : m_windowMs(windowMs) {}

    /// Every decoded poll reply.
    void observe(const ReceiverView& v, std::int64_t nowMs);
    /// One hit on `key` at `nowMs`.
    void addHit(const std::string& key, std::int64_t nowMs);
    /// Hits within the window that ends at `nowMs`, most first (equal counts by name), at
    /// most `limit` rows.
    std::vector<ActivityCount> counts(std::int64_t nowMs, std::size_t limit = 10) const;
    /// Hits within the window over all keys.
    int total(std::int64_t nowMs) const;
    void clear();

private:
    void prune(std::int64_t nowMs);

    std::int64_t m_windowMs;
    std::deque<std::pair<std::int64_t, std::string>> m_hits; // oldest first
    std::string m_current;                                   // heard at the last poll
    std::string m_lastKey;                                   // last call counted
    std::int64_t m_lastHeardMs = 0;
};

} // namespace zyr::vc
