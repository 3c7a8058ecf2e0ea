// mem: MEM files from the command line.
//   mem check FILE          the header's version and the used channels of each bank
//   mem normalize IN OUT    the data check Save runs, then written as V1.02
//   mem dump FILE           used channels as the grid shows them, tab separated
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "climodel.h"
#include "commands.h"
#include "store/bankstore.h"
#include "store/conversions.h"
#include "store/datacheck.h"
#include "store/memfile.h"
#include "store/receivermodel.h"
#include "store/textutil.h"

namespace zyr::cli {

namespace {

const char* kMemUsage =
    "usage: zyr250-cli mem check FILE [--model M]\n"
    "       zyr250-cli mem normalize IN OUT [--model M]\n"
    "       zyr250-cli mem dump FILE [--bank 1..10] [--model M]\n"
    "Models: BC250D BC785D BC296D BC796D UBC3300 (default UBC3300).\n"
    "check: the version found in the header, the used channels of each bank, and every\n"
    "  change the data check would make before a save or send (for the model).\n"
    "normalize: loads IN, runs the data check as File > Save does (for the model), writes\n"
    "  OUT as V1.02.\n"
    "dump: one line per used channel: the channel number and the grid's texts of the\n"
    "  model's columns, tab separated (text in UTF-8).\n";

// Usage errors exit with 2; load or save failures return 1.
int usage(const std::string& why) {
    std::fprintf(stderr, "zyr250-cli mem: %s\n%s", why.c_str(), kMemUsage);
    return 2;
}

// Positional arguments and the options --bank and --model.
struct MemArgs {
    // Arguments that are not options, in order: the FILE of check and dump, IN and OUT of
    // normalize.
    std::vector<std::string> positional;
    std::optional<int> bank;            // 1..10
    std::optional<ReceiverModel> given; // --model
    // A placeholder until cmdMem replaces it with commandModel(given).
    ReceiverModel model = ReceiverModel::UBC3300;
};

// Returns an empty text on success, else the usage complaint.
std::string parseArgs(const Args& args, bool allowModel, bool allowBank, MemArgs& out) {
    // After "--" every argument is positional, so a file whose name starts with "--" can still be
    // named.
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Anything shorter than two characters or not starting with "--" is positional, including
        // "-" and "-h".
        if (optionsEnded || a.size() < 2 || a.rfind("--", 0) != 0) {
            out.positional.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        // --bank is accepted only where the caller allows it (dump); --model for all three
        // subcommands.
        if (!(allowModel && a == "--model") && !(allowBank && a == "--bank"))
            return "unknown option " + a;
        if (i + 1 >= args.size()) return "option " + a + " needs a value";
        const std::string& v = args[++i];
        if (a == "--model") {
            const auto m = modelFromName(toUpperLatin1(v));
            if (!m) return "unknown model '" + v + "'";
            out.given = *m;
        } else {
            int n = 0;
            // At most two digits and in 1..10: "7" and "10" pass, "010", "0", "11" and "x" fail; n
            // may take nonsense from a non-digit, but digits is false then and the value is
            // refused.
            bool digits = !v.empty() && v.size() <= 2;
            for (char c : v) {
                if (c < '0' || c > '9') digits = false;
                n = n * 10 + (c - '0');
            }
            if (!digits || n < 1 || n > 10) return "--bank takes 1..10";
            out.bank = n;
        }
    }
    return {};
}

// Loads a MEM file; a failure (also a partial load) prints the program's message.
bool load(BankStore& store, const std::string& path, MemIoResult& res) {
    // The loaded result is returned through res so that check can print the header version it
    // found.
    res = loadMem(store, path);
    if (!res.ok) {
        std::fprintf(stderr, "%s\n", res.message.c_str());
        return false;
    }
    return true;
}

int memCheck(const MemArgs& a) {
    if (a.positional.size() != 1) return usage("check takes one FILE");
    BankStore store;
    MemIoResult res;
    if (!load(store, a.positional[0], res)) return 1;
    std::printf("version: %s\n", res.versionText.c_str());
    int total = 0;
    // Counts the non-empty rows of each bank and prints banks 1-based, followed by the sum over
    // all of them.
    for (int b = 0; b < kChannelBanks; ++b) {
        int used = 0;
        for (int r = 1; r <= kRowsPerBank; ++r)
            if (!store.isEmptyRow(b, r)) ++used;
        total += used;
        std::printf("bank %d: %d\n", b + 1, used);
    }
    std::printf("total: %d\n", total);
    DataCheckOptions opt;
    opt.model = a.model;
    std::vector<DataCheckChange> changes;
    // The change list is collected and printed only; the file on disk is not rewritten by check.
    dataCheck(store, opt, &changes);
    if (changes.empty()) {
        std::printf("data check (%s): no changes\n", modelName(a.model).c_str());
    } else {
        // One change prints "1 change", any other count "N changes".
        std::printf("data check (%s): %zu change%s\n", modelName(a.model).c_str(), changes.size(),
                    changes.size() == 1 ? "" : "s");
        for (const DataCheckChange& c : changes)
            std::printf("  %s\n", latin1ToUtf8(describeChange(c)).c_str());
    }
    return 0;
}

int memNormalize(const MemArgs& a) {
    if (a.positional.size() != 2) return usage("normalize takes IN and OUT");
    BankStore store;
    MemIoResult res;
    if (!load(store, a.positional[0], res)) return 1;
    DataCheckOptions opt;
    opt.model = a.model;
    // Here the data check's changes are not listed; they are applied to the store that is saved
    // below.
    dataCheck(store, opt);
    const MemIoResult w = saveMem(store, a.positional[1]);
    if (!w.ok) {
        std::fprintf(stderr, "%s\n", w.message.c_str());
        return 1;
    }
    return 0;
}

int memDump(const MemArgs& a) {
    if (a.positional.size() != 1) return usage("dump takes one FILE");
    BankStore store;
    MemIoResult res;
    if (!load(store, a.positional[0], res)) return 1;
    DisplayContext ctx;
    ctx.model = a.model;
    ctx.zero = false;
    // With --bank N only bank N-1 is dumped, otherwise banks 0 to kChannelBanks-1.
    const int first = a.bank ? *a.bank - 1 : 0;
    const int last = a.bank ? *a.bank - 1 : kChannelBanks - 1;
    std::string out;
    for (int b = first; b <= last; ++b)
        for (int r = 1; r <= kRowsPerBank; ++r) {
            if (store.isEmptyRow(b, r)) continue;
            // The channel number replaces the row's first cell; the cells from index 1 on follow
            // it, tab separated and converted to UTF-8.
            const auto cells = showRow(store.row(b, r), ctx);
            out += std::to_string(channelNumber(b, r));
            for (std::size_t c = 1; c < cells.size(); ++c)
                out += '\t' + latin1ToUtf8(cells[c]);
            out += '\n';
        }
    // The whole dump is built in memory and written in one go; the exit code is 1 when flushing
    // stdout fails, for example into a closed pipe.
    std::fwrite(out.data(), 1, out.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace

int cmdMem(const Args& args) {
    if (args.empty()) return usage("missing subcommand");
    const std::string& sub = args[0];
    // "help" is also accepted here, beside the option forms.
    if (sub == "--help" || sub == "-h" || sub == "help") {
        std::fputs(kMemUsage, stdout);
        return 0;
    }
    if (sub != "check" && sub != "normalize" && sub != "dump")
        return usage("unknown subcommand '" + sub + "'");
    MemArgs a;
    // The subcommand itself is dropped, so parseArgs sees only its files and options.
    const Args rest(args.begin() + 1, args.end());
    if (const std::string why = parseArgs(rest, true, sub == "dump", a); !why.empty())
        return usage(why);
    // The model is settled once for every subcommand: --model, else what commandModel chooses.
    a.model = commandModel(a.given);
    if (sub == "check") return memCheck(a);
    if (sub == "normalize") return memNormalize(a);
    return memDump(a);
}

const char* memUsage() {
    return kMemUsage;
}

} // namespace zyr::cli
