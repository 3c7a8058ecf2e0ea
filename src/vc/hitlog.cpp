/*
 * Turns busy receiver polls into comma-separated hit lines of three kinds: frequency, trunk ID and
 * subtone. addLine splits each line into a history row, kept newest first and capped at
 * kHistoryRows, appends the line to an open log file and passes it to the line callback. Repeats
 * are suppressed by m_lastFrequency, m_lastId and m_subtones. With onlyNew set, per-bank entry
 * lists also skip anything logged before. sweep clears the ID, subtone and trunk-tag memories but
 * not m_lastFrequency, and clearHistory empties the rows and the bank lists. saveHistory writes a
 * fixed-size grid atomically.
 */
#include "vc/hitlog.h"

#include <ctime>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "platform/atomicfile.h"
#include "store/bankstore.h"

namespace zyr::vc {

const std::array<const char*, 9> kHistoryHeaders = {"-",     "Bank", "Channel", "Frequency", "ID",
                                                    "Ctcss", "Dcs",  "Time",    "Mode"};

namespace {

constexpr const char* kLogNotice = "ZYR250,Virtual Control activity log";
constexpr const char* kHistoryNotice = "ZYR250,logdata,Virtual Control history";
constexpr const char* kPound = "\xA3"; // ISO-8859-1 pound sign

bool contains(std::string_view s, std::string_view p) {
    return s.find(p) != std::string_view::npos;
}

std::string trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return std::string(s);
}

std::string leftTrimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    return std::string(s);
}

int leadingNumber(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    int v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9' && v < 100000; ++i)
        v = v * 10 + (s[i] - '0');
    return v;
}

// MHz of a frequency text, in 100 Hz units; 0 when it is no number.
long frequencyUnits(std::string_view f) {
    long v = 0;
    int decimals = -1;
    for (char c : f) {
        // Blanks are skipped only before the first digit or point.
        if (c == ' ' && v == 0 && decimals < 0) continue;
        if (c == '.' && decimals < 0) {
            decimals = 0;
            continue;
        }
        if (c < '0' || c > '9') break;
        // Digits past the fourth decimal are ignored.
        if (decimals >= 4) continue;
        v = v * 10 + (c - '0');
        if (decimals >= 0) ++decimals;
    }
    // The value is padded to four decimals: "154.43" gives 15443, times 100 is 1544300, and "154"
    // gives 1540000.
    for (int d = decimals < 0 ? 0 : decimals; d < 4; ++d)
        v *= 10;
    return v;
}

int bankOfChannel(std::string_view channelText) {
    const int ch = leadingNumber(channelText);
    // Channels 1..100 are bank 1, so channel 250 is bank 3.
    return (ch - 1) / 100 + 1;
}

bool isApco25(ReceiverModel m) {
    return m == ReceiverModel::BC296D || m == ReceiverModel::BC796D || m == ReceiverModel::UBC3300;
}

void syncToDisk(std::FILE* f) {
#ifdef _WIN32
    _commit(_fileno(f));
#else
    fsync(fileno(f));
#endif
}

} // namespace

LogTime logTimeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
#ifdef _WIN32
    localtime_s(&tm, &now);
#else
    localtime_r(&now, &tm);
#endif
    char t[16], d[16];
    std::strftime(t, sizeof t, "%H:%M:%S", &tm);
    std::strftime(d, sizeof d, "%Y-%m-%d", &tm);
    return {t, d};
}

HitLog::~HitLog() {
    closeLogFile();
}

bool HitLog::openLogFile(const std::filesystem::path& path, std::string* error, Existing existing) {
    closeLogFile();
    // Append keeps earlier lines and otherwise the file is emptied; either way a notice line is
    // written first.
    m_file = std::fopen(path.string().c_str(), existing == Existing::Append ? "ab" : "wb");
    if (!m_file) {
        if (error) *error = "Cannot open the log file " + path.string();
        return false;
    }
    m_fileOk = true;
    const std::string first = std::string(kLogNotice) + "\r\n";
    // A failed notice write only clears m_fileOk; the file stays open and the call still returns
    // true.
    if (std::fwrite(first.data(), 1, first.size(), m_file) != first.size() ||
        std::fflush(m_file) != 0)
        m_fileOk = false;
    return true;
}

void HitLog::closeLogFile() {
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
}

void HitLog::addLine(const std::string& line) {
    HistoryRow row;
    std::size_t start = 0;
    // Fields are split at commas. Missing trailing fields become empty, and text after the last
    // column's comma is dropped from the row but kept in the file.
    for (int c = 0; c < kHistoryColumns; ++c) {
        const std::size_t comma = line.find(',', start);
        if (comma == std::string::npos) {
            row[c] = line.substr(std::min(start, line.size()));
            start = line.size() + 1;
            continue;
        }
        row[c] = line.substr(start, comma - start);
        start = comma + 1;
    }
    m_history.push_front(std::move(row));
    // The newest row goes in front; once the cap is passed, the oldest falls off.
    if (m_history.size() > static_cast<std::size_t>(kHistoryRows)) m_history.pop_back();
    if (m_file) {
        // each hit reaches the disk before the next poll: a crash loses no logged line
        const std::string out = line + "\r\n";
        const bool ok = std::fwrite(out.data(), 1, out.size(), m_file) == out.size() &&
                        std::fflush(m_file) == 0;
        if (ok)
            syncToDisk(m_file);
        else
            m_fileOk = false;
    }
    if (m_onLine) m_onLine(line);
}

bool HitLog::saveHistory(const std::filesystem::path& path, std::string* error) const {
    std::string out = std::string(kHistoryNotice) + "\r\n";
    // Every row up to kHistoryRows is written, with empty rows as bare commas, and every field is
    // followed by a comma.
    for (int r = 0; r < kHistoryRows; ++r) {
        for (int c = 0; c < kHistoryColumns; ++c) {
            if (r < static_cast<int>(m_history.size())) out += m_history[r][c];
            out += ',';
        }
        out += "\r\n";
    }
    const AtomicWriteResult w = writeFileAtomic(path, out);
    if (!w && error) *error = w.message(path);
    return w.ok;
}

void HitLog::sweep() {
    m_lastId.clear();
    m_subtones.clear();
    m_trunkTag.clear();
}

void HitLog::clearHistory() {
    m_history.clear();
    for (auto& l : m_bankLists)
        l.clear();
}

bool HitLog::inBankList(int bank, const std::string& entry) const {
    // Only lists 0..10 exist; other banks never match and are never added to.
    if (bank < 0 || bank > 10) return false;
    // entries end with "*" or the pound sign, so a whole entry never matches inside another
    const std::string& l = m_bankLists[bank];
    std::size_t at = 0;
    // A hit counts only at the start or after an entry terminator. With the list "154.4300*", the
    // entry "54.4300*" is found at 1 after '1' and is rejected.
    while ((at = l.find(entry, at)) != std::string::npos) {
        if (at == 0 || l[at - 1] == '*' || l[at - 1] == kPound[0]) return true;
        ++at;
    }
    return false;
}

void HitLog::addToBankList(int bank, const std::string& entry) {
    if (bank >= 0 && bank <= 10) m_bankLists[bank] += entry;
}

void HitLog::check(const ReceiverView& v, const LogTime& t) {
    // Quiet polls log nothing; each hit function applies its own conditions.
    if (!v.busy) return;
    lookUpTrunkTag(v);
    frequencyHit(v, t);
    trunkHit(v, t);
    subtoneHit(v, t);
}

void HitLog::frequencyHit(const ReceiverView& v, const LogTime& t) {
    // A frequency is logged once until a different one is logged; trunk ID mode and texts that are
    // no number are skipped.
    if (v.trunkIdMode || frequencyUnits(v.frequencyText) <= 0 || v.frequencyText == m_lastFrequency)
        return;
    // In search mode, the bank is the current one and the channel is left empty; otherwise the
    // bank follows from the channel number.
    const bool search = v.modeClass == ModeClass::Search;
    int bank = v.currentBank;
    std::string channel;
    if (!search) {
        channel = v.channelText;
        bank = bankOfChannel(channel);
    }
    const std::string entry = v.frequencyText + "*";
    if (m_options.onlyNew && inBankList(bank, entry)) return;

    const char* kind = "VFO";
    switch (v.modeClass) {
    case ModeClass::Manual:
        kind = "VFO";
        break;
    case ModeClass::Scan:
        kind = "SCAN";
        break;
    case ModeClass::Trunk:
        kind = v.idValid ? "TRUNK" : "CONV";
        break;
    case ModeClass::Search:
        kind = "SRC";
        break;
    }
    const std::string ctcss =
        v.subtoneKind == SubtoneKind::Searching ? trimmed(v.subtoneText) : std::string();
    std::string channelTag = v.lines[2];
    // rfind with position 0 tests for a prefix: tags starting with "Bank " or "Link ", or
    // containing "CTCSS", are not channel tags.
    if (channelTag.rfind("Bank ", 0) == 0 || channelTag.rfind("Link ", 0) == 0 ||
        contains(channelTag, "CTCSS"))
        channelTag.clear();
    const std::string& bankTag = v.lines[3];
    const std::string line = std::string(kind) + " , " + std::to_string(bank) + ":" + bankTag +
                             " , " + channel + ":" + channelTag + " , " + v.frequencyText + " , " +
                             "" + " , " + ctcss + " , " + "" + " , " + t.time + " , " +
                             v.line2Mode() + "," + t.date;
    addLine(line);
    if (m_options.onlyNew) addToBankList(bank, entry);
    // Keys are sent only after a search hit, first KEY06, then KEY00.
    if (search) {
        if (m_options.lockoutSearch) key("KEY06");
        if (m_options.resumeSearch) key("KEY00");
    }
    m_lastFrequency = v.frequencyText;
}

void HitLog::lookUpTrunkTag(const ReceiverView& v) {
    const int m = v.modeValue();
    // The tag is looked up only for the listed mode values, in trunk ID mode with a valid ID, bank
    // 1..10, a non-APCO25 model and a store.
    const bool idSearch = m == 10 || m == 11 || m == 14 || m == 15 || m == 18 || m == 19;
    if (!v.idValid || !v.trunkIdMode || v.trunkBank < 1 || v.trunkBank > 10 || !idSearch ||
        isApco25(m_model) || !m_store)
        return;
    const int b = v.trunkBank - 1;
    const std::string type = m_store->trunkType[b];
    const bool type2 = type == "1" || type == "3" || type == "4" || type == "5";
    std::string shown = v.idText;
    if (type2) {
        shown = trimmed(shown);
        // For these types, IDs are compared trimmed and zero-padded to 5 characters: "123" becomes
        // "00123".
        if (shown.size() < 5) shown.insert(0, 5 - shown.size(), '0');
    }
    // The tag is cleared first, so an ID with no matching row leaves it empty.
    m_trunkTag.clear();
    for (int r = 0; r < 100; ++r) {
        const auto& row = m_store->trunkIdTable[b][r];
        const std::string id = type2 ? trimmed(row[0]) : row[0];
        // The first non-empty table ID that contains the shown text supplies the tag.
        if (!id.empty() && contains(id, shown)) {
            m_trunkTag = row[1];
            return;
        }
    }
}

void HitLog::trunkHit(const ReceiverView& v, const LogTime& t) {
    // An ID is logged once until a different ID is logged or sweep clears the memory.
    if (!v.idValid || !v.trunkIdMode || v.trunkBank < 1 || v.idText == m_lastId) return;
    const std::string entry = v.idText + "*";
    if (m_options.onlyNew && inBankList(v.trunkBank, entry)) return;
    const std::string mode = v.line2Mode();
    std::string kind = "ID";
    if (mode == "P25")
        kind = "P25";
    else if (isApco25(m_model) && contains(v.lines[2], "NEW"))
        kind = "ID-NEW";
    const int m = v.modeValue();
    // The ID prefix is logged only for mode values 12, 16 and 20.
    const std::string prefix = m == 12 || m == 16 || m == 20 ? v.idPrefix : std::string();
    const std::string line = kind + " , " + std::to_string(v.trunkBank) + " , " + prefix + " , " +
                             v.frequencyText + " , " + leftTrimmed(v.idText) + " , " + "" + " , " +
                             "" + " , " + t.time + " , " + mode + "," + t.date;
    addLine(line);
    // These keys are sent after every trunk hit, whatever the mode.
    if (m_options.lockoutTrunkSearch) key("KEY06");
    if (m_options.resumeTrunkSearch) key("KEY00");
    m_lastId = v.idText;
    if (m_options.onlyNew) addToBankList(v.trunkBank, entry);
}

void HitLog::subtoneHit(const ReceiverView& v, const LogTime& t) {
    if (v.trunkIdMode || (v.subtoneKind != SubtoneKind::Ctcss && v.subtoneKind != SubtoneKind::Dcs))
        return;
    const std::string tone = v.subtoneText;
    // the memory holds whole entries: "67.0" is not taken for a logged "167.0"
    if (("*" + m_subtones).find("*" + tone + "*") != std::string::npos) return;
    const int bank = bankOfChannel(v.channelText);
    // The pound terminator keeps subtone entries distinct from frequency entries, which end in
    // '*'.
    const std::string entry = v.frequencyText + tone + kPound;
    if (m_options.onlyNew && inBankList(bank, entry)) return;
    const std::string l2 = v.line2Mode();
    // The mode text is logged only when it names FM or AM.
    const std::string mode = contains(l2, "FM") || contains(l2, "AM") ? l2 : std::string();
    // A channel text containing "k" is logged as an empty channel.
    const std::string channel = contains(v.channelText, "k") ? std::string() : v.channelText;
    const std::string head = std::to_string(bank) + " , " + channel + " , " + v.frequencyText;
    std::string line;
    if (v.subtoneKind == SubtoneKind::Ctcss)
        line = "SUB , " + head + " , " + " " + " , " + tone + " , " + " " + " , " + t.time + ", " +
               mode + "," + t.date;
    else
        line = "DCS , " + head + " , " + " " + " , " + " " + " , " + tone + " , " + t.time + ", " +
               mode + "," + t.date;
    addLine(line);
    // The memory grows by whole '*'-terminated entries until sweep clears it.
    m_subtones += tone + "*";
    if (m_options.onlyNew) addToBankList(bank, entry);
}

} // namespace zyr::vc
