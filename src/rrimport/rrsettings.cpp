/*
 * Reads and writes the import window's settings as strings under one fixed key and section,
 * storing flags as "1"/"0" and numbers as decimal text, and locates the folders for the cache and
 * the logs. loadRrSettings falls back to each field's default when a value is missing or empty,
 * then fixes up the endpoint and key. saveRrSettings writes every field and then calls sync().
 */
#include "rrimport/rrsettings.h"

#include <cstdlib>

#include "platform/folders.h"
#include "rrimport/soapclient.h"
#include "store/textutil.h"

namespace zyr::rr {

namespace {

std::string get(const UserSettings& s, std::string_view name, std::string_view def) {
    return registryString(s, kAppKeyNerofeed, kSectionSettings, name, def);
}
void put(UserSettings& s, std::string_view name, std::string_view value) {
    setRegistryString(s, kAppKeyNerofeed, kSectionSettings, name, value);
}
bool flag(const UserSettings& s, std::string_view name, bool def) {
    // Only exactly "1" reads as true. A missing value falls back to the default, but a stored
    // "yes" or "true" reads as false.
    return get(s, name, def ? "1" : "0") == "1";
}
int number(const UserSettings& s, std::string_view name, int def) {
    const std::string v = get(s, name, std::to_string(def));
    // An empty stored value gives the default; any other text is passed to valInteger as it is.
    return v.empty() ? def : static_cast<int>(valInteger(v));
}

} // namespace

int storedCountry(const std::string& text) {
    const auto v = valInteger(text);
    // Example: "45" gives 45, while "250", "0" and "-3" all give 1.
    return (v > 200 || v <= 0) ? 1 : static_cast<int>(v);
}

RrWindowSettings loadRrSettings(const UserSettings& s) {
    RrWindowSettings v;
    v.user = get(s, "user", "");
    v.country = storedCountry(get(s, "country", "1"));
    v.tagFilter = flag(s, "useroptc1", false);
    v.removeSpaces = flag(s, "useroptc2", true);
    v.displayTags = flag(s, "useroptc4", true);
    v.upperCase = flag(s, "useroptc5", false);
    v.ccPrimary = flag(s, "ccpri", true);
    v.ccAlternate = flag(s, "ccalt", true);
    v.debug = flag(s, "debug", false);
    v.left = number(s, "window_left", 100);
    v.top = number(s, "window_top", 100);
    v.height = number(s, "window_height", 8000);
    v.endpoint = get(s, "endpoint", kDefaultEndpoint);
    // Both an empty stored endpoint and a missing one end up at the default; after this the
    // endpoint ends in '/'.
    if (v.endpoint.empty()) v.endpoint = kDefaultEndpoint;
    if (v.endpoint.back() != '/') v.endpoint += '/';
    v.appKey = get(s, "appkey", kDefaultAppKey);
    if (v.appKey.empty()) v.appKey = kDefaultAppKey;
    return v;
}

void saveRrSettings(UserSettings& s, const RrWindowSettings& v) {
    put(s, "user", v.user);
    put(s, "country", std::to_string(v.country));
    put(s, "useroptc1", v.tagFilter ? "1" : "0");
    put(s, "useroptc2", v.removeSpaces ? "1" : "0");
    put(s, "useroptc4", v.displayTags ? "1" : "0");
    put(s, "useroptc5", v.upperCase ? "1" : "0");
    put(s, "ccpri", v.ccPrimary ? "1" : "0");
    put(s, "ccalt", v.ccAlternate ? "1" : "0");
    put(s, "debug", v.debug ? "1" : "0");
    put(s, "window_left", std::to_string(v.left));
    put(s, "window_top", std::to_string(v.top));
    put(s, "window_width", std::to_string(v.width));
    put(s, "window_height", std::to_string(v.height));
    put(s, "endpoint", v.endpoint);
    put(s, "appkey", v.appKey);
    // sync() runs once, after all the values have been put.
    s.sync();
}

std::filesystem::path rrDataFolder() {
    std::filesystem::path base;
    // An empty ZYR250_HOME counts as unset.
    if (const char* home = std::getenv("ZYR250_HOME"); home && *home)
        base = home;
    else
        base = programFolder().parent_path();
    const std::filesystem::path p = base / "tovegsoap" / "ZYR250";
    // ec absorbs any failure, so the path is returned whether or not the folders exist.
    std::error_code ec;
    std::filesystem::create_directories(p, ec); // outer level first, as one call does
    return p;
}

std::filesystem::path rrDocumentsFolder() {
    if (const char* home = std::getenv("ZYR250_HOME"); home && *home) return home;
#ifdef _WIN32
    const char* h = std::getenv("USERPROFILE");
#else
    const char* h = std::getenv("HOME");
#endif
    // Without USERPROFILE or HOME, "." is used as the base. Documents is returned only when it is
    // an existing directory; otherwise the base itself is returned.
    std::filesystem::path docs = std::filesystem::path(h ? h : ".") / "Documents";
    std::error_code ec;
    return std::filesystem::is_directory(docs, ec) ? docs : std::filesystem::path(h ? h : ".");
}

} // namespace zyr::rr
