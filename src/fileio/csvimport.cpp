/*
 * Turns a CSV grid with labelled columns into an import plan without touching the store: channel
 * row writes, trunk ID writes, and skipped rows with their reasons. planCsvImport picks the
 * labelled columns, then walks the data rows in order and fills consecutive slots from the start
 * row. Each cell goes through a small parser (mode, step, tone, DCS, subtone, on/off, delay) that
 * returns false on text it does not know, so the default already in the record stays. A channel
 * row is either planned whole, with every field Frequency..Step, or skipped under its grid row
 * number.
 */
#include "fileio/csvimport.h"

#include <algorithm>

#include "store/bandplan.h"
#include "store/frequency.h"
#include "store/textutil.h"
#include "store/valuetables.h"

namespace zyr::fileio {

namespace {

std::string upper(std::string_view t) {
    return toUpperLatin1(trim(t));
}

// At least one digit and at most one point are required: "12.5", ".5" and "5." pass, while
// "1.2.3", "-5" and "" fail.
bool isNumberText(std::string_view t) {
    bool digit = false, point = false;
    for (const char c : t) {
        if (c >= '0' && c <= '9')
            digit = true;
        else if (c == '.' && !point)
            point = true;
        else
            return false;
    }
    return digit;
}

// Numeric part at the start ("5 kHz" -> "5", "114.8 PL" -> "114.8").
std::string leadingNumber(std::string_view t) {
    std::string s = trim(t);
    std::size_t n = 0;
    // The scan stops at the first character that is neither a digit nor a point, so "1.2.3x" still
    // yields "1.2.3".
    while (n < s.size() && ((s[n] >= '0' && s[n] <= '9') || s[n] == '.'))
        ++n;
    return s.substr(0, n);
}

void rowSkip(ImportPlan& plan, int row, std::string reason) {
    plan.skipped.push_back({row, std::move(reason), "row"});
}

std::string cleanTag(std::string_view t, bool keepBlanks = false) {
    // Our own export keeps the blanks of centred tags.
    std::string s = keepBlanks ? std::string(t) : trim(t);
    std::replace(s.begin(), s.end(), '"', '\''); // a MEM field cannot hold a double quote
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 32) c = ' ';
    if (s.size() > 16) s.resize(16);
    return s;
}

} // namespace

bool modeCodeOf(std::string_view text, std::string& code) {
    // The text is matched trimmed and in upper case, so " fm " counts as FM. The codes 0..3 follow
    // the order FM, WFM, AM, NFM of the channel export.
    const std::string t = upper(text);
    if (t == "FM" || t == "FMW")
        code = "0";
    else if (t == "WFM" || t == "BFM" || t == "WIDE FM" || t == "FM WIDE")
        code = "1";
    else if (t == "AM")
        code = "2";
    else if (t == "NFM" || t == "FMN" || t == "NARROW FM" || t == "FM NARROW")
        code = "3";
    else
        return false;
    return true;
}

bool stepCodeOf(std::string_view text, bool x96, std::string& code) {
    const std::string t = upper(text);
    if (t == "AUTO") {
        code = "7";
        return true;
    }
    const std::string n = leadingNumber(t);
    if (n.empty()) return false;
    // For example, "12.5 kHz" gives 12500 and then code "3".
    const std::int64_t v = decimalValue(n, 3); // kHz * 1000
    static const std::pair<std::int64_t, const char*> steps[] = {
        {5000, "0"},  {7500, "1"},  {10000, "2"},  {12500, "3"},
        {25000, "4"}, {50000, "5"}, {100000, "6"}, {20000, "9"}};
    for (const auto& [val, c] : steps)
        if (v == val) {
            code = c;
            return true;
        }
    // 6.25 kHz takes code 8 only when x96 is set; otherwise it falls back to code 0 (5 kHz).
    if (v == 6250) {
        code = x96 ? "8" : "0";
        return true;
    }
    return false;
}

bool toneCodeOf(std::string_view text, std::string& code) {
    const std::string n = leadingNumber(text);
    // A decimal point is required, so "100" is left for DCS parsing rather than taken as a tone;
    // "114.8 PL" is compared as "114.8".
    if (n.find('.') == std::string::npos) return false;
    const std::int64_t v = decimalValue(n, 1);
    const auto& tones = toneTable();
    // Index 0 is never returned, so a code is the table index 1.. that the channel export reads
    // back directly.
    for (std::size_t i = 1; i < tones.size(); ++i)
        if (decimalValue(tones[i], 1) == v) {
            code = std::to_string(i);
            return true;
        }
    return false;
}

bool dcsCodeOf(std::string_view text, std::string& code) {
    std::string t = upper(text);
    // For example, "D023N" loses its D and yields "023"; short numbers are zero-padded, so "23"
    // becomes "023". The code is 39 plus the table index, which the export undoes with code - 39.
    if (!t.empty() && t[0] == 'D') t.erase(0, 1); // "D023N"
    std::string n = leadingNumber(t);
    if (n.empty() || n.find('.') != std::string::npos) return false;
    while (n.size() < 3)
        n.insert(n.begin(), '0');
    const auto& dcs = dcsTable();
    for (std::size_t i = 0; i < dcs.size(); ++i)
        if (dcs[i] == n) {
            code = std::to_string(39 + i);
            return true;
        }
    return false;
}

bool subtoneCodeOf(std::string_view text, std::string& code) {
    const std::string t = upper(text);
    if (t.empty() || t == "CSQ" || t == "NONE" || t == "OFF" || t == "0") {
        code = "0";
        return true;
    }
    // Our own export writes the display texts, lockout forms included ("-67.0", "-023").
    const std::string shown = plDplCommit(trim(text));
    // When plDplCommit rewrites the trimmed text into a plain number, that number is taken as the
    // code as it stands.
    if (shown != trim(text) && isNumberText(shown)) {
        code = shown;
        return true;
    }
    // Only the part before the first blank goes to the DCS parser, e.g. "D023 N" becomes "D023".
    // t[0] is read only after the empty case has returned. Text that is not a tone is then tried
    // as DCS, so "023" falls through to dcsCodeOf.
    if (t.find("DPL") != std::string::npos || t.find("DCS") != std::string::npos ||
        (t[0] == 'D' && t.size() > 1 && t[1] >= '0' && t[1] <= '9'))
        return dcsCodeOf(t.substr(0, t.find(' ')), code);
    if (toneCodeOf(t, code)) return true;
    return dcsCodeOf(t, code);
}

bool onOffOf(std::string_view text, bool& on) {
    const std::string t = upper(text);
    // Lockout and skip words count as on; "P", "SCAN" and an empty cell count as off.
    static const char* const yes[] = {"ON",     "1", "Y", "YES",  "TRUE",
                                      "LOCKED", "L", "S", "SKIP", "LOCKOUT"};
    static const char* const no[] = {"OFF",      "0", "N", "NO",   "FALSE",
                                     "UNLOCKED", "",  "P", "SCAN", "NONE"};
    for (const char* y : yes)
        if (t == y) {
            on = true;
            return true;
        }
    for (const char* n : no)
        if (t == n) {
            on = false;
            return true;
        }
    return false;
}

bool delayCodeOf(std::string_view text, std::string& code) {
    const std::string t = upper(text);
    // Seconds and display texts both map to codes: "4" gives 3, "INF" gives 4 and "-10" gives 7.
    // "ON" gives 2, and the values 3 and 5, which the export never writes, give codes 2 and 3.
    static const std::pair<const char*, const char*> table[] = {
        {"NONE", "0"}, {"0", "0"},   {"OFF", "0"},  {"1", "1"},   {"2", "2"},
        {"ON", "2"},   {"4", "3"},   {"INF.", "4"}, {"INF", "4"}, {"-2", "5"},
        {"-5", "6"},   {"-10", "7"}, {"3", "2"},    {"5", "3"}};
    for (const auto& [k, c] : table)
        if (t == k) {
            code = c;
            return true;
        }
    return false;
}

ImportPlan planCsvImport(const CsvMapper& grid, const CsvImportOptions& opt) {
    ImportPlan plan;
    std::vector<std::pair<int, ColumnLabel>> cols;
    int freqCol = 0, idCol = 0, tagCol = 0;
    // Column 0 is never considered. For Frequency, Trunk ID and Tag, the first labelled column
    // wins; every labelled column is kept in cols for the field loop.
    for (int c = 1; c < grid.columnCount() && c <= kMappedColumns; ++c) {
        const ColumnLabel l = grid.label(c);
        if (l == ColumnLabel::Unknown) continue;
        cols.emplace_back(c, l);
        if (l == ColumnLabel::Frequency && !freqCol) freqCol = c;
        if (l == ColumnLabel::TrunkId && !idCol) idCol = c;
        if (l == ColumnLabel::TagName && !tagCol) tagCol = c;
    }
    const int last = grid.lastDataRow();
    // Trunk IDs are imported only when there is no frequency column; a grid with both imports
    // channels.
    const bool ids = !freqCol && idCol;
    if (!freqCol && !idCol) {
        plan.skipped.push_back(
            {0, "no column is labelled \"Frequency (MHz)\" or \"Trunk ID\": nothing imported"});
        return plan;
    }
    // Trunk IDs need a channel bank below kChannelBanks, while channels may also go into the Dummy
    // bank.
    if (ids && (opt.bank < 0 || opt.bank >= kChannelBanks)) {
        plan.skipped.push_back({0, "trunk IDs go into banks 1..10 only: nothing imported"});
        return plan;
    }
    if (opt.bank < 0 || opt.bank > kDummyBank) {
        plan.skipped.push_back({0, "no such bank: nothing imported"});
        return plan;
    }
    // The slot starts at startRow, raised to at least 1, and moves on once per planned write.
    int slot = std::max(1, opt.startRow);
    const int toneCol = grid.toneModeColumn();
    for (int r = 1; r <= last; ++r) {
        if (r == grid.headerRow()) continue;
        bool any = false;
        for (int c = 1; c < grid.columnCount(); ++c)
            any = any || !trim(grid.cell(r, c)).empty();
        // A row with every cell blank takes neither a slot nor a skip entry.
        if (!any) continue;
        // Once slot 100 is taken, each further non-blank row is listed as skipped.
        if (slot > kRowsPerBank) {
            rowSkip(plan, r,
                    "no room left in the bank (100 " + std::string(ids ? "IDs" : "channels") + ")");
            continue;
        }
        if (ids) {
            const std::string id = trim(grid.cell(r, idCol));
            if (id.empty() || !isNumberText(id)) {
                rowSkip(plan, r, "no trunk ID (\"" + id + "\")");
                continue;
            }
            TrunkIdWrite w;
            w.bank = opt.bank;
            // The same numbering as the trunk ID export: slot 9 goes to row 9, slot 10 to row 0,
            // slot 11 to row 11 and slot 100 to row 90.
            w.row = (slot - 1) / 10 * 10 + slot % 10; // entry p of list L, receiver numbering
            w.fields[0] = id;
            w.fields[1] = tagCol ? cleanTag(grid.cell(r, tagCol)) : "";
            w.fieldCount = 2;
            plan.trunkIds.push_back(std::move(w));
            ++slot;
            continue;
        }
        if (grid.layout() == KnownLayout::ZyrChannels && trim(grid.cell(r, 1)) == "Empty") {
            // Our own export keeps the place of an empty channel.
            RowWrite w;
            w.bank = opt.bank;
            w.row = slot++;
            // Writing frequency "0" and blanking every other field clears whatever the slot held
            // before.
            w.fields = {{FFrequency, "0"}};
            for (int f = FTag; f <= FStep; ++f)
                w.fields.emplace_back(f, "");
            plan.rows.push_back(std::move(w));
            continue;
        }
        const std::string ftext = trim(grid.cell(r, freqCol));
        if (!isNumberText(ftext)) {
            rowSkip(plan, r, "no frequency (\"" + leftStr(ftext, 20) + "\")");
            continue;
        }
        const std::int64_t f = frequencyValue(ftext);
        // A row outside the range is skipped and reported with the frequency text as typed.
        if (f < 25 * 100000LL || f > 1300 * 100000LL) {
            rowSkip(plan, r, "frequency " + ftext + " is outside 25..1300 MHz");
            continue;
        }
        ChannelRecord rec;
        rec[FFrequency] = commitFrequency(ftext, false);
        // These defaults stand for every field whose column is absent or whose cell is unreadable.
        rec[FTrunk] = "0";
        rec[FRecord] = "0";
        rec[FDelayTime] = "2";
        rec[FRecordOutput] = "0";
        rec[FBeepAlert] = "0";
        rec[FPlDpl] = "0";
        rec[FLockOut] = "0";
        rec[FAttenuator] = "0";
        // Mode and step start from the US bandplan entry for the frequency, or code 0 where the
        // bandplan has none; a readable Mode or Step cell overrides them.
        const BandplanLookup bp = bandplanLookup(bandplanUS(), rec[FFrequency]);
        rec[FMode] = bp.mode ? modeCommit(*bp.mode) : "0";
        rec[FStep] = bp.step ? stepCommit(*bp.step, opt.x96) : "0";
        const std::string toneMode = toneCol ? upper(grid.cell(r, toneCol)) : std::string("?");
        bool unsupportedMode = false;
        for (const auto& [c, l] : cols) {
            const std::string& v = grid.cell(r, c);
            bool on = false;
            std::string code;
            switch (l) {
            case ColumnLabel::TagName:
                rec[FTag] = cleanTag(v, grid.layout() == KnownLayout::ZyrChannels);
                break;
            case ColumnLabel::Mode:
                if (modeCodeOf(v, code))
                    rec[FMode] = code;
                else if (!trim(v).empty())
                    unsupportedMode = true;
                break;
            case ColumnLabel::Step:
                if (stepCodeOf(v, opt.x96, code)) rec[FStep] = code;
                break;
            case ColumnLabel::Ctcss:
                // CHIRP and RT Systems keep a tone in every row; only the tone mode says
                // whether the receiver should squelch on it.
                if ((toneCol == 0 || toneMode == "TSQL" || toneMode == "T SQL") &&
                    toneCodeOf(v, code))
                    rec[FPlDpl] = code;
                break;
            case ColumnLabel::Dcs:
                if ((toneCol == 0 || toneMode == "DTCS" || toneMode == "DCS") && dcsCodeOf(v, code))
                    rec[FPlDpl] = code;
                break;
            case ColumnLabel::Subtone:
                if (subtoneCodeOf(v, code)) rec[FPlDpl] = code;
                break;
            case ColumnLabel::LockOut:
                if (onOffOf(v, on)) rec[FLockOut] = on ? "1" : "0";
                break;
            case ColumnLabel::DelayOnOff:
                if (onOffOf(v, on)) rec[FDelayTime] = on ? "2" : "0";
                break;
            case ColumnLabel::DelayTime:
                if (delayCodeOf(v, code)) rec[FDelayTime] = code;
                break;
            case ColumnLabel::Attenuator:
                if (onOffOf(v, on)) rec[FAttenuator] = on ? "1" : "0";
                break;
            case ColumnLabel::Beep:
                if (onOffOf(v, on)) rec[FBeepAlert] = on ? "1" : "0";
                break;
            case ColumnLabel::Record:
                if (onOffOf(v, on)) rec[FRecordOutput] = on ? "1" : "0";
                break;
            case ColumnLabel::TrunkOnOff:
                if (onOffOf(v, on)) rec[FTrunk] = on ? "1" : "0";
                break;
            default:
                break; // Priority, Trunk Frequency, Trunk ID: no channel field
            }
        }
        if (unsupportedMode) {
            std::string mode;
            for (const auto& [c, l] : cols)
                if (l == ColumnLabel::Mode) mode = trim(grid.cell(r, c));
            rowSkip(plan, r, ftext + ": mode \"" + mode + "\" cannot be received");
            continue;
        }
        RowWrite w;
        w.bank = opt.bank;
        w.row = slot++;
        // Every field Frequency..Step is written, so an imported row replaces all the old values
        // of its slot.
        for (int fld = FFrequency; fld <= FStep; ++fld)
            w.fields.emplace_back(fld, rec[static_cast<std::size_t>(fld)]);
        plan.rows.push_back(std::move(w));
    }
    return plan;
}

} // namespace zyr::fileio
