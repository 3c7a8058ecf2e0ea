#include "trunk/trunkbankstage.h"

#include <algorithm>

#include "link/linktexts.h"
#include "link/menuwalk.h"
#include "store/textutil.h"
#include "trunk/trunkconfig.h"

namespace zyr {

namespace {

// Status texts of this stage.
constexpr const char* kReadingBank = "Reading Trunk Settings Bank:";
constexpr const char* kReadingOk = "Reading Trunk Settings Ok";
constexpr const char* kReadingBaseOffset = "Reading Base/Offset: ";
constexpr const char* kReadingFleetmap = "Reading fleetmap: ";
constexpr const char* kSendingBank = " Sending Trunk settings bank: ";

constexpr int kSlotControlChannel = 0;
constexpr int kSlotFleetMap = 7;

constexpr int kFleetBlockWaitMs = 100; // after each fleet-map block, sent or skipped
constexpr int kBaseKeyWaitMs = 50;     // between the keys of the base/offset walk
constexpr int kDisplayWaitMs = 100;    // from a display request to its read

constexpr std::string_view kZeroBase = "0000.0000";

using Kind = TrunkMenuKind;

bool isMotorolaBase(int type) {
    return type == trunktype::MotorolaUhf || type == trunktype::MotorolaVhf;
}
bool isMotorola(int type) {
    return type >= trunktype::Motorola800 && type <= trunktype::MotorolaVhf;
}
bool isEdacs(int type) {
    return type == trunktype::EdacsWide || type == trunktype::EdacsNarrow ||
           type == trunktype::EdacsScat;
}
bool hasControlChannel(int type) {
    return type >= trunktype::Motorola800 && type <= trunktype::Motorola900;
}

TrunkMenuEntry item(int digit, int slot, Kind kind, MenuLine line = MenuLine::Line3,
                    std::string_view onValue = "1") {
    return TrunkMenuEntry{digit, 0, line, slot, kind, onValue};
}
TrunkMenuEntry stepping(int steps, int slot, Kind kind, MenuLine line = MenuLine::Line3) {
    return TrunkMenuEntry{-1, steps, line, slot, kind, "1"};
}

// Option lines of the BC7xx delay list, option 1..8 = slot value 0..7.
constexpr std::string_view kDelayLines[] = {"1:NONE",       "2:1 SECOND",   "3:2 SECONDS",
                                            "4:4 SECONDS",  "5:INFINITE",   "6:-2 SECONDS",
                                            "7:-5 SECONDS", "8:-10 SECONDS"};
constexpr std::string_view kDelayPrefixes[] = {"[1:N", "[2:1", "[3:2", "[4:4",
                                               "[5:I", "[6:-", "[7:-", "[8:-"};

// Characters `n` from `pos` of a display text, left-trimmed; a short text gives what it has.
std::string field(const std::string& s, std::size_t pos, std::size_t n) {
    return pos < s.size() ? trimLeft(std::string_view(s).substr(pos, n)) : std::string();
}

std::string leaveKey(Family f) {
    return cmdLeaveMenu(f);
}
// The key that ends the base/offset and fleet-map walks.
std::string walkLeaveKey(Family f) {
    return f == Family::BC2xx ? cmdKey(key::Hold) : cmdKey(key::LeaveSubmenu);
}

// A command of this stage, checked: its own reply ("OK" for a setting), retried, and named
// when it does not come across.
Task<bool> sendAndPause(Transport& t, std::string cmd, int ms, std::string what = {}) {
    const std::string reply = co_await t.exchange(cmd, ms, std::move(what));
    co_return !reply.empty();
}

// A key of a walk: sent, paused, and its "OK" taken. False when it was refused or not
// answered; the walk is then made again from its start (a key is not pressed twice).
Task<bool> walkKey(Transport& t, std::string cmd, int ms) {
    t.send(cmd);
    co_await t.pause(ms);
    const std::optional<std::string> ok = co_await t.awaitReply(cmd, t.readAll(), ms);
    co_return ok.has_value() && !t.portLost();
}

// "LCD2", 0.1 s, read: the text of line 2 (nothing when the reply did not come).
Task<std::optional<std::string>> readLine2(Transport& t) {
    const std::string cmd = cmdQueryDisplay(2);
    t.send(cmd);
    co_await t.pause(kDisplayWaitMs);
    // Only the display's reply counts, however late.
    const std::optional<std::string> reply =
        co_await t.awaitReply(cmd, t.readAll(), kDisplayWaitMs);
    const std::string buffer = reply.value_or(std::string());
    const std::size_t at = buffer.find("LCD2 [");
    if (at == std::string::npos) co_return std::nullopt;
    std::string text = buffer.substr(at + 6, 16);
    co_return text;
}

// What a failure calls a setting of the trunk menu: "trunk setting 5 of bank 3".
std::string menuItemName(const TrunkMenuEntry& e, int bank) {
    return "trunk setting " + std::to_string(e.slot) + " of bank " + std::to_string(bank + 1);
}

std::vector<MenuAction> probeWalk(Family f, int bank, const TrunkMenuEntry& e) {
    if (e.item < 0) return steppingProbe(bank, e.steps, e.line);
    const std::array<int, 4> digits{2, 2, menuBankDigit(bank) - '0', e.item};
    return menuProbe(f, digits, e.line);
}

std::vector<MenuAction> setWalk(Family f, int bank, const TrunkMenuEntry& e, int option) {
    if (e.item < 0) return steppingSet(bank, e.steps, option);
    const std::array<int, 4> digits{2, 2, menuBankDigit(bank) - '0', e.item};
    return menuSet(f, digits, option);
}

// ---- the download ----------------------------------------------------------------------

// One pass over rows 1..3 of a type 4/5 bank, shown on line 2 of the trunk menu one KEY04
// step apart. The rows are written only when the whole pass came across; false when a key
// or a display reply was not taken.
Task<bool> baseOffsetPass(TransferContext& c, int bank) {
    Transport& t = c.link;
    auto rows = c.store.trunkBankSettings[bank];
    const Family f = c.family();
    t.setReceiveEvents(false);

    std::vector<std::string> keys{cmdKey(key::Hold), cmdKey(key::Function)};
    for (int d : std::array<int, 3>{2, 2, menuBankDigit(bank) - '0'})
        keys.push_back(cmdDigitKey(d));
    const std::string enter = cmdKey(key::Enter);
    for (int i = 0; i < 4; ++i)
        keys.push_back(enter);
    for (const std::string& k : keys)
        if (!co_await walkKey(t, k, kBaseKeyWaitMs)) co_return false;

    for (int r = 0; r < 3; ++r) {
        if (r > 0) {
            if (!co_await walkKey(t, enter, kBaseKeyWaitMs)) co_return false;
            if (!co_await walkKey(t, enter, kBaseKeyWaitMs)) co_return false;
        }
        const std::optional<std::string> baseLine = co_await readLine2(t);
        if (!baseLine) co_return false;
        const std::string base = field(*baseLine, 0, 9);
        rows[r][0] = base;
        // A second or third row without a base ends the plan; a row after an empty one
        // cannot be used, so it is emptied as the editor would.
        if (r > 0 && (base.empty() || base == kZeroBase)) {
            rows[r][1].clear();
            rows[r][2].clear();
            if (r == 1) rows[2][0] = rows[2][1] = rows[2][2] = std::string();
            if (!co_await walkKey(t, walkLeaveKey(f), kBaseKeyWaitMs)) co_return false;
            c.store.trunkBankSettings[bank] = rows;
            co_return true;
        }
        if (!co_await walkKey(t, enter, kBaseKeyWaitMs)) co_return false;
        const std::optional<std::string> spacing = co_await readLine2(t);
        if (!spacing) co_return false;
        rows[r][1] = formatBaseStep(field(*spacing, 0, 6));
        if (!co_await walkKey(t, enter, kBaseKeyWaitMs)) co_return false;
        const std::optional<std::string> offset = co_await readLine2(t);
        if (!offset) co_return false;
        rows[r][2] = field(*offset, 4, 3);
    }
    if (!co_await walkKey(t, cmdKey(key::LeaveSubmenu), kBaseKeyWaitMs)) co_return false;
    c.store.trunkBankSettings[bank] = rows;
    co_return true;
}

// The base/offset rows of a bank; a pass that goes wrong is made again from the start,
// then the rows are named as not transferred and keep what the store had.
Task<void> readBaseOffset(TransferContext& c, int bank) {
    Transport& t = c.link;
    t.showStatus(kReadingBaseOffset + std::to_string(bank));
    t.setContext("base/offset of bank " + std::to_string(bank + 1));
    for (int attempt = 1; attempt <= Transport::kExchangeAttempts; ++attempt) {
        if (t.portLost()) co_await t.reconnect();
        if (co_await baseOffsetPass(c, bank)) co_return;
        t.log("base/offset walk again: bank " + std::to_string(bank + 1));
        if (!t.portLost()) co_await t.sendTolerant(cmdKey(key::Hold), t.linkDelay());
        t.flush();
    }
    t.noteNotTransferred("base/offset of bank " + std::to_string(bank + 1));
}

Task<void> readFleetMap(TransferContext& c, int bank) {
    Transport& t = c.link;
    auto& info = c.store.trunkSystemInfo[bank];
    auto& blocks = c.store.trunkBankSettings[bank][0];
    t.showStatus(kReadingFleetmap + std::to_string(bank));
    t.setContext("fleet map of bank " + std::to_string(bank + 1));
    t.setReceiveEvents(false);
    std::string cmd = walkLeaveKey(c.family());
    co_await sendAndPause(t, cmd, t.linkDelay());
    t.flush();
    bool all = true;
    for (int b = 0; b < 8; ++b) {
        cmd = cmdQueryFleetBlock(bank, b);
        const std::string reply = co_await t.exchange(cmd, kFleetBlockWaitMs);
        if (auto code = parseFleetBlock(reply))
            blocks[b] = *code;
        else
            all = false; // named by the exchange; the block keeps its value
    }
    // The preset is only worked out from a map that came across whole.
    if (all) {
        std::array<std::string, 8> read;
        std::copy(blocks.begin(), blocks.end(), read.begin());
        info[kSlotFleetMap] = std::to_string(fleetMapPresetOf(read));
    }
    co_await t.pause(t.linkDelay());
    co_await sendAndPause(t, cmdKey(key::Hold), 0);
}

// ---- the upload ------------------------------------------------------------------------

// Fleet map of a Type I bank: the blocks that do not continue a larger one.
Task<void> sendFleetMap(TransferContext& c, int bank) {
    Transport& t = c.link;
    auto& blocks = c.store.trunkBankSettings[bank][0];
    t.flush();
    for (int b = 0; b < 8; ++b) {
        std::string& code = blocks[b];
        if (code.size() == 1) code.insert(code.begin(), '0');
        if (!fleetBlockContinues(b, code))
            co_await sendAndPause(t, cmdSetFleetBlock(bank, b, code), kFleetBlockWaitMs);
        else
            co_await t.pause(kFleetBlockWaitMs);
    }
    co_await t.pause(t.linkDelay());
    co_await sendAndPause(t, leaveKey(c.family()), 0);
}

Task<void> sendBank(TransferContext& c, int bank, int type, int firstBank, int lastBank) {
    Transport& t = c.link;
    BankStore& s = c.store;
    const Family f = c.family();
    t.showStatus(std::to_string(firstBank) + " - " + std::to_string(lastBank) + kSendingBank +
                 std::to_string(bank + 1));
    t.setContext("trunk settings of bank " + std::to_string(bank + 1));
    t.setReceiveEvents(false);
    std::string cmd = f == Family::BC2xx ? cmdKey(key::Hold) : cmdSelectChannel(1);
    co_await sendAndPause(t, cmd, c.delay1());
    cmd = cmdTrunkScanOn(bank);
    co_await sendAndPause(t, cmd, c.delay1());

    if (isMotorolaBase(type)) {
        for (int r = 1; r <= 3; ++r) {
            cmd = baseOffsetRowCommand(bank, type, s.trunkBankSettings[bank][r - 1], r);
            // Plain words on the status line; the command itself goes to the log.
            t.showStatus("Sending bank " + std::to_string(bank + 1) + " settings");
            t.log(cmd);
            co_await sendAndPause(t, cmd, c.delay1());
        }
        c.receiverTrunkType[bank] = s.trunkType[bank];
    } else if (auto tr = cmdSetTrunkType(bank, type)) {
        if (co_await sendAndPause(t, *tr, 0)) c.receiverTrunkType[bank] = s.trunkType[bank];
    } else {
        c.receiverTrunkType[bank] = s.trunkType[bank];
    }
    cmd = cmdTrunkScanOnCompact(bank);
    co_await sendAndPause(t, cmd, c.delay1());
    if (type == trunktype::MotorolaType1) co_await sendFleetMap(c, bank);

    const auto& info = s.trunkSystemInfo[bank];
    for (const TrunkMenuEntry& e : trunkMenuWrites(f, type)) {
        std::vector<MenuAction> walk = setWalk(f, bank, e, trunkMenuOption(e, info[e.slot]));
        const std::string done = co_await runMenuWalk(t, std::move(walk), menuItemName(e, bank));
        (void)done;
    }

    const std::int64_t control = valInteger(info[kSlotControlChannel]);
    if (type == trunktype::Motorola800 || type == trunktype::MotorolaType1) {
        co_await t.pause(c.delay1());
        t.flush();
        const int plan = control >= 1 && control <= 4 ? static_cast<int>(control) : 0;
        cmd = cmdSetControlChannel(bank, plan, true);
        co_await sendAndPause(t, cmd, c.delay1());
    } else if (type == trunktype::Motorola900) {
        co_await sendAndPause(t, cmdSetControlChannel(bank, control > 0 ? 1 : 0, false), 0);
    }

    if (f == Family::BC2xx) co_await sendAndPause(t, cmdKey(key::Hold), 0);
    t.flush();
}

} // namespace

// ---- menu tables -----------------------------------------------------------------------

std::vector<TrunkMenuEntry> trunkMenuReads(Family f, int type) {
    using L = MenuLine;
    if (f == Family::BC2xx) {
        if (isMotorola(type))
            return {item(9, 1, Kind::OnOff), item(0, 2, Kind::EndCode), item(7, 8, Kind::OnOff),
                    item(8, 4, Kind::Icall, L::All), item(4, 5, Kind::Delay2xx, L::Line3, "2")};
        // The ID format is read where the upload writes it (item 0): the stepping walk
        // belongs to the BC7xx menus, and on this family "KEY07" leaves the menu.
        if (isEdacs(type))
            return {item(0, 1, Kind::IdFormat), item(8, 4, Kind::Icall, L::All),
                    item(4, 5, Kind::Delay2xx), item(7, 8, Kind::OnOff), item(9, 9, Kind::OnOff)};
        if (type == trunktype::Ltr)
            return {item(4, 5, Kind::Delay2xx, L::Line3, "2"), item(7, 8, Kind::OnOff)};
        return {};
    }
    if (isMotorola(type))
        return {item(0, 1, Kind::OnOff),
                stepping(isMotorolaBase(type) ? 1 : 2, 2, Kind::EndCode),
                item(8, 8, Kind::OnOff),
                item(9, 4, Kind::Icall, L::All),
                item(4, 5, Kind::Delay7xx, L::All),
                item(5, 6, Kind::OnOff)};
    if (isEdacs(type))
        return {stepping(1, 1, Kind::IdFormat, L::Line4),
                item(9, 4, Kind::Icall, L::All),
                item(4, 5, Kind::Delay7xx, L::All),
                item(5, 6, Kind::OnOff),
                item(8, 8, Kind::OnOff),
                item(0, 9, Kind::OnOff)};
    if (type == trunktype::Ltr)
        return {item(4, 5, Kind::Delay7xxShort), item(8, 8, Kind::OnOff), item(5, 6, Kind::OnOff)};
    return {};
}

std::vector<TrunkMenuEntry> trunkMenuWrites(Family f, int type) {
    if (type < trunktype::Motorola800 || type > trunktype::EdacsScat) return {};
    std::vector<TrunkMenuEntry> out;
    if (f == Family::BC2xx) {
        out = {item(4, 5, Kind::Delay2xx), item(7, 8, Kind::OnOff)};
        if (type != trunktype::Ltr) out.push_back(item(8, 4, Kind::Icall));
        if (isMotorola(type)) {
            out.push_back(item(9, 1, Kind::OnOff));
            out.push_back(item(0, 2, Kind::EndCode));
        } else if (isEdacs(type)) {
            out.push_back(item(0, 1, Kind::IdFormat));
            out.push_back(item(9, 9, Kind::OnOff));
        }
        return out;
    }
    out = {item(4, 5, Kind::Delay7xx), item(8, 8, Kind::OnOff), item(5, 6, Kind::OnOff)};
    if (type != trunktype::Ltr) out.push_back(item(9, 4, Kind::Icall));
    if (isMotorola(type)) {
        out.push_back(item(0, 1, Kind::OnOff));
        out.push_back(stepping(isMotorolaBase(type) ? 1 : 2, 2, Kind::EndCode));
    } else if (isEdacs(type)) {
        out.push_back(stepping(1, 1, Kind::IdFormat));
        out.push_back(item(0, 9, Kind::OnOff));
    }
    return out;
}

int trunkMenuOption(const TrunkMenuEntry& e, std::string_view value) {
    const std::int64_t v = valInteger(value);
    switch (e.kind) {
    case Kind::OnOff:
    case Kind::EndCode:
        return v > 0 ? 1 : 2;
    case Kind::IdFormat:
        return v > 0 ? 2 : 1;
    case Kind::Icall:
        return v <= 0 ? 2 : (v == 1 ? 1 : 3);
    case Kind::Delay2xx:
        // The download stores "2", the editor "1": both are the two-second delay.
        return v > 0 ? 1 : 2;
    case Kind::Delay7xx:
    case Kind::Delay7xxShort:
        return static_cast<int>(std::clamp<std::int64_t>(v, 0, 7)) + 1;
    }
    return 2;
}

std::optional<std::string> decodeTrunkMenu(const TrunkMenuEntry& e, std::string_view text) {
    switch (e.kind) {
    case Kind::OnOff:
    case Kind::Delay2xx:
        return menuPrefixSelected(text, "[1:ON") ? std::string(e.onValue) : std::string("0");
    case Kind::EndCode:
        return std::string(menuPrefixSelected(text, "[1:DETECT") ? "1" : "0");
    case Kind::IdFormat:
        return std::string(menuPrefixSelected(text, "[2:DECIMAL") ? "1" : "0");
    case Kind::Icall:
        if (menuOptionSelected(text, "2:OFF")) return std::string("0");
        if (menuOptionSelected(text, "1:ON")) return std::string("1");
        if (menuOptionSelected(text, "3:ONLY")) return std::string("2");
        return std::nullopt;
    case Kind::Delay7xx:
        for (int i = 0; i < 8; ++i)
            if (menuOptionSelected(text, kDelayLines[i])) return std::to_string(i);
        return std::string("0");
    case Kind::Delay7xxShort:
        for (int i = 0; i < 8; ++i)
            if (menuPrefixSelected(text, kDelayPrefixes[i])) return std::to_string(i);
        return std::string("0");
    }
    return std::nullopt;
}

bool fleetBlockContinues(int block, std::string_view code) {
    if (block <= 0 || block > 7) return false;
    if (code == "12") return block % 2 == 1;
    if (code == "13") return block != 4;
    return code == "14";
}

std::string baseOffsetRowCommand(int bank, int type, const std::array<std::string, 8>& row,
                                 int rowNumber) {
    const std::string base = formatBaseFrequency(row[0]);
    const std::string spacing = formatBaseStep(row[1]);
    std::string offset = trim(row[2]);
    if (offset.size() < 3) offset.insert(0, 3 - offset.size(), '0');
    return cmdSetTrunkBaseOffset(bank, type == trunktype::MotorolaUhf, base, spacing, offset,
                                 rowNumber);
}

// ---- the stages ------------------------------------------------------------------------

namespace {

// The banks must be chosen: with no option at all the stage would otherwise work on every
// bank the user never picked.
void validateBanks(TransferContext& c, const char* noBankText) {
    const char* problem = nullptr;
    if (c.sel.option == TransferOption::None)
        problem = linktext::kSelectOption;
    else if (c.sel.option == TransferOption::SingleBank && (c.sel.bank < 0 || c.sel.bank > 9))
        problem = noBankText;
    if (!problem) return;
    c.info(problem);
    throw TransferRefused(problem);
}

} // namespace

Task<void> readTrunkBankStage(TransferContext& c) {
    Transport& t = c.link;
    BankStore& s = c.store;
    validateBanks(c, linktext::kSelectBankDownload);
    const std::pair<int, int> span = bankSpan(c.sel);
    const int first = span.first, last = span.second;
    const Family f = c.family();
    std::string cmd;

    for (int bank = first; bank <= last; ++bank) {
        t.setReceiveEvents(false);
        cmd = cmdTrunkScanOn(bank);
        co_await sendAndPause(t, cmd, t.linkDelay());
        t.showStatus(kReadingBank + std::to_string(bank + 1));
        t.setContext("trunk settings of bank " + std::to_string(bank + 1));
        const int type = trunkTypeOf(s, bank);
        if (hasControlChannel(type)) {
            cmd = cmdQueryControlChannel(bank);
            const std::string reply = co_await t.exchange(cmd, t.linkDelay());
            if (auto v = parseControlChannel(reply))
                s.trunkSystemInfo[bank][kSlotControlChannel] = std::to_string(*v);
        }
        for (const TrunkMenuEntry& e : trunkMenuReads(f, type)) {
            std::vector<MenuAction> walk = probeWalk(f, bank, e);
            // A walk that did not come across is named by it; the setting keeps its value
            // (an empty display would decode as "off").
            const std::optional<std::string> text =
                co_await runMenuProbe(t, std::move(walk), menuItemName(e, bank));
            if (!text) continue;
            if (auto v = decodeTrunkMenu(e, *text)) s.trunkSystemInfo[bank][e.slot] = *v;
        }
    }
    t.showStatus(kReadingOk);

    for (int bank = first; bank <= last; ++bank)
        if (isMotorolaBase(trunkTypeOf(s, bank))) co_await readBaseOffset(c, bank);
    for (int bank = first; bank <= last; ++bank)
        if (trunkTypeOf(s, bank) == trunktype::MotorolaType1) co_await readFleetMap(c, bank);

    t.setReceiveEvents(false);
    t.setContext({});
    cmd = cmdKey(key::Hold);
    co_await sendAndPause(t, cmd, c.delay1());
    t.flush();
}

Task<void> sendTrunkBankStage(TransferContext& c) {
    Transport& t = c.link;
    validateBanks(c, linktext::kSelectBankUpload);
    const std::pair<int, int> span = bankSpan(c.sel);
    const int first = span.first, last = span.second;
    for (int bank = first; bank <= last; ++bank) {
        const int type = trunkTypeOf(c.store, bank);
        if (type <= 0) continue;
        if (t.stopped()) throw TransferStopped();
        co_await sendBank(c, bank, type, first, last);
    }
    t.setContext({});
}

void registerTrunkBankStages(TransferStages& stages) {
    stages.readTrunkBankSettings = readTrunkBankStage;
    stages.sendTrunkBankSettings = sendTrunkBankStage;
}

} // namespace zyr
