/*
 * Keeps an INI file as its raw lines, so reading and writing leave comments, blank lines and
 * layout alone. Every lookup scans the lines again: findSection finds the first matching "[name]"
 * header and the span up to the next header, and entryOf splits the lines in that span into key
 * and value. get adds the default and the length cap on top of value, while set rewrites one line
 * or inserts one or two. The free functions load, act on and, for writes, save the whole file on
 * each call.
 */
#include "app/inifile.h"

#include "app/textfile.h"
#include "store/textutil.h"

namespace zyr {
namespace {

// Only spaces and tabs are trimmed, so a line " key = v\t" becomes "key = v" and any other
// character at either end stays.
std::string stripBlanks(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t'))
        --e;
    return std::string(s.substr(b, e - b));
}

// Both names are lowered before comparing, so "Setup" and "SETUP" match.
bool sameName(std::string_view a, std::string_view b) {
    return toLowerLatin1(a) == toLowerLatin1(b);
}

/// Section name of a "[name]" line, nullopt for other lines.
std::optional<std::string> sectionOf(const std::string& line) {
    const std::string t = stripBlanks(line);
    if (t.empty() || t.front() != '[') return std::nullopt;
    // A missing ']' takes the rest of the line as the name ("[Setup" gives "Setup"), and text
    // after ']' is ignored.
    const auto close = t.find(']');
    return stripBlanks(
        std::string_view(t).substr(1, close == std::string::npos ? std::string::npos : close - 1));
}

/// Key and raw value of a "key=value" line; nullopt for lines without "=" and comments.
std::optional<std::pair<std::string, std::string>> entryOf(const std::string& line) {
    const std::string t = stripBlanks(line);
    // Comment and header lines never give an entry, even when they hold an '='.
    if (t.empty() || t.front() == ';' || t.front() == '[') return std::nullopt;
    // The split is at the first '=', so "a=b=c" gives key "a" and value "b=c".
    const auto eq = t.find('=');
    if (eq == std::string::npos) return std::nullopt;
    return std::pair{stripBlanks(std::string_view(t).substr(0, eq)),
                     stripBlanks(std::string_view(t).substr(eq + 1))};
}

/// Index range [first, end) of the lines of the first section named `section`
/// (first = the header line); nullopt when the section is absent.
std::optional<std::pair<std::size_t, std::size_t>>
findSection(const std::vector<std::string>& lines, std::string_view section) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto s = sectionOf(lines[i]);
        if (!s || !sameName(*s, section)) continue;
        // The section ends at the next header or at the end of the file, so a later section with
        // the same name is never searched.
        std::size_t end = i + 1;
        while (end < lines.size() && !sectionOf(lines[end]))
            ++end;
        return std::pair{i, end};
    }
    return std::nullopt;
}

} // namespace

IniFile IniFile::fromText(std::string_view text) {
    IniFile ini;
    ini.m_lines = splitLines(text);
    return ini;
}

IniFile IniFile::load(const std::filesystem::path& path) {
    const auto text = readFileText(path);
    return text ? fromText(*text) : IniFile{};
}

std::optional<std::string> IniFile::value(std::string_view section, std::string_view key) const {
    const auto range = findSection(m_lines, section);
    if (!range) return std::nullopt;
    // The requested key is trimmed like the stored ones, and the first matching line in the
    // section wins.
    const std::string wanted = stripBlanks(key);
    for (std::size_t i = range->first + 1; i < range->second; ++i) {
        auto e = entryOf(m_lines[i]);
        if (!e || !sameName(e->first, wanted)) continue;
        std::string v = std::move(e->second);
        // Only a matching pair is removed: "\"ab\"" gives ab, while "\"ab'" and a lone quote stay
        // as they are.
        if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
            v = v.substr(1, v.size() - 2);
        return v;
    }
    return std::nullopt;
}

std::string IniFile::get(std::string_view section, std::string_view key,
                         std::string_view def) const {
    std::string v;
    if (auto found = value(section, key))
        v = std::move(*found);
    else
        v = trimRight(def);
    // The cap applies to a found value and to the default alike, so a 300-character value comes
    // back as its first 255 characters.
    if (v.size() > kIniValueMax) v.resize(kIniValueMax);
    return v;
}

void IniFile::set(std::string_view section, std::string_view key, std::string_view val) {
    const std::string keyName = stripBlanks(key);
    // The value is written as given, with no quotes added, after the trimmed key.
    const std::string line = keyName + "=" + std::string(val);
    const auto range = findSection(m_lines, section);
    if (!range) {
        // A missing section is added at the end of the file, with its header written from
        // `section` as given.
        m_lines.push_back("[" + std::string(section) + "]");
        m_lines.push_back(line);
        return;
    }
    // insertAt follows the line after the section's last non-blank line. With the header at 0,
    // "a=1" at 1, a blank at 2 and the next header at 3, a new key goes in at 2, ahead of the
    // blank.
    std::size_t insertAt = range->first + 1;
    for (std::size_t i = range->first + 1; i < range->second; ++i) {
        if (!stripBlanks(m_lines[i]).empty()) insertAt = i + 1;
        const auto e = entryOf(m_lines[i]);
        if (e && sameName(e->first, keyName)) {
            // The whole line is replaced, so the spacing it had around '=' is lost.
            m_lines[i] = line;
            return;
        }
    }
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(insertAt), line);
}

std::string IniFile::text() const {
    return joinLines(m_lines);
}

bool IniFile::save(const std::filesystem::path& path) const {
    return writeFileSafely(path, text());
}

std::string iniReadString(const std::filesystem::path& path, std::string_view section,
                          std::string_view key, std::string_view def) {
    // A missing file loads as an empty INI, so `def` comes back.
    return IniFile::load(path).get(section, key, def);
}

bool iniWriteString(const std::filesystem::path& path, std::string_view section,
                    std::string_view key, std::string_view value) {
    // Each write reads, changes and rewrites the whole file.
    IniFile ini = IniFile::load(path);
    ini.set(section, key, value);
    return ini.save(path);
}

} // namespace zyr
