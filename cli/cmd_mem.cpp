#include <cstdio>

#include "commands.h"

namespace zyr::cli {

int cmdMem(const Args&) {
    std::fputs("zyr250-cli: mem is not available yet\n", stderr);
    return 2;
}

}  // namespace zyr::cli
