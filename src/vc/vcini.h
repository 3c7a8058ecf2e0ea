#pragma once
// The two small settings files of Virtual Control in the program folder: vfo.ini (window
// and status window positions, log file, audio folder, options) and audio.ini (recording
// quality, post-busy delay, trigger). Read per key with the INI rules; written whole, each
// line ending in CR LF.

#include <array>
#include <filesystem>
#include <string>

namespace zyr::vc {

struct VfoIni {
    int statusLeft = 0, statusTop = 0; // twips; 0 = default place
    bool statusCustom = false;
    int left = 200, top = 200, height = 8700; // twips
    std::string logFilename = "c:\\log.csv";
    std::string audioPath = "c:\\";
    bool customColors = false;
    /// option1..option13 (index 0 unused): 1 only log new, 2 auto resume, 4..7 auto
    /// lockout/resume after a logged hit, 8 use the Record Out parameter, 12 retry for ever.
    std::array<bool, 14> options{};
};

/// Reads vfo.ini; missing keys keep their defaults.
VfoIni readVfoIni(const std::filesystem::path& path);
/// The text of vfo.ini. `family` 0 forces option8 off; a left or top beyond the screen
/// becomes half the screen size and a height under 500 becomes 1000 (screen sizes in twips,
/// 0 when unknown).
std::string vfoIniText(const VfoIni& ini, int family, int screenWidth = 0, int screenHeight = 0);
bool writeVfoIni(const std::filesystem::path& path, const VfoIni& ini, int family,
                 int screenWidth = 0, int screenHeight = 0);

/// The small status window (`states2`): 3105 x 1200 twips, borderless, always on top.
constexpr int kStatusWindowWidth = 3105;
constexpr int kStatusWindowHeight = 1200;
struct TwipsPoint {
    int left = 0, top = 0;
    bool operator==(const TwipsPoint&) const = default;
};
/// Where the status window opens: at the stored place when `custom` is on (a stored 0 means
/// the default corner), otherwise at the bottom right, 500 twips above the screen's edge.
TwipsPoint statusWindowPosition(const VfoIni& ini, int screenWidth, int screenHeight);

struct AudioIni {
    int quality = 0;   // 0 Low (6000 Hz, 8 bit), 1 Medium (11025 Hz, 16 bit)
    int delayMs = 100; // post-busy delay, 100..1000
    int trigger = 0;   // 0 automatic on busy, 1 manual control
    std::string
        device; // the audio input ("device="): empty the system's default, "tone" a test tone
};

/// A folder or file name as vfo.ini keeps it ("c:\\log.csv", "c:\\") where this system can
/// use it: a name with a drive letter or a relative name is taken below `base` (the program
/// folder) on systems without drive letters, with "\\" read as a folder separator.
std::filesystem::path hostPath(const std::string& stored, const std::filesystem::path& base);

AudioIni readAudioIni(const std::filesystem::path& path);
std::string audioIniText(const AudioIni& ini);
bool writeAudioIni(const std::filesystem::path& path, const AudioIni& ini);

} // namespace zyr::vc
