#include <cstdio>

#include "commands.h"

namespace zyr::cli {

static int notYet(const char* what) {
    std::fprintf(stderr, "zyr250-cli: %s is not available yet\n", what);
    return 2;
}

int cmdDetect(const Args&) { return notYet("detect"); }
int cmdRead(const Args&) { return notYet("read"); }
int cmdSend(const Args&) { return notYet("send"); }
int cmdDeleteBank(const Args&) { return notYet("delete-bank"); }

}  // namespace zyr::cli
