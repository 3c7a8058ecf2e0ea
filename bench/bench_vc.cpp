// Virtual Control:
//  - decode time per poll reply (display reply and the short replies);
//  - CPU of the poll cycle and hit log per simulated minute, against the live simulated
//    receiver in virtual time (simulator included, so an upper bound of the program's own
//    share); CPU time / 60 s is the share of one core when polling in real time;
//  - the time from a squelch opening on the receiver to the hit line (virtual time);
//  - CPU of the monitor per simulated minute: the same with the log file and one WAVE file
//    per call from a test tone (medium quality), as `zyr250-cli monitor --record` runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "link/commands.h"
#include "platform/virtualclock.h"
#include "sim/scenario.h"
#include "sim/simlive.h"
#include "sim/simport.h"
#include "vc/tonecapture.h"
#include "vc/vcsession.h"

using namespace zyr;
using namespace zyr::vc;

namespace {

const std::string kBlank(16, ' ');

std::string displayReply() {
    return formatLcdLine(1, "M ID: 1234", kBlank) + "\r" +
           formatLcdLine(2, "0851.0125 FM", kBlank) + "\r" +
           formatLcdLine(3, "CTCSS   100.0", "##### #####") + "\r" +
           formatLcdLine(4, "COUNTY", kBlank) + "\r";
}

void BM_DecodeDisplay(benchmark::State& state) {
    const std::string reply = displayReply();
    ReceiverView v;
    for (auto _ : state) {
        benchmark::DoNotOptimize(decodeDisplay(v, reply));
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_DecodeDisplay);

void BM_DecodeShortReplies(benchmark::State& state) {
    ReceiverView v;
    for (auto _ : state) {
        decodeStep(v, "ST 12.5K");
        decodeSquelch(v, "+");
        decodeSignal(v, "S180 F08510125");
        decodeMode(v, "MD12");
        decodeModulation(v, "RM NFM");
        decodeAttenuator(v, "ATF");
        decodeLetters(v.scanBanks, "SB", "SB ACEGI");
        decodeTrunkBank(v, "TB C LTR");
        benchmark::DoNotOptimize(v);
    }
    state.counters["replies"] =
        benchmark::Counter(8, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_DecodeShortReplies);

const char* const kScenario = "channel 101 154.4300 NFM POLICE\n"
                              "channel 205 155.1000 FM\n"
                              "at 5 for 10 channel 101\n"
                              "at 25 for 10 freq 155.1000 ctcss 100.0\n"
                              "at 40 for 5 channel 101\n";

// One simulated minute of polling and logging per iteration.
void BM_PollMinute(benchmark::State& state) {
    std::uint64_t queries = 0;
    for (auto _ : state) {
        VirtualClock clock;
        auto rx = std::make_shared<SimReceiver>(ReceiverModel::BC250D);
        SimPort port(rx, clock);
        port.setLatencyMs(5);
        SimLive live(*rx, [&clock] { return clock.nowMs(); });
        live.setScenario(*parseScenario(kScenario));
        PollSettings s;
        s.device = "sim:BC250D";
        VcSession session(port, clock, s);
        session.setTimeSource([] { return LogTime{"10:00:00", "2026-12-13"}; });
        session.start();
        clock.advance(60000);
        queries += session.poll().queriesSent();
        session.stop();
    }
    state.counters["queries_per_min"] =
        benchmark::Counter(static_cast<double>(queries) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_PollMinute)->Unit(benchmark::kMillisecond);

// Virtual time from the squelch opening to the hit line.
void BM_SquelchToHit(benchmark::State& state) {
    std::int64_t total = 0, worst = 0;
    int n = 0;
    for (auto _ : state) {
        VirtualClock clock;
        auto rx = std::make_shared<SimReceiver>(ReceiverModel::BC250D);
        SimPort port(rx, clock);
        port.setLatencyMs(5);
        SimLive live(*rx, [&clock] { return clock.nowMs(); });
        const int startMs = 3000 + 37 * n % 1000; // a different phase of the cycle each time
        live.setScenario(*parseScenario("channel 101 154.4300 NFM\nat " +
                                        std::to_string(startMs / 1000.0) +
                                        " for 10 channel 101\n"));
        PollSettings s;
        s.device = "sim:BC250D";
        VcSession session(port, clock, s);
        std::int64_t hitAt = -1;
        session.log().setLineHandler([&](const std::string&) { hitAt = clock.nowMs(); });
        session.start();
        clock.runUntil([&] { return hitAt >= 0; }, 20000);
        total += hitAt - startMs;
        worst = std::max<std::int64_t>(worst, hitAt - startMs);
        ++n;
        session.stop();
    }
    state.counters["virtual_ms_to_hit"] = benchmark::Counter(static_cast<double>(total) / n);
    state.counters["worst_ms"] = benchmark::Counter(static_cast<double>(worst));
}
BENCHMARK(BM_SquelchToHit)->Iterations(20)->Unit(benchmark::kMillisecond);

// One simulated minute of the monitor: polling, the log file and a WAVE file per call.
void BM_MonitorMinute(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / "zyr250-bench-monitor";
    std::size_t takes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        VirtualClock clock;
        auto rx = std::make_shared<SimReceiver>(ReceiverModel::BC250D);
        SimPort port(rx, clock);
        port.setLatencyMs(5);
        SimLive live(*rx, [&clock] { return clock.nowMs(); });
        live.setScenario(*parseScenario(kScenario));
        ToneCapture capture(clock);
        AudioRecorder recorder(capture);
        recorder.setQuality(1);
        recorder.setFolder(dir);
        recorder.setRecording(true);
        PollSettings s;
        s.device = "sim:BC250D";
        VcSession session(port, clock, s);
        session.log().openLogFile(dir / "log.csv");
        session.setRecorder(&recorder);
        session.start();
        state.ResumeTiming();

        clock.advance(60000);

        state.PauseTiming();
        session.stop();
        takes += recorder.saved().size();
        state.ResumeTiming();
    }
    std::filesystem::remove_all(dir);
    state.counters["takes_per_min"] =
        benchmark::Counter(static_cast<double>(takes) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_MonitorMinute)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
