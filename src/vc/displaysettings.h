#pragma once
// The display font and colours of Virtual Control in the per-user settings (application
// "TovegZYR250", section "VirtualControl"), and the recording AutoStart flag in the registry
// key of the program ("audiostart=", stored with the filler "x"). Colours are the stored
// numbers: red in the low byte, then green, then blue.

#include <cstdint>
#include <string>

#include "platform/usersettings.h"

namespace zyr::vc {

constexpr std::uint32_t kCyan = 0xFFFF00; // 16776960
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kDarkGrey = 0x404040;   // 4210752
constexpr std::uint32_t kMarkerGrey = 0x808080; // 8421504, inactive bank markers

struct DisplaySettings {
    std::string fontName = "Terminal";
    int fontSize = 24;
    bool bold = true;
    std::uint32_t textColour = kCyan;
    std::uint32_t textBackground = kBlack;
    std::uint32_t windowBackground = kDarkGrey;
    /// "Default": the three colours back to cyan, black and dark grey.
    void resetColours() {
        textColour = kCyan;
        textBackground = kBlack;
        windowBackground = kDarkGrey;
    }
};

/// Stored values, a name shorter than 4 characters replaced by "Terminal", the size clamped
/// to 8..24.
DisplaySettings readDisplaySettings(const UserSettings& s);
/// Writes every value ("color4" takes the text colour).
void writeDisplaySettings(UserSettings& s, const DisplaySettings& d);

bool readAudioStart(const UserSettings& s);
void writeAudioStart(UserSettings& s, bool on);

} // namespace zyr::vc
