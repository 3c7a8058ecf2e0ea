/*
 * Reduces each poll's ReceiverView to a key, either "TG id" or a frequency with leading zeros
 * stripped, and counts one hit per transmission. observe runs once per poll. It records a hit
 * through addHit only when the key is new, or when the same key returns after a gap of kSameCallMs
 * or more. Hits sit oldest first in a deque that observe and addHit trim to the window. counts and
 * total read the same deque and keep only hits inside the window ending at the given time.
 */
#include "vc/activity.h"

#include <algorithm>
#include <map>

namespace zyr::vc {

namespace {

std::string trimmed(const std::string& s) {
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// "0154.4300" -> "154.4300"; "" when the text is no frequency above 0.
std::string frequencyKey(const std::string& text) {
    std::string t = trimmed(text);
    // Without a '.', the text is taken as no frequency, so "" comes back.
    if (t.empty() || t.find('.') == std::string::npos) return {};
    bool nonZero = false;
    for (char c : t) {
        if (c != '.' && (c < '0' || c > '9')) return {};
        if (c >= '1' && c <= '9') nonZero = true;
    }
    // An all-zero text such as "000.0000" is no frequency.
    if (!nonZero) return {};
    // Leading zeros are dropped, but one is kept before the point: "000.5" becomes "00.5", then
    // "0.5".
    while (t.size() > 1 && t[0] == '0' && t[1] != '.')
        t.erase(0, 1);
    return t;
}

} // namespace

std::string activityKey(const ReceiverView& v) {
    if (!v.busy) return {};
    if (v.trunkIdMode) {
        if (!v.idValid) return {};
        const std::string id = trimmed(v.idText);
        return id.empty() ? std::string() : "TG " + id;
    }
    return frequencyKey(v.frequencyText);
}

void Activity::observe(const ReceiverView& v, std::int64_t nowMs) {
    const std::string key = activityKey(v);
    if (!key.empty()) {
        // The call continues if the key was heard at the last poll, or if it returns quickly.
        // Example: heard at 10000, silent at 10500, back at 11500; 1500 < 2000, so no new hit.
        const bool sameCall =
            key == m_current || (key == m_lastKey && nowMs - m_lastHeardMs < kSameCallMs);
        if (!sameCall) addHit(key, nowMs);
        m_lastKey = key;
        m_lastHeardMs = nowMs;
    }
    // A silent poll sets this to "", so the next hit on the same key has to pass the time test.
    m_current = key;
    prune(nowMs);
}

void Activity::addHit(const std::string& key, std::int64_t nowMs) {
    m_hits.emplace_back(nowMs, key);
    prune(nowMs);
}

void Activity::prune(std::int64_t nowMs) {
    // This removes hits at or before the window start. counts and total use the matching strict
    // '>', so an entry is dropped exactly when it stops counting.
    while (!m_hits.empty() && m_hits.front().first <= nowMs - m_windowMs)
        m_hits.pop_front();
}

std::vector<ActivityCount> Activity::counts(std::int64_t nowMs, std::size_t limit) const {
    std::map<std::string, int> byKey;
    for (const auto& [t, key] : m_hits)
        if (t > nowMs - m_windowMs && t <= nowMs) ++byKey[key];
    std::vector<ActivityCount> out;
    out.reserve(byKey.size());
    for (const auto& [key, n] : byKey)
        out.push_back({key, n});
    // stable_sort keeps the map's alphabetical order among equal counts.
    std::stable_sort(out.begin(), out.end(), [](const ActivityCount& a, const ActivityCount& b) {
        return a.hits > b.hits;
    });
    if (out.size() > limit) out.resize(limit);
    return out;
}

int Activity::total(std::int64_t nowMs) const {
    int n = 0;
    for (const auto& h : m_hits)
        if (h.first > nowMs - m_windowMs && h.first <= nowMs) ++n;
    return n;
}

void Activity::clear() {
    m_hits.clear();
    m_current.clear();
    m_lastKey.clear();
    m_lastHeardMs = 0;
}

} // namespace zyr::vc
