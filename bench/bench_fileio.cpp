// File import and export speed: a CSV list of 10,000 lines read into the CSV Mapper,
// labelled and planned into a bank; frequency tokens of a 1 MB web page; the CSV export of
// all ten banks (both formats).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "fileio/csvexport.h"
#include "fileio/csvimport.h"
#include "fileio/csvmapper.h"
#include "fileio/textfreq.h"
#include "store/bankstore.h"

namespace {

std::string csvOf10000Lines() {
    std::string t = "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,"
                    "DtcsPolarity,RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,Comment\r\n";
    char line[256];
    for (int i = 0; i < 10000; ++i) {
        std::snprintf(line, sizeof line,
                      "%d,\"Ch %d, east\",%d.%06d,,0.000000,TSQL,88.5,100.0,023,NN,023,Tone->Tone,"
                      "NFM,12.50,,50W,\"Comment, with comma\"\r\n",
                      i, i, 140 + i % 800, (i * 12500) % 1000000);
        t += line;
    }
    return t;
}

// A saved web page of about 1 MB: table rows with frequencies, markup and prose between.
// The 400 frequencies repeat, so the found list never fills and the whole page is scanned.
std::string webPage() {
    std::string t = "<html><head><title>Frequencies</title></head><body><table>\n";
    char row[256];
    for (int i = 0; t.size() < (1u << 20); ++i) {
        std::snprintf(row, sizeof row,
                      "<tr><td class=\"f\">%d.%04d</td><td>Dispatch&nbsp;%d</td><td>PL 114.8</td>"
                      "<td>Updated 2026-12-13, see page %d of the county list.</td></tr>\n",
                      150 + i % 400, (i % 400 * 125) % 10000, i, i % 50);
        t += row;
    }
    return t + "</table></body></html>\n";
}

void fillAll(zyr::BankStore& s) {
    for (int b = 0; b < zyr::kChannelBanks; ++b)
        for (int r = 1; r <= 100; ++r) {
            auto& rec = s.row(b, r);
            char f[16];
            std::snprintf(f, sizeof f, "%04d.%04d", 140 + b * 10 + r % 10, (r * 125) % 10000);
            rec[zyr::FFrequency] = f;
            rec[zyr::FTag] = "Channel " + std::to_string(b * 100 + r);
            for (int k = zyr::FTrunk; k <= zyr::FStep; ++k)
                rec[k] = std::to_string(r % 2);
            rec[zyr::FPlDpl] = std::to_string(r % 143);
        }
}

void BM_CsvImport10000Lines(benchmark::State& state) {
    const std::string text = csvOf10000Lines();
    for (auto _ : state) {
        zyr::fileio::CsvMapper m;
        m.openBytes(text, zyr::fileio::LineRules{});
        const auto plan = zyr::fileio::planCsvImport(m, {0, 1, true});
        benchmark::DoNotOptimize(plan.rows.size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_CsvImport10000Lines)->Unit(benchmark::kMillisecond);

void BM_FrequencyTokensOf1MBPage(benchmark::State& state) {
    const std::string page = webPage();
    for (auto _ : state) {
        zyr::fileio::FrequencyFinder f;
        f.scanBytes(page);
        benchmark::DoNotOptimize(f.found().size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_FrequencyTokensOf1MBPage)->Unit(benchmark::kMillisecond);

void BM_CsvExportAllBanks(benchmark::State& state) {
    zyr::BankStore s;
    fillAll(s);
    const std::vector<int> all = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const bool chirp = state.range(0) == 1;
    for (auto _ : state) {
        const std::string t =
            chirp ? zyr::fileio::exportChirpCsv(s, all) : zyr::fileio::exportChannelsCsv(s, all);
        benchmark::DoNotOptimize(t.size());
    }
    state.SetLabel(chirp ? "chirp" : "zyr");
}
BENCHMARK(BM_CsvExportAllBanks)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
