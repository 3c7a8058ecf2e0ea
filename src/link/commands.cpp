/*
 * Builds the receiver's serial text commands and reads its replies. Channels go on the wire as
 * three digits, with 000 standing for 1000. Banks go as letters A to J, and frequencies as eight
 * digits in 100 Hz units. Each cmd function returns the command text, and each parse function
 * returns nullopt when a reply cannot be read. expectedStart and replyBelongsTo match replies to
 * commands, describeCommand words a command for messages, and the menu functions return MenuAction
 * sequences that send keys, flush and read the display.
 */
#include "link/commands.h"

#include <cstdio>

#include "store/frequency.h"
#include "store/receiverlimits.h"
#include "store/textutil.h"

namespace zyr {

namespace {

// npos is shared by all the find calls below.
constexpr std::string_view::size_type npos = std::string_view::npos;

bool contains(std::string_view s, std::string_view what) {
    return s.find(what) != npos;
}

// Empty text is not digits, so a missing field never passes as a number.
bool allDigits(std::string_view s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return !s.empty();
}

std::string pad(int value, int width) {
    // Negative values are written as 0. Shorter numbers are left-padded, so pad(7, 3) gives "007";
    // longer ones are kept whole.
    std::string s = std::to_string(value < 0 ? 0 : value);
    if (static_cast<int>(s.size()) < width) s.insert(0, width - s.size(), '0');
    return s;
}

// Text from `start` up to the first CR or LF, at most `maxLen` characters.
std::string cutLine(std::string_view text, std::size_t start, std::size_t maxLen) {
    // maxLen may be npos, which keeps the rest of the text up to the line end.
    if (start >= text.size()) return {};
    std::string_view rest = text.substr(start, maxLen);
    std::size_t end = rest.find_first_of("\r\n");
    if (end != npos) rest = rest.substr(0, end);
    return std::string(rest);
}

// Text field after `marker`: `offset` characters from the marker's start, at most 16, cut at
// the line end and right-trimmed. Nothing when the marker is missing.
std::optional<std::string> textField(std::string_view text, std::string_view marker,
                                     std::size_t offset, std::size_t maxLen = 16) {
    // The offset counts from the marker's start, so it must include the marker itself and the
    // address text after it.
    std::size_t at = text.find(marker);
    if (at == npos) return std::nullopt;
    return trimRight(cutLine(text, at + offset, maxLen));
}

std::optional<bool> flagAfter(std::string_view reply, std::string_view marker) {
    std::size_t at = reply.find(marker);
    // The flag character must follow the marker directly: "N" reads as on, "F" as off. Anything
    // else, or the end of the reply, gives nullopt.
    if (at == npos || at + marker.size() >= reply.size()) return std::nullopt;
    char c = reply[at + marker.size()];
    if (c == 'N') return true;
    if (c == 'F') return false;
    return std::nullopt;
}

std::string slotAddress(int bank, int list, int slot) {
    // Bank and list are letters and the slot is one digit modulo 10, so (0, 1, 3) gives "A B3".
    return wireBank(bank) + " " + wireBank(list) + static_cast<char>('0' + slot % 10);
}

std::string letters(const std::array<bool, 10>& active) {
    std::string s;
    for (int i = 0; i < 10; ++i)
        if (active[i]) s += static_cast<char>('A' + i);
    return s;
}

} // namespace

// ---- families and wire fields --------------------------------------------------------------

Family familyOf(ReceiverModel m) {
    // Every model whose menu family is not BC7xx counts as BC2xx.
    return limitsOf(m).menuFamily == MenuFamily::BC7xx ? Family::BC7xx : Family::BC2xx;
}

std::string wireChannel(int ch) {
    // Folding into 0..999 wraps any channel number: 1000 gives "000" and -1 gives "999".
    return pad(((ch % 1000) + 1000) % 1000, 3);
}

std::optional<int> channelFromWire(std::string_view digits) {
    if (digits.size() != 3 || !allDigits(digits)) return std::nullopt;
    int n = (digits[0] - '0') * 100 + (digits[1] - '0') * 10 + (digits[2] - '0');
    // "000" reads back as channel 1000, matching wireChannel.
    return n == 0 ? 1000 : n;
}

std::string wireBank(int bankIndex) {
    // Any index wraps into A to J, so 12 gives "C" and -1 gives "J".
    return std::string(1, static_cast<char>('A' + ((bankIndex % 10) + 10) % 10));
}

std::optional<int> bankFromWire(char letter) {
    if (letter < 'A' || letter > 'J') return std::nullopt;
    return letter - 'A';
}

char menuBankDigit(int bankIndex) {
    // Banks are numbered from 1 on the keypad, and the tenth bank wraps to digit '0'.
    return static_cast<char>('0' + (bankIndex + 1) % 10);
}

std::optional<std::string> tryWireFrequency(std::string_view frequencyText) {
    const std::int64_t units = frequencyTimes10000(frequencyText); // 100 Hz units
    // A negative result is refused, and so is one beyond eight digits. An accepted value is
    // left-padded, so 1455000 becomes "01455000".
    if (units < 0 || units > 99999999) return std::nullopt;
    std::string s = std::to_string(units);
    s.insert(0, 8 - s.size(), '0');
    return s;
}

std::string wireFrequency(std::string_view frequencyText) {
    return tryWireFrequency(frequencyText).value_or("00000000");
}

std::optional<std::string> frequencyFromWire(std::string_view eightDigits) {
    // Only the first eight characters are used. "01455000" becomes "0145.5000".
    if (eightDigits.size() < 8) return std::nullopt;
    eightDigits = eightDigits.substr(0, 8);
    if (!allDigits(eightDigits)) return std::nullopt;
    return std::string(eightDigits.substr(0, 4)) + "." + std::string(eightDigits.substr(4, 4));
}

// ---- identification ------------------------------------------------------------------------

std::optional<ReceiverModel> parseModelInfo(std::string_view reply) {
    // Checked in this order, the first model name found wins.
    if (contains(reply, "UBC3300")) return ReceiverModel::UBC3300;
    if (contains(reply, "BC250D")) return ReceiverModel::BC250D;
    if (contains(reply, "BC785D")) return ReceiverModel::BC785D;
    if (contains(reply, "BC796D")) return ReceiverModel::BC796D;
    if (contains(reply, "BC296D")) return ReceiverModel::BC296D;
    return std::nullopt;
}

std::optional<ReceiverModel> detectModel(std::string_view reply, int baud) {
    std::optional<ReceiverModel> found;
    // At 38400 baud and above, only the BC296D and BC796D can match. Each later match overwrites
    // an earlier one, so a UBC3300 text that also holds "296" still ends as UBC3300 below 38400.
    const bool fast = baud >= 38400;
    const bool bc = contains(reply, "BC");
    if (!fast && bc && contains(reply, "250")) found = ReceiverModel::BC250D;
    if (!fast && bc && contains(reply, "785")) found = ReceiverModel::BC785D;
    if (bc && contains(reply, "296")) found = ReceiverModel::BC296D;
    if (bc && contains(reply, "796")) found = ReceiverModel::BC796D;
    if (!fast && contains(reply, "UBC") && contains(reply, "3300")) found = ReceiverModel::UBC3300;
    return found;
}

// ---- memory channels -----------------------------------------------------------------------

std::string cmdSelectChannel(int ch) {
    return "MA" + wireChannel(ch);
}

std::string cmdProgramChannel(int ch, bool trunk, std::string_view frequencyText) {
    // Programming channel 5 as trunk gives "PM005T" followed by the eight frequency digits; a
    // blank replaces the "T" otherwise.
    return "PM" + wireChannel(ch) + (trunk ? "T" : " ") + wireFrequency(frequencyText);
}

std::string cmdDeleteChannel(int ch) {
    return "PM" + wireChannel(ch) + " 00000000";
}

std::optional<bool> ChannelStatus::trunkValue() const {
    // nullopt only when the reply had neither a T nor an N flag. Either flag being on makes the
    // channel a trunk channel.
    if (!trunk && !n) return std::nullopt;
    return trunk.value_or(false) || n.value_or(false);
}

std::optional<ChannelStatus> parseChannelStatus(std::string_view reply, int expectedChannel) {
    // The reply must carry the queried channel's "C" marker. A reply for another channel gives
    // nullopt.
    const std::string marker = "C" + wireChannel(expectedChannel);
    std::size_t at = reply.find(marker);
    if (at == npos) return std::nullopt;
    std::string_view rest = reply.substr(at + marker.size());
    ChannelStatus st;
    st.channel = expectedChannel;
    st.frequency = "0000.0000";
    std::size_t f = rest.find(" F");
    // Without an " F" field the frequency stays "0000.0000" and empty keeps its default. A
    // malformed " F" field rejects the whole reply.
    if (f != npos) {
        auto freq = frequencyFromWire(rest.substr(f + 2));
        if (!freq) return std::nullopt;
        st.frequency = *freq;
        st.empty = st.frequency == "0000.0000";
    }
    st.trunk = flagAfter(rest, " T");
    st.delay = flagAfter(rest, " D");
    st.lockout = flagAfter(rest, " L");
    st.attenuator = flagAfter(rest, " A");
    st.record = flagAfter(rest, " R");
    st.n = flagAfter(rest, " N");
    return st;
}

std::string cmdSetMode(int modeCode) {
    static const char* const kModes[] = {"RM FM", "RM WFM", "RM AM", "RM NFM"};
    // Codes outside 0..3 fall back to FM.
    return kModes[(modeCode >= 0 && modeCode <= 3) ? modeCode : 0];
}

std::optional<int> parseMode(std::string_view reply) {
    std::size_t at = reply.find("RM ");
    if (at == npos || at + 5 > reply.size()) return std::nullopt;
    // Two characters after "RM " are enough to tell the modes apart, for example "WF" for WFM.
    std::string_view two = reply.substr(at + 3, 2);
    if (two == "FM") return 0;
    if (two == "WF") return 1;
    if (two == "AM") return 2;
    if (two == "NF") return 3;
    return std::nullopt;
}

std::string cmdSetDelay(int delayCode) {
    static const char* const kDelays[] = {"DLF",    "DLN +1", "DLN +2", "DLN +4",
                                          "DLN +-", "DLN -2", "DLN -5", "DLN -10"};
    // Codes outside 0..7 fall back to delay off.
    return kDelays[(delayCode >= 0 && delayCode <= 7) ? delayCode : 0];
}

std::optional<int> parseDelay(std::string_view reply) {
    std::size_t at = reply.find("DL");
    // Three characters are needed so the character after "DL" can be read. "F" means delay off,
    // code 0.
    if (at == npos || at + 3 > reply.size()) return std::nullopt;
    if (reply[at + 2] == 'F') return 0;
    // Some receivers leave out the blank after "DLN": "DLN+2" as well as "DLN +2".
    std::size_t from = at + 3;
    if (from < reply.size() && reply[from] == ' ') ++from;
    if (from + 2 > reply.size()) return std::nullopt;
    // Entries match the builder table from code 1 on. "-1" stands for "-10", so "DLN -10" reads as
    // 7.
    static const char* const kTwo[] = {"+1", "+2", "+4", "+-", "-2", "-5", "-1"};
    std::string_view two = reply.substr(from, 2);
    for (int i = 0; i < 7; ++i)
        if (two == kTwo[i]) return i + 1;
    return std::nullopt;
}

std::string cmdQueryChannelBeep(int ch) {
    return "BA C " + wireChannel(ch);
}
std::string cmdSetChannelBeep(int ch, bool on) {
    return std::string(on ? "BAN" : "BAF") + " C " + wireChannel(ch);
}
std::optional<bool> parseBeep(std::string_view reply) {
    // "BAN" reads as on and "BAF" as off, from the character after "BA".
    return flagAfter(reply, "BA");
}

std::string cmdSetStep(int stepCode) {
    static const char* const kSteps[] = {"ST 5K",  "ST 7.5K", "ST 10K",  "ST 12.5K", "ST 25K",
                                         "ST 50K", "ST 100K", "ST AUTO", "ST 6.25K", "ST 20K"};
    // Codes outside 0..9 fall back to 5K.
    return kSteps[(stepCode >= 0 && stepCode <= 9) ? stepCode : 0];
}

std::optional<int> parseStep(std::string_view reply) {
    std::size_t at = reply.find("ST ");
    // 10K and 100K both start with "10", so they are matched on the whole reply before the
    // two-character table. These two are found even without "ST ".
    if (contains(reply, "100K")) return 6;
    if (contains(reply, "10K")) return 2;
    if (at == npos || at + 5 > reply.size()) return std::nullopt;
    std::string_view two = reply.substr(at + 3, 2);
    static const std::pair<std::string_view, int> kTwo[] = {
        {"5K", 0}, {"7.", 1}, {"12", 3}, {"25", 4}, {"50", 5}, {"6.", 8}, {"20", 9}, {"AU", 7}};
    for (auto [t, code] : kTwo)
        if (two == t) return code;
    return std::nullopt;
}

std::string cmdQueryChannelTag(int ch) {
    return "TA C " + wireChannel(ch);
}
std::string cmdSetChannelTag(int ch, std::string_view tag) {
    return "TA C " + wireChannel(ch) + " " + std::string(tag);
}

std::optional<std::string> parseChannelTag(std::string_view reply) {
    // Offset 9 skips "TA C 001 ". Quote marks become blanks and are trimmed again.
    auto tag = textField(reply, "TA C ", 9);
    if (!tag) return std::nullopt;
    for (char& c : *tag)
        if (c == '"') c = ' ';
    return trimRight(*tag);
}

std::string cmdSetTone(int code) {
    if (code < 0) code = 0;
    // Codes of 150 and above are sent as code minus 149 with an "L" suffix, so 150 gives "CS001L".
    // Negative codes are sent as 0.
    if (code >= 150) return "CS" + pad(code - 149, 3) + "L";
    return "CS" + pad(code, 3);
}

std::optional<std::string> parseTone(std::string_view reply) {
    std::size_t at = reply.find("CS");
    if (at == npos || at + 5 > reply.size()) return std::nullopt;
    std::string digits(reply.substr(at + 2, 3));
    if (!allDigits(digits)) return std::nullopt;
    // A trailing "L" is kept, so the text round-trips with cmdSetTone's suffix form.
    if (at + 5 < reply.size() && reply[at + 5] == 'L') digits += 'L';
    return digits;
}

std::string cmdSetLockout(bool on) {
    return on ? "LON" : "LOF";
}
std::string cmdSetAttenuator(bool on) {
    return on ? "ATN" : "ATF";
}
std::string cmdSetRecord(bool on) {
    return on ? "ARN" : "ARF";
}

std::optional<bool> parseAttenuator(std::string_view reply) {
    // "ATN" is checked first and wins when both appear.
    if (contains(reply, "ATN")) return true;
    if (contains(reply, "ATF")) return false;
    return std::nullopt;
}

// ---- banks ---------------------------------------------------------------------------------

std::string cmdQueryBankTag(int bank) {
    return "TA B " + wireBank(bank);
}
std::string cmdSetBankTag(int bank, std::string_view tag) {
    return "TA B " + wireBank(bank) + " " + std::string(tag);
}
std::optional<std::string> parseBankTag(std::string_view text, int bank) {
    // Offset 7 skips "TA B A ".
    return textField(text, "TA B " + wireBank(bank) + " ", 7);
}

std::string cmdQueryPriority(int bank) {
    return "PC " + wireBank(bank);
}
std::string cmdSetPriority(int bank, int channel) {
    // The channel number follows the bank letter with no blank or padding, so bank 0 and channel 5
    // give "PC A5".
    return "PC " + wireBank(bank) + std::to_string(channel);
}
std::optional<int> parsePriority(std::string_view reply, int bank) {
    const std::string start = "PC " + wireBank(bank);
    // The reply must start with this bank's "PC" text and hold three digits from index 4. "PC
    // A005" reads as 5, and "PC A000" as 1000.
    if (reply.substr(0, start.size()) != start || reply.size() < 7) return std::nullopt;
    return channelFromWire(reply.substr(4, 3));
}

std::string cmdQueryTrunkType(int bank) {
    return "TB " + wireBank(bank);
}

std::optional<std::string> parseTrunkTypeText(std::string_view text, int bank) {
    // Offset 5 skips "TB A ".
    return textField(text, "TB " + wireBank(bank) + " ", 5);
}

std::optional<int> trunkTypeFromText(std::string_view t) {
    static const std::pair<std::string_view, int> kTypes[] = {
        {"E2-8", 1},   {"TYPE", 2},   {"E2-9", 3}, {"E2-U", 4},   {"E2-V", 5},
        {"EDCS W", 6}, {"EDCS N", 7}, {"LT", 8},   {"EDCS S", 9},
    };
    // No text means type 0. Otherwise the first table entry whose text starts the reply gives the
    // type.
    if (t.empty()) return 0;
    for (auto [start, type] : kTypes)
        if (t.substr(0, start.size()) == start) return type;
    return std::nullopt;
}

std::optional<std::string> cmdSetTrunkType(int bank, int trunkType) {
    static const char kDigits[] = {0, '2', '1', '3', 0, 0, '6', '7', '9', '8'};
    // Types 0, 4 and 5 have no digit and give nullopt, like any value outside 0..9.
    if (trunkType < 0 || trunkType > 9 || kDigits[trunkType] == 0) return std::nullopt;
    return "TR " + wireBank(bank) + " " + kDigits[trunkType];
}

std::string cmdSetTrunkBaseOffset(int bank, bool uhf, std::string_view base,
                                  std::string_view spacing, std::string_view offset, int row) {
    // A UHF row uses sub-code 4 and any other row 5. The row is written as one digit.
    const std::string head = "TR " + wireBank(bank) + (uhf ? " 4 " : " 5 ");
    const std::string rowDigit(1, static_cast<char>('0' + row));
    const std::string f8 = wireFrequency(base);
    // A UHF row with no base frequency is sent with zero fields.
    if (uhf && f8 == "00000000") return head + "00000000 0000 000 " + rowDigit;
    std::string sp = leftStr(spacing, 3);
    std::size_t dot = spacing.find('.');
    // The spacing field is its first three characters plus the first digit after the dot, or '0'.
    // "012.5" becomes "0125".
    sp += (dot != npos && dot + 1 < spacing.size()) ? spacing[dot + 1] : '0';
    return head + f8 + " " + sp + " " + leftStr(offset, 3) + " " + rowDigit;
}

std::string cmdTrunkScanOn(int bank) {
    return "TBN " + wireBank(bank);
}
std::string cmdTrunkScanOnCompact(int bank) {
    return "TBN" + wireBank(bank);
}

std::string cmdQueryFleetBlock(int bank, int block) {
    return "FB " + wireBank(bank) + " " + std::to_string(block);
}
std::string cmdSetFleetBlock(int bank, int block, std::string_view sizeCode) {
    std::string code(sizeCode);
    // Size codes are left-padded to two digits, so "3" goes out as "03".
    if (code.size() < 2) code.insert(0, 2 - code.size(), '0');
    return cmdQueryFleetBlock(bank, block) + " " + code;
}
std::optional<std::string> parseFleetBlock(std::string_view reply) {
    std::size_t at = reply.find("FB ");
    // The two size digits sit at offset 7 of "FB A 1 03", so nine characters are needed.
    if (at == npos || at + 9 > reply.size()) return std::nullopt;
    std::string code(reply.substr(at + 7, 2));
    if (!allDigits(code)) return std::nullopt;
    return code;
}

std::string cmdQueryControlChannel(int bank) {
    return "TC " + wireBank(bank);
}
std::string cmdSetControlChannel(int bank, int value, bool withPriority) {
    // Zero or less switches the control channel off. With priority, values above 4 are sent as P4.
    if (value <= 0) return "TCF " + wireBank(bank);
    std::string s = "TCN " + wireBank(bank);
    if (withPriority) s += " P" + std::to_string(value > 4 ? 4 : value);
    return s;
}
std::optional<int> parseControlChannel(std::string_view reply) {
    // "TCF" means off. Otherwise the first "P1".."P4" found anywhere gives the priority, and a
    // bare "TCN" counts as 1.
    if (contains(reply, "TCF")) return 0;
    for (int p = 1; p <= 4; ++p)
        if (contains(reply, "P" + std::to_string(p))) return p;
    if (contains(reply, "TCN")) return 1;
    return std::nullopt;
}

std::string cmdSetScanBanks(const std::array<bool, 10>& a) {
    // Each active bank adds its letter, so banks 0 and 2 give "SB AC".
    return "SB " + letters(a);
}
std::string cmdSetSearchBanks(const std::array<bool, 10>& a) {
    return "CB " + letters(a);
}
std::string cmdSetScanLists(const std::array<bool, 10>& a) {
    return "IS " + letters(a);
}

std::optional<std::array<bool, 10>> parseBankLetters(std::string_view reply,
                                                     std::string_view code) {
    std::size_t at = reply.find(code);
    if (at == npos) return std::nullopt;
    std::array<bool, 10> out{};
    // Every letter A to J up to the line end marks its bank. Blanks and other characters are
    // skipped.
    for (char c : cutLine(reply, at + code.size(), npos))
        if (auto b = bankFromWire(c)) out[*b] = true;
    return out;
}

// ---- trunk IDs and lists -------------------------------------------------------------------

std::string cmdQueryListTag(int bank, int list) {
    return "TA L " + wireBank(bank) + " " + wireBank(list);
}
std::string cmdSetListTag(int bank, int list, std::string_view name) {
    return cmdQueryListTag(bank, list) + " " + std::string(name);
}
std::optional<std::string> parseListTag(std::string_view text, int bank, int list) {
    auto tag = textField(text, cmdQueryListTag(bank, list), 9);
    // A list with an empty tag reads as "-", so it can be told apart from a missing reply, which
    // is nullopt.
    if (tag && tag->empty()) return "-";
    return tag;
}

std::string cmdQueryTrunkId(int bank, int list, int slot) {
    return "TG " + slotAddress(bank, list, slot);
}
std::string cmdSetTrunkId(int bank, int list, int slot, std::string_view id) {
    return cmdQueryTrunkId(bank, list, slot) + " " + std::string(id);
}
std::string cmdDeleteTrunkId(int bank, int list, int slot) {
    // Writing ID "0" clears the slot.
    return cmdQueryTrunkId(bank, list, slot) + " 0";
}
std::string cmdTrunkIdBankStart(int bank) {
    // This addresses the bank's first slot, list A entry 0.
    return "TG " + wireBank(bank) + " A0";
}

std::optional<std::string> parseTrunkId(std::string_view text, int bank, int list, int slot) {
    // Offset 8 skips "TG A A0 " and at most six characters are kept. "------" marks an empty slot
    // and reads as empty text.
    auto id = textField(text, cmdQueryTrunkId(bank, list, slot), 8, 6);
    if (id && *id == "------") return std::string();
    return id;
}

std::string cmdQueryIdTag(int bank, int list, int slot) {
    return "TA I " + slotAddress(bank, list, slot);
}
std::string cmdSetIdTag(int bank, int list, int slot, std::string_view tag) {
    return cmdQueryIdTag(bank, list, slot) + " " + std::string(tag);
}
std::optional<std::string> parseIdTag(std::string_view text, int bank, int list, int slot) {
    auto tag = textField(text, cmdQueryIdTag(bank, list, slot), 10);
    // Offset 10 skips "TA I A A0 ". An empty tag reads as "--".
    if (tag && tag->empty()) return "--";
    return tag;
}

std::string cmdQueryIdBeep(int bank, int list, int slot) {
    return "BA I " + slotAddress(bank, list, slot);
}
std::string cmdSetIdBeep(int bank, int list, int slot, bool on) {
    return std::string(on ? "BAN" : "BAF") + " I " + slotAddress(bank, list, slot);
}
bool parseIdBeep(std::string_view reply) {
    // No "BAN" in the reply, including no reply at all, reads as off.
    return contains(reply, "BAN");
}

std::optional<bool> parseAck(std::string_view reply) {
    // Refusal is checked first, so a reply holding both "NG" and "OK" counts as refused.
    if (contains(reply, "ERR") || contains(reply, "NG")) return false;
    if (contains(reply, "OK")) return true;
    return std::nullopt;
}

bool isRefusal(std::string_view reply) {
    // Any "ERR" anywhere in the text counts, unlike isRefusalLine, which needs the whole cleaned
    // line.
    return contains(reply, "ERR");
}

// ---- which reply belongs to which command ---------------------------------------------------

namespace {

bool begins(std::string_view s, std::string_view p) {
    return s.substr(0, p.size()) == p;
}

// What a query's reply starts with; "OK" for a command that sets something; empty when any
// line will do (a command this table does not know).
std::string expectedStart(std::string_view cmd) {
    const std::size_t n = cmd.size();
    if (cmd == "SI") return "SI ";
    if (cmd == "VR") return "VR";
    if (begins(cmd, "KEY")) return "OK";
    if (begins(cmd, "LCD")) return n == 3 ? "LCD1 [" : std::string(cmd) + " [";
    if (cmd == "MA") return "C";
    // "MA005" and the five-character "PM005" are both answered by a "C005" status line.
    if (begins(cmd, "MA") && n == 5) return "C" + std::string(cmd.substr(2));
    if (begins(cmd, "PM") && n == 5) return "C" + std::string(cmd.substr(2));
    if (n == 2) {
        // bare queries: RM DL ST CS LO AT AR TB SB CB IS MD SG SQ
        if (cmd == "CS" || cmd == "DL" || cmd == "LO" || cmd == "AT" || cmd == "AR" || cmd == "MD")
            return std::string(cmd);
        if (cmd == "RM" || cmd == "ST" || cmd == "TB" || cmd == "SB" || cmd == "CB" || cmd == "IS")
            return std::string(cmd) + " ";
        // Two-letter codes not listed here fall through to the checks below, and most end as "OK".
        if (cmd == "SG") return "S";
        if (cmd == "SQ") return {};
    }
    if (begins(cmd, "TA ")) {
        const char kind = n > 3 ? cmd[3] : ' ';
        // Only the bare query length of each tag kind is a query. "TA C 001" is answered by a line
        // starting with the same text, while a longer set command expects "OK".
        const bool query = (kind == 'C' && n == 8) || ((kind == 'B' || kind == 'S') && n == 6) ||
                           (kind == 'L' && n == 8) || (kind == 'I' && n == 9);
        return query ? std::string(cmd) : "OK";
    }
    if (begins(cmd, "BA ")) return "BA"; // the rest is checked below
    if (begins(cmd, "PC ") && n == 4) return std::string(cmd);
    if (begins(cmd, "TB ") && n == 4) return std::string(cmd);
    if (begins(cmd, "FB ") && n == 6) return std::string(cmd);
    if (begins(cmd, "TC ") && n == 4) return "TC";
    if (begins(cmd, "TG ") && n == 7) return std::string(cmd);
    if ((begins(cmd, "LL ") || begins(cmd, "LU ")) && n == 4) return std::string(cmd.substr(0, 2));
    // "FP 03" is answered by a line starting "FIPS 03".
    if (begins(cmd, "FP ") && n == 5) return "FIPS " + std::string(cmd.substr(3, 2));
    return "OK";
}

} // namespace

std::string_view replyLineText(std::string_view line) {
    // Line noise before a reply (bytes outside printable ASCII) is not part of it.
    std::size_t from = 0;
    // Bytes outside printable ASCII are skipped only at the start. Only CR and LF are removed from
    // the end.
    while (from < line.size() && (static_cast<unsigned char>(line[from]) < 0x20 ||
                                  static_cast<unsigned char>(line[from]) > 0x7e))
        ++from;
    line.remove_prefix(from);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.remove_suffix(1);
    return line;
}

bool isRefusalLine(std::string_view line) {
    const std::string_view t = replyLineText(line);
    return t == "ERR" || t == "NG";
}

bool replyBelongsTo(std::string_view cmd, std::string_view line) {
    const std::string_view t = replyLineText(line);
    const std::string start = expectedStart(cmd);
    // An empty expected start accepts any non-empty line.
    if (start.empty()) return !t.empty();
    if (start == "OK") return t == "OK";
    if (!begins(t, start)) return false;
    if (start == "BA") {
        // "BA C 001" -> "BAN C 001" / "BAF C 001"
        const std::string_view address = cmd.substr(2);
        // For "BA C 001" the address is " C 001", and "BAN C 001" matches because its text from
        // index 3 equals that address.
        return t.size() >= 3 && (t[2] == 'N' || t[2] == 'F') && t.substr(3) == address;
    }
    // The bank part of "TC A" (" A") must match characters 3..4 of a "TCN A" or "TCF A" reply.
    if (start == "TC") return t.size() >= 5 && t.substr(3, 2) == cmd.substr(2, 2);
    // Search limit replies must end with the queried bank's letter.
    if (start == "LL" || start == "LU") return t.size() >= 2 && t.back() == cmd.back();
    return true;
}

bool expectsAck(std::string_view cmd) {
    return expectedStart(cmd) == "OK";
}

std::string describeCommand(std::string_view cmd) {
    const auto bankNo = [](char letter) {
        const auto b = bankFromWire(letter);
        // A letter outside A to J is shown as it stands.
        return b ? std::to_string(*b + 1) : std::string(1, letter);
    };
    const std::size_t n = cmd.size();
    // An ID slot address "L Md" (bank letter, list letter, entry digit) from `at`.
    const auto idSlot = [&](std::size_t at) {
        // With "TG A B3" this gives "ID 3 of bank 1 list 2".
        return "ID " + std::string(1, cmd[at + 3]) + " of bank " + bankNo(cmd[at]) + " list " +
               bankNo(cmd[at + 2]);
    };
    const auto slotAt = [&](std::size_t at) {
        return n >= at + 4 && cmd[at + 1] == ' ' && bankFromWire(cmd[at]) &&
               bankFromWire(cmd[at + 2]) && cmd[at + 3] >= '0' && cmd[at + 3] <= '9';
    };
    if (begins(cmd, "TA I ") && slotAt(5)) {
        std::string id = idSlot(5);
        // The kind of data is put in front of " of ", giving "ID 3 tag of bank 1 list 2".
        return id.insert(id.find(" of "), " tag");
    }
    if ((begins(cmd, "BA I ") && slotAt(5)) ||
        ((begins(cmd, "BAN I ") || begins(cmd, "BAF I ")) && slotAt(6))) {
        // The address starts one character later in the set forms "BAN I" and "BAF I" than in the
        // query "BA I".
        std::string id = idSlot(cmd[2] == ' ' ? 5 : 6);
        return id.insert(id.find(" of "), " beep alert");
    }
    if (begins(cmd, "TG ") && slotAt(3)) return idSlot(3);
    if (begins(cmd, "TA L ") && n >= 8)
        return "tag of bank " + bankNo(cmd[5]) + " list " + bankNo(cmd[7]);
    if (begins(cmd, "TBN") && n >= 4) return "trunk scanning of bank " + bankNo(cmd.back());
    if (begins(cmd, "TR ") && n >= 4)
        return n <= 6
                   ? "trunk type of bank " + bankNo(cmd[3])
                   : "base/offset row " + std::string(1, cmd.back()) + " of bank " + bankNo(cmd[3]);
    if (begins(cmd, "SB")) return "active scan banks";
    if (begins(cmd, "CB")) return "active search banks";
    // Only the exact delete form "PM005 00000000" is named as a deletion. Other "PM" commands fall
    // through to the quoted text.
    if (begins(cmd, "PM") && n == 14 && cmd.substr(5) == " 00000000")
        if (const auto ch = channelFromWire(cmd.substr(2, 3)))
            return "deletion of channel " + std::to_string(*ch);
    if (begins(cmd, "PC ") && n >= 4) return "priority channel of bank " + bankNo(cmd[3]);
    if (begins(cmd, "TB ") && n >= 4) return "trunk type of bank " + bankNo(cmd[3]);
    if (begins(cmd, "TA B ") && n >= 6) return "tag of bank " + bankNo(cmd[5]);
    if (begins(cmd, "TA S ") && n >= 6) return "tag of search bank " + bankNo(cmd[5]);
    if ((begins(cmd, "LL") || begins(cmd, "LU")) && n >= 4)
        return std::string(cmd[1] == 'L' ? "lower" : "upper") + " limit of search bank " +
               bankNo(cmd.back());
    if (begins(cmd, "FB ") && n >= 6)
        return "fleet map block " + std::string(1, cmd[5]) + " of bank " + bankNo(cmd[3]);
    if (begins(cmd, "TC") && n >= 5)
        return "control channel of bank " + bankNo(cmd[4] == ' ' ? cmd[3] : cmd[4]);
    if (begins(cmd, "FP ")) return "FIPS code " + std::string(cmd.substr(3, 2));
    // Anything not recognised above is quoted as it stands.
    return "\"" + std::string(cmd) + "\"";
}

// ---- search banks --------------------------------------------------------------------------

std::string cmdQuerySearchLower(int bank) {
    return "LL " + wireBank(bank);
}
std::string cmdQuerySearchUpper(int bank) {
    return "LU " + wireBank(bank);
}
std::string cmdSetSearchLower(int bank, std::string_view f) {
    // The frequency comes before the bank, as in "LL01455000 A".
    return "LL" + wireFrequency(f) + " " + wireBank(bank);
}
std::string cmdSetSearchUpper(int bank, std::string_view f) {
    return "LU" + wireFrequency(f) + " " + wireBank(bank);
}
std::optional<std::string> parseSearchLimit(std::string_view reply, std::string_view code) {
    std::size_t at = reply.find(code);
    if (at == npos) return std::nullopt;
    // The eight frequency digits must follow the code directly.
    return frequencyFromWire(reply.substr(at + code.size()));
}
std::string cmdSetSearchTag(int bank, std::string_view tag) {
    return "TA S " + wireBank(bank) + " " + std::string(tag);
}

// ---- general parameters --------------------------------------------------------------------

std::string cmdQueryFips(int slot) {
    // Slots below 10 are written with two digits, so 3 gives "FP 03".
    return slot < 10 ? "FP 0" + std::to_string(slot) : "FP " + std::to_string(slot);
}
std::string cmdSetFips(int slot, std::string_view code) {
    // An empty code is sent as "0".
    return cmdQueryFips(slot) + " " + (code.empty() ? std::string("0") : std::string(code));
}
std::optional<std::string> parseFips(std::string_view reply) {
    std::size_t at = reply.find("FIPS");
    // The six-character code sits at offset 8 of "FIPS 03 ", so 14 characters are needed.
    if (at == npos || at + 14 > reply.size()) return std::nullopt;
    return std::string(reply.substr(at + 8, 6));
}

// ---- Virtual Control queries ---------------------------------------------------------------

std::string cmdTune(std::string_view frequencyText) {
    return "RF" + wireFrequency(frequencyText);
}

std::optional<int> parseSignal(std::string_view reply) {
    // The reply must start with "S" and three digits, so "S123" gives 123.
    if (reply.size() < 4 || reply[0] != 'S') return std::nullopt;
    std::string_view digits = reply.substr(1, 3);
    if (!allDigits(digits)) return std::nullopt;
    return (digits[0] - '0') * 100 + (digits[1] - '0') * 10 + (digits[2] - '0');
}

std::optional<std::string> parseOperatingMode(std::string_view reply) {
    // "NG" or "MD22" means the receiver is in its menu.
    if (contains(reply, "NG") || contains(reply, "MD22")) return std::string("Menu");
    if (reply.size() < 4 || reply.substr(0, 2) != "MD") return std::nullopt;
    std::string_view two = reply.substr(2, 2);
    if (!allDigits(two)) return std::nullopt;
    return std::string(two);
}

// ---- keys and display ----------------------------------------------------------------------

std::string cmdKey(int code, bool held) {
    // Key codes are two digits, with "H" added for a held key, so (5, true) gives "KEY05H".
    return "KEY" + pad(code, 2) + (held ? "H" : "");
}
std::string cmdDigitKey(int digit) {
    // The digit wraps into 0..9, so -3 is sent as 7.
    return "KEY02 " + std::to_string(((digit % 10) + 10) % 10);
}
std::string cmdLeaveMenu(Family f) {
    return f == Family::BC7xx ? "KEY09" : "KEY07";
}

std::string cmdQueryDisplay(int line) {
    return (line >= 2 && line <= 4) ? "LCD" + std::to_string(line) : std::string("LCD");
}

std::string formatLcdLine(int n, std::string_view text, std::string_view attributes) {
    auto fit = [](std::string_view s) {
        std::string out(s.substr(0, 16));
        // Each field is cut or padded to 16 characters, so a line is always 41 characters long.
        out.resize(16, ' ');
        return out;
    };
    return "LCD" + std::to_string(n) + " [" + fit(text) + "][" + fit(attributes) + "]";
}

std::array<std::optional<LcdLine>, 4> parseLcd(std::string_view text) {
    std::array<std::optional<LcdLine>, 4> out;
    for (int n = 1; n <= 4; ++n) {
        std::size_t at = text.find("LCD" + std::to_string(n) + " [");
        // A line counts only when all 41 characters are present and the "][" separator and closing
        // "]" are where formatLcdLine puts them.
        if (at == npos || at + 41 > text.size()) continue;
        std::string_view seg = text.substr(at + 6, 35);
        if (seg.substr(16, 2) != "][" || seg[34] != ']') continue;
        out[n - 1] = LcdLine{std::string(seg.substr(0, 16)), std::string(seg.substr(18, 16))};
    }
    return out;
}

std::string menuOptionMarker(std::string_view optionText) {
    std::string t(optionText.substr(0, 16));
    t.resize(16, ' ');
    // A selected option shows five '*' at the start of its attribute field, right after its padded
    // text.
    return "[" + t + "][*****";
}

bool menuOptionSelected(std::string_view text, std::string_view optionText) {
    return contains(text, menuOptionMarker(optionText));
}

bool menuPrefixSelected(std::string_view text, std::string_view prefix) {
    // This check is looser than menuOptionSelected: the prefix and the "[*****" mark can be
    // anywhere in the text, even on different lines.
    return contains(text, prefix) && contains(text, "[*****");
}

// ---- menu primitives -----------------------------------------------------------------------

namespace {

MenuAction send(std::string command, int pauseMs = kLinkDelay) {
    MenuAction a;
    a.kind = MenuAction::Kind::Send;
    a.command = std::move(command);
    a.pauseMs = pauseMs;
    return a;
}

MenuAction flush() {
    MenuAction a;
    a.kind = MenuAction::Kind::Flush;
    return a;
}

// The display request and its read.
void appendRequest(std::vector<MenuAction>& out, MenuLine line) {
    // Flushing first leaves only the display reply for the read that follows.
    out.push_back(flush());
    MenuAction read;
    read.kind = MenuAction::Kind::Read;
    switch (line) {
    case MenuLine::Line3:
        out.push_back(send("LCD3", 100));
        read.keepFrom = "LCD3 [";
        break;
    case MenuLine::All:
        out.push_back(send("LCD", 100));
        read.keepFrom = "LCD1 [";
        // 180 characters are enough for four 41-character lines (164) and their line ends.
        read.keepLength = 180;
        break;
    case MenuLine::Line4:
        out.push_back(send("LCD4", 100));
        read.keepFrom = "LCD4 [";
        break;
    }
    out.push_back(read);
}

std::vector<MenuAction> menuHead(Family f, const std::array<int, 4>& digits) {
    // The menu is left first, so every sequence starts from the same state, then Function and the
    // four digits follow.
    std::vector<MenuAction> out{send(cmdLeaveMenu(f)), send(cmdKey(key::Function))};
    for (int d : digits)
        out.push_back(send(cmdDigitKey(d)));
    return out;
}

std::vector<MenuAction> steppingHead(int bank, int steps) {
    // Stepping always uses the BC7xx keys. It opens menu 2-2, picks the bank digit, presses Hold
    // once per step, then Enter.
    std::vector<MenuAction> out{send(cmdLeaveMenu(Family::BC7xx)), send(cmdKey(key::Function)),
                                send(cmdDigitKey(2)), send(cmdDigitKey(2)),
                                send(cmdDigitKey(menuBankDigit(bank) - '0'))};
    for (int i = 0; i < steps; ++i)
        out.push_back(send(cmdKey(key::Hold)));
    out.push_back(send(cmdKey(key::Enter)));
    return out;
}

} // namespace

std::vector<MenuAction> menuProbe(Family f, const std::array<int, 4>& digits, MenuLine line) {
    auto out = menuHead(f, digits);
    appendRequest(out, line);
    out.push_back(send(cmdLeaveMenu(f)));
    return out;
}

std::vector<MenuAction> menuSet(Family f, const std::array<int, 4>& digits, int option) {
    auto out = menuHead(f, digits);
    out.push_back(send(cmdDigitKey(option)));
    out.push_back(send(cmdLeaveMenu(f)));
    return out;
}

std::vector<MenuAction> steppingProbe(int bank, int steps, MenuLine line) {
    auto out = steppingHead(bank, steps);
    appendRequest(out, line);
    out.push_back(send(cmdLeaveMenu(Family::BC7xx)));
    return out;
}

std::vector<MenuAction> steppingSet(int bank, int steps, int option) {
    auto out = steppingHead(bank, steps);
    out.push_back(send(cmdDigitKey(option)));
    out.push_back(send(cmdLeaveMenu(Family::BC7xx)));
    return out;
}

std::vector<MenuAction> bankMenuProbe(Family f, int bank, int item) {
    // Each key here waits 200 ms, and the final leave waits 0 ms.
    std::vector<MenuAction> out{send(cmdLeaveMenu(f), 200), send(cmdKey(key::Search, true), 200),
                                send(cmdDigitKey(menuBankDigit(bank) - '0'), 200),
                                send(cmdDigitKey(item), 200)};
    appendRequest(out, MenuLine::All);
    out.push_back(send(cmdLeaveMenu(f), 0));
    return out;
}

std::vector<MenuAction> bankMenuSet(Family f, int bank, int item, int option) {
    return {send(cmdLeaveMenu(f)),
            send(cmdKey(key::Search, true)),
            send(cmdDigitKey(menuBankDigit(bank) - '0')),
            send(cmdDigitKey(item)),
            send(cmdDigitKey(option)),
            send(cmdLeaveMenu(f), 0)};
}

std::string menuKeep(std::string_view buffer, const MenuAction& read) {
    std::size_t at = buffer.find(read.keepFrom);
    // If the marker is missing, nothing is kept. Otherwise the text is kept from the first marker,
    // cut to keepLength when that is above zero.
    if (at == npos) return {};
    std::string_view rest = buffer.substr(at);
    if (read.keepLength > 0) rest = rest.substr(0, read.keepLength);
    return std::string(rest);
}

} // namespace zyr
