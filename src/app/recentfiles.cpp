/*
 * Keeps a newest-first list of file paths with no duplicates and no empty entries, capped at kMax,
 * and moves it to and from the per-user settings store under numbered value names. load reads all
 * kMax values and passes them to the constructor, which replays them through add so the duplicate,
 * blank and size rules apply to stored data too. save always writes every slot. recentFileLabel is
 * independent of the list and only formats one menu entry.
 */
#include "app/recentfiles.h"

#include <algorithm>
#include <filesystem>

namespace zyr {

namespace {

// A single "&" in a menu text would underline the next letter instead of showing.
std::string escapeAmpersands(const std::string& s) {
    // Each '&' is doubled, so "a&b.mem" becomes "a&&b.mem", which the menu shows as "a&b.mem".
    std::string out;
    for (char ch : s) {
        out += ch;
        if (ch == '&') out += '&';
    }
    return out;
}

std::string valueName(int i) {
    // Index 0 gives "file1", so the kMax slots are "file1" to "file8".
    return "file" + std::to_string(i + 1);
}

} // namespace

RecentFiles::RecentFiles(std::vector<std::string> paths) {
    // Oldest last, so adding in reverse keeps the order and drops doubles and blanks.
    for (auto it = paths.rbegin(); it != paths.rend(); ++it)
        add(*it);
}

void RecentFiles::add(const std::string& path) {
    // Empty paths are ignored, so blank slots read by load never become entries.
    if (path.empty()) return;
    // Removing first makes a path that is already listed move to the front instead of appearing
    // twice.
    remove(path);
    m_paths.insert(m_paths.begin(), path);
    // Trimming after the insert drops the oldest entry, so a ninth add discards the last one.
    if (m_paths.size() > static_cast<std::size_t>(kMax)) m_paths.resize(kMax);
}

void RecentFiles::remove(const std::string& path) {
    // Erase-remove drops every entry that is exactly equal as a string; paths that differ only in
    // case or separator stay separate.
    m_paths.erase(std::remove(m_paths.begin(), m_paths.end(), path), m_paths.end());
}

RecentFiles RecentFiles::load(const UserSettings& s) {
    std::vector<std::string> paths;
    for (int i = 0; i < kMax; ++i)
        paths.push_back(s.get(kAppKeyZyr, kSectionRecentFiles, valueName(i)));
    return RecentFiles(std::move(paths));
}

void RecentFiles::save(UserSettings& s) const {
    for (int i = 0; i < kMax; ++i)
        s.setValue(kAppKeyZyr, kSectionRecentFiles, valueName(i),
                   i < static_cast<int>(m_paths.size()) ? m_paths[i] : std::string());
}

std::string recentFileLabel(int index, const std::string& path, bool missing) {
    const std::filesystem::path p(path);
    const std::string folder = p.parent_path().string();
    // Only the added leading "&" stays single, so the digit is the mnemonic. For example, index 0
    // and "/data/a&b.mem" give "&1 a&&b.mem  (/data)"; a bare file name has no parent, so the
    // folder part is left out.
    std::string label =
        "&" + std::to_string(index + 1) + " " + escapeAmpersands(p.filename().string());
    if (!folder.empty()) label += "  (" + escapeAmpersands(folder) + ")";
    if (missing) label += "  - not found";
    return label;
}

} // namespace zyr
