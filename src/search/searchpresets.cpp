/*
 * Reads the search preset text into normalised presets and turns editor rows into search bank
 * data. Loading runs searchPresetPath, then readSearchPresets, then parseSearchPresets; each line
 * goes through splitInputLine and makePreset, which normalises the frequency, mode and step
 * fields. Editor rows are checked by validateSearchRow, which uses clampLimitValue for coverage.
 * storeSearchRows writes them into the store's searchBankData and the mirror rows of kSearchBank,
 * and searchRowsOf reads them back. applyPresetToRow copies a preset into a row. All frequency
 * arithmetic uses 10 Hz units, so 1 MHz is kMHz.
 */
#include "search/searchpresets.h"

#include <system_error>
#include <utility>

#include "app/sidefiles.h"
#include "app/textfile.h"
#include "platform/folders.h"
#include "store/frequency.h"
#include "store/receiverlimits.h"
#include "store/searchsteps.h"
#include "store/textutil.h"

namespace zyr {

namespace {

// The preset file written into a program folder that has none (data/SEARCH.TXT).
constexpr std::string_view kShippedPresets =
    R"~(ZYR250 preset search ranges. The first three lines are not read; below them one range per line:
Start MHz, End MHz, Mode (FM NFM AM WFM), Step kHz (5 7.5 10 12.5 25 50 100), "Tag"  -  at most 200 ranges.
Edit freely: add your own ranges, keep the receiver's coverage (25-512, 806-956, 1240-1300 MHz).
0026.9650,0027.4050,AM,10,"CB 40 Channels"
0029.5000,0029.7000,FM,10,"10m Amateur FM"
0030.0000,0049.9900,FM,10,"VHF Low Band"
0030.0000,0087.9750,FM,25,"Military VHF FM"
0033.0000,0034.0000,FM,10,"Low Band Fire"
0037.0000,0038.0000,FM,10,"Low Band Govt"
0039.0000,0040.0000,FM,10,"Low Band Police"
0045.0000,0046.0000,FM,10,"Low Band Police2"
0050.0000,0054.0000,FM,10,"6m Amateur"
0072.0100,0072.9900,FM,10,"RC Models 72MHz"
0088.0000,0108.0000,WFM,100,"FM Broadcast"
0108.0000,0117.9500,AM,50,"Air Navigation"
0118.0000,0136.9750,AM,25,"Civil Air Band"
0121.4500,0121.5500,AM,25,"Air Emergency"
0121.6000,0121.9750,AM,25,"Air Ground Ctl"
0122.7000,0123.0750,AM,25,"Air Unicom"
0137.0000,0138.0000,WFM,10,"Wx Satellites"
0138.0000,0144.0000,FM,12.5,"Military LMR"
0144.0000,0148.0000,FM,5,"2m Amateur"
0146.4000,0146.6000,FM,5,"2m Simplex"
0148.0000,0150.8000,FM,12.5,"Military/CAP"
0150.8000,0162.0000,FM,5,"VHF High Band"
0151.8200,0151.9400,FM,7.5,"MURS 1-3"
0153.7250,0154.4600,FM,7.5,"Fire VHF"
0154.6500,0156.2550,FM,7.5,"Police VHF"
0155.1600,0155.4000,FM,7.5,"EMS Hospital VHF"
0156.0000,0157.4250,FM,25,"Marine VHF"
0159.8100,0161.5650,FM,7.5,"Railroad AAR"
0161.6000,0162.0250,FM,25,"Marine Shore"
0162.4000,0162.5500,FM,25,"NOAA Weather"
0162.0125,0173.2000,FM,12.5,"Federal VHF"
0222.0000,0225.0000,FM,10,"1.25m Amateur"
0225.0000,0399.9750,AM,25,"Military Air"
0406.1000,0420.0000,FM,12.5,"Federal UHF"
0420.0000,0450.0000,FM,12.5,"70cm Amateur"
0446.0000,0446.1000,FM,12.5,"70cm Simplex"
0450.0000,0470.0000,FM,12.5,"UHF Business/PS"
0453.0000,0454.0000,FM,12.5,"UHF Public Saf."
0458.0000,0459.0000,FM,12.5,"UHF PS Mobiles"
0460.0000,0460.6500,FM,12.5,"UHF Police/Fire"
0462.5500,0462.7250,FM,12.5,"FRS/GMRS 462"
0467.5500,0467.7250,FM,12.5,"FRS/GMRS 467"
0470.0000,0512.0000,FM,12.5,"UHF-T Band"
0806.0000,0824.0000,FM,12.5,"800 MHz Mobiles"
0851.0000,0869.0000,FM,12.5,"800 MHz Trunked"
0896.0000,0902.0000,FM,12.5,"900 MHz Mobiles"
0902.0000,0928.0000,FM,12.5,"33cm Amateur"
0935.0000,0940.0000,FM,12.5,"900 MHz Trunked"
1240.0000,1300.0000,FM,25,"23cm Amateur"
)~";

// decimalValue with five decimals yields this unit, so 146.52 MHz reads as 14652000.
constexpr std::int64_t kMHz = 100000; // 10 Hz units

bool contains(std::string_view s, std::string_view what) {
    return s.find(what) != std::string_view::npos;
}

// Counts bytes, not characters, so a multibyte tag may be cut inside a character.
std::string cut16(std::string_view s) {
    return std::string(s.substr(0, 16));
}

} // namespace

// An empty line gives one empty field, and a trailing comma adds an empty last field: "a," gives
// "a" and "".
std::vector<std::string> splitInputLine(std::string_view line) {
    std::vector<std::string> out;
    std::size_t i = 0;
    const std::size_t n = line.size();
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (true) {
        while (i < n && blank(line[i]))
            ++i;
        std::string field;
        // An unclosed quote takes the rest of the line as the field and ends the split.
        if (i < n && line[i] == '"') {
            const std::size_t close = line.find('"', i + 1);
            field = std::string(line.substr(
                i + 1, close == std::string_view::npos ? std::string_view::npos : close - i - 1));
            i = close == std::string_view::npos ? n : close + 1;
            // whatever follows the closing quote up to the comma is dropped
            const std::size_t comma = line.find(',', i);
            i = comma == std::string_view::npos ? n : comma;
        } else {
            const std::size_t comma = line.find(',', i);
            const std::size_t stop = comma == std::string_view::npos ? n : comma;
            // Leading blanks were skipped above, so only trailing ones are left to trim here.
            field = trimRight(line.substr(i, stop - i));
            i = stop;
        }
        out.push_back(std::move(field));
        if (i >= n) break;
        ++i; // the comma
    }
    return out;
}

std::string presetFrequency(std::string_view text) {
    std::int64_t v = decimalValue(text, 5);
    // A value of 10000 MHz or more would not fit the four integer digits of "dddd.dddd", so it is
    // read as 0, like a negative one.
    if (v < 0 || v >= 10000 * kMHz) v = 0;
    return formatUnits(v, 4, 4);
}

std::string presetMode(std::string_view text) {
    const std::string t = toUpperLatin1(text);
    std::string mode = "FM";
    if (contains(t, "NFM")) mode = "NFM";
    if (contains(t, "AM")) mode = "AM";
    if (contains(t, "WFM")) mode = "WFM";
    return mode;
}

// Because the later test wins, "250" contains "25" and then "50" and reads as "50", while "125"
// reads as "25" since it holds no "2.".
std::string presetStep(std::string_view text) {
    std::string step = "5";
    if (contains(text, "25")) step = "25";
    if (contains(text, "10")) step = "10";
    if (contains(text, "2.")) step = "12.5";
    if (contains(text, "7.")) step = "7.5";
    if (contains(text, "100")) step = "100";
    if (contains(text, "50")) step = "50";
    return step;
}

SearchPreset makePreset(const std::vector<std::string>& fields) {
    auto field = [&](std::size_t i) -> std::string_view {
        return i < fields.size() ? std::string_view(fields[i]) : std::string_view();
    };
    SearchPreset p;
    p.start = presetFrequency(field(0));
    p.end = presetFrequency(field(1));
    p.mode = presetMode(field(2));
    p.step = presetStep(field(3));
    p.tag = std::string(field(4));
    return p;
}

std::vector<SearchPreset> parseSearchPresets(std::string_view text) {
    std::vector<SearchPreset> out;
    const auto lines = splitLines(text);
    // The limit is checked before each push, and blank lines are skipped without counting, so 200
    // presets are read even when blank lines fall between them.
    for (std::size_t i = kSearchPresetHeaderLines; i < lines.size(); ++i) {
        if (static_cast<int>(out.size()) >= kMaxSearchPresets) break;
        if (trim(lines[i]).empty()) continue;
        out.push_back(makePreset(splitInputLine(lines[i])));
    }
    return out;
}

std::vector<SearchPreset> readSearchPresets(const std::filesystem::path& path) {
    auto text = readFileText(path);
    if (!text) return {};
    return parseSearchPresets(*text);
}

std::filesystem::path searchPresetPath() {
    const std::filesystem::path exact = sideFilePath(kSearchPresetFile);
    std::error_code ec;
    if (std::filesystem::exists(exact, ec)) return exact;
    const std::string wanted = toUpperLatin1(kSearchPresetFile);
    // With the error_code overload, a folder that cannot be listed gives an empty loop, not an
    // exception.
    for (const auto& e : std::filesystem::directory_iterator(exact.parent_path(), ec)) {
        if (toUpperLatin1(e.path().filename().string()) == wanted) return e.path();
    }
    // With no match at all, the exact name is returned, so a writer creates the file under the
    // upper-case name.
    return exact;
}

std::vector<SearchPreset> loadSearchPresets() {
    return readSearchPresets(searchPresetPath());
}

std::string presetListText(const SearchPreset& p) {
    return p.start + " - " + p.end + " - " + p.tag;
}

bool presetListed(const SearchPreset& p) {
    return decimalValue(p.start, 5) > 0;
}

std::string_view defaultSearchPresetText() {
    return kShippedPresets;
}

bool ensureSearchPresetFile() {
    const std::filesystem::path path = searchPresetPath();
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) return true;
    // Only reached when no file is found under either letter case, so an existing preset file is
    // never overwritten.
    return writeTextLines(path, splitLines(kShippedPresets));
}

// ---- editor rows ------------------------------------------------------------------------

namespace {

std::int64_t clampLimitValue(std::int64_t v) {
    // Zero marks an empty limit and must stay 0 rather than be raised to the coverage floor.
    if (v == 0) return 0;
    // A value between 0 and 1 MHz has the whole-MHz part 0 but is no more in coverage than
    // 5 MHz is, so any value other than 0 below 25 MHz becomes 25.
    const Coverage& c = limitsOf(ReceiverModel::BC250D).coverage;
    // A negative value is also below the floor, so it becomes 25 MHz.
    if (v < c.lowMHz * kMHz) return c.lowMHz * kMHz;
    const int to = coverageClampMHz(c, v / kMHz);
    // A negative result keeps v with its fraction; otherwise the limit becomes whole MHz and any
    // fraction is dropped.
    return to < 0 ? v : to * kMHz;
}

} // namespace

std::int64_t clampSearchLimit(std::string_view text) {
    return clampLimitValue(decimalValue(text, 5));
}

bool validateSearchRow(SearchBankRow& row) {
    std::int64_t start = decimalValue(row[0], 5);
    std::int64_t end = decimalValue(row[1], 5);
    // One empty side empties both, so the row is never half set.
    if (start == 0 || end == 0) start = end = 0;
    start = clampLimitValue(start);
    end = clampLimitValue(end);
    // The receiver searches from the lower limit up: a range typed the other way round is
    // turned round rather than sent as it stands.
    const bool swapped = start > end;
    if (swapped) std::swap(start, end);
    row[0] = formatUnits(start, 4, 4);
    row[1] = formatUnits(end, 4, 4);
    row[4] = cut16(row[4]);
    return swapped;
}

void storeSearchRows(BankStore& store, const SearchBankRows& rows) {
    bool changed = false;
    // Only a real difference counts, so storing rows identical to the store leaves the dirty flag
    // untouched.
    auto put = [&changed](std::string& target, const std::string& value) {
        if (target == value) return;
        target = value;
        changed = true;
    };
    for (int b = 0; b < 10; ++b) {
        for (int f = 0; f < 5; ++f)
            put(store.searchBankData[b][f], rows[b][f]);
        // Bank b's row in the kSearchBank mirror keeps the lower limit in field 1, the upper limit
        // in field 2 and the tag in field 5.
        ChannelRecord& r = store.row(kSearchBank, b);
        put(r[1], rows[b][0]);
        put(r[2], rows[b][1]);
        put(r[5], cut16(rows[b][4]));
    }
    if (changed) store.dirty = true;
}

SearchBankRows searchRowsOf(const BankStore& store) {
    // Only fields 0..4 are copied, so fields 5..9 stay empty strings.
    SearchBankRows rows{};
    for (int b = 0; b < 10; ++b)
        for (int f = 0; f < 5; ++f)
            rows[b][f] = store.searchBankData[b][f];
    return rows;
}

void applyPresetToRow(SearchBankRow& row, const SearchPreset& p, ReceiverModel model) {
    row[0] = p.start;
    row[1] = p.end;
    row[4] = cut16(p.tag);
    // Positions 0 ("-") and 5 ("Auto") are never chosen from a preset; a mode not in 1..4 leaves
    // field 2 as it was.
    for (int m = 1; m <= 4; ++m)
        if (p.mode == kSearchModes[m]) row[2] = std::to_string(m);
    // The step entry whose value equals the preset's step (compared as numbers, so "5"
    // matches "5.0" as well).
    const std::int64_t want = decimalValue(p.step, 4);
    // An unreadable or zero step leaves field 3 unchanged, as does a step the model's list lacks.
    if (want <= 0) return;
    for (const auto& s : searchStepList(model)) {
        // "Auto" is skipped because it has no numeric value to match.
        if (s != "Auto" && decimalValue(s, 4) == want) {
            row[3] = std::to_string(searchStepCode(s));
            return;
        }
    }
}

} // namespace zyr
