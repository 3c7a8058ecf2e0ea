/*
 * Translates between the three persisted model flags and the model enum, and answers every
 * capability question from the model's row in the limits table. modelFromFlags normalises first,
 * so any stored integers map to one of the five models. flagsForModel returns the row's flags,
 * which modelFromFlags maps back to the same model. The window title is built from the row's menu
 * caption.
 */
#include "store/receivermodel.h"

#include <algorithm>

#include "store/receiverlimits.h"

namespace zyr {

ModelFlags ModelFlags::normalised() const {
    ModelFlags f;
    f.flag785 = std::clamp(flag785, 0, 1);
    f.flagX96 = std::clamp(flagX96, 0, 1);
    f.flag3300 = std::clamp(flag3300, 0, 1);
    // The 3300 flag overrides the other two: {1, 0, 1} becomes {0, 1, 1}, the same flags the
    // UBC3300 row stores.
    if (f.flag3300 == 1) {
        f.flag785 = 0;
        f.flagX96 = 1;
    }
    return f;
}

ReceiverModel modelFromFlags(const ModelFlags& in) {
    const ModelFlags f = in.normalised();
    if (f.flag3300) return ReceiverModel::UBC3300;
    // With 3300 clear, 785 picks the family and X96 picks its later model: {1, 1, 0} gives BC796D
    // and {0, 0, 0} gives BC250D.
    if (f.flag785) return f.flagX96 ? ReceiverModel::BC796D : ReceiverModel::BC785D;
    return f.flagX96 ? ReceiverModel::BC296D : ReceiverModel::BC250D;
}

ModelFlags flagsForModel(ReceiverModel m) {
    return limitsOf(m).flags;
}

bool isLayout785(ReceiverModel m) {
    return limitsOf(m).layout785;
}

bool hasStep625(ReceiverModel m) {
    return limitsOf(m).step625;
}

bool hasStep20(ReceiverModel m) {
    return limitsOf(m).step20;
}

std::string modelName(ReceiverModel m) {
    return std::string(limitsOf(m).name);
}

// The match is exact and case-sensitive against row names only, so the shared menu caption
// "BC296D" never yields UBC3300.
std::optional<ReceiverModel> modelFromName(std::string_view name) {
    for (const ReceiverLimits& l : allReceiverLimits())
        if (l.name == name) return l.model;
    return std::nullopt;
}

std::string modelMenuCaption(ReceiverModel m) {
    return std::string(limitsOf(m).menuCaption);
}

std::string modelTitlePrefix(ReceiverModel m) {
    return "ZYR250 for Uniden " + modelMenuCaption(m) + " - [ ";
}

std::string windowTitle(ReceiverModel m, const std::string& fileName) {
    return modelTitlePrefix(m) + fileName + " ]";
}

int maxBaudForFlags(const ModelFlags& in) {
    // Going through modelFromFlags means out-of-range flag values still find a row.
    return limitsOf(modelFromFlags(in)).maxBaud;
}

} // namespace zyr
