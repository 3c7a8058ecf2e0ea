#pragma once
// Bandplans: the five built-in tables, the custom plan of "bandplan.dat" held in
// `BandplanRows` (bank 12 of the store), the row choice, the look-up used by the frequency
// acceptance and the bandplan check that rewrites Mode and Step of stored channels. Reading
// "bandplan.dat" into `BandplanRows` is app/sidefiles.h's `loadCustomBandplan`.
// Bounds and frequencies are compared by their exact decimal value, never as binary floats.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/bankstore.h"

namespace zyr {

/// How a table's step codes read.
enum class StepNumbering {
    Record,  // `Step` codes 0..6 ("5.0" .. "100.0"): `BandplanUS`, `BandplanCheck3`
    Custom,  // record numbering plus 8 "6.25": the custom plan
    Ubc3300, // 0 "5.0", 1 "6.25", 2 "7.5", 3 "10.0", 4 "12.5", 5 "20.0", 6 "25.0", 7 "50.0",
             // 8 "100.0", 9 "Auto": `Bandplan3300A/B/C`
};

/// One plan row: lower bound (MHz text, read by its numeric value), mode code and step code
/// (texts as held; a custom row may carry a blank or empty code).
struct BandplanRow {
    std::string bound;
    std::string mode;
    std::string step;
};

struct BandplanTable {
    StepNumbering numbering = StepNumbering::Record;
    std::vector<BandplanRow> rows;
};

const BandplanTable& bandplanUS();     // plan 1, look-up and check
const BandplanTable& bandplan3300A();  // plan 3 look-up
const BandplanTable& bandplan3300B();  // plan 4 look-up
const BandplanTable& bandplan3300C();  // plan 5 look-up
const BandplanTable& bandplanCheck3(); // plan 3 check

/// The custom plan from `BandplanRows`: bank 12 rows 0..99, field 1 bound, 2 mode, 3 step.
BandplanTable customBandplan(const BankStore& store);

/// Display text of a step code in a numbering; nullopt when the code is not part of it.
std::optional<std::string> bandplanStepText(StepNumbering numbering, std::string_view code);
/// "FM", "WFM", "AM", "NFM" for mode code "0".."3"; nullopt for any other code.
std::optional<std::string> bandplanModeText(std::string_view code);

/// Compares two texts by the exact decimal value of the number each starts with (the Val()
/// reading rule of textutil.h, up to 18 decimals): <0, 0, >0.
int compareDecimal(std::string_view a, std::string_view b);

/// Row choice: walking the rows in order, a row is taken when its bound <= f and the best
/// bound so far < its bound (best starts at 0). Returns the row index or -1.
int chooseBandplanRow(const BandplanTable& table, std::string_view frequency);

/// Result of a look-up: the texts for the row's Mode and Step cells (nullopt = cell left as
/// it is) and the rounding step in kHz ("0" when no step was set; "Auto" reads as 0).
struct BandplanLookup {
    std::optional<std::string> mode;
    std::optional<std::string> step;
    std::string roundingStep = "0";
};
BandplanLookup bandplanLookup(const BandplanTable& table, std::string_view frequency);

/// Look-up table of the setting "bandplan": 1 US, 2 custom, 3/4/5 UBC3300 A/B/C; nullptr
/// for other values or plan 2 without a custom table.
const BandplanTable* lookupTableForPlan(int plan, const BandplanTable* custom);
/// Check table: 1 US, 2 custom, 3 `BandplanCheck3`; nullptr (no change) for 0, 4, 5.
const BandplanTable* checkTableForPlan(int plan, const BandplanTable* custom);

/// Bandplan check of rows from..to (either order, clipped to 1..100) of one bank: every row
/// whose frequency is not 0 gets the chosen row's mode code in field 11 and step code in
/// field 12, unconverted. The custom plan is read from the store's bank 12.
void bandplanCheckRows(BankStore& store, int plan, int bank, int fromRow, int toRow);
/// "Check Table using Bandplan" > "Current Bank": rows 1..100 when the selection is a single
/// row (cursorRow == selEndRow), else the selected rows. Nothing for a bank above 10.
void bandplanCheckCurrentBank(BankStore& store, int plan, int bank, int cursorRow, int selEndRow);
/// "All Banks": rows 1..100 of banks 1..10 (indexes 0..9; the Dummy bank excluded).
void bandplanCheckAllBanks(BankStore& store, int plan);

} // namespace zyr
