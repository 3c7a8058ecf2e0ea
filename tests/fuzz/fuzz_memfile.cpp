// libFuzzer target for the MEM readers. Each input is tried two ways:
//  1. the bytes themselves as a MEM file, read by Load and by the ZYR780 reader;
//  2. spliced into a complete V1.02 file (the first three bytes pick the offset, the fourth
//     how many bytes the rest replaces and which ZYR780 version header the 780 reader gets),
//     so that damage deep inside every section is reached quickly.
// What Load reads without error must write, and the written file must load again.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "store/bankstore.h"
#include "store/memfile.h"

namespace {

// The folder for this process's files, removed at exit (kept alive past static destruction).
const std::filesystem::path& workDir() {
    static const std::filesystem::path* dir = [] {
        auto* d = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                            ("zyr250-fuzz-memfile-" + std::to_string(::getpid())));
        std::filesystem::create_directories(*d);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(*dir, ec);
        });
        return d;
    }();
    return *dir;
}

void writeBytes(const std::filesystem::path& p, const std::string& bytes) {
    std::FILE* f = std::fopen(p.c_str(), "wb");
    if (!f) __builtin_trap();
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())
        __builtin_trap();
    std::fclose(f);
}

// A complete file with every record filled.
const std::string& baseFile() {
    static const std::string text = [] {
        zyr::BankStore s;
        for (int b = 0; b < zyr::kChannelBanks; ++b)
            for (int r = 1; r <= 100; ++r)
                for (int f = 1; f < zyr::kFieldCount; ++f)
                    s.cell(b, r, f) = std::to_string(b * 1000 + r * 10 + f);
        for (int i = 0; i < 10; ++i)
            for (int f = 1; f <= 5; ++f) s.cell(zyr::kSearchBank, i, f) = "sr" + std::to_string(f);
        for (int b = 0; b < zyr::kChannelBanks; ++b) {
            for (int r = 0; r < 100; ++r)
                for (auto& v : s.trunkIdTable[b][r]) v = "id" + std::to_string(r);
            for (auto& v : s.trunkSystemInfo[b]) v = "tsi";
            s.trunkType[b] = "3";
            for (auto& k : s.trunkBankSettings[b])
                for (auto& v : k) v = "7";
            for (int f = 0; f < 5; ++f) s.searchBankData[b][f] = "sd";
            s.activeScanBanks[b] = 1;
        }
        for (auto& v : s.fipsCodes) v = "012345";
        return zyr::memFileText(s);
    }();
    return text;
}

void check(const std::string& bytes, const std::string& bytes780) {
    const auto in = workDir() / "input.mem";
    writeBytes(in, bytes);
    zyr::BankStore store;
    const zyr::MemIoResult r = zyr::loadMem(store, in);
    if (r.ok) {
        // The writer's bytes, written without saveMem's flush to disk (speed).
        const auto out = workDir() / "output.mem";
        writeBytes(out, zyr::memFileText(store));
        zyr::BankStore again;
        if (!zyr::loadMem(again, out).ok) __builtin_trap();
    } else if (r.message.empty()) {
        __builtin_trap();  // every failure names itself
    }

    if (bytes780 != bytes) writeBytes(in, bytes780);
    zyr::BankStore old;
    const zyr::MemIoResult r780 = zyr::loadMem780(old, in);
    if (!r780.ok && r780.message.empty()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string raw(reinterpret_cast<const char*>(data), size);
    check(raw, raw);

    if (size >= 4) {
        const std::string& base = baseFile();
        const std::size_t off =
            ((std::size_t(data[0]) << 16) | (std::size_t(data[1]) << 8) | data[2]) % base.size();
        const std::size_t cut = data[3];
        std::string spliced = base.substr(0, off) + raw.substr(4) +
                              base.substr(std::min(off + cut, base.size()));
        std::string as780 = spliced;
        const auto eol = as780.find("\r\n");
        as780.replace(0, eol == std::string::npos ? as780.size() : eol,
                      "ZYR780 MEM V1.0" + std::to_string(data[3] % 8));
        check(spliced, as780);
    }
    return 0;
}
