/*
 * Interprets the receiver's command lines and key presses against an in-memory model of its
 * memory: channels 1 to 1000, ten banks with trunk settings, IDs and list tags, ten search banks,
 * three bank-letter sets, FIPS slots 1 to 15 and menu option values. handleLine dispatches on
 * exact text or prefix and returns the reply without a trailing CR, or "ERR" for what it cannot
 * parse. KEY commands move a menu walk, made of m_where and m_path, which leafOf maps to option
 * lists. display renders either the manual screen or that walk as four 16-column LCD lines.
 * stateText and setStateText write and read the whole model as tab-separated records.
 */
#include "sim/simreceiver.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/atomicfile.h"
#include "store/frequency.h"
#include "store/receiverlimits.h"

namespace zyr {

namespace {

constexpr auto npos = std::string_view::npos;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool allDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!isDigit(c)) return false;
    return true;
}

bool startsWith(std::string_view s, std::string_view p) {
    return s.substr(0, p.size()) == p;
}

// There is no overflow or sign check here, so callers check the text for digits first and pass
// only a few characters.
int digitsValue(std::string_view s) {
    int v = 0;
    for (char c : s)
        v = v * 10 + (c - '0');
    return v;
}

// Text as the receiver keeps it: at most 16 characters, no tabs (state file separator).
std::string keepTag(std::string_view s) {
    std::string t(s.substr(0, 16));
    for (char& c : t)
        if (c == '\t') c = ' ';
    return t;
}

// Bank index of a menu bank digit ("1".."9" banks 1..9, "0" bank 10).
int bankOfMenuDigit(char d) {
    // Every other digit maps one lower: '3' gives index 2.
    return d == '0' ? 9 : d - '1';
}

// resize both pads and cuts, so a 20-character text comes back as its first n characters.
std::string padRight(std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
}

// Indexed by a bank's trunkType 0..9. Type 0 prints an empty text after the bank letter.
const char* const kTrunkTypeTexts[] = {"",       "E2-800",    "TYPE I",      "E2-900", "E2-UHF",
                                       "E2-VHF", "EDCS WIDE", "EDCS NARROW", "LTR",    "EDCS SCAT"};
const char* const kModeReplies[] = {"RM FM", "RM WFM", "RM AM", "RM NFM"};
// Indices 0..7 are the steps every model takes, with 7 as AUTO. Steps 8 and 9 exist only where
// hasStep625 or hasStep20 allow them (see the ST handler).
const char* const kStepReplies[] = {"ST 5K",  "ST 7.5K", "ST 10K",  "ST 12.5K", "ST 25K",
                                    "ST 50K", "ST 100K", "ST AUTO", "ST 6.25K", "ST 20K"};
// On the BC7xx family a channel's delay indexes this table. Other models store only 0 or 2.
const char* const kDelayReplies[] = {"DLF",    "DLN +1", "DLN +2", "DLN +4",
                                     "DLN +-", "DLN -2", "DLN -5", "DLN -10"};

const std::vector<std::string> kOnOff{"1:ON", "2:OFF"};
const std::vector<std::string> kOnOffOnly{"1:ON", "2:OFF", "3:ONLY"};
const std::vector<std::string> kEndCode{"1:DETECT", "2:IGNORE"};
const std::vector<std::string> kIdFormat{"1:AFS", "2:DECIMAL"};

// These are the trunk types whose texts start with "EDCS". They switch the first trunk-setting
// item to the ID format choice.
bool isEdacs(int trunkType) {
    return trunkType == 6 || trunkType == 7 || trunkType == 9;
}

// The lists hold 10, 9 or 8 options, with AUTO always last, so leafValue's fallback to the last
// option means AUTO.
std::vector<std::string> searchStepOptions(ReceiverModel m) {
    if (hasStep20(m))
        return {"1:5KHz",  "2:6.25KHz", "3:7.5KHz", "4:10KHz",  "5:12.5KHz",
                "6:20KHz", "7:25KHz",   "8:50KHz",  "9:100KHz", "0:AUTO"};
    if (hasStep625(m))
        return {"1:5KHz",  "2:6.25KHz", "3:7.5KHz", "4:10KHz", "5:12.5KHz",
                "6:25KHz", "7:50KHz",   "8:100KHz", "9:AUTO"};
    return {"1:5KHz",  "2:7.5KHz", "3:10KHz",  "4:12.5KHz",
            "5:25KHz", "6:50KHz",  "7:100KHz", "8:AUTO"};
}

// The result always has at least one field. An empty line gives one empty field, and adjacent tabs
// give an empty field between them, so the field count is the tab count plus one.
std::vector<std::string> splitTabs(std::string_view line) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        std::size_t tab = line.find('\t', start);
        out.emplace_back(line.substr(start, tab == npos ? npos : tab - start));
        if (tab == npos) break;
        start = tab + 1;
    }
    return out;
}

} // namespace

SimReceiver::SimReceiver(ReceiverModel model) : m_model(model) {
    clearAll();
}

bool SimReceiver::supportsBaud(int baud) const {
    return zyr::supportsBaud(m_model, baud);
}

std::string SimReceiver::identification() const {
    switch (m_model) {
    case ReceiverModel::BC250D:
        return "SI BC250D,0000000000,104";
    case ReceiverModel::BC785D:
        return "SI BC785D,0000000000,104";
    case ReceiverModel::BC296D:
        return "SI BC296D,0000000000,101";
    case ReceiverModel::BC796D:
        return "SI BC796D,0000000000,101";
    case ReceiverModel::UBC3300:
        return "SI UBC3300XLT,0000000000,100";
    }
    return "ERR";
}

void SimReceiver::clearAll() {
    m_channels.fill(SimChannel{});
    for (int b = 0; b < 10; ++b) {
        m_banks[b] = SimBank{};
        // Each bank's priority starts at that bank's first channel: bank 0 at 1, bank 9 at 901.
        m_banks[b].priority = b * 100 + 1;
        m_search[b] = SimSearchBank{};
    }
    m_scanBanks.fill(true);
    m_searchBanks.fill(false);
    m_scanLists.fill(true);
    m_fips.fill(std::string());
    m_menuValues.clear();
    m_current = 1;
    m_vfo = "00000000";
    m_entry.clear();
    // Also returns to the idle screen, so AC ends any menu walk.
    leaveMenu();
}

// ---- the command interpreter ---------------------------------------------------------------

std::string SimReceiver::channelStatus(int ch) const {
    // Each flag reads N or F, and the delay reads N for any nonzero delay.
    const SimChannel& c = channel(ch);
    auto f = [](bool on) { return on ? 'N' : 'F'; };
    std::string s = "C" + wireChannel(ch) + " F" + c.frequency;
    s += std::string(" T") + f(c.trunk) + " D" + f(c.delay != 0) + " L" + f(c.lockout) + " A" +
         f(c.attenuator) + " R" + f(c.record) + " N" + f(c.trunk);
    return s;
}

// The m_live hook, when set, sees every line first, and any reply it returns wins. After that the
// checks run in order, so an exact form such as "DL" has to come before the prefix test that would
// also match it.
std::string SimReceiver::handleLine(std::string_view line) {
    if (line.empty()) return {};
    if (m_live)
        if (auto r = m_live(line)) return *r;
    // cur is the channel that is current on entry. The commands that change m_current return
    // without using cur.
    SimChannel& cur = channel(m_current);
    const bool bc7 = family() == Family::BC7xx;

    if (line == "SI") return identification();
    if (line == "VR") return "VR1.04";
    if (line == "IDF" || line == "IDN" || line == "CDF" || line == "CDN" || line == "QUF" ||
        line == "QUN")
        return "OK";
    if (line == "AC") {
        clearAll();
        return "OK";
    }
    if (startsWith(line, "KEY")) return handleKey(line.substr(3));
    // The four lines are joined by CR, so once SimLine adds the final CR the host reads four
    // separate CR-terminated lines.
    if (line == "LCD") {
        auto d = display();
        std::string s;
        for (int n = 0; n < 4; ++n) {
            if (n) s += '\r';
            s += formatLcdLine(n + 1, d[n].text, d[n].attributes);
        }
        return s;
    }
    // "LCD1" to "LCD4" return a single line, and n is its 0-based index into display().
    if (line.size() == 4 && startsWith(line, "LCD") && line[3] >= '1' && line[3] <= '4') {
        auto d = display();
        int n = line[3] - '1';
        return formatLcdLine(n + 1, d[n].text, d[n].attributes);
    }

    // channels
    if (line == "MA") return channelStatus(m_current);
    // "MA" with three digits selects that channel, leaves any menu and answers with the channel's
    // status.
    if (line.size() == 5 && startsWith(line, "MA") && allDigits(line.substr(2))) {
        m_current = *channelFromWire(line.substr(2));
        leaveMenu();
        return channelStatus(m_current);
    }
    // "PM" with three digits reads a channel. A write is exactly 14 characters: a space (plain) or
    // T (trunked), then eight frequency digits whose first four are MHz. Zero clears the channel;
    // otherwise 25 to 1299 MHz or exactly 13000000 is accepted. Example: "PM005T08515000" gives
    // 851 MHz, stores it as trunked and makes that channel current.
    if (startsWith(line, "PM") && line.size() >= 5 && allDigits(line.substr(2, 3))) {
        const int ch = *channelFromWire(line.substr(2, 3));
        if (line.size() == 5) return channelStatus(ch);
        if (line.size() != 14 || (line[5] != ' ' && line[5] != 'T') || !allDigits(line.substr(6)))
            return "ERR";
        const std::string f8(line.substr(6));
        const int mhz = digitsValue(f8.substr(0, 4));
        if (f8 != "00000000" && (mhz < 25 || (mhz >= 1300 && f8 != "13000000"))) return "ERR";
        channel(ch).frequency = f8;
        channel(ch).trunk = line[5] == 'T';
        m_current = ch;
        return "OK";
    }
    if (line == "RM") return kModeReplies[cur.mode];
    // Only the exact texts in kModeReplies are accepted, so "RM FM" sets mode 0.
    if (startsWith(line, "RM ")) {
        for (int i = 0; i < 4; ++i)
            if (line == kModeReplies[i]) {
                cur.mode = i;
                return "OK";
            }
        return "ERR";
    }
    // Other models have a single delay setting, so any stored nonzero delay reads back as "DLN
    // +2".
    if (line == "DL") return bc7 ? kDelayReplies[cur.delay] : (cur.delay ? "DLN +2" : "DLF");
    if (startsWith(line, "DL")) {
        for (int i = 0; i < 8; ++i)
            if (line == kDelayReplies[i]) {
                // On models outside BC7xx every DLN variant stores 2, DLF stores 0, and a bare
                // "DLN" is also accepted.
                cur.delay = bc7 ? i : (i ? 2 : 0);
                return "OK";
            }
        if (!bc7 && line == "DLN") {
            cur.delay = 2;
            return "OK";
        }
        return "ERR";
    }
    // line[2] tells the forms apart: a space for the read "BA C", N or F for the writes. The
    // channel has to be exactly the last three characters.
    if (startsWith(line, "BA C ") || startsWith(line, "BAN C ") || startsWith(line, "BAF C ")) {
        const std::size_t at = line.find("C ") + 2;
        auto ch = channelFromWire(line.substr(at));
        if (!ch || line.size() != at + 3) return "ERR";
        if (line[2] == ' ')
            return std::string(channel(*ch).beep ? "BAN" : "BAF") + " C " + wireChannel(*ch);
        channel(*ch).beep = line[2] == 'N';
        return "OK";
    }
    if (line == "ST") return kStepReplies[cur.step];
    if (startsWith(line, "ST ")) {
        for (int i = 0; i < 10; ++i)
            if (line == kStepReplies[i]) {
                const bool lacking =
                    (i == 8 && !hasStep625(m_model)) || (i == 9 && !hasStep20(m_model));
                // A step the model lacks is refused, or stored as AUTO (7) when m_lackingStepAuto
                // is set.
                if (lacking && !m_lackingStepAuto) return "ERR";
                cur.step = lacking ? 7 : i;
                return "OK";
            }
        return "ERR";
    }
    if (line == "CS") return "CS" + cur.tone;
    // The tone is three digits from 000 to 142 with an optional L suffix, but L with 000 is
    // refused. "CS012L" stores "012L", and "CS143" answers ERR.
    if (startsWith(line, "CS")) {
        std::string_view v = line.substr(2);
        const bool lockout = v.size() == 4 && v[3] == 'L';
        if (lockout) v = v.substr(0, 3);
        if (v.size() != 3 || !allDigits(v)) return "ERR";
        const int n = digitsValue(v);
        if (n > 142 || (lockout && n == 0)) return "ERR";
        cur.tone = std::string(v) + (lockout ? "L" : "");
        return "OK";
    }
    if (line == "LO") return cur.lockout ? "LON" : "LOF";
    if (line == "LON" || line == "LOF") {
        cur.lockout = line[2] == 'N';
        return "OK";
    }
    if (line == "AT") return cur.attenuator ? "ATN" : "ATF";
    if (line == "ATN" || line == "ATF") {
        cur.attenuator = line[2] == 'N';
        return "OK";
    }
    if (line == "AR") return cur.record ? "ARN" : "ARF";
    if (line == "ARN" || line == "ARF") {
        cur.record = line[2] == 'N';
        return "OK";
    }
    if (startsWith(line, "TA ")) return handleTagCommand(line);

    // banks
    if (startsWith(line, "PC ") && line.size() >= 4) {
        // "PC" with a bank letter reads that bank's priority. The letter followed directly by up
        // to four digits sets it, and the channel must lie in that bank's hundred: bank index 2
        // takes 201 to 300. For bank index 9, a value of 0 or 1000 means channel 1000.
        auto b = bankFromWire(line[3]);
        if (!b) return "ERR";
        if (line.size() == 4) return "PC " + wireBank(*b) + wireChannel(m_banks[*b].priority);
        std::string_view num = line.substr(4);
        if (!allDigits(num) || num.size() > 4) return "ERR";
        int ch = digitsValue(num);
        if (ch % 1000 == 0 && *b == 9) ch = 1000;
        if (ch < 1 || (ch - 1) / 100 != *b) return "ERR";
        m_banks[*b].priority = ch;
        return "OK";
    }
    // Without a bank letter, the bank is the current channel's: channel 250 is in bank index 2.
    if (line == "TB") {
        const int b = (m_current - 1) / 100;
        return "TB " + wireBank(b) + " " + kTrunkTypeTexts[m_banks[b].trunkType];
    }
    if (line.size() == 4 && startsWith(line, "TB ")) {
        auto b = bankFromWire(line[3]);
        if (!b) return "ERR";
        return "TB " + wireBank(*b) + " " + kTrunkTypeTexts[m_banks[*b].trunkType];
    }
    // Both "TBN X" and "TBNX" set the flag. No command here clears it.
    if ((line.size() == 5 && startsWith(line, "TBN ")) ||
        (line.size() == 4 && startsWith(line, "TBN"))) {
        auto b = bankFromWire(line.back());
        if (!b) return "ERR";
        m_banks[*b].trunkScan = true;
        return "OK";
    }
    if (startsWith(line, "TR ")) return handleTrunkSet(line);
    // Addresses block 0..7 of the bank's fleet map, and a write takes a two-digit size code.
    if (startsWith(line, "FB ") && line.size() >= 6 && line[4] == ' ') {
        auto b = bankFromWire(line[3]);
        if (!b || line[5] < '0' || line[5] > '7') return "ERR";
        std::string& code = m_banks[*b].fleetMap[line[5] - '0'];
        if (line.size() == 6) return std::string(line) + " " + code;
        if (line.size() != 9 || line[6] != ' ' || !allDigits(line.substr(7))) return "ERR";
        code = std::string(line.substr(7));
        // A large block takes the blocks after it: size code 12 two blocks from an even
        // block, 13 four blocks from block 0 or 4, 14 all eight from block 0. Those blocks
        // report the large block's code, as the receiver shows them.
        auto& map = m_banks[*b].fleetMap;
        const int block = line[5] - '0';
        int span = 1;
        if (code == "12" && block % 2 == 0) span = 2;
        if (code == "13" && block % 4 == 0) span = 4;
        if (code == "14" && block == 0) span = 8;
        for (int i = 1; i < span; ++i)
            map[block + i] = code;
        return "OK";
    }
    // A control channel of 0 reads as TCF, and a type 3 bank reports TCN without a P number.
    if (line.size() == 4 && startsWith(line, "TC ")) {
        auto b = bankFromWire(line[3]);
        if (!b) return "ERR";
        const SimBank& bk = m_banks[*b];
        if (bk.controlChannel == 0) return "TCF " + wireBank(*b);
        if (bk.trunkType == 3) return "TCN " + wireBank(*b);
        return "TCN " + wireBank(*b) + " P" + std::to_string(bk.controlChannel);
    }
    // A bare TCN sets control channel 1, and "TCN X Pn" with n from 1 to 4 sets n.
    if ((startsWith(line, "TCF ") || startsWith(line, "TCN ")) && line.size() >= 5) {
        auto b = bankFromWire(line[4]);
        if (!b) return "ERR";
        if (line[2] == 'F' && line.size() == 5) {
            m_banks[*b].controlChannel = 0;
            return "OK";
        }
        if (line[2] == 'N' && line.size() == 5) {
            m_banks[*b].controlChannel = 1;
            return "OK";
        }
        if (line[2] == 'N' && line.size() == 8 && line.substr(5, 2) == " P" && line[7] >= '1' &&
            line[7] <= '4') {
            m_banks[*b].controlChannel = line[7] - '0';
            return "OK";
        }
        return "ERR";
    }
    // Each of these three commands reads or replaces one set of ten bank flags.
    if (startsWith(line, "SB")) return readOrWriteLetters(line, m_scanBanks);
    if (startsWith(line, "CB")) return readOrWriteLetters(line, m_searchBanks);
    if (startsWith(line, "IS")) return readOrWriteLetters(line, m_scanLists);
    if (startsWith(line, "TG ") || startsWith(line, "BA I ") || startsWith(line, "BAN I ") ||
        startsWith(line, "BAF I "))
        return handleIdCommand(line);

    // search banks
    if (startsWith(line, "LL") || startsWith(line, "LU")) {
        // line[1] picks the lower (LL) or upper (LU) limit. A read is "LL X". A write is "LL",
        // eight digits, a space and the bank letter: 12 characters.
        const bool lower = line[1] == 'L';
        if (line.size() == 4 && line[2] == ' ') {
            auto b = bankFromWire(line[3]);
            if (!b) return "ERR";
            const SimSearchBank& s = m_search[*b];
            return std::string(line.substr(0, 2)) + (lower ? s.lower : s.upper) + " " +
                   wireBank(*b);
        }
        if (line.size() == 12 && allDigits(line.substr(2, 8)) && line[10] == ' ') {
            auto b = bankFromWire(line[11]);
            if (!b) return "ERR";
            (lower ? m_search[*b].lower : m_search[*b].upper) = std::string(line.substr(2, 8));
            return "OK";
        }
        return "ERR";
    }

    // general parameters
    if (startsWith(line, "FP ") && line.size() >= 5 && allDigits(line.substr(3, 2))) {
        // The slot is two digits from 01 to 15. A read gives "FIPS nn" and the code, or six
        // dashes. A write pads the code to six digits and "0" clears it, so "FP 03 6037" stores
        // "006037".
        const int slot = digitsValue(line.substr(3, 2));
        if (slot < 1 || slot > 15) return "ERR";
        if (line.size() == 5)
            return "FIPS " + std::string(line.substr(3, 2)) + " " +
                   (m_fips[slot].empty() ? std::string("------") : m_fips[slot]);
        std::string_view code = line.substr(6);
        if (line[5] != ' ' || !allDigits(code) || code.size() > 6) return "ERR";
        if (code == "0") {
            m_fips[slot].clear();
        } else {
            m_fips[slot] = std::string(6 - code.size(), '0') + std::string(code);
        }
        return "OK";
    }

    // Virtual Control queries
    if (line == "SQ") return "-";
    // On channel 999, a frequency set by RF replaces the channel's own.
    if (line == "SG")
        return "S000 F" + (m_current == 999 && m_vfo != "00000000" ? m_vfo : cur.frequency);
    // Any menu walk reports MD22.
    if (line == "MD") return m_where == Where::Idle ? "MD01" : "MD22";
    if (startsWith(line, "RF")) {
        // A malformed RF answers "NG" rather than ERR.
        if (line.size() != 10 || !allDigits(line.substr(2))) return "NG";
        m_vfo = std::string(line.substr(2));
        return "OK";
    }
    return "ERR";
}

std::string SimReceiver::handleTagCommand(std::string_view line) {
    // TA C NNN [tag] | TA B L [tag] | TA L L M [tag] | TA I L Md [tag] | TA S L [tag]
    if (line.size() < 6 || line[4] != ' ') return "ERR";
    const char kind = line[3];
    if (kind == 'C') {
        if (line.size() < 8) return "ERR";
        auto ch = channelFromWire(line.substr(5, 3));
        if (!ch) return "ERR";
        if (line.size() == 8) return std::string(line) + " " + channel(*ch).tag;
        if (line[8] != ' ') return "ERR";
        channel(*ch).tag = keepTag(line.substr(9));
        return "OK";
    }
    // An unknown kind still has its bank checked here and then ends in ERR below.
    auto b = bankFromWire(line[5]);
    if (!b) return "ERR";
    if (kind == 'B' || kind == 'S') {
        std::string& tag = kind == 'B' ? m_banks[*b].tag : m_search[*b].tag;
        if (line.size() == 6) return std::string(line) + " " + tag;
        if (line[6] != ' ') return "ERR";
        tag = keepTag(line.substr(7));
        return "OK";
    }
    if (line.size() < 8 || line[6] != ' ') return "ERR";
    auto list = bankFromWire(line[7]);
    if (!list) return "ERR";
    if (kind == 'L') {
        std::string& tag = m_banks[*b].listTags[*list];
        if (line.size() == 8) return std::string(line) + " " + tag;
        if (line[8] != ' ') return "ERR";
        tag = keepTag(line.substr(9));
        return "OK";
    }
    if (kind == 'I') {
        if (line.size() < 9 || !isDigit(line[8])) return "ERR";
        std::string& tag = m_banks[*b].ids[*list][line[8] - '0'].tag;
        if (line.size() == 9) return std::string(line) + " " + tag;
        if (line[9] != ' ') return "ERR";
        tag = keepTag(line.substr(10));
        return "OK";
    }
    return "ERR";
}

// at points at the bank letter: 3 for "TG ", and just past "I " for the BA forms. The
// four-character address is the bank letter, a space, the list letter and the slot digit.
std::string SimReceiver::handleIdCommand(std::string_view line) {
    // TG L Md [id] | BA I L Md | BAN I L Md | BAF I L Md
    const bool beep = startsWith(line, "BA");
    const std::size_t at = beep ? line.find("I ") + 2 : 3;
    if (line.size() < at + 4 || line[at + 1] != ' ' || !isDigit(line[at + 3])) return "ERR";
    auto b = bankFromWire(line[at]);
    auto list = bankFromWire(line[at + 2]);
    if (!b || !list) return "ERR";
    SimTrunkId& slot = m_banks[*b].ids[*list][line[at + 3] - '0'];
    const std::string address(line.substr(at, 4));
    if (beep) {
        if (line.size() != at + 4) return "ERR";
        // For BA I, the space at line[2] marks a read. BAN and BAF set the slot's beep flag.
        if (line[2] == ' ') return std::string(slot.beep ? "BAN" : "BAF") + " I " + address;
        slot.beep = line[2] == 'N';
        return "OK";
    }
    // A read gives the ID padded to six columns, or six dashes for an empty slot.
    if (line.size() == at + 4)
        return "TG " + address + " " +
               (slot.id.empty() ? std::string("------") : padRight(slot.id, 6));
    if (line[at + 4] != ' ') return "ERR";
    std::string_view id = line.substr(at + 5);
    // An ID is 1 to 6 characters with no spaces.
    if (id.empty() || id.size() > 6 || id.find(' ') != npos) return "ERR";
    slot.id = id == "0" ? std::string() : std::string(id);
    // Writing "0" resets the whole slot, its tag and beep flag included.
    if (slot.id.empty()) slot = SimTrunkId{};
    return "OK";
}

std::string SimReceiver::handleTrunkSet(std::string_view line) {
    // TR L d  |  TR L 4|5 F8 ssss ooo r
    if (line.size() < 6 || line[4] != ' ') return "ERR";
    auto b = bankFromWire(line[3]);
    if (!b) return "ERR";
    SimBank& bk = m_banks[*b];
    if (line.size() == 6) {
        // The short form maps one wire digit to a stored trunk type, and the two numbers differ:
        // wire '2' is type 1 and wire '1' is type 2.
        static const std::pair<char, int> kDigits[] = {{'2', 1}, {'1', 2}, {'3', 3}, {'6', 6},
                                                       {'7', 7}, {'9', 8}, {'8', 9}};
        for (auto [d, type] : kDigits)
            if (line[5] == d) {
                bk.trunkType = type;
                return "OK";
            }
        return "ERR";
    }
    // 0123456789012345678901234
    // TR A 4 04060000 0250 380 1
    if (line.size() != 26 || (line[5] != '4' && line[5] != '5') || line[6] != ' ' ||
        !allDigits(line.substr(7, 8)) || line[15] != ' ' || line[20] != ' ' || line[24] != ' ' ||
        line[25] < '1' || line[25] > '3')
        return "ERR";
    // The long form sets type 4 or 5 and stores the 17 characters "F8 ssss ooo" from position 7 in
    // row 1..3, named by the last character. The example above stores "04060000 0250 380" in row
    // index 0.
    bk.trunkType = line[5] == '4' ? 4 : 5;
    bk.baseOffset[line[25] - '1'] = std::string(line.substr(7, 17));
    return "OK";
}

// A read lists the set's letters in bank order after a space. A write replaces the whole set with
// the letters given, so "SB " alone clears it. One bad letter answers ERR and leaves the set
// unchanged, because the new set is built separately first.
std::string SimReceiver::readOrWriteLetters(std::string_view line, std::array<bool, 10>& set) {
    if (line.size() == 2) {
        std::string s = std::string(line) + " ";
        for (int i = 0; i < 10; ++i)
            if (set[i]) s += wireBank(i);
        return s;
    }
    if (line[2] != ' ') return "ERR";
    std::array<bool, 10> next{};
    for (char c : line.substr(3)) {
        auto b = bankFromWire(c);
        if (!b) return "ERR";
        next[*b] = true;
    }
    set = next;
    return "OK";
}

// ---- keys and the menu model ---------------------------------------------------------------

std::string SimReceiver::walk() const {
    // This string keys leafOf and m_menuValues: "F" or "S" followed by the keyed path, so
    // Function, 3, 2 give "F32".
    if (m_where == Where::Idle) return {};
    return (m_where == Where::Function ? "F" : "S") + m_path;
}

// Also forgets any counted Hold presses.
void SimReceiver::leaveMenu() {
    m_where = Where::Idle;
    m_path.clear();
    m_steps = 0;
}

// Returns the option list when the walk names a settable item, and nothing while the walk is still
// a submenu, so digits then extend the path instead of choosing. A search item is "S", a bank
// digit and 2 (step), 3 (mode) or 4.
std::optional<SimReceiver::Leaf> SimReceiver::leafOf(const std::string& w) const {
    const bool bc7 = family() == Family::BC7xx;
    if (w.size() == 3 && w[0] == 'S' && isDigit(w[1])) {
        switch (w[2]) {
        case '4':
            return Leaf{{}, 3, true, true};
        case '3':
            return Leaf{{"1:AM", "2:FM", "3:WFM", "4:NFM", "5:AUTO"}};
        case '2':
            return Leaf{searchStepOptions(m_model)};
        default:
            return std::nullopt;
        }
    }
    if (w.empty() || w[0] != 'F') return std::nullopt;
    // F311 and F312 exist only outside the BC7xx family.
    if (!bc7 && w == "F311") return Leaf{{" 1:HIGH", " 2:MEDIUM"}};
    if (!bc7 && w == "F312") return Leaf{{" 1:15SECONDS", " 2:INFINITE"}};
    if (w.size() == 3 && w[1] == '3') {
        switch (w[2]) {
        case '2':
        case '3':
        case '4':
        case '7':
            return Leaf{kOnOff};
        case '8':
            return Leaf{{" 1:CSQ", " 2:TONE SQ", " 3:TONE SEARCH"}};
        case '0':
            return Leaf{{" 1:ENABLE", " 2:DISABLE"}};
        case '6':
            return Leaf{{"MASTER", "SLAVE"}, 3, true};
        default:
            return std::nullopt;
        }
    }
    // A trunk-setting item is "F22", a bank digit and the item, and that bank's trunk type decides
    // some of the lists.
    if (w.size() < 5 || !startsWith(w, "F22") || !isDigit(w[3])) return std::nullopt;
    const int type = m_banks[bankOfMenuDigit(w[3])].trunkType;
    if (w.size() == 5) {
        if (bc7) {
            switch (w[4]) {
            case '0':
            case '5':
            case '8':
                return Leaf{kOnOff};
            case '9':
                return Leaf{kOnOffOnly};
            case '4':
                return Leaf{{"1:NONE", "2:1 SECOND", "3:2 SECONDS", "4:4 SECONDS", "5:INFINITE",
                             "6:-2 SECONDS", "7:-5 SECONDS", "8:-10 SECONDS"}};
            default:
                return std::nullopt;
            }
        }
        switch (w[4]) {
        case '0':
            // Outside BC7xx, item 0 is the ID format for EDCS-type banks and the end code choice
            // for every other bank.
            return Leaf{isEdacs(type) ? kIdFormat : kEndCode};
        case '4':
        case '7':
        case '9':
            return Leaf{kOnOff};
        case '8':
            return Leaf{kOnOffOnly};
        default:
            return std::nullopt;
        }
    }
    if (bc7 && w.size() == 6 && w[4] == 's') {
        if (w[5] == '1' && isEdacs(type)) return Leaf{kIdFormat, 4};
        return Leaf{kEndCode};
    }
    // BC7xx record flag of one ID: 2 2 bank 3 list . slot E 3
    if (bc7 && w.size() == 10 && w[4] == '3' && isDigit(w[5]) && w[6] == '.' && isDigit(w[7]) &&
        w.substr(8) == "E3")
        return Leaf{kOnOff};
    return std::nullopt;
}

// For search items the value lives in the search bank: the mode option as stored, and the step
// option falling back to the last option (AUTO) when out of range. Every other item is read from
// m_menuValues.
int SimReceiver::leafValue(const std::string& w, const Leaf& leaf) const {
    if (w[0] == 'S') {
        const SimSearchBank& s = m_search[bankOfMenuDigit(w[1])];
        const int n = static_cast<int>(leaf.options.size());
        if (w[2] == '3') return s.modeOption;
        if (w[2] == '2') return s.stepOption >= 1 && s.stepOption <= n ? s.stepOption : n;
    }
    return menuValue(w);
}

// An item never set reads as option 1.
int SimReceiver::menuValue(const std::string& w) const {
    auto it = m_menuValues.find(w);
    return it == m_menuValues.end() ? 1 : it->second;
}

// Values outside the search banks are keyed by the exact walk string, so the same item reached by
// a different path has its own value.
void SimReceiver::setLeafValue(const std::string& w, int option) {
    if (w[0] == 'S') {
        SimSearchBank& s = m_search[bankOfMenuDigit(w[1])];
        if (w[2] == '3') s.modeOption = option;
        if (w[2] == '2') s.stepOption = option;
        return;
    }
    m_menuValues[w] = option;
}

// At an item, digit d picks option d, with 0 meaning 10. A number past the list, or any digit at a
// read-only or text item, is ignored. Otherwise the digit extends the path, up to 24 characters.
// Example: Function, 3, 2, 2 stores option 2 (OFF) under "F32".
void SimReceiver::menuDigit(int d) {
    const std::string w = walk();
    if (auto leaf = leafOf(w)) {
        if (leaf->readOnly || leaf->textItem) return;
        const int option = d == 0 ? 10 : d;
        if (option <= static_cast<int>(leaf->options.size())) setLeafValue(w, option);
        return;
    }
    if (m_path.size() < 24) m_path += static_cast<char>('0' + d);
}

// Takes what follows "KEY": a two-digit code from 00 to 20, then nothing, "H" for a held key, or a
// space and a digit for the digit key.
std::string SimReceiver::handleKey(std::string_view args) {
    if (args.size() < 2 || !allDigits(args.substr(0, 2))) return "ERR";
    const int code = digitsValue(args.substr(0, 2));
    std::string_view rest = args.substr(2);
    const bool held = rest == "H";
    if (code > 20 || (!rest.empty() && !held && code != key::Digit)) return "ERR";
    const bool bc7 = family() == Family::BC7xx;
    // The typed entry becomes the current channel's frequency only if tryWireFrequency accepts it
    // and it lies within 25 to 1300 MHz. Either way the entry is cleared.
    auto commitEntry = [this] {
        if (m_entry.empty()) return;
        if (auto f8 = tryWireFrequency(m_entry)) {
            const int mhz = std::stoi(f8->substr(0, 4));
            if (mhz >= 25 && mhz <= 1300) channel(m_current).frequency = *f8;
        }
        m_entry.clear();
    };

    switch (code) {
    case key::Digit: {
        if (rest.size() != 2 || rest[0] != ' ' || !isDigit(rest[1])) return "ERR";
        if (m_where == Where::Idle) {
            // On the idle screen, digits build the frequency entry, up to ten characters.
            if (m_entry.size() < 10) m_entry += rest[1];
        } else {
            menuDigit(rest[1] - '0');
        }
        return "OK";
    }
    case key::LeaveSubmenu:
        leaveMenu();
        return "OK";
    case key::Point:
        if (m_where == Where::Idle) {
            // Only the first decimal point goes into the entry.
            if (m_entry.find('.') == std::string::npos) m_entry += '.';
        } else if (!leafOf(walk()) && m_path.size() < 24) {
            m_path += '.';
        }
        return "OK";
    case key::Enter:
        if (m_where == Where::Idle) {
            commitEntry();
        } else if (bc7 && m_where == Where::Function && m_steps > 0 && m_path.size() == 3 &&
                   startsWith(m_path, "22")) {
            // Reached only after one or more Hold presses at "22" and a bank digit. The count
            // becomes part of the path and starts over.
            m_path += "s" + std::to_string(m_steps);
            m_steps = 0;
        } else if (!leafOf(walk()) && m_path.size() < 24) {
            // Enter inside a submenu appends 'E', and display counts these for the base/offset
            // rows.
            m_path += 'E';
        }
        return "OK";
    case key::Hold:
        // A held Hold does nothing.
        if (held) return "OK";
        // On BC7xx, Hold at a bank's trunk-setting item counts a step. Otherwise it leaves the
        // menu: on other models always, on BC7xx only while in a menu.
        if (bc7 && m_where == Where::Function && m_path.size() == 3 && startsWith(m_path, "22")) {
            ++m_steps;
        } else if (!bc7 || m_where != Where::Idle) {
            leaveMenu();
        }
        return "OK";
    case key::Search:
        // A held Search opens the search-bank walk, and a plain press returns to idle.
        if (held) {
            leaveMenu();
            m_where = Where::SearchBank;
        } else {
            leaveMenu();
        }
        return "OK";
    case key::Function:
        leaveMenu();
        m_where = Where::Function;
        return "OK";
    case key::Trunk:
        // A held Trunk marks the current channel as trunked, and a plain press changes nothing.
        if (held) channel(m_current).trunk = true;
        return "OK";
    case key::ChFreq:
        if (!held) commitEntry();
        return "OK";
    default:
        // Other codes up to 20 are accepted and change nothing.
        return "OK";
    }
}

// Each line is 16 characters, paired with an attribute string of spaces, or of '*' across the
// whole line for reversed text.
std::array<LcdLine, 4> SimReceiver::display() const {
    std::array<LcdLine, 4> d;
    const std::string normal(16, ' ');
    const std::string reversed(16, '*');
    for (auto& l : d)
        l = LcdLine{normal, normal};
    auto put = [&](int n, std::string text, bool rev = false) {
        d[n - 1] = LcdLine{padRight(std::move(text), 16), rev ? reversed : normal};
    };
    if (m_where == Where::Idle) {
        const SimChannel& c = channel(m_current);
        std::string chText = std::to_string(m_current);
        // The channel is right-aligned to column 14: channel 12 gives "MANUAL", six spaces and
        // "12". A locked-out channel adds "Lo" in columns 15 and 16.
        std::string l1 = "MANUAL    " + std::string(4 - chText.size(), ' ') + chText;
        if (c.lockout) l1 = padRight(l1, 14) + "Lo";
        put(1, l1);
        std::string f8 = m_current == 999 && m_vfo != "00000000" ? m_vfo : c.frequency;
        // "01520000" in FM shows as "0152.0000 FM". The mode text skips the "RM " at the start of
        // kModeReplies.
        if (f8 != "00000000")
            put(2, f8.substr(0, 4) + "." + f8.substr(4) + " " + (kModeReplies[c.mode] + 3));
        const int bank = (m_current - 1) / 100 + 1;
        // Bank numbers 1 to 10 are right-aligned in two columns: "Bank   3", "Bank  10".
        put(3, std::string("Bank  ") + (bank < 10 ? " " : "") + std::to_string(bank));
        put(4, c.tag);
        return d;
    }
    const std::string w = walk();
    // The headline depends on the walk and ignores the path's deeper digits.
    if (m_where == Where::SearchBank) {
        put(1, "SEARCH BANK");
    } else if (startsWith(w, "F3")) {
        put(1, "SYSTEM OPTION  ");
    } else if (startsWith(w, "F22")) {
        put(1, "TRUNK SETTING");
    } else {
        put(1, "FUNCTION MENU");
    }
    if (!m_path.empty()) put(2, "MENU " + m_path);
    // Base/offset rows of a Motorola type II UHF/VHF bank: "E" (KEY04) steps through
    // them; the fifth to seventh step show row 1's base, spacing and offset on line 2,
    // every fourth step after that the next row.
    if (startsWith(w, "F22") && w.size() >= 8 && isDigit(w[3]) &&
        w.find_first_not_of('E', 4) == std::string::npos) {
        // Here w is "F22", a bank digit and only E's, and idx counts the E's past the fourth. Five
        // E's give row 0, part 1, and part 3 of each row adds nothing. With "04060000 0250 380"
        // the three parts read "0406.0000", "025.00" and "OFS 380".
        const int idx = static_cast<int>(w.size()) - 8;
        const int row = idx / 4;
        const int part = idx % 4;
        const SimBank& bk = m_banks[bankOfMenuDigit(w[3])];
        if (row < 3 && part < 3 && (bk.trunkType == 4 || bk.trunkType == 5)) {
            // stored as "F8 ssss ooo"
            std::string r = bk.baseOffset[row].empty() ? "00000000 0000 000" : bk.baseOffset[row];
            if (part == 0) put(2, r.substr(0, 4) + "." + r.substr(4, 4));
            if (part == 1) put(2, r.substr(9, 3) + "." + r.substr(12, 1) + "0");
            if (part == 2) put(2, "OFS " + r.substr(14, 3));
        }
    }
    if (auto leaf = leafOf(w)) {
        if (leaf->textItem) {
            put(3, m_search[bankOfMenuDigit(w[1])].tag);
        } else {
            // The chosen option is shown reversed on the item's own line. A stored value outside
            // the list shows nothing.
            const int v = leafValue(w, *leaf);
            if (v >= 1 && v <= static_cast<int>(leaf->options.size()))
                put(leaf->line, leaf->options[v - 1], true);
        }
    }
    return d;
}

// ---- state file ----------------------------------------------------------------------------

std::string SimReceiver::stateText() const {
    std::ostringstream o;
    o << "ZYR250-SIM\t1\t" << modelName(m_model) << '\n';
    auto yn = [](bool b) { return b ? '1' : '0'; };
    for (int ch = 1; ch <= 1000; ++ch) {
        const SimChannel& c = channel(ch);
        // Default channels are skipped. Loading starts from a cleared receiver, so they come back
        // as defaults.
        if (c == SimChannel{}) continue;
        o << "C\t" << ch << '\t' << c.frequency << '\t' << yn(c.trunk) << '\t' << c.delay << '\t'
          << yn(c.lockout) << '\t' << yn(c.attenuator) << '\t' << yn(c.record) << '\t' << yn(c.beep)
          << '\t' << c.mode << '\t' << c.step << '\t' << c.tone << '\t' << c.tag << '\n';
    }
    for (int b = 0; b < 10; ++b) {
        const SimBank& k = m_banks[b];
        // A B record has 18 fields: kind, bank, priority, type, scan flag, control channel, eight
        // fleet codes, three base/offset rows and the tag.
        o << "B\t" << b << '\t' << k.priority << '\t' << k.trunkType << '\t' << yn(k.trunkScan)
          << '\t' << k.controlChannel;
        for (const auto& f : k.fleetMap)
            o << '\t' << f;
        for (const auto& r : k.baseOffset)
            o << '\t' << r;
        o << '\t' << k.tag << '\n';
        for (int l = 0; l < 10; ++l) {
            if (!k.listTags[l].empty())
                o << "L\t" << b << '\t' << l << '\t' << k.listTags[l] << '\n';
            for (int s = 0; s < 10; ++s) {
                const SimTrunkId& id = k.ids[l][s];
                if (id == SimTrunkId{}) continue;
                o << "I\t" << b << '\t' << l << '\t' << s << '\t' << id.id << '\t' << yn(id.beep)
                  << '\t' << id.tag << '\n';
            }
        }
        const SimSearchBank& s = m_search[b];
        o << "S\t" << b << '\t' << s.lower << '\t' << s.upper << '\t' << s.modeOption << '\t'
          << s.stepOption << '\t' << s.tag << '\n';
    }
    auto letters = [](const std::array<bool, 10>& a) {
        std::string s;
        for (int i = 0; i < 10; ++i)
            if (a[i]) s += wireBank(i);
        return s;
    };
    o << "A\t" << letters(m_scanBanks) << '\t' << letters(m_searchBanks) << '\t'
      << letters(m_scanLists) << '\n';
    for (int i = 1; i <= 15; ++i)
        if (!m_fips[i].empty()) o << "F\t" << i << '\t' << m_fips[i] << '\n';
    for (const auto& [w, v] : m_menuValues)
        o << "M\t" << w << '\t' << v << '\n';
    o << "X\t" << m_current << '\n';
    return o.str();
}

// Parses into a fresh receiver of this model and swaps it in only at the end, so a failed load
// leaves the current state untouched. The model name in the header is not compared.
bool SimReceiver::setStateText(std::string_view text) {
    SimReceiver next(m_model);
    std::istringstream in{std::string(text)};
    std::string line;
    if (!std::getline(in, line) || !startsWith(line, "ZYR250-SIM\t1\t")) return false;
    auto num = [](const std::string& s, int lo, int hi) -> std::optional<int> {
        // At most six digits are taken, so stoi cannot overflow. A value outside lo..hi gives
        // nothing, and the caller either uses a default or rejects the record.
        if (s.empty() || s.size() > 6) return std::nullopt;
        for (char c : s)
            if (!isDigit(c)) return std::nullopt;
        int v = std::stoi(s);
        if (v < lo || v > hi) return std::nullopt;
        return v;
    };
    // Unknown letters are skipped rather than refused, unlike in the SB command.
    auto lettersTo = [](const std::string& s, std::array<bool, 10>& a) {
        a.fill(false);
        for (char c : s)
            if (auto b = bankFromWire(c)) a[*b] = true;
    };
    try {
        while (std::getline(in, line)) {
            // Dropping the CR lets files with CRLF line ends load.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.empty()) continue;
            auto f = splitTabs(line);
            const std::string& k = f[0];
            // A record with an unknown kind or the wrong field count falls to the final else and
            // fails the whole load, as does an index out of range. A value out of range only falls
            // back to its default.
            if (k == "C" && f.size() == 13) {
                auto ch = num(f[1], 1, 1000);
                if (!ch || f[2].size() != 8 || !allDigits(f[2])) return false;
                SimChannel& c = next.channel(*ch);
                c.frequency = f[2];
                c.trunk = f[3] == "1";
                c.delay = num(f[4], 0, 7).value_or(0);
                c.lockout = f[5] == "1";
                c.attenuator = f[6] == "1";
                c.record = f[7] == "1";
                c.beep = f[8] == "1";
                c.mode = num(f[9], 0, 3).value_or(0);
                // A missing step falls back to 7, AUTO in kStepReplies.
                c.step = num(f[10], 0, 9).value_or(7);
                c.tone = f[11];
                c.tag = keepTag(f[12]);
            } else if (k == "B" && f.size() == 18) {
                auto b = num(f[1], 0, 9);
                if (!b) return false;
                SimBank& bk = next.m_banks[*b];
                bk.priority = num(f[2], 1, 1000).value_or(*b * 100 + 1);
                bk.trunkType = num(f[3], 0, 9).value_or(0);
                bk.trunkScan = f[4] == "1";
                bk.controlChannel = num(f[5], 0, 4).value_or(0);
                for (int i = 0; i < 8; ++i)
                    bk.fleetMap[i] = f[6 + i];
                for (int i = 0; i < 3; ++i)
                    bk.baseOffset[i] = f[14 + i];
                bk.tag = keepTag(f[17]);
            } else if (k == "L" && f.size() == 4) {
                auto b = num(f[1], 0, 9), l = num(f[2], 0, 9);
                if (!b || !l) return false;
                next.m_banks[*b].listTags[*l] = keepTag(f[3]);
            } else if (k == "I" && f.size() == 7) {
                auto b = num(f[1], 0, 9), l = num(f[2], 0, 9), s = num(f[3], 0, 9);
                if (!b || !l || !s) return false;
                // IDs longer than six characters are cut to six.
                next.m_banks[*b].ids[*l][*s] =
                    SimTrunkId{f[4].substr(0, 6), keepTag(f[6]), f[5] == "1"};
            } else if (k == "S" && f.size() == 7) {
                auto b = num(f[1], 0, 9);
                if (!b) return false;
                SimSearchBank& s = next.m_search[*b];
                s.lower = f[2];
                s.upper = f[3];
                // A missing mode option falls back to 5, the AUTO entry of the search mode list.
                s.modeOption = num(f[4], 1, 5).value_or(5);
                s.stepOption = num(f[5], 0, 10).value_or(0);
                s.tag = keepTag(f[6]);
            } else if (k == "A" && f.size() == 4) {
                lettersTo(f[1], next.m_scanBanks);
                lettersTo(f[2], next.m_searchBanks);
                lettersTo(f[3], next.m_scanLists);
            } else if (k == "F" && f.size() == 3) {
                auto i = num(f[1], 1, 15);
                if (!i) return false;
                // FIPS codes are cut to six characters and not checked for digits.
                next.m_fips[*i] = f[2].substr(0, 6);
            } else if (k == "M" && f.size() == 3) {
                next.m_menuValues[f[1]] = num(f[2], 0, 10).value_or(1);
            } else if (k == "X" && f.size() == 2) {
                next.m_current = num(f[1], 1, 1000).value_or(1);
            } else {
                return false;
            }
        }
    } catch (...) {
        // Any exception thrown while parsing, from stoi or from allocation, counts as a failed
        // load.
        return false;
    }
    *this = std::move(next);
    return true;
}

bool SimReceiver::saveState(const std::string& path) const {
    // Success is whatever writeFileAtomic reports.
    return writeFileAtomic(path, stateText()).ok;
}

bool SimReceiver::loadState(const std::string& path) {
    // The file is read unchanged in binary mode, and setStateText strips any CR at line ends.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    return setStateText(s.str());
}

} // namespace zyr
