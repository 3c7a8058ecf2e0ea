// rr: the RadioReference web service from the command line.
//   rr list (--country ID | --state ID | --county ID)   what the database holds there
//   rr import (--system SID | --county ID | --agency ID) --bank N --in A.mem --out B.mem
// The password comes from the desktop's secret store, else one line of standard input;
// never from the command line. Import writes only bank N; the other banks of --out are
// those of --in.
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#ifndef _WIN32
#include <termios.h>
#include <unistd.h>
#endif

#include "commands.h"
#include "platform/qt/qthttp.h"
#include "platform/qt/qtkeychainstore.h"
#include "platform/qt/qtusersettings.h"
#include "rrimport/bankbuilder.h"
#include "rrimport/rrservice.h"
#include "rrimport/rrsettings.h"
#include "rrimport/soapclient.h"
#include "store/bankstore.h"
#include "store/memfile.h"
#include "store/textutil.h"

namespace zyr::cli {

namespace {

const char* kRrUsage =
    "usage: zyr250-cli rr list (--country ID | --state ID | --county ID) [OPTIONS]\n"
    "       zyr250-cli rr import (--system SID | --county ID | --agency ID) --bank N\n"
    "              --in A.mem --out B.mem [--talkgroups all|CATEGORY-ID,...]\n"
    "              [--sites all|SITE-ID,...] [--subcats all|SUBCATEGORY-ID,...] [OPTIONS]\n"
    "Options: --endpoint URL   the service (default: the setting, else\n"
    "                          https://api.radioreference.com/soap2/)\n"
    "         --user NAME      RadioReference user name (default: the window's setting)\n"
    "         --timeout SECONDS  per request (default 30)\n"
    "         --start N        first channel of a conventional import is N+1 (default 0)\n"
    "         --bank-name keep|name|TEXT   bank tag (default keep)\n"
    "         --display-tags 0|1 --remove-spaces 0|1 --upper 0|1\n"
    "         --cc-primary 0|1 --cc-alternate 0|1 --tag-filter 0|1\n"
    "         --dry-run        show the rows only, write nothing\n"
    "The password is read from the secret store, else as one line from standard input.\n"
    "list prints tab-separated lines: kind, id, name (and type).\n";

// Returns 2, the usage-error exit code, so callers can end with `return usage(...)`; the reason
// goes first on stderr and the full usage text follows.
int usage(const std::string& why) {
    std::fprintf(stderr, "zyr250-cli rr: %s\n%s", why.c_str(), kRrUsage);
    return 2;
}

// One parsed command line. `opt` maps each value option to its value, so an option given twice
// keeps only the last value. `--dry-run` is kept apart because it takes no value.
struct RrArgs {
    std::string action;
    std::map<std::string, std::string> opt;
    bool dryRun = false;
};

// Options that consume the next argument as their value, whatever that argument looks like.
// `--password` never gets this far, because cmdRr refuses it before it looks in this set.
const std::set<std::string> kValueOptions = {
    "--country",      "--state",        "--county",        "--system",     "--agency",
    "--bank",         "--in",           "--out",           "--talkgroups", "--sites",
    "--subcats",      "--endpoint",     "--user",          "--timeout",    "--start",
    "--bank-name",    "--display-tags", "--remove-spaces", "--upper",      "--cc-primary",
    "--cc-alternate", "--tag-filter",   "--password"};

// Accepts 1 to 9 decimal digits and nothing else, with no sign and no spaces. The largest value,
// 999999999, fits in 32 bits, so `stol` cannot overflow. For example "007" gives 7, while "", "-3"
// and "1234567890" give nullopt.
std::optional<std::int32_t> idOf(const std::string& s) {
    if (s.empty() || s.size() > 9) return std::nullopt;
    for (char c : s)
        if (c < '0' || c > '9') return std::nullopt;
    return static_cast<std::int32_t>(std::stol(s));
}

// "all" -> nullopt (everything); else the listed ids.
std::optional<std::set<std::int32_t>> idSet(const std::string& s, bool& bad) {
    // An empty string also means everything. This matters because cmdRr reads absent options
    // through `operator[]`, which yields "".
    if (s.empty() || s == "all") return std::nullopt;
    std::set<std::int32_t> out;
    std::size_t pos = 0;
    // Using `<=` lets a trailing or doubled comma produce an empty part, which `idOf` rejects. For
    // example "5,7" gives {5,7}, while "5,,7" and "5," set `bad`.
    while (pos <= s.size()) {
        const auto comma = s.find(',', pos);
        const std::string part =
            s.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        const auto id = idOf(part);
        // `bad` is only ever set, never cleared, so one flag can collect errors from several
        // calls.
        if (!id)
            bad = true;
        else
            out.insert(*id);
        if (comma == std::string::npos) break;
        pos = comma + 1;
    }
    return out;
}

// Runs a task on the event loop until it ends.
template <typename T> Task<void> into(Task<T> t, std::optional<T>& out) {
    // Stores the awaited value in the caller's optional. If the task throws, the optional stays
    // empty.
    out = co_await t;
}
// Blocks until the task ends by running a nested QEventLoop, which the completion callback quits.
// The exception passed to that callback is dropped.
template <typename T> T runTask(Task<T> t) {
    std::optional<T> result;
    bool done = false;
    QEventLoop loop;
    startDetached(into(std::move(t), result), [&](std::exception_ptr) {
        done = true;
        loop.quit();
    });
    // `done` covers a task that finishes inside `startDetached`: its `quit()` came before `exec()`
    // and would be lost, so the loop would never return.
    if (!done) loop.exec();
    // A task that threw leaves `result` empty, and the caller then gets a value-initialized T.
    return result ? *result : T{};
}

std::string readPasswordLine() {
#ifndef _WIN32
    // On a terminal, echo is turned off while the line is typed, and the old settings are restored
    // afterwards. Piped input is read as it is, without a prompt.
    const bool tty = isatty(STDIN_FILENO);
    termios old{};
    if (tty) {
        std::fputs("RadioReference password: ", stderr);
        tcgetattr(STDIN_FILENO, &old);
        termios quiet = old;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
#endif
    std::string line;
    // At end of input the line stays empty, and cmdRr then refuses to continue.
    std::getline(std::cin, line);
    // Drops a carriage return, so a CRLF-terminated line gives the same password as an LF one.
    if (!line.empty() && line.back() == '\r') line.pop_back();
#ifndef _WIN32
    if (tty) {
        tcsetattr(STDIN_FILENO, TCSANOW, &old);
        std::fputs("\n", stderr);
    }
#endif
    return line;
}

std::optional<std::string> secretFromStore(const std::string& user) {
    std::optional<std::string> secret;
    bool done = false;
    QEventLoop loop;
    // Caps the wait at 5 seconds. If the store never calls back, `secret` stays nullopt and the
    // caller falls back to standard input.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit); // a store that never answers
    appSecretStore().read(radioReferenceSecretKey(user),
                          [&](std::optional<std::string> s, std::string) {
                              secret = std::move(s);
                              done = true;
                              loop.quit();
                          });
    // The same guard as in runTask, for a store that answers before `exec()` is reached.
    if (!done) loop.exec();
    return secret;
}

// Only the exact value "1" is true; "0", "yes" or "true" are all false. An absent option gives
// `def`, which cmdRr takes from the window's saved settings.
bool flagOpt(const RrArgs& a, const char* name, bool def) {
    auto it = a.opt.find(name);
    return it == a.opt.end() ? def : it->second == "1";
}

void printRows(const rr::ImportOutcome& o) {
    for (int r : o.channelRows) {
        const auto& rec = o.image.rows[static_cast<std::size_t>(r)];
        // The channel number is the bank index times 100 plus the row. For example, bank index 2
        // and row 5 print as 205. Tags are stored in Latin-1 and converted so a UTF-8 terminal
        // shows them correctly.
        std::printf("channel\t%d\t%s\t%s\n", o.image.bank * 100 + r, rec[FFrequency].c_str(),
                    rr::latin1ToUtf8(rec[FTag]).c_str());
    }
    for (int r : o.idRows) {
        const auto& rec = o.image.trunkIdTable[static_cast<std::size_t>(r)];
        // Trunk id lines print the row index, then the record's first two fields.
        std::printf("id\t%d\t%s\t%s\n", r, rec[0].c_str(), rr::latin1ToUtf8(rec[1]).c_str());
    }
}

} // namespace

int cmdRr(const Args& args) {
    // With no arguments, the usage goes to stderr with exit code 2. An explicit help request
    // prints it on stdout and succeeds.
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        std::fputs(kRrUsage, args.empty() ? stderr : stdout);
        return args.empty() ? 2 : 0;
    }
    RrArgs a;
    a.action = args[0];
    if (a.action != "list" && a.action != "import") return usage("unknown action " + a.action);
    // Each value option takes the following argument unchecked. For example, "--bank --in" sets
    // bank to the text "--in", and the numeric check below then refuses it.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& o = args[i];
        if (o == "--dry-run") {
            a.dryRun = true;
            continue;
        }
        if (o == "--password")
            return usage("the password is never taken from the command line; it is read from "
                         "standard input");
        if (!kValueOptions.count(o)) return usage("unknown option " + o);
        if (i + 1 >= args.size()) return usage("option " + o + " needs a value");
        a.opt[o] = args[++i];
    }
    auto has = [&](const char* k) { return a.opt.count(k) > 0; };

    // What to do, checked before anything goes on the network.
    std::string scope;
    // Each action has its own three scope options, and exactly one must be given. For example,
    // `list --state 1 --county 2` fails with "give only one of --state and --county".
    for (const char* k : a.action == "list"
                             ? std::vector<const char*>{"--country", "--state", "--county"}
                             : std::vector<const char*>{"--system", "--county", "--agency"}) {
        if (has(k)) {
            if (!scope.empty()) return usage("give only one of " + scope + " and " + k);
            scope = k;
        }
    }
    if (scope.empty())
        return usage(a.action == "list" ? "list needs --country, --state or --county"
                                        : "import needs --system, --county or --agency");
    // `scope` is a key that was found above, so this lookup always reads a given value.
    const auto id = idOf(a.opt[scope]);
    if (!id) return usage(scope + " takes a number");
    int bank = 0;
    if (a.action == "import") {
        if (!has("--bank") || !has("--in") || !has("--out"))
            return usage("import needs --bank, --in and --out");
        const auto b = idOf(a.opt["--bank"]);
        if (!b || *b < 1 || *b > 10) return usage("--bank takes 1..10");
        // Converts to a 0-based index: `--bank 3` gives 2. The printed rows and the final message
        // add the offset back.
        bank = *b - 1;
    }
    // The lists are parsed for both actions, so a malformed list is refused before any network
    // traffic.
    bool badList = false;
    const auto tgCats = idSet(a.opt["--talkgroups"], badList);
    const auto siteIds = idSet(a.opt["--sites"], badList);
    const auto subcats = idSet(a.opt["--subcats"], badList);
    if (badList) return usage("lists take \"all\" or numbers separated by commas");

    int argc = 1;
    // `static` keeps the program name alive as long as the application object. `argc` is declared
    // before `app`, so it outlives `app` too; Qt keeps references to both.
    static char name[] = "zyr250-cli";
    char* argv[] = {name, nullptr};
    std::unique_ptr<QCoreApplication> app;
    // A Qt application object is created only when none exists yet, and it is destroyed when cmdRr
    // returns.
    if (!QCoreApplication::instance()) app = std::make_unique<QCoreApplication>(argc, argv);

    QtUserSettings settings;
    rr::RrWindowSettings ws = rr::loadRrSettings(settings);
    const std::string user = has("--user") ? a.opt["--user"] : ws.user;
    if (user.empty()) return usage("no user name: give --user NAME");

    // The store first: a bad input file stops us before any network traffic.
    BankStore store;
    // The store is reset first; `list` never loads anything into it. For `import`, the whole
    // `--in` file is loaded, because the unchosen banks are written back unchanged.
    store.clearForStart();
    if (a.action == "import") {
        const auto loaded = loadMem(store, a.opt["--in"]);
        if (!loaded.ok) {
            std::fprintf(stderr, "zyr250-cli rr: %s\n", loaded.message.c_str());
            return 1;
        }
    }

    std::optional<std::string> password = secretFromStore(user);
    // Standard input is only a fallback. An empty line, or end of input, then stops with exit code
    // 1 before any network traffic.
    if (!password) password = readPasswordLine();
    if (password->empty()) {
        std::fprintf(stderr, "zyr250-cli rr: Please enter your RadioReference password.\n");
        return 1;
    }

    QtHttpClient http;
    rr::SoapLog log(rr::rrDocumentsFolder() / rr::kSoapLogName,
                    rr::rrDataFolder() / rr::kFaultLogName);
    rr::SoapClient client(http, log);
    client.settings().endpointBase = has("--endpoint") ? a.opt["--endpoint"] : ws.endpoint;
    if (client.settings().endpointBase.empty() || client.settings().endpointBase.back() != '/')
        client.settings().endpointBase += '/';
    client.settings().appKey = ws.appKey;
    client.settings().dataFolder = rr::rrDataFolder();
    if (has("--timeout")) {
        const auto t = idOf(a.opt["--timeout"]);
        if (!t || *t < 1) return usage("--timeout takes seconds");
        // Seconds become milliseconds: `--timeout 45` gives 45000.
        client.settings().timeoutMs = *t * 1000;
    }
    client.setCredentials(user, *password);
    client.setMessageSink(
        [](const rr::UserMessage& m) { std::fprintf(stderr, "%s\n", m.text.c_str()); });
    rr::RrService service(client);

    std::fprintf(stderr, "Login %s\n", user.c_str());
    // The SOAP layer is initialised first, and the user data is fetched next. An empty
    // subscription expiry date is taken to mean the service sent no usable reply.
    if (!runTask(client.initSoap())) {
        std::fprintf(stderr, "INIT not ok, check firewall settings.\n");
        return 1;
    }
    if (!runTask(service.getUserData())) return 1;
    if (service.data().user.subExpireDate.empty()) {
        std::fprintf(stderr, "No Response From Web Service.\n");
        return 1;
    }
    std::fprintf(stderr, "Subscription expires on: %s\n",
                 service.data().user.subExpireDate.c_str());
    // `d` refers to the service's live data, so each finished call's results are visible through
    // it.
    const auto& d = service.data();
    auto out = [](const std::string& s) { return rr::latin1ToUtf8(s); };

    if (a.action == "list") {
        if (scope == "--country") {
            if (!runTask(service.getCountryInfo(*id))) return 1;
            for (const auto& s : d.states)
                std::printf("state\t%d\t%s\t%s\n", s.stid, out(s.stateName).c_str(),
                            out(s.stateCode).c_str());
        } else if (scope == "--state") {
            if (!runTask(service.getStateInfo(*id))) return 1;
            for (const auto& c : d.stateInfo.counties)
                std::printf("county\t%d\t%s\n", c.ctid, out(c.countyName).c_str());
            for (const auto& s : d.stateInfo.systems)
                std::printf("system\t%d\t%s\t%s\n", s.sid, out(s.sName).c_str(),
                            rr::systemTypeName(s.sType).c_str());
            for (const auto& g : d.stateInfo.agencies)
                std::printf("agency\t%d\t%s\n", g.aid, out(g.aName).c_str());
        } else {
            if (!runTask(service.getCountyInfo(*id))) return 1;
            for (const auto& s : d.countyInfo.systems)
                std::printf("system\t%d\t%s\t%s\n", s.sid, out(s.sName).c_str(),
                            rr::systemTypeName(s.sType).c_str());
            for (const auto& g : d.countyInfo.agencies)
                std::printf("agency\t%d\t%s\n", g.aid, out(g.aName).c_str());
            for (const auto& c : d.countyInfo.categories)
                for (const auto& s : c.subcats)
                    std::printf("subcat\t%d\t%s / %s\n", s.scid, out(c.cName).c_str(),
                                out(s.scName).c_str());
        }
        // `list` ends here, having written nothing.
        return 0;
    }

    // ---- import ----
    rr::ImportOptions opt;
    opt.bank = bank;
    // The raw text is passed on. When `--start` is absent, it is "".
    opt.startChannel = a.opt["--start"];
    opt.removeSpaces = flagOpt(a, "--remove-spaces", ws.removeSpaces);
    opt.useDisplayTags = flagOpt(a, "--display-tags", ws.displayTags);
    opt.upperCase = flagOpt(a, "--upper", ws.upperCase);
    opt.tagFilter = flagOpt(a, "--tag-filter", ws.tagFilter);
    opt.ccPrimary = flagOpt(a, "--cc-primary", ws.ccPrimary);
    opt.ccAlternate = flagOpt(a, "--cc-alternate", ws.ccAlternate);
    // "keep" leaves the bank tag alone and "name" uses `nameText`. Any other text becomes a custom
    // tag, converted to Latin-1.
    const std::string bankName = has("--bank-name") ? a.opt["--bank-name"] : "keep";
    if (bankName == "name") {
        opt.bankName = rr::BankNameChoice::UseName;
    } else if (bankName != "keep") {
        opt.bankName = rr::BankNameChoice::Custom;
        opt.customText = rr::utf8ToLatin1(bankName);
    }

    rr::ImportOutcome outcome;
    if (scope == "--system") {
        if (!runTask(service.getLookupTables())) return 1;
        // `&&` stops at the first failing call, so later requests are not sent after a failure.
        const bool ok = runTask(service.getTrsSites(*id)) && runTask(service.getTrsDetails(*id)) &&
                        runTask(service.getTrsTalkgroupCats(*id)) &&
                        runTask(service.getTrsTalkgroups(*id));
        if (!ok) return 1;
        const rr::SystemSummary sys = rr::systemSummary(d);
        opt.nameText = d.trsDetails.sName;
        std::vector<rr::SiteFrequencyInput> freqs;
        int sitesChosen = 0;
        for (const auto& s : d.sites) {
            // With one site in the system, that site is always taken.
            if (siteIds && d.sites.size() > 1 && !siteIds->count(s.siteId)) continue;
            ++sitesChosen;
            for (const auto& f : s.freqs)
                freqs.push_back(rr::siteInput(f));
        }
        // For example, `--sites` listing only ids that the system does not have leaves no site
        // chosen.
        if (sitesChosen == 0) {
            std::fprintf(stderr, "Please select at least one site.\n");
            return 1;
        }
        const std::string type = toUpperLatin1(sys.typeText);
        if (sitesChosen > 1 && (type == "LTR" || type == "EDACS"))
            std::fprintf(stderr, "Edacs/LTR LCN warning: Warning: You selected more than one site, "
                                 "your scanner may not trunk this system properly.\nPlease select "
                                 "only one site.\n");
        std::vector<rr::TalkgroupInput> tgs;
        for (const auto& c : d.talkgroupCategories) {
            // `--talkgroups` filters by category id. When it is absent, every category is
            // imported.
            if (tgCats && !tgCats->count(c.tgCid)) continue;
            for (const auto& t : c.talkgroups)
                tgs.push_back(rr::talkgroupInput(t));
        }
        // The builders work on a copy of the chosen bank taken from the store. Nothing in the
        // store changes before `applyBankImage`.
        outcome = rr::buildTrunkImport(rr::takeBankImage(store, bank), opt, sys, freqs, tgs);
    } else {
        std::vector<rr::CategoryEntry> cats;
        if (scope == "--county") {
            if (!runTask(service.getCountyInfo(*id))) return 1;
            cats = d.countyInfo.categories;
            opt.nameText = d.countyInfo.countyName;
        } else {
            if (!runTask(service.getAgencyInfo(*id))) return 1;
            cats = d.agencyInfo.categories;
            opt.nameText = d.agencyInfo.agencyName;
        }
        std::vector<rr::ConventionalInput> freqs;
        for (const auto& c : cats) {
            for (const auto& s : c.subcats) {
                // Each chosen subcategory costs one request. Only a cancelled call aborts; any
                // other result goes on to the next subcategory.
                if (subcats && !subcats->count(s.scid)) continue;
                std::vector<rr::FrequencyEntry> list;
                const rr::CallResult r = runTask(service.getSubcatFreqs(s.scid, list));
                if (r.cancelled) return 1;
                for (const auto& f : list)
                    if (f.out > 0) freqs.push_back(rr::conventionalInput(f));
            }
        }
        outcome = rr::buildFrequencyImport(rr::takeBankImage(store, bank), opt, freqs);
    }
    for (const auto& w : outcome.warnings)
        std::fprintf(stderr, "%s\n", w.c_str());
    // Warnings go to stderr and rows to stdout, even for a dry run. A dry run exits right after,
    // with the store and `--out` untouched.
    printRows(outcome);
    if (a.dryRun) return 0;
    // Only the chosen bank is replaced, so `--out` keeps every other bank of `--in`.
    rr::applyBankImage(store, outcome.image);
    const auto saved = saveMem(store, a.opt["--out"]);
    if (!saved.ok) {
        std::fprintf(stderr, "zyr250-cli rr: %s\n", saved.message.c_str());
        return 1;
    }
    std::fprintf(stderr, "Bank %d: %zu channels, %zu trunk ids written to %s\n", bank + 1,
                 outcome.channelRows.size(), outcome.idRows.size(), saved.path.string().c_str());
    return 0;
}

// main uses this to print the rr usage for `rr --help` and `help rr`.
const char* rrUsage() {
    return kRrUsage;
}

} // namespace zyr::cli
