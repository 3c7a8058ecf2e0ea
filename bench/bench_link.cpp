// The link's timing against the simulated receiver at 19200 baud in virtual time:
//  - the virtual time of a full read and a full send at delay1 = 100 ms and 25 ms, next to
//    the time the line alone needs for the same bytes (10 bits per byte);
//  - the virtual time of a changed-only send after editing 10 channels;
//  - the real CPU time per exchange (program and simulator together, so an upper bound);
//  - fixed against reply pacing on 100 full channels at the shortest delay1 (25 ms), read
//    and send, next to the line's own time and the line's time plus the receiver's 5 ms
//    latency per reply.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "link/readpipeline.h"
#include "link/sendpipeline.h"
#include "linkbench.h"
#include "platform/virtualclock.h"
#include "sim/simport.h"

using namespace zyr;

namespace {

bench::HomeFolder g_home("zyr250-bench-link");

using bench::CountingPort;

void fill(SimReceiver& rx) {
    for (int ch = 1; ch <= 1000; ++ch) {
        SimChannel& c = rx.channel(ch);
        char f[16];
        std::snprintf(f, sizeof f, "%04d%04d", 25 + ch % 900, (ch * 125) % 10000);
        c.frequency = f;
        c.tag = "Channel " + std::to_string(ch);
        c.mode = ch % 4;
        c.step = ch % 8;
        c.beep = ch % 2;
    }
}

struct Bench {
    explicit Bench(int delay1, bool paceByReply = false)
        : rx(std::make_shared<SimReceiver>(ReceiverModel::BC296D)), sim(rx, clock), port(sim),
          job(port, clock, store,
              LinkSettings{.device = "sim:BC296D", .delay1 = delay1, .paceByReply = paceByReply},
              TransferSettings{.synctagst = false, .expert = true}, state, ReceiverModel::BC296D) {
        sim.setLatencyMs(5);
        job.transport().open();
    }
    // Runs a sequence; returns its virtual duration in seconds.
    double run(std::function<Task<void>(TransferContext&)> make) {
        bool done = false;
        const auto t0 = clock.nowMs();
        job.start(std::move(make), [&](const TransferResult&) { done = true; });
        clock.runUntil([&] { return done; });
        return (clock.nowMs() - t0) / 1000.0;
    }
    VirtualClock clock;
    std::shared_ptr<SimReceiver> rx;
    SimPort sim;
    CountingPort port;
    BankStore store;
    LinkState state;
    TransferJob job;
};

void report(benchmark::State& st, double virtualS, const CountingPort& p) {
    st.counters["virtual_s"] = virtualS;
    st.counters["line_s"] = p.bytes * 10.0 / 19200.0;
    st.counters["exchanges"] = static_cast<double>(p.replies);
}

void BM_FullRead(benchmark::State& st) {
    double v = 0;
    std::size_t replies = 0;
    for (auto _ : st) {
        st.PauseTiming();
        Bench b(static_cast<int>(st.range(0)));
        fill(*b.rx);
        b.job.context().sel = {.option = TransferOption::AllBanks};
        st.ResumeTiming();
        v = b.run(runRead);
        st.PauseTiming();
        report(st, v, b.port);
        replies = b.port.replies;
        st.ResumeTiming();
    }
    st.counters["cpu_us_per_exchange"] =
        benchmark::Counter(static_cast<double>(replies) * st.iterations(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                           benchmark::Counter::OneK::kIs1000);
}

void BM_FullSend(benchmark::State& st) {
    double v = 0;
    std::size_t replies = 0;
    for (auto _ : st) {
        st.PauseTiming();
        Bench b(static_cast<int>(st.range(0)));
        SimReceiver source(ReceiverModel::BC296D);
        fill(source);
        for (int ch = 1; ch <= 1000; ++ch) {
            auto& r = b.store.row(bankOfChannel(ch), rowOfChannel(ch));
            const SimChannel& c = source.channel(ch);
            r[FFrequency] = c.frequency.substr(0, 4) + "." + c.frequency.substr(4);
            r[FTag] = c.tag;
            r[FMode] = std::to_string(c.mode);
            r[FStep] = std::to_string(c.step);
            r[FBeepAlert] = c.beep ? "1" : "0";
        }
        b.job.context().sel = {.option = TransferOption::AllBanks};
        st.ResumeTiming();
        v = b.run(runSend);
        st.PauseTiming();
        report(st, v, b.port);
        replies = b.port.replies;
        st.ResumeTiming();
    }
    st.counters["cpu_us_per_exchange"] =
        benchmark::Counter(static_cast<double>(replies) * st.iterations(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                           benchmark::Counter::OneK::kIs1000);
}

// A full receiver read once (the snapshot), ten channels edited, changed-only send.
void BM_ChangedOnlySendOf10(benchmark::State& st) {
    for (auto _ : st) {
        st.PauseTiming();
        Bench b(static_cast<int>(st.range(0)));
        fill(*b.rx);
        b.job.context().sel = {.option = TransferOption::AllBanks};
        b.run(runRead);
        for (int i = 0; i < 10; ++i)
            b.store.row(i, 10 + i)[FTag] = "Edited";
        b.job.context().sel.changedOnly = true;
        const auto bytes0 = b.port.bytes;
        const auto replies0 = b.port.replies;
        st.ResumeTiming();
        const double v = b.run(runSend);
        st.PauseTiming();
        st.counters["virtual_s"] = v;
        st.counters["line_s"] = (b.port.bytes - bytes0) * 10.0 / 19200.0;
        st.counters["exchanges"] = static_cast<double>(b.port.replies - replies0);
        st.ResumeTiming();
    }
}

// Fixed (arg 0) or reply (arg 1) pacing; read (arg 0) or send (arg 1) of channels 1..100.
void BM_Pacing(benchmark::State& st) {
    const bool reply = st.range(0) != 0, send = st.range(1) != 0;
    for (auto _ : st) {
        st.PauseTiming();
        Bench b(25, reply);
        SimReceiver source(ReceiverModel::BC296D);
        fill(source);
        if (send) {
            for (int ch = 1; ch <= 100; ++ch) {
                auto& r = b.store.row(0, ch);
                const SimChannel& c = source.channel(ch);
                r[FFrequency] = c.frequency.substr(0, 4) + "." + c.frequency.substr(4);
                r[FTag] = c.tag;
                r[FMode] = std::to_string(c.mode);
                r[FStep] = std::to_string(c.step);
                r[FBeepAlert] = c.beep ? "1" : "0";
            }
        } else {
            fill(*b.rx);
        }
        TransferSelection& sel = b.job.context().sel;
        sel = {.option = TransferOption::ChannelRange, .rangeStart = "1", .rangeEnd = "100"};
        // The channels alone: the model check and the end of the transfer are not paced.
        const auto bytes0 = b.port.bytes;
        const auto replies0 = b.port.replies;
        st.ResumeTiming();
        const double v = send ? b.run([](TransferContext& c) -> Task<void> {
            std::vector<int> channels;
            for (int ch = 1; ch <= 100; ++ch)
                channels.push_back(ch);
            co_await sendFrequencies(c, channels);
        })
                              : b.run(readFrequencies);
        st.PauseTiming();
        const double line = (b.port.bytes - bytes0) * 10.0 / 19200.0;
        const double exchanges = static_cast<double>(b.port.replies - replies0);
        const double lineAndLatency = line + exchanges * 0.005;
        st.counters["virtual_s"] = v;
        st.counters["line_s"] = line;
        st.counters["line_latency_s"] = lineAndLatency;
        st.counters["x_line"] = v / line;
        st.counters["x_line_latency"] = v / lineAndLatency;
        st.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_Pacing)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"reply", "send"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_FullRead)->Arg(100)->Arg(25)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FullSend)->Arg(100)->Arg(25)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ChangedOnlySendOf10)->Arg(100)->Arg(25)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
