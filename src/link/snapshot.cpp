/*
 * Keeps, per receiver, the last known wire image of each of the 1000 channels and stores it as a
 * text file in the program folder. channelImage turns a channel row into one comparable line. The
 * file is named by a 64-bit FNV-1a hash of the receiver identity. text() writes a header, the
 * identity and the known channels; parse() accepts a file only when both header lines match, and
 * load() falls back to an empty snapshot.
 */
#include "link/snapshot.h"

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "platform/atomicfile.h"
#include "platform/folders.h"
#include "store/frequency.h"
#include "store/textutil.h"
#include "store/valuetables.h"

namespace zyr {

namespace {

constexpr const char* kHeader = "ZYR250 SNAPSHOT 1";

// Any nonzero integer value becomes "1", so "1" and "2" give the same image.
std::string onOff(const std::string& v) {
    return valInteger(v) != 0 ? "1" : "0";
}

// A line break inside an identity or tag would split a file record, so breaks and tabs become
// spaces.
std::string oneLine(std::string s) {
    for (auto& ch : s)
        if (ch == '\r' || ch == '\n' || ch == '\t') ch = ' ';
    return s;
}

std::uint64_t fnv1a(const std::string& s) {
    std::uint64_t h = 1469598103934665603ULL;
    for (unsigned char ch : s) {
        h ^= ch;
        h *= 1099511628211ULL;
    }
    return h;
}

} // namespace

std::string channelImage(const ChannelRecord& rec, Family family) {
    const std::string f8 = wireFrequency(rec[FFrequency]);
    // An empty channel's image ignores every other field, so any two empty channels compare equal.
    if (f8 == "00000000") return "E";
    // Cut to 16 characters, with quotes turned to spaces and trailing spaces dropped: `AB"C  `
    // becomes `AB C`.
    std::string tag = leftStr(rec[FTag], 16);
    for (auto& ch : tag)
        if (ch == '"') ch = ' ';
    tag = trimRight(tag);
    std::string img = f8;
    img += '|' + onOff(rec[FTrunk]);
    img += '|' + onOff(rec[FLockOut]);
    img += '|' + onOff(rec[FAttenuator]);
    img += '|' + onOff(rec[family == Family::BC7xx ? FRecord : FRecordOutput]);
    img += '|' + std::to_string(valInteger(rec[FMode]));
    img += '|' + std::to_string(valInteger(rec[FDelayTime]));
    img += '|' + onOff(rec[FBeepAlert]);
    img += '|' + std::to_string(valInteger(rec[FStep]));
    img += '|' + std::to_string(plDplCode(rec[FPlDpl]));
    img += '|' + tag;
    return oneLine(img);
}

std::string ReceiverSnapshot::identity(const std::string& siReply, const std::string& device) {
    std::string si = siReply;
    // Only the first line of the "SI" reply counts, trimmed, then "@" and the device.
    if (auto cr = si.find_first_of("\r\n"); cr != std::string::npos) si.resize(cr);
    return trim(si) + "@" + device;
}

std::filesystem::path ReceiverSnapshot::fileFor(const std::string& identity) {
    char name[40];
    // Gives 16 zero-padded hex digits, so the name always fits in the buffer.
    std::snprintf(name, sizeof name, "snapshot-%016llx.txt",
                  static_cast<unsigned long long>(fnv1a(identity)));
    return programFolder() / name;
}

ReceiverSnapshot ReceiverSnapshot::load(const std::string& identity) {
    std::string text;
    bool tooLarge = false;
    // A snapshot holds at most 1000 short lines; anything far larger is not one.
    if (!readFileCapped(fileFor(identity), 1u << 20, text, tooLarge) || tooLarge) {
        // A missing, unreadable or oversized file gives a snapshot that knows no channel, so
        // knowsAny() is false.
        ReceiverSnapshot s;
        s.m_identity = identity;
        return s;
    }
    return parse(identity, text);
}

ReceiverSnapshot ReceiverSnapshot::parse(const std::string& identity, std::string_view text) {
    ReceiverSnapshot s;
    s.m_identity = identity;
    std::size_t pos = 0;
    std::string_view line;
    // Splits at '\n' and drops a trailing '\r', so CRLF and LF files both parse.
    auto next = [&] {
        if (pos >= text.size()) return false;
        auto end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return true;
    };
    if (!next() || line != kHeader) return s;
    if (!next() || line != oneLine(identity)) return s; // a hash collision: not this receiver
    while (next()) {
        const auto tab = line.find('\t');
        // Lines without a tab and channel numbers outside 1..1000 are skipped. A later line for
        // the same channel replaces an earlier one.
        if (tab == std::string_view::npos) continue;
        const auto ch = valInteger(line.substr(0, tab));
        if (ch >= 1 && ch <= 1000) s.m_images[ch - 1] = std::string(line.substr(tab + 1));
    }
    return s;
}

std::string ReceiverSnapshot::text() const {
    std::string out = std::string(kHeader) + "\r\n" + oneLine(m_identity) + "\r\n";
    // Unknown channels are left out, so they read back as unknown rather than empty.
    for (int ch = 1; ch <= 1000; ++ch)
        if (m_images[ch - 1]) out += std::to_string(ch) + '\t' + *m_images[ch - 1] + "\r\n";
    return out;
}

bool ReceiverSnapshot::save() const {
    return writeFileAtomic(fileFor(m_identity), text()).ok;
}

bool ReceiverSnapshot::knowsAny() const {
    for (const auto& i : m_images)
        if (i) return true;
    return false;
}

} // namespace zyr
