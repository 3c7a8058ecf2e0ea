// The undo stack under whole-bank commands: 200 sorts of a full bank (each one step that
// changes every row), then all 200 taken back; the memory the 200 steps hold; and one typed
// key (a step merged into the cell's typing) on a full store.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>

#include "app/memdocument.h"
#include "platform/memoryusersettings.h"
#include "store/frequency.h"
#include "store/tableops.h"

using namespace zyr;

namespace {

constexpr int kSteps = 200;

/// A document whose ten banks hold 100 used channels each, in random frequency order.
std::unique_ptr<MemDocument> fullDocument() {
    auto doc = std::make_unique<MemDocument>(std::make_unique<MemoryUserSettings>());
    BankStore& s = doc->store();
    std::mt19937 rng(7);
    std::uniform_int_distribution<std::int64_t> mhz(2500000, 95600000); // 25..956 MHz
    for (int b = 0; b < kChannelBanks; ++b)
        for (int r = 1; r <= kRowsPerBank; ++r) {
            auto& rec = s.row(b, r);
            rec[FFrequency] = formatUnits(mhz(rng) / 500 * 500, 4, 4);
            rec[FTag] = "Channel " + std::to_string(b * 100 + r);
            // Every field differs from row to row, so a sort moves every cell.
            for (int f = FTrunk; f <= FStep; ++f)
                rec[f] = std::to_string((r * 7 + f) % 10);
        }
    return doc;
}

void sortStep(MemDocument& doc, int i) {
    doc.applyChange(
        "Sort by Frequency",
        [&] {
            sortByFrequency(doc.store(), 0, {1, kRowsPerBank},
                            i % 2 ? SortOrder::Descending : SortOrder::Ascending);
        },
        ChangeMark::Kept);
}

// 200 whole-bank commands, each a step; counters: the bytes the stack then holds.
void BM_Undo200WholeBankSteps(benchmark::State& state) {
    std::size_t bytes = 0, steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = fullDocument();
        state.ResumeTiming();
        for (int i = 0; i < kSteps; ++i)
            sortStep(*doc, i);
        state.PauseTiming();
        bytes = doc->undoStack().bytes();
        steps = doc->undoStack().size();
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["steps"] = double(steps);
    state.counters["bytes_held"] = double(bytes);
    state.counters["bytes_per_step"] = steps ? double(bytes) / double(steps) : 0.0;
}
BENCHMARK(BM_Undo200WholeBankSteps)->Unit(benchmark::kMillisecond);

// Taking all 200 steps back, then bringing them all again.
void BM_UndoRedo200WholeBankSteps(benchmark::State& state) {
    auto doc = fullDocument();
    for (int i = 0; i < kSteps; ++i)
        sortStep(*doc, i);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        while (doc->undo()) {
        }
        while (doc->redo()) {
        }
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
}
BENCHMARK(BM_UndoRedo200WholeBankSteps)->UseManualTime()->Unit(benchmark::kMillisecond);

// One key typed into a cell of a full store: the capture, the comparison and the merge
// into the cell's typing step.
void BM_TypedKey(benchmark::State& state) {
    auto doc = fullDocument();
    int n = 0;
    for (auto _ : state) {
        doc->beginTyping("typing in channel 1 Tag", "0:1", nullptr);
        doc->store().cell(0, 1, FTag) = (n++ % 2) ? "Fire" : "Fire1";
        doc->endChange(ChangeMark::ShownBank);
    }
    state.counters["steps"] = double(doc->undoStack().size());
}
BENCHMARK(BM_TypedKey)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
