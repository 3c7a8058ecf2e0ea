/*
 * Converts between stored search-step codes, step texts and positions in a model's receiver menu.
 * kNames is indexed by code, and index 0 is empty so that unknown codes give "". Every
 * model-specific answer comes from searchStepList, whose order is the menu order, so a menu
 * position is a list index plus one.
 */
#include "store/searchsteps.h"

#include <array>

#include "store/textutil.h"

namespace zyr {

namespace {

// The index is the stored code. "6.25" and "20" come last here but inside the menu list, which is
// why code and menu position differ.
constexpr std::array<const char*, 11> kNames = {"",   "5",   "7.5",  "10",   "12.5", "25",
                                                "50", "100", "Auto", "6.25", "20"};

bool isCodeText(std::string_view t) {
    // Only one to three ASCII digits pass, so the std::stoi below cannot throw. Signs and inner
    // spaces are rejected.
    if (t.empty() || t.size() > 3) return false;
    for (char c : t)
        if (c < '0' || c > '9') return false;
    return true;
}

} // namespace

std::vector<std::string> searchStepList(ReceiverModel model) {
    std::vector<std::string> out{"5"};
    if (hasStep625(model)) out.emplace_back("6.25");
    out.insert(out.end(), {"7.5", "10", "12.5"});
    if (hasStep20(model)) out.emplace_back("20");
    out.insert(out.end(), {"25", "50", "100", "Auto"});
    return out;
}

int searchStepCode(std::string_view stepText) {
    for (int c = 1; c < static_cast<int>(kNames.size()); ++c)
        if (stepText == kNames[c]) return c;
    return 0;
}

std::string searchStepName(int code) {
    return code >= 1 && code < static_cast<int>(kNames.size()) ? kNames[code] : "";
}

std::string searchStepName(std::string_view storedCode) {
    const std::string t = trim(storedCode);
    if (!isCodeText(t)) return {};
    return searchStepName(std::stoi(t));
}

std::string searchStepShown(std::string_view storedCode, ReceiverModel model) {
    const std::string name = searchStepName(storedCode);
    if (name.empty()) return {};
    // A code the model lacks shows as empty, e.g. code 10 ("20") on a model without the 20 kHz
    // step.
    for (const auto& s : searchStepList(model))
        if (s == name) return name;
    return {};
}

std::optional<int> searchStepMenuOption(int code, ReceiverModel model) {
    const std::string name = searchStepName(code);
    if (name.empty()) return std::nullopt;
    const auto list = searchStepList(model);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == name) return static_cast<int>(i) + 1;
    return std::nullopt;
}

std::string searchStepMenuText(int option, ReceiverModel model) {
    const auto list = searchStepList(model);
    // The lists have 8, 9 or 10 entries depending on the model's extra steps.
    if (option < 1 || option > static_cast<int>(list.size())) return {};
    const std::string& s = list[option - 1];
    // Position 10 is keyed as '0' via option % 10. So on a 10-entry list Auto reads "0:AUTO",
    // while on the 8-entry list it reads "8:AUTO".
    const char digit = static_cast<char>('0' + option % 10);
    return std::string(1, digit) + ":" + (s == "Auto" ? std::string("AUTO") : s + "KHz");
}

} // namespace zyr
