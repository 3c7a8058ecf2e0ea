/*
 * Applies a worked-out ImportPlan to a BankStore and offers helpers around it: the set of banks a
 * plan touches, whether a bank holds any channel with a frequency, and copying whole banks between
 * stores. applyImport checks every bank, row and field index again and drops any write outside its
 * range. copyBanks likewise skips banks out of range, and copies trunk data only for banks below
 * kChannelBanks.
 */
#include "fileio/importplan.h"

#include "store/frequency.h"

namespace zyr::fileio {

std::set<int> ImportPlan::banks() const {
    std::set<int> b;
    for (const RowWrite& w : rows)
        b.insert(w.bank);
    for (const TrunkIdWrite& w : trunkIds)
        b.insert(w.bank);
    return b;
}

void applyImport(BankStore& store, const ImportPlan& plan) {
    for (const RowWrite& w : plan.rows) {
        // Channel writes accept banks 0..kDummyBank inclusive and rows 1..kRowsPerBank; field 0 is
        // never written because fields must be at least 1.
        if (w.bank < 0 || w.bank > kDummyBank || w.row < 1 || w.row > kRowsPerBank) continue;
        for (const auto& [field, text] : w.fields)
            if (field >= 1 && field < kFieldCount) store.cell(w.bank, w.row, field) = text;
    }
    for (const TrunkIdWrite& w : plan.trunkIds) {
        // Trunk ID writes use zero-based rows and accept only banks below kChannelBanks, so the
        // dummy bank has no trunk table.
        if (w.bank < 0 || w.bank >= kChannelBanks || w.row < 0 || w.row >= kTrunkIdRows) continue;
        // fieldCount caps how many of the five texts are written; a count of 0 or less writes
        // none.
        for (int f = 0; f < w.fieldCount && f < kTrunkIdFields; ++f)
            store.trunkIdTable[static_cast<std::size_t>(w.bank)][static_cast<std::size_t>(w.row)]
                              [static_cast<std::size_t>(f)] = w.fields[static_cast<std::size_t>(f)];
    }
    // The flag follows the plan's vectors, not the writes done, so a plan whose every write was
    // dropped by the checks above still marks the store dirty.
    if (!plan.empty()) store.dirty = true;
}

bool bankHasChannels(const BankStore& store, int bank) {
    if (bank < 0 || bank > kDummyBank) return false;
    for (int r = 1; r <= kRowsPerBank; ++r)
        if (frequencyValue(store.cell(bank, r, FFrequency)) > 0) return true;
    return false;
}

void copyBanks(const BankStore& from, BankStore& to, const std::set<int>& banks) {
    for (const int b : banks) {
        if (b < 0 || b > kDummyBank) continue;
        // All kRowCount rows are copied, starting at row 0, which is a wider range than the
        // 1..kRowsPerBank channel rows.
        for (int r = 0; r < kRowCount; ++r)
            to.row(b, r) = from.row(b, r);
        to.bankTags[static_cast<std::size_t>(b)] = from.bankTags[static_cast<std::size_t>(b)];
        // Banks from kChannelBanks up to kDummyBank carry only rows and a tag, so nothing else is
        // copied for them.
        if (b >= kChannelBanks) continue;
        const auto i = static_cast<std::size_t>(b);
        to.trunkIdTable[i] = from.trunkIdTable[i];
        to.idListNames[i] = from.idListNames[i];
        to.trunkSystemInfo[i] = from.trunkSystemInfo[i];
        to.trunkType[i] = from.trunkType[i];
        to.trunkBankSettings[i] = from.trunkBankSettings[i];
    }
}

} // namespace zyr::fileio
