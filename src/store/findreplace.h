#pragma once
// Find, Replace Text Tag, tag centring and left-justifying, the bank-empty report and Easy
// Fill. Same convention as the table operations: the caller commits the shown
// bank first; functions that change data take the Undo snapshot of the current bank and set
// `store.dirty`; the window shows the bank again afterwards.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/bankstore.h"
#include "store/receivermodel.h"

namespace zyr {

// ---- Find (form `find`) ----------------------------------------------------------------

struct FindQuery {
    std::string text;
    bool tagField = false; // option "Comments" (setting "findoptie0" = 1) searches the tag
    bool allBanks = false; // option "All Banks" (setting "findoptie1" = 1)
};

/// Where the search goes on. Fresh (or `restart()`ed) = before the first channel; it also
/// restarts by itself when the text or the scope differs from the previous press.
struct FindPosition {
    int passed = 0; // channels of the walk already looked at
    std::string text;
    bool allBanks = false;
    void restart() { passed = 0; }
};

struct FindHit {
    int channel = 0; // `ChannelNumber` (bank index * 100 + row)
    int bank = 0;    // bank number 1..10 (11 for the Dummy bank)
};

/// One press of "Find >>": walks on after the last hit (rows 1..100 of `currentBank`, or
/// channels 1..1000 with "All Banks"). A frequency matches when its text contains the search
/// text (exact case), a tag when it contains it ignoring case. Nothing for an empty text, or
/// past the end, where the position goes back to the start.
std::optional<FindHit> findNext(const BankStore& store, int currentBank, const FindQuery& query,
                                FindPosition& pos);
/// The result line: "Channel #100 in bank 1 contains this data."
std::string findResultText(const FindHit& hit);

// ---- Replace Text Tag (form `vervang`) -------------------------------------------------

/// Apply: in every row 1..100 of the current bank (or of banks 1..10) whose tag is not empty
/// and contains `findWhat` (exact case), the first occurrence becomes `replaceWith` and the
/// result is cut to 16 characters. An empty `findWhat` does nothing. Returns tags changed.
int replaceTagText(BankStore& store, std::string_view findWhat, std::string_view replaceWith,
                   bool allBanks);

// ---- Tag layout ------------------------------------------------------------------------

/// Leading blanks that centre a trimmed tag of `length` characters (0 < length < 16):
/// (16 - length) / 2 rounded half to even (10 -> 3, 11 -> 2, 13 -> 2, 3 -> 6, 15 -> 0).
int centreBlanks(int length);
/// Center Memory Tags (rows 1..100 of `bank`): tags cut to 16, trimmed, then centred.
void centerMemoryTags(BankStore& store, int bank);
/// Left Justify (rows 1..100 of `bank`): tags cut to 16; one of at most 15 characters is
/// trimmed on both sides, a 16-character tag is left as it is.
void leftJustifyTags(BankStore& store, int bank);

// ---- Show Bank Empty Status ------------------------------------------------------------

struct BankEmptyStatus {
    /// Status bar map, 22 characters: "1-2-3-4-5-6-7-8-9-10-D" with "-" for every digit
    /// position of an empty bank and a blank at 22 for an empty Dummy bank.
    std::string map;
    /// "Bank Empty Status:" CR LF CR LF, then "Bank n: Empty" CR LF per empty bank.
    std::string message;
    std::array<int, 11> usedChannels{}; // banks 1..10 and the Dummy bank
};
BankEmptyStatus bankEmptyStatus(const BankStore& store);

// ---- Easy Fill (form `easy2`) ----------------------------------------------------------

/// An inclusive range of channel numbers 1..1100 (the Dummy bank is 1001..1100).
struct ChannelRange {
    int from = 1;
    int to = 100;
    bool operator==(const ChannelRange&) const = default;
};
/// The range the dialog starts with: the selection, or the whole bank for a single row.
ChannelRange easyFillInitialRange(int bank, int selectionTop, int selectionBottom);
/// "Default": the whole current bank. "All Channels" is 1..1000.
inline ChannelRange easyFillDefaultRange(int bank) {
    return {bank * 100 + 1, bank * 100 + 100};
}
inline constexpr ChannelRange kEasyFillAllChannels{1, 1000};

/// The dialog's "Step:" list of the frequency (kHz) for the model.
std::vector<std::string> easyFillFrequencySteps(ReceiverModel model);
/// The dialog's PL/DPL list: tones 1..38, then DCS codes (position + 1 = the stored code).
std::vector<std::string> easyFillPlDplList();

/// Only the ticked fields (set optionals) are written. The integers are the positions in the
/// dialog's lists, stored as they are (PL/DPL: position + 1).
struct EasyFillSettings {
    ChannelRange range;
    bool frequency = false;
    std::string start = "0400.0000"; // MHz
    std::string step = "12.5";       // kHz; 8.33 counts as 25/3
    std::optional<std::string> tag;
    bool fillSeries = false;
    std::optional<int> trunk;
    std::optional<int> delay;
    std::optional<int> record;
    std::optional<int> beep;
    std::optional<int> lockout;
    std::optional<int> attenuator;
    std::optional<int> plDpl; // list position
    bool autoIncreaseTone = false;
    std::optional<int> mode;
    std::optional<std::string> stepCode; // the step code
};

/// The range after Apply's rule 1: From and To exchanged when To is below From, From at
/// least 1, To at most 1100.
ChannelRange easyFillEffectiveRange(ChannelRange r);
/// The frequency step in thirds of 10 Hz units, clamped to 5..10000 kHz; 8.33 kHz is 2500
/// (three steps make exactly 25 kHz).
std::int64_t easyFillStepThirds(std::string_view stepKHz);
/// Frequency text of channel k of the range: Start + k steps, 4 + 5 digits ("0162.11250").
std::string easyFillFrequency(std::string_view startMHz, std::int64_t stepThirds, int k);

/// Apply: writes the ticked fields into the store for the effective range and returns it.
ChannelRange applyEasyFill(BankStore& store, const EasyFillSettings& settings);

} // namespace zyr
