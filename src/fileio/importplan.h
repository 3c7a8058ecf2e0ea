#pragma once
// Every import is worked out completely first, as an ImportPlan, and only then written into
// the store in one step: a file that turns out bad halfway never leaves half an import
// behind, and the plan says what was left out and why.

#include <array>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fileio/csvreader.h"
#include "store/bankstore.h"

namespace zyr::fileio {

/// Fields written into one channel row; fields not named stay as they were.
struct RowWrite {
    int bank = 0;                                    // 0..10
    int row = 1;                                     // 1..100
    std::vector<std::pair<int, std::string>> fields; // (Field index 1..13, text)
};

/// Fields 0..4 of one trunk ID table row; empty optional texts stay as they were.
struct TrunkIdWrite {
    int bank = 0; // 0..9
    int row = 0;  // 0..99
    std::array<std::string, 5> fields{};
    int fieldCount = 5; // fields 0..fieldCount-1 are written
};

struct ImportPlan {
    std::vector<RowWrite> rows;
    std::vector<TrunkIdWrite> trunkIds;
    SkipList skipped;

    bool empty() const { return rows.empty() && trunkIds.empty(); }
    /// The banks the plan writes into.
    std::set<int> banks() const;
};

/// Writes the plan into the store. Every index was checked when the plan was made, so this
/// cannot fail halfway. Sets the store's dirty flag when anything was written.
void applyImport(BankStore& store, const ImportPlan& plan);

/// True when a channel of rows 1..100 of the bank has a frequency above 0.
bool bankHasChannels(const BankStore& store, int bank);

/// Copies only the given banks (channel rows 0..111 and, for 0..9, their trunk ID table,
/// ID list names, trunk info, type and bank settings, and tag) from `from` into `to`.
void copyBanks(const BankStore& from, BankStore& to, const std::set<int>& banks);

} // namespace zyr::fileio
