#pragma once
// "com250.ini": section "com" with "port" (1..19), "baud" and "usbc", plus our
// "device=" for systems without COM numbers: a device path such as /dev/ttyUSB0, or
// "sim:BC296D" for the built-in simulated receiver; when set it wins over the port number.

#include <filesystem>
#include <optional>
#include <string>

#include "app/settings.h"
#include "store/receivermodel.h"

namespace zyr {

struct ComSettings {
    int port = 1;
    int baud = 19200;
    int usbc = 0;             // "Enable extra delay (option for USB)"
    std::string device;       // empty = use the port number
    bool paceByReply = false; // "pace=reply": commands paced by the replies, not a fixed delay
    bool operator==(const ComSettings&) const = default;
};

/// Reads section "com" (missing file or key -> defaults). No validation.
ComSettings readComSettings(const std::filesystem::path& path);

/// The start-up message for a port outside 1..19, nullopt for a good port. The program
/// shows it and ends.
std::optional<std::string> comPortError(int port);

/// Start-up effects: "usbc" = 1 sets delay1..delay3 to 200, 200, 400; a speed above the
/// model's cap (19200 unless BC296D/BC796D) is lowered to the cap.
void applyComStartupEffects(ComSettings& com, Setup& setup, const ModelFlags& flags);

/// A port number as stored by the set-up dialog: clamped to 1..19.
int clampPortForStore(int port);

/// The file text: "[com]", "port=", "baud=", "usbc=" (and "device=" when set), CR LF.
std::string comSettingsText(const ComSettings& com);
/// Writes "com250.ini" anew (port clamped to 1..19). False when it could not be written.
bool writeComSettings(const std::filesystem::path& path, const ComSettings& com);

/// programFolder() / "com250.ini".
std::filesystem::path comSettingsPath();

} // namespace zyr
