/*
 * Runs a scenario against a SimReceiver. The constructor installs handle as the receiver's live
 * handler, so every command line passes here first, and any line answered with nothing falls back
 * to the receiver's own model. heard decides which event the receiver is stopped on for the
 * current mode and scenario time. busy, display, the key actions and the SG query each call it
 * afresh, and in scan mode it also moves the receiver to that channel. setScenario resets mode,
 * hold and skipped calls, while Lock Out keys keep adding locks.
 */
#include "sim/simlive.h"

namespace zyr {

namespace {

bool startsWith(std::string_view s, std::string_view p) {
    return s.substr(0, p.size()) == p;
}

std::string padLeft(std::string s, std::size_t n) {
    if (s.size() < n) s.insert(0, n - s.size(), ' ');
    return s;
}

// Pads or cuts the string to exactly n characters.
std::string padRight(std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
}

// Puts a point after the fourth of the eight wire digits: "12345678" becomes "1234.5678".
std::string shown(const std::string& f8) {
    return f8.substr(0, 4) + "." + f8.substr(4, 4);
}

const char* const kModeTexts[] = {"FM ", "WFM", "AM ", "NFM"};

// The first event that has a trunk system picks the system and bank used while idle in trunk mode
// and in the MD and TB answers. If no event has one, this falls back to Motorola in bank 1.
SimTrunkSystem firstSystem(const Scenario& sc, int* bank) {
    for (const auto& e : sc.events)
        if (e.system != SimTrunkSystem::None) {
            *bank = e.bank;
            return e.system;
        }
    *bank = 1;
    return SimTrunkSystem::Motorola;
}

} // namespace

SimLive::SimLive(SimReceiver& receiver, std::function<std::int64_t()> nowMs)
    : m_rx(receiver), m_now(std::move(nowMs)) {
    m_startMs = m_now();
    m_rx.setLiveHandler([this](std::string_view l) { return handle(l); });
}

SimLive::~SimLive() {
    // Removes the handler so the receiver, which outlives this object, no longer calls into it.
    m_rx.setLiveHandler(nullptr);
}

void SimLive::setScenario(const Scenario& sc) {
    m_scenario = sc;
    for (const auto& c : sc.channels) {
        SimChannel& ch = m_rx.channel(c.channel);
        ch.frequency = c.frequency;
        ch.mode = c.mode;
        ch.tag = c.tag;
    }
    // Bank numbers are 1-based in the scenario and 0-based in the receiver.
    for (const auto& [b, tag] : sc.bankTags)
        m_rx.bank(b - 1).tag = tag;
    // Each trunked event sets its bank's trunk type; when several events share a bank, the last
    // one wins.
    for (const auto& e : sc.events) {
        if (e.system == SimTrunkSystem::None) continue;
        m_rx.bank(e.bank - 1).trunkType = e.system == SimTrunkSystem::Edacs ? 6
                                          : e.system == SimTrunkSystem::Ltr ? 8
                                                                            : 1;
    }
    m_mode = sc.startMode;
    m_hold = false;
    m_skipped.clear();
    // Restarts the time line; locked frequencies and talkgroups are kept.
    m_startMs = m_now();
    m_round = 0;
}

SimLive::Heard SimLive::heard() {
    if (m_repeatMs > 0) {
        // With repeat on, entering a new round clears the skipped calls: a period of 40000 with
        // 85000 ms elapsed is round 2.
        const std::int64_t round = (m_now() - m_startMs) / m_repeatMs;
        if (round != m_round) m_skipped.clear(); // a call skipped last round is heard again
        m_round = round;
    }
    const std::int64_t t = elapsedMs();
    // Events are tried in scenario order and the first one the mode can hear wins, so overlapping
    // calls resolve to the one listed earlier.
    for (const auto& e : m_scenario.events) {
        if (!e.activeAt(t) || m_skipped.count(&e)) continue;
        const std::string freq =
            e.frequency.empty() ? m_rx.channel(e.channel).frequency : e.frequency;
        const bool trunked = e.system != SimTrunkSystem::None;
        switch (m_mode) {
        case SimMode::Trunk:
            if (trunked && !m_lockedTalkgroups.count(e.talkgroup)) return {&e, 0, freq};
            break;
        case SimMode::Scan: {
            if (trunked) break;
            int ch = e.channel;
            // A frequency-only event maps to the lowest channel holding that frequency.
            for (int c = 1; ch == 0 && c <= 1000; ++c)
                if (m_rx.channel(c).frequency == freq) ch = c;
            // Channels 1..100 use scan bank index 0, 101..200 index 1, and so on. A locked-out
            // channel, or one in an inactive bank, is passed over.
            if (ch == 0 || m_rx.channel(ch).lockout || !m_rx.scanBanks()[(ch - 1) / 100]) break;
            // Moves the receiver to that channel with its own command, so currentChannel and a
            // later HOLD follow the stop.
            if (m_rx.currentChannel() != ch) m_rx.handleLine("MA" + wireChannel(ch));
            return {&e, ch, freq};
        }
        case SimMode::Manual: {
            const int cur = m_rx.currentChannel();
            if (!trunked && m_rx.channel(cur).frequency == freq) return {&e, cur, freq};
            break;
        }
        // The bounds are compared as 8-digit strings, which orders them like numbers; locked
        // frequencies are passed over.
        case SimMode::Search:
            // the limit search sweeps 420..430 MHz
            if (trunked || m_lockedFrequencies.count(freq) || freq < "04200000" ||
                freq >= "04300000")
                break;
            // While held, only the held frequency is heard; otherwise a hit becomes the shown
            // search frequency.
            if (m_hold && freq != m_searchFrequency) break;
            m_searchFrequency = freq;
            return {&e, 0, freq};
        }
    }
    return {};
}

// Not a plain getter: it runs heard, which can switch channels in scan mode.
bool SimLive::busy() {
    return heard().event != nullptr;
}

std::string SimLive::modeNumber() {
    switch (m_mode) {
    case SimMode::Scan:
        return "00";
    case SimMode::Manual:
        return "01";
    case SimMode::Search:
        return m_hold ? "03" : "02";
    case SimMode::Trunk: {
        int bank = 1;
        const SimTrunkSystem s = firstSystem(m_scenario, &bank);
        return s == SimTrunkSystem::Edacs ? "14" : s == SimTrunkSystem::Ltr ? "18" : "10";
    }
    }
    return "01";
}

std::array<LcdLine, 4> SimLive::display() {
    std::array<LcdLine, 4> d;
    const std::string blank(16, ' ');
    for (auto& l : d)
        l = LcdLine{blank, blank};
    // Takes a 1-based line number and pads or cuts both text and attributes to 16 columns.
    auto put = [&](int n, const std::string& text, const std::string& attr = "") {
        d[n - 1] = LcdLine{padRight(text, 16), padRight(attr, 16)};
    };
    const Heard h = heard();
    const std::int64_t t = elapsedMs();

    if (m_mode == SimMode::Trunk) {
        int bank = 1;
        const SimTrunkSystem sys = firstSystem(m_scenario, &bank);
        const char letter = sys == SimTrunkSystem::Edacs ? 'E'
                            : sys == SimTrunkSystem::Ltr ? 'L'
                                                         : 'M';
        if (!h.event) {
            put(1, std::string("ID SRCH  ") + letter);
            put(4, m_rx.bank(bank - 1).tag);
            return d;
        }
        const ScenarioEvent& e = *h.event;
        const char l = e.system == SimTrunkSystem::Edacs ? 'E'
                       : e.system == SimTrunkSystem::Ltr ? 'L'
                                                         : 'M';
        // LTR IDs are left-aligned in 8 columns and the others right-aligned in 6, giving for
        // example "M ID:  1234".
        if (l == 'L')
            put(1, "L ID:" + padRight(e.talkgroup, 8));
        else
            put(1, std::string(1, l) + " ID:" + padLeft(e.talkgroup, 6));
        const char* sysText = e.encrypted ? "ENC" : e.system == SimTrunkSystem::P25 ? "P25" : "FM ";
        put(2, shown(h.frequency) + " " + sysText);
        std::string idTag;
        // Uses the tag of the first non-empty ID entry in the call's bank that matches the
        // talkgroup.
        for (const auto& list : m_rx.bank(e.bank - 1).ids)
            for (const auto& id : list)
                if (!id.id.empty() && id.id == e.talkgroup && idTag.empty()) idTag = id.tag;
        put(3, idTag);
        put(4, m_rx.bank(e.bank - 1).tag);
        return d;
    }

    if (m_mode == SimMode::Search) {
        if (!h.event && !m_hold) {
            // a sweep from 420 MHz in 12.5 kHz steps
            const long units = 4200000 + (t / 50 % 800) * 125;
            char f8[16];
            std::snprintf(f8, sizeof f8, "%08ld", units);
            m_searchFrequency = f8;
            put(1, "LIMIT SEARCH");
        } else {
            put(1, m_hold ? "SRCH HOLD" : "SRCH");
        }
        std::string l2 = shown(m_searchFrequency) + " FM ";
        if (h.event && h.event->encrypted) l2 = shown(m_searchFrequency) + " ENC";
        put(2, l2);
        put(3, "Range  1");
        return d;
    }

    if (m_mode == SimMode::Scan && !h.event) {
        const auto& active = m_rx.scanBanks();
        std::string attr(16, ' ');
        // The bank cursor moves every 150 ms and skips ahead to the next active bank. Its '#' sits
        // under that bank's digit, from column 6 for bank 1 to column 15 for bank 10; with no
        // active bank no '#' is shown.
        int k = static_cast<int>(t / 150 % 10);
        for (int i = 0; i < 10 && !active[k]; ++i)
            k = (k + 1) % 10;
        if (active[k]) attr[6 + k] = '#';
        put(1, "SCAN");
        put(2, "    SCANNING");
        put(3, "Bank  1234567890", attr);
        return d;
    }

    // stopped on a channel (scan) or holding one (manual)
    const int ch = h.event ? h.channel : m_rx.currentChannel();
    const SimChannel& c = m_rx.channel(ch);
    // Channel 101 is in bank 2.
    const int bank = (ch - 1) / 100 + 1;
    std::string l1 =
        (m_mode == SimMode::Scan ? "SCAN      " : "MANUAL    ") + padLeft(std::to_string(ch), 4);
    // Pads the 14-character first line so that "Lo" fills the last two columns.
    if (c.lockout) l1 = padRight(l1, 14) + "Lo";
    put(1, l1);
    if (c.frequency != "00000000")
        put(2, shown(c.frequency) + " " +
                   (h.event && h.event->encrypted ? "ENC" : kModeTexts[c.mode & 3]));
    if (h.event && !h.event->ctcss.empty()) {
        const std::string& tone = h.event->ctcss;
        // A five-character tone such as "100.0" gets a longer attribute run than a four-character
        // one such as "67.0".
        put(3, "CTCSS   " + tone, tone.size() >= 5 ? "##### #####" : "##### ####");
    } else if (h.event && !h.event->dcs.empty()) {
        put(3, "DCS     " + h.event->dcs, "###   ###");
    } else if (!c.tag.empty()) {
        put(3, c.tag);
    } else {
        // A single-digit bank gets an extra blank, so its number ends in the same column as "10".
        put(3, std::string("Bank  ") + (bank < 10 ? " " : "") + std::to_string(bank));
    }
    put(4, m_rx.bank(bank - 1).tag);
    return d;
}

void SimLive::onKey(int code, bool held) {
    // Held presses change nothing here.
    if (held) return;
    switch (code) {
    case key::LeaveSubmenu: // SCAN
        m_mode = SimMode::Scan;
        m_hold = false;
        break;
    case key::Search:
        m_mode = SimMode::Search;
        m_hold = false;
        break;
    case key::Trunk:
        m_mode = SimMode::Trunk;
        m_hold = false;
        break;
    case key::Hold:
        if (m_mode == SimMode::Scan) {
            // Runs heard first, so the scan moves the receiver to the channel it stopped on, which
            // manual mode then holds.
            heard(); // a scan stopped on a channel holds that channel
            m_mode = SimMode::Manual;
        } else if (m_mode == SimMode::Search) {
            m_hold = !m_hold;
        }
        break;
    // The skip lasts until the next round or setScenario.
    case 0: { // RESUME
        const Heard h = heard();
        if (h.event) m_skipped.insert(h.event);
        if (m_mode == SimMode::Search) m_hold = false;
        break;
    }
    case key::Lockout: {
        const Heard h = heard();
        if (!h.event) break;
        // Locks the talkgroup in trunk mode and the frequency in search mode; otherwise it locks
        // out the memory channel that was heard.
        if (m_mode == SimMode::Trunk)
            m_lockedTalkgroups.insert(h.event->talkgroup);
        else if (m_mode == SimMode::Search)
            m_lockedFrequencies.insert(h.frequency);
        else if (h.channel)
            m_rx.channel(h.channel).lockout = true;
        break;
    }
    default:
        break;
    }
}

std::optional<std::string> SimLive::handle(std::string_view line) {
    if (startsWith(line, "KEY")) {
        // A key line is KEY plus two digits and an optional trailing H for held. Outside menus it
        // changes the live state, and the line always goes on to the receiver's model too.
        if (!m_rx.inMenu() && line.size() >= 5 && line[3] >= '0' && line[3] <= '9' &&
            line[4] >= '0' && line[4] <= '9')
            onKey((line[3] - '0') * 10 + (line[4] - '0'), line.substr(5) == "H");
        return std::nullopt; // the receiver's model answers and runs its menus
    }
    if (m_rx.inMenu()) {
        // Inside a menu the squelch reads closed and everything else is left to the model.
        if (line == "SQ") return "-";
        return std::nullopt;
    }
    if (line == "LCD") {
        const auto d = display();
        std::string s;
        for (int n = 0; n < 4; ++n) {
            // Lines of the full display are joined by carriage returns.
            if (n) s += '\r';
            s += formatLcdLine(n + 1, d[n].text, d[n].attributes);
        }
        return s;
    }
    // LCD1..LCD4 return a single line.
    if (line.size() == 4 && startsWith(line, "LCD") && line[3] >= '1' && line[3] <= '4') {
        const auto d = display();
        const int n = line[3] - '1';
        return formatLcdLine(n + 1, d[n].text, d[n].attributes);
    }
    if (line == "SQ") return busy() ? "+" : "-";
    if (line == "MD") return "MD" + modeNumber();
    if (line == "SG") {
        const Heard h = heard();
        const std::string f = h.event ? h.frequency
                              : m_mode == SimMode::Search
                                  ? m_searchFrequency
                                  : m_rx.channel(m_rx.currentChannel()).frequency;
        // Reports S180 while a call is heard and S000 otherwise. The frequency is the heard one,
        // else the search frequency in search mode, else the current channel's.
        return std::string(h.event ? "S180" : "S000") + " F" + f;
    }
    // TB is answered only in trunk mode; otherwise the model answers it.
    if (line == "TB" && m_mode == SimMode::Trunk) {
        int bank = 1;
        const SimTrunkSystem s = firstSystem(m_scenario, &bank);
        return "TB " + wireBank(bank - 1) + " " +
               (s == SimTrunkSystem::Edacs ? "EDCS WIDE"
                : s == SimTrunkSystem::Ltr ? "LTR"
                                           : "E2-800");
    }
    return std::nullopt;
}

} // namespace zyr
