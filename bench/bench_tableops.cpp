// Table operations on full banks: Sort by Frequency of 100 used channels (the snapshot
// included), and Find Duplicate Channels over all 1000 channels.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "store/bankstore.h"
#include "store/frequency.h"
#include "store/tableops.h"

using namespace zyr;

namespace {

/// Bank 0 with 100 used channels in random frequency order, comments and tags set.
BankStore fullBank(unsigned seed) {
    // Despite the name, every channel bank is filled, rows 1..kRowsPerBank; the fixed seed makes
    // the data the same on every run.
    BankStore s;
    s.resetForNew(false);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<std::int64_t> mhz(2500000, 95600000); // 25..956 MHz
    for (int b = 0; b < kChannelBanks; ++b)
        for (int r = 1; r <= kRowsPerBank; ++r) {
            auto& rec = s.row(b, r);
            // Integer division then multiplication rounds down to a multiple of 500, e.g. 12345678
            // becomes 12345500, before formatting with four digits on each side of the point.
            rec[FFrequency] = formatUnits(mhz(rng) / 500 * 500, 4, 4);
            rec[FTag] = "Channel " + std::to_string(r);
            rec[FComments] = "comment " + std::to_string(r);
            for (int f = FTrunk; f <= FStep; ++f)
                rec[f] = "0";
        }
    return s;
}

void BM_SortFullBank(benchmark::State& state) {
    const auto order = state.range(0) ? SortOrder::Descending : SortOrder::Ascending;
    const BankStore original = fullBank(1);
    BankStore s = original;
    for (auto _ : state) {
        // Bank 0 is restored before each sort so every sort starts from the same unsorted order;
        // the copy lies outside the manually timed interval.
        for (int r = 1; r <= kRowsPerBank; ++r)
            s.row(0, r) = original.row(0, r); // untimed
        const auto t0 = std::chrono::steady_clock::now();
        sortByFrequency(s, 0, {1, kRowsPerBank}, order);
        const auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(s.cell(0, 1, FFrequency));
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
}
// Arg 0 sorts ascending and arg 1 descending; with manual time only the interval around
// sortByFrequency counts.
BENCHMARK(BM_SortFullBank)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_FindDuplicatesAllBanks(benchmark::State& state) {
    const auto home = std::filesystem::temp_directory_path() / "zyr250-bench-tableops";
    std::filesystem::create_directories(home);
    // ZYR250_HOME is pointed at a scratch folder for this process, and the folder is removed when
    // the benchmark ends.
    setenv("ZYR250_HOME", home.c_str(), 1);
    const BankStore s = fullBank(2);
    for (auto _ : state) {
        auto n = findDuplicateChannels(s, DuplicateScope::AllBanks, 0, nullptr);
        benchmark::DoNotOptimize(n);
    }
    std::filesystem::remove_all(home);
}
BENCHMARK(BM_FindDuplicatesAllBanks)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
