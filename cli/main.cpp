// zyr250-cli: the program's core from the command line.
#include <cstdio>
#include <cstring>
#include <string>

#include "commands.h"

#ifndef ZYR_VERSION
// The fallback used when the build does not define a version.
#define ZYR_VERSION "unknown"
#endif

namespace {

// The general usage. It is printed on stdout for help and on stderr with exit code 2 when the
// command is missing or unknown.
const char* kUsage =
    "usage: zyr250-cli COMMAND [ARGS]\n"
    "       zyr250-cli COMMAND --help     that command's usage\n"
    "       zyr250-cli --version\n"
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
    "       [--data freq,tid,tbs,search] [--delay MS] [--pace fixed|reply]\n"
    "  send --device D --baud B --in FILE [--banks all|N] [--range FROM-TO] [--delay MS]\n"
    "       [--data freq,tid,tbs,search] [--pace fixed|reply] [--yes] [--changed]\n"
    "  delete-bank --device D --bank N --yes\n"
    "  monitor --device D [--baud B] [--seconds N] [--log FILE] [--record DIR] [--audio IN]\n"
    "          [--only-new] [--retry-forever]\n"
    "Lists to and from other programs:\n"
    "  export csv --in A.mem --out B.csv ...     (see export --help)\n"
    "  import csv|text|icf|mem --from SOURCE --bank N --in A.mem --out B.mem ...\n"
    "                                           (see import --help)\n"
    "RadioReference web service:  rr list ... | rr import ...   (see rr --help)\n"
    "\n"
    "Models: BC250D BC785D BC296D BC796D UBC3300.\n"
    "Exit code: 0 success, 1 reported failure, 2 usage error.\n";

// Every command: its word, its entry point and its usage text (nullptr: the general one).
struct Command {
    const char* name;
    int (*run)(const zyr::cli::Args&);
    const char* (*usage)();
};

// Commands are matched by exact, case-sensitive word. detect, read, send and delete-bank share one
// usage text.
const Command kCommands[] = {
    {"mem", zyr::cli::cmdMem, zyr::cli::memUsage},
    {"freq", zyr::cli::cmdFreq, zyr::cli::freqUsage},
    {"detect", zyr::cli::cmdDetect, zyr::cli::linkUsage},
    {"read", zyr::cli::cmdRead, zyr::cli::linkUsage},
    {"send", zyr::cli::cmdSend, zyr::cli::linkUsage},
    {"delete-bank", zyr::cli::cmdDeleteBank, zyr::cli::linkUsage},
    {"export", zyr::cli::cmdExport, zyr::cli::exportUsage},
    {"import", zyr::cli::cmdImport, zyr::cli::importUsage},
    {"rr", zyr::cli::cmdRr, zyr::cli::rrUsage},
    {"monitor", zyr::cli::cmdMonitor, zyr::cli::monitorUsage},
};

const Command* findCommand(const std::string& name) {
    for (const auto& c : kCommands)
        if (name == c.name) return &c;
    return nullptr;
}

// With no command, or a command without a usage text, this prints the general usage. Help always
// exits 0.
int printHelp(const Command* c) {
    std::fputs(c && c->usage ? c->usage() : kUsage, stdout);
    return 0;
}

} // namespace

bool zyr::cli::wantsHelp(const Args& args) {
    for (const auto& a : args) {
        // "--" ends the search, so a later "--help" reaches the command as an ordinary argument.
        // For example, ["--bank", "1", "--", "--help"] gives false.
        if (a == "--") return false;
        if (a == "--help" || a == "-h") return true;
    }
    return false;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string cmd = argv[1];
    if (cmd == "--help" || cmd == "-h") return printHelp(nullptr);
    // "help" alone, or followed by an unknown word, prints the general usage; "help rr" prints
    // rr's usage.
    if (cmd == "help") return printHelp(argc > 2 ? findCommand(argv[2]) : nullptr);
    if (cmd == "--version") {
        std::printf("zyr250-cli %s\n", ZYR_VERSION);
        return 0;
    }
    const Command* c = findCommand(cmd);
    if (!c) {
        std::fprintf(stderr, "zyr250-cli: unknown command '%s'\n%s", cmd.c_str(), kUsage);
        return 2;
    }
    // The arguments passed on exclude the program name and the command word.
    const zyr::cli::Args args(argv + 2, argv + argc);
    // Help is answered here, so a command runs only when no help flag appears before "--".
    if (zyr::cli::wantsHelp(args)) return printHelp(c);
    return c->run(args);
}
