/*
 * Builds an ImportOutcome by editing a copy of one bank taken with takeBankImage; applyBankImage
 * writes it back when the caller chooses. buildTrunkImport fills site frequency rows, the bank
 * tag, the trunk type, the band plan, talkgroup ID rows and system flags. buildFrequencyImport
 * fills conventional channel rows from a starting channel, then the bank tag. Both list the rows
 * they wrote in order and treat a row as free when its frequency value is zero.
 */
#include "rrimport/bankbuilder.h"

#include <algorithm>

#include "store/frequency.h"
#include "store/textutil.h"
#include "store/valuetables.h"

namespace zyr::rr {

namespace {

std::string upper(const std::string& s) {
    return toUpperLatin1(s);
}

bool isEdacsOrLtr(const SystemSummary& s) {
    const std::string t = upper(s.typeText);
    return t == "EDACS" || t == "LTR";
}

std::string removeBlanks(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    return s;
}

// The search resumes after the inserted text, so a replacement is never searched again. Example:
// "a&amp;amp;" gives "a&amp;".
void replaceAll(std::string& s, const std::string& from, const std::string& to) {
    std::size_t pos = 0;
    while ((pos = s.find(from, pos)) != std::string::npos) {
        s.replace(pos, from.size(), to);
        pos += to.size();
    }
}

// The store's frequency text of a delivered MHz text.
std::string storeFrequency(const std::string& mhz) {
    return formatFrequency9(trim(mhz));
}

bool rowIsFree(const BankImage& img, int r) {
    return frequencyValue(img.rows[static_cast<std::size_t>(r)][FFrequency]) == 0;
}

void writeSiteFrequency(ImportOutcome& o, int row, const std::string& freq) {
    // Rows outside 1..100, such as an out-of-range LCN, are dropped and not recorded.
    if (row < 1 || row > kRowsPerBank) return; // only rows 1..100 are channels
    auto& rec = o.image.rows[static_cast<std::size_t>(row)];
    rec[FFrequency] = storeFrequency(freq);
    // A site frequency row gets an empty tag, trunk "1" and step "7"; its other fields keep their
    // values.
    rec[FTag] = "";
    rec[FTrunk] = "1";
    rec[FStep] = "7";
    o.channelRows.push_back(row);
}

// The talkgroup rows in import order. Rows 1..99 take talkgroups 1..99; the 100th goes to
// row 0 (entry 10 of list 1), the last row the receiver has, so that all 100 reach it.
// Later ones go to the spare "Dummy" rows 100..109, which stay in the file; row 110 is the
// copy dialog's swap row and is never written.
int talkgroupRow(int n) {
    // Examples: talkgroup 100 goes to row 0, talkgroup 105 to row 104, and talkgroup 111 or later
    // gives -1 and is skipped.
    if (n >= 1 && n <= 99) return n;
    if (n == 100) return 0;
    if (n >= 101 && n <= 110) return n - 1;
    return -1;
}

} // namespace

BankImage takeBankImage(const BankStore& store, int bank) {
    BankImage img;
    img.bank = bank;
    for (int r = 1; r <= kRowsPerBank; ++r)
        img.rows[static_cast<std::size_t>(r)] = store.row(bank, r);
    img.bankTag = store.bankTags[static_cast<std::size_t>(bank)];
    img.trunkType = store.trunkType[static_cast<std::size_t>(bank)];
    img.trunkBankSettings = store.trunkBankSettings[static_cast<std::size_t>(bank)];
    img.trunkSystemInfo = store.trunkSystemInfo[static_cast<std::size_t>(bank)];
    img.trunkIdTable = store.trunkIdTable[static_cast<std::size_t>(bank)];
    return img;
}

void applyBankImage(BankStore& store, const BankImage& img) {
    const auto b = static_cast<std::size_t>(img.bank);
    for (int r = 1; r <= kRowsPerBank; ++r)
        store.row(img.bank, r) = img.rows[static_cast<std::size_t>(r)];
    store.bankTags[b] = img.bankTag;
    store.trunkType[b] = img.trunkType;
    store.trunkBankSettings[b] = img.trunkBankSettings;
    store.trunkSystemInfo[b] = img.trunkSystemInfo;
    store.trunkIdTable[b] = img.trunkIdTable;
    store.dirty = true;
}

std::string bankTagFor(const ImportOptions& opt, const std::string& current) {
    switch (opt.bankName) {
    case BankNameChoice::UseName: {
        // UseName strips spaces and turns commas into semicolons before the cut to 16; Custom text
        // is only cut.
        std::string t = removeBlanks(opt.nameText);
        for (char& c : t)
            if (c == ',') c = ';';
        return leftStr(t, 16);
    }
    case BankNameChoice::Custom:
        return leftStr(opt.customText, 16);
    case BankNameChoice::DontChange:
        break;
    }
    return current;
}

std::string plDplFromTone(const std::string& tone) {
    const bool p25 = tone.find(" NAC") != std::string::npos;
    std::string kept;
    for (char ch : tone) {
        const auto c = static_cast<unsigned char>(ch);
        // Drops control bytes, the range from space to '-', and the range from ':' to byte 128.
        // That keeps '.', '/', digits and bytes above 128, so "67.0 PL" keeps "67.0".
        if ((c >= 1 && c <= 45) || (c >= 58 && c <= 128)) continue;
        kept += ch;
    }
    if (p25 || decimalValue(kept, 4) == 0) return {};
    const auto& tones = toneTable();
    // Tone table entries 1..38 give codes "1".."38". Failing those, DCS entry i, compared by
    // numeric value, gives 39+i, so entry 0 gives "39".
    for (std::size_t i = 1; i < tones.size() && i <= 38; ++i)
        if (kept == tones[i]) return std::to_string(i);
    const auto& dcs = dcsTable();
    const std::int64_t v = decimalValue(kept, 4);
    for (std::size_t i = 0; i < dcs.size() && i <= 103; ++i)
        if (decimalValue(dcs[i], 4) == v) return std::to_string(39 + i);
    return {};
}

std::string trunkIdText(std::int32_t tgDec, bool ltr) {
    if (tgDec == 0) return {};
    std::string id = std::to_string(tgDec);
    // Only 4- and 5-digit LTR ids are padded: 1234 gives "001234" and 12345 gives "012345", while
    // 123 stays "123".
    if (ltr) {
        if (id.size() == 4)
            id = "00" + id;
        else if (id.size() == 5)
            id = "0" + id;
    }
    return id;
}

std::string trunkTypeCode(const SystemSummary& sys, const std::vector<SiteFrequencyInput>& freqs) {
    const std::string type = upper(sys.typeText);
    const std::string flavor = upper(sys.flavorText);
    // Later tests override earlier ones, so band class wins over system type: an LTR system of
    // band class "UHF" gets "4", not "8".
    std::string code = "1";
    if (flavor == "TYPE I" || flavor == "TYPE III HYBRID") code = "2";
    if (type == "LTR") code = "8";
    if (type == "EDACS") code = "6";
    if (type == "EDACS" && flavor == "NARROWBAND") code = "7";
    if (type == "PROJECT 25") code = "1";
    if (sys.bandClass == "VHF") code = "5";
    if (sys.bandClass == "UHF") code = "4";
    // Frequencies are in 10 Hz units, so these bounds are 800, 900 and 935 MHz. A "4" becomes "1"
    // when any frequency lies strictly between 800 and 900 MHz. A "1" becomes "3" when any
    // frequency lies above 935 MHz.
    for (const auto& f : freqs) {
        const std::int64_t v = frequencyValue(f.freqText); // 10 Hz units
        if (v > 80000000 && v < 90000000 && code == "4") code = "1";
        if (v > 93500000 && code == "1") code = "3";
    }
    return code;
}

ImportOutcome buildTrunkImport(const BankImage& before, const ImportOptions& opt,
                               const SystemSummary& sys,
                               const std::vector<SiteFrequencyInput>& freqs,
                               const std::vector<TalkgroupInput>& talkgroups) {
    ImportOutcome o;
    o.image = before;
    const bool edacsLtr = isEdacsOrLtr(sys);
    const bool ltr = upper(sys.typeText) == "LTR";

    // Site frequencies.
    bool ccMode = opt.ccPrimary;
    // Control channel mode starts from ccPrimary; with only ccAlternate it turns on when any
    // frequency is marked "d" or "a". It is always off for EDACS, LTR, VHF and UHF systems.
    if (!ccMode && opt.ccAlternate)
        for (const auto& f : freqs)
            if (f.use == "d" || f.use == "a") ccMode = true;
    if (edacsLtr || sys.bandClass == "VHF" || sys.bandClass == "UHF") ccMode = false;
    int p = 0;
    for (const auto& f : freqs) {
        // Outside control channel mode every frequency counts, but only the first 49 are written:
        // to rows 1..49, or for EDACS and LTR to the row of its LCN.
        if (!ccMode) {
            if (p < 100) {
                ++p;
                if (p < 50) writeSiteFrequency(o, edacsLtr ? f.lcn : p, f.freqText);
            }
        } else if (p < 50 &&
                   ((f.use == "d" && opt.ccPrimary) || (f.use == "a" && opt.ccAlternate))) {
            // Takes the next free row after the last one used. With rows 1..3 in use, the first
            // control frequency goes to row 4. A search that passes row 100 writes nothing.
            do {
                ++p;
            } while (p <= 100 && !rowIsFree(o.image, p));
            writeSiteFrequency(o, p, f.freqText);
        }
    }

    o.image.bankTag = bankTagFor(opt, o.image.bankTag);

    // Trunk type and band plan.
    const std::string code = trunkTypeCode(sys, freqs);
    o.image.trunkType = code;
    // Only VHF and UHF systems get a band plan. Its first three entries fill columns 0..2 of
    // settings rows 0..2, a missing entry clears its row's three columns, and columns 3..7 are
    // kept.
    if (sys.bandClass == "VHF" || sys.bandClass == "UHF") {
        for (std::size_t j = 0; j < 3; ++j) {
            auto& row = o.image.trunkBankSettings[j];
            const bool have = j < sys.bandplan.size();
            row[0] = have ? sys.bandplan[j].base : std::string();
            row[1] = have ? sys.bandplan[j].spacing : std::string();
            row[2] = have ? sys.bandplan[j].offset : std::string();
        }
    }

    // Talkgroups.
    int n = 0;
    for (const auto& t : talkgroups) {
        ++n;
        // Added once, at the 101st talkgroup; the later talkgroups are still processed.
        if (n == 101) o.warnings.push_back(kTooManyIdsWarning);
        std::string tag = t.descr;
        replaceAll(tag, "&amp;", "&");
        replaceAll(tag, "&quot;", "");
        std::replace(tag.begin(), tag.end(), '"', '\'');
        // With display tags, a non-empty alpha tag replaces the cleaned description. Space removal
        // applies only without display tags, and only to tags over 16 characters.
        if (opt.useDisplayTags && !t.alpha.empty()) {
            tag = t.alpha;
        } else if (!opt.useDisplayTags && opt.removeSpaces && tag.size() > 16) {
            tag = removeBlanks(tag);
        }
        tag = leftStr(tag, 16);
        if (opt.upperCase) tag = toUpperLatin1(tag);
        const int row = talkgroupRow(n);
        if (row < 0) continue;
        auto& rec = o.image.trunkIdTable[static_cast<std::size_t>(row)];
        rec[0] = trunkIdText(t.tgDec, ltr);
        rec[1] = tag;
        o.idRows.push_back(row);
    }

    // System flags.
    auto& info = o.image.trunkSystemInfo;
    info[0] = "0";
    // Flag 0 is "0" unless the tag filter is on for code "1"; code "2" always sets flag 0 and
    // clears flag 7. The other flags keep the bank's values.
    if (opt.tagFilter && code == "1") info[0] = "1";
    if (code == "2") {
        info[0] = "1";
        info[7] = "0";
    }
    return o;
}

ImportOutcome buildFrequencyImport(const BankImage& before, const ImportOptions& opt,
                                   const std::vector<ConventionalInput>& freqs) {
    ImportOutcome o;
    o.image = before;
    // The start value is clamped to 0..1000, and the search begins one row past it: "0" tries row
    // 1 first, "5" tries row 6.
    int r = static_cast<int>(std::clamp<std::int64_t>(valInteger(opt.startChannel), 0, 1000));
    for (const auto& f : freqs) {
        // Once r reaches 100, or no free row is left, r stays at 101 and every later frequency is
        // skipped.
        if (r < 100) {
            do {
                ++r;
            } while (r <= 100 && !rowIsFree(o.image, r));
        } else {
            r = 101; // the bank is full from here on
        }
        if (r > 100) continue;
        std::string descr = f.descr;
        // Here space removal depends on length alone, whatever the display tag choice, and no
        // entities are decoded.
        if (opt.removeSpaces && descr.size() > 16) descr = removeBlanks(descr);
        std::string tag = opt.useDisplayTags && !f.alpha.empty() ? f.alpha : descr;
        tag = leftStr(tag, 16);
        if (opt.upperCase) tag = toUpperLatin1(tag);
        // Only the tag, frequency, step and PlDpl are set; the row's other fields keep their
        // values.
        auto& rec = o.image.rows[static_cast<std::size_t>(r)];
        rec[FTag] = tag;
        rec[FFrequency] = storeFrequency(f.outText);
        rec[FStep] = "7";
        rec[FPlDpl] = plDplFromTone(f.tone);
        o.channelRows.push_back(r);
    }
    o.image.bankTag = bankTagFor(opt, o.image.bankTag);
    return o;
}

} // namespace zyr::rr
