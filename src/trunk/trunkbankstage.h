#pragma once
// The "Trunk Bank Settings" data set of the transfer window, both ways and for both families:
// per bank the trunk type (or the base/offset rows of a Motorola VHF/UHF system), the
// control channel, the fleet map of a Motorola Type I system, and the settings of the bank's
// trunk menu (function menu 2, 2, bank digit), which the receiver only shows and takes
// through its keys. The menu tables are data, so that the tests and the stages share them.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/commands.h"
#include "link/transfer.h"

namespace zyr {

/// How a trunk menu entry maps between its `TrunkSystemInfo` slot and the menu's options.
enum class TrunkMenuKind {
    OnOff,         // "1:ON" / "2:OFF"
    EndCode,       // "1:DETECT" / "2:IGNORE"
    IdFormat,      // EDACS "1:AFS" / "2:DECIMAL"
    Icall,         // "1:ON" / "2:OFF" / "3:ONLY"
    Delay2xx,      // BC2xx: "1:ON" (two seconds) / "2:OFF"
    Delay7xx,      // BC7xx: "1:NONE" .. "8:-10 SECONDS", read by the full option lines
    Delay7xxShort, // BC7xx LTR: the same list, read by the option prefixes
};

/// One setting of a bank's trunk menu: reached by its item digit, or (`item` -1, BC7xx) by
/// the stepping walk with `steps` presses of "KEY07".
struct TrunkMenuEntry {
    int item = -1;
    int steps = 0;
    MenuLine line = MenuLine::Line3; // display line a probe reads
    int slot = 0;                    // `TrunkSystemInfo` slot
    TrunkMenuKind kind = TrunkMenuKind::OnOff;
    std::string_view onValue = "1"; // stored when an on/off option reads on
    bool operator==(const TrunkMenuEntry&) const = default;
};

/// The probes of a download for a bank of `type`, in order ("TC" comes first for 1..3).
std::vector<TrunkMenuEntry> trunkMenuReads(Family f, int type);
/// The settings an upload writes for a bank of `type`, in order.
std::vector<TrunkMenuEntry> trunkMenuWrites(Family f, int type);
/// Option digit an upload presses for the slot value `value`.
int trunkMenuOption(const TrunkMenuEntry& e, std::string_view value);
/// Slot value of a probe's display text; nothing when the text shows none of the options
/// the entry knows (the slot then keeps its value).
std::optional<std::string> decodeTrunkMenu(const TrunkMenuEntry& e, std::string_view text);

/// True when fleet-map block `block` (1..7) holding `code` is the tail of a larger block
/// sent before it: "12" in block 1, 3, 5, 7; "13" in 1, 2, 3, 5, 6, 7; "14" in any block
/// after 0. The upload skips such a block.
bool fleetBlockContinues(int block, std::string_view code);

/// "TR" command of base/offset row 1..3 of a type 4 (UHF) or 5 (VHF) bank from the store
/// row (base, spacing, offset); base and spacing are normalised to the store's text forms
/// first, and a missing offset goes out as "000" so that the row keeps its shape.
std::string baseOffsetRowCommand(int bank, int type, const std::array<std::string, 8>& row,
                                 int rowNumber);

/// Download of the banks of the selection.
Task<void> readTrunkBankStage(TransferContext& c);
/// Upload of the banks of the selection whose `TrunkType` is above 0.
Task<void> sendTrunkBankStage(TransferContext& c);
/// Sets `readTrunkBankSettings` and `sendTrunkBankSettings`.
void registerTrunkBankStages(TransferStages& stages);

} // namespace zyr
