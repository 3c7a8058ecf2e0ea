/*
 * Converts the stored code texts of a channel's PL/DPL, delay, step, mode and on/off fields into
 * the texts the grid shows, and back, and builds the pick lists for those fields. Each Display
 * function maps a stored code to its text and returns anything it does not recognise as stored.
 * Each Commit function reverses that by lookup and passes unknown text through unchanged. The
 * tables are function-local or file statics, built once and shared by reference.
 */
#include "store/valuetables.h"

#include "store/receiverlimits.h"

#include <array>

#include "store/textutil.h"

namespace zyr {

// Index 0 is blank so that a tone's index equals its PL code 1..38.
const std::vector<std::string>& toneTable() {
    static const std::vector<std::string> t = {
        "",      "67.0",  "71.9",  "74.4",  "77.0",  "79.7",  "82.5",  "85.4",  "88.5",  "91.5",
        "94.8",  "97.4",  "100.0", "103.5", "107.2", "110.9", "114.8", "118.8", "123.0", "127.3",
        "131.8", "136.5", "141.3", "146.2", "151.4", "156.7", "162.2", "167.9", "173.8", "179.9",
        "186.2", "192.8", "203.5", "210.7", "218.1", "225.7", "233.6", "241.8", "250.3"};
    return t;
}

// 104 entries; entry i stands for PL code 39 + i.
const std::vector<std::string>& dcsTable() {
    static const std::vector<std::string> t = {
        "023", "025", "026", "031", "032", "036", "043", "047", "051", "053", "054", "065", "071",
        "072", "073", "074", "114", "115", "116", "122", "125", "131", "132", "134", "143", "145",
        "152", "155", "156", "162", "165", "172", "174", "205", "212", "223", "225", "226", "243",
        "244", "245", "246", "251", "252", "255", "261", "263", "265", "266", "271", "274", "306",
        "311", "315", "325", "331", "332", "343", "346", "351", "356", "364", "365", "371", "411",
        "412", "413", "423", "431", "432", "445", "446", "452", "454", "455", "462", "464", "465",
        "466", "503", "506", "516", "523", "526", "532", "546", "565", "606", "612", "624", "627",
        "631", "632", "654", "662", "664", "703", "712", "723", "731", "732", "734", "743", "754"};
    return t;
}

int plDplCode(std::string_view stored) {
    const bool hasL = stored.find('L') != std::string_view::npos;
    // A number far outside the code range (a damaged file) stays far outside it, without
    // overflowing on the way.
    const std::int64_t v = valInteger(stored);
    // Clamps to ±1000000, so that adding 149 for the "L" form cannot overflow an int.
    const int n = static_cast<int>(v < -1000000 ? -1000000 : v > 1000000 ? 1000000 : v);
    // "12L" gives 12 + 149 = 161, which plDplDisplay shows as "-" + tones[12], that is "-100.0".
    return hasL ? n + 149 : n;
}

std::string plDplDisplay(std::string_view stored) {
    const std::string t = trim(stored);
    if (t.empty()) return {};
    bool numeric = true;
    for (char c : t)
        if (!((c >= '0' && c <= '9') || c == 'L' || c == '-')) numeric = false;
    if (!numeric) return std::string(stored);
    const int code = plDplCode(t);
    const auto& tones = toneTable();
    const auto& dcs = dcsTable();
    // Codes 143..149, negative codes and codes above 291 fall through to the stored text. For
    // example, 40 shows as dcs[1] "025", and 188 shows as "-023".
    if (code == 0) return "None";
    if (code >= 1 && code <= 38) return tones[code];
    if (code >= 39 && code <= 142) return dcs[code - 39];
    if (code >= 150 && code <= 187) return "-" + tones[code - 149];
    if (code >= 188 && code <= 291) return "-" + dcs[code - 188];
    return std::string(stored);
}

std::string plDplCommit(std::string_view display) {
    // An empty cell commits as code 0, which is shown as "None".
    if (display.empty()) return "0";
    const auto& tones = toneTable();
    const auto& dcs = dcsTable();
    // The search runs in this order: tones, DCS codes, "-" tones, "-" codes; the first match wins.
    // So "100.0" gives "12" and "-025" gives 188 + 1 = 189.
    for (int n = 1; n <= 38; ++n)
        if (display == tones[n]) return std::to_string(n);
    for (int n = 0; n <= 103; ++n)
        if (display == dcs[n]) return std::to_string(39 + n);
    for (int n = 1; n <= 38; ++n)
        if (display == "-" + tones[n]) return std::to_string(149 + n);
    for (int n = 0; n <= 103; ++n)
        if (display == "-" + dcs[n]) return std::to_string(188 + n);
    return std::string(display);
}

const std::vector<std::string>& plDplPickList() {
    // Built once by the lambda: "None", 38 tones, 104 DCS codes, 38 "-" tones and 104 "-" codes,
    // 285 entries in all.
    static const std::vector<std::string> list = [] {
        std::vector<std::string> l{"None"};
        for (int n = 1; n <= 38; ++n)
            l.push_back(toneTable()[n]);
        for (const auto& d : dcsTable())
            l.push_back(d);
        for (int n = 1; n <= 38; ++n)
            l.push_back("-" + toneTable()[n]);
        for (const auto& d : dcsTable())
            l.push_back("-" + d);
        return l;
    }();
    return list;
}

const std::vector<std::string>& dcsPickList() {
    return dcsTable();
}

// Index = stored delay code 0..7 for the 785 layout.
static const std::array<const char*, 8> kDelay785 = {"None", "1",  "2",  "4",
                                                     "Inf.", "-2", "-5", "-10"};

std::string delayDisplay(std::string_view stored, bool layout785) {
    const std::string t = trim(stored);
    if (t.size() != 1 || t[0] < '0' || t[0] > '7') return std::string(stored);
    const int code = t[0] - '0';
    if (layout785) return kDelay785[code];
    // The other layout shows every code 1..7 as "2".
    return code == 0 ? "None" : "2";
}

std::string delayCommit(std::string_view display, bool layout785) {
    if (layout785) {
        for (int i = 0; i < 8; ++i)
            if (display == kDelay785[i]) return std::to_string(i);
        return std::string(display);
    }
    // Outside the 785 layout, "On" and every 785 delay text except "None" commit as "2"; for
    // example, "Inf." gives "2".
    if (display == "None" || display == "Off") return "0";
    if (display == "On") return "2";
    for (const char* v : kDelay785)
        if (display == v) return "2";
    return std::string(display);
}

// The lists hold values only: an empty entry would commit as nothing, and the data check
// would put a value of its own in its place.
std::vector<std::string> delayPickList(bool layout785) {
    if (!layout785) return {"None", "2"};
    return {kDelay785.begin(), kDelay785.end()};
}

// Index = step code; "6.25" is code 8.
static const std::array<const char*, 10> kSteps = {"5.0",  "7.5",   "10.0", "12.5", "25.0",
                                                   "50.0", "100.0", "Auto", "6.25", "20.0"};

std::string stepText(int code) {
    if (code < 0 || code > 9) return {};
    return kSteps[code];
}

std::string stepDisplay(std::string_view stored) {
    const std::string t = trim(stored);
    if (t.size() != 1 || t[0] < '0' || t[0] > '9') return std::string(stored);
    return kSteps[t[0] - '0'];
}

std::string stepCommit(std::string_view display, bool x96) {
    // Without `x96`, "6.25" commits as "0", the code of "5.0".
    if (display == "6.25") return x96 ? "8" : "0";
    for (int i = 0; i < 10; ++i)
        if (display == kSteps[i]) return std::to_string(i);
    return std::string(display);
}

std::vector<std::string> stepPickList(ReceiverModel m) {
    std::vector<std::string> l;
    // Indexes kSteps directly, so every code that gridStepCodes returns must lie in 0..9.
    for (int code : gridStepCodes(m))
        l.emplace_back(kSteps[static_cast<std::size_t>(code)]);
    return l;
}

static const std::array<const char*, 4> kModes = {"FM", "WFM", "AM", "NFM"};

std::string modeDisplay(std::string_view stored) {
    const std::string t = trim(stored);
    // Only a single digit 0..3 maps to a mode; "12" or " 1x" is returned as stored.
    if (t.size() != 1 || t[0] < '0' || t[0] > '3') return std::string(stored);
    return kModes[t[0] - '0'];
}

std::string modeCommit(std::string_view display) {
    for (int i = 0; i < 4; ++i)
        if (display == kModes[i]) return std::to_string(i);
    return std::string(display);
}

std::string onOffDisplay(std::string_view stored) {
    const std::string t = trim(stored);
    if (t == "0") return "Off";
    if (t == "1") return "On";
    return std::string(stored);
}

// With `emptyIsOff`, an empty cell commits as "0"; without it, the empty text stays empty.
std::string onOffCommit(std::string_view display, bool emptyIsOff) {
    if (display == "Off") return "0";
    if (display == "On") return "1";
    if (emptyIsOff && display.empty()) return "0";
    return std::string(display);
}

bool isOnOffField(int field) {
    return field == 3 || field == 4 || field == 6 || field == 7 || field == 9 || field == 10;
}

} // namespace zyr
