/*
 * Turns scenario text into a Scenario. parseScenario reads the text one line at a time, turns tabs
 * and carriage returns into blanks, drops everything from '#', splits the rest into words and acts
 * on the first word to set the start mode or add a channel, bank tag or event. The small helpers
 * each check one word (a time, a bounded integer, a frequency) and return nothing on bad input.
 * parseScenario turns that into a "line N: ..." error and an empty result, so the first bad line
 * ends parsing. loadScenario reads a whole file and hands it to the same parser.
 */
#include "sim/scenario.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "link/commands.h"

namespace zyr {

namespace {

// Splits on any run of whitespace, so leading, trailing or repeated blanks yield no empty words.
std::vector<std::string> words(std::string_view line) {
    std::vector<std::string> out;
    std::istringstream in{std::string(line)};
    std::string w;
    while (in >> w)
        out.push_back(w);
    return out;
}

// Accepts only a whole word that is a finite, non-negative number of seconds up to 1e7, and
// returns it rounded to milliseconds: "2.5" gives 2500. The empty check is needed because strtod
// leaves end on the terminator of an empty word, so *end alone would pass it.
std::optional<std::int64_t> seconds(const std::string& w) {
    char* end = nullptr;
    const double v = std::strtod(w.c_str(), &end);
    if (w.empty() || *end || !std::isfinite(v) || v < 0 || v > 1e7) return std::nullopt;
    return static_cast<std::int64_t>(std::llround(v * 1000));
}

// Accepts a whole base-10 integer within [lo, hi]; trailing characters, an empty word or a value
// outside the range give nothing.
std::optional<int> integer(const std::string& w, int lo, int hi) {
    char* end = nullptr;
    const long v = std::strtol(w.c_str(), &end, 10);
    if (w.empty() || *end || v < lo || v > hi) return std::nullopt;
    return static_cast<int>(v);
}

// Besides whatever tryWireFrequency refuses, also rejects the wire form "00000000".
std::optional<std::string> frequency(const std::string& w) {
    auto f8 = tryWireFrequency(w);
    if (!f8 || *f8 == "00000000") return std::nullopt;
    return f8;
}

// The rest of the line after `n` words, as typed.
std::string restAfter(std::string_view line, std::size_t n) {
    // Counts only ' ' as a separator, which is why parseScenario turns tabs and carriage returns
    // into blanks first. For "channel 101 154.4300 NFM POLICE" with n = 4 it yields "POLICE",
    // trimmed and cut to 16 characters.
    std::size_t i = 0;
    for (std::size_t k = 0; k < n; ++k) {
        while (i < line.size() && line[i] == ' ')
            ++i;
        while (i < line.size() && line[i] != ' ')
            ++i;
    }
    while (i < line.size() && line[i] == ' ')
        ++i;
    std::string s(line.substr(i));
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s.substr(0, 16);
}

} // namespace

std::optional<Scenario> parseScenario(std::string_view text, std::string* error) {
    Scenario sc;
    std::size_t lineNo = 0;
    std::size_t pos = 0;
    auto fail = [&](const std::string& what) -> std::optional<Scenario> {
        if (error) *error = "line " + std::to_string(lineNo) + ": " + what;
        return std::nullopt;
    };
    // The <= keeps a last line that has no newline; text ending in a newline yields one extra
    // empty line, which is skipped.
    while (pos <= text.size()) {
        std::size_t nl = text.find('\n', pos);
        if (nl == std::string_view::npos) nl = text.size();
        std::string line(text.substr(pos, nl - pos));
        pos = nl + 1;
        ++lineNo;
        for (char& c : line)
            if (c == '\t' || c == '\r') c = ' ';
        // A '#' starts a comment anywhere on the line, so no value or tag can contain one.
        if (const std::size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        const auto w = words(line);
        if (w.empty()) continue;
        // Only "mode X" with exactly two words matches; any other word count falls through to
        // "unknown statement mode".
        if (w[0] == "mode" && w.size() == 2) {
            if (w[1] == "scan")
                sc.startMode = SimMode::Scan;
            else if (w[1] == "search")
                sc.startMode = SimMode::Search;
            else if (w[1] == "manual")
                sc.startMode = SimMode::Manual;
            else if (w[1] == "trunk")
                sc.startMode = SimMode::Trunk;
            else
                return fail("unknown mode " + w[1]);
        } else if (w[0] == "channel") {
            if (w.size() < 3) return fail("channel N FREQ [MODE] [TAG]");
            ScenarioChannel ch;
            auto n = integer(w[1], 1, 1000);
            auto f = frequency(w[2]);
            if (!n || !f) return fail("channel N FREQ [MODE] [TAG]");
            ch.channel = *n;
            ch.frequency = *f;
            std::size_t used = 3;
            static const char* const kModes[] = {"FM", "WFM", "AM", "NFM"};
            // A fourth word that is not a mode name stays as the first word of the tag: "channel
            // 103 462.5625 NFM FRS 1" gives mode 3 and tag "FRS 1".
            for (int m = 0; m < 4 && w.size() > 3; ++m)
                if (w[3] == kModes[m]) {
                    ch.mode = m;
                    used = 4;
                }
            ch.tag = restAfter(line, used);
            sc.channels.push_back(ch);
        } else if (w[0] == "banktag") {
            auto b = w.size() >= 2 ? integer(w[1], 1, 10) : std::nullopt;
            if (!b) return fail("banktag B TAG");
            // Without a tag word the bank's tag is empty.
            sc.bankTags.emplace_back(*b, restAfter(line, 2));
        } else if (w[0] == "at") {
            // Six words is the shortest event, "at T for D freq F".
            if (w.size() < 6 || w[2] != "for") return fail("at T for D freq F|channel N ...");
            ScenarioEvent e;
            auto t = seconds(w[1]);
            auto d = seconds(w[3]);
            // A zero duration is rejected, since activeAt could never hold for it.
            if (!t || !d || *d == 0) return fail("bad time");
            e.startMs = *t;
            e.durationMs = *d;
            // The remaining words are keyword/value pairs, except the lone "enc"; a repeated
            // keyword overwrites the earlier value.
            for (std::size_t i = 4; i < w.size(); ++i) {
                const std::string& k = w[i];
                if (k == "enc") {
                    e.encrypted = true;
                    continue;
                }
                if (i + 1 >= w.size()) return fail("missing value after " + k);
                const std::string& v = w[++i];
                if (k == "freq") {
                    auto f = frequency(v);
                    if (!f) return fail("bad frequency " + v);
                    e.frequency = *f;
                } else if (k == "channel") {
                    auto n = integer(v, 1, 1000);
                    if (!n) return fail("bad channel " + v);
                    e.channel = *n;
                } else if (k == "ctcss") {
                    e.ctcss = v.substr(0, 5);
                } else if (k == "dcs") {
                    e.dcs = v.substr(0, 3);
                } else if (k == "bank") {
                    auto b = integer(v, 1, 10);
                    if (!b) return fail("bad bank " + v);
                    e.bank = *b;
                } else if (k == "motorola" || k == "edacs" || k == "ltr" || k == "p25") {
                    e.system = k == "motorola" ? SimTrunkSystem::Motorola
                               : k == "edacs"  ? SimTrunkSystem::Edacs
                               : k == "ltr"    ? SimTrunkSystem::Ltr
                                               : SimTrunkSystem::P25;
                    // The keyword picks the system and its value is the talkgroup, cut to 8
                    // characters.
                    e.talkgroup = v.substr(0, 8);
                } else {
                    return fail("unknown word " + k);
                }
            }
            // Both may be given; the frequency then wins when the event is heard.
            if (e.frequency.empty() && e.channel == 0) return fail("freq or channel missing");
            sc.events.push_back(e);
        } else {
            return fail("unknown statement " + w[0]);
        }
    }
    return sc;
}

std::optional<Scenario> loadScenario(const std::filesystem::path& path, std::string* error) {
    // Reading in binary mode lets carriage returns reach the parser, which blanks them.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read " + path.string();
        return std::nullopt;
    }
    std::ostringstream s;
    s << in.rdbuf();
    return parseScenario(s.str(), error);
}

} // namespace zyr
