// RadioReference import speed and memory, on the real service's answers for the P25 system
// with 1,793 talkgroups (../shared/fixtures; the benchmarks skip without them):
//   - the check and parse of the getTrsTalkgroups answer into the records (goal < 50 ms),
//     with the peak heap bytes while doing it as the counter "peak_bytes";
//   - from Import to the bank written: the builder over every site frequency and all
//     talkgroups of the system, and the one-step write into the store.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <new>
#include <sstream>
#include <string>

#include "rrimport/bankbuilder.h"
#include "rrimport/rrrecords.h"
#include "rrimport/rrservice.h"
#include "rrimport/soapmessage.h"
#include "store/bankstore.h"

namespace {

namespace fs = std::filesystem;

// Heap accounting: every allocation of this process (operator new and pugixml's own).
std::atomic<long long> g_current{0};
// Highest value g_current has reached since the last reset; each timed iteration resets it to the
// bytes already live.
std::atomic<long long> g_peak{0};

// Allocates at least one byte, so a zero-sized request still yields a distinct pointer, and counts
// malloc_usable_size rather than n, because countedFree only has the pointer and must subtract the
// same amount. The compare-exchange loop raises g_peak only when the new total exceeds it; a
// failed exchange reloads peak and the test is tried again.
void* countedAlloc(std::size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (p) {
        const long long now = g_current += static_cast<long long>(malloc_usable_size(p));
        long long peak = g_peak.load();
        while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
        }
    }
    return p;
}
// A null pointer is ignored, as free and delete allow.
void countedFree(void* p) {
    if (!p) return;
    g_current -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}

// ZYR_FIXTURES_DIR must be defined at build time; the answers are looked up in a fixed subfolder
// below it.
fs::path fixture(const std::string& name) {
    return fs::path(ZYR_FIXTURES_DIR) / "radioreference" / "soap_responses_v18" / name;
}

// An absent or unreadable file yields an empty string, which the benchmarks take as missing
// fixtures.
std::string slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

void BM_ParseTalkgroups1793(benchmark::State& state) {
    const std::string bytes = slurp(fixture("trs_talkgroups_p25.xml"));
    if (bytes.empty()) {
        state.SkipWithError("../shared/fixtures/radioreference is absent");
        return;
    }
    // Routes pugixml's allocations through the same counters as operator new; the hooks stay
    // installed for the rest of the process.
    pugi::set_memory_management_functions(countedAlloc, countedFree);
    long long peak = 0;
    std::size_t count = 0;
    for (auto _ : state) {
        // The peak is reset to the live bytes at the start, so peak minus base is the extra heap
        // this parse and read needed.
        const long long base = g_current.load();
        g_peak = base;
        const zyr::rr::ParsedResponse r = zyr::rr::parseResponse(bytes);
        const auto tgs = zyr::rr::readTalkgroups(r.result);
        count = tgs.size();
        benchmark::DoNotOptimize(tgs.data());
        // The largest extra heap of any iteration is reported.
        peak = std::max(peak, g_peak.load() - base);
    }
    state.counters["talkgroups"] = static_cast<double>(count);
    state.counters["peak_bytes"] = static_cast<double>(peak);
    state.counters["answer_bytes"] = static_cast<double>(bytes.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_ParseTalkgroups1793)->Unit(benchmark::kMillisecond);

// The three answers are parsed once, outside the timed loop; only building the inputs, the trunk
// import and the write into the store are timed.
void BM_ImportP25SystemIntoBank(benchmark::State& state) {
    const std::string tgBytes = slurp(fixture("trs_talkgroups_p25.xml"));
    const std::string siteBytes = slurp(fixture("trs_sites_p25.xml"));
    const std::string catBytes = slurp(fixture("trs_talkgroup_cats_p25.xml"));
    if (tgBytes.empty() || siteBytes.empty() || catBytes.empty()) {
        state.SkipWithError("../shared/fixtures/radioreference is absent");
        return;
    }
    zyr::rr::RrData d;
    d.sites = zyr::rr::readSites(zyr::rr::parseResponse(siteBytes).result);
    d.talkgroupCategories =
        zyr::rr::readTalkgroupCategories(zyr::rr::parseResponse(catBytes).result);
    // sType 8 matches the single entry in trsTypes.
    d.trsTypes = {{8, "Project 25"}};
    d.trsDetails.sType = 8;
    std::vector<zyr::rr::Talkgroup> all =
        zyr::rr::readTalkgroups(zyr::rr::parseResponse(tgBytes).result);
    // Each talkgroup is copied into every category whose tgCid equals its own; one whose tgCid
    // matches no category is left out of the import.
    for (auto& t : all)
        for (auto& c : d.talkgroupCategories)
            if (c.tgCid == t.tgCid) c.talkgroups.push_back(t);
    const zyr::rr::SystemSummary sys = zyr::rr::systemSummary(d);
    zyr::BankStore store;
    store.clearForStart();
    zyr::rr::ImportOptions opt;
    opt.bank = 4;
    opt.bankName = zyr::rr::BankNameChoice::UseName;
    opt.nameText = "SARA Network";
    std::size_t ids = 0;
    // The input lists are rebuilt on every iteration, so their cost is part of the figure.
    for (auto _ : state) {
        // Import pressed with every site and every talkgroup ticked.
        std::vector<zyr::rr::SiteFrequencyInput> freqs;
        for (const auto& s : d.sites)
            for (const auto& f : s.freqs)
                freqs.push_back(zyr::rr::siteInput(f));
        std::vector<zyr::rr::TalkgroupInput> tgs;
        for (const auto& c : d.talkgroupCategories)
            for (const auto& t : c.talkgroups)
                tgs.push_back(zyr::rr::talkgroupInput(t));
        // Bank 4 is taken out of the store, rebuilt and written back; the store persists, so from
        // the second iteration on the build starts from the bank the previous one wrote.
        const auto out = zyr::rr::buildTrunkImport(zyr::rr::takeBankImage(store, opt.bank), opt,
                                                   sys, freqs, tgs);
        zyr::rr::applyBankImage(store, out.image);
        ids = out.idRows.size();
        benchmark::ClobberMemory();
    }
    state.counters["id_rows"] = static_cast<double>(ids);
}
BENCHMARK(BM_ImportP25SystemIntoBank)->Unit(benchmark::kMillisecond);

} // namespace

// Replacing the global operator new and delete sends every allocation of the process through the
// counters; the default array forms call these, so they are counted too. A failed malloc throws
// std::bad_alloc as the standard requires.
void* operator new(std::size_t n) {
    if (void* p = countedAlloc(n)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    countedFree(p);
}
// The size argument is ignored; countedFree takes the block size from the allocator instead.
void operator delete(void* p, std::size_t) noexcept {
    countedFree(p);
}

BENCHMARK_MAIN();
