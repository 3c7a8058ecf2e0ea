#include "link/snapshot.h"

#include <cstdint>
#include <cstdio>
#include <fstream>

#include "platform/folders.h"
#include "store/frequency.h"
#include "store/textutil.h"
#include "store/valuetables.h"

namespace zyr {

namespace {

constexpr const char* kHeader = "ZYR250 SNAPSHOT 1";

std::string onOff(const std::string& v) {
    return valInteger(v) != 0 ? "1" : "0";
}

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
    if (f8 == "00000000") return "E";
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
    if (auto cr = si.find_first_of("\r\n"); cr != std::string::npos) si.resize(cr);
    return trim(si) + "@" + device;
}

std::filesystem::path ReceiverSnapshot::fileFor(const std::string& identity) {
    char name[40];
    std::snprintf(name, sizeof name, "snapshot-%016llx.txt",
                  static_cast<unsigned long long>(fnv1a(identity)));
    return programFolder() / name;
}

ReceiverSnapshot ReceiverSnapshot::load(const std::string& identity) {
    ReceiverSnapshot s;
    s.m_identity = identity;
    std::ifstream in(fileFor(identity), std::ios::binary);
    std::string line;
    auto next = [&] {
        if (!std::getline(in, line)) return false;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
    };
    if (!next() || line != kHeader) return s;
    if (!next() || line != oneLine(identity)) return s; // a hash collision: not this receiver
    while (next()) {
        const auto tab = line.find('\t');
        if (tab == std::string::npos) continue;
        const auto ch = valInteger(line.substr(0, tab));
        if (ch >= 1 && ch <= 1000) s.m_images[ch - 1] = line.substr(tab + 1);
    }
    return s;
}

bool ReceiverSnapshot::save() const {
    const auto target = fileFor(m_identity);
    auto tmp = target;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << kHeader << "\r\n" << oneLine(m_identity) << "\r\n";
        for (int ch = 1; ch <= 1000; ++ch)
            if (m_images[ch - 1]) out << ch << '\t' << *m_images[ch - 1] << "\r\n";
        if (!out.good()) return false;
    }
    std::error_code ec;
    std::filesystem::rename(tmp, target, ec);
    return !ec;
}

bool ReceiverSnapshot::knowsAny() const {
    for (const auto& i : m_images)
        if (i) return true;
    return false;
}

} // namespace zyr
