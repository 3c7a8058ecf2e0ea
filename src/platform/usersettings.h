#pragma once
// The per-user settings store: string values found by application key, section and name
// (the registry on Windows, native settings elsewhere). Application keys in use:
// "TovegZYR250" (section "model", "VirtualControl"), "Software\\Toveg\\ZYR250P" (section
// "settings") and "Software\\Toveg\\Nerofeed" (section "settings").
//
// Raw registry string values (the "Software\\..." keys) are stored as the value followed by
// the filler character "x" and read back without their last character; see
// `setRegistryString` and `registryString`.

#include <optional>
#include <string>
#include <string_view>

namespace zyr {

class UserSettings {
public:
    virtual ~UserSettings() = default;

    /// The stored value; nullopt when absent.
    virtual std::optional<std::string> value(std::string_view app, std::string_view section,
                                             std::string_view name) const = 0;
    virtual void setValue(std::string_view app, std::string_view section, std::string_view name,
                          std::string_view value) = 0;
    /// Writes pending values to their backing store (no-op where writes are immediate).
    virtual void sync() {}

    /// GetSetting: the value, or `def` when absent.
    std::string get(std::string_view app, std::string_view section, std::string_view name,
                    std::string_view def = {}) const {
        auto v = value(app, section, name);
        return v ? *v : std::string(def);
    }
};

/// Registry filler convention: the value as stored ("value" + "x").
inline std::string registryEncode(std::string_view value) {
    return std::string(value) + "x";
}
/// The value without its last character (an empty text stays empty).
inline std::string registryDecode(std::string_view stored) {
    return std::string(stored.substr(0, stored.empty() ? 0 : stored.size() - 1));
}

/// Reads a raw registry string value: the decoded value, or `def` when absent.
inline std::string registryString(const UserSettings& s, std::string_view app,
                                  std::string_view section, std::string_view name,
                                  std::string_view def) {
    auto v = s.value(app, section, name);
    return v ? registryDecode(*v) : std::string(def);
}
/// Writes a raw registry string value with its filler.
inline void setRegistryString(UserSettings& s, std::string_view app, std::string_view section,
                              std::string_view name, std::string_view value) {
    s.setValue(app, section, name, registryEncode(value));
}

/// Application keys and sections of the program.
inline constexpr std::string_view kAppKeyZyr = "TovegZYR250";
inline constexpr std::string_view kSectionModel = "model";
inline constexpr std::string_view kAppKeyZyrRegistry = "Software\\Toveg\\ZYR250P";
inline constexpr std::string_view kAppKeyNerofeed = "Software\\Toveg\\Nerofeed";
inline constexpr std::string_view kSectionSettings = "settings";

} // namespace zyr
