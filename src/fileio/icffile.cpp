/*
 * Parses Icom clone files and turns the IC-R2 channel memory into row writes. readIcf splits the
 * text into trimmed non-blank lines, takes the model line and the '#' header lines, checks each
 * data line and builds a binary image from the sound ones for the "#CD=" MD5 digest. It then
 * refuses other known models or too few lines before decoding 400 channels with decodeIcfChannel.
 * The planning functions read only the decoded channels of a file with ok set; damaged channels
 * become notes instead of stopping the import.
 */
#include "fileio/icffile.h"

#include <algorithm>

#include "fileio/md5.h"
#include "store/textutil.h"

namespace zyr::fileio {

namespace {

// -1 marks a non-hex character, which allHex relies on.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool allHex(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return hexValue(c) >= 0; });
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Callers pass only text already checked with allHex.
unsigned long hexNumber(std::string_view s) {
    unsigned long v = 0;
    for (const char c : s)
        v = v * 16 + static_cast<unsigned>(hexValue(c));
    return v;
}

// Known models whose memory layout is not the IC-R2's.
struct Model {
    const char* code;
    const char* name;
};
constexpr Model kModels[] = {
    {"32500001", "IC-R6"}, {"29700001", "IC-2820H"}, {"36200001", "ID-5100"},
    {"33220001", "ID-31"}, {"30660000", "IC-9x"},    {"28880000", "IC-9x"},
};

// Third and fourth decimals for the IC-R2's kHz digit, which carries the quarter-kHz steps
// of 6.25 and 12.5 kHz channels (1 = x1.25, 2 = x2.5, ...).
const char* quarterDecimals(char kHzDigit) {
    // Codes 4, 9 and non-digits return null, and the caller then copies the two characters as they
    // stand.
    switch (kHzDigit) {
    case '0':
        return "00";
    case '1':
        return "12";
    case '2':
        return "25";
    case '3':
        return "37";
    case '5':
        return "50";
    case '6':
        return "62";
    case '7':
        return "75";
    case '8':
        return "87";
    default:
        return nullptr;
    }
}

} // namespace

std::string icfModelName(std::string_view modelCode) {
    for (const Model& m : kModels)
        if (modelCode == m.code) return m.name;
    return {};
}

IcfChannel decodeIcfChannel(std::string_view line) {
    IcfChannel ch;
    // A line shorter than 38 characters or with a non-hex character among them comes back with
    // valid false.
    if (line.size() < 38) return ch;
    // at() takes the 1-based positions of the layout, so at(7) is line[6].
    const auto at = [&](int pos) { return line[static_cast<std::size_t>(pos - 1)]; };
    if (!allHex(line.substr(0, 38))) return ch;
    // "FFF" at positions 7..9 marks an empty channel: valid, with an empty frequency. Only
    // upper-case F matches.
    if (line.substr(6, 3) == "FFF") {
        ch.frequency.clear();
    } else {
        std::string f;
        // Positions 7..14 "01455000" give '0' (0 AND 3), "145", ".", "50", then kHz code '0'
        // becomes "00": "0145.5000". With 11..14 "0210" the code '1' makes the decimals "0212".
        f += static_cast<char>('0' + (hexValue(at(7)) & 3));
        f += line.substr(7, 3);
        f += '.';
        f += line.substr(10, 2);
        if (const char* q = quarterDecimals(at(13))) {
            f += q;
        } else {
            f += line.substr(12, 2);
        }
        // Hex letters pass allHex but cannot stand in a frequency, so such a line counts as
        // damaged.
        for (const char c : f)
            if (c != '.' && !isDigit(c)) return ch; // not a decimal frequency: damaged
        ch.frequency = f;
    }
    // Nibble 0..3 gives "0", 4..7 "1", 8..B "2"; C..F leave the mode empty.
    const char m = at(23);
    if (m >= '0' && m <= '3')
        ch.mode = "0";
    else if (m >= '4' && m <= '7')
        ch.mode = "1";
    else if ((m >= '8' && m <= '9') || m == 'A' || m == 'B' || m == 'a' || m == 'b')
        ch.mode = "2";
    static const char* const steps[10] = {"0", "0", "2", "3", "0", "2", "4", "2", "5", "6"};
    const char s = at(26);
    // A hex letter at position 26 leaves step empty, so the import keeps the row's step.
    if (isDigit(s)) ch.step = steps[s - '0'];
    // Positions 27..38 hold six bytes; each becomes exactly one character, which keeps the name
    // six characters long.
    for (int i = 0; i < 6; ++i) {
        const int b = hexValue(at(27 + 2 * i)) * 16 + hexValue(at(28 + 2 * i));
        // FF is the blank of unused name characters; control codes are no letters either.
        ch.name += (b == 0xFF || b < 32 || b == 0x7F || b == '"') ? ' ' : static_cast<char>(b);
    }
    ch.valid = true;
    return ch;
}

IcfFile readIcf(std::string_view bytes) {
    IcfFile f;
    std::vector<std::pair<int, std::string>> lines; // (source line, text)
    {
        int n = 0;
        std::size_t start = 0;
        while (start < bytes.size()) {
            // CR, LF and CR LF each end one line; n counts every line, blank ones too, so notes
            // name the source line.
            std::size_t end = bytes.find_first_of("\r\n", start);
            if (end == std::string_view::npos) end = bytes.size();
            ++n;
            std::string t = trim(bytes.substr(start, end - start));
            if (!t.empty()) lines.emplace_back(n, std::move(t));
            if (end < bytes.size() && bytes[end] == '\r' && end + 1 < bytes.size() &&
                bytes[end + 1] == '\n')
                ++end;
            start = end + 1;
        }
    }
    // The first non-blank line must be exactly eight hex digits, or the file is refused outright.
    if (lines.empty() || lines[0].second.size() != 8 || !allHex(lines[0].second)) {
        f.message = "Not a valid file!";
        return f;
    }
    f.model = toUpperLatin1(lines[0].second);
    std::string expectedDigest;
    std::size_t i = 1;
    // Header lines are only those directly after the model line; a later '#' line is reported as a
    // damaged data line.
    for (; i < lines.size() && lines[i].second[0] == '#'; ++i) {
        f.headerLines.push_back(lines[i].second);
        if (lines[i].second.rfind("#CD=", 0) == 0)
            expectedDigest = toUpperLatin1(lines[i].second.substr(4));
    }
    // The digest covers a model encoding and every data line as binary.
    std::string binary;
    {
        // modelByte(k) reads hex digits 2k..2k+1 of the model, and only the first two bytes are
        // used. For b0 = 0x1A the pushed bytes are 0x11 and 0xAA, later followed by 0x1A itself.
        const auto modelByte = [&](int k) {
            return static_cast<int>(
                hexNumber(std::string_view(f.model).substr(static_cast<std::size_t>(2 * k), 2)));
        };
        const int b0 = modelByte(0), b1 = modelByte(1);
        binary.push_back(static_cast<char>((b0 >> 4) * 0x11));
        binary.push_back(static_cast<char>((b0 & 15) * 0x11));
        binary.push_back(static_cast<char>((b1 >> 4) * 0x11));
        binary.push_back(static_cast<char>((b1 & 15) * 0x11));
        binary.push_back(static_cast<char>(b0));
        binary.push_back(static_cast<char>(b1));
    }
    unsigned long expectAddr = 0;
    bool first = true;
    for (; i < lines.size(); ++i) {
        const int src = lines[i].first;
        const std::string& text = lines[i].second;
        // slot is the 0-based index among data lines, used in the message; src is the source line.
        const int slot = static_cast<int>(f.dataLines.size());
        f.dataLines.push_back(text);
        // A length with remainder 6 modulo 8 takes a 4-digit address: 4 + 2 + 64 = 70 characters
        // gives 4, while 8 + 2 + 64 = 74 gives 8.
        const std::size_t aw = text.size() % 8 == 6 ? 4 : 8;
        const auto problem = [&](const std::string& why) {
            f.problems.push_back(
                {src, "Problem in datafile line: " + std::to_string(slot) + " (" + why + ")"});
        };
        if (text[0] == '#') {
            problem("a header line among the data");
            continue;
        }
        if (!allHex(text)) {
            problem("not hexadecimal");
            continue;
        }
        if (text.size() < aw + 2) {
            problem("truncated");
            continue;
        }
        const unsigned long addr = hexNumber(std::string_view(text).substr(0, aw));
        const unsigned long len = hexNumber(std::string_view(text).substr(aw, 2));
        const std::size_t have = text.size() - aw - 2;
        // A line with too few data digits is left out of the digest image.
        if (have < 2 * len) {
            problem("truncated: " + std::to_string(have / 2) + " of " + std::to_string(len) +
                    " bytes");
            continue;
        }
        // Extra digits are noted, but the line still enters the image with only its first len
        // bytes.
        if (have > 2 * len) problem("longer than its length field");
        // Each line should start where the last accepted one ended; a gap or overlap is only
        // noted.
        if (!first && addr != expectAddr) problem("address out of order");
        first = false;
        expectAddr = addr + len;
        // The address enters the image big-endian in its own width, followed by the length byte
        // and the data bytes.
        if (aw == 4) {
            binary.push_back(static_cast<char>(addr >> 8));
            binary.push_back(static_cast<char>(addr & 0xFF));
        } else {
            for (int k = 3; k >= 0; --k)
                binary.push_back(static_cast<char>((addr >> (8 * k)) & 0xFF));
        }
        binary.push_back(static_cast<char>(len));
        for (std::size_t k = 0; k < 2 * len; k += 2)
            binary.push_back(
                static_cast<char>(hexNumber(std::string_view(text).substr(aw + 2 + k, 2))));
    }
    // The digest is compared only when a "#CD=" line gave one; a mismatch refuses the whole file.
    if (!expectedDigest.empty() && md5Hex(binary) != expectedDigest) {
        f.message = "Not a valid file! (the check digest does not match the data)";
        return f;
    }
    // Checked after the digest, so a file for another model with a bad digest reports the digest.
    const std::string other = icfModelName(f.model);
    if (!other.empty()) {
        f.message =
            "This ICF file is for an " + other + "; only the IC-R2 channel layout can be imported.";
        return f;
    }
    // 8 banks of 50 need 400 data lines; lines beyond that are not decoded.
    if (f.dataLines.size() < static_cast<std::size_t>(kIcfBanks * kIcfChannelsPerBank)) {
        f.message = "Not a valid file! (" + std::to_string(f.dataLines.size()) +
                    " data lines, the channels need " +
                    std::to_string(kIcfBanks * kIcfChannelsPerBank) + ")";
        return f;
    }
    for (int k = 0; k < kIcfBanks; ++k)
        for (int c = 0; c < kIcfChannelsPerBank; ++c) {
            IcfChannel& ch = f.channels[static_cast<std::size_t>(k)][static_cast<std::size_t>(c)];
            const std::string& line =
                f.dataLines[static_cast<std::size_t>(kIcfChannelsPerBank * k + c)];
            ch = decodeIcfChannel(line);
            // Only lines of at least 38 characters that fail decoding get a note here.
            if (!ch.valid && line.size() >= 38)
                f.problems.push_back({0, "Bank " + std::string(1, static_cast<char>('A' + k)) +
                                             " channel " + std::to_string(c + 1) +
                                             ": frequency digits are not decimal"});
        }
    f.r2Layout = true;
    f.ok = true;
    return f;
}

IcfFile readIcfFile(const std::filesystem::path& path) {
    std::string bytes, message;
    if (!readFileCapped(path, 8u << 20, bytes, message)) {
        IcfFile f;
        f.message = message;
        return f;
    }
    return readIcf(bytes);
}

ImportPlan planIcfImport(const IcfFile& icf, int srcBank, int dstBank) {
    ImportPlan plan;
    // An unusable file gives an empty plan with a single note, readIcf's message when it has one.
    if (!icf.ok || !icf.r2Layout) {
        plan.skipped.push_back({0, icf.message.empty() ? "Not a valid file!" : icf.message});
        return plan;
    }
    if (srcBank < 0 || srcBank >= kIcfBanks || dstBank < 0 || dstBank > kDummyBank) {
        plan.skipped.push_back({0, "no such bank: nothing imported"});
        return plan;
    }
    for (int c = 0; c < kIcfChannelsPerBank; ++c) {
        const IcfChannel& ch =
            icf.channels[static_cast<std::size_t>(srcBank)][static_cast<std::size_t>(c)];
        // A damaged channel leaves its row alone; the note's number is the channel 1..50, counted
        // as "channel".
        if (!ch.valid) {
            plan.skipped.push_back({c + 1,
                                    "Bank " + std::string(1, static_cast<char>('A' + srcBank)) +
                                        ": damaged line, channel left as it was",
                                    "channel"});
            continue;
        }
        RowWrite w;
        w.bank = dstBank;
        w.row = c + 1;
        // An empty channel still writes an empty frequency and its blank name; the step is written
        // only when its code was known.
        w.fields = {{FFrequency, ch.frequency}, {FTag, ch.name}, {FMode, ch.mode}};
        if (!ch.step.empty()) w.fields.emplace_back(FStep, ch.step);
        plan.rows.push_back(std::move(w));
    }
    return plan;
}

// Bank k of the file goes to bank k. For an unusable file the first pass adds its one note and the
// loop stops, so the note is not repeated.
ImportPlan planIcfImportAll(const IcfFile& icf) {
    ImportPlan all;
    for (int k = 0; k < kIcfBanks; ++k) {
        ImportPlan p = planIcfImport(icf, k, k);
        all.rows.insert(all.rows.end(), p.rows.begin(), p.rows.end());
        all.skipped.insert(all.skipped.end(), p.skipped.begin(), p.skipped.end());
        if (!icf.ok) break;
    }
    return all;
}

} // namespace zyr::fileio
