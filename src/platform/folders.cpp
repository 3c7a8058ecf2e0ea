/*
 * Picks the program folder: $ZYR250_HOME when set and not empty, else a per-platform per-user data
 * folder, and creates it before returning it.
 */
#include "platform/folders.h"

#include <cstdlib>

namespace zyr {

std::optional<std::filesystem::path> homeOverride() {
    // A set but empty variable counts as unset.
    if (const char* home = std::getenv("ZYR250_HOME"); home && *home)
        return std::filesystem::path(home);
    return std::nullopt;
}

std::filesystem::path programFolder() {
    std::filesystem::path p;
    if (auto home = homeOverride()) {
        p = *home;
    } else {
#ifdef _WIN32
        const char* appData = std::getenv("APPDATA");
        // A missing variable falls back to ".", so the folder then lies under the current working
        // folder.
        p = std::filesystem::path(appData ? appData : ".") / "ZYR250";
#elif defined(__APPLE__)
        const char* h = std::getenv("HOME");
        p = std::filesystem::path(h ? h : ".") / "Library/Application Support/ZYR250";
#else
        if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
            p = std::filesystem::path(xdg) / "zyr250";
        else {
            const char* h = std::getenv("HOME");
            p = std::filesystem::path(h ? h : ".") / ".local/share/zyr250";
        }
#endif
    }
    std::error_code ec;
    // Failure to create is ignored; the path is returned anyway.
    std::filesystem::create_directories(p, ec);
    return p;
}

} // namespace zyr
