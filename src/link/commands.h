#pragma once
// The receiver's remote command set as pure functions: builders return the command text
// without the line end (the transport appends CR LF), parsers take a reply (one line, or the
// collected text of several lines where a step gathers them) and return nothing when the
// expected marker is missing or the field is malformed, so the caller keeps its old value.
//
// Wire conventions: channel numbers are three digits with channel 1000 written "000"; banks
// and ID lists are the letters "A".."J"; a frequency is eight digits, four before and four
// after the point, converted from and to the store's text with exact decimal arithmetic.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/receivermodel.h"

namespace zyr {

// ---- families and wire fields --------------------------------------------------------------

/// BC2xx: BC250D, BC296D, UBC3300. BC7xx: BC785D, BC796D.
enum class Family { BC2xx, BC7xx };
Family familyOf(ReceiverModel m);

/// Channel 1..1000 as three digits; 1000 gives "000". Other values wrap modulo 1000.
std::string wireChannel(int ch);
/// Channel number of a three-digit wire field ("000" is 1000); nothing when not three digits.
std::optional<int> channelFromWire(std::string_view digits);
/// Bank (or ID list) index 0..9 as its letter "A".."J".
std::string wireBank(int bankIndex);
/// Index 0..9 of a letter "A".."J"; nothing otherwise.
std::optional<int> bankFromWire(char letter);
/// Menu digit of bank index 0..9: "1".."9", "0" for bank 10.
char menuBankDigit(int bankIndex);

/// Eight wire digits of a store frequency text (0118.5000 -> 01185000); nothing when the
/// value is negative or does not fit in eight digits. Empty texts ("0", "", "Empty") give
/// "00000000".
std::optional<std::string> tryWireFrequency(std::string_view frequencyText);
/// As `tryWireFrequency`, "00000000" when the text does not give eight digits.
std::string wireFrequency(std::string_view frequencyText);
/// Store text of eight wire digits: the first four, a point, the next four ("0118.5000").
std::optional<std::string> frequencyFromWire(std::string_view eightDigits);

// ---- identification and set-up -------------------------------------------------------------

inline std::string cmdModelInfo() {
    return "SI";
}
inline std::string cmdVersion() {
    return "VR";
}
/// The functions a window switches off when it opens the line.
inline std::vector<std::string> cmdOpeningOffs() {
    return {"IDF", "CDF", "QUF"};
}
/// Clears the receiver's whole memory.
inline std::string cmdFullReset() {
    return "AC";
}

/// Model named in an "SI" reply, by its full name ("UBC3300", "BC250D", "BC785D", "BC796D",
/// "BC296D"); nothing when none occurs.
std::optional<ReceiverModel> parseModelInfo(std::string_view reply);
/// Autodetect's looser test: "BC" with "250"/"785"/"296"/"796", or "UBC" with "3300"; the
/// last test that matches wins. At 38400 baud and above only "296" and "796" count.
std::optional<ReceiverModel> detectModel(std::string_view reply, int baud);

// ---- memory channels -----------------------------------------------------------------------

/// "MA" NNN: selects a channel; the reply describes it.
std::string cmdSelectChannel(int ch);
/// "PM" NNN t F8 with t = "T" for a trunk channel, else a blank.
std::string cmdProgramChannel(int ch, bool trunk, std::string_view frequencyText);
/// "PM" NNN " 00000000": clears a channel.
std::string cmdDeleteChannel(int ch);

/// Reply to "MA".
struct ChannelStatus {
    int channel = 0;       // 1..1000
    std::string frequency; // "dddd.dddd"; "0000.0000" when the reply has no frequency
    bool empty = true;     // no " F" or frequency 0000.0000
    // Flags as "N"/"F" after the letter; nothing when the letter is absent or not N/F.
    std::optional<bool> trunk, delay, lockout, attenuator, record, n;
    /// The channel's `Trunk`: on when " T" or " N" carries "N"; nothing when neither is a flag.
    std::optional<bool> trunkValue() const;
};
// Reply layout:
//   C001 F01183500 TF DN LF AF RF NF
//   0123456789012345678901234567890123
//   ^C+NNN ^" F"+8 digits, then " T" " D" " L" " A" " R" " N", each followed by N or F
/// Nothing when the reply lacks "C" + the expected channel or carries a malformed frequency.
std::optional<ChannelStatus> parseChannelStatus(std::string_view reply, int expectedChannel);

/// Mode codes 0 FM, 1 WFM, 2 AM, 3 NFM.
inline std::string cmdQueryMode() {
    return "RM";
}
std::string cmdSetMode(int modeCode);
// RM NFM
// 012345      the two characters after "RM ": FM WF AM NF
std::optional<int> parseMode(std::string_view reply);

/// Delay codes 0..7: none, +1, +2, +4, +- (infinite), -2, -5, -10.
inline std::string cmdQueryDelay() {
    return "DL";
}
std::string cmdSetDelay(int delayCode);
// DLN -10     DLF
// 0123456     "F" at 2 is none; else the two characters at 4: +1 +2 +4 +- -2 -5 -1
std::optional<int> parseDelay(std::string_view reply);

std::string cmdQueryChannelBeep(int ch);
std::string cmdSetChannelBeep(int ch, bool on);
// BAN C 001
// 012         the character after "BA": N or F
std::optional<bool> parseBeep(std::string_view reply);

/// Step codes 0 "5K", 1 "7.5K", 2 "10K", 3 "12.5K", 4 "25K", 5 "50K", 6 "100K", 7 "AUTO",
/// 8 "6.25K", 9 "20K".
inline std::string cmdQueryStep() {
    return "ST";
}
std::string cmdSetStep(int stepCode);
// ST 12.5K
// 01234567    "100K" / "10K" anywhere, else the two characters after "ST ";
//             "AUTO" there gives 7 as well, so a channel in auto step keeps its step
std::optional<int> parseStep(std::string_view reply);

std::string cmdQueryChannelTag(int ch);
std::string cmdSetChannelTag(int ch, std::string_view tag);
// TA C 001 My Alpha Tag
// 0123456789            the tag starts 9 after "TA C ", to the line end (at most 16),
//                       double quotes become blanks, trailing blanks removed
std::optional<std::string> parseChannelTag(std::string_view reply);

/// PL/DPL code 0..291: "CS" ddd below 150, "CS" (code - 149) "L" from 150 up.
inline std::string cmdQueryTone() {
    return "CS";
}
std::string cmdSetTone(int code);
// CS001L
// 012345      three digits after "CS"; "L" after them gives the store text "dddL"
std::optional<std::string> parseTone(std::string_view reply);

std::string cmdSetLockout(bool on);    // "LON"/"LOF"
std::string cmdSetAttenuator(bool on); // "ATN"/"ATF"
std::string cmdSetRecord(bool on);     // "ARN"/"ARF"
inline std::string cmdQueryAttenuator() {
    return "AT";
}
/// "ATN" / "ATF" anywhere in the reply.
std::optional<bool> parseAttenuator(std::string_view reply);

// ---- banks ---------------------------------------------------------------------------------

std::string cmdQueryBankTag(int bank);
std::string cmdSetBankTag(int bank, std::string_view tag);
// TA B A Police\r    (the collected text may hold the replies of several banks)
// 0123456            text 7 after "TA B L ", at most 16, ends at CR/LF, trailing blanks off
std::optional<std::string> parseBankTag(std::string_view text, int bank);

std::string cmdQueryPriority(int bank);
/// "PC " L + the channel number without leading zeros.
std::string cmdSetPriority(int bank, int channel);
// PC A001
// 0123456     reply starts with "PC " + L; three digits from the fifth character
//             ("000" is channel 1000)
std::optional<int> parsePriority(std::string_view reply, int bank);

/// Trunk types 0..9 (0 = conventional).
std::string cmdQueryTrunkType(int bank);
// TB A E2-800\r
// 012345          text 5 after "TB L ", at most 16, ends at CR/LF, trailing blanks off
std::optional<std::string> parseTrunkTypeText(std::string_view text, int bank);
/// Type 0..9 of a "TB" text by its start; nothing for a text outside the table.
std::optional<int> trunkTypeFromText(std::string_view typeText);
/// "TR " L " " digit for types 1, 2, 3, 6, 7, 8, 9; nothing for 0, 4 and 5.
std::optional<std::string> cmdSetTrunkType(int bank, int trunkType);
/// One base/offset row (1..3) of a Motorola Type II UHF (" 4 ") or VHF (" 5 ") bank:
/// base as F8, spacing as its first three characters and the one after the point
/// ("012.50" -> "0125"), offset as its first three characters. A UHF row whose base is
/// zero is sent as " 4 00000000 0000 000 " + row.
std::string cmdSetTrunkBaseOffset(int bank, bool uhf, std::string_view base,
                                  std::string_view spacing, std::string_view offset, int row);
/// "TBN " L: trunk scanning of the bank on.
std::string cmdTrunkScanOn(int bank);
/// "TBN" L (no blank), sent after a bank's trunk type has been written.
std::string cmdTrunkScanOnCompact(int bank);

std::string cmdQueryFleetBlock(int bank, int block);
std::string cmdSetFleetBlock(int bank, int block, std::string_view sizeCode);
// FB A 3 04
// 012345678   the two characters 7 after "FB " are the block's size code
std::optional<std::string> parseFleetBlock(std::string_view reply);

std::string cmdQueryControlChannel(int bank);
/// 0 -> "TCF " L; 1..4 -> "TCN " L " P" d, or "TCN " L alone when `withPriority` is false.
std::string cmdSetControlChannel(int bank, int value, bool withPriority = true);
// TCN A P2    TCF A    TCN A
// "TCF" -> 0; "P1".."P4" -> 1..4; "TCN" -> 1
std::optional<int> parseControlChannel(std::string_view reply);

/// Active bank letters: "SB " (scan banks), "CB " (search banks), "IS " (scan lists)
/// followed by the letters of every set entry in order.
std::string cmdSetScanBanks(const std::array<bool, 10>& active);
std::string cmdSetSearchBanks(const std::array<bool, 10>& active);
std::string cmdSetScanLists(const std::array<bool, 10>& active);
// SB ACE
// 0123456     letters A..J after the two-letter code; nothing when the code is missing
std::optional<std::array<bool, 10>> parseBankLetters(std::string_view reply, std::string_view code);

// ---- trunk IDs and lists -------------------------------------------------------------------

std::string cmdQueryListTag(int bank, int list);
std::string cmdSetListTag(int bank, int list, std::string_view name);
// TA L A B Fire\r
// 012345678          text 9 after "TA L L M", at most 16 to CR/LF, trailing blanks off;
//                    empty gives "-"
std::optional<std::string> parseListTag(std::string_view text, int bank, int list);

std::string cmdQueryTrunkId(int bank, int list, int slot);
std::string cmdSetTrunkId(int bank, int list, int slot, std::string_view id);
std::string cmdDeleteTrunkId(int bank, int list, int slot);
/// "TG " L " A0", sent at the start of each bank's IDs.
std::string cmdTrunkIdBankStart(int bank);
/// "TG A Q0", sent before an ID read pass.
inline std::string cmdTrunkIdReadStart() {
    return "TG A Q0";
}
// TG A B3 12345 \r
// 012345678901234    six characters 8 after "TG L Md", cut at CR/LF, trailing blanks off;
//                    "------" gives an empty ID
std::optional<std::string> parseTrunkId(std::string_view text, int bank, int list, int slot);

std::string cmdQueryIdTag(int bank, int list, int slot);
std::string cmdSetIdTag(int bank, int list, int slot, std::string_view tag);
// TA I A B3 Dispatch\r
// 0123456789            text 10 after "TA I L Md", at most 16 to CR/LF; empty gives "--"
std::optional<std::string> parseIdTag(std::string_view text, int bank, int list, int slot);

std::string cmdQueryIdBeep(int bank, int list, int slot);
std::string cmdSetIdBeep(int bank, int list, int slot, bool on);
/// An ID's beep alert is on exactly when the reply contains "BAN".
bool parseIdBeep(std::string_view reply);

/// "OK" / "ERR" replies of writes: true for OK, false for ERR (or NG), nothing otherwise.
std::optional<bool> parseAck(std::string_view reply);
/// True when the reply is the receiver's refusal (contains "ERR").
bool isRefusal(std::string_view reply);
/// A reply line without line noise before it and without its line end.
std::string_view replyLineText(std::string_view line);
/// True when the line is exactly a refusal ("ERR", or "NG": right command, wrong moment).
bool isRefusalLine(std::string_view line);
/// True when `line` is the reply to `cmd`: a query's reply starts with the query's own
/// marker ("PC A" -> "PC A...", "MA001" -> "C001...", "RM" -> "RM ..."), a command that sets
/// something is answered "OK" (so is any command this table does not know as a query);
/// "SQ" takes any non-empty line.
bool replyBelongsTo(std::string_view cmd, std::string_view line);
/// True when `cmd` sets something and is answered "OK".
bool expectsAck(std::string_view cmd);
/// What a command reads or writes, in words for a failure message ("priority channel of
/// bank 3"); the command itself in quotes when it has no plainer name.
std::string describeCommand(std::string_view cmd);

// ---- search banks --------------------------------------------------------------------------

std::string cmdQuerySearchLower(int bank);
std::string cmdQuerySearchUpper(int bank);
std::string cmdSetSearchLower(int bank, std::string_view frequencyText);
std::string cmdSetSearchUpper(int bank, std::string_view frequencyText);
// LL01185000 A
// 0123456789      the eight digits after "LL" (or "LU") as "dddd.dddd"
std::optional<std::string> parseSearchLimit(std::string_view reply, std::string_view code);
std::string cmdSetSearchTag(int bank, std::string_view tag);

// ---- general parameters --------------------------------------------------------------------

/// FIPS code slot 1..15: "FP 0" n below 10, "FP " n from 10.
std::string cmdQueryFips(int slot);
/// Writes a slot; an empty code sends " 0".
std::string cmdSetFips(int slot, std::string_view code);
// FIPS 01 012345
// 012345678901234    six characters 8 after "FIPS"
std::optional<std::string> parseFips(std::string_view reply);

// ---- Virtual Control queries ---------------------------------------------------------------

inline std::string cmdQuerySquelch() {
    return "SQ";
}
inline std::string cmdQuerySignal() {
    return "SG";
}
inline std::string cmdQueryOperatingMode() {
    return "MD";
}
/// "RF" F8: tune the receiver (after "MA999").
std::string cmdTune(std::string_view frequencyText);
// S159 F01277500      signal level in characters 2..4 (1-based)
std::optional<int> parseSignal(std::string_view reply);
/// "+" anywhere in the reply means the squelch is open.
inline bool parseSquelchOpen(std::string_view reply) {
    return reply.find('+') != std::string_view::npos;
}
// MD01        characters 3..4 (1-based); "NG" or "MD22" gives "Menu"
std::optional<std::string> parseOperatingMode(std::string_view reply);

// ---- keys and display ----------------------------------------------------------------------

/// "KEY" + two digits, with "H" for a held key.
std::string cmdKey(int code, bool held = false);
/// "KEY02 " + digit.
std::string cmdDigitKey(int digit);
/// The key that leaves any menu: "KEY07" on the BC2xx family, "KEY09" on the BC7xx family.
std::string cmdLeaveMenu(Family f);

namespace key {
constexpr int LeaveSubmenu = 1; // BC7xx: leave a sub-menu
constexpr int Digit = 2;        // followed by " d"
constexpr int Point = 3;
constexpr int Enter = 4;
constexpr int Priority = 5;
constexpr int Lockout = 6;
constexpr int Hold = 7; // BC2xx: leaves menus; BC7xx: steps in the trunk menu
constexpr int Light = 8;
constexpr int Search = 9; // BC7xx: leaves menus; held: search bank settings
constexpr int Function = 11;
constexpr int Trunk = 13;
constexpr int ChFreq = 14; // ends a keyed frequency entry
constexpr int VolumeUp = 15;
constexpr int VolumeDown = 16;
} // namespace key

/// "LCD" (all lines) or "LCD2".."LCD4" (one line).
std::string cmdQueryDisplay(int line = 0);

/// One display line: 16 text characters and 16 attribute characters ("*" reversed,
/// "#" blinking, blank normal).
struct LcdLine {
    std::string text;
    std::string attributes;
    bool operator==(const LcdLine&) const = default;
};
/// "LCDn [" text "][" attributes "]" with both parts padded or cut to 16 characters.
std::string formatLcdLine(int n, std::string_view text, std::string_view attributes);
// LCD1 [BANK 1  CH 001  ][                ]\rLCD2 [...
// 0123456789012345678901234567890123456789012
//       ^text (16)       ^attributes (16)
/// Every "LCDn [" line found in the text; a missing line stays empty.
std::array<std::optional<LcdLine>, 4> parseLcd(std::string_view text);

/// The marker of a selected menu option, e.g. "[2:OFF           ][*****".
std::string menuOptionMarker(std::string_view optionText);
/// True when the text holds the option's full marker.
bool menuOptionSelected(std::string_view text, std::string_view optionText);
/// The short test: `prefix` (e.g. "[1:ON") and "[*****" both anywhere in the text.
bool menuPrefixSelected(std::string_view text, std::string_view prefix);

// ---- menu primitives as data ---------------------------------------------------------------

/// One action of a menu walk, run in order by the link.
struct MenuAction {
    enum class Kind {
        Send,  // write `command`, then pause
        Flush, // discard pending input
        Read,  // read the whole input buffer (after `pauseMs`) and keep it from `keepFrom`
    };
    Kind kind = Kind::Send;
    std::string command;
    /// Pause after the action in ms; `kLinkDelay` means the link delay of the line speed.
    int pauseMs = 0;
    std::string keepFrom; // Read: "LCD3 [", "LCD1 [" or "LCD4 ["
    int keepLength = 0;   // Read: 0 = to the end, else at most this many characters
    bool operator==(const MenuAction&) const = default;
};
constexpr int kLinkDelay = -1;

/// Which display text a probe keeps.
enum class MenuLine { Line3, All, Line4 };

/// Menu probe: leave key, "KEY11", four digit keys, flush, the display request, 0.1 s, read,
/// leave key, pause.
std::vector<MenuAction> menuProbe(Family f, const std::array<int, 4>& digits, MenuLine line);
/// Menu set: as the probe up to the fourth digit, then the option digit and the leave key.
std::vector<MenuAction> menuSet(Family f, const std::array<int, 4>& digits, int option);
/// Stepping probe/set (BC7xx trunk menu of bank index `bank`): digits 2, 2, bank digit, then
/// "KEY07" `steps` times and "KEY04", then the request or the option digit; leaves with
/// "KEY09".
std::vector<MenuAction> steppingProbe(int bank, int steps, MenuLine line);
std::vector<MenuAction> steppingSet(int bank, int steps, int option);
/// Bank menu probe of search bank `bank` (0..9) and item: leave key, "KEY09H", bank digit,
/// item digit, flush, "LCD", read 180 characters from "LCD1 [", leave key; 0.2 s between keys.
std::vector<MenuAction> bankMenuProbe(Family f, int bank, int item);
/// Bank menu set: the same keys with the link delay, the option digit as a third digit key,
/// then the leave key.
std::vector<MenuAction> bankMenuSet(Family f, int bank, int item, int option);
/// Text a Read action keeps of the input buffer.
std::string menuKeep(std::string_view buffer, const MenuAction& read);

} // namespace zyr
