// libFuzzer target for "SEARCH.TXT", the preset search ranges: the input is the file's text.
// Every preset it gives is listed and validated as the search editor does when one is taken.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzzsupport.h"
#include "search/searchpresets.h"

using zyr::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto presets = zyr::parseSearchPresets(text);
    require(presets.size() <= 200);
    for (const auto& p : presets) {
        (void)zyr::presetListText(p);
        (void)zyr::presetListed(p);
        for (auto model : {zyr::ReceiverModel::BC250D, zyr::ReceiverModel::UBC3300}) {
            zyr::SearchBankRow row{};
            zyr::applyPresetToRow(row, p, model);
            zyr::validateSearchRow(row);
            require(row[4].size() <= 16);
        }
        zyr::SearchBankRow row{};
        row[0] = p.start;
        row[1] = p.end;
        row[4] = p.tag;
        zyr::validateSearchRow(row);
        require(row[4].size() <= 16);
    }
    // The file read from disk gives the same presets.
    const auto path = zyr::fuzz::workDir() / "SEARCH.TXT";
    zyr::fuzz::writeBytes(path, std::string(text));
    require(zyr::readSearchPresets(path) == presets);
    return 0;
}
