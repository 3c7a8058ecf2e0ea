// Store-level table operations: sort, lines, banks, duplicates, Copy/Move/Swap
// and Undo/Redo.
#include <gtest/gtest.h>

#include "store/bankstore.h"
#include "store/tableops.h"
#include "support/testsupport.h"

using namespace zyr;

namespace {

// Sets only frequency, tag, PL/DPL "0", step "3" and comment; every other field keeps what the
// store held.
void setCh(BankStore& s, int bank, int row, const std::string& freq, const std::string& tag = "",
           const std::string& comment = "") {
    auto& r = s.row(bank, row);
    r[FFrequency] = freq;
    r[FTag] = tag;
    r[FPlDpl] = "0";
    r[FStep] = "3";
    r[FComments] = comment;
}

/// Fresh store as after File > New: every channel empty ("0").
BankStore newStore() {
    // Every channel frequency starts as the empty marker.
    BankStore s;
    s.resetForNew(false);
    return s;
}

} // namespace

// The used rows 3, 7 and 50 are packed into rows 1 to 3 in frequency order. Each comment stays on
// its row number rather than following its channel, and rows 4 to 100 hold the empty marker.
TEST(Sort, AscendingPacksUsedRowsAndKeepsComments) {
    BankStore s = newStore();
    setCh(s, 0, 3, "0450.0000", "C", "note3");
    setCh(s, 0, 7, "0145.5000", "A", "note7");
    setCh(s, 0, 50, "0162.0000", "B", "note50");
    sortByFrequency(s, 0, sortRange(1, 1), SortOrder::Ascending);
    EXPECT_EQ(s.cell(0, 1, FFrequency), "0145.5000");
    EXPECT_EQ(s.cell(0, 1, FTag), "A");
    EXPECT_EQ(s.cell(0, 2, FFrequency), "0162.0000");
    EXPECT_EQ(s.cell(0, 3, FFrequency), "0450.0000");
    EXPECT_EQ(s.cell(0, 3, FTag), "C");
    for (int r = 4; r <= 100; ++r) {
        ASSERT_TRUE(s.isEmptyRow(0, r)) << r;
        EXPECT_EQ(s.cell(0, r, FFrequency), kEmptyMarker) << r;
    }
    EXPECT_EQ(s.cell(0, 3, FComments), "note3");
    EXPECT_EQ(s.cell(0, 7, FComments), "note7");
    EXPECT_EQ(s.cell(0, 50, FComments), "note50");
    EXPECT_TRUE(s.dirty);
}

TEST(Sort, DescendingIsStableAndLeavesEmptiesAtTheEnd) {
    BankStore s = newStore();
    setCh(s, 1, 2, "0145.5000", "first");
    setCh(s, 1, 4, "0450.0000", "top");
    // "145.5" and "0145.5000" compare equal as frequencies, so the stable sort keeps row 2 before
    // row 9.
    setCh(s, 1, 9, "145.5", "second"); // same value, other text: order kept
    sortByFrequency(s, 1, {1, 100}, SortOrder::Descending);
    EXPECT_EQ(s.cell(1, 1, FTag), "top");
    EXPECT_EQ(s.cell(1, 2, FTag), "first");
    EXPECT_EQ(s.cell(1, 3, FTag), "second");
    for (int r = 4; r <= 100; ++r)
        EXPECT_TRUE(s.isEmptyRow(1, r)) << r;
}

TEST(Sort, RangeOnlyAndRangeRule) {
    // A range of one row means the whole bank, 1 to 100, and a reversed range is swapped into
    // order.
    EXPECT_EQ(sortRange(7, 7).first, 1);
    EXPECT_EQ(sortRange(7, 7).last, 100);
    EXPECT_EQ(sortRange(10, 4).first, 4);
    EXPECT_EQ(sortRange(10, 4).last, 10);
    BankStore s = newStore();
    setCh(s, 0, 1, "0400.0000", "outside");
    setCh(s, 0, 5, "0300.0000", "x");
    setCh(s, 0, 6, "0200.0000", "y");
    // Only rows 4 to 6 move: the used rows of that range come first in order, the empty row 4 goes
    // to 6, and row 1 outside is untouched.
    sortByFrequency(s, 0, sortRange(4, 6), SortOrder::Ascending);
    EXPECT_EQ(s.cell(0, 1, FTag), "outside");
    EXPECT_EQ(s.cell(0, 4, FTag), "y");
    EXPECT_EQ(s.cell(0, 5, FTag), "x");
    EXPECT_TRUE(s.isEmptyRow(0, 6));
}

TEST(Sort, EdacsWarning) {
    const std::string warning =
        "WARNING:\r\nThis bank contains an EDACS trunk system!\r\nSorting this bank can cause "
        "problems.\r\nDo you want to sort this bank anyway?";
    struct Case {
        const char* type;
        bool option6;
        bool trunkRow;
        bool asks;
    } cases[] = {{"6", false, true, true}, {"6", true, true, true},    {"7", false, true, true},
                 {"7", true, true, false}, {"6", false, false, false}, {"1", false, true, false}};
    for (const auto& c : cases) {
        BankStore s = newStore();
        s.trunkType[2] = c.type;
        setCh(s, 2, 40, "0851.0000");
        s.cell(2, 40, FTrunk) = c.trunkRow ? "1" : "0";
        const auto q = sortNeedsConfirm(s, 2, c.option6);
        EXPECT_EQ(q.has_value(), c.asks) << c.type << c.option6 << c.trunkRow;
        if (q) {
            EXPECT_EQ(*q, warning);
        }
    }
}

TEST(Lines, InsertAsksOnlyWhenChannel100IsUsed) {
    BankStore s = newStore();
    // The question appears only once row 100 holds data. It names channel 300, the bank index 2
    // numbering of that row.
    EXPECT_FALSE(insertNeedsConfirm(s, 2).has_value());
    setCh(s, 2, 100, "0460.0000", "last");
    EXPECT_EQ(insertNeedsConfirm(s, 2).value(),
              "Channel 300 contains data.\r\nThis data will be lost.\r\nContinue?");
    for (int r = 1; r <= 99; ++r)
        setCh(s, 2, r, "0" + std::to_string(100 + r) + ".0000", "", "c");
    // Two empty lines at row 5: old rows 5 onward shift down by two, so row 100 ends up with the
    // old row 98. The old rows 99 and 100 drop off, while the comments stay on their row numbers.
    insertEmptyLines(s, 2, 5, 2);
    EXPECT_EQ(s.cell(2, 4, FFrequency), "0104.0000");
    EXPECT_EQ(s.cell(2, 5, FFrequency), kEmptyMarker);
    EXPECT_EQ(s.cell(2, 6, FFrequency), kEmptyMarker);
    EXPECT_EQ(s.cell(2, 7, FFrequency), "0105.0000");
    EXPECT_EQ(s.cell(2, 100, FFrequency), "0198.0000"); // 99 and the old 100 are lost
    EXPECT_EQ(s.cell(2, 5, FComments), "c");            // comments stay
}

TEST(Lines, RemoveSelectedShiftsUpAndEmptiesTheEnd) {
    BankStore s = newStore();
    for (int r = 1; r <= 100; ++r)
        setCh(s, 0, r, std::to_string(200 + r) + ".0000", "t" + std::to_string(r));
    // Removes rows 10 to 12: row 13 moves up to 10, row 100 to 97, and rows 98 to 100 become
    // empty.
    removeSelectedLines(s, 0, 10, 3);
    EXPECT_EQ(s.cell(0, 9, FTag), "t9");
    EXPECT_EQ(s.cell(0, 10, FTag), "t13");
    EXPECT_EQ(s.cell(0, 97, FTag), "t100");
    for (int r = 98; r <= 100; ++r)
        EXPECT_EQ(s.cell(0, r, FFrequency), kEmptyMarker) << r;
}

TEST(Lines, RemoveAllEmptyPacksAndClearsTheSentinel) {
    BankStore s = newStore();
    setCh(s, 0, 3, "0150.0000", "a");
    setCh(s, 0, 7, "9999", "sentinel text");
    setCh(s, 0, 50, "0140.0000", "b");
    // The "9999" row is packed like a used row, keeping its tag at row 2, but its frequency
    // becomes the empty marker.
    removeAllEmptyLines(s, 0);
    EXPECT_EQ(s.cell(0, 1, FTag), "a");
    EXPECT_EQ(s.cell(0, 2, FFrequency), kEmptyMarker); // a "9999" row ends as "Empty"
    EXPECT_EQ(s.cell(0, 2, FTag), "sentinel text");
    EXPECT_EQ(s.cell(0, 3, FTag), "b");
    for (int r = 4; r <= 100; ++r)
        EXPECT_EQ(s.cell(0, r, FFrequency), kEmptyMarker) << r;
}

TEST(Lines, ClearSelectedAndLockoutChannels) {
    BankStore s = newStore();
    setCh(s, 0, 1, "0150.0000", "keep");
    setCh(s, 0, 2, "0151.0000", "clear", "comment");
    setCh(s, 0, 3, "0152.0000", "locked");
    s.cell(0, 3, FLockOut) = "1";
    // Clearing empties the frequency and tag but keeps the comment. Clearing lockout rows returns
    // the count cleared, one here, and empties only their frequency.
    clearSelectedLines(s, 0, {2, 2});
    EXPECT_EQ(s.cell(0, 2, FFrequency), kEmptyMarker);
    EXPECT_EQ(s.cell(0, 2, FTag), "");
    EXPECT_EQ(s.cell(0, 2, FComments), "comment");
    EXPECT_EQ(clearAllLockoutChannels(s, 0), 1);
    EXPECT_EQ(s.cell(0, 3, FFrequency), kEmptyMarker);
    EXPECT_EQ(s.cell(0, 3, FTag), "locked"); // other fields remain
    EXPECT_EQ(s.cell(0, 1, FTag), "keep");
}

TEST(Banks, ClearCurrentBankClearsSearchFieldsAndDirty) {
    BankStore s = newStore();
    EXPECT_EQ(clearBankQuestion(), "This will clear the current bank.\r\nAre you sure?");
    setCh(s, 4, 1, "0150.0000", "x", "c");
    s.searchBankData[3] = {"0145.0000", "0146.0000", "2", "3", "tag", "f5"};
    s.dirty = true;
    // Clearing bank index 4 empties its rows, comments included, and fields 0 to 4 of
    // `searchBankData[3]`; field 5 stays. It also resets `dirty`.
    clearCurrentBank(s, 4);
    EXPECT_EQ(s.cell(4, 1, FFrequency), kEmptyMarker);
    EXPECT_EQ(s.cell(4, 1, FComments), "");
    for (int f = 0; f <= 4; ++f)
        EXPECT_EQ(s.searchBankData[3][f], "");
    EXPECT_EQ(s.searchBankData[3][5], "f5");
    EXPECT_FALSE(s.dirty);
}

TEST(Duplicates, EveryPairInOrderAndLoggedToDuplTxt) {
    test::TempHome home;
    BankStore s = newStore();
    for (int r : {5, 9, 12})
        setCh(s, 0, r, "0145.5000");
    // Differs from the others in the last digit, so it pairs with none of them.
    setCh(s, 0, 20, "0145.5001");
    const std::vector<std::string> expected = {
        "Duplicate Channel Found: 5 and 9 / Frequency: 0145.5000",
        "Duplicate Channel Found: 5 and 12 / Frequency: 0145.5000",
        "Duplicate Channel Found: 9 and 12 / Frequency: 0145.5000"};
    // Three equal rows give all three pairs in row order. Each message is also written to dupl.txt
    // with CRLF line ends.
    EXPECT_EQ(findDuplicateChannels(s, DuplicateScope::CurrentBank, 0), expected);
    EXPECT_EQ(test::readFileBytes(home.file("dupl.txt")),
              expected[0] + "\r\n" + expected[1] + "\r\n" + expected[2] + "\r\n");

    // Cancel on the first message stops the search; the log holds what was reported.
    int shown = 0;
    // The callback returns false on the first message (1 < 1), so the search stops after one
    // report, and dupl.txt holds only that line.
    EXPECT_EQ(findDuplicateChannels(s, DuplicateScope::CurrentBank, 0,
                                    [&](const std::string&) { return ++shown < 1; }),
              1u);
    EXPECT_EQ(test::readFileBytes(home.file("dupl.txt")), expected[0] + "\r\n");
}

TEST(Duplicates, AllBanksAndSubtone) {
    test::TempHome home;
    BankStore s = newStore();
    setCh(s, 0, 5, "0145.5000");
    setCh(s, 2, 5, "0145.5000");
    s.cell(2, 5, FPlDpl) = "12";
    setCh(s, kDummyBank, 5, "0145.5000"); // the Dummy bank is not part of "All Banks"
    EXPECT_TRUE(findDuplicateChannels(s, DuplicateScope::CurrentBank, 0).empty());
    EXPECT_EQ(
        findDuplicateChannels(s, DuplicateScope::AllBanks, 0),
        std::vector<std::string>{"Duplicate Channel Found: 5 and 205 / Frequency: 0145.5000"});
    EXPECT_TRUE(findDuplicateChannels(s, DuplicateScope::IncludingSubtone, 0).empty());
    s.cell(0, 5, FPlDpl) = "12";
    EXPECT_EQ(findDuplicateChannels(s, DuplicateScope::IncludingSubtone, 0).size(), 1u);
}

TEST(Duplicates, RemoveKeepsFirstOccurrence) {
    BankStore s = newStore();
    for (int r : {5, 9, 12})
        setCh(s, 0, r, "0145.5000", "t" + std::to_string(r));
    // Returns the number removed, two. Only the frequencies of rows 9 and 12 are cleared; their
    // tags stay.
    EXPECT_EQ(removeDuplicateChannels(s, 0), 2);
    EXPECT_EQ(s.cell(0, 5, FFrequency), "0145.5000");
    EXPECT_EQ(s.cell(0, 9, FFrequency), kEmptyMarker);
    EXPECT_EQ(s.cell(0, 12, FFrequency), kEmptyMarker);
    EXPECT_EQ(s.cell(0, 12, FTag), "t12");
}

TEST(CopyMoveSwap, ChannelsFromEqualToDoesNothing) {
    BankStore s = newStore();
    setCh(s, 0, 5, "0145.5000", "five", "c5");
    const BankStore before = s;
    for (auto op : {TransferOp::Copy, TransferOp::Move, TransferOp::Swap})
        EXPECT_FALSE(transferChannel(s, 5, 5, op));
    EXPECT_FALSE(transferBank(s, 3, 3, TransferOp::Move, {}));
    EXPECT_FALSE(s.dirty);
    EXPECT_EQ(s.row(0, 5), before.row(0, 5));
}

TEST(CopyMoveSwap, ChannelOperations) {
    BankStore s = newStore();
    setCh(s, 0, 5, "0145.5000", "five", "c5");
    setCh(s, 1, 1, "0150.0000", "hundred1", "c101");
    // Channel 1001 is row 1 of the Dummy bank, and 101 is row 1 of bank index 1.
    ASSERT_TRUE(transferChannel(s, 5, 1001, TransferOp::Copy));
    EXPECT_EQ(s.cell(kDummyBank, 1, FTag), "five");
    EXPECT_EQ(s.cell(0, 5, FTag), "five");
    ASSERT_TRUE(transferChannel(s, 5, 7, TransferOp::Move));
    EXPECT_EQ(s.cell(0, 7, FFrequency), "0145.5000");
    EXPECT_EQ(s.cell(0, 5, FFrequency), kEmptyMarker);
    EXPECT_EQ(s.cell(0, 5, FComments), "c5"); // comments stay with the row
    // A Move leaves the comment "c5" on the source row; the target keeps the " " comment that File
    // > New gave it.
    EXPECT_EQ(s.cell(0, 7, FComments), " ");  // as File > New left it
    ASSERT_TRUE(transferChannel(s, 7, 101, TransferOp::Swap));
    EXPECT_EQ(s.cell(1, 1, FTag), "five");
    EXPECT_EQ(s.cell(0, 7, FTag), "hundred1");
    // A Swap exchanges the channel data, but each row keeps its own comment.
    EXPECT_EQ(s.cell(1, 1, FComments), "c101");
    EXPECT_TRUE(s.dirty);
}

TEST(CopyMoveSwap, BankOperations) {
    BankStore s = newStore();
    setCh(s, 0, 1, "0851.0000", "sys");
    s.bankTags[0] = "County";
    s.trunkIdTable[0][20] = {"012345", "Fire", "", "", ""};
    s.idListNames[0][2] = "Fire lists";
    s.trunkType[0] = "3";
    s.trunkSystemInfo[0][0] = "info";

    BankDataKinds all{true, true, true, true};
    ASSERT_TRUE(transferBank(s, 0, 4, TransferOp::Copy, all));
    EXPECT_EQ(s.cell(4, 1, FTag), "sys");
    EXPECT_EQ(s.bankTags[4], "County");
    EXPECT_EQ(s.trunkIdTable[4][20][0], "012345");
    EXPECT_EQ(s.idListNames[4][2], "Fire lists");
    EXPECT_EQ(s.trunkType[4], "3");

    // A Move of all kinds clears the source bank: rows emptied, tag and trunk IDs blank, trunk
    // type back to "0", system info blank.
    ASSERT_TRUE(transferBank(s, 4, 6, TransferOp::Move, all));
    EXPECT_EQ(s.cell(6, 1, FTag), "sys");
    EXPECT_TRUE(s.isEmptyRow(4, 1));
    EXPECT_EQ(s.bankTags[4], "");
    EXPECT_EQ(s.trunkIdTable[4][20][0], "");
    EXPECT_EQ(s.trunkType[4], "0");
    EXPECT_EQ(s.trunkSystemInfo[4][0], "");

    // Frequencies only: the tag and the trunk records stay.
    ASSERT_TRUE(transferBank(s, 6, 0, TransferOp::Swap, {true, false, false, false}));
    EXPECT_EQ(s.bankTags[6], "County");
    s.cell(0, 1, FTag) = "swapped";
    // The Dummy bank takes the channel rows; the comment marks it as a target with no trunk
    // records.
    ASSERT_TRUE(transferBank(s, 0, kDummyBank, TransferOp::Copy, all)); // no trunk records
    EXPECT_EQ(s.cell(kDummyBank, 1, FTag), "swapped");
}

TEST(CopyMoveSwap, ListEntryTexts) {
    BankStore s = newStore();
    setCh(s, 1, 5, "0145.5000", "Fire");
    // One entry per channel of the current bank, with the channel number as id. In the all-banks
    // form of 1100 entries, the text is prefixed by the bank name and the last bank is the Dummy.
    const auto cur = channelListEntries(s, false, 1);
    ASSERT_EQ(cur.size(), 100u);
    EXPECT_EQ(cur[4].text, "105 : 0145.5000 - Fire");
    EXPECT_EQ(cur[4].id, 105);
    EXPECT_EQ(cur[5].text, "106 : Empty");
    const auto all = channelListEntries(s, true, 1);
    ASSERT_EQ(all.size(), 1100u);
    EXPECT_EQ(all[104].text, "Bank 2 - 105 : 0145.5000 - Fire");
    EXPECT_EQ(all[1099].text, "Dummy - 1100 : Empty");
    // Ten banks plus the Dummy, eleven entries in all.
    const auto banks = bankListEntries(s);
    ASSERT_EQ(banks.size(), 11u);
    EXPECT_EQ(banks[0].text, "1: Bank: 1");
    EXPECT_EQ(banks[10].text, "Dummy");
}

TEST(Undo, RestoresAndRedoesTheCurrentBank) {
    BankStore s = newStore();
    s.currentBank = 0;
    setCh(s, 0, 3, "0450.0000", "C");
    setCh(s, 0, 7, "0145.5000", "A");
    EXPECT_FALSE(canUndo(s));
    sortByFrequency(s, 0, {1, 100}, SortOrder::Ascending);
    ASSERT_TRUE(canUndo(s));
    EXPECT_FALSE(canRedo(s));

    // The Undo snapshot belongs to bank 0, so while bank 1 is shown neither `canUndo` nor `undo`
    // applies.
    s.currentBank = 1; // another bank shown: the snapshot is not its own
    EXPECT_FALSE(canUndo(s));
    EXPECT_FALSE(undo(s));
    s.currentBank = 0;

    ASSERT_TRUE(undo(s));
    EXPECT_EQ(s.cell(0, 3, FTag), "C");
    EXPECT_TRUE(s.isEmptyRow(0, 1));
    EXPECT_FALSE(canUndo(s));
    ASSERT_TRUE(canRedo(s));
    // After an Undo the saved copy serves only as Redo, so `restoreSnapshot` refuses it.
    EXPECT_FALSE(s.restoreSnapshot()); // the Redo copy is not an Undo snapshot

    ASSERT_TRUE(redo(s));
    EXPECT_EQ(s.cell(0, 1, FTag), "A");
    EXPECT_TRUE(canUndo(s));
    ASSERT_TRUE(undo(s));
    // A new store command after the Undo drops the Redo copy and takes a new Undo snapshot.
    removeAllEmptyLines(s, 0); // a new command drops the Redo copy
    EXPECT_FALSE(canRedo(s));
    EXPECT_TRUE(canUndo(s));
}
