#include "store/memfile.h"

#include <array>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/atomicfile.h"
#include "store/textutil.h"

namespace zyr {

namespace fs = std::filesystem;

// ---- writer ------------------------------------------------------------------------------

namespace {

// Appends `,"v"` for each value: the quoted list L(...) of the layout, comma first. A double
// quote inside the value is written twice (the reader takes `""` inside a quoted field as
// one quote); values without one are written exactly as before.
void appendQuoted(std::string& o, const std::string& v) {
    o += ",\"";
    if (v.find('"') == std::string::npos) {
        o += v;
    } else {
        for (char c : v) {
            if (c == '"') o += '"';
            o += c;
        }
    }
    o += '"';
}

void appendLineEnd(std::string& o) {
    o += "\r\n";
}

} // namespace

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
            for (int f = FFrequency; f <= FComments; ++f)
                appendQuoted(o, rec[f]);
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
        for (int f = 1; f <= 5; ++f)
            appendQuoted(o, s.cell(kSearchBank, i, f));
        appendLineEnd(o);
    }
    // 6: trunk ID rows 0..99 of each bank
    for (int b = 0; b < kChannelBanks; ++b)
        for (int r = 0; r < 100; ++r) {
            o += "TD" + std::to_string(r + 100 * b) + ' ';
            for (const auto& v : s.trunkIdTable[b][r])
                appendQuoted(o, v);
            appendLineEnd(o);
        }
    // 7: ID list names
    for (int b = 0; b < kChannelBanks; ++b) {
        o += "TID" + std::to_string(b) + ' ';
        for (const auto& v : s.idListNames[b])
            appendQuoted(o, v);
        appendLineEnd(o);
    }
    // 8: trunk system info
    for (int b = 0; b < kChannelBanks; ++b) {
        o += "TSI" + std::to_string(b) + ' ';
        for (const auto& v : s.trunkSystemInfo[b])
            appendQuoted(o, v);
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
            for (const auto& v : s.trunkBankSettings[b][k])
                appendQuoted(o, v);
            appendLineEnd(o);
        }
    // 11: search bank data; fields 5..9 are written empty
    for (int sb = 0; sb < 10; ++sb) {
        o += "#$SD" + std::to_string(sb);
        for (int f = 0; f < 10; ++f)
            appendQuoted(o, f < 5 ? s.searchBankData[sb][f] : "");
        appendLineEnd(o);
    }
    // 12, 13: active banks
    o += "#$LKM";
    for (int v : s.activeScanBanks)
        appendQuoted(o, std::to_string(v));
    appendLineEnd(o);
    o += "#$LKS";
    for (int v : s.activeSearchBanks)
        appendQuoted(o, std::to_string(v));
    appendLineEnd(o);
    // 14: FIPS codes
    o += "FIPS";
    for (const auto& v : s.fipsCodes)
        appendQuoted(o, v);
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

MemIoResult saveFailure(const fs::path& target, const std::string& reason) {
    MemIoResult r;
    r.ok = false;
    r.path = target;
    r.message = "Could not save " + target.string() + ": " + reason;
    return r;
}

MemIoResult writeFileSafely(const fs::path& target, const std::string& bytes) {
    const AtomicWriteResult w = writeFileAtomic(target, bytes);
    if (!w) return saveFailure(target, w.reason);
    MemIoResult r;
    r.path = target;
    return r;
}

} // namespace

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

MemIoResult writeBackup(const BankStore& store, const fs::path& backupFolder, const std::tm& when,
                        const MemSaveOptions& opt) {
    const fs::path dir = backupFolder / "backup";
    std::error_code ec;
    fs::create_directories(dir, ec);
    const fs::path target = dir / backupFileName(when);
    if (ec && !fs::is_directory(dir)) return saveFailure(target, ec.message());
    return writeFileSafely(target, memFileText(store, opt));
}

// ---- reader ------------------------------------------------------------------------------

namespace {

// A failed read: the classic run-time error number (62 input past end of file, 6 overflow,
// 13 a line that is not the one the layout has at that place) and, in plain words, why.
struct ReadError {
    int number;
    std::string reason;
    int line = 0; // physical line number (1-based); 0: after the last line
};

// One line of the file with its physical number and whether a line end followed it.
struct Line {
    std::string_view text;
    int number = 0;
    bool terminated = false;
};

// The file cut into lines. CR LF, LF CR, a lone CR and a lone LF each end a line, and blank
// lines (nothing but blanks and tabs) are passed over, so that neither foreign line ends nor
// an inserted empty line can move a record to another place.
class LineReader {
public:
    explicit LineReader(std::string_view data) : m_d(data) {}

    /// True when nothing at all is left (not even a blank line).
    bool atEnd() const { return m_pos >= m_d.size(); }

    /// The next line that is not blank; error 62 at the end of the file. `what` names the
    /// record expected there, for the message.
    Line next(const std::string& what) {
        Line l;
        while (read(l))
            if (!isBlank(l.text)) return l;
        throw ReadError{62, "where " + what + " should begin", 0};
    }

    /// True when a non-blank line follows.
    bool moreLines() const {
        LineReader copy = *this;
        Line l;
        while (copy.read(l))
            if (!isBlank(l.text)) return true;
        return false;
    }

    int lastLine() const { return m_line; }

private:
    static bool isBlank(std::string_view t) {
        for (char c : t)
            if (c != ' ' && c != '\t') return false;
        return true;
    }

    bool read(Line& l) {
        if (m_pos >= m_d.size()) return false;
        const std::size_t start = m_pos;
        while (m_pos < m_d.size() && m_d[m_pos] != '\r' && m_d[m_pos] != '\n')
            ++m_pos;
        l.text = m_d.substr(start, m_pos - start);
        l.number = ++m_line;
        l.terminated = m_pos < m_d.size();
        if (m_pos < m_d.size()) {
            const char first = m_d[m_pos++];
            const char pair = first == '\r' ? '\n' : '\r';
            // The other half of a CR LF or LF CR pair; an LF CR is only a pair when the CR
            // does not begin a CR LF of its own.
            if (m_pos < m_d.size() && m_d[m_pos] == pair &&
                !(pair == '\r' && m_pos + 1 < m_d.size() && m_d[m_pos + 1] == '\n'))
                ++m_pos;
        }
        return true;
    }

    std::string_view m_d;
    std::size_t m_pos = 0;
    int m_line = 0;
};

// The fields of one line by the classic sequential-input rules: leading blanks skipped; a
// quoted field ends at its closing quote (the rest up to the next comma is dropped), `""`
// inside it stands for one quote; an unquoted field ends at a comma; the line end ends any
// field. A comma at the very end of the file opens no further field.
std::vector<std::string> splitFields(std::string_view t, bool terminated) {
    std::vector<std::string> fields;
    std::size_t i = 0;
    for (;;) {
        while (i < t.size() && t[i] == ' ')
            ++i;
        std::string value;
        if (i < t.size() && t[i] == '"') {
            ++i;
            for (; i < t.size(); ++i) {
                if (t[i] != '"') {
                    value += t[i];
                } else if (i + 1 < t.size() && t[i + 1] == '"') {
                    value += '"';
                    ++i;
                } else {
                    break;
                }
            }
            while (i < t.size() && t[i] != ',')
                ++i;
        } else {
            const std::size_t start = i;
            while (i < t.size() && t[i] != ',')
                ++i;
            value.assign(t.substr(start, i - start));
        }
        fields.push_back(std::move(value));
        if (i < t.size() && t[i] == ',') {
            ++i;
            if (i == t.size() && !terminated) break;
            continue;
        }
        break;
    }
    return fields;
}

// The loop positions reported by "Not a valid file! Line: ...".
struct LoopPos {
    int bank = 0;
    int row = 0;
    int field = 0;
};

// A field read into a 16-bit integer the way the classic reader does: the number the text
// starts with; out of range is run-time error 6 (overflow).
int readInteger(std::string_view text, const Line& line, const std::string& what) {
    const std::int64_t v = valInteger(text);
    if (v < -32768 || v > 32767)
        throw ReadError{6,
                        "the number \"" + std::string(text) + "\" in " + what + " is out of range",
                        line.number};
    return static_cast<int>(v);
}

// Reads the field line `what` that must begin with `prefix` (a channel line: the channel
// number `number`) and carry `count` fields in all, the prefix counted. `p.field` follows
// the fields as the classic loop does (one past the last at the end).
template <class Store>
void readFieldLine(LineReader& in, LoopPos& p, const std::string& what, std::string_view prefix,
                   int number, int count, Store store) {
    p.field = 0;
    const Line line = in.next(what);
    const std::vector<std::string> f = splitFields(line.text, line.terminated);
    const std::string head = trim(f[0]);
    const bool headOk =
        prefix.empty()
            ? !head.empty() && valInteger(head) == number &&
                  head.find_first_not_of("0123456789 ") == std::string::npos
            : head == std::string(prefix) + (number >= 0 ? std::to_string(number) : std::string());
    if (!headOk)
        throw ReadError{13,
                        "expected " + what + ", found a line beginning \"" +
                            std::string(line.text.substr(0, 24)) + "\"",
                        line.number};
    const int have = static_cast<int>(f.size());
    if (have < count) {
        p.field = have;
        if (!in.moreLines()) {
            // Cut off: what the line holds is kept, as the field-by-field reader would.
            for (p.field = 0; p.field < have; ++p.field)
                store(p.field, f[p.field], line);
            throw ReadError{62, "the file ends in the middle of " + what, line.number};
        }
        throw ReadError{13,
                        what + " has " + std::to_string(have) + " fields, " +
                            std::to_string(count) + " expected",
                        line.number};
    }
    if (have > count) {
        p.field = count;
        throw ReadError{13,
                        what + " has " + std::to_string(have) + " fields, " +
                            std::to_string(count) + " expected",
                        line.number};
    }
    for (p.field = 0; p.field < count; ++p.field)
        store(p.field, f[p.field], line);
}

// Reads the whole file, at most kMemFileLimit bytes; on failure fills `res`.
constexpr std::size_t kMemFileLimit = 8u << 20;

bool readWholeFile(const fs::path& path, std::string& data, MemIoResult& res) {
    std::error_code ec;
    const auto st = fs::status(path, ec);
    if (st.type() == fs::file_type::not_found) {
        res.ok = false;
        res.fileNotFound = true;
        res.message = "File not found: " + path.string() +
                      "\nThere is no file of that name; it may have been moved, renamed or "
                      "deleted.";
        return false;
    }
    bool tooLarge = false;
    if (fs::is_directory(st) || !readFileCapped(path, kMemFileLimit, data, tooLarge)) {
        res.ok = false;
        const bool noRead = (st.permissions() & (fs::perms::owner_read | fs::perms::group_read |
                                                 fs::perms::others_read)) == fs::perms::none;
        res.message = "Cannot open file: " + path.string() + "\n" +
                      (fs::is_directory(st) ? "It is a folder, not a file."
                       : noRead             ? "You have no permission to read it."
                                            : "The system could not read it.");
        return false;
    }
    if (tooLarge) {
        // No MEM file comes near this (a full one is about 200 kB): a device, a pipe or a
        // wrong file, refused before it fills the memory.
        res.ok = false;
        res.message = "File is too large to be a MEM file (more than 8 MB): " + path.string();
        return false;
    }
    return true;
}

// The twelve whole "#$BT" lines of the bank tags.
void readBankTags(LineReader& in, BankStore& s, LoopPos& p) {
    for (p.bank = 0; p.bank <= 11; ++p.bank) {
        const std::string_view line = in.next("bank tag line #$BT" + std::to_string(p.bank)).text;
        if (line.find("#$BT") == std::string_view::npos) continue;
        if (p.bank <= 9 && line.size() > 5)
            s.bankTags[p.bank] = line.substr(6);
        else if (p.bank >= 10 && line.size() > 6)
            s.bankTags[p.bank] = line.substr(7);
    }
}

void skipSearchRanges(LineReader& in, LoopPos& p) {
    for (p.bank = 0; p.bank < 10; ++p.bank)
        in.next("search range line SR" + std::to_string(p.bank));
}

// The "TD" lines: prefix + 5 fields for rows 0..99 of each bank.
void readTrunkIds(LineReader& in, BankStore& s, LoopPos& p) {
    for (p.bank = 0; p.bank <= 9; ++p.bank)
        for (p.row = 0; p.row <= 99; ++p.row) {
            const int n = p.row + 100 * p.bank;
            readFieldLine(in, p, "line TD" + std::to_string(n), "TD", n, kTrunkIdFields + 1,
                          [&](int f, const std::string& v, const Line&) {
                              if (f > 0) s.trunkIdTable[p.bank][p.row][f - 1] = v;
                          });
        }
}

// "TID" or "TSI" lines: prefix + 10 fields per bank.
void readTenPerBank(LineReader& in, std::array<std::array<std::string, 10>, 10>& dst, LoopPos& p,
                    const char* prefix) {
    for (p.bank = 0; p.bank <= 9; ++p.bank)
        readFieldLine(in, p, std::string("line ") + prefix + std::to_string(p.bank), prefix, p.bank,
                      11, [&](int f, const std::string& v, const Line&) {
                          if (f > 0) dst[p.bank][f - 1] = v;
                      });
}

// The whole "#$TT" lines: the trunk type is the 7th character.
void readTrunkTypes(LineReader& in, BankStore& s, LoopPos& p) {
    for (p.bank = 0; p.bank <= 9; ++p.bank) {
        const std::string_view line = in.next("trunk type line #$TT" + std::to_string(p.bank)).text;
        if (line.find("#$TT") != std::string_view::npos)
            s.trunkType[p.bank] = line.size() > 6 ? line.substr(6, 1) : std::string_view();
    }
}

// The "#$TBS" lines: prefix + `settings` fields per bank and row k.
void readTrunkBankSettings(LineReader& in, BankStore& s, LoopPos& p, int settings) {
    for (p.bank = 0; p.bank <= 9; ++p.bank)
        for (p.row = 0; p.row <= 2; ++p.row)
            readFieldLine(in, p, "line #$TBS" + std::to_string(p.bank), "#$TBS", p.bank,
                          settings + 1, [&](int f, const std::string& v, const Line&) {
                              if (f > 0) s.trunkBankSettings[p.bank][p.row][f - 1] = v;
                          });
}

// The "#$SD" lines: prefix, fields 0..4 kept, five discarded.
void readSearchBankData(LineReader& in, BankStore& s, LoopPos& p) {
    for (p.bank = 0; p.bank <= 9; ++p.bank)
        readFieldLine(in, p, "line #$SD" + std::to_string(p.bank), "#$SD", p.bank, 11,
                      [&](int f, const std::string& v, const Line&) {
                          if (f >= 1 && f <= 5) s.searchBankData[p.bank][f - 1] = v;
                      });
}

// One "#$LKM"/"#$LKS" line: prefix + ten integers.
void readActiveBanks(LineReader& in, std::array<int, 10>& dst, LoopPos& p, const char* prefix) {
    const std::string what = std::string("line ") + prefix;
    readFieldLine(in, p, what, prefix, -1, 11, [&](int f, const std::string& v, const Line& line) {
        if (f > 0) dst[f - 1] = readInteger(v, line, what);
    });
}

// The FIPS line and the ten "PRCH" lines.
void readFipsAndPriority(LineReader& in, BankStore& s, LoopPos& p) {
    readFieldLine(in, p, "line FIPS", "FIPS", -1, 17,
                  [&](int f, const std::string& v, const Line&) {
                      if (f > 0) s.fipsCodes[f - 1] = v;
                  });
    for (p.bank = 0; p.bank <= 9; ++p.bank) {
        const std::string what = "priority channel line PRCH" + std::to_string(p.bank);
        const Line line = in.next(what);
        const char pair[] = {'H', static_cast<char>('0' + p.bank), '\0'};
        const auto at = line.text.find(pair);
        if (at != std::string_view::npos)
            s.priorityChannels[p.bank] = readInteger(line.text.substr(at + 2), line, what);
    }
}

// The channel lines: `rows` rows of banks 0..9, `count` fields each (the number first).
void readChannels(LineReader& in, BankStore& s, LoopPos& p, int rows, int count) {
    for (p.bank = 0; p.bank <= 9; ++p.bank)
        for (p.row = 1; p.row <= rows; ++p.row) {
            const int n = p.row + 100 * p.bank;
            readFieldLine(
                in, p, "channel " + std::to_string(n), {}, n, count,
                [&](int f, const std::string& v, const Line&) { s.cell(p.bank, p.row, f) = v; });
        }
}

// The single blank line after the channels (passed over by the line reader itself; only
// the end of the file is an error here).
void readBlankLine(LineReader& in) {
    if (in.atEnd()) throw ReadError{62, "where the bank tags should begin", 0};
}

// The version text of the header line: its first field, the rest of the line (a notice
// that holds a comma) ignored.
std::string headerField(LineReader& in) {
    const Line l = in.next("the header");
    return splitFields(l.text, l.terminated)[0];
}

std::string notValidMessage(const fs::path& path, const LoopPos& p, const ReadError& e,
                            int lastLine) {
    std::string m = "Not a valid file! Line: " + std::to_string(p.bank) + " / " +
                    std::to_string(p.row) + " / " + std::to_string(p.field) +
                    " Error: " + std::to_string(e.number);
    m += "\n" + path.string();
    if (e.line > 0)
        m += ", line " + std::to_string(e.line) + ": " + e.reason + ".";
    else if (lastLine > 0)
        m += " ends after line " + std::to_string(lastLine) + ", " + e.reason + ".";
    else
        m += " is empty.";
    return m;
}

MemIoResult partialFailure(BankStore& store, MemIoResult res, const fs::path& path,
                           const LoopPos& p, const ReadError& e, int lastLine) {
    res.ok = false;
    res.partial = true;
    res.message = notValidMessage(path, p, e, lastLine);
    res.line = e.line > 0 ? e.line : lastLine + 1;
    store.fileName = "Untitled";
    store.dirty = false;
    return res;
}

} // namespace

MemIoResult loadMem(BankStore& store, const fs::path& path) {
    MemIoResult res;
    std::string data;
    if (!readWholeFile(path, data, res)) return res;
    return loadMemText(store, data, path);
}

MemIoResult loadMemText(BankStore& store, std::string_view data, const fs::path& path) {
    MemIoResult res;
    LineReader in(data);
    LoopPos p;
    try {
        // The version is taken from the first field; the last match wins.
        const std::string first = headerField(in);
        static const struct {
            const char* magic;
            int version;
            const char* text;
        } magics[] = {{"ZYR250 MEM V1.00", 1, "V1.00"},
                      {"ZYR250 MEM V1.01", 2, "V1.01"},
                      {"ZYR250 MEM V1.02", 2, "V1.02"}};
        for (const auto& m : magics)
            if (first.find(m.magic) != std::string::npos) {
                res.version = m.version;
                res.versionText = m.text;
            }
        if (res.version == 0) {
            res.ok = false;
            res.message = "File is not compatible with this version.\n" + path.string() +
                          " does not begin with a ZYR250 MEM header (V1.00, V1.01 or V1.02).";
            return res;
        }
        // Banks 0..11 cleared: the Dummy bank and the search ranges are not read back.
        store.clearChannelBanksForLoad();
        // 14 fields per channel line: the number into field 0, fields 1..12, Comments.
        readChannels(in, store, p, 100, 14);
        readBlankLine(in);
        // Bank tags; the search range lines are skipped.
        readBankTags(in, store, p);
        skipSearchRanges(in, p);
        readTrunkIds(in, store, p);
        readTenPerBank(in, store.idListNames, p, "TID");
        readTenPerBank(in, store.trunkSystemInfo, p, "TSI");
        readTrunkTypes(in, store, p);
        readTrunkBankSettings(in, store, p, 8);
        readSearchBankData(in, store, p);
        readActiveBanks(in, store.activeScanBanks, p, "#$LKM");
        readActiveBanks(in, store.activeSearchBanks, p, "#$LKS");
        // V1.01/V1.02 only; V1.00 leaves FIPS codes and priority channels alone.
        if (res.version >= 2) readFipsAndPriority(in, store, p);
    } catch (const ReadError& e) {
        return partialFailure(store, std::move(res), path, p, e, in.lastLine());
    }
    store.fileName = path.string();
    store.dirty = false;
    return res;
}

MemIoResult loadMem780(BankStore& store, const fs::path& path) {
    MemIoResult res;
    std::string data;
    if (!readWholeFile(path, data, res)) return res;
    return loadMem780Text(store, data, path);
}

MemIoResult loadMem780Text(BankStore& store, std::string_view data, const fs::path& path) {
    MemIoResult res;
    LineReader in(data);
    LoopPos p;
    try {
        const std::string first = headerField(in);
        if (first.find("780") == std::string::npos) {
            res.ok = false;
            res.message = "This is not an ZYR780 file! For ZYR250 mem files select FILE _ OPEN\n" +
                          path.string() + " does not begin with a ZYR780 MEM header.";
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
            if (first.find(v.text) != std::string::npos) {
                res.version = v.version;
                res.versionText = v.text;
            }
        if (res.version == 0) {
            res.ok = false;
            res.message = "File is not compatible.\n" + path.string() +
                          " is a ZYR780 file of a version this program does not read (it reads "
                          "V1.00 to V1.07).";
            return res;
        }
        const int v = res.version;
        store.clearChannelBanksForLoad();
        readChannels(in, store, p, 50, v == 7 ? FComments + 1 : FStep + 1);
        if (v > 1) {
            readBlankLine(in);
            readBankTags(in, store, p);
        }
        if (v > 2) {
            skipSearchRanges(in, p);
            readTrunkIds(in, store, p);
            readTenPerBank(in, store.idListNames, p, "TID");
        }
        if (v > 3) {
            readTenPerBank(in, store.trunkSystemInfo, p, "TSI");
            readTrunkTypes(in, store, p);
            readTrunkBankSettings(in, store, p, v == 4 ? 3 : 8);
        }
        if (v > 5) readSearchBankData(in, store, p);
        if (v > 6) {
            readActiveBanks(in, store.activeScanBanks, p, "#$LKM");
            readActiveBanks(in, store.activeSearchBanks, p, "#$LKS");
        }
    } catch (const ReadError& e) {
        return partialFailure(store, std::move(res), path, p, e, in.lastLine());
    }
    store.fileName = "Untitled";
    store.dirty = false;
    return res;
}

} // namespace zyr
