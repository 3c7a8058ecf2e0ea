#pragma once
// An in-memory per-user settings store for tests. Names match without regard to case, as
// the registry does.

#include <map>
#include <string>
#include <tuple>

#include "platform/usersettings.h"

namespace zyr {

class MemoryUserSettings final : public UserSettings {
public:
    std::optional<std::string> value(std::string_view app, std::string_view section,
                                     std::string_view name) const override;
    void setValue(std::string_view app, std::string_view section, std::string_view name,
                  std::string_view value) override;

    /// Removes one value (tests: "missing value" cases).
    void remove(std::string_view app, std::string_view section, std::string_view name);
    std::size_t size() const { return m_values.size(); }

private:
    using Key = std::tuple<std::string, std::string, std::string>;
    static Key key(std::string_view app, std::string_view section, std::string_view name);
    std::map<Key, std::string> m_values;
};

} // namespace zyr
