/*
 * Implements find, tag replace, tag centring and justifying, the bank-empty report and Easy Fill
 * over the BankStore grid of banks 0..kDummyBank, rows 1..100. Functions that change data first
 * call takeSnapshot for a channel bank, then edit cells through references returned by the store
 * and set store.dirty. findNext is the only one that keeps state between calls: the caller holds a
 * FindPosition that counts channels already visited. Tags written here are cut to kTagLength (16)
 * characters.
 */
#include "store/findreplace.h"

#include <algorithm>

#include "store/frequency.h"
#include "store/gridops.h"
#include "store/textutil.h"
#include "store/valuetables.h"

namespace zyr {

namespace {

constexpr const char* kCrLf = "\r\n";
constexpr std::size_t kTagLength = 16;
// The last channel number of the Dummy bank, which is channels 1001..1100.
constexpr int kLastChannel = 1100;

// Only banks 0..kDummyBank hold channel rows; any other bank value makes the operations below
// return without touching the store.
bool isChannelBank(int bank) {
    return bank >= 0 && bank <= kDummyBank;
}

void beginCurrent(BankStore& s) {
    if (isChannelBank(s.currentBank)) s.takeSnapshot(s.currentBank);
}

} // namespace

// ---- Find ------------------------------------------------------------------------------

std::optional<FindHit> findNext(const BankStore& store, int currentBank, const FindQuery& query,
                                FindPosition& pos) {
    if (query.text.empty()) return std::nullopt;
    // A new text or scope resets the count, so a count left from an earlier search cannot skip
    // channels.
    if (query.text != pos.text || query.allBanks != pos.allBanks) {
        pos.text = query.text;
        pos.allBanks = query.allBanks;
        pos.restart();
    }
    if (!query.allBanks && !isChannelBank(currentBank)) return std::nullopt;
    // i runs 0..total-1; with All Banks, i = 250 gives bank 2, row 51.
    const int total = query.allBanks ? kChannelBanks * kRowsPerBank : kRowsPerBank;
    // The needle is lowercased once; tags compare ignoring Latin-1 case, frequencies compare
    // exactly as typed.
    const std::string needleLower = query.tagField ? toLowerLatin1(query.text) : std::string();
    while (pos.passed < total) {
        // passed is advanced before the test, so the next press resumes after this hit instead of
        // finding it again.
        const int i = pos.passed++;
        const int bank = query.allBanks ? i / kRowsPerBank : currentBank;
        const int row = i % kRowsPerBank + 1;
        bool hit;
        if (query.tagField)
            hit = toLowerLatin1(store.cell(bank, row, FTag)).find(needleLower) != std::string::npos;
        else
            hit = store.cell(bank, row, FFrequency).find(query.text) != std::string::npos;
        if (hit) return FindHit{channelNumber(bank, row), bank + 1};
    }
    // After the whole walk finds nothing, the next press starts again from the first channel.
    pos.restart();
    return std::nullopt;
}

std::string findResultText(const FindHit& hit) {
    return "Channel #" + std::to_string(hit.channel) + " in bank " + std::to_string(hit.bank) +
           " contains this data.";
}

// ---- Replace ---------------------------------------------------------------------------

int replaceTagText(BankStore& store, std::string_view findWhat, std::string_view replaceWith,
                   bool allBanks) {
    if (findWhat.empty()) return 0;
    int firstBank = store.currentBank, lastBank = store.currentBank;
    if (allBanks) {
        firstBank = 0;
        lastBank = kChannelBanks - 1;
    }
    // If the current bank is not a channel bank, nothing is snapshotted or changed.
    if (!isChannelBank(firstBank) || !isChannelBank(lastBank)) return 0;
    beginCurrent(store);
    int changed = 0;
    for (int b = firstBank; b <= lastBank; ++b)
        for (int r = 1; r <= kRowsPerBank; ++r) {
            std::string& tag = store.cell(b, r, FTag);
            if (tag.empty()) continue;
            // Only the first occurrence in each tag is replaced.
            const std::size_t p = tag.find(findWhat);
            if (p == std::string::npos) continue;
            tag.replace(p, findWhat.size(), replaceWith);
            // A longer replacement can push the tag past 16 characters; the tail is dropped.
            if (tag.size() > kTagLength) tag.resize(kTagLength);
            ++changed;
        }
    if (changed) store.dirty = true;
    return changed;
}

// ---- Tag layout ------------------------------------------------------------------------

int centreBlanks(int length) {
    if (length <= 0 || length >= 16) return 0;
    // Worked cases: length 10 gives gap 6, q 3; length 11 gives gap 5, q 2 (even, kept); length 13
    // gives gap 3, q 1 (odd, raised to 2).
    const int gap = 16 - length; // blanks = gap / 2, a half going to the even neighbour
    int q = gap / 2;
    if (gap % 2 == 1 && q % 2 == 1) ++q;
    return q;
}

void centerMemoryTags(BankStore& store, int bank) {
    if (!isChannelBank(bank)) return;
    store.takeSnapshot(bank);
    for (int r = 1; r <= kRowsPerBank; ++r) {
        std::string& tag = store.cell(bank, r, FTag);
        // Trimming after the cut means the trimmed length decides the blanks; an empty tag stays
        // empty.
        std::string t = trim(leftStr(tag, kTagLength));
        if (!t.empty() && t.size() < kTagLength)
            t.insert(0, static_cast<std::size_t>(centreBlanks(static_cast<int>(t.size()))), ' ');
        tag = std::move(t);
    }
    store.dirty = true;
}

void leftJustifyTags(BankStore& store, int bank) {
    if (!isChannelBank(bank)) return;
    store.takeSnapshot(bank);
    for (int r = 1; r <= kRowsPerBank; ++r) {
        std::string& tag = store.cell(bank, r, FTag);
        std::string t = leftStr(tag, kTagLength);
        // A full 16-character tag keeps its blanks; shorter ones are trimmed.
        if (!t.empty() && t.size() < kTagLength) t = trim(t);
        tag = std::move(t);
    }
    store.dirty = true;
}

// ---- Show Bank Empty Status ------------------------------------------------------------

BankEmptyStatus bankEmptyStatus(const BankStore& store) {
    BankEmptyStatus s;
    // Dashes at indices 0..20 and a blank at 21; a used bank k (1..9) writes its digit at index
    // 2k-2, bank 10 writes "10" at 18..19, the Dummy bank writes 'D' at 21, and empty banks leave
    // dashes.
    s.map = std::string(21, '-') + " ";
    s.message = std::string("Bank Empty Status:") + kCrLf + kCrLf;
    for (int b = 0; b <= kDummyBank; ++b) {
        int used = 0;
        for (int r = 1; r <= kRowsPerBank; ++r)
            used += store.isEmptyRow(b, r) ? 0 : 1;
        s.usedChannels[b] = used;
        const std::string name = b == kDummyBank ? "Dummy" : std::to_string(b + 1);
        if (used == 0) {
            s.message += "Bank " + name + ": Empty" + kCrLf;
            continue;
        }
        if (b < 9)
            s.map[2 * b] = static_cast<char>('1' + b); // position 2k - 1 of bank k
        else if (b == 9)
            s.map.replace(18, 2, "10");
        else
            s.map[21] = 'D';
    }
    return s;
}

// ---- Easy Fill -------------------------------------------------------------------------

ChannelRange easyFillInitialRange(int bank, int selectionTop, int selectionBottom) {
    const int a = std::min(selectionTop, selectionBottom);
    const int b = std::max(selectionTop, selectionBottom);
    // A single-row selection means the whole bank.
    if (a == b) return easyFillDefaultRange(bank);
    // Channel number is bank * 100 + row: bank 2, rows 5..9 gives 205..209.
    return {bank * 100 + a, bank * 100 + b};
}

std::vector<std::string> easyFillFrequencySteps(ReceiverModel model) {
    std::vector<std::string> s{"5.0"};
    if (hasStep625(model)) s.push_back("6.25");
    for (const char* t : {"7.5", "10.0", "12.5", "15.0"})
        s.push_back(t);
    if (hasStep20(model)) s.push_back("20.0");
    for (const char* t : {"25.0", "30.0", "50.0", "100.0"})
        s.push_back(t);
    return s;
}

std::vector<std::string> easyFillPlDplList() {
    const auto& tones = toneTable();
    std::vector<std::string> l(tones.begin() + 1, tones.end());
    const auto& dcs = dcsTable();
    l.insert(l.end(), dcs.begin(), dcs.end());
    return l;
}

ChannelRange easyFillEffectiveRange(ChannelRange r) {
    if (r.to < r.from) std::swap(r.from, r.to);
    if (r.from < 1) r.from = 1;
    if (r.to > kLastChannel) r.to = kLastChannel;
    return r;
}

std::int64_t easyFillStepThirds(std::string_view stepKHz) {
    // kHz with two decimals is exactly the step in 10 Hz units.
    std::int64_t units = decimalValue(stepKHz, 2);
    units = std::clamp<std::int64_t>(units, 500, 1000000);
    // 8.33 becomes 2500 thirds so three steps add exactly 7500 units, 25 kHz.
    if (units == 833) return 2500; // 8.33 kHz: 8.333... kHz
    return units * 3;
}

std::string easyFillFrequency(std::string_view startMHz, std::int64_t stepThirds, int k) {
    // Adding 1 before dividing by 3 rounds to the nearest 10 Hz unit: with 2500 thirds, k = 1 adds
    // 833, k = 2 adds 1667, k = 3 adds 2500.
    const std::int64_t v = frequencyValue(startMHz) + (stepThirds * k + 1) / 3;
    return formatUnits(v, 4, 5);
}

ChannelRange applyEasyFill(BankStore& store, const EasyFillSettings& s) {
    const ChannelRange range = easyFillEffectiveRange(s.range);
    // Both ends above 1100 leave To clamped below From (1200..1300 becomes 1200..1100), and then
    // nothing is written.
    if (range.from > range.to) return range;
    beginCurrent(store);
    const std::int64_t thirds = easyFillStepThirds(s.step);
    std::optional<SeriesBase> series;
    if (s.tag && s.fillSeries) series = seriesBase(*s.tag, 18);
    auto put = [](std::string& cell, const std::optional<int>& v) {
        if (v) cell = std::to_string(*v);
    };
    for (int n = range.from; n <= range.to; ++n) {
        const int k = n - range.from;
        // Channel n maps back to its bank and row; the returned record is a reference, so
        // assignments go straight into the store.
        ChannelRecord& rec = store.row(bankOfChannel(n), rowOfChannel(n));
        if (s.frequency) rec[FFrequency] = easyFillFrequency(s.start, thirds, k);
        if (s.tag) {
            // With a series, each channel gets the base number plus its offset k in the range.
            std::string t = series ? series->prefix + std::to_string(series->number + k) : *s.tag;
            rec[FTag] = leftStr(t, kTagLength);
        }
        put(rec[FTrunk], s.trunk);
        put(rec[FDelayTime], s.delay);
        put(rec[FRecord], s.record);
        put(rec[FBeepAlert], s.beep);
        put(rec[FLockOut], s.lockout);
        put(rec[FAttenuator], s.attenuator);
        // Stored as list position + 1; with autoIncreaseTone, position 4 at k = 2 stores "7".
        if (s.plDpl) rec[FPlDpl] = std::to_string(*s.plDpl + 1 + (s.autoIncreaseTone ? k : 0));
        put(rec[FMode], s.mode);
        if (s.stepCode) rec[FStep] = *s.stepCode;
    }
    store.dirty = true;
    return range;
}

} // namespace zyr
