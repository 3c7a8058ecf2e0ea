#pragma once
// The receiver model: three persisted flags and the model they select. What each model
// can do is its row in receiverlimits.h.

#include <optional>
#include <string>
#include <string_view>

namespace zyr {

enum class ReceiverModel { BC250D, BC785D, BC296D, BC796D, UBC3300 };

/// `ModelFlag785`, `ModelFlagX96`, `ModelFlag3300` as loaded (each 0..1).
struct ModelFlags {
    int flag785 = 0;  // registry value "bc785d"
    int flagX96 = 0;  // registry value "x96"
    int flag3300 = 1; // registry value "ubc33"

    /// Clamps each flag to 0..1 and applies the UBC3300 forcing (785 = 0, X96 = 1).
    ModelFlags normalised() const;
    bool operator==(const ModelFlags&) const = default;
};

ReceiverModel modelFromFlags(const ModelFlags& f);
ModelFlags flagsForModel(ReceiverModel m);

/// True for the BC785D/BC796D grid layout (record column, eight delay values).
bool isLayout785(ReceiverModel m);
/// True where the 6.25 kHz step exists (BC296D, BC796D, UBC3300).
bool hasStep625(ReceiverModel m);
/// True where the 20 kHz step exists (UBC3300).
bool hasStep20(ReceiverModel m);

/// "BC250D", "BC785D", "BC296D", "BC796D", "UBC3300".
std::string modelName(ReceiverModel m);
std::optional<ReceiverModel> modelFromName(std::string_view name);
/// Caption of the receiver menu ("BC296D" also for the UBC3300).
std::string modelMenuCaption(ReceiverModel m);
/// "ZYR250 for Uniden BC250D - [ " etc.; the window title is this + file name + " ]".
std::string modelTitlePrefix(ReceiverModel m);
std::string windowTitle(ReceiverModel m, const std::string& fileName);

/// Highest serial speed of the model: 19200 unless a BC296D/BC796D.
int maxBaudForFlags(const ModelFlags& f);

} // namespace zyr
