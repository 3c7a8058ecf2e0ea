#include "store/freqaccept.h"

#include <algorithm>
#include <cstdint>

#include "store/conversions.h"
#include "store/frequency.h"
#include "store/receiverlimits.h"
#include "store/textutil.h"

namespace zyr {

namespace {

// 150.81 < v < 154.6275 MHz, in 10 Hz units: the VHF range of the 7.5 kHz raster.
bool inVhf75Range(std::int64_t units10Hz) {
    return units10Hz > 15081000 && units10Hz < 15462750;
}

// Step 3c: Int(v * 10000) \ 50 * 50 / 10000.
std::int64_t truncateTo5kHz(std::int64_t units10Hz) {
    return units10Hz / 10 / 50 * 50 * 10;
}

// Step 3e with s = stepUnits / 100 kHz. The remainder fraction is taken exactly as the
// program computes it, Int((v*10000 / (s*10) - (Int(v*10000) \ Int(s*10))) * 100) >= 50,
// here in integers: with V = v in 10 Hz and U = s in 10 Hz, v*10000/(s*10) = V/U, so the
// test reads 100*V - 100*q*U >= 50*U. For steps whose s*10 is whole this is plain
// round-half-up; for 6.25 kHz (s*10 = 62.5 read as 62) the quotient overshoots and the
// frequency is always rounded down to its 6.25 kHz multiple, as in the program.
std::int64_t roundToStep(std::int64_t units10Hz, std::int64_t stepUnits) {
    const std::int64_t sInt = stepUnits / 10;
    if (sInt <= 0) return units10Hz;
    const std::int64_t q = (units10Hz / 10) / sInt;
    const bool up = 2 * units10Hz - 2 * q * stepUnits >= stepUnits;
    const std::int64_t down = units10Hz / stepUnits * stepUnits;
    return up ? down + stepUnits : down;
}

// Columns of the Mode and Step fields in the layout.
int columnOfField(bool layout785, int field) {
    const auto& fields = gridFields(layout785);
    for (std::size_t c = 1; c < fields.size(); ++c)
        if (fields[c] == field) return static_cast<int>(c);
    return -1;
}

const char* onOffText(int value) {
    if (value == 0) return "Off";
    if (value == 1) return "On";
    return nullptr;
}

} // namespace

AcceptResult acceptFrequency(std::string_view text, const AcceptOptions& opt) {
    AcceptResult out;
    std::string v = opt.editBoxPath ? trimLeft(text) : std::string(text);
    if (compareDecimal(v, "0") == 0) return out; // empty or zero: nothing to accept
    out.accepted = true;

    out.typedUnits = frequencyTimes100000(v);
    // 1. Coverage clamp by the integer part.
    {
        std::string clamped = clampCoverage(v, opt.editBoxPath ? "960" : "956");
        if (clamped != v) out.coverageMHz = std::stoi(clamped);
        v = std::move(clamped);
    }
    // 2. 6.25 kHz channel test on the nine-character form.
    const bool ch625 = is625Channel(v);
    std::int64_t units = frequencyTimes100000(v);  // v in 10 Hz
    const std::int64_t f = frequencyTimes10000(v); // v * 10000 as an integer
    const bool layout785 = isLayout785(opt.model);
    const bool ubc = limitsOf(opt.model).acceptance == AcceptanceRules::Ubc3300;

    auto setUnits = [&](std::int64_t u) {
        if (u == units) return false;
        units = u;
        v = formatUnits(units, 1, 5);
        return true;
    };
    // 3d / 4: the bandplan look-up; returns the rounding step in 10 Hz units.
    auto lookUp = [&]() -> std::int64_t {
        if (opt.bank < 0 || opt.bank > kDummyBank) return 0;
        if (opt.bandplan < 1 || opt.bandplan > 5 || units == 0) return 0;
        const BandplanTable* table = lookupTableForPlan(opt.bandplan, opt.customPlan);
        if (!table) return 0;
        BandplanLookup res = bandplanLookup(*table, v);
        if (res.mode) out.mode = std::move(res.mode);
        if (res.step) out.step = std::move(res.step);
        return decimalValue(res.roundingStep, 2); // "Auto" reads as 0
    };

    if (!ubc) {
        if (ch625) {
            // 3a. Straight to step 5.
            out.step = "6.25";
        } else {
            // 3b.
            const std::int64_t r1 = (layout785 && !opt.editBoxPath) ? units % 625 : f % 125;
            const std::int64_t r2 = f % 75;
            const std::int64_t r3 = f % 50;
            const std::int64_t r4 = (f - 50) % 75;
            const bool onRaster = r1 == 0 || r2 == 0 || r3 == 0 || (inVhf75Range(units) && r4 == 0);
            // 3c.
            if (opt.round == 0 && !onRaster) out.truncated = setUnits(truncateTo5kHz(units));
            // 3d.
            const std::int64_t s = lookUp();
            // 3e.
            if (opt.round == 1 && s > 0 && !inVhf75Range(units) && setUnits(roundToStep(units, s)))
                out.roundedToStep = s;
            // 3f.
            if (opt.option11 == 1 && r4 == 0 && inVhf75Range(units)) out.step = "7.5";
        }
    } else {
        // 4. UBC3300.
        const std::int64_t r1 = units % 625;
        const std::int64_t r2 = f % 75;
        const std::int64_t r3 = f % 50;
        if (opt.round == 0 && r1 != 0 && r2 != 0 && r3 != 0 && !ch625)
            out.truncated = setUnits(truncateTo5kHz(units));
        const std::int64_t s = lookUp();
        if (opt.round == 1 && s > 0 && opt.bandplan < 5 && setUnits(roundToStep(units, s)))
            out.roundedToStep = s;
        if (ch625) out.step = "6.25";
    }

    out.units = units;
    // 5. Display format of "zero"; the edit box keeps five decimals with "zero" = 1.
    out.frequency =
        opt.zero ? formatUnits(units, 1, opt.editBoxPath ? 5 : 4) : formatUnits(units, 4, 4);
    return out;
}

void applyDefaultFill(std::vector<std::string>& rowCells, bool layout785,
                      const DefaultChannelData& d) {
    const std::size_t columns = gridFields(layout785).size();
    if (rowCells.size() < columns) rowCells.resize(columns);
    auto onOff = [&](int index, std::size_t column) {
        if (d.enabled[index] != 1) return;
        if (const char* t = onOffText(d.values[index])) rowCells[column] = t;
    };
    if (!layout785) {
        onOff(0, 3);
        if (d.enabled[1] == 1) rowCells[4] = d.values[1] == 0 ? "None" : "2";
        onOff(2, 5);
        onOff(4, 7);
        onOff(5, 8);
    } else {
        static const char* kDelay[] = {"None", "1", "2", "4", "Inf.", "-2", "-5", "-10"};
        onOff(0, 3);
        if (d.enabled[1] == 1 && d.values[1] >= 0 && d.values[1] <= 7)
            rowCells[4] = kDelay[d.values[1]];
        onOff(6, 5);
        onOff(2, 6);
        onOff(4, 8);
        onOff(5, 9);
    }
}

bool acceptFrequencyIntoRow(std::vector<std::string>& rowCells, std::string_view text,
                            const AcceptOptions& opt, const DefaultChannelData& defaults,
                            AcceptResult* result) {
    AcceptResult res = acceptFrequency(text, opt);
    if (result) *result = res;
    if (!res.accepted) return false;
    const bool layout785 = isLayout785(opt.model);
    const std::size_t columns = gridFields(layout785).size();
    if (rowCells.size() < columns) rowCells.resize(columns);
    rowCells[1] = std::move(res.frequency);
    if (res.mode) rowCells[static_cast<std::size_t>(columnOfField(layout785, FMode))] = *res.mode;
    if (res.step) rowCells[static_cast<std::size_t>(columnOfField(layout785, FStep))] = *res.step;
    applyDefaultFill(rowCells, layout785, defaults);
    return true;
}

} // namespace zyr
