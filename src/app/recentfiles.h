#pragma once
// The File menu's list of recently used MEM files: the newest first, each file once, at most
// eight, kept in the per-user settings store ("TovegZYR250", section "RecentFiles", values
// "file1".."file8", paths as UTF-8).

#include <string>
#include <vector>

#include "platform/usersettings.h"

namespace zyr {

inline constexpr std::string_view kSectionRecentFiles = "RecentFiles";

class RecentFiles {
public:
    static constexpr int kMax = 8;

    RecentFiles() = default;
    explicit RecentFiles(std::vector<std::string> paths);

    /// Puts `path` first (moving it up when already listed) and drops the ninth.
    void add(const std::string& path);
    void remove(const std::string& path);
    const std::vector<std::string>& paths() const { return m_paths; }

    static RecentFiles load(const UserSettings& s);
    /// Writes the list; the values past its end are cleared.
    void save(UserSettings& s) const;

private:
    std::vector<std::string> m_paths;
};

/// The menu text of entry `index` (0-based): "&1 name.mem  (folder)", and "  - not found"
/// when the file is missing.
std::string recentFileLabel(int index, const std::string& path, bool missing);

} // namespace zyr
