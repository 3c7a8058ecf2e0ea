// detect, read, send, delete-bank: the transfer window's pipelines from the command line,
// running on a QCoreApplication event loop with the Qt clock and the port factory (a device
// "sim:MODEL" is the built-in simulated receiver). Messages are the windows' texts.
#include <QCoreApplication>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#ifdef _WIN32
#include <io.h>
#include <process.h>
// On Windows the POSIX names used further down (isatty, getpid, fileno) are mapped to the C
// runtime's underscore versions, so the same calls compile on both platforms.
#define isatty _isatty
#define getpid _getpid
#define fileno _fileno
#else
#include <unistd.h>
#endif

#include "app/memdocument.h"
#include "app/transferstages.h"
#include "commands.h"
#include "link/autodetect.h"
#include "link/linksession.h"
#include "link/readpipeline.h"
#include "link/sendpipeline.h"
#include "link/transfer.h"
#include "link/transfersummary.h"
#include "platform/qt/portfactory.h"
#include "platform/qt/qtclock.h"
#include "sim/simport.h"
#include "store/datacheck.h"
#include "store/memfile.h"
#include "store/receivermodel.h"
#include "store/textutil.h"

namespace zyr::cli {

namespace {

const char* kLinkUsage =
    "usage: zyr250-cli detect [--device D]...\n"
    "       zyr250-cli read --device D [--baud B] --out FILE [--banks all|N] [--range FROM-TO]\n"
    "                       [--data SETS] [--merge IN] [--delay MS] [--pace fixed|reply]\n"
    "                       [--model M]\n"
    "       zyr250-cli send --device D [--baud B] --in FILE [--banks all|N] [--range FROM-TO]\n"
    "                       [--data SETS] [--delay MS] [--pace fixed|reply] [--yes] [--changed]\n"
    "                       [--model M]\n"
    "       zyr250-cli delete-bank --device D [--baud B] --bank N --yes\n"
    "D is a serial device path or sim:MODEL; B is 4800, 9600, 19200 (default), 38400 or 57600.\n"
    "--banks N reads or sends bank N (1..10); --range FROM-TO channels FROM..TO (1..1000).\n"
    "--data SETS: all (default) or a comma list of freq (channels), tid (trunk IDs),\n"
    "tbs (trunk bank settings), search (search banks); a range carries no trunk data.\n"
    "--pace reply sends the next command as soon as the reply to the last one is complete\n"
    "instead of after the fixed delay (back to the fixed delay after a retry).\n"
    "--changed sends only the channels that differ from what the receiver last held and\n"
    "verifies each of them by reading it back.\n";

// Usage errors exit with 2, apart from the 1 that a failed transfer or file operation returns, so
// a script can tell a wrong command line from a failed run.
int usage(const std::string& cmd, const std::string& why) {
    std::fprintf(stderr, "zyr250-cli %s: %s\n%s", cmd.c_str(), why.c_str(), kLinkUsage);
    return 2;
}

// All options of the four link commands in one place; each command checks afterwards which of them
// it needs, so an option that does not belong to it passes parse() and is only refused where a
// check exists (as --bank in selection()).
struct LinkArgs {
    // Repeated --device options accumulate here: detect probes all of them, while read, send and
    // delete-bank demand exactly one.
    std::vector<std::string> devices;
    int baud = 19200;
    std::string out, in, merge;
    // --banks and --range stay as text until selection() checks and turns them into a
    // TransferSelection.
    std::optional<std::string> banks;
    std::optional<std::string> range;
    std::optional<int> delay;
    std::optional<int> bank;
    std::optional<ReceiverModel> model;
    std::optional<std::string> data; // --data freq,tid,tbs,search
    bool yes = false;
    bool changed = false;
    // Left unset when --pace is not given, so LinkSettings keeps its own default pacing.
    std::optional<bool> paceByReply; // --pace
};

// Empty text on success, else the complaint.
std::string parse(const Args& args, LinkArgs& a) {
    // Every option except --yes and --changed consumes the next argument as its value, even one
    // that starts with "--"; a later repeat of a single-valued option overwrites the earlier one.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& o = args[i];
        if (o == "--yes") {
            a.yes = true;
            continue;
        }
        if (o == "--changed") {
            a.changed = true;
            continue;
        }
        // This check comes before the option's name is recognised, so an unknown option given as
        // the last argument is reported as needing a value, not as unknown.
        if (i + 1 >= args.size()) return "option " + o + " needs a value";
        const std::string v = args[++i];
        if (o == "--device") {
            a.devices.push_back(v);
        } else if (o == "--baud") {
            // Only the five listed speeds pass; anything else, including text valInteger cannot
            // read, ends the parse with the complaint.
            a.baud = static_cast<int>(valInteger(v));
            if (a.baud != 4800 && a.baud != 9600 && a.baud != 19200 && a.baud != 38400 &&
                a.baud != 57600)
                return "unknown speed " + v;
        } else if (o == "--out") {
            a.out = v;
        } else if (o == "--in") {
            a.in = v;
        } else if (o == "--merge") {
            a.merge = v;
        } else if (o == "--banks") {
            a.banks = v;
        } else if (o == "--range") {
            a.range = v;
        } else if (o == "--delay") {
            a.delay = static_cast<int>(valInteger(v));
        } else if (o == "--bank") {
            a.bank = static_cast<int>(valInteger(v));
        } else if (o == "--data") {
            a.data = v;
        } else if (o == "--pace") {
            if (v != "fixed" && v != "reply") return "--pace takes fixed or reply";
            a.paceByReply = v == "reply";
        } else if (o == "--model") {
            a.model = modelFromName(v);
            if (!a.model) return "unknown model " + v;
        } else {
            return "unknown option " + o;
        }
    }
    return {};
}

// The selection of --banks / --range; empty text on success.
std::string selection(const LinkArgs& a, TransferSelection& sel) {
    // Starts from the whole table; --banks N or --range narrows it below, and with neither option
    // all banks are transferred.
    sel.option = TransferOption::AllBanks;
    // "--bank" belongs to delete-bank (and the file commands): taken here it would be
    // ignored and turn a one-bank transfer into the whole table.
    if (a.bank) return "--bank is for delete-bank; read and send take --banks N";
    // Both together would each overwrite sel.option, so they are refused rather than letting the
    // later one win silently.
    if (a.banks && a.range) return "--banks and --range exclude each other";
    if (a.banks && *a.banks != "all") {
        const auto n = valInteger(*a.banks);
        if (n < 1 || n > 10) return "--banks takes all or 1..10";
        // The user counts banks 1..10, the selection from 0: --banks 3 gives sel.bank 2.
        sel.option = TransferOption::SingleBank;
        sel.bank = static_cast<int>(n - 1);
    }
    if (a.range) {
        // The text is split at the first dash and both halves are kept as text: "100-250" gives
        // rangeStart "100" and rangeEnd "250"; "-250" gives an empty start, and the values
        // themselves are not checked here.
        const auto dash = a.range->find('-');
        if (dash == std::string::npos) return "--range takes FROM-TO";
        sel.option = TransferOption::ChannelRange;
        sel.rangeStart = a.range->substr(0, dash);
        sel.rangeEnd = a.range->substr(dash + 1);
    }
    // Data sets: all four unless --data names some.
    sel.frequencies = sel.trunkIds = sel.trunkBankSettings = sel.searchEvents = true;
    // A named list switches all four sets off and turns on only the names listed: "freq,tid" finds
    // the comma at 4, takes "freq", continues from 5 and takes "tid" up to the end; an empty item,
    // as from a trailing comma, is refused.
    if (a.data && *a.data != "all") {
        sel.frequencies = sel.trunkIds = sel.trunkBankSettings = sel.searchEvents = false;
        std::size_t from = 0;
        for (;;) {
            const std::size_t comma = a.data->find(',', from);
            const std::string name =
                a.data->substr(from, comma == std::string::npos ? comma : comma - from);
            if (name == "freq")
                sel.frequencies = true;
            else if (name == "tid")
                sel.trunkIds = true;
            else if (name == "tbs")
                sel.trunkBankSettings = true;
            else if (name == "search")
                sel.searchEvents = true;
            else
                return "--data takes all or a list of freq, tid, tbs, search";
            if (comma == std::string::npos) break;
            from = comma + 1;
        }
    }
    return {};
}

// The run's ports: "sim:MODEL" is a fresh simulated receiver, anything else a serial device.
std::unique_ptr<SerialPort> cliPort(std::string_view device, Clock& clock) {
    // A device that makeSimPort accepts gets a simulated receiver; any other name falls through to
    // a real serial port.
    if (auto p = makeSimPort(device, clock)) return p;
    return makePort(device, clock);
}

// Progress lines are drawn only on a terminal, so redirected output does not fill with
// carriage-return updates.
bool stdoutIsTty() {
    return isatty(fileno(stdout)) != 0;
}
bool stdinIsTty() {
    return isatty(fileno(stdin)) != 0;
}

// One event loop, the run's link session (Qt clock), the port of the device, and a job over
// them.
class Session {
public:
    // Wires one transfer job to the console: link messages go to stderr, progress to stdout, and
    // the job's yes/no questions to --yes or the user.
    Session(const LinkArgs& a, BankStore& store, LinkState& state) : m_tty(stdoutIsTty()) {
        // The transfer stages are registered once per process, however many Sessions are built.
        static bool registered = false;
        if (!registered) {
            registerTransferStages();
            registered = true;
        }
        // Static because QCoreApplication keeps referring to argc and argv for as long as it
        // exists.
        static int argc = 1;
        static char name[] = "zyr250-cli";
        static char* argv[] = {name, nullptr};
        // An application object is made only when none exists yet; an existing one is reused and
        // not owned.
        if (!QCoreApplication::instance()) m_app = std::make_unique<QCoreApplication>(argc, argv);
        const std::string device = a.devices.empty() ? std::string() : a.devices.front();
        m_link = std::make_unique<LinkSession>(std::make_unique<QtClock>(), cliPort);
        m_port = m_link->makePort(device);
        LinkSettings link;
        link.device = device;
        link.baud = a.baud;
        if (a.delay) link.delay1 = *a.delay;
        if (a.paceByReply) link.paceByReply = *a.paceByReply;
        TransferSettings settings;
        settings.expert = false;
        settings.ubc3300Support = kUbc3300Support;
        // The model the job starts with: --model, else the model of a sim: device, else BC250D.
        ReceiverModel model =
            a.model.value_or(simDeviceModel(device).value_or(ReceiverModel::BC250D));
        m_job = std::make_unique<TransferJob>(*m_port, m_link->clock(), store, link, settings,
                                              state, model);
        auto& obs = m_job->transport().observer();
        obs.message = [this](const LinkMessage& m) {
            endProgressLine();
            std::fprintf(stderr, "%s\n", m.text.c_str());
        };
        obs.channelBox = [this](const std::string& s) { m_channel = s; };
        // The progress line is rewritten in place with "\r"; m_progressShown remembers that a line
        // is open so the next message or question starts on a new line.
        obs.progress = [this](int p) {
            if (!m_tty) return;
            std::printf("\rChannel %s  %3d%%", m_channel.c_str(), p);
            std::fflush(stdout);
            m_progressShown = true;
        };
        const bool yes = a.yes;
        // With --yes every question is answered yes without being shown; otherwise the question is
        // printed and, when stdin is not a terminal, answered no so that an unattended run never
        // waits for input.
        m_job->context().ask = [this, yes](const LinkQuestion& q,
                                           std::function<void(bool)> answer) {
            endProgressLine();
            if (yes) return answer(true);
            std::fprintf(stderr, "%s\n", q.text.c_str());
            if (!stdinIsTty()) {
                std::fprintf(stderr, "(answered no: use --yes to confirm)\n");
                return answer(false);
            }
            std::fprintf(stderr, "[y/N] ");
            std::string line;
            std::getline(std::cin, line);
            // Only an answer starting with y or Y confirms; an empty line or end of input counts
            // as no.
            answer(!line.empty() && (line[0] == 'y' || line[0] == 'Y'));
        };
    }
    // The job is released before the port it works on, and the port before the link session and
    // the application object.
    ~Session() {
        m_job.reset();
        m_port.reset();
    }

    TransferContext& context() { return m_job->context(); }

    // Runs one sequence to its end on the event loop.
    TransferResult run(std::function<Task<void>(TransferContext&)> make) {
        bool done = false;
        // The completion callback stops the event loop; the job's result is then read from m_job,
        // not from the callback.
        m_job->start(std::move(make), [&](const TransferResult&) {
            done = true;
            QCoreApplication::quit();
        });
        // done is already true when the job finished inside start(), before the loop ran; exec()
        // is skipped then, since no later quit would end it.
        if (!done) QCoreApplication::exec();
        endProgressLine();
        return m_job->result();
    }

private:
    void endProgressLine() {
        if (m_progressShown) std::printf("\n");
        m_progressShown = false;
    }

    std::unique_ptr<QCoreApplication> m_app;
    std::unique_ptr<LinkSession> m_link;
    std::unique_ptr<SerialPort> m_port;
    std::unique_ptr<TransferJob> m_job;
    bool m_tty;
    bool m_progressShown = false;
    std::string m_channel;
};

// Empty when a MEM file can be written at `path`, else why not: checked before a read
// starts, so that a transfer is never lost to a folder that is not there.
std::string outputProblem(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path p(path);
    // Errors from the filesystem queries land in ec instead of throwing; a failed query counts as
    // "not a folder".
    if (fs::is_directory(p, ec)) return "Cannot write " + path + ": it is a folder.";
    // A bare file name such as "out.mem" has an empty parent path and is checked against the
    // current folder ".".
    const fs::path folder = p.parent_path().empty() ? fs::path(".") : p.parent_path();
    if (!fs::is_directory(folder, ec))
        return "Cannot write " + path + ": the folder " + folder.string() + " does not exist.";
    // Try it: a file created and removed beside the target.
    const fs::path probe = folder / (".zyr250-write-test-" + std::to_string(::getpid()));
    {
        // The probe name carries the process id so that two runs in the same folder do not
        // collide; the inner scope closes the file before it is removed.
        std::ofstream f(probe, std::ios::binary);
        if (!f)
            return "Cannot write " + path + ": the folder " + folder.string() + " is not writable.";
    }
    fs::remove(probe, ec);
    return {};
}

// The summary the transfer window shows when a run ends, on standard output.
void printSummary(TransferKind kind, const TransferSelection& sel, const TransferResult& r) {
    std::printf("%s\n", latin1ToUtf8(summarizeTransfer(kind, sel, r).text()).c_str());
}

// Any outcome other than Done gives exit code 1.
int exitCode(const TransferResult& r) {
    return r.outcome == TransferOutcome::Done ? 0 : 1;
}

} // namespace

int cmdDetect(const Args& args) {
    LinkArgs a;
    if (auto why = parse(args, a); !why.empty()) return usage("detect", why);
    static int argc = 1;
    static char name[] = "zyr250-cli";
    static char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    LinkSession link(std::make_unique<QtClock>(), cliPort);
    // Without --device every port the system lists is probed.
    std::vector<std::string> devices = a.devices.empty() ? systemPortNames() : a.devices;
    std::fprintf(stderr, "%s\n", detecttext::kIntro);
    AutoDetect detect(link.clock(),
                      [&link](const std::string& device) { return link.makePort(device); });
    AutoDetectResult result;
    bool done = false;
    detect.start(devices, [&](const AutoDetectResult& r) {
        result = r;
        done = true;
        QCoreApplication::quit();
    });
    // Same guard as Session::run: exec() is skipped when detection finished during start().
    if (!done) QCoreApplication::exec();
    if (!result.found) {
        std::printf("%s\n%s\n", result.lastReply.c_str(), detecttext::kNotFound);
        return 1;
    }
    // On success stdout carries the found line, then device, baud and model name separated by
    // spaces.
    std::printf("%s\n%s %d %s\n", detecttext::kFound, result.device.c_str(), result.baud,
                modelName(result.model).c_str());
    return 0;
}

int cmdRead(const Args& args) {
    LinkArgs a;
    if (auto why = parse(args, a); !why.empty()) return usage("read", why);
    // Checked before the output folder is probed and before any port is opened.
    if (a.devices.size() != 1) return usage("read", "one --device is needed");
    if (a.out.empty()) return usage("read", "--out FILE is needed");
    // The output is checked before the read starts, so a long read is not lost to a path that
    // cannot be written.
    if (const std::string problem = outputProblem(a.out); !problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return 1;
    }
    TransferSelection sel;
    if (auto why = selection(a, sel); !why.empty()) return usage("read", why);
    BankStore store;
    // --merge first loads an existing MEM file into the store; the read then merges into it
    // instead of starting from an empty table.
    if (!a.merge.empty()) {
        const auto r = loadMem(store, a.merge);
        if (!r.ok) {
            std::fprintf(stderr, "%s\n", r.message.c_str());
            return 1;
        }
        sel.merge = true;
    }
    LinkState state;
    Session s(a, store, state);
    s.context().sel = sel;
    // The window's activation sequence runs first; if it does not end Done, the read is never
    // started.
    if (exitCode(s.run(activateReadWindow))) return 1;
    const auto r = s.run(runRead);
    printSummary(TransferKind::Read, sel, r);
    if (r.outcome != TransferOutcome::Done) return 1;
    // Without --model the model the receiver answered during the run is reported, since that is
    // the one the file is saved for.
    if (!a.model)
        std::fprintf(stderr, "Model: %s (as the receiver answered)\n",
                     modelName(s.context().model).c_str());
    // Bank names from the read are applied to the store before saving, so the saved file carries
    // them.
    applyReadBankNames(s.context());
    store.fileName = "Untitled";
    const auto saved = saveMem(store, a.out);
    if (!saved.ok) {
        std::fprintf(stderr, "%s\n", saved.message.c_str());
        return 1;
    }
    return 0;
}

int cmdSend(const Args& args) {
    LinkArgs a;
    if (auto why = parse(args, a); !why.empty()) return usage("send", why);
    if (a.devices.size() != 1) return usage("send", "one --device is needed");
    if (a.in.empty()) return usage("send", "--in FILE is needed");
    TransferSelection sel;
    if (auto why = selection(a, sel); !why.empty()) return usage("send", why);
    // The file is loaded after the selection is checked, so a wrong --banks or --range fails
    // before any file is read.
    sel.changedOnly = a.changed;
    BankStore store;
    const auto loaded = loadMem(store, a.in);
    if (!loaded.ok) {
        std::fprintf(stderr, "%s\n", loaded.message.c_str());
        return 1;
    }
    LinkState state;
    Session s(a, store, state);
    s.context().sel = sel;
    // Activation runs before the model question or any data is sent; its failure ends the command
    // with 1.
    if (exitCode(s.run(activateSendWindow))) return 1;
    if (!a.model) {
        // The data check works for the model; ask the receiver which one it is.
        const auto r = s.run([](TransferContext& c) -> Task<void> {
            const bool found = co_await modelCheck(c, "");
            // Throwing here makes the run end with an outcome other than Done, which the caller
            // turns into exit code 1.
            if (!found) throw TransferRefused("");
        });
        if (r.outcome != TransferOutcome::Done) return 1;
        std::fprintf(stderr, "Model: %s (as the receiver answered)\n",
                     modelName(s.context().model).c_str());
    }
    // The same checks as the Memory Manager's Send Data, under the same settings.
    prepareStoreForSend(store, s.context().model, readSetup(setupPath()));
    // The summary is printed whatever the outcome, and the exit code follows afterwards.
    const auto r = s.run(runSend);
    printSummary(TransferKind::Send, sel, r);
    // With --changed, channels that were sent but did not take make the exit code 1 even when the
    // transfer itself ended Done.
    if (a.changed) {
        std::printf("Channels sent: %zu\n", r.sentChannels.size());
        if (!r.notTaken.empty()) {
            std::printf("Channels that did not take:");
            for (int ch : r.notTaken)
                std::printf(" %d", ch);
            std::printf("\n");
            return 1;
        }
    }
    return exitCode(r);
}

int cmdDeleteBank(const Args& args) {
    LinkArgs a;
    if (auto why = parse(args, a); !why.empty()) return usage("delete-bank", why);
    if (a.devices.size() != 1) return usage("delete-bank", "one --device is needed");
    // The bank must be given and in 1..10; it is stored 0-based below, so --bank 4 deletes
    // sel.bank 3.
    if (!a.bank || *a.bank < 1 || *a.bank > 10)
        return usage("delete-bank", "--bank 1..10 is needed");
    // An empty store: deleting a bank sends nothing from a file.
    BankStore store;
    LinkState state;
    Session s(a, store, state);
    s.context().sel = {.option = TransferOption::SingleBank, .bank = *a.bank - 1};
    // Deleting uses the send window's activation, as send does.
    if (exitCode(s.run(activateSendWindow))) return 1;
    const auto r = s.run(runDeleteBank);
    printSummary(TransferKind::DeleteBank, s.context().sel, r);
    return exitCode(r);
}

const char* linkUsage() {
    return kLinkUsage;
}

} // namespace zyr::cli
