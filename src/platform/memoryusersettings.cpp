/*
 * Keeps per-user settings in a std::map keyed by the triple of app, section and name. Every read,
 * write and removal builds its key through key(), so all three agree on which entry a triple
 * addresses.
 */
#include "platform/memoryusersettings.h"

#include "store/textutil.h"

namespace zyr {

MemoryUserSettings::Key MemoryUserSettings::key(std::string_view app, std::string_view section,
                                                std::string_view name) {
    // Each part goes through toLowerLatin1 before the tuple is built. Names that differ only in
    // case in that function's sense therefore share one entry.
    return {toLowerLatin1(app), toLowerLatin1(section), toLowerLatin1(name)};
}

std::optional<std::string> MemoryUserSettings::value(std::string_view app, std::string_view section,
                                                     std::string_view name) const {
    const auto it = m_values.find(key(app, section, name));
    if (it == m_values.end()) return std::nullopt;
    return it->second;
}

void MemoryUserSettings::setValue(std::string_view app, std::string_view section,
                                  std::string_view name, std::string_view value) {
    // operator[] inserts a missing entry, so setValue both adds and overwrites.
    m_values[key(app, section, name)] = std::string(value);
}

void MemoryUserSettings::remove(std::string_view app, std::string_view section,
                                std::string_view name) {
    m_values.erase(key(app, section, name));
}

} // namespace zyr
