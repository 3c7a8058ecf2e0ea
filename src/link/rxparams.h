#pragma once
// The small receiver-side windows' sequences: the opening sequences, the general parameters
// (system menu lists and FIPS codes) with the full reset, the priority channels and Easy
// Program. Every exchange is synchronous (send, fixed wait, read), written as coroutines over
// a Transport so that the windows stay thin and the sequences run in virtual time in tests.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/commands.h"
#include "link/task.h"
#include "link/transport.h"

namespace zyr {

class BankStore;

/// The windows that open the line with their own short sequence.
enum class RxWindow { GeneralParameters, PriorityChannels, EasyProgram };

/// Flush, receive events off, then the window's opening keys with 0.1 s after each, their
/// answers taken off the line (the general parameters window flushes once more at the end).
Task<void> rxOpeningSequence(Transport& t, RxWindow w, Family f);

// ---- general parameters ----------------------------------------------------------------

/// The lists of the "General:" frame, in the order of the window.
enum class GeneralList {
    DimmerLight,
    DimmerTime,
    ScreenMask,
    KeyBeep,
    EnterLock,
    DataSkip,
    SqMode,
    ApcoCard,
    Clone,
};
constexpr int kGeneralListCount = 9;
constexpr int kFipsSlots = 15; // slots 1..15 of `FipsCodes`

struct GeneralListInfo {
    const char* caption;
    std::vector<const char*> options;
    /// Display text of each option as the receiver's menu shows it when selected.
    std::vector<const char*> menuTexts;
    int item;       // digit under system menu 3
    int subItem;    // 0 = none (the dimmer lines have one)
    bool bc2xxOnly; // hidden on the BC7xx family
    bool readOnly;  // shown but never sent
};
const GeneralListInfo& generalListInfo(GeneralList l);
/// True when the list is shown (and so read and sent) on the family.
bool generalListShown(GeneralList l, Family f);

/// What the general parameters window holds: each list's position (-1 = no choice) and the
/// FIPS fields 1..15 as shown (index 0 is unused).
struct GeneralParameters {
    std::array<int, kGeneralListCount> lists{-1, -1, -1, -1, -1, -1, -1, -1, -1};
    std::array<std::string, 16> fips{};
    int& list(GeneralList l) { return lists[static_cast<int>(l)]; }
    int list(GeneralList l) const { return lists[static_cast<int>(l)]; }
};

/// List position of the option line found in a display text; nothing when none is selected.
std::optional<int> generalListPosition(GeneralList l, std::string_view display);

/// A FIPS field as six digits with leading zeros ("1234" -> "001234"); a field without
/// digits (empty, or the "--" of an empty slot read back) is empty.
std::string normalisedFips(std::string_view field);
/// The field text of a code read from the receiver ("------" shows as "--").
std::string shownFips(std::string_view code);

/// Probes every shown list through the system menu and reads the FIPS codes into `p`; a list
/// or slot whose reply is missing (or a key of whose probe is not taken) keeps its value and
/// is named. Busy cursor while it runs.
Task<void> readGeneralParameters(Transport& t, Family f, GeneralParameters& p);
/// Writes every shown list that has a choice, then all FIPS slots (the fields normalised in
/// place first; an empty field clears its slot). Every key and slot must be taken; what is
/// not is named.
Task<void> sendGeneralParameters(Transport& t, Family f, GeneralParameters& p);

/// The full reset is offered only for the exact text "RESET".
inline bool resetRequested(std::string_view field) {
    return field == "RESET";
}
inline constexpr const char* kResetWarning =
    "WARNING: This option will clear the ENTIRE memory contents of your scanner! Are you sure "
    "you want to continue?";
/// Asks `ask` (Yes/No) when the field holds "RESET" and sends "AC" on Yes. Returns true when
/// the receiver took the reset (otherwise it is named).
Task<bool> resetReceiver(Transport& t, std::string field,
                         std::function<void(std::function<void(bool)>)> ask);

// ---- priority channels -----------------------------------------------------------------

using PriorityFields = std::array<std::string, 10>;

/// A bank's field made valid: a value outside the bank's channels becomes its first channel;
/// the number shows with at least three digits (7 -> "007").
std::string validatedPriority(int bankIndex, std::string_view field);
void validatePriorities(PriorityFields& fields);
/// The fields of `PriorityChannels`, validated.
PriorityFields priorityFields(const BankStore& store);
/// Validates the fields and keeps them in `PriorityChannels`.
void storePriorities(BankStore& store, PriorityFields& fields);

/// "PC " + letter per bank, 0.1 s, read; the channel of a matching reply goes into the field
/// (channel 1000, "000" on the wire, as "1000").
Task<void> readPriorities(Transport& t, PriorityFields& fields);
/// Validates, then "PC " + letter + field text per bank, 0.2 s after each.
Task<void> sendPriorities(Transport& t, PriorityFields& fields);

// ---- bank tags -----------------------------------------------------------------------

/// The bank tag window's opening: `delay1` after opening, "KEY01", "KEY01", "IDF", "CDF",
/// "QUF" with `delay1` after each, flush.
Task<void> bankTagsOpening(Transport& t);
/// "Update scanner now": "TA B " + letter + " " + tag for banks 1..10 (`tags` 0..9), each
/// answered before the next goes out (watchdog and retries as in a transfer), `delay1`
/// after each. Ten lost replies end it with the time-out message.
Task<void> sendBankTags(Transport& t, std::array<std::string, 10> tags);

// ---- Easy Program ----------------------------------------------------------------------

/// The ticked parameters with their chosen values; an unticked one is nothing.
struct EasyProgramChoice {
    std::optional<bool> trunk;      // On / Off (Off sends nothing)
    std::optional<int> delay;       // list position 0..7
    std::optional<bool> record;     // Record/Line out
    std::optional<bool> beep;       // Beep AL
    std::optional<bool> lockout;    // Lock Out
    std::optional<bool> attenuator; // Attenuator
};

/// The channels a start..end range covers; false for a start or end below 1, a start above
/// the end, or a value above 1000.
bool easyProgramRangeValid(int first, int last);
/// Range of the "Into Channel Range:" choice: all banks 1..1000, or bank index b
/// b*100+1..b*100+100.
std::pair<int, int> easyProgramRange(bool allBanks, int bankIndex);
/// The commands that write the choice into one channel, in order ("MA" first).
std::vector<std::string> easyProgramCommands(int channel, const EasyProgramChoice& c);

/// Writes the choice into every channel of the range, `delay1` after each command, each one
/// taken before the next. `closing` is asked before each channel and the loop ends when it
/// says so; `showChannel` gets each channel number. An invalid range does nothing. A channel
/// the receiver does not recall ends the run, naming the channels not written.
Task<void> runEasyProgram(Transport& t, EasyProgramChoice choice, int first, int last,
                          std::function<bool()> closing, std::function<void(int)> showChannel);

} // namespace zyr
