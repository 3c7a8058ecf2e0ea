/*
 * Reads and writes the vfo.ini and audio.ini settings, maps stored paths onto the host file
 * system, and places the status window. Readers load an IniFile and take each number through
 * number(), so absent or empty keys yield fixed defaults and flags count only when exactly 1.
 * Writers rebuild the whole file in a fixed order, writing constant values for entries VfoIni does
 * not carry, then hand the text to writeFileSafely. Positions and sizes are in twips.
 */
#include "vc/vcini.h"

#include "app/inifile.h"
#include "app/textfile.h"

namespace zyr::vc {

namespace {

// An INI number as the program reads one: the leading integer, the default when absent.
int number(const IniFile& ini, const char* section, const char* key, int def) {
    const auto v = ini.value(section, key);
    if (!v || v->empty()) return def;
    return lineToInt(*v);
}

std::string optionKey(int i) {
    return "option" + std::to_string(i);
}

} // namespace

VfoIni readVfoIni(const std::filesystem::path& path) {
    const IniFile ini = IniFile::load(path);
    VfoIni v;
    v.statusLeft = number(ini, "statuswindow", "left", 0);
    v.statusTop = number(ini, "statuswindow", "top", 0);
    // Any stored value other than 1, including an absent key, reads as false.
    v.statusCustom = number(ini, "statuswindow", "custom", 0) == 1;
    v.left = number(ini, "pos", "left", 200);
    v.top = number(ini, "pos", "top", 200);
    v.height = number(ini, "pos", "height", 8700);
    v.logFilename = ini.get("log", "filename", "c:\\log.csv");
    v.audioPath = ini.get("log", "audiopath", "c:\\");
    v.customColors = number(ini, "color", "custom", 0) == 1;
    // Options are kept at indices 1..13; index 0 is never read or written here.
    for (int i = 1; i <= 13; ++i)
        v.options[i] = number(ini, "options", optionKey(i).c_str(), 0) == 1;
    return v;
}

std::string vfoIniText(const VfoIni& in, int family, int screenWidth, int screenHeight) {
    VfoIni v = in;
    // A position beyond the given screen size moves to half of it; a zero or negative screen size
    // skips that check.
    if (screenWidth > 0 && v.left > screenWidth) v.left = screenWidth / 2;
    if (screenHeight > 0 && v.top > screenHeight) v.top = screenHeight / 2;
    // Heights below 500 are written as 1000.
    if (v.height < 500) v.height = 1000;
    // Family 0 always writes option 8 as off.
    if (family == 0) v.options[8] = false;
    auto b = [](bool on) { return on ? "1" : "0"; };
    std::vector<std::string> l;
    l.push_back("ZYR250-VFO ini data v1.01");
    l.push_back("[statuswindow]");
    l.push_back("left=" + std::to_string(v.statusLeft));
    l.push_back("top=" + std::to_string(v.statusTop));
    l.push_back(std::string("custom=") + b(v.statusCustom));
    l.push_back("[setup]");
    // The [setup] and [offset] entries are written with fixed values; nothing read from the file
    // is kept for them.
    for (int i = 0; i <= 5; ++i)
        l.push_back("color" + std::to_string(i) + "=0");
    l.push_back("speed=25");
    l.push_back("speed2=25");
    l.push_back("keyboard=0");
    for (int i = 0; i <= 4; ++i)
        l.push_back("centertune" + std::to_string(i) + "=0");
    l.push_back("[offset]");
    l.push_back("start=");
    l.push_back("end=");
    l.push_back("shift=");
    l.push_back("[pos]");
    l.push_back("left=" + std::to_string(v.left));
    l.push_back("top=" + std::to_string(v.top));
    l.push_back("height=" + std::to_string(v.height));
    l.push_back("ontop=0");
    l.push_back("[log]");
    // Spacing around '=' differs from key to key and is written exactly as the file layout has it.
    l.push_back("filename = " + v.logFilename);
    l.push_back("audiopath = " + v.audioPath);
    l.push_back("[color]");
    l.push_back(std::string("custom= ") + b(v.customColors));
    l.push_back("[options]");
    for (int i = 1; i <= 13; ++i) {
        // Options 9, 10, 11 and 13 are always written as 0, whatever their value.
        const bool written = !(i == 9 || i == 10 || i == 11 || i == 13) && v.options[i];
        // One-digit keys get " = " and two-digit keys "= ", so option1 reads "option1 = 1" and
        // option12 reads "option12= 0".
        l.push_back(optionKey(i) + (i < 10 ? " = " : "= ") + b(written));
    }
    return joinLines(l);
}

bool writeVfoIni(const std::filesystem::path& path, const VfoIni& ini, int family, int screenWidth,
                 int screenHeight) {
    return writeFileSafely(path, vfoIniText(ini, family, screenWidth, screenHeight));
}

TwipsPoint statusWindowPosition(const VfoIni& ini, int screenWidth, int screenHeight) {
    if (!ini.statusCustom)
        return {screenWidth - kStatusWindowWidth, screenHeight - kStatusWindowHeight - 500};
    TwipsPoint p{ini.statusLeft, ini.statusTop};
    // A zero coordinate counts as unset and is replaced by a fixed offset from that screen edge.
    if (p.left == 0) p.left = screenWidth - 3180;
    if (p.top == 0) p.top = screenHeight - 1290 - 500;
    return p;
}

std::filesystem::path hostPath(const std::string& stored, const std::filesystem::path& base) {
#ifdef _WIN32
    const std::filesystem::path p(stored);
    // On Windows a relative path is joined to the base, unless the base is empty.
    return p.is_absolute() || base.empty() ? p : base / p;
#else
    std::string s = stored;
    const bool drive = s.size() >= 2 && s[1] == ':' &&
                       ((s[0] >= 'a' && s[0] <= 'z') || (s[0] >= 'A' && s[0] <= 'Z'));
    // A drive prefix is dropped so the path lands under the base: "c:\log.csv" with base /home/u
    // becomes /home/u/log.csv.
    if (drive) s.erase(0, 2);
    for (char& c : s)
        if (c == '\\') c = '/';
    // A path that already starts with '/' and had no drive stays absolute as it is.
    if (!drive && !s.empty() && s[0] == '/') return s;
    while (!s.empty() && s[0] == '/')
        s.erase(0, 1);
    // Nothing left after the drive and slashes, as with "c:\", gives the base itself.
    return s.empty() ? base : base / s;
#endif
}

AudioIni readAudioIni(const std::filesystem::path& path) {
    const IniFile ini = IniFile::load(path);
    AudioIni a;
    // Quality and trigger are 1 only for a stored 1, otherwise 0.
    a.quality = number(ini, "setup", "qual", 0) == 1 ? 1 : 0;
    const int d = number(ini, "setup", "delay", 100);
    // A delay outside 100..1000 ms, or an absent one, becomes 100.
    a.delayMs = d >= 100 && d <= 1000 ? d : 100;
    a.trigger = number(ini, "setup", "trigger", 0) == 1 ? 1 : 0;
    a.device = ini.get("setup", "device", "");
    return a;
}

std::string audioIniText(const AudioIni& a) {
    std::vector<std::string> l = {
        "ZYR-VFO ini data v1.00", "[setup]", "qual=" + std::to_string(a.quality),
        "delay=" + std::to_string(a.delayMs), "trigger=" + std::to_string(a.trigger)};
    // only when chosen, so the file stays as other versions write it
    if (!a.device.empty()) l.push_back("device=" + a.device);
    return joinLines(l);
}

bool writeAudioIni(const std::filesystem::path& path, const AudioIni& ini) {
    return writeFileSafely(path, audioIniText(ini));
}

} // namespace zyr::vc
