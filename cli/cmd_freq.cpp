// freq: the frequency acceptance of the Memory Manager grid, one line per value:
// frequency TAB mode TAB step (empty where the cell is not set).
#include <cstdio>
#include <optional>
#include <string>

#include "app/sidefiles.h"
#include "climodel.h"
#include "commands.h"
#include "platform/folders.h"
#include "store/bandplan.h"
#include "store/bankstore.h"
#include "store/freqaccept.h"
#include "store/receivermodel.h"
#include "store/textutil.h"

namespace zyr::cli {

namespace {

const char* kFreqUsage =
    "usage: zyr250-cli freq [--model M] [--bandplan 0..5] [--round 0|1] [--zero 0|1]\n"
    "                       [--option11 0|1] FREQ...\n";

int usage(const std::string& why) {
    std::fprintf(stderr, "zyr250-cli freq: %s\n%s", why.c_str(), kFreqUsage);
    return 2;
}

bool parseInt(const std::string& s, int lo, int hi, int& out) {
    if (s.empty() || s.size() > 3) return false;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v < lo || v > hi) return false;
    out = v;
    return true;
}

} // namespace

int cmdFreq(const Args& args) {
    // Defaults of a fresh installation: round=1, zero=0, bandplan=1, option11=1; the model is
    // --model, the stored one or the flags' default (commandModel).
    AcceptOptions opt;
    std::optional<ReceiverModel> given;
    opt.model = ReceiverModel::UBC3300;
    opt.round = 1;
    opt.bandplan = 1;
    opt.option11 = 1;
    opt.zero = false;
    opt.bank = 0;
    std::vector<std::string> values;

    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (optionsEnded) {
            values.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        if (a == "--help" || a == "-h") {
            std::fputs(kFreqUsage, stdout);
            return 0;
        }
        if (a.rfind("--", 0) == 0 && a.size() > 2) {
            if (i + 1 >= args.size()) return usage("option " + a + " needs a value");
            const std::string& val = args[++i];
            int n = 0;
            if (a == "--model") {
                auto m = modelFromName(toUpperLatin1(val));
                if (!m) return usage("unknown model '" + val + "'");
                given = *m;
            } else if (a == "--bandplan") {
                if (!parseInt(val, 0, 5, n)) return usage("--bandplan takes 0..5");
                opt.bandplan = n;
            } else if (a == "--round") {
                if (!parseInt(val, 0, 1, n)) return usage("--round takes 0 or 1");
                opt.round = n;
            } else if (a == "--zero") {
                if (!parseInt(val, 0, 1, n)) return usage("--zero takes 0 or 1");
                opt.zero = n == 1;
            } else if (a == "--option11") {
                if (!parseInt(val, 0, 1, n)) return usage("--option11 takes 0 or 1");
                opt.option11 = n;
            } else {
                return usage("unknown option '" + a + "'");
            }
            continue;
        }
        values.push_back(a);
    }
    if (values.empty()) return usage("no frequency given");
    opt.model = commandModel(given);

    // Plan 2 reads "bandplan.dat" from the program folder; without it the program says so
    // and falls back to "None".
    BankStore store;
    BandplanTable custom;
    if (opt.bandplan == 2) {
        const CustomBandplanResult res =
            loadCustomBandplan(store, opt.bandplan, programFolder() / "bandplan.dat");
        if (!res.message.empty()) std::fprintf(stderr, "%s\n", res.message.c_str());
        custom = customBandplan(store);
        opt.customPlan = &custom;
    }

    for (const auto& v : values) {
        const AcceptResult r = acceptFrequency(v, opt);
        if (!r.accepted) {
            // The grid leaves an empty or zero entry alone.
            std::printf("\t\t\n");
            continue;
        }
        std::printf("%s\t%s\t%s\n", r.frequency.c_str(), r.mode ? r.mode->c_str() : "",
                    r.step ? r.step->c_str() : "");
    }
    return 0;
}

const char* freqUsage() {
    return kFreqUsage;
}

} // namespace zyr::cli
