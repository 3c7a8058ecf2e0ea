// Trunk data against the simulated receiver at 19200 baud in virtual time: the upload and
// the download of ten trunked banks (one of every type, a second Type I bank), each with
// every menu setting of its type and 20 talkgroup IDs with tags; the trunk bank settings,
// the trunk IDs (empty slots deleted, as set by default) and both together. Counters:
//  - virtual_s: the virtual time of the stage run (waits and line time together);
//  - line_s: the time the line alone needs for the bytes both ways (10 bits per byte);
//  - exchanges: reply lines received.
// The wall-clock figure is the CPU time of program and simulator together.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "link/transfer.h"
#include "linkbench.h"
#include "platform/virtualclock.h"
#include "sim/simport.h"
#include "trunk/trunkbankstage.h"
#include "trunk/trunkconfig.h"
#include "trunk/trunkidstage.h"

using namespace zyr;

namespace {

bench::HomeFolder g_home("zyr250-bench-trunk");

using bench::CountingPort;

// Both trunk data sets in the order the pipelines run them.
Task<void> sendAllTrunk(TransferContext& c) {
    co_await sendTrunkBankStage(c);
    co_await sendTrunkIdStage(c);
}
Task<void> readAllTrunk(TransferContext& c) {
    co_await readTrunkIdStage(c);
    co_await readTrunkBankStage(c);
}

// The stages measured, each run on its own, and both together.
struct StagePair {
    const char* name;
    Task<void> (*send)(TransferContext&);
    Task<void> (*read)(TransferContext&);
};
const std::vector<StagePair>& trunkStages() {
    static const std::vector<StagePair> stages = {
        {"bank_settings", sendTrunkBankStage, readTrunkBankStage},
        {"trunk_ids", sendTrunkIdStage, readTrunkIdStage},
        {"both", sendAllTrunk, readAllTrunk},
    };
    return stages;
}

constexpr int kTypes[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 2};

void fillTrunkBanks(BankStore& s, Family f) {
    const bool b7 = f == Family::BC7xx;
    for (int b = 0; b < 10; ++b) {
        const int type = kTypes[b];
        s.trunkType[b] = std::to_string(type);
        auto& i = s.trunkSystemInfo[b];
        i = {};
        i[0] = type <= 3 ? std::to_string(b % 2) : "";
        i[1] = std::to_string(b % 2);
        i[2] = type <= 5 ? "1" : "";
        i[4] = std::to_string(b % 3);
        i[5] = b7 ? std::to_string(b % 8) : "2";
        i[6] = b7 ? "1" : "";
        i[8] = "1";
        i[9] = type >= 6 ? "1" : "";
        auto& rows = s.trunkBankSettings[b];
        rows = {};
        if (type == 2) {
            const auto& p = fleetMapPreset(b == 1 ? 6 : 8);
            for (int k = 0; k < 8; ++k)
                rows[0][k] = std::to_string(p[k]);
        }
        if (type == 4 || type == 5) {
            const bool uhf = type == 4;
            rows[0] = {uhf ? "0406.0000" : "0136.0000", "012.50", "380"};
            rows[1] = {uhf ? "0451.0000" : "0150.0000", "025.00", "400"};
            rows[2] = {uhf ? "0500.0000" : "0170.0000", "012.50", "500"};
        }
        // 20 IDs in lists 1 and 2 (an EDACS SCAT bank holds none)
        for (int r = 0; r < 100; ++r)
            s.trunkIdTable[b][r] = {};
        if (type == 9) continue;
        for (int r = 0; r < 20; ++r) {
            auto& id = s.trunkIdTable[b][r];
            id[0] = std::to_string(1000 + b * 100 + r);
            id[1] = "Talkgroup " + std::to_string(r);
            id[3] = r % 2 ? "1" : "0";
        }
    }
}

struct Bench {
    explicit Bench(ReceiverModel model)
        : rx(std::make_shared<SimReceiver>(model)), sim(rx, clock), port(sim),
          job(port, clock, store,
              LinkSettings{.device = "sim:" + modelName(model), .baud = 19200, .delay1 = 100},
              TransferSettings{.synctagst = false, .expert = true}, state, model) {
        sim.setLatencyMs(5);
        job.transport().open();
        job.context().sel = {.option = TransferOption::AllBanks,
                             .frequencies = false,
                             .trunkIds = true,
                             .trunkBankSettings = true};
    }
    double run(Task<void> (*stage)(TransferContext&)) {
        bool done = false;
        const auto t0 = clock.nowMs();
        job.start([stage](TransferContext& c) { return stage(c); },
                  [&](const TransferResult&) { done = true; });
        clock.runUntil([&] { return done; });
        return (clock.nowMs() - t0) / 1000.0;
    }
    void report(benchmark::State& st, double virtualS, std::size_t bytes0, std::size_t replies0) {
        st.counters["virtual_s"] = virtualS;
        st.counters["line_s"] = (port.bytes - bytes0) * 10.0 / 19200.0;
        st.counters["exchanges"] = static_cast<double>(port.replies - replies0);
    }
    VirtualClock clock;
    std::shared_ptr<SimReceiver> rx;
    SimPort sim;
    CountingPort port;
    BankStore store;
    LinkState state;
    TransferJob job;
};

ReceiverModel modelOf(std::int64_t arg) {
    return arg == 0 ? ReceiverModel::BC296D : ReceiverModel::BC796D;
}

// Upload of ten trunked banks; range(0) 0 = BC296D, 1 = BC796D; range(1) the stage.
void BM_TrunkUpload(benchmark::State& st) {
    const StagePair& stage = trunkStages()[static_cast<std::size_t>(st.range(1))];
    st.SetLabel(std::string(stage.name) + " " + modelName(modelOf(st.range(0))));
    for (auto _ : st) {
        st.PauseTiming();
        Bench b(modelOf(st.range(0)));
        fillTrunkBanks(b.store, familyOf(modelOf(st.range(0))));
        st.ResumeTiming();
        const double v = b.run(stage.send);
        st.PauseTiming();
        b.report(st, v, 0, 0);
        st.ResumeTiming();
    }
}

// Download of the same ten banks after an upload has put them into the receiver.
void BM_TrunkDownload(benchmark::State& st) {
    const StagePair& stage = trunkStages()[static_cast<std::size_t>(st.range(1))];
    st.SetLabel(std::string(stage.name) + " " + modelName(modelOf(st.range(0))));
    for (auto _ : st) {
        st.PauseTiming();
        Bench b(modelOf(st.range(0)));
        fillTrunkBanks(b.store, familyOf(modelOf(st.range(0))));
        b.run(stage.send);
        const auto bytes0 = b.port.bytes;
        const auto replies0 = b.port.replies;
        st.ResumeTiming();
        const double v = b.run(stage.read);
        st.PauseTiming();
        b.report(st, v, bytes0, replies0);
        st.ResumeTiming();
    }
}

void stageArgs(benchmark::internal::Benchmark* b) {
    for (std::int64_t s = 0; s < static_cast<std::int64_t>(trunkStages().size()); ++s)
        for (std::int64_t m : {0, 1})
            b->Args({m, s});
}

} // namespace

BENCHMARK(BM_TrunkUpload)->Apply(stageArgs)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TrunkDownload)->Apply(stageArgs)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
