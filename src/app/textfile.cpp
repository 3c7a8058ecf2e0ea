/*
 * Line-based access to the side files: readFileText loads a whole file under a 16 MB cap,
 * splitLines and joinLines convert between text and CR LF lines, and every write goes through
 * writeFileAtomic. inputField and lineToInt turn one read line into a field or an int.
 */
#include "app/textfile.h"

#include <climits>
#include <system_error>

#include "platform/atomicfile.h"
#include "store/textutil.h"

namespace zyr {

std::optional<std::string> readFileText(const std::filesystem::path& path) {
    // Settings and side files are a few kB; a device or a runaway file is not read whole.
    constexpr std::size_t kLimit = 16u << 20;
    std::string text;
    bool tooLarge = false;
    if (!readFileCapped(path, kLimit, text, tooLarge) || tooLarge) return std::nullopt;
    return text;
}

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') continue;
        lines.emplace_back(text.substr(start, i - start));
        // A CR directly followed by LF is one terminator; e.g. "a\r\n\rb" gives "a", "", "b".
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // Text after the last terminator is a line; a text ending in a terminator adds no empty last
    // line.
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

std::optional<std::vector<std::string>> readTextLines(const std::filesystem::path& path) {
    auto text = readFileText(path);
    if (!text) return std::nullopt;
    return splitLines(*text);
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) {
        out += l;
        out += "\r\n";
    }
    return out;
}

bool writeFileSafely(const std::filesystem::path& path, std::string_view bytes,
                     std::string* error) {
    const AtomicWriteResult r = writeFileAtomic(path, bytes);
    if (!r && error) *error = r.message(path);
    return r.ok;
}

bool writeTextLines(const std::filesystem::path& path, const std::vector<std::string>& lines) {
    return writeFileSafely(path, joinLines(lines));
}

std::string inputField(std::string_view line) {
    const std::string t = trim(line);
    if (!t.empty() && t.front() == '"') {
        const auto close = t.find('"', 1);
        // An unclosed quote keeps the rest of the line; blanks inside the quotes are kept.
        return t.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    }
    return trim(std::string_view(t).substr(0, t.find(',')));
}

int lineToInt(std::string_view text) {
    const std::int64_t v = valInteger(text);
    // valInteger gives 64 bits; values outside the int range saturate instead of wrapping.
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

} // namespace zyr
