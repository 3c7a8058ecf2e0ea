#pragma once
// The import window's per-user settings (key "Software\Toveg\Nerofeed", section
// "settings", each value written with the registry filler), the service's endpoint and
// application key (settings with the service's own values as defaults), and the folders of
// the WSDL cache and the logs. The password is never among them: it lives in the secret
// store (or only in memory).

#include <filesystem>
#include <string>

#include "platform/usersettings.h"

namespace zyr::rr {

struct RrWindowSettings {
    std::string user;
    int country = 1;
    bool tagFilter = false;                                  // "useroptc1"
    bool removeSpaces = true;                                // "useroptc2"
    bool displayTags = true;                                 // "useroptc4"
    bool upperCase = false;                                  // "useroptc5"
    bool ccPrimary = true;                                   // "ccpri"
    bool ccAlternate = true;                                 // "ccalt"
    bool debug = false;                                      // "debug"
    int left = 100, top = 100, height = 8000, width = 11595; // twips
    std::string endpoint; // "endpoint"; the service's HTTPS address by default
    std::string appKey;   // "appkey"; the program's key by default
};

RrWindowSettings loadRrSettings(const UserSettings& s);
void saveRrSettings(UserSettings& s, const RrWindowSettings& v);

/// The country id a stored value selects: above 200 or not above 0 counts as 1.
int storedCountry(const std::string& text);

/// Where the WSDL cache and the fault log live: the application-data folder +
/// "tovegsoap/ZYR250" ($ZYR250_HOME/tovegsoap/ZYR250 while that is set). Created.
std::filesystem::path rrDataFolder();
/// Where the debug log "soaplog.txt" goes: the documents folder ($ZYR250_HOME while set).
std::filesystem::path rrDocumentsFolder();

} // namespace zyr::rr
