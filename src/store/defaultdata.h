#pragma once
// `DefaultChannelData`: values written into a row after every accepted frequency.
// Index: 0 Trunk, 1 Delay Time (index into the model's delay list), 2 Beep Alert,
// 3 PL/DPL (never applied), 4 Lockout, 5 Attenuator, 6 Record Out (BC785D layout);
// 7..10 are kept in defdata.ini only.

#include <array>

namespace zyr {

struct DefaultChannelData {
    std::array<int, 11> enabled{1, 1, 1, 0, 1, 1, 0, 0, 0, 0, 0};
    std::array<int, 11> values{0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    bool operator==(const DefaultChannelData&) const = default;
};

} // namespace zyr
