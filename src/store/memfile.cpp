#include "store/memfile.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string_view>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "store/textutil.h"

namespace zyr {

namespace fs = std::filesystem;

// ---- writer ------------------------------------------------------------------------------

namespace {

// Appends `,"v"` for each value: the quoted list L(...) of the layout, comma first.
void appendQuoted(std::string& o, const std::string& v) {
    o += ",\"";
    o += v;
    o += '"';
}

void appendLineEnd(std::string& o) { o += "\r\n"; }

}  // namespace

std::string memFileText(const BankStore& s, const MemSaveOptions& opt) {
    std::string o;
    o.reserve(200000);
    // 1: header
    o += kMemHeader;
    appendLineEnd(o);
    // 2: channel lines N,"f1",...,"f12","f13"
    for (int b = 0; b < kChannelBanks; ++b)
        for (int r = 1; r <= kRowsPerBank; ++r) {
            o += std::to_string(r + 100 * b);
            const ChannelRecord& rec = s.row(b, r);
            for (int f = FFrequency; f <= FComments; ++f) appendQuoted(o, rec[f]);
            appendLineEnd(o);
        }
    // 3: a single blank
    o += ' ';
    appendLineEnd(o);
    // 4: bank tags
    for (int i = 0; i < 12; ++i) {
        o += "#$BT" + std::to_string(i) + ' ';
        o += opt.saveNames ? s.bankTags[i] : std::string("None");
        appendLineEnd(o);
    }
    // 5: search ranges (bank 11 rows 0..9 fields 1..5)
    for (int i = 0; i < 10; ++i) {
        o += "SR" + std::to_string(i) + ' ';
        for (int f = 1; f <= 5; ++f) appendQuoted(o, s.cell(kSearchBank, i, f));
        appendLineEnd(o);
    }
    // 6: trunk ID rows 0..99 of each bank
    for (int b = 0; b < kChannelBanks; ++b)
        for (int r = 0; r < 100; ++r) {
            o += "TD" + std::to_string(r + 100 * b) + ' ';
            for (const auto& v : s.trunkIdTable[b][r]) appendQuoted(o, v);
            appendLineEnd(o);
        }
    // 7: ID list names
    for (int b = 0; b < kChannelBanks; ++b) {
        o += "TID" + std::to_string(b) + ' ';
        for (const auto& v : s.idListNames[b]) appendQuoted(o, v);
        appendLineEnd(o);
    }
    // 8: trunk system info
    for (int b = 0; b < kChannelBanks; ++b) {
        o += "TSI" + std::to_string(b) + ' ';
        for (const auto& v : s.trunkSystemInfo[b]) appendQuoted(o, v);
        appendLineEnd(o);
    }
    // 9: trunk types
    for (int b = 0; b < kChannelBanks; ++b) {
        o += "#$TT" + std::to_string(b) + ' ';
        o += s.trunkType[b];
        appendLineEnd(o);
    }
    // 10: trunk bank settings
    for (int b = 0; b < kChannelBanks; ++b)
        for (int k = 0; k < 3; ++k) {
            o += "#$TBS" + std::to_string(b);
            for (const auto& v : s.trunkBankSettings[b][k]) appendQuoted(o, v);
            appendLineEnd(o);
        }
    // 11: search bank data; fields 5..9 are written empty
    for (int sb = 0; sb < 10; ++sb) {
        o += "#$SD" + std::to_string(sb);
        for (int f = 0; f < 10; ++f) appendQuoted(o, f < 5 ? s.searchBankData[sb][f] : "");
        appendLineEnd(o);
    }
    // 12, 13: active banks
    o += "#$LKM";
    for (int v : s.activeScanBanks) appendQuoted(o, std::to_string(v));
    appendLineEnd(o);
    o += "#$LKS";
    for (int v : s.activeSearchBanks) appendQuoted(o, std::to_string(v));
    appendLineEnd(o);
    // 14: FIPS codes
    o += "FIPS";
    for (const auto& v : s.fipsCodes) appendQuoted(o, v);
    appendLineEnd(o);
    // 15: priority channels
    for (int b = 0; b < kChannelBanks; ++b) {
        o += "PRCH" + std::to_string(b) + ' ' + std::to_string(s.priorityChannels[b]);
        appendLineEnd(o);
    }
    return o;
}

fs::path memSavePath(const fs::path& path) {
    const std::string p = path.string();
    if (p.size() == 4 && p[0] == '.') return fs::path("bc250" + p);
    return path;
}

namespace {

// fopen on a path, wide on Windows so that any file name works.
std::FILE* openFile(const fs::path& p, const char* mode) {
#ifdef _WIN32
    std::wstring wmode(mode, mode + std::strlen(mode));
    return ::_wfopen(p.c_str(), wmode.c_str());
#else
    return std::fopen(p.c_str(), mode);
#endif
}

std::string errnoText(int err) {
    const char* t = std::strerror(err);
    return t ? std::string(t) : "error " + std::to_string(err);
}

MemIoResult saveFailure(const fs::path& target, const std::string& reason) {
    MemIoResult r;
    r.ok = false;
    r.path = target;
    r.message = "Could not save " + target.string() + ": " + reason;
    return r;
}

// Creates a fresh temporary file beside `target` (exclusive create; short name so a long
// target name cannot push it past the file system's limit).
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

// The temp-file-and-rename write of the whole file.
MemIoResult writeFileSafely(const fs::path& requested, const std::string& bytes) {
    fs::path target = requested;
    std::error_code ec;
    // Write through a symbolic link to the file it names, keeping the link.
    if (fs::is_symlink(fs::symlink_status(target, ec))) {
        const fs::path real = fs::weakly_canonical(target, ec);
        if (!ec) target = real;
    }
    const auto st = fs::status(target, ec);
    const bool exists = fs::exists(st);
    if (exists && fs::is_directory(st)) return saveFailure(requested, "it is a folder");
    if (exists) {
        // A file the user may not write (read-only) is refused, as opening it would be;
        // renaming over it would otherwise silently replace it.
        errno = 0;
        std::FILE* probe = openFile(target, "ab");
        if (!probe) return saveFailure(requested, errnoText(errno));
        std::fclose(probe);
    }

    fs::path tmp;
    int err = 0;
    std::FILE* f = createTempBeside(target, tmp, err);
    if (!f) return saveFailure(requested, errnoText(err));
    auto fail = [&](const std::string& reason) {
        std::error_code rec;
        fs::remove(tmp, rec);
        return saveFailure(requested, reason);
    };
    errno = 0;
    const std::size_t written = std::fwrite(bytes.data(), 1, bytes.size(), f);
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
    if (!good) return fail(werr ? errnoText(werr) : "write error");
    if (exists) {
        std::error_code pec;
        fs::permissions(tmp, st.permissions(), fs::perm_options::replace, pec);
    }
    fs::rename(tmp, target, ec);
    if (ec) return fail(ec.message());
    MemIoResult r;
    r.path = requested;
    return r;
}

}  // namespace

MemIoResult saveMem(BankStore& store, const fs::path& path, const MemSaveOptions& opt) {
    const fs::path target = memSavePath(path);
    MemIoResult r = writeFileSafely(target, memFileText(store, opt));
    if (r.ok && opt.clearDirty) store.dirty = false;
    return r;
}

std::string backupFileName(const std::tm& when) {
    char buf[64];
    if (std::strftime(buf, sizeof buf, "%Y-%m-%d_%H:%M:%S", &when) == 0) buf[0] = '\0';
    std::string name = std::string(buf) + " membackup.mem";
    for (auto& c : name)
        if (c == ':' || c == '/' || c == '\\') c = '_';
    return name;
}

MemIoResult writeBackup(const BankStore& store, const fs::path& backupFolder,
                        const std::tm& when, const MemSaveOptions& opt) {
    const fs::path dir = backupFolder / "backup";
    std::error_code ec;
    fs::create_directories(dir, ec);
    const fs::path target = dir / backupFileName(when);
    if (ec && !fs::is_directory(dir)) return saveFailure(target, ec.message());
    return writeFileSafely(target, memFileText(store, opt));
}

// ---- reader ------------------------------------------------------------------------------

namespace {

// A failed read: the classic run-time error number (62 input past end of file, 6 overflow).
struct ReadError {
    int number;
};

// The classic sequential-input reader over the whole file: field reads ("Input #") and
// whole-line reads ("Line Input #"). CR LF, CR and LF all end a line.
class SequentialReader {
public:
    explicit SequentialReader(std::string_view data) : m_d(data) {}

    // One field: leading blanks skipped; a quoted field ends at its closing quote (the rest
    // up to the delimiter is dropped), an unquoted one at a comma or the line end; the line
    // end also ends a quoted field that lacks its closing quote. The delimiter is consumed.
    // The field is returned as a view into the data (valid while the reader lives).
    std::string_view field() {
        if (m_pos >= m_d.size()) throw ReadError{62};
        while (m_pos < m_d.size() && m_d[m_pos] == ' ') ++m_pos;
        std::string_view value;
        if (m_pos < m_d.size() && m_d[m_pos] == '"') {
            const std::size_t start = ++m_pos;
            m_pos = scanTo(kQuote | kLineEnd);
            value = m_d.substr(start, m_pos - start);
            if (m_pos < m_d.size() && m_d[m_pos] == '"')
                m_pos = scanTo(kComma | kLineEnd, m_pos + 1);
        } else {
            const std::size_t start = m_pos;
            m_pos = scanTo(kComma | kLineEnd);
            value = m_d.substr(start, m_pos - start);
        }
        if (m_pos < m_d.size() && m_d[m_pos] == ',')
            ++m_pos;
        else
            skipLineEnd();
        return value;
    }

    // The rest of the current line, without its line end.
    std::string_view line() {
        if (m_pos >= m_d.size()) throw ReadError{62};
        const std::size_t start = m_pos;
        m_pos = scanTo(kLineEnd);
        const std::string_view value = m_d.substr(start, m_pos - start);
        skipLineEnd();
        return value;
    }

private:
    // Characters that end a scan, as bits of a mask.
    enum Stop : unsigned char { kLineEnd = 1, kComma = 2, kQuote = 4 };
    static constexpr std::array<unsigned char, 256> kStops = [] {
        std::array<unsigned char, 256> t{};
        t['\r'] = t['\n'] = kLineEnd;
        t[','] = kComma;
        t['"'] = kQuote;
        return t;
    }();

    // Position of the first character of a `mask` class from `from` (default: the current
    // position) on, or the end of the data.
    std::size_t scanTo(unsigned mask, std::size_t from = std::string_view::npos) const {
        std::size_t i = from == std::string_view::npos ? m_pos : from;
        while (i < m_d.size() && !(kStops[static_cast<unsigned char>(m_d[i])] & mask)) ++i;
        return i;
    }

    void skipLineEnd() {
        if (m_pos < m_d.size() && m_d[m_pos] == '\r') {
            ++m_pos;
            if (m_pos < m_d.size() && m_d[m_pos] == '\n') ++m_pos;
        } else if (m_pos < m_d.size() && m_d[m_pos] == '\n') {
            ++m_pos;
        }
    }

    std::string_view m_d;
    std::size_t m_pos = 0;
};

// The loop positions reported by "Not a valid file! Line: ...".
struct LoopPos {
    int bank = 0;
    int row = 0;
    int field = 0;
};

// A field read into a 16-bit integer the way the classic reader does: the number the text
// starts with; out of range is run-time error 6 (overflow).
int readInteger(std::string_view text) {
    const std::int64_t v = valInteger(text);
    if (v < -32768 || v > 32767) throw ReadError{6};
    return static_cast<int>(v);
}

std::string notValidMessage(const LoopPos& p, int err) {
    return "Not a valid file! Line: " + std::to_string(p.bank) + " / " + std::to_string(p.row) +
           " / " + std::to_string(p.field) + " Error: " + std::to_string(err);
}

// Reads the whole file; on failure fills `res` (store untouched).
bool readWholeFile(const fs::path& path, std::string& data, MemIoResult& res) {
    std::error_code ec;
    const auto st = fs::status(path, ec);
    if (st.type() == fs::file_type::not_found) {
        res.ok = false;
        res.fileNotFound = true;
        res.message = "File not found: " + path.string();
        return false;
    }
    std::ifstream in;
    if (fs::exists(st) && !fs::is_directory(st)) in.open(path, std::ios::binary);
    if (!in.is_open() || !in) {
        res.ok = false;
        res.message = "Cannot open file: " + path.string();
        return false;
    }
    std::error_code sec;
    const auto size = fs::file_size(path, sec);
    if (!sec) data.reserve(static_cast<std::size_t>(size));
    char buf[65536];
    while (in.read(buf, sizeof buf) || in.gcount() > 0)
        data.append(buf, static_cast<std::size_t>(in.gcount()));
    if (in.bad()) {
        res.ok = false;
        res.message = "Cannot open file: " + path.string();
        return false;
    }
    return true;
}

// The twelve whole "#$BT" lines of the bank tags.
void readBankTags(SequentialReader& in, BankStore& s, LoopPos& p) {
    for (p.bank = 0; p.bank <= 11; ++p.bank) {
        const std::string_view line = in.line();
        if (line.find("#$BT") == std::string_view::npos) continue;
        if (p.bank <= 9 && line.size() > 5)
            s.bankTags[p.bank] = line.substr(6);
        else if (p.bank >= 10 && line.size() > 6)
            s.bankTags[p.bank] = line.substr(7);
    }
}

void skipLines(SequentialReader& in, LoopPos& p, int count) {
    for (p.bank = 0; p.bank < count; ++p.bank) in.line();
}

// The "TD" lines: prefix + 5 fields for rows 0..99 of each bank.
void readTrunkIds(SequentialReader& in, BankStore& s, LoopPos& p) {
    for (p.bank = 0; p.bank <= 9; ++p.bank)
        for (p.row = 0; p.row <= 99; ++p.row)
            for (p.field = 0; p.field <= kTrunkIdFields; ++p.field) {
                const std::string_view v = in.field();
                if (p.field > 0) s.trunkIdTable[p.bank][p.row][p.field - 1] = v;
            }
}

// "TID" or "TSI" lines: prefix + 10 fields per bank.
void readTenPerBank(SequentialReader& in, std::array<std::array<std::string, 10>, 10>& dst,
                    LoopPos& p) {
    for (p.bank = 0; p.bank <= 9; ++p.bank)
        for (p.field = 0; p.field <= 10; ++p.field) {
            const std::string_view v = in.field();
            if (p.field > 0) dst[p.bank][p.field - 1] = v;
        }
}

// The whole "#$TT" lines: the trunk type is the 7th character.
void readTrunkTypes(SequentialReader& in, BankStore& s, LoopPos& p) {
    for (p.bank = 0; p.bank <= 9; ++p.bank) {
        const std::string_view line = in.line();
        if (line.find("#$TT") != std::string_view::npos)
            s.trunkType[p.bank] = line.size() > 6 ? line.substr(6, 1) : std::string_view();
    }
}

// The "#$TBS" lines: prefix + `settings` fields per bank and row k.
void readTrunkBankSettings(SequentialReader& in, BankStore& s, LoopPos& p, int settings) {
    for (p.bank = 0; p.bank <= 9; ++p.bank)
        for (p.row = 0; p.row <= 2; ++p.row)
            for (p.field = 0; p.field <= settings; ++p.field) {
                const std::string_view v = in.field();
                if (p.field > 0) s.trunkBankSettings[p.bank][p.row][p.field - 1] = v;
            }
}

// The "#$SD" lines: prefix, fields 0..4 kept, five discarded.
void readSearchBankData(SequentialReader& in, BankStore& s, LoopPos& p) {
    for (p.bank = 0; p.bank <= 9; ++p.bank)
        for (p.field = 0; p.field <= 10; ++p.field) {
            const std::string_view v = in.field();
            if (p.field >= 1 && p.field <= 5) s.searchBankData[p.bank][p.field - 1] = v;
        }
}

// One "#$LKM"/"#$LKS" line: prefix + ten integers.
void readActiveBanks(SequentialReader& in, std::array<int, 10>& dst, LoopPos& p) {
    for (p.field = 0; p.field <= 10; ++p.field) {
        const std::string_view v = in.field();
        if (p.field > 0) dst[p.field - 1] = readInteger(v);
    }
}

// The FIPS line and the ten "PRCH" lines.
void readFipsAndPriority(SequentialReader& in, BankStore& s, LoopPos& p) {
    for (p.field = 0; p.field <= 16; ++p.field) {
        const std::string_view v = in.field();
        if (p.field > 0) s.fipsCodes[p.field - 1] = v;
    }
    for (p.bank = 0; p.bank <= 9; ++p.bank) {
        const std::string_view line = in.line();
        const char pair[] = {'H', static_cast<char>('0' + p.bank), '\0'};
        const auto at = line.find(pair);
        if (at != std::string_view::npos)
            s.priorityChannels[p.bank] = readInteger(line.substr(at + 2));
    }
}

MemIoResult partialFailure(BankStore& store, MemIoResult res, const LoopPos& p, int err) {
    res.ok = false;
    res.partial = true;
    res.message = notValidMessage(p, err);
    store.fileName = "Untitled";
    store.dirty = false;
    return res;
}

}  // namespace

MemIoResult loadMem(BankStore& store, const fs::path& path) {
    MemIoResult res;
    std::string data;
    if (!readWholeFile(path, data, res)) return res;
    SequentialReader in(data);
    LoopPos p;
    try {
        // The version is taken from the first field; the last match wins.
        const std::string_view first = in.field();
        static const struct {
            const char* magic;
            int version;
            const char* text;
        } magics[] = {{"ZYR250 MEM V1.00", 1, "V1.00"},
                      {"ZYR250 MEM V1.01", 2, "V1.01"},
                      {"ZYR250 MEM V1.02", 2, "V1.02"}};
        for (const auto& m : magics)
            if (first.find(m.magic) != std::string_view::npos) {
                res.version = m.version;
                res.versionText = m.text;
            }
        if (res.version == 0) {
            res.ok = false;
            res.message = "File is not compatible with this version.";
            return res;
        }
        // Banks 0..11 cleared: the Dummy bank and the search ranges are not read back.
        store.clearChannelBanksForLoad();
        // 14 fields per channel line: the number into field 0, fields 1..12, Comments.
        for (p.bank = 0; p.bank <= 9; ++p.bank)
            for (p.row = 1; p.row <= 100; ++p.row)
                for (p.field = 0; p.field <= 13; ++p.field)
                    store.cell(p.bank, p.row, p.field) = in.field();
        // The blank line.
        in.field();
        // Bank tags; the search range lines are skipped.
        readBankTags(in, store, p);
        skipLines(in, p, 10);
        readTrunkIds(in, store, p);
        readTenPerBank(in, store.idListNames, p);
        readTenPerBank(in, store.trunkSystemInfo, p);
        readTrunkTypes(in, store, p);
        readTrunkBankSettings(in, store, p, 8);
        readSearchBankData(in, store, p);
        readActiveBanks(in, store.activeScanBanks, p);
        readActiveBanks(in, store.activeSearchBanks, p);
        // V1.01/V1.02 only; V1.00 leaves FIPS codes and priority channels alone.
        if (res.version >= 2) readFipsAndPriority(in, store, p);
    } catch (const ReadError& e) {
        return partialFailure(store, std::move(res), p, e.number);
    }
    store.fileName = path.string();
    store.dirty = false;
    return res;
}

MemIoResult loadMem780(BankStore& store, const fs::path& path) {
    MemIoResult res;
    std::string data;
    if (!readWholeFile(path, data, res)) return res;
    SequentialReader in(data);
    LoopPos p;
    try {
        const std::string_view first = in.field();
        if (first.find("780") == std::string_view::npos) {
            res.ok = false;
            res.message = "This is not an ZYR780 file! For ZYR250 mem files select FILE _ OPEN";
            return res;
        }
        // Seven layouts for eight version texts: like the ZYR250's own V1.01/V1.02, the
        // newest text shares the layout of the one before it.
        static const struct {
            const char* text;
            int version;
        } versions[] = {{"V1.00", 1}, {"V1.01", 2}, {"V1.02", 3}, {"V1.03", 4},
                        {"V1.04", 5}, {"V1.05", 6}, {"V1.06", 7}, {"V1.07", 7}};
        for (const auto& v : versions)
            if (first.find(v.text) != std::string_view::npos) {
                res.version = v.version;
                res.versionText = v.text;
            }
        if (res.version == 0) {
            res.ok = false;
            res.message = "File is not compatible.";
            return res;
        }
        const int v = res.version;
        store.clearChannelBanksForLoad();
        const int lastField = v == 7 ? FComments : FStep;
        for (p.bank = 0; p.bank <= 9; ++p.bank)
            for (p.row = 1; p.row <= 50; ++p.row)
                for (p.field = 0; p.field <= lastField; ++p.field)
                    store.cell(p.bank, p.row, p.field) = in.field();
        if (v > 1) {
            in.field();
            readBankTags(in, store, p);
        }
        if (v > 2) {
            skipLines(in, p, 10);
            readTrunkIds(in, store, p);
            readTenPerBank(in, store.idListNames, p);
        }
        if (v > 3) {
            readTenPerBank(in, store.trunkSystemInfo, p);
            readTrunkTypes(in, store, p);
            readTrunkBankSettings(in, store, p, v == 4 ? 3 : 8);
        }
        if (v > 5) readSearchBankData(in, store, p);
        if (v > 6) {
            readActiveBanks(in, store.activeScanBanks, p);
            readActiveBanks(in, store.activeSearchBanks, p);
        }
    } catch (const ReadError& e) {
        return partialFailure(store, std::move(res), p, e.number);
    }
    store.fileName = "Untitled";
    store.dirty = false;
    return res;
}

}  // namespace zyr
