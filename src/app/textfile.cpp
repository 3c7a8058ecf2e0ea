#include "app/textfile.h"

#include <climits>
#include <fstream>
#include <sstream>
#include <system_error>

#include "store/textutil.h"

#ifndef _WIN32
#include <unistd.h>
#else
#include <process.h>
#endif

namespace zyr {

std::optional<std::string> readFileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') continue;
        lines.emplace_back(text.substr(start, i - start));
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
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
#ifdef _WIN32
    const auto pid = _getpid();
#else
    const auto pid = getpid();
#endif
    std::filesystem::path tmp = path;
    tmp += ".tmp" + std::to_string(pid);
    std::error_code ec;
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) {
            if (error) *error = "cannot create " + tmp.string();
            return false;
        }
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            out.close();
            std::filesystem::remove(tmp, ec);
            if (error) *error = "cannot write " + tmp.string();
            return false;
        }
    }
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        std::error_code ec2;
        std::filesystem::remove(tmp, ec2);
        if (error) *error = ec.message();
        return false;
    }
    return true;
}

bool writeTextLines(const std::filesystem::path& path, const std::vector<std::string>& lines) {
    return writeFileSafely(path, joinLines(lines));
}

std::string inputField(std::string_view line) {
    const std::string t = trim(line);
    if (!t.empty() && t.front() == '"') {
        const auto close = t.find('"', 1);
        return t.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    }
    return trim(std::string_view(t).substr(0, t.find(',')));
}

int lineToInt(std::string_view text) {
    const std::int64_t v = valInteger(text);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

} // namespace zyr
