// export / import: lists to and from other programs without the windows.
//   export csv --in A.mem --out B.csv [--banks all|N,...] [--what channels|search|trunkids]
//              [--format zyr|chirp]
//   import (csv|text|icf|mem) --from SOURCE --bank N --in A.mem --out B.mem
//              [--source-bank X] [--columns LABEL,...] [--what channels|trunkids]
// An import writes only the bank(s) it names; everything else comes from --in unchanged.
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "climodel.h"
#include "commands.h"
#include "fileio/csvexport.h"
#include "fileio/csvimport.h"
#include "fileio/csvmapper.h"
#include "fileio/icffile.h"
#include "fileio/importplan.h"
#include "fileio/memimport.h"
#include "fileio/textfreq.h"
#include "store/bankstore.h"
#include "store/memfile.h"
#include "store/receivermodel.h"
#include "store/textutil.h"

namespace zyr::cli {

namespace {

using namespace zyr::fileio;

// Export help text: printed to standard output for --help, appended to every export complaint, and
// returned by exportUsage.
const char* kExportUsage =
    "usage: zyr250-cli export csv --in A.mem --out B.csv [--banks all|N,...]\n"
    "                             [--what channels|search|trunkids] [--format zyr|chirp]\n"
    "Banks are 1..10 (default all). A name without \".csv\" gets \".CSV\" appended.\n"
    "--format chirp writes CHIRP's generic CSV (channels only).\n";

// Import help text, used the same way as the export text and returned by importUsage.
const char* kImportUsage =
    "usage: zyr250-cli import csv|text|icf|mem --from SOURCE --bank N|all --in A.mem --out B.mem\n"
    "                         [--source-bank X] [--columns LABEL,...] [--what channels|trunkids]\n"
    "                         [--model M]\n"
    "csv:  a CSV file; columns are labelled from a known layout or the content, or by\n"
    "      --columns (freq,tag,mode,step,ctcss,dcs,subtone,lockout,delay,delaytime,att,\n"
    "      beep,record,trunk,id,- ...; one per column, \"-\" for a column to leave out).\n"
    "text: every frequency in a text or HTML file, into consecutive channels.\n"
    "icf:  an Icom clone file in the IC-R2 layout; --source-bank A..H (default A);\n"
    "      --bank all imports banks A..H into banks 1..8.\n"
    "mem:  another MEM file; --source-bank 1..10 (default: the same bank); --what trunkids\n"
    "      imports the trunk ID lists instead of the channels; --bank all imports all ten.\n"
    "--model M: the receiver a csv import is for (its steps); default the stored model.\n"
    "Only the named bank(s) of OUT change; the rest comes from --in unchanged.\n";

// Writes the command, the reason and then the whole usage text to standard error. It returns 2 for
// bad arguments, which the commands keep apart from 1 for a failed load, read or save.
int usage(const char* cmd, const char* text, const std::string& why) {
    std::fprintf(stderr, "zyr250-cli %s: %s\n%s", cmd, why.c_str(), text);
    return 2;
}

// --name value options and positionals; false + complaint on an unknown option.
bool parseOptions(const Args& args, const std::set<std::string>& known,
                  std::map<std::string, std::string>& opts, std::vector<std::string>& pos,
                  std::string& why) {
    // Arguments without a leading "--" are collected as positionals. Each known option takes the
    // next argument as its value even if that starts with "--". A repeated option keeps its last
    // value.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // rfind at position 0 only tests whether the argument begins with "--".
        if (a.rfind("--", 0) != 0) {
            pos.push_back(a);
            continue;
        }
        if (!known.count(a)) {
            why = "unknown option " + a;
            return false;
        }
        // A known option given as the last argument has no value to take.
        if (i + 1 >= args.size()) {
            why = "option " + a + " needs a value";
            return false;
        }
        // The pre-increment consumes the value so the next pass does not see it as a positional.
        opts[a] = args[++i];
    }
    return true;
}

// "1".."10" -> 0..9; -1 when not a bank number.
int bankIndex(const std::string& v) {
    // The length check rejects "010" and anything longer before parsing, so n cannot overflow.
    if (v.empty() || v.size() > 2) return -1;
    int n = 0;
    for (const char c : v) {
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
    }
    // Example: "7" gives 6 and "10" gives 9; "0" parses to 0, fails the range and gives -1.
    return (n >= 1 && n <= 10) ? n - 1 : -1;
}

// A partial load counts as a failure too: its message is printed and the caller exits with 1.
bool loadInput(const std::string& path, BankStore& store) {
    const MemIoResult r = loadMem(store, path);
    if (!r.ok || r.partial) {
        std::fprintf(stderr, "%s\n", r.message.c_str());
        return false;
    }
    return true;
}

void printSkips(const SkipList& skips) {
    for (const SkipNote& s : skips) {
        // Notes with a positive line number name their unit and line; the rest are general
        // messages printed as they are.
        if (s.line > 0)
            std::fprintf(stderr, "skipped %s %d: %s\n", s.unit, s.line, s.reason.c_str());
        else
            std::fprintf(stderr, "%s\n", s.reason.c_str());
    }
}

} // namespace

int cmdExport(const Args& args) {
    // Help is recognised only as the first argument.
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(kExportUsage, stdout);
        return 0;
    }
    if (args.empty() || args[0] != "csv") return usage("export", kExportUsage, "expected 'csv'");
    std::map<std::string, std::string> o;
    std::vector<std::string> pos;
    std::string why;
    // Options are parsed from the argument after the "csv" word.
    if (!parseOptions(Args(args.begin() + 1, args.end()),
                      {"--in", "--out", "--banks", "--what", "--format"}, o, pos, why))
        return usage("export", kExportUsage, why);
    if (!pos.empty()) return usage("export", kExportUsage, "unexpected argument " + pos[0]);
    if (!o.count("--in") || !o.count("--out"))
        return usage("export", kExportUsage, "--in and --out are needed");
    std::vector<int> banks;
    // Without --banks every channel bank is exported.
    const std::string bankList = o.count("--banks") ? o["--banks"] : "all";
    if (bankList == "all") {
        for (int b = 0; b < kChannelBanks; ++b)
            banks.push_back(b);
    } else {
        std::size_t start = 0;
        // The loop runs while start <= size, so an empty list or a trailing comma yields an empty
        // piece, which bankIndex rejects. Example: "1,3" gives pieces "1" and "3", that is banks 0
        // and 2. Duplicates such as "1,1" are kept.
        while (start <= bankList.size()) {
            // find returns npos when no comma is left; the clamp makes the last piece run to the
            // end of the list.
            const std::size_t comma = std::min(bankList.find(',', start), bankList.size());
            const int b = bankIndex(bankList.substr(start, comma - start));
            if (b < 0)
                return usage("export", kExportUsage,
                             "--banks takes all or 1..10 separated by commas");
            banks.push_back(b);
            // After the last piece start becomes size + 1, which ends the loop.
            start = comma + 1;
        }
    }
    const std::string what = o.count("--what") ? o["--what"] : "channels";
    const std::string format = o.count("--format") ? o["--format"] : "zyr";
    // All option values are checked before the input file is read.
    if (what != "channels" && what != "search" && what != "trunkids")
        return usage("export", kExportUsage, "--what takes channels, search or trunkids");
    if (format != "zyr" && format != "chirp")
        return usage("export", kExportUsage, "--format takes zyr or chirp");
    if (format == "chirp" && what != "channels")
        return usage("export", kExportUsage, "--format chirp exports channels only");

    BankStore store;
    // The MEM file is loaded only after every argument has passed its checks.
    if (!loadInput(o["--in"], store)) return 1;
    std::string text;
    // The search export is given no bank list, so --banks has no effect on it.
    if (what == "search")
        text = exportSearchCsv(store);
    else if (what == "trunkids")
        text = exportTrunkIdsCsv(store, banks);
    else if (format == "chirp")
        text = exportChirpCsv(store, banks);
    else
        text = exportChannelsCsv(store, banks);
    // The written path can differ from --out, so the success line reports this adjusted path.
    const std::filesystem::path out = csvExportPath(o["--out"]);
    std::string message;
    if (!writeExportFile(out, text, message)) {
        std::fprintf(stderr, "%s\n", message.c_str());
        return 1;
    }
    std::printf("Exported to %s\n", out.string().c_str());
    return 0;
}

int cmdImport(const Args& args) {
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(kImportUsage, stdout);
        return 0;
    }
    // args[0] must be the import kind; the options follow it.
    if (args.empty()) return usage("import", kImportUsage, "expected csv, text, icf or mem");
    const std::string kind = args[0];
    if (kind != "csv" && kind != "text" && kind != "icf" && kind != "mem")
        return usage("import", kImportUsage, "expected csv, text, icf or mem, not '" + kind + "'");
    std::map<std::string, std::string> o;
    std::vector<std::string> pos;
    std::string why;
    if (!parseOptions(Args(args.begin() + 1, args.end()),
                      {"--from", "--bank", "--in", "--out", "--source-bank", "--columns", "--what",
                       "--model"},
                      o, pos, why))
        return usage("import", kImportUsage, why);
    if (!pos.empty()) return usage("import", kImportUsage, "unexpected argument " + pos[0]);
    // These four options have no defaults.
    for (const char* need : {"--from", "--bank", "--in", "--out"})
        if (!o.count(need)) return usage("import", kImportUsage, std::string(need) + " is needed");
    // bank is -1 for "all", and this value is passed on to the plan builders below.
    const bool all = o["--bank"] == "all";
    const int bank = all ? -1 : bankIndex(o["--bank"]);
    if (!all && bank < 0) return usage("import", kImportUsage, "--bank takes 1..10 or all");
    // Only the icf and mem importers have whole-file plans.
    if (all && (kind == "csv" || kind == "text"))
        return usage("import", kImportUsage, "--bank all is for icf and mem imports");
    if (o.count("--columns") && kind != "csv")
        return usage("import", kImportUsage, "--columns is for csv imports");
    const std::string what = o.count("--what") ? o["--what"] : "channels";
    if (what != "channels" && what != "trunkids")
        return usage("import", kImportUsage, "--what takes channels or trunkids");
    // The name is upper-cased before lookup, so the model name is matched case-insensitively.
    std::optional<ReceiverModel> given;
    if (o.count("--model")) {
        given = modelFromName(toUpperLatin1(o["--model"]));
        if (!given) return usage("import", kImportUsage, "unknown model '" + o["--model"] + "'");
    }

    // Column labels are checked before any file is read.
    std::vector<ColumnLabel> labels;
    // Split on commas the same way as --banks. An empty piece goes to columnLabelFromText like any
    // other piece.
    if (o.count("--columns")) {
        const std::string& list = o["--columns"];
        std::size_t start = 0;
        while (start <= list.size()) {
            const std::size_t comma = std::min(list.find(',', start), list.size());
            ColumnLabel l;
            if (!columnLabelFromText(list.substr(start, comma - start), l))
                return usage("import", kImportUsage,
                             "unknown column label '" + list.substr(start, comma - start) + "'");
            labels.push_back(l);
            start = comma + 1;
        }
        // No more labels are accepted than there are mapped columns.
        if (labels.size() > static_cast<std::size_t>(kMappedColumns))
            return usage("import", kImportUsage, "at most 21 columns can be labelled");
    }

    BankStore store;
    if (!loadInput(o["--in"], store)) return 1;
    const std::string from = o["--from"];
    ImportPlan plan;
    std::string message;
    if (kind == "csv") {
        CsvMapper grid;
        // Failing to open the file ends the import. A message on success is printed, and the
        // import goes on.
        const MapperOpenResult r = grid.openFile(from, LineRules{});
        if (!r.ok) {
            std::fprintf(stderr, "%s\n", r.message.c_str());
            return 1;
        }
        if (!r.message.empty()) std::fprintf(stderr, "%s\n", r.message.c_str());
        printSkips(r.skipped);
        // Given labels overwrite every mapped column from 1 to kMappedColumns, and columns past
        // the end of the list become Unknown. Without labels, a recognised layout is only
        // reported.
        if (!labels.empty())
            for (int c = 1; c <= kMappedColumns; ++c)
                grid.setLabel(c, c <= static_cast<int>(labels.size())
                                     ? labels[static_cast<std::size_t>(c - 1)]
                                     : ColumnLabel::Unknown);
        else if (grid.layout() != KnownLayout::None)
            std::printf("Recognised layout: %s\n", layoutName(grid.layout()));
        // A step of "6.25" is kept only where the model has that step.
        plan = planCsvImport(grid, {bank, 1, hasStep625(commandModel(given))});
    } else if (kind == "text") {
        FrequencyFinder finder;
        if (!finder.scanFile(from, message)) {
            std::fprintf(stderr, "%s\n", message.c_str());
            return 1;
        }
        // The found frequencies are placed from row 1 of the chosen bank onward.
        plan = planFrequencyExport(finder.found(), bank, 1);
    } else if (kind == "icf") {
        // Read problems are printed before the result is checked, so they also show when the read
        // fails.
        const IcfFile icf = readIcfFile(from);
        printSkips(icf.problems);
        if (!icf.ok) {
            std::fprintf(stderr, "%s\n", icf.message.c_str());
            return 1;
        }
        // Without --source-bank, ICF bank A (index 0) is used.
        int src = 0;
        if (o.count("--source-bank")) {
            const std::string s = toUpperLatin1(o["--source-bank"]);
            // A letter A..H, or a bank number that falls below kIcfBanks, is accepted. Example:
            // "c" becomes "C" and gives 2, as "3" does.
            if (s.size() == 1 && s[0] >= 'A' && s[0] <= 'H')
                src = s[0] - 'A';
            else if (const int n = bankIndex(s); n >= 0 && n < kIcfBanks)
                src = n;
            else
                return usage("import", kImportUsage, "--source-bank takes A..H for an ICF file");
        }
        // With --bank all, the whole-file plan is used and src is not read.
        plan = all ? planIcfImportAll(icf) : planIcfImport(icf, src, bank);
    } else {
        const MemSource src = readMemSource(from);
        if (!src.ok) {
            std::fprintf(stderr, "%s\n", src.message.c_str());
            return 1;
        }
        // The source bank defaults to the destination bank. With all it stays -1, but only the
        // per-bank plans use it.
        int sb = bank;
        if (o.count("--source-bank")) {
            sb = bankIndex(o["--source-bank"]);
            if (sb < 0) return usage("import", kImportUsage, "--source-bank takes 1..10");
        }
        if (what == "trunkids")
            plan = all ? planMemTrunkIdsAll(*src.store) : planMemTrunkIds(*src.store, sb, bank);
        else
            plan = all ? planMemChannelsAll(*src.store) : planMemChannels(*src.store, sb, bank);
    }
    // Skipped rows are reported even when nothing is left to import.
    printSkips(plan.skipped);
    if (plan.empty()) {
        std::fprintf(stderr, "Nothing imported.\n");
        return 1;
    }
    // The plan is applied to the store loaded from --in, and only then is the whole store saved to
    // --out.
    applyImport(store, plan);
    const MemIoResult saved = saveMem(store, o["--out"]);
    if (!saved.ok) {
        std::fprintf(stderr, "%s\n", saved.message.c_str());
        return 1;
    }
    std::string banks;
    // The touched banks are listed 1-based and comma-separated, for example "1,2,3".
    for (const int b : plan.banks())
        banks += (banks.empty() ? "" : ",") + std::to_string(b + 1);
    std::printf("Imported %zu channel rows and %zu trunk ID rows into bank %s; written %s\n",
                plan.rows.size(), plan.trunkIds.size(), banks.c_str(), saved.path.string().c_str());
    return 0;
}

// Gives the export help text to callers outside this file.
const char* exportUsage() {
    return kExportUsage;
}

// Gives the import help text to callers outside this file.
const char* importUsage() {
    return kImportUsage;
}

} // namespace zyr::cli
