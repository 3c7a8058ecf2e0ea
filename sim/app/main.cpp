// zyr250-sim: serves a simulated receiver on a pseudo-terminal, so that the program (or any
// terminal tool) can open it as a real serial device.
//
//   zyr250-sim --model BC296D [--latency-ms 5] [--state FILE] [--scenario FILE] [--jitter-ms N]
//              [--seed N] [--late-rate R] [--drop-rate R] [--split-rate R] [--error-rate R]
//              [--garbage-rate R]
//
// The rates (0..1) make it answer as a receiver at its worst: that share of the replies
// late (320-400 ms), lost, split in two writes, "ERR", or preceded by line noise.
// With --scenario the receiver runs live: it scans and stops on the scenario's traffic
// (format in sim/scenario.h), timed from the start of the program.
//
// Prints the path of the terminal's slave side on one line and answers until it is ended;
// SIGTERM or SIGINT save the state to FILE when one was given.

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "sim/scenario.h"
#include "sim/simlive.h"
#include "sim/simport.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

void onSignal(int) {
    g_stop = 1;
}

std::int64_t nowUs() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

int baudOf(speed_t s) {
    switch (s) {
    case B4800:
        return 4800;
    case B9600:
        return 9600;
    case B19200:
        return 19200;
    case B38400:
        return 38400;
    case B57600:
        return 57600;
    default:
        return 0;
    }
}

int usage() {
    std::cerr << "usage: zyr250-sim --model BC250D|BC785D|BC296D|BC796D|UBC3300 "
                 "[--latency-ms N] [--state FILE] [--scenario FILE] [--jitter-ms N]\n"
                 "       [--seed N] [--late-rate R] [--drop-rate R] [--split-rate R]\n"
                 "       [--error-rate R] [--garbage-rate R]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string modelText;
    std::string statePath;
    std::string scenarioPath;
    int latencyMs = 5;
    zyr::SimTiming timing;
    auto rate = [](const char* text, double& out) {
        char* end = nullptr;
        const double v = std::strtod(text, &end);
        if (*end || !(v >= 0 && v <= 1)) return false;
        out = v;
        return true;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc) return usage();
        if (a == "--model") {
            modelText = argv[++i];
        } else if (a == "--latency-ms") {
            char* end = nullptr;
            const long v = std::strtol(argv[++i], &end, 10);
            if (*end || v < 0 || v > 10000) return usage();
            latencyMs = static_cast<int>(v);
        } else if (a == "--state") {
            statePath = argv[++i];
        } else if (a == "--jitter-ms" || a == "--seed") {
            char* end = nullptr;
            const long v = std::strtol(argv[++i], &end, 10);
            if (*end || v < 0 || v > 100000) return usage();
            if (a == "--seed")
                timing.seed = static_cast<std::uint32_t>(v);
            else
                timing.jitterMs = static_cast<int>(v);
        } else if (a == "--late-rate") {
            if (!rate(argv[++i], timing.lateRate)) return usage();
        } else if (a == "--drop-rate") {
            if (!rate(argv[++i], timing.dropRate)) return usage();
        } else if (a == "--split-rate") {
            if (!rate(argv[++i], timing.splitRate)) return usage();
        } else if (a == "--error-rate") {
            if (!rate(argv[++i], timing.errorRate)) return usage();
        } else if (a == "--garbage-rate") {
            if (!rate(argv[++i], timing.garbageRate)) return usage();
        } else if (a == "--scenario") {
            scenarioPath = argv[++i];
        } else {
            return usage();
        }
    }
    auto model = zyr::modelFromName(modelText);
    if (!model) return usage();

    auto receiver = std::make_shared<zyr::SimReceiver>(*model);
    if (!statePath.empty() && std::filesystem::exists(statePath) &&
        !receiver->loadState(statePath)) {
        std::cerr << "zyr250-sim: cannot read state file " << statePath << "\n";
        return 1;
    }
    std::unique_ptr<zyr::SimLive> live;
    if (!scenarioPath.empty()) {
        std::string error;
        auto scenario = zyr::loadScenario(scenarioPath, &error);
        if (!scenario) {
            std::cerr << "zyr250-sim: scenario " << scenarioPath << ": " << error << "\n";
            return 1;
        }
        live = std::make_unique<zyr::SimLive>(*receiver, [] { return nowUs() / 1000; });
        live->setScenario(*scenario);
    }
    zyr::SimLine line(receiver);
    line.setLatencyMs(latencyMs);
    line.setTiming(timing);

    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        std::perror("zyr250-sim: pseudo-terminal");
        return 1;
    }
    const char* slaveName = ptsname(master);
    if (!slaveName) {
        std::perror("zyr250-sim: ptsname");
        return 1;
    }
    const std::string slavePath = slaveName;
    // Holding the slave open keeps the terminal alive between the clients' opens and closes,
    // and lets us see the speed a client sets.
    const int slave = ::open(slavePath.c_str(), O_RDWR | O_NOCTTY);
    if (slave < 0) {
        std::perror("zyr250-sim: open slave");
        return 1;
    }
    termios tio{};
    tcgetattr(slave, &tio);
    cfmakeraw(&tio);
    cfsetispeed(&tio, B19200);
    cfsetospeed(&tio, B19200);
    tcsetattr(slave, TCSANOW, &tio);

    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    std::cout << slavePath << std::endl;

    std::deque<zyr::SimChunk> pending;
    char buf[1024];
    while (!g_stop) {
        int timeoutMs = 1000;
        if (!pending.empty()) {
            const std::int64_t wait = pending.front().dueUs - nowUs();
            timeoutMs = wait <= 0 ? 0 : static_cast<int>((wait + 999) / 1000);
        }
        pollfd pfd{master, POLLIN, 0};
        const int n = poll(&pfd, 1, timeoutMs);
        if (n < 0 && errno != EINTR) break;
        if (n > 0 && (pfd.revents & POLLIN)) {
            const ssize_t got = ::read(master, buf, sizeof buf);
            if (got > 0) {
                termios now{};
                int baud = 0;
                if (tcgetattr(slave, &now) == 0) baud = baudOf(cfgetospeed(&now));
                if (baud == 0) baud = 19200;
                line.setBaud(baud);
                if (receiver->supportsBaud(baud)) {
                    for (auto& c :
                         line.feed(std::string_view(buf, static_cast<std::size_t>(got)), nowUs()))
                        pending.push_back(std::move(c));
                }
            }
        }
        while (!pending.empty() && pending.front().dueUs <= nowUs()) {
            const std::string& bytes = pending.front().bytes;
            if (::write(master, bytes.data(), bytes.size()) < 0 && errno != EAGAIN) break;
            pending.pop_front();
        }
    }

    if (!statePath.empty() && !receiver->saveState(statePath)) {
        std::cerr << "zyr250-sim: cannot write state file " << statePath << "\n";
        return 1;
    }
    ::close(slave);
    ::close(master);
    return 0;
}
