#include "platform/atomicfile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace zyr {

namespace fs = std::filesystem;

std::string AtomicWriteResult::message(const fs::path& path) const {
    return "Could not save " + path.string() + ": " + reason;
}

namespace {

std::FILE* openFile(const fs::path& p, const char* mode) {
#ifdef _WIN32
    std::wstring wmode(mode, mode + std::strlen(mode));
    return ::_wfopen(p.c_str(), wmode.c_str());
#else
    return std::fopen(p.c_str(), mode);
#endif
}

std::string errnoText(int err) {
    if (err == 0) return "write error";
    const char* t = std::strerror(err);
    return t ? std::string(t) : "error " + std::to_string(err);
}

AtomicWriteResult failure(std::string reason) {
    AtomicWriteResult r;
    r.ok = false;
    r.reason = std::move(reason);
    return r;
}

// A fresh temporary file beside `target` (exclusive create; a short name so that a long
// target name cannot push it past the file system's limit; a dot name so that it stays out
// of the way in file dialogs).
std::FILE* createTempBeside(const fs::path& target, fs::path& tmp, int& err) {
    std::random_device rd;
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    for (int attempt = 0; attempt < 16; ++attempt) {
        char name[48];
        std::snprintf(name, sizeof name, ".zyr250-save-%08x.tmp", static_cast<unsigned>(rd()));
        tmp = dir / name;
        errno = 0;
        std::FILE* f = openFile(tmp, "wbx");
        if (f) return f;
        err = errno;
        if (err != EEXIST) return nullptr;
    }
    return nullptr;
}

// Makes the rename itself durable: the folder's entry is synced too (best effort).
void syncFolder([[maybe_unused]] const fs::path& dir) {
#ifndef _WIN32
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#endif
}

} // namespace

AtomicWriteResult writeFileAtomic(const fs::path& requested, std::string_view bytes) {
    fs::path target = requested;
    std::error_code ec;
    // Write through a symbolic link to the file it names (also one that does not exist
    // yet), keeping the link.
    for (int hops = 0; fs::is_symlink(fs::symlink_status(target, ec)); ++hops) {
        const fs::path next = fs::read_symlink(target, ec);
        if (ec || hops == 40)
            return failure("the symbolic link cannot be followed" +
                           (ec ? " (" + ec.message() + ")" : std::string()));
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    const auto st = fs::status(target, ec);
    const bool exists = fs::exists(st);
    if (exists && fs::is_directory(st)) return failure("it is a folder");
    if (exists && !fs::is_regular_file(st)) return failure("it is not a regular file");
    if (exists) {
        // A read-only file is refused: renaming over it would replace it silently, even
        // where the folder is writable (and for an administrator, who may write anything).
        if ((st.permissions() & (fs::perms::owner_write | fs::perms::group_write |
                                 fs::perms::others_write)) == fs::perms::none)
            return failure("the file is read-only");
        errno = 0;
        std::FILE* probe = openFile(target, "ab");
        if (!probe) return failure(errnoText(errno));
        std::fclose(probe);
    }

    fs::path tmp;
    int err = 0;
    std::FILE* f = createTempBeside(target, tmp, err);
    if (!f) return failure(errnoText(err));
    auto fail = [&](const std::string& reason) {
        std::error_code rec;
        fs::remove(tmp, rec);
        return failure(reason);
    };
    errno = 0;
    const std::size_t written = bytes.empty() ? 0 : std::fwrite(bytes.data(), 1, bytes.size(), f);
    int werr = errno;
    bool good = written == bytes.size();
    if (good && std::fflush(f) != 0) {
        good = false;
        werr = errno;
    }
#ifdef _WIN32
    if (good && _commit(_fileno(f)) != 0) {
        good = false;
        werr = errno;
    }
#else
    if (good && ::fsync(fileno(f)) != 0) {
        good = false;
        werr = errno;
    }
#endif
    if (std::fclose(f) != 0 && good) {
        good = false;
        werr = errno;
    }
    if (!good) return fail(errnoText(werr));
    if (exists) {
        std::error_code pec;
        fs::permissions(tmp, st.permissions(), fs::perm_options::replace, pec);
    }
    fs::rename(tmp, target, ec);
    if (ec) return fail(ec.message());
    syncFolder(target.parent_path());
    return {};
}

bool readFileCapped(const fs::path& path, std::size_t limit, std::string& data, bool& tooLarge) {
    tooLarge = false;
    data.clear();
    std::error_code dec;
    if (fs::is_directory(path, dec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) return false;
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (!ec && size > limit) {
        tooLarge = true;
        return true;
    }
    if (!ec) data.reserve(static_cast<std::size_t>(size));
    char buf[65536];
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        data.append(buf, static_cast<std::size_t>(in.gcount()));
        if (data.size() > limit) {
            tooLarge = true;
            data.clear();
            return true;
        }
    }
    return !in.bad();
}

} // namespace zyr
