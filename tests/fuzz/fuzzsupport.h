#pragma once
// Shared by the fuzz targets: a private folder (also the program folder) and whole-file
// writes, since most readers take a path.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace zyr::fuzz {

/// This process's folder, removed at exit; ZYR250_HOME points at it.
inline const std::filesystem::path& workDir() {
    static const std::filesystem::path* dir = [] {
        // Memory-backed where there is one: every input is written to a file.
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        auto* d = new std::filesystem::path(base / ("zyr250-fuzz-" + std::to_string(::getpid())));
        std::filesystem::create_directories(*d);
        ::setenv("ZYR250_HOME", d->c_str(), 1);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(*dir, ec);
        });
        return d;
    }();
    return *dir;
}

inline void writeBytes(const std::filesystem::path& p, const std::string& bytes) {
    std::FILE* f = std::fopen(p.c_str(), "wb");
    if (!f) __builtin_trap();
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())
        __builtin_trap();
    std::fclose(f);
}

/// A check that must hold: a failure is a crash the fuzzer reports with its input.
inline void require(bool ok) {
    if (!ok) __builtin_trap();
}

} // namespace zyr::fuzz
