/*
 * Turns the trunk ID texts a user types into the form each system type takes, converts EDACS IDs
 * between AFS and decimal, and shapes ID tags and list names. `TrunkIdWorkspace` holds a grid for
 * every bank, loaded from `BankStore::trunkIdTable` and `idListNames`. Edits, sorts, pastes and
 * flag toggles touch only the shown bank's grid until `commit` writes every bank back and marks
 * the store dirty on a change. `showBank` normalises the IDs of the bank being left and drops the
 * sort undo, so undo only ever covers the shown bank. The copy/move/swap functions work on the
 * store directly.
 */
#include "trunk/trunkids.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

#include "store/textutil.h"
#include "trunk/trunkconfig.h"

namespace zyr {

namespace {

bool isIcallLead(char c) {
    return c == 'i' || c == 'I';
}

/// Val() of a text compared with a whole number, exactly (fractions count).
std::int64_t val4(std::string_view t) {
    return decimalValue(t, 4);
}
// Puts a whole number on the scale the `val4` comparisons use, n times 10000, so `whole(15)` is
// 150000.
constexpr std::int64_t whole(std::int64_t n) {
    return n * 10000;
}

/// Pads an I-call of 2..5 characters to the lead plus five digits, zeros after the lead.
void padIcall(std::string& t, char lead) {
    // Keeps the caller's lead and pads to six characters: "i123" becomes "i00123", "i5" becomes
    // "i00005"; one character or six and more are left as they are.
    if (t.size() >= 2 && t.size() <= 5)
        t = std::string(1, lead) + std::string(6 - t.size(), '0') + t.substr(1);
}

/// Five digits, zero-padded.
std::string fiveDigits(std::int64_t n) {
    std::string s = std::to_string(n);
    return std::string(s.size() < 5 ? 5 - s.size() : 0, '0') + s;
}

/// The five digits after the lead above `limit` become the limit: an ID out of range goes to
/// the nearest one the system takes.
void clampIcallDigits(std::string& t, std::int64_t limit) {
    // A lone lead has no digits to clamp. For a clamped ID the digits become the limit: with
    // 16383, "i99999" becomes "i16383".
    if (t.size() < 2) return;
    if (val4(t.substr(1, 5)) > whole(limit))
        t.replace(1, std::min<std::size_t>(5, t.size() - 1), fiveDigits(limit));
}

std::string motorolaType2Id(std::string t) {
    // Above the highest talkgroup (or the highest I-call): that highest one.
    const std::int64_t v = val4(t);
    // Values from 700000 up to 765535 pass on as I-calls; only the gap between the talkgroup and
    // I-call ranges and the values above 765535 are cut here.
    if (v > whole(65535) && v < whole(700000)) return "065535";
    if (v > whole(765535)) return "765535";
    t = leftStr(t, 6);
    // A short text starting with '7' counts as a talkgroup: "7123" becomes "07123" and then
    // "007123" further down.
    if (t.size() <= 4 && t[0] == '7') t.insert(0, "0");
    // I-calls written with 'i' or as a five-character "7" form end up as "7" plus five digits.
    // "i12" pads to "700012"; a six-character "i99999" is not padded, is clamped to "i65535" and
    // gets the lead '7'.
    if (isIcallLead(t[0]) || t[0] == '7') {
        padIcall(t, '7');
        clampIcallDigits(t, 65535);
        if (isIcallLead(t[0])) t[0] = '7';
        return t;
    }
    // A talkgroup is zero-padded to six digits: "123" becomes "000123".
    if (t.size() < 6) t.insert(0, 6 - t.size(), '0');
    return t;
}

// Other texts, such as the "NNN-XX" form, pass unchanged; only the overall value and I-call digits
// are bounded.
std::string motorolaType1Id(std::string t) {
    if (val4(t) > whole(65536)) return "65536";
    // Pads with the lead as typed, so "I7" becomes "I00007".
    if (isIcallLead(t[0])) {
        padIcall(t, t[0]);
        clampIcallDigits(t, 65536);
    }
    return t;
}

std::string edacsId(std::string t) {
    if (isIcallLead(t[0])) {
        padIcall(t, t[0]);
        clampIcallDigits(t, 16383);
        return t;
    }
    const std::size_t dash = t.find('-');
    // Without a dash the text is a decimal ID: above 2047 it becomes "2047", below 1 it becomes
    // "0", and otherwise the typed text is kept.
    if (dash == std::string::npos) {
        const std::int64_t v = val4(t);
        if (v > whole(2047)) return "2047";
        return v >= whole(1) ? t : "0";
    }
    // The dash is moved to index 2: "-5" becomes "00-5", "3-7" becomes "03-7", "123-456" drops its
    // first digit to "23-456", and a dash further right rejects the ID.
    switch (dash) {
    case 0:
        t.insert(0, "00");
        break;
    case 1:
        t.insert(0, "0");
        break;
    case 2:
        break;
    case 3:
        t.erase(0, 1);
        break;
    default:
        return "";
    }
    // Agency, fleet and subfleet are clamped in turn. "23-456" becomes "15-456", then the fleet 45
    // becomes 15 for "15-156"; the subfleet 6 stays. A four-character "03-7" gets a zero, giving
    // "03-07".
    if (val4(t.substr(0, 2)) > whole(15)) t.replace(0, 2, "15");
    t = leftStr(t, 6);
    if (t.size() == 4) t.insert(3, "0");
    if (t.size() >= 5 && val4(t.substr(3, 2)) > whole(15)) t.replace(3, 2, "15");
    if (t.size() >= 6 && val4(t.substr(5, 1)) > whole(7)) t[5] = '7';
    // "00----" comes from input such as "----" and holds no ID.
    return t == "00----" ? "" : t;
}

// Builds the six-digit AHHUUU form from any length: a lone digit becomes a user ID on home
// repeater 01, so "5" gives "001005".
std::string ltrId(std::string t) {
    if (val4(t) == 0) return "0";
    t = leftStr(t, 6);
    static const char* const pads[] = {"", "00100", "0010", "001", "00", "0"};
    // `pads` is indexed by length, 1..5. Example "345678": area 3 becomes 1, the home tens digit 4
    // becomes 2, home 25 becomes 20 and user 678 becomes 254, giving "120254".
    if (t.size() < 6) t.insert(0, pads[t.size()]);
    if (val4(t.substr(0, 1)) > whole(1)) t[0] = '1';
    if (val4(t.substr(1, 1)) > whole(2)) t[1] = '2';
    const std::int64_t home = val4(t.substr(1, 2));
    if (home < whole(1))
        t.replace(1, 2, "01");
    else if (home > whole(20))
        t.replace(1, 2, "20");
    if (val4(t.substr(3, 3)) > whole(254)) t.replace(3, 3, "254");
    return t;
}

std::string cutTag(std::string_view tag) {
    return leftStr(tag, kIdTagLength);
}

} // namespace

std::string trunkIdRowLabel(int gridRow) {
    // Grid rows count from 1, ten to a list: row 1 is "1-1", row 10 "1-10", row 11 "2-1".
    return std::to_string((gridRow - 1) / 10 + 1) + "-" + std::to_string((gridRow - 1) % 10 + 1);
}

// ---- ID rules per trunk type -----------------------------------------------------------

std::string trunkIdCaption(int type) {
    switch (type) {
    case 1:
    case 3:
    case 4:
    case 5:
        return "Motorola Type 2";
    case 2:
        return "Motorola Type 1";
    case 6:
    case 7:
    case 9:
        return "Edacs";
    case 8:
        return "LT";
    default:
        return "";
    }
}

std::string trunkIdFormatHelp(int type) {
    switch (type) {
    case 1:
    case 3:
    case 4:
    case 5:
        return "ID: 00000-65535     ICALL = 7----- OR i-----";
    case 2:
        return "ID: NNN-XX      ICALL = i-----";
    case 6:
    case 7:
    case 9:
        return "AFS: AA-FFS where  AA= Agency (00-15)  FF= Fleet (00-15)  S= Subfleet (0-7) or "
               "decimal (0-2047)  ICALL= i-----";
    case 8:
        return "AHHUUU where  A= Area Code (0-1)  HH= Home Repeater (01-20)  UUU = User ID "
               "(000-254)";
    default:
        return "";
    }
}

// The dash is only taken for the types whose IDs use it (Type 1 "NNN-XX" and EDACS AFS); '.' and
// the I-call letters are taken for every type.
bool trunkIdCharAccepted(int type, char c) {
    if ((c >= '0' && c <= '9') || c == '.' || c == 'I' || c == 'i') return true;
    return c == '-' && (type == 2 || type == 6 || type == 7);
}

// Bytes of 128 and above become spaces before trimming, so they vanish at the ends. Types 0, 9 and
// unknown types return the input untouched, untrimmed.
std::string normaliseTrunkId(int type, std::string_view id) {
    std::string t(id);
    for (char& c : t)
        if (static_cast<unsigned char>(c) >= 128) c = ' ';
    t = trim(t);
    if (t.empty()) return t;
    switch (type) {
    case 1:
    case 3:
    case 4:
    case 5:
        return motorolaType2Id(std::move(t));
    case 2:
        return motorolaType1Id(std::move(t));
    case 6:
    case 7:
        return edacsId(std::move(t));
    case 8:
        return ltrId(std::move(t));
    default:
        return std::string(id);
    }
}

std::optional<int> edacsAfsToDecimal(std::string_view afs) {
    const std::string t = normaliseTrunkId(trunktype::EdacsWide, afs);
    // The ID is first normalised as EDACS, so only a text that ends up in AFS form (dash at index
    // 2) converts; a decimal or I-call gives no value.
    if (t.size() < 3 || t[2] != '-') return std::nullopt;
    std::string rest = t.substr(3);
    // A bare agency such as "01" or "01----" counts as fleet 0 and subfleet 0.
    while (!rest.empty() && rest.back() == '-')
        rest.pop_back(); // "01----" is agency 1
    const std::string digits = t.substr(0, 2) + rest;
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    if (rest.size() == 1) return std::nullopt;
    const int agency = std::stoi(t.substr(0, 2));
    const int fleet = rest.size() >= 2 ? std::stoi(rest.substr(0, 2)) : 0;
    const int subfleet = rest.size() >= 3 ? rest[2] - '0' : 0;
    // Seven bits of fleet and subfleet under the agency: "15-156" gives 15*128 + 15*8 + 6 = 2046.
    return agency * 128 + fleet * 8 + subfleet;
}

std::string edacsDecimalToAfs(int decimal) {
    if (decimal < 0 || decimal > 2047) return "";
    const auto two = [](int v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    // Reverses `edacsAfsToDecimal`: 2046 gives agency 15, fleet 255 % 16 = 15 and subfleet 6, so
    // "15-156".
    return two(decimal / 128) + "-" + two(decimal / 8 % 16) + std::to_string(decimal % 8);
}

// ---- tags and list names ---------------------------------------------------------------

bool tagFieldAccepts(char c) {
    // Unlike `tagCellAccepts`, this one lets bytes from 128 up through; both refuse control
    // characters, DEL, comma and double quote.
    const auto u = static_cast<unsigned char>(c);
    return u >= 32 && u != 127 && c != ',' && c != '"';
}

bool tagCellAccepts(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 32 && u <= 126 && c != ',' && c != '"';
}

bool listNameAccepts(char c) {
    return tagCellAccepts(c);
}

std::string centeredIdTag(std::string_view tag) {
    // Trimmed and cut first, then padded on the left by half the free space only; no spaces are
    // added on the right.
    std::string t = cutTag(trim(tag));
    if (!t.empty() && t.size() < kIdTagLength) t.insert(0, (kIdTagLength - t.size()) / 2, ' ');
    return t;
}

std::string leftAlignedIdTag(std::string_view tag) {
    // Cutting comes before trimming, so leading spaces still use up part of the tag length.
    return trim(cutTag(tag));
}

std::string defaultIdListName(int bank, int list) {
    return "Bank " + std::to_string(bank + 1) + " List " + std::to_string(list + 1);
}

std::array<std::string, kIdLists> defaultIdListNames(int bank) {
    std::array<std::string, kIdLists> names;
    for (int l = 0; l < kIdLists; ++l)
        names[l] = defaultIdListName(bank, l);
    return names;
}

void alignListNamesLeft(std::array<std::string, kIdLists>& names) {
    for (auto& n : names)
        n = leftAlignedIdTag(n);
}

void centerListNames(std::array<std::string, kIdLists>& names) {
    for (auto& n : names)
        n = centeredIdTag(n);
}

void storeListNames(BankStore& store, int bank, const std::array<std::string, kIdLists>& names) {
    if (bank < 0 || bank >= kChannelBanks) return;
    for (int l = 0; l < kIdLists; ++l) {
        // The fields take 17 characters; a list name is at most 16.
        std::string n = cutTag(names[l]);
        // Only names that change are written, so an unchanged list leaves `dirty` as it was.
        if (store.idListNames[bank][l] == n) continue;
        store.idListNames[bank][l] = std::move(n);
        store.dirty = true;
    }
}

BankDataKinds trunkIdsBankKinds() {
    BankDataKinds k;
    k.frequencies = false;
    k.trunkIds = true;
    k.trunkSettings = false;
    return k;
}

// ---- the window's working copy ---------------------------------------------------------

TrunkIdWorkspace::TrunkIdWorkspace(BankStore& store, int bank)
    : m_store(store), m_bank(std::clamp(bank, 0, kChannelBanks - 1)) {
    // Loads every bank at once, so switching banks later needs no store access.
    reload();
}

void TrunkIdWorkspace::reload() {
    for (int b = 0; b < kChannelBanks; ++b)
        loadBank(b);
    m_undoValid = false;
    m_undo.clear();
}

void TrunkIdWorkspace::loadBank(int bank) {
    GridText g = makeGrid(kIdGridDataColumns);
    const auto& table = m_store.trunkIdTable[bank];
    for (int r = 1; r <= kIdGridRows; ++r) {
        // The grid row to table row mapping comes from `trunkIdRowOfGridRow`; `commit` uses the
        // same mapping, so both directions stay in step.
        const auto& rec = table[trunkIdRowOfGridRow(r)];
        g[r][IdColId] = rec[0];
        g[r][IdColTag] = rec[1];
        // Only "1" ticks a flag; any other stored text shows as a blank cell.
        g[r][IdColRecord] = rec[2] == "1" ? std::string(trunkidtext::FlagOn) : " ";
        g[r][IdColBeep] = rec[3] == "1" ? std::string(trunkidtext::FlagOn) : " ";
    }
    m_banks[bank] = std::move(g);
    fillFixedColumns(bank);
}

void TrunkIdWorkspace::fillFixedColumns(int bank) {
    GridText& g = m_banks[bank];
    g[0][IdColId] = trunkidtext::ColumnId;
    g[0][IdColTag] = trunkidtext::ColumnTag;
    g[0][IdColRecord] = trunkidtext::ColumnRecord;
    g[0][IdColBeep] = trunkidtext::ColumnBeep;
    g[0][IdColListTag] = trunkidtext::ColumnListTag;
    for (int r = 1; r <= kIdGridRows; ++r) {
        g[r][IdColLabel] = trunkIdRowLabel(r);
        // The list-name column repeats the name of the list each row belongs to, ten rows per
        // list.
        g[r][IdColListTag] = m_store.idListNames[bank][(r - 1) / 10];
    }
}

int TrunkIdWorkspace::trunkType() const {
    return trunkTypeOf(m_store, m_bank);
}

bool TrunkIdWorkspace::dataCell(int row, int column) const {
    // Data cells are ID, tag, record and beep of rows 1..kIdGridRows; the header row and the fixed
    // columns can't be set.
    return row >= 1 && row <= kIdGridRows && column >= IdColId && column <= IdColBeep;
}

void TrunkIdWorkspace::setCell(int row, int column, std::string text) {
    if (dataCell(row, column)) m_banks[m_bank][row][column] = std::move(text);
}

void TrunkIdWorkspace::refreshListNames() {
    for (int b = 0; b < kChannelBanks; ++b)
        fillFixedColumns(b);
}

void TrunkIdWorkspace::showBank(int bank) {
    if (bank < 0 || bank >= kChannelBanks) return;
    // The IDs of the bank being left are normalised with its own type before the index moves.
    normaliseShownBank();
    m_bank = bank;
    m_undoValid = false;
    m_undo.clear();
}

void TrunkIdWorkspace::normaliseShownBank() {
    const int type = trunkType();
    for (int r = 1; r <= kIdGridRows; ++r) {
        std::string& id = m_banks[m_bank][r][IdColId];
        if (!id.empty()) id = normaliseTrunkId(type, id);
    }
}

void TrunkIdWorkspace::commit() {
    // Only the shown bank is normalised here; the other banks were normalised when `showBank` left
    // them.
    normaliseShownBank();
    const auto flagField = [](const std::string& cellText, const std::string& old) {
        if (cellText == trunkidtext::FlagOn) return std::string("1");
        // An off flag stored as "1" is written "0"; any other old text, such as empty, is kept, so
        // untouched rows do not become dirty.
        return old == "1" ? std::string("0") : old; // an unchanged "off" keeps its text
    };
    for (int b = 0; b < kChannelBanks; ++b) {
        auto& table = m_store.trunkIdTable[b];
        for (int r = 1; r <= kIdGridRows; ++r) {
            const auto& g = m_banks[b][r];
            auto& rec = table[trunkIdRowOfGridRow(r)];
            std::string tag = cutTag(g[IdColTag]);
            // Double quotes are turned into spaces, like the ones `tagCellAccepts` refuses while
            // typing.
            std::replace(tag.begin(), tag.end(), '"', ' ');
            const std::array<std::string, 4> next{g[IdColId], tag,
                                                  flagField(g[IdColRecord], rec[2]),
                                                  flagField(g[IdColBeep], rec[3])};
            for (int f = 0; f < 4; ++f) {
                if (rec[f] == next[f]) continue;
                rec[f] = next[f];
                m_store.dirty = true;
            }
        }
    }
}

void TrunkIdWorkspace::enterId(int row, std::string_view id) {
    if (dataCell(row, IdColId)) m_banks[m_bank][row][IdColId] = normaliseTrunkId(trunkType(), id);
}

void TrunkIdWorkspace::enterTag(int row, std::string_view tag) {
    if (dataCell(row, IdColTag)) m_banks[m_bank][row][IdColTag] = cutTag(tag);
}

// Appends the character to every selected ID or tag cell that takes it. Only ID cells are held to
// `kIdCellMaxLength`; tags are cut to length at `commit`. Returns false when no cell took it.
bool TrunkIdWorkspace::typeChar(CellRect sel, char c) {
    sel = normalised(grid(), sel);
    bool taken = false;
    for (int r = sel.top; r <= sel.bottom; ++r)
        for (int col = sel.left; col <= sel.right; ++col) {
            std::string& text = m_banks[m_bank][r][col];
            if (col == IdColId && trunkIdCharAccepted(trunkType(), c) &&
                text.size() < kIdCellMaxLength) {
                text += c;
                taken = true;
            } else if (col == IdColTag && tagCellAccepts(c)) {
                text += c;
                taken = true;
            }
        }
    return taken;
}

void TrunkIdWorkspace::backspace(CellRect sel) {
    sel = normalised(grid(), sel);
    for (int r = sel.top; r <= sel.bottom; ++r)
        for (int col = std::max(sel.left, int(IdColId)); col <= std::min(sel.right, int(IdColTag));
             ++col) {
            std::string& text = m_banks[m_bank][r][col];
            if (!text.empty()) text.pop_back();
        }
}

void TrunkIdWorkspace::normaliseIdCell(int row) {
    // The cell text is copied first because `enterId` assigns to the very cell the view would
    // point into.
    if (dataCell(row, IdColId)) enterId(row, std::string(m_banks[m_bank][row][IdColId]));
}

bool TrunkIdWorkspace::flag(int row, int column) const {
    // `column >= IdColRecord` within the data cells leaves only the record and beep columns as
    // flags.
    return dataCell(row, column) && column >= IdColRecord &&
           m_banks[m_bank][row][column] == trunkidtext::FlagOn;
}

void TrunkIdWorkspace::setFlag(int row, int column, bool on) {
    if (dataCell(row, column) && column >= IdColRecord)
        m_banks[m_bank][row][column] = on ? std::string(trunkidtext::FlagOn) : " ";
}

bool TrunkIdWorkspace::toggleFlag(int row, int column) {
    setFlag(row, column, !flag(row, column));
    // Returns the flag's new state, read back from the cell.
    return flag(row, column);
}

namespace {
bool singleRow(const CellRect& sel) {
    return sel.top == sel.bottom;
}
void clearRow(std::vector<std::string>& row) {
    for (int c = IdColId; c <= IdColBeep; ++c)
        row[c].clear();
}
void swapData(std::vector<std::string>& a, std::vector<std::string>& b) {
    for (int c = IdColId; c <= IdColBeep; ++c)
        std::swap(a[c], b[c]);
}
} // namespace

bool TrunkIdWorkspace::insertId(CellRect sel) {
    sel = normalised(grid(), sel);
    if (!singleRow(sel)) return false;
    GridText& g = m_banks[m_bank];
    // Bubbling from the bottom shifts every row from `sel.top` down by one; the last row's data
    // ends up at `sel.top` and is cleared, so it is lost. Labels and list names do not move.
    for (int r = kIdGridRows; r > sel.top; --r)
        swapData(g[r], g[r - 1]);
    clearRow(g[sel.top]);
    return true;
}

bool TrunkIdWorkspace::removeId(CellRect sel) {
    sel = normalised(grid(), sel);
    if (!singleRow(sel)) return false;
    GridText& g = m_banks[m_bank];
    // The cleared row is bubbled to the bottom, so the rows below move up one and the last row is
    // left empty.
    clearRow(g[sel.top]);
    for (int r = sel.top; r < kIdGridRows; ++r)
        swapData(g[r], g[r + 1]);
    return true;
}

TrunkIdWorkspace::MoveResult TrunkIdWorkspace::moveLineUp(CellRect sel) {
    sel = normalised(grid(), sel);
    // A multi-row selection or the first row moves nothing; the result then reports true with the
    // row unchanged, otherwise false with the line's new row.
    if (!singleRow(sel) || sel.top <= 1) return {true, sel.top};
    swapData(m_banks[m_bank][sel.top], m_banks[m_bank][sel.top - 1]);
    return {false, sel.top - 1};
}

TrunkIdWorkspace::MoveResult TrunkIdWorkspace::moveLineDown(CellRect sel) {
    sel = normalised(grid(), sel);
    if (!singleRow(sel) || sel.top >= kIdGridRows) return {true, sel.top};
    swapData(m_banks[m_bank][sel.top], m_banks[m_bank][sel.top + 1]);
    return {false, sel.top + 1};
}

void TrunkIdWorkspace::deleteArea(CellRect sel) {
    sel = normalised(grid(), sel);
    // A selection starting at the list-name column clears nothing; otherwise the columns are cut
    // off after the beep column.
    if (sel.left >= IdColListTag) return;
    for (int r = sel.top; r <= sel.bottom; ++r)
        for (int c = sel.left; c <= std::min(sel.right, int(IdColBeep)); ++c)
            m_banks[m_bank][r][c].clear();
}

std::string TrunkIdWorkspace::copyText(CellRect sel) const {
    sel = normalised(grid(), sel);
    std::string out;
    for (int r = sel.top; r <= sel.bottom; ++r) {
        // Cells are separated by tabs and rows by "\r\n", with no line break after the last row.
        if (r > sel.top) out += "\r\n";
        for (int c = sel.left; c <= sel.right; ++c) {
            if (c > sel.left) out += '\t';
            out += m_banks[m_bank][r][c];
        }
    }
    return out;
}

std::string TrunkIdWorkspace::cut(CellRect sel) {
    std::string text = copyText(sel);
    deleteArea(sel);
    return text;
}

CellRect TrunkIdWorkspace::paste(int cursorRow, int cursorColumn, std::string_view clipboard) {
    const CellRect sel = zyr::paste(m_banks[m_bank], cursorRow, cursorColumn, clipboard);
    fillFixedColumns(m_bank); // the list names are not the grid's to change
    return sel;
}

void TrunkIdWorkspace::centerTags() {
    for (int r = 1; r <= kIdGridRows; ++r) {
        std::string& tag = m_banks[m_bank][r][IdColTag];
        tag = centeredIdTag(tag);
    }
}

void TrunkIdWorkspace::alignLeft() {
    for (int r = 1; r <= kIdGridRows; ++r) {
        std::string& tag = m_banks[m_bank][r][IdColTag];
        tag = leftAlignedIdTag(tag);
    }
}

void TrunkIdWorkspace::takeUndo() {
    m_undo = m_banks[m_bank];
    m_undoValid = true;
}

namespace {
/// Sorts the data columns of rows 1..100 by `less`, rows without an ID last, stable.
template <typename Less> void sortRows(GridText& g, Less less) {
    // Whole rows are copied and sorted, but only the data columns are written back, so labels and
    // list names stay on their rows.
    std::vector<std::vector<std::string>> rows(g.begin() + 1, g.begin() + 1 + kIdGridRows);
    std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
        const bool ea = a[IdColId].empty();
        const bool eb = b[IdColId].empty();
        // Rows with an ID sort before rows without one; empty rows keep their order among
        // themselves.
        if (ea != eb) return eb;
        if (ea) return false;
        return less(a, b);
    });
    for (int r = 1; r <= kIdGridRows; ++r)
        for (int c = IdColId; c <= IdColBeep; ++c)
            g[r][c] = std::move(rows[r - 1][c]);
}
} // namespace

void TrunkIdWorkspace::sortIds(bool ascending) {
    takeUndo();
    sortRows(m_banks[m_bank], [ascending](const auto& a, const auto& b) {
        // Compares by `val4`, so "000123" and "123" rank equal and, the sort being stable, keep
        // their order.
        const std::int64_t va = val4(a[IdColId]);
        const std::int64_t vb = val4(b[IdColId]);
        return ascending ? va < vb : vb < va;
    });
}

void TrunkIdWorkspace::sortTags(bool ascending) {
    takeUndo();
    sortRows(m_banks[m_bank], [ascending](const auto& a, const auto& b) {
        const std::string la = toLowerLatin1(a[IdColTag]);
        const std::string lb = toLowerLatin1(b[IdColTag]);
        // The comparison is case-insensitive through `toLowerLatin1`; equal tags keep their order.
        if (la != lb) return ascending ? la < lb : lb < la;
        return false;
    });
}

bool TrunkIdWorkspace::undoSort() {
    // The undo is one step: it restores the data columns once and is then gone, and `showBank` or
    // `reload` drop it too.
    if (!m_undoValid) return false;
    GridText& g = m_banks[m_bank];
    for (int r = 1; r <= kIdGridRows; ++r)
        for (int c = IdColId; c <= IdColBeep; ++c)
            g[r][c] = m_undo[r][c];
    m_undoValid = false;
    return true;
}

int TrunkIdWorkspace::replaceTagText(std::string_view findWhat, std::string_view replaceWith) {
    // An empty search text would match every tag at its start; it replaces nothing.
    if (findWhat.empty()) return 0;
    int count = 0;
    for (int r = 1; r <= kIdGridRows; ++r) {
        std::string& tag = m_banks[m_bank][r][IdColTag];
        if (tag.empty()) continue;
        const std::size_t at = tag.find(findWhat);
        if (at == std::string::npos) continue;
        // Only the first match in each tag is replaced; the result is cut to the tag length, and
        // the count is of tags changed, not of matches.
        tag.replace(at, findWhat.size(), replaceWith);
        tag = cutTag(tag);
        ++count;
    }
    return count;
}

// ---- copy, move and swap of IDs and lists ----------------------------------------------

DummyListNames dummyListNamesAtOpen() {
    DummyListNames d;
    d.fill(std::string(kDummyListName));
    return d;
}

std::vector<EditTrunkEntry> editTrunkEntries(const BankStore& store, const DummyListNames& dummy,
                                             TrunkIdUnit unit, bool allBanks, int activeBank) {
    std::vector<EditTrunkEntry> out;
    // An out-of-range active bank is clamped instead of giving an empty list.
    const int first = allBanks ? 0 : std::clamp(activeBank, 0, kChannelBanks - 1);
    const int last = allBanks ? kChannelBanks - 1 : first;
    for (int b = first; b <= last; ++b) {
        const std::string prefix = allBanks ? "Bank " + std::to_string(b + 1) + " " : "";
        if (unit == TrunkIdUnit::Ids) {
            // Rows below `kIdSwapRow` only; that row is kept for `applyEditTrunk`. Entries read
            // "list - digit : ID - tag" with a digit from 0, so row 23 reads "3 - 3 : ...", unlike
            // the 1-based grid labels.
            for (int row = 0; row < kIdSwapRow; ++row) {
                const auto& rec = store.trunkIdTable[b][row];
                out.push_back({b, row,
                               prefix + std::to_string(row / 10 + 1) + " - " +
                                   std::to_string(row % 10) + " : " + rec[0] + " - " + rec[1]});
            }
        } else {
            for (int l = 0; l < kIdLists; ++l)
                out.push_back(
                    {b, l, prefix + std::to_string(l + 1) + ": " + store.idListNames[b][l]});
            // The dummy list appears only when a single bank is listed.
            if (!allBanks) out.push_back({b, kDummyIdList, "Dummy: " + dummy[b]});
        }
    }
    return out;
}

bool applyEditTrunk(BankStore& store, DummyListNames& dummy, TrunkIdUnit unit, TransferOp op,
                    const EditTrunkEntry& from, const EditTrunkEntry& to) {
    const bool isIds = unit == TrunkIdUnit::Ids;
    // For IDs the valid range stops below `kIdSwapRow`, so the scratch row can't be picked; for
    // lists it runs up to and including the dummy list.
    const int maxIndex = isIds ? kIdSwapRow - 1 : kDummyIdList;
    const auto valid = [&](const EditTrunkEntry& e) {
        return e.bank >= 0 && e.bank < kChannelBanks && e.index >= 0 && e.index <= maxIndex;
    };
    if (!valid(from) || !valid(to)) return false;
    if (from.bank == to.bank && from.index == to.index) return false;

    // A list entry stands for `kIdsPerList` consecutive rows starting at index times
    // `kIdsPerList`.
    const int count = isIds ? 1 : kIdsPerList;
    const int fromRow = isIds ? from.index : from.index * kIdsPerList;
    const int toRow = isIds ? to.index : to.index * kIdsPerList;
    auto& src = store.trunkIdTable[from.bank];
    auto& dst = store.trunkIdTable[to.bank];
    auto& swapRow = store.trunkIdTable[from.bank][kIdSwapRow];
    for (int k = 0; k < count; ++k) {
        auto& s = src[fromRow + k];
        auto& d = dst[toRow + k];
        // Only field 0 (ID) and field 1 (tag) are transferred; the record and beep flags of both
        // rows stay where they are.
        for (int f = 0; f < 2; ++f) {
            switch (op) {
            case TransferOp::Copy:
                d[f] = s[f];
                break;
            case TransferOp::Move:
                d[f] = s[f];
                s[f].clear();
                break;
            case TransferOp::Swap:
                // A swap goes through the source bank's `kIdSwapRow` row, which keeps the last
                // value swapped.
                swapRow[f] = s[f];
                s[f] = d[f];
                d[f] = swapRow[f];
                break;
            }
        }
    }
    if (!isIds) {
        const auto name = [&](const EditTrunkEntry& e) -> std::string& {
            return e.index == kDummyIdList ? dummy[e.bank] : store.idListNames[e.bank][e.index];
        };
        std::string& s = name(from);
        std::string& d = name(to);
        switch (op) {
        case TransferOp::Copy:
            d = s;
            break;
        case TransferOp::Move:
            d = s;
            // A moved name leaves a single space behind, not an empty text.
            s = " ";
            break;
        case TransferOp::Swap:
            std::swap(s, d);
            break;
        }
    }
    // Set on every accepted transfer, even when source and target held the same texts.
    store.dirty = true;
    return true;
}

} // namespace zyr
