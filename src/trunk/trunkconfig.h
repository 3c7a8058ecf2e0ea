#pragma once
// Trunk system settings per bank: the system types, what the `TrunkSystemInfo` slots and the
// `TrunkBankSettings` rows mean for each type, the Motorola Type 1 fleet-map presets, the
// base/offset plans of the Motorola VHF/UHF systems, and every change the "Trunk
// Configuration" window makes to the store. The window only shows a `TrunkFrame` and calls
// these functions; nothing here knows about widgets.
//
// Slot texts: a list index is stored as decimal text, "-1" for no choice; a check box as "1"
// or "0"; an empty slot means "not set".

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/bankstore.h"
#include "store/receivermodel.h"
#include "store/tableops.h"

namespace zyr {

// ---- the system types ------------------------------------------------------------------

constexpr int kTrunkTypeCount = 10;

/// `TrunkType` values.
namespace trunktype {
constexpr int Unknown = 0;
constexpr int Motorola800 = 1;
constexpr int MotorolaType1 = 2;
constexpr int Motorola900 = 3;
constexpr int MotorolaUhf = 4;
constexpr int MotorolaVhf = 5;
constexpr int EdacsWide = 6;
constexpr int EdacsNarrow = 7;
constexpr int Ltr = 8;
constexpr int EdacsScat = 9;
} // namespace trunktype

/// The "Trunk Type:" list, index = type: "Unknown", "Motorola Type 2 - 800 MHz", ...
const std::array<std::string, kTrunkTypeCount>& trunkTypeNames();

/// The type of a bank as a number: the `TrunkType` text when it is a single digit, else 0.
int trunkTypeOf(const BankStore& store, int bank);
/// Sets `TrunkType` of the bank ("Trunk Type:" changed). Marks the store dirty on a change.
void setTrunkType(BankStore& store, int bank, int type);

/// Which settings frame a type shows.
enum class TrunkFrameKind { None, Motorola, MotorolaBase, Edacs, Ltr };
/// Types 0 and 9 show none (type 9 is still loaded and stored like EDACS).
TrunkFrameKind trunkFrameKind(int type);
/// "Settings (T1 T2-800 T2-900):", "Settings (T2 VHF T2-UHF)::", "EDACS:", "LT:", or "".
std::string trunkFrameCaption(int type);

bool showsControlChannelList(int type); // types 1, 2
bool showsControlChannelOnly(int type); // type 3
bool showsFleetMap(int type);           // type 2

// ---- list contents ---------------------------------------------------------------------

/// BC785D/BC796D: "None", "1", "2", "4", "Inf.", "-2", "-5", "-10"; other models: "None", "2".
std::vector<std::string> trunkDelayChoices(ReceiverModel model);
/// "Off", "Plan 1" .. "Plan 4".
std::vector<std::string> controlChannelChoices();
/// "Off", "On", "Only".
std::vector<std::string> icallChoices();
/// "Ignore", "Detect".
std::vector<std::string> endCodeChoices();
/// "AFS", "Decimal".
std::vector<std::string> idFormatChoices();
/// "Custom", "Preset 1" .. "Preset 16", "None".
std::vector<std::string> fleetMapChoices();

/// Control captions of the window, word for word.
namespace trunkconfigtext {
inline constexpr std::string_view Caption = "Trunk Configuration";
inline constexpr std::string_view TrunkTypeLabel = "Trunk Type:";
inline constexpr std::string_view ControlChannel = "Control Channel:";
inline constexpr std::string_view ControlChannelOnly = "Control Channel Only";
inline constexpr std::string_view StatusBit = "Status Bit ON";
inline constexpr std::string_view EndCode = "End Code:";
inline constexpr std::string_view Icall = "I-call:";
inline constexpr std::string_view Delay = "Delay:";
inline constexpr std::string_view Record = "Record";
inline constexpr std::string_view ActivityId = "Activity ID";
inline constexpr std::string_view IdFormat = "ID Format:";
inline constexpr std::string_view EmergencyAlt = "Emergency ALT";
inline constexpr std::string_view Fleetmap = "Fleetmap:";
inline constexpr std::string_view Custom = "Custom:";
inline constexpr std::string_view ClearBlocks = "clr";
inline constexpr std::string_view All = "All";
inline constexpr std::string_view ClearThisBank = "Clear This Bank";
inline constexpr std::string_view CopyMoveSwapBanks = "Copy/Move/Swap Banks";
inline constexpr std::string_view Close = "Close";
} // namespace trunkconfigtext

// ---- fleet maps ------------------------------------------------------------------------

constexpr int kFleetPresetCount = 16;
constexpr int kFleetChoiceNone = 17; // the "None" entry of the fleet map list

/// Size codes of blocks 0..7 of preset 1..16.
const std::array<int, 8>& fleetMapPreset(int preset);
/// The preset whose eight codes equal `blocks` (compared by value, so "04" matches 4);
/// 0 ("Custom") when none does.
int fleetMapPresetOf(const std::array<std::string, 8>& blocks);
/// Normalises the eight block size codes before they are stored: a block 0 of 14 sets all
/// eight to "14"; a 12 in block 0, 2, 4 or 6 is copied into the block after it; a 13 in
/// block 0 is copied into blocks 1..3 and a 13 in block 4 into blocks 5..7; any value
/// above 14 becomes "14". Empty blocks stay empty.
std::array<std::string, 8> normaliseFleetBlocks(std::array<std::string, 8> blocks);

// ---- base/offset plans (Motorola VHF/UHF) ---------------------------------------------

/// One base configuration: base frequency (MHz, "0136.0000"), channel step (kHz, "012.50")
/// and offset channel number ("380").
struct BaseConfig {
    std::string frequency;
    std::string step;
    std::string offset;
    bool operator==(const BaseConfig&) const = default;
};

/// Normalises the three configurations of a type 4 (UHF) or 5 (VHF) bank: configuration 3
/// is emptied when configuration 2 has no frequency; a frequency above 0 is clamped to
/// 406..512 (UHF) or 136..174 (VHF) and written "0000.0000", one of 0 or less empties the
/// step and offset; a step of 0 (or less) becomes 12.5, one above 100 becomes 100, and is
/// written "000.00"; an offset of 0 becomes 380, any other is clamped to 380..758.
std::array<BaseConfig, 3> normaliseBaseConfigs(int type, std::array<BaseConfig, 3> configs);

/// The decimal text forms the store keeps: base "0136.0000" (nine characters), step "012.50"
/// (six characters). Values are rounded to the last digit.
std::string formatBaseFrequency(std::string_view text);
std::string formatBaseStep(std::string_view text);

// ---- the settings frame ----------------------------------------------------------------

/// What the window's frame shows for one bank. List values are indexes, -1 = no choice.
/// One set of values serves every frame, so changing the type keeps what was edited.
struct TrunkFrame {
    int delay = -1;                      // slot 5
    bool record = false;                 // slot 6
    int icall = -1;                      // slot 4
    bool statusBit = false;              // slot 1 (Motorola)
    int endCode = -1;                    // slot 2
    int controlChannel = -1;             // slot 0, types 1 and 2
    bool controlChannelOnly = false;     // slot 0, type 3
    bool activityId = false;             // slot 8
    int fleetMap = -1;                   // slot 7: 0 "Custom", 1..16 presets; -1 no choice
    std::array<std::string, 8> blocks{}; // row 0 of type 2
    std::array<BaseConfig, 3> bases{};   // rows 0..2 of types 4 and 5
    int idFormat = -1;                   // slot 1 (EDACS): 0 "AFS", 1 "Decimal"
    bool emergencyAlt = false;           // slot 9 (EDACS)
    bool operator==(const TrunkFrame&) const = default;
};

/// Loads the bank into a frame by its type. Lists take their slot when it holds one of the
/// listed values, check boxes are ticked by "1" ("Control Channel Only" also by "5"). On the
/// BC250D, BC296D and UBC3300, whose delay list has only "None" and "2", any stored delay
/// above 0 shows as 1 ("2"). A chosen fleet-map preset overwrites the block fields.
TrunkFrame loadTrunkFrame(const BankStore& store, int bank, ReceiverModel model);

/// Stores the frame into the bank by the bank's type, normalising the fleet map (type 2)
/// and the base configurations (types 4, 5). Types 1 and 3 leave the block row alone.
/// Marks the store dirty when anything changed.
void storeTrunkFrame(BankStore& store, int bank, const TrunkFrame& frame);

/// Choosing a fleet-map entry: a preset fills the eight block fields; "Custom", "None" and
/// no choice leave them for editing.
void chooseFleetMap(TrunkFrame& frame, int choice);
/// "clr": all eight block fields emptied.
void clearFleetBlocks(TrunkFrame& frame);

/// The "All" buttons: the shown value into the same slot of all ten banks.
void applyDelayToAll(BankStore& store, int delay);     // slot 5
void applyIcallToAll(BankStore& store, int icall);     // slot 4
void applyEndCodeToAll(BankStore& store, int endCode); // slot 2
/// The EDACS "All" of "ID Format:": slot 1 of the banks of type 6 or 7 only; no choice
/// changes nothing.
void applyIdFormatToAll(BankStore& store, int idFormat);

/// "Clear This Bank": all ten `TrunkSystemInfo` slots and all 24 `TrunkBankSettings` texts
/// emptied; the type stays.
void clearTrunkBank(BankStore& store, int bank);

/// What the bank Copy/Move/Swap dialog opened from this window starts with: "Frequencies"
/// unticked, "Trunk sett." ticked.
BankDataKinds trunkSettingsBankKinds();

/// Input filters of the frame's text fields (editing keys are the window's own).
enum class TrunkConfigField { FleetBlock, BaseFrequency, BaseStep, Offset };
bool trunkConfigFieldAccepts(TrunkConfigField field, char c);

} // namespace zyr
