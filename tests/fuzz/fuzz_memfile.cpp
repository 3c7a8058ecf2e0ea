// libFuzzer target for the MEM readers. Each input is tried two ways:
//  1. the bytes themselves as a MEM file, read by Load and by the ZYR780 reader;
//  2. spliced into a complete V1.02 file (the first three bytes pick the offset, the fourth
//     how many bytes the rest replaces and which ZYR780 version header the 780 reader gets),
//     so that damage deep inside every section is reached quickly.
// What Load reads without error must survive a save and a load unchanged: the second file
// has the same bytes as the first and holds the same values.
// Seeds: tests/fixtures/mem (make fuzz copies them into the corpus).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzzsupport.h"
#include "store/bankstore.h"
#include "store/memfile.h"

namespace {

using zyr::fuzz::require;

// A complete file with every record filled.
const std::string& baseFile() {
    static const std::string text = [] {
        zyr::BankStore s;
        for (int b = 0; b < zyr::kChannelBanks; ++b)
            for (int r = 1; r <= 100; ++r)
                for (int f = 1; f < zyr::kFieldCount; ++f)
                    s.cell(b, r, f) = std::to_string(b * 1000 + r * 10 + f);
        for (int i = 0; i < 10; ++i)
            for (int f = 1; f <= 5; ++f)
                s.cell(zyr::kSearchBank, i, f) = "sr" + std::to_string(f);
        for (int b = 0; b < zyr::kChannelBanks; ++b) {
            for (int r = 0; r < 100; ++r)
                for (auto& v : s.trunkIdTable[b][r])
                    v = "id" + std::to_string(r);
            for (auto& v : s.trunkSystemInfo[b])
                v = "tsi";
            s.trunkType[b] = "3";
            for (auto& k : s.trunkBankSettings[b])
                for (auto& v : k)
                    v = "7";
            for (int f = 0; f < 5; ++f)
                s.searchBankData[b][f] = "sd";
            s.activeScanBanks[b] = 1;
        }
        for (auto& v : s.fipsCodes)
            v = "012345";
        s.cell(0, 1, zyr::FTag) = "a \"quoted\" tag";
        return zyr::memFileText(s);
    }();
    return text;
}

bool sameRecords(const zyr::BankStore& a, const zyr::BankStore& b) {
    for (int bank = 0; bank < 10; ++bank)
        for (int r = 1; r <= 100; ++r)
            for (int f = 1; f < zyr::kFieldCount; ++f)
                if (a.cell(bank, r, f) != b.cell(bank, r, f)) return false;
    return a.bankTags == b.bankTags && a.trunkIdTable == b.trunkIdTable &&
           a.idListNames == b.idListNames && a.trunkSystemInfo == b.trunkSystemInfo &&
           a.trunkType == b.trunkType && a.trunkBankSettings == b.trunkBankSettings &&
           a.searchBankData == b.searchBankData && a.activeScanBanks == b.activeScanBanks &&
           a.activeSearchBanks == b.activeSearchBanks && a.fipsCodes == b.fipsCodes &&
           a.priorityChannels == b.priorityChannels;
}

// The readers work on the bytes (loadMem reads the file and hands them on), so the fuzzer
// needs no file: it runs far faster.
void check(const std::string& bytes, const std::string& bytes780) {
    const std::filesystem::path name = "input.mem";
    zyr::BankStore store;
    const zyr::MemIoResult r = zyr::loadMemText(store, bytes, name);
    if (r.ok) {
        // What Save writes loads again to the same values and the same bytes.
        const std::string first = zyr::memFileText(store);
        zyr::BankStore again;
        require(zyr::loadMemText(again, first, name).ok);
        require(sameRecords(store, again));
        require(zyr::memFileText(again) == first);
    } else {
        require(!r.message.empty()); // every failure names itself
        if (r.partial) require(r.line > 0 && r.message.find('\n') != std::string::npos);
    }

    zyr::BankStore old;
    const zyr::MemIoResult r780 = zyr::loadMem780Text(old, bytes780, name);
    require(r780.ok || !r780.message.empty());
    if (r780.ok) {
        zyr::BankStore again;
        require(zyr::loadMemText(again, zyr::memFileText(old), name).ok);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string raw(reinterpret_cast<const char*>(data), size);
    check(raw, raw);

    if (size >= 4) {
        const std::string& base = baseFile();
        const std::size_t off =
            ((std::size_t(data[0]) << 16) | (std::size_t(data[1]) << 8) | data[2]) % base.size();
        const std::size_t cut = data[3];
        std::string spliced =
            base.substr(0, off) + raw.substr(4) + base.substr(std::min(off + cut, base.size()));
        std::string as780 = spliced;
        const auto eol = as780.find("\r\n");
        as780.replace(0, eol == std::string::npos ? as780.size() : eol,
                      "ZYR780 MEM V1.0" + std::to_string(data[3] % 8));
        check(spliced, as780);
    }
    return 0;
}
