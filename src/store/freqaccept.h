#pragma once
// The frequency acceptance of the Memory Manager (steps 1..6) and the default
// channel data fill, as pure functions over a row of grid display cells.
// All arithmetic runs on the exact decimal value of the text (frequency.h units), never on
// binary floating point.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/bandplan.h"
#include "store/defaultdata.h"
#include "store/receivermodel.h"

namespace zyr {

/// The settings and the place an entered frequency is accepted in.
struct AcceptOptions {
    ReceiverModel model = ReceiverModel::UBC3300;
    int round = 1;            // setting "round"
    int bandplan = 1;         // setting "bandplan" (0..5)
    int option11 = 1;         // setting "option11": 7.5 kHz in 150.81..154.6275 MHz
    bool zero = false;        // setting "zero"
    bool editBoxPath = false; // Enter in `Text1` instead of in the grid cell
    int bank = 0;             // shown bank index; the look-up runs only for 0..10
    /// Plan 2's table (`customBandplan(store)`); plan 2 finds no row without it.
    const BandplanTable* customPlan = nullptr;
};

/// What the acceptance writes into the row.
struct AcceptResult {
    bool accepted = false;           // false: empty or zero text, nothing to write
    std::string frequency;           // the frequency cell, display format of "zero"
    std::optional<std::string> mode; // new Mode cell (nullopt = left as it is)
    std::optional<std::string> step; // new Step cell (nullopt = left as it is)

    // What became of the typed value, so that the user can be told (10 Hz units).
    std::int64_t typedUnits = 0;    // the value as typed
    std::int64_t units = 0;         // the value accepted
    int coverageMHz = -1;           // the coverage moved the whole MHz here; -1 = in coverage
    bool truncated = false;         // on no raster: cut to 5 kHz (setting "round" = 0)
    std::int64_t roundedToStep = 0; // rounded to the bandplan's step of this size; 0 = not
};

/// Steps 1..5 of the frequency acceptance for the entered text (the edit-box path
/// left-trims it first). An empty text or one that reads as 0 is not accepted: the grid then
/// just moves the cursor down.
AcceptResult acceptFrequency(std::string_view text, const AcceptOptions& opt);

/// Writes the default channel data into a row of grid display cells indexed by
/// grid column (index 0 is the number column, as `showRow` returns them; the vector grows to
/// the layout's column count when shorter). The PL/DPL default is never applied.
void applyDefaultFill(std::vector<std::string>& rowCells, bool layout785,
                      const DefaultChannelData& defaults);

/// Acceptance of `text` into a row of grid display cells (indexed like `applyDefaultFill`):
/// the frequency into column 1, Mode and Step where set, then the default fill (step 6).
/// Returns false (row untouched) when the text is not accepted. Step 7, moving the cursor,
/// is the grid's. `result`, when given, receives what the acceptance did.
bool acceptFrequencyIntoRow(std::vector<std::string>& rowCells, std::string_view text,
                            const AcceptOptions& opt, const DefaultChannelData& defaults,
                            AcceptResult* result = nullptr);

} // namespace zyr
