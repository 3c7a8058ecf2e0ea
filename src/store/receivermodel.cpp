#include "store/receivermodel.h"

#include <algorithm>

namespace zyr {

ModelFlags ModelFlags::normalised() const {
    ModelFlags f;
    f.flag785 = std::clamp(flag785, 0, 1);
    f.flagX96 = std::clamp(flagX96, 0, 1);
    f.flag3300 = std::clamp(flag3300, 0, 1);
    if (f.flag3300 == 1) {
        f.flag785 = 0;
        f.flagX96 = 1;
    }
    return f;
}

ReceiverModel modelFromFlags(const ModelFlags& in) {
    const ModelFlags f = in.normalised();
    if (f.flag3300) return ReceiverModel::UBC3300;
    if (f.flag785) return f.flagX96 ? ReceiverModel::BC796D : ReceiverModel::BC785D;
    return f.flagX96 ? ReceiverModel::BC296D : ReceiverModel::BC250D;
}

ModelFlags flagsForModel(ReceiverModel m) {
    switch (m) {
    case ReceiverModel::BC250D: return {0, 0, 0};
    case ReceiverModel::BC785D: return {1, 0, 0};
    case ReceiverModel::BC296D: return {0, 1, 0};
    case ReceiverModel::BC796D: return {1, 1, 0};
    case ReceiverModel::UBC3300: return {0, 1, 1};
    }
    return {};
}

std::string modelName(ReceiverModel m) {
    switch (m) {
    case ReceiverModel::BC250D: return "BC250D";
    case ReceiverModel::BC785D: return "BC785D";
    case ReceiverModel::BC296D: return "BC296D";
    case ReceiverModel::BC796D: return "BC796D";
    case ReceiverModel::UBC3300: return "UBC3300";
    }
    return {};
}

std::optional<ReceiverModel> modelFromName(std::string_view name) {
    for (auto m : {ReceiverModel::BC250D, ReceiverModel::BC785D, ReceiverModel::BC296D,
                   ReceiverModel::BC796D, ReceiverModel::UBC3300})
        if (modelName(m) == name) return m;
    return std::nullopt;
}

std::string modelMenuCaption(ReceiverModel m) {
    return m == ReceiverModel::UBC3300 ? "BC296D" : modelName(m);
}

std::string modelTitlePrefix(ReceiverModel m) {
    return "ZYR250 for Uniden " + modelMenuCaption(m) + " - [ ";
}

std::string windowTitle(ReceiverModel m, const std::string& fileName) {
    return modelTitlePrefix(m) + fileName + " ]";
}

int maxBaudForFlags(const ModelFlags& in) {
    const ModelFlags f = in.normalised();
    if (f.flag3300 == 1 || f.flagX96 == 0) return 19200;
    return 57600;
}

}  // namespace zyr
