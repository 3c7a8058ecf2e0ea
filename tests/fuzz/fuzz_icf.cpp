// libFuzzer target for the ICF reader. Each input is tried as a file of its own and spliced
// into the known IC-R2 sample layout (a model line and 401 channel lines), so damage inside
// the channel lines is reached quickly. A plan never leaves the store's banks.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fileio/icffile.h"

namespace {

const std::string& sample() {
    static const std::string s = [] {
        std::string t = "20010001\r\n#\r\n";
        char line[64];
        for (int i = 0; i < 401; ++i) {
            std::snprintf(line, sizeof line, "%04X10%s\r\n", i * 16,
                          i % 3 ? "01455000000000000000544F574552FF"
                                : "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF");
            t += line;
        }
        return t;
    }();
    return s;
}

void check(std::string_view bytes) {
    const zyr::fileio::IcfFile icf = zyr::fileio::readIcf(bytes);
    for (int k = 0; k < 8; ++k) {
        const auto plan = zyr::fileio::planIcfImport(icf, k, (k * 3) % 11);
        if (!icf.ok && !plan.empty()) std::abort();
        for (const auto& w : plan.rows) {
            if (w.row < 1 || w.row > 50) std::abort();
            for (const auto& [field, text] : w.fields)
                if (field == 2 && text.size() != 6) std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    check(bytes);
    if (size >= 3) {
        std::string spliced = sample();
        const std::size_t at = (static_cast<std::size_t>(data[0]) << 8 | data[1]) % spliced.size();
        spliced.replace(at, std::min<std::size_t>(data[2], spliced.size() - at), bytes.substr(3));
        check(spliced);
    }
    return 0;
}
