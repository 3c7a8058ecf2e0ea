#pragma once
// Store-level table operations of the Memory Manager: Undo/Redo, clearing,
// inserting and removing lines, packing, clearing a bank or its lock-out channels, sorting by
// frequency, duplicate channels, and the Copy/Move/Swap dialog's channel and bank operations.
//
// Convention: the caller commits the shown bank into the store first. Every function that
// changes data takes the Undo snapshot (`BankStore::takeSnapshot`) before it changes
// anything and sets `store.dirty`. Questions are the caller's: a `...Question` /
// `...NeedsConfirm` function returns the exact text to ask, the operation itself never asks.
// Store-level moves carry fields 0..12 (lines) or 1..12 (sort, copy/move/swap); the
// `Comments` field 13 always stays with its row position. A row a command empties gets the
// frequency text "Empty" (reads as 0; the next commit turns it into "0").

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "store/bankstore.h"

namespace zyr {

/// Frequency text of a row that a command has emptied.
inline constexpr const char* kEmptyMarker = "Empty";

/// Inclusive range of channel rows 1..100.
struct RowRange {
    int first = 1;
    int last = kRowsPerBank;
};

// ---- Undo ------------------------------------------------------------------------------
// The snapshot slot holds either the state before the last command (Undo available) or,
// after an Undo, the state that Undo replaced (Redo available). Which one is kept in
// `store.undo.bank`: b = Undo of bank b, -2 - b = Redo of bank b, -1 = nothing. A negative
// value reads as "no snapshot" to `BankStore::restoreSnapshot`, and the next `takeSnapshot`
// drops the Redo copy, as a new command should.

/// True when the current bank carries a snapshot taken by a command.
bool canUndo(const BankStore& store);
/// True when the last Undo of the current bank can be taken back.
bool canRedo(const BankStore& store);
/// Restores fields 0..12 of rows 1..100 of the current bank from the snapshot and keeps what
/// it replaced for Redo. False (nothing changed) when `canUndo` is false.
bool undo(BankStore& store);
/// Takes back the last Undo. False when `canRedo` is false.
bool redo(BankStore& store);

// ---- Lines -----------------------------------------------------------------------------

/// "Are you sure?": asked first by Delete, Clear Selected Lines and Remove Selected Lines
/// while the setting "expert" is 0 (Yes/No, question icon, blank title).
inline constexpr const char* kAreYouSureQuestion = "Are you sure?";
inline bool lineCommandNeedsConfirm(bool expert) {
    return !expert;
}

/// Clear Selected Lines: fields 1..12 of every row of `rows` emptied (frequency "Empty").
void clearSelectedLines(BankStore& store, int bank, RowRange rows);

/// The question Insert Empty Line asks when channel 100 of the bank holds a frequency
/// ("Channel 300 contains data." CR LF "This data will be lost." CR LF "Continue?", title
/// "Warning", Yes/No, error icon); nothing when channel 100 is empty.
std::optional<std::string> insertNeedsConfirm(const BankStore& store, int bank);
/// Insert Empty Line: `count` times, fields 0..12 of rows cursor..99 move one row down
/// (row 100 is lost) and the cursor row becomes empty with frequency "Empty".
void insertEmptyLines(BankStore& store, int bank, int cursorRow, int count);

/// Remove Selected Lines: `count` times, fields 0..12 of the rows below the cursor row move
/// one row up and row 100 becomes empty ("Empty"). Rows 10..12 -> row 13 lands on row 10.
void removeSelectedLines(BankStore& store, int bank, int cursorRow, int count);

/// Remove All Empty Lines: packs the used rows (order kept) to the top; the rows freed at the
/// end are blank with frequency "Empty". A row whose frequency text is the packing sentinel
/// "9999" also ends as "Empty", as in the classic scan.
void removeAllEmptyLines(BankStore& store, int bank);

// ---- Banks -----------------------------------------------------------------------------

/// "This will clear the current bank." CR LF "Are you sure?" (Yes/No, question icon).
std::string clearBankQuestion();
/// Clear Current Bank: rows 0..100 blank with frequency "Empty" (comments blank too),
/// fields 0..4 of all ten `SearchBankData` entries cleared, and the `DirtyFlag` cleared.
void clearCurrentBank(BankStore& store, int bank);

/// Clear All Lockout Channels: every row 1..100 with `LockOut` "1" gets the frequency
/// "Empty" (its other fields remain). Banks 0..10 only. Returns the number of rows emptied.
int clearAllLockoutChannels(BankStore& store, int bank);

// ---- Sort ------------------------------------------------------------------------------

enum class SortOrder { Ascending, Descending };

/// The rows to sort: the selected rows, or 1..100 when a single row is selected.
RowRange sortRange(int selectionTop, int selectionBottom);
/// The EDACS warning, asked (after a beep, Yes/No, error icon) when the bank's `TrunkType`
/// is "6", or "7" with the setting "option6" = 0, and any row 1..100 has `Trunk` "1".
std::optional<std::string> sortNeedsConfirm(const BankStore& store, int bank, bool option6);
/// Sort by Frequency: fields 1..12 of `rows` ordered stably by numeric frequency (the
/// result of a stable exchange sort, in O(n log n)). Ascending moves the empty
/// rows to the end of the range, where they become blank with frequency "Empty"; descending
/// leaves them where the sort puts them. Comments and field 0 stay with their rows.
void sortByFrequency(BankStore& store, int bank, RowRange rows, SortOrder order);

// ---- Duplicates ------------------------------------------------------------------------

enum class DuplicateScope {
    CurrentBank,      // rows 1..100 of the bank
    AllBanks,         // channels 1..1000
    IncludingSubtone, // channels 1..1000, equal `PlDpl` texts required too
};

/// Find Duplicate Channels: every pair (i, j), i before j, of non-empty channels with equal
/// frequency texts, reported as "Duplicate Channel Found: 5 and 9 / Frequency: 145.5000".
/// Each message goes to `show` in order (the window shows it with OK/Cancel); `show`
/// returning false stops the search. "dupl.txt" in the program folder is rewritten with the
/// messages reported, one per line. Returns the number of messages reported.
std::size_t findDuplicateChannels(const BankStore& store, DuplicateScope scope, int bank,
                                  const std::function<bool(const std::string&)>& show);
/// All messages at once (also writes "dupl.txt").
std::vector<std::string> findDuplicateChannels(const BankStore& store, DuplicateScope scope,
                                               int bank);

/// Remove Duplicate Channels: for each non-empty row i, every later row with the same
/// frequency text gets the frequency "Empty" (other fields remain). Returns rows emptied.
int removeDuplicateChannels(BankStore& store, int bank);

// ---- Copy / Move / Swap (form `editmenu`) ----------------------------------------------

enum class TransferOp { Copy, Move, Swap };

/// One entry of the dialog's From/To lists: the channel number or bank index it stands for
/// and its text.
struct ListEntry {
    int id = 0;
    std::string text;
};

/// Channel mode lists: "5 : 0145.5000 - Fire" or "5 : Empty"; with `allBanks` the entries of
/// banks 1..10 are prefixed "Bank 1 - " ... and the Dummy bank's "Dummy - ". Without it the
/// list is the 100 channels of `currentBank`. `id` is the channel number (1..1100).
std::vector<ListEntry> channelListEntries(const BankStore& store, bool allBanks, int currentBank);
/// Bank mode lists: "1: " + tag ... "10: " + tag, then the Dummy bank (its tag alone).
/// `id` is the bank index 0..10.
std::vector<ListEntry> bankListEntries(const BankStore& store);

/// Channel operation between channel numbers 1..1100: Copy copies fields 1..12, Move then
/// empties the source ("Empty"), Swap exchanges fields 1..12. Nothing happens (false) when
/// From equals To or a number is out of range. The snapshot is of the current bank.
bool transferChannel(BankStore& store, int fromChannel, int toChannel, TransferOp op);

/// The "Data:" ticks and "Include Bank Tag" of bank mode.
struct BankDataKinds {
    bool frequencies = true;     // fields 1..12 of rows 1..100
    bool trunkIds = false;       // `TrunkIdTable` rows 0..99 and `IdListNames`
    bool trunkSettings = false;  // `TrunkType`, `TrunkSystemInfo`, `TrunkBankSettings`
    bool includeBankTag = false; // the bank tag goes along with the frequencies
};

/// Bank operation between bank indexes 0..10 (10 = Dummy, which has no trunk records: the
/// trunk kinds are skipped when either side is the Dummy bank). Move empties the source
/// (frequencies "Empty", trunk texts empty, `TrunkType` "0", tag empty). Nothing happens
/// (false) when From equals To. The snapshot is of the current bank.
bool transferBank(BankStore& store, int fromBank, int toBank, TransferOp op,
                  const BankDataKinds& kinds);

} // namespace zyr
