/*
 * Builds the table of what each receiver model can do once, at static initialisation, and answers
 * lookups from it. Each row after the first starts as a copy of an earlier row and overrides only
 * what differs. All rows then get the same coverage. limitsOf finds a row by the enum's integer
 * value, so the enumerators must stay in row order. supportsBaud and gridStepCodes read fields of
 * that row, and coverageClampMHz works on any Coverage.
 */
#include "store/receiverlimits.h"

#include <algorithm>
#include <array>

namespace zyr {

namespace {

// Rows hold spans over these static arrays, not copies. allBauds hands out this same array for the
// set-up dialog.
constexpr int kAllBauds[] = {4800, 9600, 19200, 38400, 57600};
constexpr int kSlowBauds[] = {4800, 9600, 19200};

// 25-512, 806-960, 1240-1300 MHz; 957..960 pass, 961..1239 go down to 956.
constexpr CoverageGap kGaps[] = {{513, 805, 512}, {961, 1239, 956}};
// coverageClampMHz treats the last entry of kGaps as the upper gap, the one whose target a caller
// may override, so that gap must stay last.
constexpr Coverage kCoverage{25, 1300, kGaps};

// Step codes: 0 "5.0", 1 "7.5", 2 "10.0", 3 "12.5", 4 "25.0", 5 "50.0", 6 "100.0", 7 "Auto",
// 8 "6.25", 9 "20.0"; listed in the order of their size.
constexpr int kStepsPlain[] = {0, 1, 2, 3, 4, 5, 6, 7};
// Code 8 sits between 0 and 1 because the lists go by step size, so a step's position in a list is
// not its code.
constexpr int kSteps625[] = {0, 8, 1, 2, 3, 4, 5, 6, 7};
// Code 9 goes between 3 and 4 for the same reason.
constexpr int kSteps625And20[] = {0, 8, 1, 2, 3, 9, 4, 5, 6, 7};

// An immediately invoked lambda lets later rows copy finished earlier rows before overriding them,
// so the order of the blocks below matters.
const std::array<ReceiverLimits, 5> kRows = [] {
    std::array<ReceiverLimits, 5> rows{};

    ReceiverLimits& bc250 = rows[0];
    bc250.model = ReceiverModel::BC250D;
    bc250.name = "BC250D";
    bc250.menuCaption = "BC250D";
    bc250.flags = {0, 0, 0};
    bc250.bauds = kSlowBauds;
    bc250.generalParametersCaption = "BC250/296 General Parameters:";
    bc250.resetCaption = "Reset BC250/296D";
    bc250.identification = "BC250D";

    ReceiverLimits& bc785 = rows[1];
    // The copy carries over kSlowBauds and the default maxBaud of 19200, which this row keeps.
    bc785 = bc250;
    bc785.model = ReceiverModel::BC785D;
    bc785.name = "BC785D";
    bc785.menuCaption = "BC785D";
    bc785.flags = {1, 0, 0};
    bc785.layout785 = true;
    bc785.menuFamily = MenuFamily::BC7xx;
    bc785.generalParametersCaption = "BC785/796 General parameters";
    bc785.resetCaption = "Reset BC785/796D";
    bc785.identification = "BC785D";

    ReceiverLimits& bc296 = rows[2];
    // This row keeps the copied general-parameters and reset captions of row 0.
    bc296 = bc250;
    bc296.model = ReceiverModel::BC296D;
    bc296.name = "BC296D";
    bc296.menuCaption = "BC296D";
    bc296.flags = {0, 1, 0};
    bc296.step625 = true;
    bc296.bauds = kAllBauds;
    bc296.maxBaud = 57600;
    bc296.identification = "BC296D";

    ReceiverLimits& bc796 = rows[3];
    // Copying row 1 brings layout785, the BC7xx menu family and both captions, so only the
    // identity, speed and step fields change.
    bc796 = bc785;
    bc796.model = ReceiverModel::BC796D;
    bc796.name = "BC796D";
    bc796.menuCaption = "BC796D";
    bc796.flags = {1, 1, 0};
    bc796.step625 = true;
    bc796.bauds = kAllBauds;
    bc796.maxBaud = 57600;
    bc796.identification = "BC796D";

    // The UBC3300 runs as a BC296D with the 20 kHz step, at 19200 baud at most.
    ReceiverLimits& ubc = rows[4];
    // Copying row 2 keeps step625 true and its menu caption; the speeds and maxBaud are set back
    // to the slow values below.
    ubc = bc296;
    ubc.model = ReceiverModel::UBC3300;
    ubc.name = "UBC3300";
    ubc.menuCaption = "BC296D";
    ubc.flags = {0, 1, 1};
    ubc.step20 = true;
    ubc.bauds = kSlowBauds;
    ubc.maxBaud = 19200;
    ubc.fipsCodes = false;
    ubc.acceptance = AcceptanceRules::Ubc3300;
    ubc.generalParametersCaption = "UBC3300 General parameters";
    ubc.resetCaption = "Reset UBC3300";
    ubc.identification = "UBC3300";

    // Set after all the copies, so every row gets the same coverage whatever it was copied from.
    for (auto& r : rows)
        r.coverage = kCoverage;
    return rows;
}();

} // namespace

const ReceiverLimits& limitsOf(ReceiverModel m) {
    const auto i = static_cast<std::size_t>(m);
    // An enum value past the table falls back to row 0 rather than reading out of bounds.
    return i < kRows.size() ? kRows[i] : kRows[0];
}

std::span<const ReceiverLimits> allReceiverLimits() {
    return kRows;
}

bool supportsBaud(ReceiverModel m, int baud) {
    const auto& b = limitsOf(m).bauds;
    return std::find(b.begin(), b.end(), baud) != b.end();
}

std::span<const int> allBauds() {
    return kAllBauds;
}

// With kCoverage, 10 gives 25 and 1400 gives 1300. 600 lies in the first gap and gives 512. 1000
// lies in the upper gap and gives 956, or 960 when gapHighMHz is 960. 900 gives -1. A gapHighMHz
// of 0 or less keeps the table target.
int coverageClampMHz(const Coverage& c, std::int64_t mhz, int gapHighMHz) {
    if (mhz < c.lowMHz) return c.lowMHz;
    if (mhz > c.highMHz) return c.highMHz;
    for (std::size_t i = 0; i < c.gaps.size(); ++i) {
        const CoverageGap& g = c.gaps[i];
        if (mhz >= g.fromMHz && mhz <= g.toMHz) {
            const bool upper = i + 1 == c.gaps.size();
            return upper && gapHighMHz > 0 ? gapHighMHz : g.clampToMHz;
        }
    }
    // -1 means in coverage, so callers must test for it before using the result as a frequency.
    return -1;
}

std::span<const int> gridStepCodes(ReceiverModel m) {
    const ReceiverLimits& l = limitsOf(m);
    // step20 is tested first because the one row with step20 also has step625. Testing step625
    // first would drop code 9.
    if (l.step20) return kSteps625And20;
    if (l.step625) return kSteps625;
    return kStepsPlain;
}

bool takesStep(ReceiverModel m, int code) {
    const auto codes = gridStepCodes(m);
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

} // namespace zyr
