// monitor: Virtual Control without windows. Polls the receiver, logs every hit (one line on
// stdout, and in the log file when one is given) until the time is up or Ctrl+C; the log
// file is complete whenever the program ends, since each line reaches the disk as written.
#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "commands.h"
#include "platform/folders.h"
#include "platform/qt/portfactory.h"
#include "platform/qt/qtclock.h"
#include "sim/simport.h"
#include "vc/vcsession.h"

namespace zyr::cli {

namespace {

volatile std::sig_atomic_t g_stop = 0;

void onSignal(int) {
    g_stop = 1;
}

const char* kMonitorUsage =
    "usage: zyr250-cli monitor --device D [--baud B] [--seconds N] [--log FILE]\n"
    "       [--only-new] [--retry-forever]\n"
    "Polls the receiver as Virtual Control does and prints one line per hit; Ctrl+C or\n"
    "--seconds end it with the log complete.\n";

int usage(const std::string& why) {
    std::fprintf(stderr, "zyr250-cli monitor: %s\n%s", why.c_str(), kMonitorUsage);
    return 2;
}

bool parseInt(const std::string& s, int lo, int hi, int& out) {
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end || v < lo || v > hi) return false;
    out = static_cast<int>(v);
    return true;
}

} // namespace

int cmdMonitor(const Args& args) {
    std::string device, logPath;
    int baud = 19200;
    int seconds = 0; // 0 = until Ctrl+C
    bool onlyNew = false, retryForever = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--device" && hasValue) {
            device = args[++i];
        } else if (a == "--baud" && hasValue) {
            if (!parseInt(args[++i], 4800, 57600, baud)) return usage("bad --baud");
        } else if (a == "--seconds" && hasValue) {
            if (!parseInt(args[++i], 1, 365 * 24 * 3600, seconds))
                return usage("--seconds takes a number of seconds");
        } else if (a == "--log" && hasValue) {
            logPath = args[++i];
        } else if (a == "--only-new") {
            onlyNew = true;
        } else if (a == "--retry-forever") {
            retryForever = true;
        } else {
            return usage("unknown argument " + a);
        }
    }
    if (device.empty()) return usage("--device D is needed");

    registerPortMaker([](std::string_view d, Clock& clock) { return makeSimPort(d, clock); });
    static int argc = 1;
    static char name[] = "zyr250-cli";
    static char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    QtClock clock;
    std::unique_ptr<SerialPort> port = makePort(device, clock);

    vc::PollSettings settings;
    settings.device = device;
    settings.baud = baud;
    settings.retryForever = retryForever;
    vc::VcSession session(*port, clock, settings);
    session.setVersionFile(programFolder() / "version.ini");
    vc::LogOptions options;
    options.onlyNew = onlyNew;
    session.log().setOptions(options);
    if (!logPath.empty()) {
        std::string error;
        if (!session.log().openLogFile(logPath, &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
    }
    session.log().setLineHandler([](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    });

    int code = 0;
    auto finish = [&](int c) {
        code = c;
        session.stop();
        QCoreApplication::quit();
    };
    session.setObserver([&](vc::PollEvent e) {
        if (e == vc::PollEvent::PortInUse) std::fprintf(stderr, "%s\n", vc::kPortInUse);
        if (e == vc::PollEvent::Retry)
            std::fprintf(stderr, "%s\n", session.poll().statusLine().c_str());
        if (e == vc::PollEvent::NoCommunication) {
            std::fprintf(stderr, "%s\n", vc::kNoCommMessage);
            finish(1);
        }
    });

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    const std::int64_t endAt = seconds > 0 ? clock.nowMs() + seconds * 1000LL : -1;
    std::function<void()> watch = [&] {
        if (g_stop || (endAt >= 0 && clock.nowMs() >= endAt)) {
            finish(code);
            return;
        }
        clock.singleShot(100, watch);
    };
    session.start([&] {
        if (!port->isOpen()) {
            std::fprintf(stderr, "Cannot open %s: %s\n", device.c_str(), port->errorText().c_str());
            finish(1);
            return;
        }
        std::fprintf(stderr, "%s\n", session.poll().identification().c_str());
    });
    clock.singleShot(100, watch);
    QCoreApplication::exec();
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    return code;
}

const char* monitorUsage() {
    return kMonitorUsage;
}

} // namespace zyr::cli
