#pragma once
// The receiver view of Virtual Control: what the poll cycle has learnt about the receiver
// (display lines with their attributes, mode, squelch, signal, trunk ID, subtone, active
// banks), and the decoders that turn each poll reply into it. No widgets: the window and
// the monitor command only show this record.
//
// Every decoder works on whatever text it is given: a reply that does not have the shape
// of the query's answer leaves the view as it was and says so (false), so garbage, cut or
// stray replies never produce a wrong state.

#include <array>
#include <bitset>
#include <string>
#include <string_view>

namespace zyr::vc {

/// Subtone shown on display line 3.
enum class SubtoneKind : int { None = 0, Ctcss = 1, Dcs = 2, Searching = 3 };

/// What the receiver is doing, from the mode number.
enum class ModeClass : int { Manual = 0, Scan = 1, Trunk = 2, Search = 3 };

struct ReceiverView {
    // display
    std::array<std::string, 4> lines{std::string(16, ' '), std::string(16, ' '),
                                     std::string(16, ' '), std::string(16, ' ')};
    std::array<std::string, 4> segments{}; // 16 text, "][", 16 attributes
    std::array<bool, 4> lineReverse{};
    std::string frequencyText; // "0154.4300"
    std::string channelText;   // characters 11..14 of line 1
    bool systemOptionHelp = false;
    bool muteLamp = false;
    bool lockOutLamp = false;

    // replies
    std::string modeNumber; // "00".."21" or "Menu"; empty until the first mode reply
    std::string modulation; // "WFM", "FM", "AM", "NFM"
    std::string stepText;   // "12.5"
    int signalLevel = 0;    // 0..255
    bool busy = false;
    bool attenuatorOn = false;

    // trunking
    std::string trunkType; // "Motorola", "Edacs", "LTR" or empty
    bool trunkIdMode = false;
    std::string idText;
    bool idValid = false;
    std::string idPrefix;
    int currentBank = 0; // 1..10, 0 unknown
    int trunkBank = 0;   // 0..10

    std::string subtoneText;
    SubtoneKind subtoneKind = SubtoneKind::None;
    ModeClass modeClass = ModeClass::Manual;

    std::string scanBanks, searchBanks, scanLists; // letters as the receiver answered them

    /// Characters 11..13 of display line 2 (system or modulation text: "P25", "ENC", "FM ").
    std::string line2Mode() const;
    /// Mode number as a number; -1 for "Menu" or unknown.
    int modeValue() const;
};

// ---- decoders: each handles the reply of one poll query -------------------------------------

/// The display reply ("LCD1 [" ... "LCD4 [" ... "]"). Returns true when the receiver is
/// sweeping (the fast cycle follows).
bool decodeDisplay(ReceiverView& v, std::string_view reply);
/// True when the reply holds all four display lines and ends in CR (complete display reply).
bool displayReplyComplete(std::string_view buffer);
bool decodeStep(ReceiverView& v, std::string_view reply);       // "ST 12.5K"
bool decodeSignal(ReceiverView& v, std::string_view reply);     // "S123 F01544300"
bool decodeSquelch(ReceiverView& v, std::string_view reply);    // "+" / "-"
bool decodeMode(ReceiverView& v, std::string_view reply);       // "MD01", "MD22", "NG"
bool decodeModulation(ReceiverView& v, std::string_view reply); // "RM NFM"
bool decodeAttenuator(ReceiverView& v, std::string_view reply); // "ATN" / "ATF"
/// "IS", "SB" or "CB" reply into the given letters field.
bool decodeLetters(std::string& field, std::string_view code, std::string_view reply);
bool decodeTrunkBank(ReceiverView& v, std::string_view reply); // "TB C LTR"

/// The ten markers of a letters field (A = bank or list 1 .. J = 10).
std::bitset<10> letterSet(std::string_view letters);
/// Segments of the 8-segment signal meter that are lit.
int meterSegments(int signalLevel);
/// The status line for the current mode.
std::string statusText(const ReceiverView& v);
/// The bank to show beside the decoded values: that of the channel on line 1 when one is
/// shown (the receiver stopped or holds a channel), else the bank last read from line 3.
int shownBank(const ReceiverView& v);

/// Lamps of the function keys after a mode reply.
struct KeyLamps {
    bool scan = false, service = false, search = false, hold = false, manual = false, menu = false,
         trunk = false;
};
KeyLamps keyLamps(const ReceiverView& v);

} // namespace zyr::vc
