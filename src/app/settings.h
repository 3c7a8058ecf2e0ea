#pragma once
// "setup.ini": every program setting with its default. All keys live in section
// "[setup]" except "val2" and "val3" in "[cputune]". Values are read as text, turned into a
// number and truncated to an integer (unreadable text reads as 0); start-up then forces a few
// values and clamps the timing values. The file is rewritten completely at exit, in a fixed
// key order ("remtrunk" is never written).

#include <filesystem>
#include <string>
#include <vector>

namespace zyr {

struct Setup {
    int model = 0; // hidden list; written as 0, 1 or 2
    int khz9 = 0;  // key "9khz"; forced to 0 at start-up
    int smart = 1; // forced to 0 at start-up
    int round = 1;
    int zero = 0;
    int bandplan = 1; // 0 None, 1 US, 2 Custom, 3..5 UBC3300 plans
    int savenames = 1;
    int cleartag = 0;
    int window = 0;
    int toolbar = 1;
    int helpbar = 1;
    int synctagsr = 1;
    int synctagst = 1;
    int remtags = 1;
    int remtrunk = 1; // never written
    int delid = 1;
    int copytags = 0;
    int shiftdir = 0;
    int textra = 0;
    int loadlast = 0;
    int tabwidth = 0;
    int confirm = 0;
    int linkbank = 0;
    int option1 = 0;
    int option2 = 0; // forced to 0 at start-up
    int option3 = 0;
    int option4 = 0;
    int option5 = 0;
    int option6 = 0;
    int option7 = 0; // forced to 0 at start-up
    int option8 = 0;
    int option9 = 0;
    int option10 = 0;
    int option11 = 1;
    int option12 = 0;
    int vcstat = 0;
    int align = 0; // 0 Left, 1 Center, 2 Right
    int expert = 0;
    int delay1 = 100;     // 25..1000
    int delay2 = 200;     // 100..1000
    int delay3 = 400;     // 200..1000
    int delay4 = 100;     // 50..1000
    int backupdelay = 30; // minutes, 1..99
    int backena = 1;
    int findoptie0 = 0;
    int findoptie1 = 0;
    int findoptie2 = 0;
    int qview = 1;
    int vstart = 0;
    int vpos = 0;
    int vcm = 0;
    int infob = 1; // forced to 0 at start-up
    int ffont = 1;
    int enc1 = 1;
    int enc2 = 1;
    int enc3 = 1;
    int enc4 = 1;
    int val2 = 200; // [cputune]; outside 100..1000 -> 200
    int val3 = 0;   // [cputune]; written, never read

    bool operator==(const Setup&) const = default;
};

/// One key of "setup.ini".
struct SetupKey {
    const char* section; // "setup" or "cputune"
    const char* name;    // key as written, e.g. "9khz"
    int Setup::*member;
    bool read;    // false for "val3"
    bool written; // false for "remtrunk"
};

/// Every key, in the order of the written file ("remtrunk" last, not written).
const std::vector<SetupKey>& setupKeys();

/// Text to number as the program reads a setting: the leading number truncated toward
/// zero; unreadable text reads as 0.
int settingToInt(const std::string& text);

/// The forced values and clamps of start-up: 9khz, smart, option2, option7, infob = 0;
/// delay1 25..1000, delay2 100..1000, delay3 200..1000, delay4 50..1000, backupdelay 1..99
/// (to the nearer end); val2 outside 100..1000 -> 200; align outside 0..2 -> 0.
void applySetupStartupRules(Setup& s);

/// Reads "setup.ini" (missing file or key -> default) and applies the start-up rules.
Setup readSetup(const std::filesystem::path& path);

/// The complete file text in the written key order, CR LF lines. "model" and "align" are
/// written as 0, 1 or 2 (anything else as 0), a negative "bandplan" as 0.
std::string setupText(const Setup& s);

/// Rewrites "setup.ini" safely. False when the file could not be written.
bool writeSetup(const std::filesystem::path& path, const Setup& s);

/// programFolder() / "setup.ini".
std::filesystem::path setupPath();

} // namespace zyr
