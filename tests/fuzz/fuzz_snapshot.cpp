// libFuzzer target for the receiver snapshot file ("snapshot-*.txt" in the program folder):
// the input is the file's text after the two header lines; what is read must be written and
// read back unchanged.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzzsupport.h"
#include "link/snapshot.h"

using zyr::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    const std::string id = "BC296D@sim:BC296D";
    for (const std::string& text : {body, "ZYR250 SNAPSHOT 1\r\n" + id + "\r\n" + body}) {
        const auto s = zyr::ReceiverSnapshot::parse(id, text);
        const auto again = zyr::ReceiverSnapshot::parse(id, s.text());
        for (int ch = 1; ch <= 1000; ++ch) {
            const auto& a = s.image(ch);
            const auto& b = again.image(ch);
            // A line end inside an image cannot be in a parsed one; the rest survives.
            require(a.has_value() == b.has_value() && (!a || *a == *b));
        }
    }
    return 0;
}
