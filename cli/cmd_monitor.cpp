// monitor: Virtual Control without windows. Polls the receiver, logs every hit (one line on
// stdout, and in the log file when one is given) and, with --record, saves one WAVE file per
// transmission, until the time is up or Ctrl+C; the log file is complete whenever the program
// ends, since each line reaches the disk as written, and the take being recorded is saved.
#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

#include "commands.h"
#include "platform/folders.h"
#include "platform/qt/capturefactory.h"
#include "platform/qt/portfactory.h"
#include "platform/qt/qtclock.h"
#include "sim/simdemo.h"
#include "sim/simports.h"
#include "vc/vcini.h"
#include "vc/vcsession.h"

namespace zyr::cli {

namespace {

// Set by the signal handler and only read by the watch timer below, which polls it every 100 ms.
volatile std::sig_atomic_t g_stop = 0;

void onSignal(int) {
    g_stop = 1;
}

const char* kMonitorUsage =
    "usage: zyr250-cli monitor --device D [--baud B] [--seconds N] [--log FILE]\n"
    "       [--record DIR] [--audio INPUT] [--only-new] [--retry-forever]\n"
    "       zyr250-cli monitor --list-inputs\n"
    "Polls the receiver as Virtual Control does and prints one line per hit; Ctrl+C or\n"
    "--seconds end it with the log complete.\n"
    "--record DIR saves one WAVE file per transmission into DIR, with the quality and\n"
    "post-busy delay of audio.ini; the audio input is audio.ini's device= (the system's\n"
    "default input when empty), or INPUT: an input's name, or \"tone\" for a test tone.\n"
    "--list-inputs prints the names of the audio inputs.\n"
    "sim:MODEL plays the simulated receiver's demo traffic and records its audio.\n";

int usage(const std::string& why) {
    std::fprintf(stderr, "zyr250-cli monitor: %s\n%s", why.c_str(), kMonitorUsage);
    return 2;
}

bool parseInt(const std::string& s, int lo, int hi, int& out) {
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    // Empty text and trailing characters (end not at the string's end) are refused, as are values
    // outside lo..hi.
    if (s.empty() || *end || v < lo || v > hi) return false;
    out = static_cast<int>(v);
    return true;
}

} // namespace

// Runs on one event loop: the poll session, an optional log file and an optional recorder; a 100
// ms watch timer ends the loop on Ctrl+C, SIGTERM or when --seconds runs out.
int cmdMonitor(const Args& args) {
    std::string device, logPath, recordDir, audioInput;
    bool audioInputGiven = false, listInputs = false;
    int baud = 19200;
    int seconds = 0; // 0 = until Ctrl+C
    bool onlyNew = false, retryForever = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A valued option given as the last argument has no value and falls through to "unknown
        // argument".
        const bool hasValue = i + 1 < args.size();
        if (a == "--device" && hasValue) {
            device = args[++i];
        } else if (a == "--baud" && hasValue) {
            if (!parseInt(args[++i], 4800, 57600, baud)) return usage("bad --baud");
        } else if (a == "--seconds" && hasValue) {
            // Capped at one year; 0 (not given) means run until stopped.
            if (!parseInt(args[++i], 1, 365 * 24 * 3600, seconds))
                return usage("--seconds takes a number of seconds");
        } else if (a == "--log" && hasValue) {
            logPath = args[++i];
        } else if (a == "--record" && hasValue) {
            recordDir = args[++i];
        } else if (a == "--audio" && hasValue) {
            audioInput = args[++i];
            audioInputGiven = true;
        } else if (a == "--list-inputs") {
            listInputs = true;
        } else if (a == "--only-new") {
            onlyNew = true;
        } else if (a == "--retry-forever") {
            retryForever = true;
        } else {
            return usage("unknown argument " + a);
        }
    }
    // Listing inputs needs an application object but no device, so it is handled before the
    // --device check.
    if (listInputs) {
        static int argc = 1;
        static char name[] = "zyr250-cli";
        static char* argv[] = {name, nullptr};
        QCoreApplication app(argc, argv);
        for (const std::string& n : audioInputNames())
            std::printf("%s\n", n.c_str());
        return 0;
    }
    if (device.empty()) return usage("--device D is needed");

    // The record folder must already exist; it is checked before any port is opened.
    if (!recordDir.empty()) {
        std::error_code ec;
        if (!std::filesystem::is_directory(recordDir, ec)) {
            std::fprintf(stderr, "Cannot record into %s: no such folder\n", recordDir.c_str());
            return 1;
        }
    }

    // The simulated port and capture makers are registered before the port and capture are made
    // below, so a sim: device can be monitored and recorded.
    registerPortMaker(makeSharedSimPort);
    registerCaptureMaker(
        [](const CaptureSource& s, Clock& clock) { return simDemoCapture(s.live, clock); });
    static int argc = 1;
    static char name[] = "zyr250-cli";
    static char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    QtClock clock;
    std::unique_ptr<SerialPort> port = makePort(device, clock);
    // a simulated receiver plays its demo traffic while it is monitored
    const std::shared_ptr<void> live = startSharedSimDemo(device, clock);

    vc::PollSettings settings;
    settings.device = device;
    settings.baud = baud;
    settings.retryForever = retryForever;
    // The session polls through the port made above; port and clock must outlive it.
    vc::VcSession session(*port, clock, settings);
    session.setVersionFile(programFolder() / "version.ini");
    vc::LogOptions options;
    options.onlyNew = onlyNew;
    session.log().setOptions(options);
    // A log file that cannot be opened ends the run with 1 before polling starts.
    if (!logPath.empty()) {
        std::string error;
        if (!session.log().openLogFile(logPath, &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
    }
    // Each hit is flushed at once so that a program reading stdout sees it immediately.
    session.log().setLineHandler([](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    });

    // Recording: the settings of audio.ini, the input it names (or --audio), every take saved
    // into the folder; a folder or disk that refuses stops recording, polling goes on.
    std::unique_ptr<vc::AudioCapture> capture;
    std::unique_ptr<vc::AudioRecorder> recorder;
    bool recordingFailed = false;
    if (!recordDir.empty()) {
        const vc::AudioIni audio = vc::readAudioIni(programFolder() / "audio.ini");
        // --audio, even when empty, replaces audio.ini's device; live ties the capture to the
        // simulated demo when there is one.
        capture = makeAudioCapture({audioInputGiven ? audioInput : audio.device, live}, clock);
        recorder = std::make_unique<vc::AudioRecorder>(*capture);
        recorder->setQuality(audio.quality);
        recorder->setPostBusyDelayMs(audio.delayMs);
        recorder->setFolder(recordDir);
        // Any recorder message marks the run as failed for the exit code, though polling
        // continues.
        recorder->setMessageHandler([&](const std::string& m) {
            std::fprintf(stderr, "%s\n", m.c_str());
            recordingFailed = true;
        });
        recorder->setRecording(true);
        session.setRecorder(recorder.get());
    }
    // Index of the next saved take to report, so each take is printed exactly once.
    std::size_t reported = 0;
    bool stopReported = false;
    auto reportTakes = [&] {
        if (!recorder) return;
        for (; reported < recorder->saved().size(); ++reported)
            std::fprintf(stderr, "Recorded %s\n", recorder->saved()[reported].string().c_str());
        // The reason recording stopped is reported only once.
        if (!stopReported && !recorder->stoppedReason().empty()) {
            std::fprintf(stderr, "%s%s\n", vc::kRecordingStopped,
                         recorder->stoppedReason().c_str());
            stopReported = true;
        }
    };

    int code = 0;
    // Ends the run with the given code; a recording failure turns an otherwise clean 0 into 1.
    auto finish = [&](int c) {
        code = c;
        session.stop(); // saves the take being recorded
        reportTakes();
        if (recordingFailed && code == 0) code = 1;
        QCoreApplication::quit();
    };
    session.setObserver([&](vc::PollEvent e) {
        if (e == vc::PollEvent::PortInUse) std::fprintf(stderr, "%s\n", vc::kPortInUse);
        // On a retry the poll's status line is shown; losing communication ends the run with 1.
        if (e == vc::PollEvent::Retry)
            std::fprintf(stderr, "%s\n", session.poll().statusLine().c_str());
        if (e == vc::PollEvent::NoCommunication) {
            std::fprintf(stderr, "%s\n", vc::kNoCommMessage);
            finish(1);
        }
    });

    // The handlers only set g_stop; the run ends at the watch's next tick, through finish(), so
    // the take is saved.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    // The product is computed in 64 bits: a year is 31,536,000 s, and times 1000 exceeds the range
    // of int; -1 means no time limit.
    const std::int64_t endAt = seconds > 0 ? clock.nowMs() + seconds * 1000LL : -1;
    // Held in a std::function captured by reference so the lambda can reschedule itself every 100
    // ms until it calls finish().
    std::function<void()> watch = [&] {
        reportTakes();
        if (g_stop || (endAt >= 0 && clock.nowMs() >= endAt)) {
            finish(code);
            return;
        }
        clock.singleShot(100, watch);
    };
    // The callback runs once the port has been tried: a closed port ends the run with 1, an open
    // one prints the receiver's identification.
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
    // The default handlers are restored once the loop has ended.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    return code;
}

const char* monitorUsage() {
    return kMonitorUsage;
}

} // namespace zyr::cli
