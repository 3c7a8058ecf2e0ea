/*
 * Reads, checks, adjusts and writes the communication settings file. readComSettings fills a
 * ComSettings from section "com", applyComStartupEffects then adapts it and the setup to the
 * model, and comSettingsText or writeComSettings stores it back.
 */
#include "app/comsettings.h"

#include <algorithm>

#include "app/inifile.h"
#include "app/textfile.h"
#include "platform/folders.h"
#include "store/receiverlimits.h"

namespace zyr {

ComSettings readComSettings(const std::filesystem::path& path) {
    const IniFile ini = IniFile::load(path);
    ComSettings c;
    // Missing keys give port 1, 19200 baud and usbc 0, and nothing is range-checked here, so
    // comPortError must judge the port.
    c.port = settingToInt(ini.get("com", "port", "1"));
    c.baud = settingToInt(ini.get("com", "baud", "19200"));
    c.usbc = settingToInt(ini.get("com", "usbc", "0"));
    c.device = ini.get("com", "device", "");
    // Any pace value other than exactly "reply", including a misspelling, means fixed pacing.
    c.paceByReply = ini.get("com", "pace", "fixed") == "reply";
    return c;
}

std::optional<std::string> comPortError(int port) {
    if (port >= 1 && port <= 19) return std::nullopt;
    // The spelling is the program's own.
    return "The comport setting in the communication .ini file is wrong. Value is set at: " +
           std::to_string(port) +
           ". Value must be between 1 and 19. Please run the commmunication setup program.";
}

void applyComStartupEffects(ComSettings& com, Setup& setup, const ModelFlags& flags) {
    // Only usbc exactly 1 replaces the setup's delays; other values leave them alone.
    if (com.usbc == 1) {
        const UsbDelays usb = limitsOf(modelFromFlags(flags)).usbDelays;
        setup.delay1 = usb.delay1;
        setup.delay2 = usb.delay2;
        setup.delay3 = usb.delay3;
    }
    const int cap = maxBaudForFlags(flags);
    // A baud of 38400 with a cap of 19200 becomes 19200, while lower speeds are kept.
    if (com.baud > cap) com.baud = cap;
}

int clampPortForStore(int port) {
    return std::clamp(port, 1, 19);
}

std::string comSettingsText(const ComSettings& com) {
    std::vector<std::string> lines{"[com]", "port=" + std::to_string(clampPortForStore(com.port)),
                                   "baud=" + std::to_string(com.baud),
                                   com.usbc == 1 ? "usbc=1" : "usbc=0"};
    // Device and pace are left out at their defaults, which readComSettings restores when they are
    // missing.
    if (!com.device.empty()) lines.push_back("device=" + com.device);
    if (com.paceByReply) lines.push_back("pace=reply");
    return joinLines(lines);
}

bool writeComSettings(const std::filesystem::path& path, const ComSettings& com) {
    return writeFileSafely(path, comSettingsText(com));
}

std::filesystem::path comSettingsPath() {
    return programFolder() / "com250.ini";
}

} // namespace zyr
