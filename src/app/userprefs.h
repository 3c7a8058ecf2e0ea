#pragma once
// Values kept in the per-user settings store: the three model flags and the three
// folder settings.

#include <filesystem>
#include <string>

#include "platform/usersettings.h"
#include "store/receivermodel.h"

namespace zyr {

/// Reads "bc785d", "x96", "ubc33" of "TovegZYR250" section "model" (defaults "0", "0", "1"),
/// clamps each to 0..1 and applies the UBC3300 forcing.
ModelFlags loadModelFlags(const UserSettings& s);
/// Writes the three flags as "0"/"1".
void saveModelFlags(UserSettings& s, const ModelFlags& f);
/// True when the store holds a model (any of the three flags): a first start has none, and
/// the program then asks which receiver is used instead of running as the flags' defaults.
bool modelFlagsStored(const UserSettings& s);

/// The folder settings; "unknown" = not set, which means the program folder.
struct Folders {
    std::string opendir = "unknown"; // default folder of the open and save dialogs
    std::string savedir = "unknown";
    std::string backdir = "unknown"; // "backup" is created below it
    bool operator==(const Folders&) const = default;
};

/// Reads "opendir", "savedir", "backdir" of "Software\\Toveg\\ZYR250P\\settings" (each
/// stored with the filler "x"); a missing value reads as "unknown".
Folders loadFolders(const UserSettings& s);
/// Writes the three folders with their filler.
void saveFolders(UserSettings& s, const Folders& f);

/// The Memory Manager's own editing preferences, kept beside the folders.
struct EditPrefs {
    /// "Typing replaces the cell": the first key typed into a tag replaces its text, as in a
    /// spreadsheet. Off, typing adds to the tag (frequencies are replaced either way).
    bool typingReplaces = false;
    bool operator==(const EditPrefs&) const = default;
};

/// Reads "typingreplaces" of "Software\\Toveg\\ZYR250P\\settings" ("1" = on; absent = off).
EditPrefs loadEditPrefs(const UserSettings& s);
void saveEditPrefs(UserSettings& s, const EditPrefs& p);

/// The folder a setting names: the program folder for "unknown" (and an empty value).
std::filesystem::path resolveFolder(const std::string& setting);

} // namespace zyr
