#include "store/datacheck.h"

#include <cstdint>
#include <string_view>

#include "store/frequency.h"
#include "store/receiverlimits.h"
#include "store/textutil.h"

// Runs before every save, so the hot loop avoids heap work: values are read straight from
// the texts (decimalValue over string_view), already-normal texts are left untouched, and
// every text written is short enough for the small-string buffer.

namespace zyr {

namespace {

constexpr std::int64_t kOne = 100000; // 1.0 in decimalValue(…, 5) units

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// decimalValue(s, 5), with a shortcut for the short all-digit codes that fill a checked bank.
std::int64_t val5(const std::string& s) {
    if (s.empty()) return 0;
    if (s.size() <= 9) {
        std::int64_t v = 0;
        for (char c : s) {
            if (!isDigit(c)) return decimalValue(s, 5);
            v = v * 10 + (c - '0');
        }
        return v * kOne;
    }
    return decimalValue(s, 5);
}

void setText(std::string& cell, std::string_view text) {
    if (cell != text) cell.assign(text);
}

// "DDDD.DDDD": what formatFrequency9 would leave unchanged.
bool isNineCharForm(const std::string& s) {
    if (s.size() != 9 || s[4] != '.') return false;
    for (int i : {0, 1, 2, 3, 5, 6, 7, 8})
        if (!isDigit(s[static_cast<std::size_t>(i)])) return false;
    return true;
}

// Value of a "DDDD.DDDD" text in 100 Hz units.
std::int64_t nineCharValue(const std::string& s) {
    std::int64_t v = 0;
    for (int i : {0, 1, 2, 3, 5, 6, 7, 8})
        v = v * 10 + (s[static_cast<std::size_t>(i)] - '0');
    return v;
}

// Writes a value in 100 Hz units as "DDDD.DDDD" into the cell without a temporary.
void setNineCharForm(std::string& cell, std::int64_t f) {
    char buf[9];
    std::int64_t ip = f / 10000;
    std::int64_t frac = f % 10000;
    for (int i = 3; i >= 0; --i, ip /= 10)
        buf[i] = static_cast<char>('0' + ip % 10);
    buf[4] = '.';
    for (int i = 8; i >= 5; --i, frac /= 10)
        buf[i] = static_cast<char>('0' + frac % 10);
    cell.assign(buf, 9);
}

bool is625(const std::string& nine) {
    // Third and fourth decimals of the nine-character form.
    const char a = nine[7], b = nine[8];
    return (a == '1' && b == '2') || (a == '3' && b == '7') || (a == '6' && b == '2') ||
           (a == '8' && b == '7');
}

// Multiple (100 Hz units) of step codes 0..6; 0 for the others.
std::int64_t stepMultiple(const std::string& step) {
    static constexpr std::int64_t kMultiple[] = {50, 75, 100, 125, 250, 500, 1000};
    const std::int64_t v = val5(step);
    if (v < 0 || v > 6 * kOne || v % kOne != 0) return 0;
    return kMultiple[v / kOne];
}

// Trunk band of a `TrunkType` by integer part; false when the type sets no band.
bool trunkBand(const std::string& type, std::int64_t& lo, std::int64_t& hi) {
    if (type.size() != 1) return false;
    switch (type[0]) {
    case '1':
    case '3':
        lo = 806;
        hi = 960;
        return true;
    case '2':
        lo = 851;
        hi = 960;
        return true;
    case '4':
        lo = 406;
        hi = 512;
        return true;
    case '5':
        lo = 136;
        hi = 174;
        return true;
    case '6':
    case '7':
        lo = 137;
        hi = 960;
        return true;
    default:
        return false;
    }
}

} // namespace

namespace {

// Lists what the check changed in one row when it leaves the row, whichever way it leaves.
class RowWatch {
public:
    RowWatch(std::vector<DataCheckChange>* out, const ChannelRecord& rec, int bank, int row)
        : m_out(out), m_rec(rec), m_bank(bank), m_row(row) {
        if (m_out) m_before = rec;
    }
    RowWatch(const RowWatch&) = delete;
    RowWatch& operator=(const RowWatch&) = delete;
    ~RowWatch() {
        if (!m_out) return;
        for (int f = 0; f < kFieldCount; ++f)
            if (m_before[f] != m_rec[f])
                m_out->push_back({m_bank, m_row, f, std::move(m_before[f]), m_rec[f]});
    }

private:
    std::vector<DataCheckChange>* m_out;
    const ChannelRecord& m_rec;
    int m_bank, m_row;
    ChannelRecord m_before;
};

const char* fieldName(int field) {
    static const char* const kNames[kFieldCount] = {
        "Number",     "Frequency",     "Tag",        "Trunk",   "Record",
        "Delay Time", "Record output", "Beep Alert", "PL/DPL",  "Lock Out",
        "Attenuator", "Mode",          "Step",       "Comments"};
    return field >= 0 && field < kFieldCount ? kNames[field] : "?";
}

} // namespace

std::string describeChange(const DataCheckChange& c) {
    const std::string where = c.bank == kDummyBank
                                  ? "Dummy bank row " + std::to_string(c.row)
                                  : "Channel " + std::to_string(channelNumber(c.bank, c.row));
    return where + ", " + fieldName(c.field) + ": \"" + c.before + "\" became \"" + c.after + "\"";
}

void dataCheck(BankStore& store, const DataCheckOptions& opt,
               std::vector<DataCheckChange>* changes) {
    const ReceiverLimits& limits = limitsOf(opt.model);
    const bool layout785 = limits.layout785;
    const bool ubc = limits.acceptance == AcceptanceRules::Ubc3300;
    const bool stepLogic = opt.option12 && opt.bandplan < 5;
    const std::int64_t delayMax = layout785 ? 7 * kOne : 2 * kOne;
    const std::size_t delayLongText = layout785 ? 6 : 3;
    std::int64_t previousMultiple = 0; // step multiple of the last row with step 0..6

    for (int b = 0; b <= kDummyBank; ++b) {
        std::int64_t bandLo = 0, bandHi = 0;
        const bool trunkCheck =
            !opt.option5 && b < kChannelBanks && trunkBand(store.trunkType[b], bandLo, bandHi);

        for (int r = 1; r <= kRowsPerBank; ++r) {
            ChannelRecord& rec = store.row(b, r);
            const RowWatch watch(changes, rec, b, r);
            std::string& freq = rec[FFrequency];

            // 1. An empty channel keeps (or gets) the canonical empty frequency "0". The MEM file
            //    writes an empty channel as "0", so that is its one normal form.
            // 2. Nine-character form, then the coverage clamp by the integer part.
            const bool nine = isNineCharForm(freq);
            std::int64_t f = nine ? nineCharValue(freq) : 0;
            if (nine ? f == 0 : frequencyValue(freq) == 0) {
                setText(freq, "0");
                continue;
            }
            if (!nine) {
                freq = formatFrequency9(freq);
                f = frequencyTimes10000(freq);
            }
            {
                const std::int64_t ip = nine ? f / 10000 : valInteger(freq);
                const int clamp = coverageClampMHz(limits.coverage, ip);
                if (clamp >= 0) {
                    setText(freq, std::to_string(clamp));
                    f = frequencyTimes10000(freq);
                }
            }

            // 3. Delay time.
            {
                std::string& delay = rec[FDelayTime];
                const std::int64_t d = val5(delay);
                if (d < 0 || d > delayMax)
                    setText(delay, "2");
                else if (d == 0 && (delay.empty() || delay.size() >= delayLongText))
                    setText(delay, "2");
            }

            // 4. PL/DPL, mode, step ranges.
            {
                const std::int64_t p = val5(rec[FPlDpl]);
                if (p < kOne || p > 300 * kOne) setText(rec[FPlDpl], "0");
                const std::int64_t m = val5(rec[FMode]);
                if (m < kOne || m > 3 * kOne) setText(rec[FMode], "0");
                const std::int64_t s = val5(rec[FStep]);
                if (s < kOne || s > 9 * kOne) setText(rec[FStep], "0");
            }

            // 5. Step logic.
            if (stepLogic) {
                const bool inRange = f > 1508100 && f < 1546275;
                const std::int64_t r4 = (f - 50) % 75;
                if (freq.size() == 9 && !is625(freq)) {
                    const bool onRaster =
                        f % 125 == 0 || f % 75 == 0 || f % 50 == 0 || (inRange && r4 == 0);
                    if (!onRaster) {
                        f = f / 50 * 50;
                        setNineCharForm(freq, f);
                    }
                }
                if (inRange && r4 == 0 && !ubc) {
                    setText(rec[FStep], "1");
                } else {
                    const std::int64_t m = stepMultiple(rec[FStep]);
                    if (m != 0) previousMultiple = m;
                    if (previousMultiple != 0 && f % previousMultiple != 0) {
                        if (f % 125 == 0)
                            setText(rec[FStep], "3");
                        else if (f % 75 == 0)
                            setText(rec[FStep], "1");
                        else if (f % 50 == 0)
                            setText(rec[FStep], "0");
                    }
                }
            }

            // 6. On/off fields and the tag.
            for (int field : {FTrunk, FRecord, FRecordOutput, FBeepAlert, FLockOut, FAttenuator}) {
                std::string& c = rec[field];
                if (c.size() != 1 || (c[0] != '0' && c[0] != '1')) c.assign(1, '0');
            }
            if (rec[FTag].size() > static_cast<std::size_t>(limits.tagLength))
                rec[FTag].resize(static_cast<std::size_t>(limits.tagLength));

            // 7. AM and WFM carry no tone and no trunk; nothing below 136 MHz is trunked.
            {
                const std::int64_t m = val5(rec[FMode]);
                if (m == 2 * kOne || m == kOne) {
                    setText(rec[FPlDpl], "0");
                    setText(rec[FTrunk], "0");
                }
                if (f < 1360000) setText(rec[FTrunk], "0");
            }

            // 8. Trunk band of the bank's trunk type.
            if (trunkCheck) {
                const std::int64_t ip = f / 10000;
                if (ip < bandLo || ip > bandHi) setText(rec[FTrunk], "0");
            }
        }
    }
}

} // namespace zyr
