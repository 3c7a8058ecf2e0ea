#pragma once
// The simulated receiver as it runs: it scans its channels, searches, holds a channel or
// follows a trunk system, stops on the transmissions of a scenario, and answers the queries
// of Virtual Control ("LCD", "SQ", "SG", "MD", "TB") from that state. Key commands change
// the mode (SCAN, SEARCH, HOLD, TRUNK), RESUME skips a call and Lock Out locks out the
// channel, frequency or talkgroup. Everything else is left to the memory and menu model.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "link/commands.h"
#include "sim/scenario.h"
#include "sim/simreceiver.h"

namespace zyr {

class SimLive {
public:
    /// `nowMs` is the time line of the scenario (virtual in tests, the wall clock in
    /// zyr250-sim). The receiver must outlive this object.
    SimLive(SimReceiver& receiver, std::function<std::int64_t()> nowMs);
    ~SimLive();
    SimLive(const SimLive&) = delete;
    SimLive& operator=(const SimLive&) = delete;

    /// Programs the scenario's channels and bank tags, takes its start mode and starts its
    /// clock now.
    void setScenario(const Scenario& sc);
    /// Plays the scenario again every `periodMs` (0: once); each round hears every call anew.
    void setRepeat(std::int64_t periodMs) { m_repeatMs = periodMs; }
    /// The answer to a command line, or nothing to leave it to the receiver's model.
    std::optional<std::string> handle(std::string_view line);

    SimMode mode() const { return m_mode; }
    bool holding() const { return m_hold; }
    /// Milliseconds since the scenario (or its present round) started.
    std::int64_t elapsedMs() const {
        const std::int64_t t = m_now() - m_startMs;
        return m_repeatMs > 0 ? t % m_repeatMs : t;
    }
    /// The four display lines as the receiver shows them now.
    std::array<LcdLine, 4> display();
    /// Squelch open.
    bool busy();

private:
    struct Heard {
        const ScenarioEvent* event = nullptr;
        int channel = 0; // memory channel (scan, manual)
        std::string frequency;
    };
    Heard heard();
    std::string modeNumber();
    void onKey(int code, bool held);

    SimReceiver& m_rx;
    std::function<std::int64_t()> m_now;
    std::int64_t m_startMs = 0;
    std::int64_t m_repeatMs = 0;
    std::int64_t m_round = 0;
    Scenario m_scenario;
    SimMode m_mode = SimMode::Scan;
    bool m_hold = false;
    std::string m_searchFrequency = "04200000";
    std::set<const ScenarioEvent*> m_skipped;
    std::set<std::string> m_lockedFrequencies;
    std::set<std::string> m_lockedTalkgroups;
};

} // namespace zyr
