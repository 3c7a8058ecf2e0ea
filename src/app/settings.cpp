/*
 * Reads and writes "setup.ini" from one table of SetupKey rows. Each row pairs a section and key
 * name with a pointer to a Setup member and flags saying whether it is read and whether it is
 * written. readSetup starts from Setup's member defaults, overrides each readable key and then
 * applies the start-up rules. setupText walks the same table in order, emitting a section header
 * whenever the section changes, and writeSetup hands that text to writeFileSafely. A new setting
 * therefore needs a Setup field and one table row.
 */
#include "app/settings.h"

#include <algorithm>

#include "app/inifile.h"
#include "app/textfile.h"
#include "platform/folders.h"

namespace zyr {

// The table is built once, on the first call. Rows of one section must stay next to each other,
// because setupText starts a new header on every change of section, and an interleaved row would
// produce a second "[setup]" header.
const std::vector<SetupKey>& setupKeys() {
    // Written order; "remtrunk" is read but never written.
    static const std::vector<SetupKey> keys = {
        {"setup", "ffont", &Setup::ffont, true, true},
        {"setup", "model", &Setup::model, true, true},
        {"setup", "9khz", &Setup::khz9, true, true},
        {"setup", "smart", &Setup::smart, true, true},
        {"setup", "round", &Setup::round, true, true},
        {"setup", "zero", &Setup::zero, true, true},
        {"setup", "bandplan", &Setup::bandplan, true, true},
        {"setup", "savenames", &Setup::savenames, true, true},
        {"setup", "cleartag", &Setup::cleartag, true, true},
        {"setup", "window", &Setup::window, true, true},
        {"setup", "toolbar", &Setup::toolbar, true, true},
        {"setup", "helpbar", &Setup::helpbar, true, true},
        {"setup", "synctagsr", &Setup::synctagsr, true, true},
        {"setup", "synctagst", &Setup::synctagst, true, true},
        {"setup", "remtags", &Setup::remtags, true, true},
        {"setup", "copytags", &Setup::copytags, true, true},
        {"setup", "shiftdir", &Setup::shiftdir, true, true},
        {"setup", "confirm", &Setup::confirm, true, true},
        {"setup", "delid", &Setup::delid, true, true},
        {"setup", "textra", &Setup::textra, true, true},
        {"setup", "loadlast", &Setup::loadlast, true, true},
        {"setup", "tabwidth", &Setup::tabwidth, true, true},
        {"setup", "linkbank", &Setup::linkbank, true, true},
        {"setup", "option1", &Setup::option1, true, true},
        {"setup", "option2", &Setup::option2, true, true},
        {"setup", "option3", &Setup::option3, true, true},
        {"setup", "option4", &Setup::option4, true, true},
        {"setup", "option5", &Setup::option5, true, true},
        {"setup", "option6", &Setup::option6, true, true},
        {"setup", "option7", &Setup::option7, true, true},
        {"setup", "option8", &Setup::option8, true, true},
        {"setup", "option9", &Setup::option9, true, true},
        {"setup", "option10", &Setup::option10, true, true},
        {"setup", "option11", &Setup::option11, true, true},
        {"setup", "option12", &Setup::option12, true, true},
        {"setup", "vcstat", &Setup::vcstat, true, true},
        {"setup", "align", &Setup::align, true, true},
        {"setup", "expert", &Setup::expert, true, true},
        {"setup", "delay1", &Setup::delay1, true, true},
        {"setup", "delay2", &Setup::delay2, true, true},
        {"setup", "delay3", &Setup::delay3, true, true},
        {"setup", "delay4", &Setup::delay4, true, true},
        {"setup", "backupdelay", &Setup::backupdelay, true, true},
        {"setup", "backena", &Setup::backena, true, true},
        {"setup", "findoptie0", &Setup::findoptie0, true, true},
        {"setup", "findoptie1", &Setup::findoptie1, true, true},
        {"setup", "findoptie2", &Setup::findoptie2, true, true},
        {"setup", "qview", &Setup::qview, true, true},
        {"setup", "vstart", &Setup::vstart, true, true},
        {"setup", "vpos", &Setup::vpos, true, true},
        {"setup", "infob", &Setup::infob, true, true},
        {"setup", "vcm", &Setup::vcm, true, true},
        {"setup", "enc1", &Setup::enc1, true, true},
        {"setup", "enc2", &Setup::enc2, true, true},
        {"setup", "enc3", &Setup::enc3, true, true},
        {"setup", "enc4", &Setup::enc4, true, true},
        {"cputune", "val2", &Setup::val2, true, true},
        {"cputune", "val3", &Setup::val3, false, true},
        {"setup", "remtrunk", &Setup::remtrunk, true, false},
    };
    return keys;
}

int settingToInt(const std::string& text) {
    // lineToInt does the text-to-number work, so settings parse the same way as the side files
    // that also use it.
    return lineToInt(text);
}

void applySetupStartupRules(Setup& s) {
    // These five are zeroed whatever the file says, so their stored values never take effect at
    // start-up.
    s.khz9 = 0;
    s.smart = 0;
    s.option2 = 0;
    s.option7 = 0;
    s.infob = 0;
    // std::clamp moves an out-of-range value to the nearer end, so a delay1 of 10 becomes 25 and
    // 5000 becomes 1000.
    s.delay1 = std::clamp(s.delay1, 25, 1000);
    s.delay2 = std::clamp(s.delay2, 100, 1000);
    s.delay3 = std::clamp(s.delay3, 200, 1000);
    s.delay4 = std::clamp(s.delay4, 50, 1000);
    s.backupdelay = std::clamp(s.backupdelay, 1, 99);
    // val2 and align are reset to a fixed value instead of clamped, so a val2 of 50 becomes 200,
    // not 100.
    if (s.val2 < 100 || s.val2 > 1000) s.val2 = 200;
    if (s.align < 0 || s.align > 2) s.align = 0;
}

Setup readSetup(const std::filesystem::path& path) {
    const IniFile ini = IniFile::load(path);
    Setup s;
    for (const auto& k : setupKeys()) {
        // Rows not marked for reading, such as "val3", keep their defaults.
        if (!k.read) continue;
        // s is freshly constructed, so def is the member initializer. It is passed as text so that
        // a missing key yields it: with no "delay2", "200" is parsed back to 200.
        const int def = s.*k.member;
        s.*k.member = settingToInt(ini.get(k.section, k.name, std::to_string(def)));
    }
    applySetupStartupRules(s);
    return s;
}

std::string setupText(const Setup& s) {
    std::vector<std::string> lines;
    std::string section;
    for (const auto& k : setupKeys()) {
        if (!k.written) continue;
        // The first row emits "[setup]". "val2" switches to "[cputune]", and because "remtrunk" is
        // skipped before this check, no third header appears.
        if (section != k.section) {
            section = k.section;
            lines.push_back("[" + section + "]");
        }
        int v = s.*k.member;
        // This clamp applies only to the written text, not to s. A model or align of 3 is written
        // as 0, and a bandplan of -1 as 0, while a bandplan of 7 is written unchanged.
        if (k.member == &Setup::model || k.member == &Setup::align) {
            if (v != 1 && v != 2) v = 0;
        } else if (k.member == &Setup::bandplan) {
            if (v < 0) v = 0;
        }
        lines.push_back(std::string(k.name) + "=" + std::to_string(v));
    }
    return joinLines(lines);
}

bool writeSetup(const std::filesystem::path& path, const Setup& s) {
    return writeFileSafely(path, setupText(s));
}

std::filesystem::path setupPath() {
    // Uses the same folder as the other side files, so setup.ini sits beside them.
    return programFolder() / "setup.ini";
}

} // namespace zyr
