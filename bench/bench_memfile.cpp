// MEM file speed: Load and Save of a complete file (all 1000 channels used, every side
// record filled), and the writer's text alone.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "store/bankstore.h"
#include "store/memfile.h"

namespace {

namespace fs = std::filesystem;

// Fills all ten channel banks, rows 1..100, from n = b * 100 + r; for b = 3, r = 7, n = 307 gives
// the frequency 100 + 307 % 800 = 407 and 307 * 125 % 10000 = 8375, so "0407.8375", and every
// field from FTrunk to FStep gets n % 2 = "1".
void fillFullStore(zyr::BankStore& s) {
    for (int b = 0; b < zyr::kChannelBanks; ++b)
        for (int r = 1; r <= 100; ++r) {
            auto& rec = s.row(b, r);
            const int n = b * 100 + r;
            char freq[16];
            std::snprintf(freq, sizeof freq, "%04d.%04d", 100 + n % 800, (n * 125) % 10000);
            rec[zyr::FFrequency] = freq;
            rec[zyr::FTag] = "Channel tag " + std::to_string(n);
            for (int f = zyr::FTrunk; f <= zyr::FStep; ++f)
                rec[f] = std::to_string(n % 2);
            rec[zyr::FPlDpl] = std::to_string(n % 292);
            rec[zyr::FComments] = "A comment of some length for channel " + std::to_string(n);
        }
    // Rows 0..9 of the search bank, fields 1..5, all get the same frequency text, so the search
    // records are filled as well.
    for (int i = 0; i < 10; ++i)
        for (int f = 1; f <= 5; ++f)
            s.cell(zyr::kSearchBank, i, f) = "0150.0000";
    for (int b = 0; b < zyr::kChannelBanks; ++b) {
        // Each bank's trunk ID table gets 100 rows: field 0 holds 1000 + r and every other field
        // holds an ID tag text.
        for (int r = 0; r < 100; ++r)
            for (int f = 0; f < zyr::kTrunkIdFields; ++f)
                s.trunkIdTable[b][r][f] =
                    f == 0 ? std::to_string(1000 + r) : "ID tag " + std::to_string(r);
        for (auto& v : s.trunkSystemInfo[b])
            v = "12";
        s.trunkType[b] = "2";
        for (auto& k : s.trunkBankSettings[b])
            for (auto& v : k)
                v = "1";
        for (int f = 0; f < 5; ++f)
            s.searchBankData[b][f] = "0400.0000";
        s.activeScanBanks[b] = 1;
        s.activeSearchBanks[b] = b % 2;
    }
    for (auto& v : s.fipsCodes)
        v = "012345";
}

// Makes a uniquely named folder under the system temp directory and removes it with everything in
// it on destruction; the error_code overload keeps a failed removal from throwing out of the
// destructor.
class TempFolder {
public:
    TempFolder() {
        std::random_device rd;
        m_path = fs::temp_directory_path() / ("zyr250-bench-" + std::to_string(rd()));
        fs::create_directories(m_path);
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

void BM_MemLoad(benchmark::State& state) {
    TempFolder dir;
    zyr::BankStore full;
    fillFullStore(full);
    const fs::path p = dir.path() / "full.mem";
    // One save before timing so the file exists; the loop then measures only loadMem.
    if (!zyr::saveMem(full, p).ok) state.SkipWithError("save failed");
    zyr::BankStore s;
    // The same store s is loaded into on every iteration, so each load overwrites what the
    // previous one left.
    for (auto _ : state) {
        const auto r = zyr::loadMem(s, p);
        if (!r.ok) state.SkipWithError(r.message.c_str());
        benchmark::DoNotOptimize(s.cell(9, 100, zyr::FComments));
    }
    // The throughput is counted in bytes of the saved file on disk.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(p)));
}
BENCHMARK(BM_MemLoad)->Unit(benchmark::kMicrosecond);

// Save as File > Save does it: temporary file, flush to disk, rename over the old file.
void BM_MemSave(benchmark::State& state) {
    TempFolder dir;
    zyr::BankStore full;
    fillFullStore(full);
    const fs::path p = dir.path() / "full.mem";
    // Every iteration saves to the same path, replacing the file written by the one before.
    for (auto _ : state) {
        const auto r = zyr::saveMem(full, p);
        if (!r.ok) state.SkipWithError(r.message.c_str());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(p)));
}
// Real time, because a save that flushes to disk spends time waiting on the file system that CPU
// time would not show.
BENCHMARK(BM_MemSave)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The writer's text alone (no file system).
void BM_MemText(benchmark::State& state) {
    zyr::BankStore full;
    fillFullStore(full);
    for (auto _ : state) {
        // Compared with BM_MemSave, this separates building the text from writing and flushing the
        // file.
        std::string text = zyr::memFileText(full);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_MemText)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
