#pragma once
// A scripted traffic scenario for the simulated receiver: which channels it holds, the mode
// it starts in, and at which moments which transmissions are on the air.
//
// Text format, one statement a line; "#" starts a comment, blank lines are ignored, words
// are separated by blanks, times are seconds from the start (decimals allowed):
//
//   mode scan|search|manual|trunk          the receiver's mode at the start (default scan)
//   channel N FREQ [FM|WFM|AM|NFM] [TAG]   program memory channel N (1..1000) before the start;
//                                          the rest of the line is the channel's tag
//   banktag B TAG                          tag of bank B (1..10)
//   at T for D WHERE [SUBTONE] [TALKGROUP] [bank B] [enc]
//       WHERE      freq FREQ | channel N
//       SUBTONE    ctcss TONE (e.g. 100.0) | dcs CODE (e.g. 023)
//       TALKGROUP  motorola ID | edacs ID | ltr ID | p25 ID   (heard in trunk mode, bank B)
//   A conventional call is heard in scan mode when a channel holds its frequency (and is
//   not locked out), in manual mode on the channel held, in search mode between 420 and
//   430 MHz.
//       enc        the call is encrypted (the display shows "ENC")
//
// Example:
//   channel 101 154.4300 NFM POLICE
//   at 2 for 3 channel 101 ctcss 100.0
//   at 8 for 2 freq 851.0125 motorola 1234 bank 3

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zyr {

enum class SimMode { Scan, Search, Manual, Trunk };
enum class SimTrunkSystem { None, Motorola, Edacs, Ltr, P25 };

struct ScenarioChannel {
    int channel = 0;
    std::string frequency; // wire digits
    int mode = 0;          // 0 FM, 1 WFM, 2 AM, 3 NFM
    std::string tag;
};

struct ScenarioEvent {
    std::int64_t startMs = 0;
    std::int64_t durationMs = 0;
    std::string frequency; // wire digits; empty when given by channel
    int channel = 0;       // 0 when given by frequency
    std::string ctcss;     // "100.0"
    std::string dcs;       // "023"
    SimTrunkSystem system = SimTrunkSystem::None;
    std::string talkgroup;
    int bank = 1;
    bool encrypted = false;

    bool activeAt(std::int64_t ms) const { return ms >= startMs && ms < startMs + durationMs; }
};

struct Scenario {
    SimMode startMode = SimMode::Scan;
    std::vector<ScenarioChannel> channels;
    std::vector<std::pair<int, std::string>> bankTags; // bank 1..10, tag
    std::vector<ScenarioEvent> events;
};

/// Parses a scenario; nothing (and `error` = "line N: ...") when a line is not understood.
std::optional<Scenario> parseScenario(std::string_view text, std::string* error = nullptr);
std::optional<Scenario> loadScenario(const std::filesystem::path& path,
                                     std::string* error = nullptr);

} // namespace zyr
