/*
 * Reads and writes the per-user preferences: the model flags as integers under the model section,
 * and the folder and editing settings as registry strings under the settings section. Each load
 * supplies its own default per key, and each save writes the same keys its load reads.
 */
#include "app/userprefs.h"

#include "app/textfile.h"
#include "platform/folders.h"

namespace zyr {

ModelFlags loadModelFlags(const UserSettings& s) {
    ModelFlags f;
    f.flag785 = lineToInt(s.get(kAppKeyZyr, kSectionModel, "bc785d", "0"));
    f.flagX96 = lineToInt(s.get(kAppKeyZyr, kSectionModel, "x96", "0"));
    f.flag3300 = lineToInt(s.get(kAppKeyZyr, kSectionModel, "ubc33", "1"));
    // The flags read back pass through normalised() just as saveModelFlags does before writing, so
    // both directions apply the same clamping.
    return f.normalised();
}

void saveModelFlags(UserSettings& s, const ModelFlags& in) {
    const ModelFlags f = in.normalised();
    s.setValue(kAppKeyZyr, kSectionModel, "bc785d", f.flag785 ? "1" : "0");
    s.setValue(kAppKeyZyr, kSectionModel, "x96", f.flagX96 ? "1" : "0");
    s.setValue(kAppKeyZyr, kSectionModel, "ubc33", f.flag3300 ? "1" : "0");
}

bool modelFlagsStored(const UserSettings& s) {
    // Unlike the loaders, no default is supplied here, so the answer depends only on which of the
    // three keys the store holds.
    for (const char* name : {"bc785d", "x96", "ubc33"})
        if (s.value(kAppKeyZyr, kSectionModel, name)) return true;
    return false;
}

Folders loadFolders(const UserSettings& s) {
    Folders f;
    f.opendir = registryString(s, kAppKeyZyrRegistry, kSectionSettings, "opendir", "unknown");
    f.savedir = registryString(s, kAppKeyZyrRegistry, kSectionSettings, "savedir", "unknown");
    f.backdir = registryString(s, kAppKeyZyrRegistry, kSectionSettings, "backdir", "unknown");
    return f;
}

void saveFolders(UserSettings& s, const Folders& f) {
    setRegistryString(s, kAppKeyZyrRegistry, kSectionSettings, "opendir", f.opendir);
    setRegistryString(s, kAppKeyZyrRegistry, kSectionSettings, "savedir", f.savedir);
    setRegistryString(s, kAppKeyZyrRegistry, kSectionSettings, "backdir", f.backdir);
}

EditPrefs loadEditPrefs(const UserSettings& s) {
    EditPrefs p;
    // Only the exact text "1" turns the option on; any other stored text, or a missing value (read
    // through the "0" default), leaves it off.
    p.typingReplaces =
        registryString(s, kAppKeyZyrRegistry, kSectionSettings, "typingreplaces", "0") == "1";
    return p;
}

void saveEditPrefs(UserSettings& s, const EditPrefs& p) {
    setRegistryString(s, kAppKeyZyrRegistry, kSectionSettings, "typingreplaces",
                      p.typingReplaces ? "1" : "0");
}

std::filesystem::path resolveFolder(const std::string& setting) {
    // A fresh store gives "unknown" from loadFolders, so an unset folder and an emptied one both
    // resolve to the program folder.
    if (setting.empty() || setting == "unknown") return programFolder();
    return std::filesystem::path(setting);
}

} // namespace zyr
