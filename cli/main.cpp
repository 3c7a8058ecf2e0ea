// zyr250-cli: the program's core from the command line.
#include <cstdio>
#include <cstring>
#include <string>

#include "commands.h"

namespace {

const char* kUsage =
    "usage: zyr250-cli COMMAND [ARGS]\n"
    "\n"
    "MEM files:\n"
    "  mem check FILE                       version and used channels per bank\n"
    "  mem normalize IN OUT                 data check as Save does, written as V1.02\n"
    "  mem dump FILE [--bank N] [--model M] used channels as the grid shows them\n"
    "Frequencies:\n"
    "  freq [--model M] [--bandplan 0..5] [--round 0|1] [--zero 0|1] [--option11 0|1] FREQ...\n"
    "Receiver (device: a serial device path or sim:MODEL):\n"
    "  detect [--device D]...\n"
    "  read --device D --baud B --out FILE [--banks all|N] [--range FROM-TO] [--merge IN]\n"
    "       [--data freq,tid,tbs,search] [--delay MS]\n"
    "  send --device D --baud B --in FILE [--banks all|N] [--range FROM-TO] [--delay MS]\n"
    "       [--data freq,tid,tbs,search] [--yes] [--changed]\n"
    "  delete-bank --device D --bank N --yes\n"
    "  monitor --device D [--baud B] [--seconds N] [--log FILE] [--only-new] [--retry-forever]\n"
    "\n"
    "Models: BC250D BC785D BC296D BC796D UBC3300.\n"
    "Exit code: 0 success, 1 reported failure, 2 usage error.\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h") ||
        !std::strcmp(argv[1], "help")) {
        std::fputs(kUsage, argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    const std::string cmd = argv[1];
    zyr::cli::Args args(argv + 2, argv + argc);
    if (cmd == "mem") return zyr::cli::cmdMem(args);
    if (cmd == "freq") return zyr::cli::cmdFreq(args);
    if (cmd == "detect") return zyr::cli::cmdDetect(args);
    if (cmd == "read") return zyr::cli::cmdRead(args);
    if (cmd == "send") return zyr::cli::cmdSend(args);
    if (cmd == "delete-bank") return zyr::cli::cmdDeleteBank(args);
    if (cmd == "monitor") return zyr::cli::cmdMonitor(args);
    std::fprintf(stderr, "zyr250-cli: unknown command '%s'\n%s", cmd.c_str(), kUsage);
    return 2;
}
