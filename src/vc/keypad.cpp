/*
 * Translates keypad presses into receiver commands and button captions. Every function here
 * depends only on its arguments: the key mappings return a KeySequence of commands, each with the
 * pause to wait after it, chosen by the model family and by the mode or modulation in the
 * ReceiverView. normaliseVfo turns typed text into the nine-character frequency that tuneSteps
 * splits into its command. presetRangeSteps builds the fixed command list that programs a search
 * range.
 */
#include "vc/keypad.h"

namespace zyr::vc {

namespace {

// Pause in milliseconds between the steps of a key press that sends more than one command.
constexpr int kKeyWaitMs = 100;

KeySequence one(std::string c) {
    return {KeyStep{std::move(c), 0}};
}

// True when the mode number in the view is greater than n.
bool above(const ReceiverView& v, int n) {
    return v.modeValue() > n;
}

} // namespace

int modelFamily(ReceiverModel m) {
    return m == ReceiverModel::BC785D || m == ReceiverModel::BC796D ? 1 : 0;
}

KeySequence functionKeySteps(FunctionKey k, const ReceiverView& v, ReceiverModel m, bool right) {
    switch (k) {
    case FunctionKey::Scan:
        return one("KEY01");
    case FunctionKey::Service:
        return one("KEY10");
    case FunctionKey::Search:
        return one("KEY09");
    case FunctionKey::Hold:
        return one("KEY07");
    case FunctionKey::Menu:
        return one("KEY11");
    case FunctionKey::Trunk:
        return one("KEY13");
    case FunctionKey::Resume:
        return one("KEY00");
    case FunctionKey::Transfer:
        return one("KEY12");
    case FunctionKey::Mute:
        return one("KEY12H");
    case FunctionKey::Att:
        return one(v.attenuatorOn ? "ATF" : "ATN");
    case FunctionKey::LockOut:
        return one(right ? "KEY06H" : "KEY06");
    // The menu check comes first. In the menu, family 0 sends one command and family 1 sends two.
    // Mode values 2 to 5 send two commands 100 ms apart. Any value above 5 sends a command, a
    // second one on family 1, then a bare 100 ms pause before the final command. Every other mode
    // sends only the command the HOLD key sends.
    case FunctionKey::Manual: {
        const int fam = modelFamily(m);
        const std::string& mode = v.modeNumber;
        if (mode == "Menu")
            return fam == 0 ? one("KEY07") : KeySequence{{"KEY01", kKeyWaitMs}, {"KEY07", 0}};
        const int n = v.modeValue();
        if (n >= 2 && n <= 5) return {{"KEY01", kKeyWaitMs}, {"KEY07", kKeyWaitMs}};
        if (above(v, 5)) {
            KeySequence s{{"KEY13", 0}};
            if (fam == 1) s.push_back({"KEY01", kKeyWaitMs});
            s.push_back({"", kKeyWaitMs});
            s.push_back({"KEY07", kKeyWaitMs});
            return s;
        }
        return one("KEY07");
    }
    }
    return {};
}

KeySequence controlKeySteps(ControlKey k, const ReceiverView& v, ReceiverModel m, bool right) {
    const bool fam1 = modelFamily(m) == 1;
    const bool bc296 = m == ReceiverModel::BC296D;
    const bool ubc = m == ReceiverModel::UBC3300;
    switch (k) {
    case ControlKey::Down:
        // Any model other than family 1, BC296D and UBC3300 gets an empty sequence, so the key
        // sends nothing.
        return fam1 ? one("KEY08") : (bc296 || ubc) ? one("KEY16") : KeySequence{};
    case ControlKey::Pri:
        return one(right ? "KEY05H" : "KEY05");
    case ControlKey::Light:
        return one("KEY08");
    case ControlKey::Busy:
        return {};
    case ControlKey::Mode:
        // MODE steps through WFM, FM, NFM, AM and back to WFM; a modulation outside these four
        // sends nothing.
        if (v.modulation == "WFM") return one("RM FM");
        if (v.modulation == "FM") return one("RM NFM");
        if (v.modulation == "NFM") return one("RM AM");
        if (v.modulation == "AM") return one("RM WFM");
        return {};
    case ControlKey::Up:
        return fam1 ? one("KEY07") : (bc296 || ubc) ? one("KEY15") : KeySequence{};
    case ControlKey::Clr:
        // CLR acts only in mode "01", sending the same command twice 100 ms apart.
        if (v.modeNumber != "01") return {};
        return {{"KEY03", kKeyWaitMs}, {"KEY03", 0}};
    case ControlKey::ChFreq:
        return fam1 ? one("KEY14") : bc296 ? one("KEY14H") : ubc ? one("KEY07H") : KeySequence{};
    case ControlKey::VolumeUp:
        return one("KEY15");
    case ControlKey::VolumeDown:
        return one("KEY16");
    }
    return {};
}

KeySequence digitKeySteps(int index) {
    // Digits carry their value in the command, e.g. 7 gives "KEY02 7"; indexes outside 0..11 give
    // nothing.
    if (index >= 0 && index <= 9) return one("KEY02 " + std::to_string(index));
    if (index == 10) return one("KEY04");
    if (index == 11) return one("KEY03");
    return {};
}

std::string functionKeyCaption(FunctionKey k, const ReceiverView& v, ReceiverModel m) {
    // The scan, search and hold captions gain the "ID" prefix once the mode value is above 9.
    const bool id = above(v, 9);
    const bool menu = v.modeNumber == "Menu";
    switch (k) {
    case FunctionKey::Scan:
        return id ? "ID SCAN" : "SCAN";
    case FunctionKey::Service:
        return m == ReceiverModel::UBC3300 ? "AIR/STEP" : "SERVICE";
    case FunctionKey::Search:
        return id ? "ID SEARCH" : "SEARCH";
    case FunctionKey::Hold:
        return id ? "ID HOLD" : "HOLD";
    case FunctionKey::Menu:
        return menu ? "BACK" : "MENU";
    case FunctionKey::Trunk:
        return "TRUNK";
    case FunctionKey::Resume:
        return "RESUME";
    case FunctionKey::Transfer:
        return "TRANSFER";
    case FunctionKey::Mute:
        return "MUTE";
    case FunctionKey::Att:
        return "ATT";
    case FunctionKey::LockOut:
        return "Lock Out";
    case FunctionKey::Manual:
        return menu ? "EXIT MENU" : "MANUAL";
    }
    return {};
}

std::string digitKeyCaption(int index, const ReceiverView& v) {
    if (index >= 0 && index <= 9) return std::to_string(index);
    if (index == 10) return "E";
    // Any index other than 0..10 reaches here; it is captioned "bank/list" only in mode values 12,
    // 16 and 20.
    const int n = v.modeValue();
    return n == 12 || n == 16 || n == 20 ? "bank/list" : ".";
}

VisibleKeys visibleKeys(ReceiverModel m) {
    VisibleKeys k;
    const bool fam1 = modelFamily(m) == 1;
    k.light = !fam1;
    k.chFreq = fam1 || m == ReceiverModel::BC296D || m == ReceiverModel::UBC3300;
    k.upDown = m != ReceiverModel::BC250D;
    k.knob =
        m == ReceiverModel::BC296D || m == ReceiverModel::BC796D || m == ReceiverModel::UBC3300;
    k.recordOut = fam1;
    return k;
}

bool vfoCharAccepted(char c) {
    const auto u = static_cast<unsigned char>(c);
    // Characters below 32 are control characters, so editing keys such as backspace pass the
    // filter.
    return (c >= '0' && c <= '9') || c == '-' || c == '.' || u < 32;
}

std::optional<std::string> normaliseVfo(std::string_view text) {
    // Leading spaces and zeros are stripped, the integer part is padded with zeros to four digits,
    // and the decimals are padded or cut to four: "154.43" becomes "0154.43", then "0154.4300".
    // Text without a point gets one, so "1" becomes "0001.0000". An integer part longer than four
    // digits leaves a digit at position 4, so the check below refuses it.
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '0'))
        ++i;
    std::string s(text.substr(i));
    if (s.find('.') == std::string::npos) s += '.';
    while (s.find('.') < 4)
        s.insert(0, 1, '0');
    if (s.size() < 9) s.resize(9, '0');
    s.resize(9);
    // only a frequency of four digits, a point and four digits goes to the receiver
    for (int k = 0; k < 9; ++k)
        if (k == 4 ? s[k] != '.' : (s[k] < '0' || s[k] > '9')) return std::nullopt;
    return s;
}

KeySequence tuneSteps(const std::string& f) {
    // Expects the output of normaliseVfo. It takes the first four characters and the four after
    // the point, so "0154.4300" gives "RF01544300".
    return {{"MA999", 0}, {"RF" + f.substr(0, 4) + f.substr(5, 4), 0}};
}

std::string activeSetCommand(std::string_view prefix, const std::bitset<10>& active) {
    // Bit b adds the letter 'A' + b, in bit order: bits 0 and 2 with "SB " give "SB AC". An empty
    // set leaves the prefix alone.
    std::string s(prefix);
    for (std::size_t b = 0; b < 10; ++b)
        if (active.test(b)) s += static_cast<char>('A' + b);
    return s;
}

KeySequence presetRangeSteps(const PresetRange& r, int d) {
    // Joins the first four characters with up to four after the point: "0420.0000" gives
    // "04200000". Without a point, only the first four remain.
    auto limit = [](const std::string& f) {
        const std::size_t dot = f.find('.');
        return f.substr(0, 4) + (dot == std::string::npos ? "" : f.substr(dot + 1, 4));
    };
    // A bare pause of the link delay opens the sequence, and every command after it waits that
    // same delay.
    KeySequence s{{"", d},
                  {"KEY07", d},
                  {"LL" + limit(r.start) + " J", d},
                  {"LU" + limit(r.end) + " J", d},
                  {"TA S J " + r.tag, d},
                  {"KEY01", d},
                  {"KEY09", d},
                  {"CB J", d},
                  {"RM " + r.mode, d}};
    // The step command is added only when the step matches one of these texts, and it has no pause
    // after it; any other step sends no step command.
    static const char* const kSteps[] = {"5", "7.5", "10", "12.5", "25", "50", "100"};
    for (const char* st : kSteps)
        if (r.step == st) s.push_back({"ST " + r.step + "K", 0});
    return s;
}

} // namespace zyr::vc
