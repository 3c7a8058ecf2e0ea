// The data check over banks 1..10 and the Dummy bank of a full store (1100 channels), as it
// runs before every save: once on a store that was already checked (the usual case) and
// once on raw, unnormalised rows (the first save after an import).
#include <benchmark/benchmark.h>

#include <string>

#include "store/bankstore.h"
#include "store/datacheck.h"

namespace {

void fillRaw(zyr::BankStore& store) {
    using namespace zyr;
    for (int b = 0; b <= kDummyBank; ++b) {
        if (b < kChannelBanks) store.trunkType[b] = std::to_string(b % 8);
        for (int r = 1; r <= kRowsPerBank; ++r) {
            ChannelRecord& rec = store.row(b, r);
            const int n = b * 100 + r;
            // Unnormalised frequencies across the coverage, some off raster.
            rec[FFrequency] = std::to_string(30 + (n * 7) % 1200) + "." +
                              std::to_string(1000 + (n * 37) % 9000).substr(1);
            rec[FTag] = "Channel tag number " + std::to_string(n);
            rec[FTrunk] = n % 3 ? "1" : "On";
            rec[FRecord] = "0";
            rec[FDelayTime] = n % 5 ? "2" : "None";
            rec[FRecordOutput] = "";
            rec[FBeepAlert] = "1";
            rec[FPlDpl] = n % 4 ? std::to_string(n % 320) : "None";
            rec[FLockOut] = "0";
            rec[FAttenuator] = "0";
            rec[FMode] = std::to_string(n % 5);
            rec[FStep] = std::to_string(n % 11);
        }
    }
}

zyr::DataCheckOptions options() {
    zyr::DataCheckOptions opt;
    opt.model = zyr::ReceiverModel::BC296D;
    opt.bandplan = 1;
    opt.option12 = true; // the step logic too: the slowest path
    return opt;
}

void BM_DataCheckCheckedStore(benchmark::State& state) {
    zyr::BankStore store;
    fillRaw(store);
    const auto opt = options();
    zyr::dataCheck(store, opt);
    zyr::dataCheck(store, opt); // clamp texts settle on the second pass
    for (auto _ : state) {
        zyr::dataCheck(store, opt);
        benchmark::DoNotOptimize(store.cell(0, 1, zyr::FFrequency).data());
    }
}
BENCHMARK(BM_DataCheckCheckedStore)->Unit(benchmark::kMicrosecond);

void BM_DataCheckRawStore(benchmark::State& state) {
    zyr::BankStore raw;
    fillRaw(raw);
    zyr::BankStore store;
    const auto opt = options();
    for (auto _ : state) {
        state.PauseTiming();
        for (int b = 0; b <= zyr::kDummyBank; ++b)
            for (int r = 1; r <= zyr::kRowsPerBank; ++r)
                store.row(b, r) = raw.row(b, r);
        state.ResumeTiming();
        zyr::dataCheck(store, opt);
        benchmark::DoNotOptimize(store.cell(0, 1, zyr::FFrequency).data());
    }
}
BENCHMARK(BM_DataCheckRawStore)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
