/*
 * Reads and writes the Virtual Control font and colours as text values in the "VirtualControl"
 * section of the user settings. Numbers are parsed with a default kept for missing, empty or
 * non-numeric values. The audio-start flag goes through registryString and setRegistryString
 * instead.
 */
#include "vc/displaysettings.h"

#include <algorithm>
#include <cstdlib>

namespace zyr::vc {

namespace {

constexpr std::string_view kSection = "VirtualControl";

long number(const UserSettings& s, std::string_view name, long def) {
    const auto v = s.value(kAppKeyZyr, kSection, name);
    // A missing or empty value gives the default.
    if (!v || v->empty()) return def;
    char* end = nullptr;
    const long n = std::strtol(v->c_str(), &end, 10);
    // Only text with no leading digits falls back, so "12abc" reads as 12.
    return end == v->c_str() ? def : n;
}

std::uint32_t colour(const UserSettings& s, std::string_view name, std::uint32_t def) {
    const long n = number(s, name, static_cast<long>(def));
    // Values outside 0..0xFFFFFF, such as -1, give the default.
    return n < 0 || n > 0xFFFFFF ? def : static_cast<std::uint32_t>(n);
}

} // namespace

DisplaySettings readDisplaySettings(const UserSettings& s) {
    DisplaySettings d;
    d.fontName = s.get(kAppKeyZyr, kSection, "Fontname", "Terminal");
    if (d.fontName.size() < 4) d.fontName = "Terminal";
    // Out-of-range sizes are clamped: 30 becomes 24 and 4 becomes 8.
    d.fontSize = static_cast<int>(std::clamp(number(s, "Fontsize", 24), 8L, 24L));
    // Any non-zero number counts as bold.
    d.bold = number(s, "Fontbold", 1) != 0;
    d.textColour = colour(s, "color1", kCyan);
    d.textBackground = colour(s, "color2", kBlack);
    d.windowBackground = colour(s, "color3", kDarkGrey);
    return d;
}

void writeDisplaySettings(UserSettings& s, const DisplaySettings& d) {
    s.setValue(kAppKeyZyr, kSection, "Fontname", d.fontName);
    s.setValue(kAppKeyZyr, kSection, "Fontsize", std::to_string(d.fontSize));
    s.setValue(kAppKeyZyr, kSection, "Fontbold", d.bold ? "1" : "0");
    s.setValue(kAppKeyZyr, kSection, "color1", std::to_string(d.textColour));
    s.setValue(kAppKeyZyr, kSection, "color2", std::to_string(d.textBackground));
    s.setValue(kAppKeyZyr, kSection, "color3", std::to_string(d.windowBackground));
    s.setValue(kAppKeyZyr, kSection, "color4", std::to_string(d.textColour));
}

bool readAudioStart(const UserSettings& s) {
    // Only the exact text "1" turns AutoStart on; anything else, including a missing value, is
    // off.
    return registryString(s, kAppKeyZyrRegistry, kSectionSettings, "audiostart=", "0") == "1";
}

void writeAudioStart(UserSettings& s, bool on) {
    setRegistryString(s, kAppKeyZyrRegistry, kSectionSettings, "audiostart=", on ? "1" : "0");
}

} // namespace zyr::vc
