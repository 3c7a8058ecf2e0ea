/*
 * Converts between a bank's stored trunk data (the text slots of `trunkSystemInfo` and the rows of
 * `trunkBankSettings`) and the `TrunkFrame` a settings form edits, with the list contents and type
 * tests that decide which fields a bank type shows. `loadTrunkFrame` turns slot texts into list
 * indices and flags, and `storeTrunkFrame` writes them back as texts. Before the write it
 * normalises the Motorola Type 1 fleet blocks and the VHF/UHF base rows. The store's `dirty` flag
 * is set only when a text really changes, in the store and apply-to-all paths alike.
 */
#include "trunk/trunkconfig.h"

#include <algorithm>
#include <cstdint>

#include "store/textutil.h"

namespace zyr {

namespace {

// Indices into a bank's `trunkSystemInfo` array. Slot 1 is shared: Motorola banks keep the status
// bit there and EDACS banks keep the ID format.
constexpr int kSlotControlChannel = 0;
constexpr int kSlotStatusOrIdFormat = 1;
constexpr int kSlotEndCode = 2;
constexpr int kSlotIcall = 4;
constexpr int kSlotDelay = 5;
constexpr int kSlotRecord = 6;
constexpr int kSlotFleetMap = 7;
constexpr int kSlotActivityId = 8;
constexpr int kSlotEmergency = 9;

bool validBank(int bank) {
    return bank >= 0 && bank < kChannelBanks;
}

/// A slot that holds a plain (optionally signed) integer; empty and other texts are not a
/// list value, so they leave the list without a choice.
std::optional<int> slotInteger(const std::string& text) {
    // Allows an optional leading minus and at most six digits, so `stoi` cannot overflow. For
    // example " -1 " gives -1, while "1.5", "+3" and "" give nothing.
    const std::string t = trim(text);
    if (t.empty()) return std::nullopt;
    std::size_t i = (t[0] == '-') ? 1 : 0;
    if (i == t.size() || t.size() - i > 6) return std::nullopt;
    for (std::size_t k = i; k < t.size(); ++k)
        if (t[k] < '0' || t[k] > '9') return std::nullopt;
    return std::stoi(t);
}

int listChoice(const std::string& slot, int count) {
    const auto v = slotInteger(slot);
    // -1 stands for "no choice" in every frame list; for example slot "7" with count 5 gives -1.
    return (v && *v >= 0 && *v < count) ? *v : -1;
}

std::string flagText(bool on) {
    return on ? "1" : "0";
}

/// Value of a text in units of 10^-scale, rounded half away from zero at that scale.
std::int64_t roundedValue(std::string_view text, int scale) {
    // Reads one extra decimal and rounds it away. For example "-12.345" at scale 2 gives fine
    // -12345, then -((12345+5)/10) = -1235.
    const std::int64_t fine = decimalValue(text, scale + 1);
    return fine >= 0 ? (fine + 5) / 10 : -((-fine + 5) / 10);
}

// Callers pass non-negative values only. For example 8510126 with 4 integer and 4 decimal digits
// gives "851" padded to "0851" plus "0126", so the result is "0851.0126".
std::string fixedText(std::int64_t value, int intDigits, int decimals) {
    std::int64_t div = 1;
    for (int i = 0; i < decimals; ++i)
        div *= 10;
    std::string ip = std::to_string(value / div);
    if (static_cast<int>(ip.size()) < intDigits) ip.insert(0, intDigits - ip.size(), '0');
    std::string frac = std::to_string(value % div);
    frac.insert(0, decimals - frac.size(), '0');
    return ip + "." + frac;
}

int delayChoiceCount(ReceiverModel model) {
    // Kept equal to the length of `trunkDelayChoices`: 8 entries on the 785 layout and 2
    // elsewhere.
    return isLayout785(model) ? 8 : 2;
}

} // namespace

// ---- the system types ------------------------------------------------------------------

const std::array<std::string, kTrunkTypeCount>& trunkTypeNames() {
    // The index is the digit kept in `trunkType`, so the entry at 0 is the fallback that
    // `trunkTypeOf` uses.
    static const std::array<std::string, kTrunkTypeCount> names{
        "Unknown",
        "Motorola Type 2 - 800 MHz",
        "Motorola Type 1 ",
        "Motorola Type 2 - 900 MHz",
        "Motorola Type 2 - UHF",
        "Motorola Type 2 - VHF",
        "Edacs Wide",
        "Edacs Narrow",
        "LT",
        "Edacs SCT",
    };
    return names;
}

int trunkTypeOf(const BankStore& store, int bank) {
    if (!validBank(bank)) return 0;
    const std::string& t = store.trunkType[bank];
    // Only a single digit counts as a type; "", "10" or "x" read as 0.
    return (t.size() == 1 && t[0] >= '0' && t[0] <= '9') ? t[0] - '0' : 0;
}

void setTrunkType(BankStore& store, int bank, int type) {
    if (!validBank(bank) || type < 0 || type >= kTrunkTypeCount) return;
    const std::string text = std::to_string(type);
    // Returning early on the same text keeps an unchanged bank from marking the store dirty.
    if (store.trunkType[bank] == text) return;
    store.trunkType[bank] = text;
    store.dirty = true;
}

TrunkFrameKind trunkFrameKind(int type) {
    // Types 0, 9 and any value out of range fall to None. Callers that want the EDACS frame for
    // the SCT type map it to EdacsWide first.
    switch (type) {
    case 1:
    case 2:
    case 3:
        return TrunkFrameKind::Motorola;
    case 4:
    case 5:
        return TrunkFrameKind::MotorolaBase;
    case 6:
    case 7:
        return TrunkFrameKind::Edacs;
    case 8:
        return TrunkFrameKind::Ltr;
    default:
        return TrunkFrameKind::None;
    }
}

std::string trunkFrameCaption(int type) {
    switch (trunkFrameKind(type)) {
    case TrunkFrameKind::Motorola:
        return "Settings (T1 T2-800 T2-900):";
    case TrunkFrameKind::MotorolaBase:
        return "Settings (T2 VHF T2-UHF)::";
    case TrunkFrameKind::Edacs:
        return "EDACS:";
    case TrunkFrameKind::Ltr:
        return "LT:";
    case TrunkFrameKind::None:
        break;
    }
    return "";
}

bool showsControlChannelList(int type) {
    // Types 1 and 2 choose among the five plans of `controlChannelChoices`. Type 3 shows a single
    // on/off box instead, which `loadTrunkFrame` and `storeTrunkFrame` follow.
    return type == 1 || type == 2;
}
bool showsControlChannelOnly(int type) {
    return type == 3;
}
bool showsFleetMap(int type) {
    return type == 2;
}

// ---- list contents ---------------------------------------------------------------------

std::vector<std::string> trunkDelayChoices(ReceiverModel model) {
    if (isLayout785(model)) return {"None", "1", "2", "4", "Inf.", "-2", "-5", "-10"};
    return {"None", "2"};
}

std::vector<std::string> controlChannelChoices() {
    return {"Off", "Plan 1", "Plan 2", "Plan 3", "Plan 4"};
}
std::vector<std::string> icallChoices() {
    return {"Off", "On", "Only"};
}
std::vector<std::string> endCodeChoices() {
    return {"Ignore", "Detect"};
}
std::vector<std::string> idFormatChoices() {
    return {"AFS", "Decimal"};
}

std::vector<std::string> fleetMapChoices() {
    // The index of an entry is the value kept in the fleet-map slot: 0 is custom and p is preset
    // p.
    std::vector<std::string> out{"Custom"};
    for (int p = 1; p <= kFleetPresetCount; ++p)
        out.push_back("Preset " + std::to_string(p));
    out.push_back("None");
    return out;
}

// ---- fleet maps ------------------------------------------------------------------------

const std::array<int, 8>& fleetMapPreset(int preset) {
    // Row 0 is returned for any number outside 1..`kFleetPresetCount`, so callers never index out
    // of range.
    static const std::array<std::array<int, 8>, kFleetPresetCount + 1> presets{{
        {0, 0, 0, 0, 0, 0, 0, 0}, // not a preset
        {11, 11, 11, 11, 11, 11, 11, 11},
        {4, 4, 4, 4, 4, 4, 4, 4},
        {4, 4, 4, 4, 4, 4, 12, 12},
        {12, 12, 4, 4, 4, 4, 4, 4},
        {4, 4, 12, 12, 4, 4, 4, 4},
        {3, 10, 4, 4, 12, 12, 12, 12},
        {10, 10, 11, 4, 4, 4, 4, 4},
        {1, 1, 2, 2, 3, 3, 4, 4},
        {4, 4, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 4, 4},
        {4, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 4},
        {3, 3, 11, 4, 4, 0, 0, 0},
        {4, 3, 10, 4, 4, 4, 12, 12},
        {4, 4, 4, 11, 11, 0, 12, 12},
        {3, 10, 10, 11, 0, 0, 12, 12},
    }};
    return presets[(preset >= 1 && preset <= kFleetPresetCount) ? preset : 0];
}

int fleetMapPresetOf(const std::array<std::string, 8>& blocks) {
    // Returns the first preset whose eight codes equal the block values; an empty or non-numeric
    // block never matches, and no match gives 0.
    for (int p = 1; p <= kFleetPresetCount; ++p) {
        const auto& codes = fleetMapPreset(p);
        bool same = true;
        for (int b = 0; b < 8 && same; ++b) {
            const auto v = slotInteger(blocks[b]);
            same = v && *v == codes[b];
        }
        if (same) return p;
    }
    return 0;
}

std::array<std::string, 8> normaliseFleetBlocks(std::array<std::string, 8> blocks) {
    const auto value = [&](int b) { return valInteger(blocks[b]); };
    // The order matters. A 14 in block 0 fills every block, then each 12 in an even block is
    // copied into the odd block after it. A 13 in block 0 or 4 then overwrites the three blocks
    // after it, so it wins over a 12 copied there. Values above 14 end up as "14". For example
    // {"12","0","4",...} becomes {"12","12","4",...}.
    if (value(0) == 14) blocks.fill("14");
    for (int b = 0; b < 8; b += 2)
        if (value(b) == 12) blocks[b + 1] = blocks[b];
    if (value(0) == 13)
        for (int b = 1; b <= 3; ++b)
            blocks[b] = blocks[0];
    if (value(4) == 13)
        for (int b = 5; b <= 7; ++b)
            blocks[b] = blocks[4];
    for (auto& block : blocks)
        if (valInteger(block) > 14) block = "14";
    return blocks;
}

// ---- base/offset plans -----------------------------------------------------------------

std::string formatBaseFrequency(std::string_view text) {
    // For example "851.0125" gives "0851.0125"; a negative text is floored to "0000.0000".
    return fixedText(std::max<std::int64_t>(0, roundedValue(text, 4)), 4, 4);
}

std::string formatBaseStep(std::string_view text) {
    // For example "12.5" gives 1250 and then "012.50".
    return fixedText(std::max<std::int64_t>(0, roundedValue(text, 2)), 3, 2);
}

std::array<BaseConfig, 3> normaliseBaseConfigs(int type, std::array<BaseConfig, 3> configs) {
    const bool uhf = type == trunktype::MotorolaUhf;
    // Bounds in units of 10^-4 MHz: 406..512 for UHF and 136..174 for every other type.
    const std::int64_t low = (uhf ? 406 : 136) * 10000LL;
    const std::int64_t high = (uhf ? 512 : 174) * 10000LL;

    // A third row is kept only while the second row has a frequency, so an empty second row also
    // empties the third.
    if (decimalValue(configs[1].frequency, 4) <= 0) configs[2].frequency.clear();

    for (BaseConfig& c : configs) {
        const std::int64_t freq = roundedValue(c.frequency, 4);
        if (freq > 0) {
            c.frequency = fixedText(std::clamp(freq, low, high), 4, 4);
        } else {
            c.step.clear();
            c.offset.clear();
            continue;
        }
        // A negative step (the field takes "-") would reach the receiver as garbage; it is
        // treated as no step.
        std::int64_t step = roundedValue(c.step, 2);
        // An empty or non-positive step becomes 12.50 and a step is capped at 100.00. For example
        // "" gives "012.50" and "150" gives "100.00".
        if (step <= 0) step = 1250;
        if (step > 10000) step = 10000;
        c.step = fixedText(step, 3, 2);

        std::int64_t offset = valInteger(c.offset);
        // A missing offset becomes 380 and any offset is held in 380..758, so "900" gives "758".
        // For example the VHF row ("100", "", "900") becomes ("0136.0000", "012.50", "758").
        if (offset == 0) offset = 380;
        offset = std::clamp<std::int64_t>(offset, 380, 758);
        c.offset = std::to_string(offset);
    }
    return configs;
}

// ---- the settings frame ----------------------------------------------------------------

TrunkFrame loadTrunkFrame(const BankStore& store, int bank, ReceiverModel model) {
    TrunkFrame f;
    // An invalid bank gives a default-constructed frame.
    if (!validBank(bank)) return f;
    const auto& info = store.trunkSystemInfo[bank];
    const auto& rows = store.trunkBankSettings[bank];
    const int type = trunkTypeOf(store, bank);
    // Only the exact text "1" reads as ticked.
    const auto ticked = [&](int slot) { return info[slot] == "1"; };

    // Every value of a delay slot above 0 means the two-second delay on the models whose
    // list has only "None" and "2" (a download may leave "2" there).
    if (delayChoiceCount(model) == 2) {
        // On the two-choice models, slot "2" or "4" gives 1, "0" gives 0, and "" or "x" gives -1.
        const auto v = slotInteger(info[kSlotDelay]);
        if (v && *v > 0)
            f.delay = 1;
        else
            f.delay = listChoice(info[kSlotDelay], 2);
    } else {
        f.delay = listChoice(info[kSlotDelay], 8);
    }
    f.record = ticked(kSlotRecord);
    f.activityId = ticked(kSlotActivityId);

    // SCT banks are shown with the EDACS frame by mapping the type to EdacsWide.
    switch (trunkFrameKind(type == trunktype::EdacsScat ? trunktype::EdacsWide : type)) {
    case TrunkFrameKind::Motorola:
        f.icall = listChoice(info[kSlotIcall], 3);
        f.statusBit = ticked(kSlotStatusOrIdFormat);
        f.endCode = listChoice(info[kSlotEndCode], 2);
        if (showsControlChannelList(type))
            f.controlChannel = listChoice(info[kSlotControlChannel], 5);
        else
            f.controlChannelOnly =
                info[kSlotControlChannel] == "1" || info[kSlotControlChannel] == "5";
        f.fleetMap = listChoice(info[kSlotFleetMap], kFleetPresetCount + 1);
        if (type == trunktype::MotorolaType1) {
            f.blocks = rows[0];
            // The stored blocks are loaded first; a preset choice (1 or more) then replaces them
            // with the preset's codes, while custom (0) keeps the stored ones.
            chooseFleetMap(f, f.fleetMap);
        }
        break;
    case TrunkFrameKind::MotorolaBase:
        f.icall = listChoice(info[kSlotIcall], 3);
        f.statusBit = ticked(kSlotStatusOrIdFormat);
        f.endCode = listChoice(info[kSlotEndCode], 2);
        for (int k = 0; k < 3; ++k)
            f.bases[k] = {rows[k][0], rows[k][1], rows[k][2]};
        break;
    case TrunkFrameKind::Edacs:
        f.icall = listChoice(info[kSlotIcall], 3);
        f.idFormat = listChoice(info[kSlotStatusOrIdFormat], 2);
        f.emergencyAlt = ticked(kSlotEmergency);
        break;
    case TrunkFrameKind::Ltr:
    case TrunkFrameKind::None:
        break;
    }
    return f;
}

void storeTrunkFrame(BankStore& store, int bank, const TrunkFrame& f) {
    if (!validBank(bank)) return;
    const int type = trunkTypeOf(store, bank);
    // A bank of unknown type keeps its stored texts untouched.
    if (type == trunktype::Unknown) return;
    // The store is edited through copies, so the comparison at the end can tell whether anything
    // changed.
    auto info = store.trunkSystemInfo[bank];
    auto rows = store.trunkBankSettings[bank];
    // Every negative index is written as "-1", the text that `listChoice` reads back as no choice.
    const auto index = [](int v) { return std::to_string(v < 0 ? -1 : v); };

    info[kSlotDelay] = index(f.delay);
    info[kSlotRecord] = flagText(f.record);
    info[kSlotActivityId] = flagText(f.activityId);

    switch (trunkFrameKind(type == trunktype::EdacsScat ? trunktype::EdacsWide : type)) {
    case TrunkFrameKind::Motorola:
        info[kSlotIcall] = index(f.icall);
        info[kSlotStatusOrIdFormat] = flagText(f.statusBit);
        info[kSlotEndCode] = index(f.endCode);
        info[kSlotControlChannel] = showsControlChannelOnly(type) ? flagText(f.controlChannelOnly)
                                                                  : index(f.controlChannel);
        info[kSlotFleetMap] = index(f.fleetMap);
        // Only a Type 1 bank shows the block fields; the other Motorola types keep row 0.
        if (type == trunktype::MotorolaType1) rows[0] = normaliseFleetBlocks(f.blocks);
        break;
    case TrunkFrameKind::MotorolaBase: {
        info[kSlotIcall] = index(f.icall);
        info[kSlotStatusOrIdFormat] = flagText(f.statusBit);
        info[kSlotEndCode] = index(f.endCode);
        const auto bases = normaliseBaseConfigs(type, f.bases);
        for (int k = 0; k < 3; ++k) {
            rows[k][0] = bases[k].frequency;
            rows[k][1] = bases[k].step;
            rows[k][2] = bases[k].offset;
        }
        break;
    }
    case TrunkFrameKind::Edacs:
        info[kSlotIcall] = index(f.icall);
        // With no ID format chosen, the slot keeps its stored value.
        if (f.idFormat >= 0) info[kSlotStatusOrIdFormat] = index(f.idFormat);
        info[kSlotEmergency] = flagText(f.emergencyAlt);
        break;
    case TrunkFrameKind::Ltr:
    case TrunkFrameKind::None:
        break;
    }

    // Writes back and marks the store dirty only when some text differs from what was stored.
    if (info != store.trunkSystemInfo[bank] || rows != store.trunkBankSettings[bank]) {
        store.trunkSystemInfo[bank] = info;
        store.trunkBankSettings[bank] = rows;
        store.dirty = true;
    }
}

void chooseFleetMap(TrunkFrame& frame, int choice) {
    // Any value outside 0..`kFleetPresetCount` becomes -1. Custom (0) and -1 leave the blocks as
    // they are; a preset writes its codes as text.
    frame.fleetMap = (choice >= 0 && choice <= kFleetPresetCount) ? choice : -1;
    if (frame.fleetMap < 1) return;
    const auto& codes = fleetMapPreset(frame.fleetMap);
    for (int b = 0; b < 8; ++b)
        frame.blocks[b] = std::to_string(codes[b]);
}

void clearFleetBlocks(TrunkFrame& frame) {
    for (auto& b : frame.blocks)
        b.clear();
}

namespace {
void applySlotToAll(BankStore& store, int slot, int value, bool (*bankTakes)(int type)) {
    // With no `bankTakes` test every bank takes the value; otherwise only banks whose type passes
    // the test. The store is marked dirty only for banks whose text changes.
    const std::string text = std::to_string(value < 0 ? -1 : value);
    for (int b = 0; b < kChannelBanks; ++b) {
        if (bankTakes && !bankTakes(trunkTypeOf(store, b))) continue;
        if (store.trunkSystemInfo[b][slot] == text) continue;
        store.trunkSystemInfo[b][slot] = text;
        store.dirty = true;
    }
}
} // namespace

void applyDelayToAll(BankStore& store, int delay) {
    applySlotToAll(store, kSlotDelay, delay, nullptr);
}
void applyIcallToAll(BankStore& store, int icall) {
    applySlotToAll(store, kSlotIcall, icall, nullptr);
}
void applyEndCodeToAll(BankStore& store, int endCode) {
    applySlotToAll(store, kSlotEndCode, endCode, nullptr);
}
void applyIdFormatToAll(BankStore& store, int idFormat) {
    // No choice leaves every bank as it is. Only EDACS wide and narrow banks are written, because
    // Motorola banks keep their status bit in this slot.
    if (idFormat < 0) return;
    applySlotToAll(store, kSlotStatusOrIdFormat, idFormat, [](int type) {
        return type == trunktype::EdacsWide || type == trunktype::EdacsNarrow;
    });
}

void clearTrunkBank(BankStore& store, int bank) {
    if (!validBank(bank)) return;
    // Empties every slot and row of the bank but leaves its trunk type; the store is marked dirty
    // only if some text was not already empty.
    for (auto& s : store.trunkSystemInfo[bank]) {
        if (!s.empty()) store.dirty = true;
        s.clear();
    }
    for (auto& row : store.trunkBankSettings[bank])
        for (auto& s : row) {
            if (!s.empty()) store.dirty = true;
            s.clear();
        }
}

BankDataKinds trunkSettingsBankKinds() {
    // Selects the trunk settings alone, without frequencies or trunk IDs.
    BankDataKinds k;
    k.frequencies = false;
    k.trunkIds = false;
    k.trunkSettings = true;
    return k;
}

// A per-key filter for the form's fields. The '-' it lets into the base fields is handled later by
// `normaliseBaseConfigs`, which treats a negative step as no step and floors a negative base.
bool trunkConfigFieldAccepts(TrunkConfigField field, char c) {
    const bool digit = c >= '0' && c <= '9';
    switch (field) {
    case TrunkConfigField::FleetBlock:
    case TrunkConfigField::Offset:
        return digit;
    case TrunkConfigField::BaseFrequency:
    case TrunkConfigField::BaseStep:
        return digit || c == '-' || c == '.';
    }
    return false;
}

} // namespace zyr
