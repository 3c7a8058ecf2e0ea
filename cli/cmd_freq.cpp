#include <cstdio>

#include "commands.h"

namespace zyr::cli {

int cmdFreq(const Args&) {
    std::fputs("zyr250-cli: freq is not available yet\n", stderr);
    return 2;
}

}  // namespace zyr::cli
