/*
 * Holds the built-in bandplans as display texts, turns them once into code tables, and uses a
 * table to give a frequency its Mode and Step. Each built-in table is built on first call and kept
 * in a function-local static, while the custom table is read afresh from the store's bandplan bank
 * on each check. Bounds and frequencies are read by readDecimal into a sign, an integer part and
 * an 18-decimal fraction, then compared exactly. chooseBandplanRow picks the row, bandplanLookup
 * turns its codes back into texts, and bandplanCheckRows writes the raw codes into stored channel
 * rows; the plan number selects the table through lookupTableForPlan or checkTableForPlan.
 */
#include "store/bandplan.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace zyr {

namespace {

// A text's position in the array is its step code: buildTable stores the index as text and
// bandplanStepText reads it back, so the order fixes the codes (in Record numbering "12.5" is code
// 3).
constexpr std::array<const char*, 7> kRecordSteps = {"5.0",  "7.5",  "10.0", "12.5",
                                                     "25.0", "50.0", "100.0"};
// Ubc3300 code order, with "6.25" as code 1; the ten entries let any single digit 0..9 index it.
constexpr std::array<const char*, 10> kUbcSteps = {"5.0",  "6.25", "7.5",  "10.0",  "12.5",
                                                   "20.0", "25.0", "50.0", "100.0", "Auto"};
// The index is the mode code, so "NFM" becomes "3" and "AM" becomes "2".
constexpr std::array<const char*, 4> kModes = {"FM", "WFM", "AM", "NFM"};

struct ShownRow {
    const char* bound;
    const char* mode;
    const char* step;
};

// The tables are written with display texts; turn them back into codes of the numbering
// so that the check stores exactly what the program's own tables hold.
template <std::size_t N>
BandplanTable buildTable(StepNumbering numbering, const ShownRow (&shown)[N]) {
    BandplanTable t;
    t.numbering = numbering;
    for (const auto& s : shown) {
        BandplanRow row;
        row.bound = s.bound;
        // A mode or step text that matches no array entry leaves that code empty.
        for (std::size_t i = 0; i < kModes.size(); ++i)
            if (std::string_view(kModes[i]) == s.mode) row.mode = std::to_string(i);
        if (numbering == StepNumbering::Ubc3300) {
            for (std::size_t i = 0; i < kUbcSteps.size(); ++i)
                if (std::string_view(kUbcSteps[i]) == s.step) row.step = std::to_string(i);
        } else {
            for (std::size_t i = 0; i < kRecordSteps.size(); ++i)
                if (std::string_view(kRecordSteps[i]) == s.step) row.step = std::to_string(i);
        }
        t.rows.push_back(std::move(row));
    }
    return t;
}

// Exact decimal reading by the Val() rule of decimalValue(): blanks skipped anywhere, a sign,
// digits, one point, digits. Integer part saturates (far beyond any frequency), 18 decimals.
struct Decimal {
    bool neg = false;
    std::int64_t ip = 0;
    std::int64_t frac = 0; // units of 1e-18

    bool isZero() const { return ip == 0 && frac == 0; }
};

// Example: " 87.3" skips the blank and gives ip 87 and, once the one decimal is padded to 18, frac
// 3 followed by 17 zeros. Blanks and tabs inside the number are skipped too, so "1 2.5" reads
// 12.5. A second point or any other character ends the number, so "12.5.3" reads 12.5.
Decimal readDecimal(std::string_view text) {
    Decimal d;
    std::size_t i = 0;
    while (i < text.size() &&
           (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'))
        ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        d.neg = text[i] == '-';
        ++i;
    }
    bool point = false;
    int fracDigits = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ' || c == '\t') continue;
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9') break;
        if (!point) {
            // Once ip reaches 1e14, further integer digits are dropped, which keeps ip far below
            // the int64 limit.
            if (d.ip < 100000000000000LL) d.ip = d.ip * 10 + (c - '0');
        } else if (fracDigits < 18) {
            d.frac = d.frac * 10 + (c - '0');
            ++fracDigits;
        }
    }
    // Pads to exactly 18 decimals so fractions compare as plain integers: ".5" and ".50" both give
    // 5e17.
    for (; fracDigits < 18; ++fracDigits)
        d.frac *= 10;
    // Negative zero becomes positive, so "-0" and "0" compare equal.
    if (d.isZero()) d.neg = false;
    return d;
}

int compareMagnitude(const Decimal& a, const Decimal& b) {
    if (a.ip != b.ip) return a.ip < b.ip ? -1 : 1;
    if (a.frac != b.frac) return a.frac < b.frac ? -1 : 1;
    return 0;
}

int compare(const Decimal& a, const Decimal& b) {
    // When the signs differ, the negative value is smaller; after readDecimal a zero is never
    // negative.
    if (a.neg != b.neg) return a.neg ? -1 : 1;
    const int m = compareMagnitude(a, b);
    // When both are negative, the larger magnitude is the smaller value, so the magnitude result
    // is flipped.
    return a.neg ? -m : m;
}

// Keeps row numbers inside the channel rows 1..100: 0 becomes 1 and 250 becomes 100.
int clipRow(int r) {
    return std::clamp(r, 1, kRowsPerBank);
}

} // namespace

// Record numbering, so "AM" becomes mode code "2" and "5.0" becomes step code "0".
const BandplanTable& bandplanUS() {
    static const ShownRow shown[] = {
        {"25", "AM", "5.0"},    {"28", "FM", "10.0"}, {"54", "WFM", "50.0"}, {"88", "WFM", "100.0"},
        {"108", "AM", "25.0"},  {"137", "FM", "5.0"}, {"144", "FM", "5.0"},  {"162", "FM", "12.5"},
        {"174", "WFM", "50.0"}, {"216", "FM", "5.0"}, {"225", "AM", "50.0"}, {"400", "NFM", "12.5"},
    };
    // Built once on first call; later calls return the same object, so the returned reference
    // stays valid.
    static const BandplanTable t = buildTable(StepNumbering::Record, shown);
    return t;
}

const BandplanTable& bandplan3300A() {
    static const ShownRow shown[] = {
        {"25", "FM", "5.0"},     {"30", "FM", "12.5"},    {"80", "FM", "10.0"},
        {"83", "FM", "12.5"},    {"87.3", "WFM", "50.0"}, {"108", "AM", "12.5"},
        {"137", "FM", "5.0"},    {"138", "FM", "12.5"},   {"158", "FM", "10.0"},
        {"160.6", "FM", "12.5"}, {"162.6", "FM", "10.0"}, {"174", "WFM", "50.0"},
        {"216", "FM", "5.0"},    {"225", "AM", "50.0"},   {"400", "FM", "12.5"},
        {"440", "FM", "6.25"},   {"466", "FM", "10.0"},   {"470", "FM", "12.5"},
    };
    // Ubc3300 numbering: the "6.25" of bound 440 becomes step code "1".
    static const BandplanTable t = buildTable(StepNumbering::Ubc3300, shown);
    return t;
}

const BandplanTable& bandplan3300B() {
    static const ShownRow shown[] = {
        {"25", "FM", "5.0"},     {"30", "FM", "6.25"},   {"80", "FM", "12.5"},
        {"87.3", "WFM", "50.0"}, {"108", "AM", "12.5"},  {"137", "FM", "5.0"},
        {"138", "FM", "12.5"},   {"174", "WFM", "50.0"}, {"216", "FM", "5.0"},
        {"225", "AM", "50.0"},   {"400", "FM", "12.5"},  {"406", "FM", "6.25"},
        {"806", "FM", "12.5"},
    };
    static const BandplanTable t = buildTable(StepNumbering::Ubc3300, shown);
    return t;
}

const BandplanTable& bandplan3300C() {
    static const ShownRow shown[] = {
        {"25", "FM", "5.0"},        {"50", "FM", "12.5"},     {"84.015", "FM", "20.0"},
        {"87.3", "WFM", "50.0"},    {"108", "AM", "12.5"},    {"137", "FM", "12.5"},
        {"146", "FM", "10.0"},      {"156", "FM", "12.5"},    {"157.43", "FM", "10.0"},
        {"160.6", "FM", "12.5"},    {"162.3", "FM", "10.0"},  {"174", "WFM", "50.0"},
        {"216", "FM", "5.0"},       {"225", "AM", "50.0"},    {"400", "FM", "12.5"},
        {"440.0062", "FM", "6.25"}, {"450.01", "FM", "10.0"}, {"470", "FM", "12.5"},
    };
    static const BandplanTable t = buildTable(StepNumbering::Ubc3300, shown);
    return t;
}

const BandplanTable& bandplanCheck3() {
    static const ShownRow shown[] = {
        {"25", "AM", "5.0"},    {"28", "FM", "10.0"},    {"70", "FM", "12.5"},
        {"88", "WFM", "100.0"}, {"108", "AM", "12.5"},   {"137", "FM", "5.0"},
        {"148", "FM", "12.5"},  {"174", "WFM", "100.0"}, {"225", "AM", "50.0"},
        {"400", "NFM", "12.5"},
    };
    static const BandplanTable t = buildTable(StepNumbering::Record, shown);
    return t;
}

// Copies rows 0..99 of the bandplan bank by value, unchecked. Empty or blank codes pass through,
// and the text look-ups then give nullopt for them.
BandplanTable customBandplan(const BankStore& store) {
    BandplanTable t;
    t.numbering = StepNumbering::Custom;
    t.rows.reserve(kRowsPerBank);
    for (int r = 0; r < kRowsPerBank; ++r) {
        const auto& rec = store.row(kBandplanBank, r);
        t.rows.push_back({rec[1], rec[2], rec[3]});
    }
    return t;
}

std::optional<std::string> bandplanStepText(StepNumbering numbering, std::string_view code) {
    // Only one-digit codes are accepted; "", " " or "10" give nullopt.
    if (code.size() != 1 || code[0] < '0' || code[0] > '9') return std::nullopt;
    const int c = code[0] - '0';
    switch (numbering) {
    case StepNumbering::Record:
        if (c <= 6) return kRecordSteps[c];
        break;
    case StepNumbering::Custom:
        // Custom keeps the Record codes 0..6 and adds 8 for "6.25"; codes 7 and 9 give nullopt.
        if (c <= 6) return kRecordSteps[c];
        if (c == 8) return "6.25";
        break;
    case StepNumbering::Ubc3300:
        // Any digit 0..9 is valid here because kUbcSteps has ten entries.
        return kUbcSteps[c];
    }
    return std::nullopt;
}

std::optional<std::string> bandplanModeText(std::string_view code) {
    if (code.size() != 1 || code[0] < '0' || code[0] > '3') return std::nullopt;
    return kModes[code[0] - '0'];
}

int compareDecimal(std::string_view a, std::string_view b) {
    return compare(readDecimal(a), readDecimal(b));
}

// Example with the US table and "150": bounds 25 through 144 are all <= 150 and each exceeds the
// one before, while 162 is above 150, so row 6 (144, FM, 5.0) is chosen. A bound equal to an
// earlier one is not taken, so the first of two duplicates wins. A frequency below every bound
// gives -1.
int chooseBandplanRow(const BandplanTable& table, std::string_view frequency) {
    const Decimal f = readDecimal(frequency);
    // Because best starts at 0, a row whose bound is 0 or negative is never chosen.
    Decimal best; // 0
    int chosen = -1;
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        const Decimal bound = readDecimal(table.rows[i].bound);
        if (compare(bound, f) <= 0 && compare(best, bound) < 0) {
            best = bound;
            chosen = static_cast<int>(i);
        }
    }
    return chosen;
}

// With no row chosen, mode and step stay nullopt and roundingStep keeps "0". An unknown code also
// leaves its cell nullopt, and roundingStep is replaced only when a step text exists.
BandplanLookup bandplanLookup(const BandplanTable& table, std::string_view frequency) {
    BandplanLookup out;
    const int i = chooseBandplanRow(table, frequency);
    if (i < 0) return out;
    const BandplanRow& row = table.rows[static_cast<std::size_t>(i)];
    out.mode = bandplanModeText(row.mode);
    out.step = bandplanStepText(table.numbering, row.step);
    if (out.step) out.roundingStep = *out.step;
    return out;
}

// Plan 2 returns the caller's pointer unchanged, so the result is nullptr when no custom table was
// given.
const BandplanTable* lookupTableForPlan(int plan, const BandplanTable* custom) {
    switch (plan) {
    case 1:
        return &bandplanUS();
    case 2:
        return custom;
    case 3:
        return &bandplan3300A();
    case 4:
        return &bandplan3300B();
    case 5:
        return &bandplan3300C();
    default:
        return nullptr;
    }
}

// Plans 4 and 5 have no check table here, unlike in lookupTableForPlan.
const BandplanTable* checkTableForPlan(int plan, const BandplanTable* custom) {
    switch (plan) {
    case 1:
        return &bandplanUS();
    case 2:
        return custom;
    case 3:
        return &bandplanCheck3();
    default:
        return nullptr;
    }
}

// The bank range allows the channel banks and the Dummy bank (0..10) and rejects the search and
// bandplan banks.
void bandplanCheckRows(BankStore& store, int plan, int bank, int fromRow, int toRow) {
    if (bank < 0 || bank > kDummyBank) return;
    BandplanTable custom;
    // custom lives until the function returns, so the pointer from checkTableForPlan stays valid
    // through the loop; for other plans it stays empty and unused.
    if (plan == 2) custom = customBandplan(store);
    const BandplanTable* table = checkTableForPlan(plan, &custom);
    if (!table) return;
    const int lo = clipRow(std::min(fromRow, toRow));
    const int hi = clipRow(std::max(fromRow, toRow));
    for (int r = lo; r <= hi; ++r) {
        auto& rec = store.row(bank, r);
        // An empty channel (frequency value 0) keeps its Mode and Step, and so does a row for
        // which no plan row is chosen.
        if (readDecimal(rec[FFrequency]).isZero()) continue;
        const int i = chooseBandplanRow(*table, rec[FFrequency]);
        if (i < 0) continue;
        // Codes are copied as the table holds them, not converted to display texts.
        rec[FMode] = table->rows[static_cast<std::size_t>(i)].mode;
        rec[FStep] = table->rows[static_cast<std::size_t>(i)].step;
    }
}

void bandplanCheckCurrentBank(BankStore& store, int plan, int bank, int cursorRow, int selEndRow) {
    if (cursorRow == selEndRow)
        bandplanCheckRows(store, plan, bank, 1, kRowsPerBank);
    else
        bandplanCheckRows(store, plan, bank, cursorRow, selEndRow);
}

void bandplanCheckAllBanks(BankStore& store, int plan) {
    // Bank indexes 0..9 only; the Dummy bank 10 is left out here, although bandplanCheckRows
    // accepts it.
    for (int b = 0; b < kChannelBanks; ++b)
        bandplanCheckRows(store, plan, b, 1, kRowsPerBank);
}

} // namespace zyr
