// libFuzzer target for the frequency token scan (Advanced Data Import): every item found
// must be a token the rules allow, listed once, and the list must stop at its limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

#include "fileio/textfreq.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    zyr::fileio::FrequencyFinder f;
    f.scanBytes(bytes);
    f.scanClipboard(bytes);
    if (f.found().size() > zyr::fileio::kFoundLimit + 1) std::abort();
    std::set<std::string> seen;
    for (const std::string& item : f.found()) {
        // At most 15 characters (the cut may even drop the point of a very long token),
        // starting with a digit, listed once.
        if (item.empty() || item.size() > 15 || !seen.insert(item).second) std::abort();
        if (item[0] < '0' || item[0] > '9') std::abort();
    }
    const auto plan = zyr::fileio::planFrequencyExport(f.found(), static_cast<int>(size % 11),
                                                       static_cast<int>(size % 120));
    if (plan.rows.size() > 100) std::abort();
    for (const auto& w : plan.rows)
        if (w.row < 1 || w.row > 100) std::abort();
    return 0;
}
