/*
 * Edits the rows of a BankStore in place: inserting, removing and packing lines, clearing,
 * sorting, finding and removing duplicates, and copying, moving or swapping channels and banks.
 * Most editing operations first take a snapshot of a bank through begin. undo and redo swap the
 * live rows with that snapshot and encode the direction in undo.bank. Rows run 1..kRowsPerBank and
 * fields are indexed by the F constants. Operations set dirty so the caller knows there is unsaved
 * data. Confirmation texts are only returned, for the caller to show.
 */
#include "store/tableops.h"

#include <algorithm>
#include <fstream>
#include <numeric>
#include <unordered_map>

#include "platform/atomicfile.h"
#include "platform/folders.h"
#include "store/frequency.h"

namespace zyr {

namespace {

constexpr const char* kCrLf = "\r\n";

bool isChannelBank(int bank) {
    // The dummy bank counts here, so line edits work on it. Trunk tables exist only below
    // kChannelBanks (see transferBank).
    return bank >= 0 && bank <= kDummyBank;
}

int clampRow(int r) {
    // Row 0 is never part of a range; only clearCurrentBank touches it.
    return std::clamp(r, 1, kRowsPerBank);
}

/// Empties fields first..last of a row; the frequency (when in range) gets "Empty".
void blankFields(ChannelRecord& rec, int first, int last) {
    for (int f = first; f <= last; ++f)
        rec[f].clear();
    // The frequency gets kEmptyMarker instead of an empty string, so a blanked row carries the
    // marker the other operations write.
    if (first <= FFrequency && FFrequency <= last) rec[FFrequency] = kEmptyMarker;
}

/// Moves fields first..last of row `from` onto row `to` (same bank).
void moveFields(BankStore& s, int bank, int from, int to, int first, int last) {
    for (int f = first; f <= last; ++f)
        s.cell(bank, to, f) = std::move(s.cell(bank, from, f));
}

void begin(BankStore& s, int bank) {
    // Called before any change, so undo restores the bank as it was before the operation.
    s.takeSnapshot(bank);
}

/// Swaps fields 0..12 of rows 1..100 of `bank` with the snapshot's copy.
void swapWithSnapshot(BankStore& s, int bank) {
    for (int r = 1; r <= kRowsPerBank; ++r)
        for (int f = FNumber; f <= FStep; ++f)
            std::swap(s.cell(bank, r, f), s.undo.rows[r][f]);
}

} // namespace

// ---- Undo ------------------------------------------------------------------------------

bool canUndo(const BankStore& store) {
    // undo.bank holds both state and bank: b >= 0 means bank b can be undone, -2 - b means it can
    // be redone, and -1 means neither. Either way it applies only while that bank is current.
    return store.undo.bank >= 0 && store.undo.bank == store.currentBank;
}

bool canRedo(const BankStore& store) {
    return store.undo.bank <= -2 && -2 - store.undo.bank == store.currentBank;
}

bool undo(BankStore& store) {
    if (!canUndo(store)) return false;
    const int bank = store.undo.bank;
    swapWithSnapshot(store, bank);
    // Example: bank 3 becomes -5 here, and redo recovers -2 - (-5) = 3.
    store.undo.bank = -2 - bank;
    store.dirty = true;
    return true;
}

bool redo(BankStore& store) {
    if (!canRedo(store)) return false;
    const int bank = -2 - store.undo.bank;
    swapWithSnapshot(store, bank);
    store.undo.bank = bank;
    store.dirty = true;
    return true;
}

// ---- Lines -----------------------------------------------------------------------------

void clearSelectedLines(BankStore& store, int bank, RowRange rows) {
    if (!isChannelBank(bank)) return;
    begin(store, bank);
    // Either end of the selection may come first; both ends are clamped to 1..kRowsPerBank.
    const int a = clampRow(std::min(rows.first, rows.last));
    const int b = clampRow(std::max(rows.first, rows.last));
    for (int r = a; r <= b; ++r)
        blankFields(store.row(bank, r), FFrequency, FStep);
    store.dirty = true;
}

std::optional<std::string> insertNeedsConfirm(const BankStore& store, int bank) {
    // An insert pushes only the last row's content out, so only that row prompts the question.
    if (!isChannelBank(bank) || store.isEmptyRow(bank, kRowsPerBank)) return std::nullopt;
    return "Channel " + std::to_string(channelNumber(bank, kRowsPerBank)) + " contains data." +
           kCrLf + "This data will be lost." + kCrLf + "Continue?";
}

void insertEmptyLines(BankStore& store, int bank, int cursorRow, int count) {
    if (!isChannelBank(bank) || cursorRow < 1 || cursorRow > kRowsPerBank || count < 1) return;
    begin(store, bank);
    // `count` single-row insertions equal one shift by `count` (at most to row 100).
    const int n = std::min(count, kRowsPerBank - cursorRow + 1);
    // Runs bottom-up so each source row is read before it is overwritten.
    for (int r = kRowsPerBank; r >= cursorRow + n; --r)
        moveFields(store, bank, r - n, r, FNumber, FStep);
    for (int r = cursorRow; r < cursorRow + n; ++r)
        blankFields(store.row(bank, r), FNumber, FStep);
    store.dirty = true;
}

void removeSelectedLines(BankStore& store, int bank, int cursorRow, int count) {
    if (!isChannelBank(bank) || cursorRow < 1 || cursorRow > kRowsPerBank || count < 1) return;
    begin(store, bank);
    const int n = std::min(count, kRowsPerBank - cursorRow + 1);
    // Runs top-down for the same reason. Cursor 10 with count 2 fills row 10 from 12 through row
    // 98 from 100, then blanks rows 99 and 100.
    for (int r = cursorRow; r + n <= kRowsPerBank; ++r)
        moveFields(store, bank, r + n, r, FNumber, FStep);
    for (int r = kRowsPerBank - n + 1; r <= kRowsPerBank; ++r)
        blankFields(store.row(bank, r), FNumber, FStep);
    store.dirty = true;
}

void removeAllEmptyLines(BankStore& store, int bank) {
    if (!isChannelBank(bank)) return;
    begin(store, bank);
    // The classic scan moves the rows below every empty row up and refills row 100 with the
    // sentinel "9999" until the scan has passed row 100: a stable pack of the used rows.
    int to = 1;
    for (int r = 1; r <= kRowsPerBank; ++r) {
        if (store.isEmptyRow(bank, r)) continue;
        // to trails r, so used rows keep their order and none is overwritten before it is read.
        if (r != to) moveFields(store, bank, r, to, FNumber, FStep);
        ++to;
    }
    for (int r = to; r <= kRowsPerBank; ++r)
        blankFields(store.row(bank, r), FNumber, FStep);
    // A packed row whose frequency text is "9999" gets kEmptyMarker but stays in the packed part.
    for (int r = 1; r < to; ++r) {
        std::string& freq = store.cell(bank, r, FFrequency);
        if (freq == "9999") freq = kEmptyMarker;
    }
    store.dirty = true;
}

// ---- Banks -----------------------------------------------------------------------------

std::string clearBankQuestion() {
    return std::string("This will clear the current bank.") + kCrLf + "Are you sure?";
}

void clearCurrentBank(BankStore& store, int bank) {
    if (!isChannelBank(bank)) return;
    begin(store, bank);
    // Wider than the other operations: row 0 and fields up to FComments are blanked, although undo
    // restores only rows 1..100 up to FStep. The loop below clears the first five fields of every
    // search bank, whatever `bank` is.
    for (int r = 0; r <= kRowsPerBank; ++r)
        blankFields(store.row(bank, r), FNumber, FComments);
    for (auto& s : store.searchBankData)
        for (int f = 0; f <= 4; ++f)
            s[f].clear();
    store.dirty = false; // the bank is as good as new
}

int clearAllLockoutChannels(BankStore& store, int bank) {
    if (!isChannelBank(bank)) return 0;
    begin(store, bank);
    int n = 0;
    for (int r = 1; r <= kRowsPerBank; ++r)
        if (store.cell(bank, r, FLockOut) == "1") {
            store.cell(bank, r, FFrequency) = kEmptyMarker;
            ++n;
        }
    store.dirty = true;
    return n;
}

// ---- Sort ------------------------------------------------------------------------------

RowRange sortRange(int selectionTop, int selectionBottom) {
    int a = std::min(selectionTop, selectionBottom);
    int b = std::max(selectionTop, selectionBottom);
    // A one-row selection means the whole bank: {3, 3} gives {1, kRowsPerBank}.
    if (a == b) return {1, kRowsPerBank};
    return {clampRow(a), clampRow(b)};
}

std::optional<std::string> sortNeedsConfirm(const BankStore& store, int bank, bool option6) {
    // Trunk types exist only for banks below kChannelBanks, so the dummy bank never warns.
    if (bank < 0 || bank >= kChannelBanks) return std::nullopt;
    const std::string& type = store.trunkType[bank];
    // The warning needs type "6", or type "7" with option6 off, and at least one row marked as
    // trunked.
    if (!(type == "6" || (type == "7" && !option6))) return std::nullopt;
    bool trunked = false;
    for (int r = 1; r <= kRowsPerBank && !trunked; ++r)
        trunked = store.cell(bank, r, FTrunk) == "1";
    if (!trunked) return std::nullopt;
    return std::string("WARNING:") + kCrLf + "This bank contains an EDACS trunk system!" + kCrLf +
           "Sorting this bank can cause problems." + kCrLf +
           "Do you want to sort this bank anyway?";
}

void sortByFrequency(BankStore& store, int bank, RowRange rows, SortOrder order) {
    if (!isChannelBank(bank)) return;
    const int a = clampRow(std::min(rows.first, rows.last));
    const int b = clampRow(std::max(rows.first, rows.last));
    begin(store, bank);
    const int n = b - a + 1;
    std::vector<std::int64_t> key(n);
    // A key of 0 is treated below as an empty row.
    for (int i = 0; i < n; ++i)
        key[i] = frequencyValue(store.cell(bank, a + i, FFrequency));
    std::vector<int> idx(n);
    std::iota(idx.begin(), idx.end(), 0);
    // A stable sort on the same strict order gives exactly the exchange sort's permutation.
    if (order == SortOrder::Ascending) {
        std::stable_sort(idx.begin(), idx.end(), [&](int x, int y) { return key[x] < key[y]; });
        // The empty rows that ended up first go to the end of the range, blank.
        std::stable_partition(idx.begin(), idx.end(), [&](int x) { return key[x] != 0; });
    } else {
        // Descending order already puts the 0 keys last, so no partition is needed.
        std::stable_sort(idx.begin(), idx.end(), [&](int x, int y) { return key[x] > key[y]; });
    }
    // Row a + i receives fields 1..12 of row a + idx[i]: applied cycle by cycle with one
    // spare row, so every field moves about once.
    const int used = static_cast<int>(
        std::count_if(key.begin(), key.end(), [](std::int64_t k) { return k != 0; }));
    // Follows each cycle of idx with one spare row. For idx [3, 1, 0, 2]: row 0 goes to spare, row
    // 0 takes row 3, row 3 takes row 2, and row 2 takes spare; row 1 stays. Only FFrequency..FStep
    // move, so row numbers stay put.
    std::vector<char> placed(n, 0);
    std::array<std::string, FStep + 1> spare;
    auto moveRow = [&](auto& to, auto& from) {
        for (int f = FFrequency; f <= FStep; ++f)
            to[f] = std::move(from[f]);
    };
    for (int start = 0; start < n; ++start) {
        if (placed[start]) continue;
        placed[start] = 1;
        if (idx[start] == start) continue;
        moveRow(spare, store.row(bank, a + start));
        int i = start;
        for (int src = idx[i]; src != start; i = src, src = idx[i]) {
            moveRow(store.row(bank, a + i), store.row(bank, a + src));
            placed[src] = 1;
        }
        moveRow(store.row(bank, a + i), spare);
    }
    // The trailing key-0 rows are blanked, dropping whatever other fields they held.
    if (order == SortOrder::Ascending)
        for (int i = used; i < n; ++i)
            blankFields(store.row(bank, a + i), FFrequency, FStep);
    store.dirty = true;
}

// ---- Duplicates ------------------------------------------------------------------------

std::size_t findDuplicateChannels(const BankStore& store, DuplicateScope scope, int bank,
                                  const std::function<bool(const std::string&)>& show) {
    // The pointers refer into store cells and stay valid because the store is const for the whole
    // search.
    struct Ch {
        int number;
        const std::string* freq;
        const std::string* tone;
    };
    std::vector<Ch> used;
    auto collect = [&](int b) {
        for (int r = 1; r <= kRowsPerBank; ++r)
            if (!store.isEmptyRow(b, r))
                used.push_back({channelNumber(b, r), &store.cell(b, r, FFrequency),
                                &store.cell(b, r, FPlDpl)});
    };
    if (scope == DuplicateScope::CurrentBank) {
        if (isChannelBank(bank)) collect(bank);
    } else {
        for (int b = 0; b < kChannelBanks; ++b)
            collect(b);
    }
    const bool withTone = scope == DuplicateScope::IncludingSubtone;

    // Channels grouped by their comparison key (frequency text, and the tone text when asked):
    // the pairs (i, j), i before j, are then each i with the later members of its group.
    std::unordered_map<std::string, std::vector<std::size_t>> groups;
    std::vector<std::pair<const std::vector<std::size_t>*, std::size_t>> member(used.size());
    for (std::size_t i = 0; i < used.size(); ++i) {
        std::string k = *used[i].freq;
        // The '\0' separator keeps frequency "1" with tone "23" apart from "12" with "3". The keys
        // are raw text, so differently written equal frequencies do not match.
        if (withTone) k.append(1, '\0').append(*used[i].tone);
        auto& g = groups[std::move(k)];
        // References to unordered_map values survive rehashing, so the group pointer stays valid
        // while more groups are added.
        member[i] = {&g, g.size()};
        g.push_back(i);
    }

    // The log is written whole when the search ends (also when the user stops it).
    std::string log;
    struct LogWriter {
        const std::string& text;
        // The destructor writes the log on every return, including the early stop, and also writes
        // it when nothing was found.
        ~LogWriter() { writeFileAtomic(programFolder() / "dupl.txt", text); }
    } writeLog{log};
    std::size_t count = 0;
    for (std::size_t i = 0; i < used.size(); ++i) {
        const auto& [group, pos] = member[i];
        // Example: a frequency used by channels 5, 9 and 12 gives the pairs 5–9, 5–12 and 9–12, so
        // three messages.
        for (std::size_t k = pos + 1; k < group->size(); ++k) {
            const Ch& second = used[(*group)[k]];
            const std::string msg = "Duplicate Channel Found: " + std::to_string(used[i].number) +
                                    " and " + std::to_string(second.number) + " / " +
                                    "Frequency: " + *used[i].freq;
            log += msg;
            log += kCrLf;
            ++count;
            // A null show only counts. When show returns false, the count already includes that
            // message.
            if (show && !show(msg)) return count;
        }
    }
    return count;
}

std::vector<std::string> findDuplicateChannels(const BankStore& store, DuplicateScope scope,
                                               int bank) {
    std::vector<std::string> out;
    // This collector always returns true, so the full list is gathered.
    findDuplicateChannels(store, scope, bank, [&](const std::string& m) {
        out.push_back(m);
        return true;
    });
    return out;
}

int removeDuplicateChannels(BankStore& store, int bank) {
    if (!isChannelBank(bank)) return 0;
    begin(store, bank);
    int n = 0;
    // The first occurrence of each frequency text is kept and later matches get kEmptyMarker in
    // their frequency only.
    for (int i = 1; i <= kRowsPerBank; ++i) {
        if (store.isEmptyRow(bank, i)) continue;
        const std::string freq = store.cell(bank, i, FFrequency);
        for (int j = i + 1; j <= kRowsPerBank; ++j)
            if (store.cell(bank, j, FFrequency) == freq) {
                store.cell(bank, j, FFrequency) = kEmptyMarker;
                ++n;
            }
    }
    store.dirty = true;
    return n;
}

// ---- Copy / Move / Swap ----------------------------------------------------------------

std::vector<ListEntry> channelListEntries(const BankStore& store, bool allBanks, int currentBank) {
    std::vector<ListEntry> out;
    auto add = [&](int b, const std::string& prefix) {
        for (int r = 1; r <= kRowsPerBank; ++r) {
            const int ch = channelNumber(b, r);
            std::string t = prefix + std::to_string(ch) + " : ";
            if (store.isEmptyRow(b, r))
                t += "Empty";
            else
                t += store.cell(b, r, FFrequency) + " - " + store.cell(b, r, FTag);
            out.push_back({ch, std::move(t)});
        }
    };
    if (allBanks) {
        out.reserve(11 * kRowsPerBank);
        for (int b = 0; b < kChannelBanks; ++b)
            add(b, "Bank " + std::to_string(b + 1) + " - ");
        add(kDummyBank, "Dummy - ");
    } else if (isChannelBank(currentBank)) {
        add(currentBank, "");
    }
    return out;
}

std::vector<ListEntry> bankListEntries(const BankStore& store) {
    std::vector<ListEntry> out;
    for (int b = 0; b < kChannelBanks; ++b)
        out.push_back({b, std::to_string(b + 1) + ": " + store.bankTags[b]});
    out.push_back({kDummyBank, store.bankTags[kDummyBank]});
    return out;
}

bool transferChannel(BankStore& store, int fromChannel, int toChannel, TransferOp op) {
    // Channel numbers run up to the dummy bank's last row.
    const int last = channelNumber(kDummyBank, kRowsPerBank);
    if (fromChannel == toChannel || fromChannel < 1 || toChannel < 1 || fromChannel > last ||
        toChannel > last)
        return false;
    // Only the current bank is snapshotted, so undo covers the transfer only where it touched that
    // bank.
    if (isChannelBank(store.currentBank)) begin(store, store.currentBank);
    auto& src = store.row(bankOfChannel(fromChannel), rowOfChannel(fromChannel));
    auto& dst = store.row(bankOfChannel(toChannel), rowOfChannel(toChannel));
    for (int f = FFrequency; f <= FStep; ++f) {
        if (op == TransferOp::Swap)
            std::swap(src[f], dst[f]);
        else
            dst[f] = src[f];
    }
    // Move is a copy followed by blanking the source, leaving its number column alone.
    if (op == TransferOp::Move) blankFields(src, FFrequency, FStep);
    store.dirty = true;
    return true;
}

bool transferBank(BankStore& store, int fromBank, int toBank, TransferOp op,
                  const BankDataKinds& kinds) {
    if (fromBank == toBank || !isChannelBank(fromBank) || !isChannelBank(toBank)) return false;
    if (isChannelBank(store.currentBank)) begin(store, store.currentBank);
    // Swap exchanges the values. Copy and move assign, and move then empties the source by the
    // kind's own rule: a tag is cleared, a trunk type becomes "0".
    auto apply = [op](auto& src, auto& dst, auto&& empty) {
        if (op == TransferOp::Swap) {
            std::swap(src, dst);
        } else {
            dst = src;
            if (op == TransferOp::Move) empty(src);
        }
    };
    if (kinds.frequencies) {
        for (int r = 1; r <= kRowsPerBank; ++r) {
            auto& src = store.row(fromBank, r);
            auto& dst = store.row(toBank, r);
            for (int f = FFrequency; f <= FStep; ++f) {
                if (op == TransferOp::Swap)
                    std::swap(src[f], dst[f]);
                else
                    dst[f] = src[f];
            }
            if (op == TransferOp::Move) blankFields(src, FFrequency, FStep);
        }
        // The bank tag travels only together with the frequencies.
        if (kinds.includeBankTag)
            apply(store.bankTags[fromBank], store.bankTags[toBank],
                  [](std::string& t) { t.clear(); });
    }
    // The dummy bank has no trunk tables, so trunk kinds are skipped when either bank is the
    // dummy.
    const bool trunkBanks = fromBank < kChannelBanks && toBank < kChannelBanks;
    auto clearTexts = [](auto& arr) {
        for (auto& x : arr)
            x.clear();
    };
    if (kinds.trunkIds && trunkBanks) {
        auto& src = store.trunkIdTable[fromBank];
        auto& dst = store.trunkIdTable[toBank];
        for (int r = 0; r < kRowsPerBank; ++r)
            apply(src[r], dst[r], clearTexts);
        apply(store.idListNames[fromBank], store.idListNames[toBank], clearTexts);
    }
    if (kinds.trunkSettings && trunkBanks) {
        apply(store.trunkType[fromBank], store.trunkType[toBank], [](std::string& t) { t = "0"; });
        apply(store.trunkSystemInfo[fromBank], store.trunkSystemInfo[toBank], clearTexts);
        apply(store.trunkBankSettings[fromBank], store.trunkBankSettings[toBank], [&](auto& rows) {
            for (auto& row : rows)
                clearTexts(row);
        });
    }
    store.dirty = true;
    return true;
}

} // namespace zyr
