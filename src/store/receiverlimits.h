#pragma once
// What each receiver model can and cannot do, as one table row per model. Every rule that
// depends on the model (grid layout, steps, serial speeds, coverage, tags, menus) reads its
// row here instead of comparing model names.

#include <cstdint>
#include <span>
#include <string_view>

#include "store/receivermodel.h"

namespace zyr {

/// One gap in the coverage and where a frequency inside it is moved, in whole MHz.
struct CoverageGap {
    int fromMHz = 0;    // first whole MHz in the gap
    int toMHz = 0;      // last whole MHz in the gap
    int clampToMHz = 0; // where a frequency in the gap goes
};

/// The receiver's coverage, checked by the whole-MHz part of a frequency.
struct Coverage {
    int lowMHz = 25;    // anything below goes here
    int highMHz = 1300; // anything above goes here
    std::span<const CoverageGap> gaps;
};

/// The extra link delays that "Enable extra delay (option for USB)" forces, in ms.
struct UsbDelays {
    int delay1 = 200;
    int delay2 = 200;
    int delay3 = 400;
};

/// How a typed frequency is fitted to the raster: the BC series' rules, or the UBC3300's own
/// (6.25 kHz rounding, no 7.5 kHz VHF step logic).
enum class AcceptanceRules { BcSeries, Ubc3300 };

/// Menu family: the BC7xx receivers number their menus differently from the BC2xx ones.
enum class MenuFamily { BC2xx, BC7xx };

struct ReceiverLimits {
    ReceiverModel model;
    std::string_view name;        // "BC296D"
    std::string_view menuCaption; // caption of the receiver menu and window title
    ModelFlags flags;             // the persisted flags that select the model

    // Grid layout: the BC785D/BC796D layout has the record column and eight delay values.
    bool layout785 = false;

    // Steps beyond the common 5, 7.5, 10, 12.5, 25, 50, 100 kHz and Auto.
    bool step625 = false;
    bool step20 = false;

    // Serial line.
    std::span<const int> bauds; // the speeds the receiver takes, ascending
    int maxBaud = 19200;
    UsbDelays usbDelays;

    // Frequencies and texts.
    Coverage coverage;
    AcceptanceRules acceptance = AcceptanceRules::BcSeries;
    int tagLength = 16; // characters the receiver stores of a tag

    // Menus and receiver-side settings.
    MenuFamily menuFamily = MenuFamily::BC2xx;
    bool fipsCodes = true; // FIPS code slots can be set from the PC
    std::string_view generalParametersCaption;
    std::string_view resetCaption;
    std::string_view identification; // the "SI" reply's model text
};

/// The row of a model.
const ReceiverLimits& limitsOf(ReceiverModel m);
/// All five rows, in the order BC250D, BC785D, BC296D, BC796D, UBC3300.
std::span<const ReceiverLimits> allReceiverLimits();

/// True when the model takes that serial speed.
bool supportsBaud(ReceiverModel m, int baud);
/// All speeds any model takes (the set-up dialog's list), ascending.
std::span<const int> allBauds();

/// Where the whole-MHz part `mhz` of a frequency is moved by the coverage, or -1 when it is in
/// coverage. `gapHighMHz` overrides the target of the upper gap (typing in an edit box moves it
/// to 960, the grid to 956).
int coverageClampMHz(const Coverage& c, std::int64_t mhz, int gapHighMHz = 0);

/// Grid step codes offered on the model, in pick-list order ("5.0", "6.25", "7.5", ...).
std::span<const int> gridStepCodes(ReceiverModel m);
/// True when the model has the grid step of `code` (0..9).
bool takesStep(ReceiverModel m, int code);

} // namespace zyr
