#pragma once
// A small INI file with the Windows private-profile rules the program relies on: sections
// and keys match without regard to case, blanks around keys and values are dropped, a value
// in matching quotes loses them, a value is read as at most 255 characters, and a write
// replaces the key in place, adds it to its section or adds the section at the end.
// Files are 8-bit text with CR LF lines.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zyr {

/// Longest value the INI reader hands back (the program reads into a 255-character buffer).
constexpr std::size_t kIniValueMax = 255;

class IniFile {
public:
    IniFile() = default;
    /// Parses INI text (CR LF, CR or LF lines).
    static IniFile fromText(std::string_view text);
    /// Reads a file; a missing or unreadable file gives an empty INI.
    static IniFile load(const std::filesystem::path& path);

    /// The value of `key` in the first section named `section`; nullopt when absent.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    /// GetPrivateProfileString: the value, or `def` (trailing blanks removed) when absent;
    /// at most `kIniValueMax` characters.
    std::string get(std::string_view section, std::string_view key, std::string_view def) const;
    /// WritePrivateProfileString: replaces or adds "key=value".
    void set(std::string_view section, std::string_view key, std::string_view value);

    /// The file text, CR LF lines.
    std::string text() const;
    /// Writes the text safely (temporary file + rename).
    bool save(const std::filesystem::path& path) const;

    const std::vector<std::string>& lines() const { return m_lines; }

private:
    std::vector<std::string> m_lines;
};

/// Reads one key from an INI file (GetPrivateProfileString).
std::string iniReadString(const std::filesystem::path& path, std::string_view section,
                          std::string_view key, std::string_view def);
/// Writes one key into an INI file (WritePrivateProfileString), creating the file as needed.
bool iniWriteString(const std::filesystem::path& path, std::string_view section,
                    std::string_view key, std::string_view value);

} // namespace zyr
