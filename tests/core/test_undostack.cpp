// The undo stack on its own: steps hold only what changed, the bound on steps and bytes,
// typing merged into one step per cell, every part of the store undone, the saved state.
#include <gtest/gtest.h>

#include <string>

#include "app/undostack.h"

using namespace zyr;

namespace {

// One change through the stack: capture, change, record.
template <typename F>
bool change(UndoStack& u, BankStore& s, const std::string& label, F&& fn,
            const std::string& key = {}, int bank = 0) {
    u.capture(s);
    fn();
    return u.record(s, label, bank, key);
}

} // namespace

TEST(UndoStack, KeepsOnlyWhatChangedAndTakesItBackAndAgain) {
    BankStore s;
    s.clearForStart();
    UndoStack u;
    EXPECT_FALSE(change(u, s, "Nothing", [] {})); // no change, no step
    ASSERT_TRUE(change(u, s, "Tag", [&] { s.cell(0, 12, FTag) = "Fire"; }));
    // A one-cell step is a few bytes, not a copy of the store.
    EXPECT_LT(u.bytes(), 512u);
    EXPECT_EQ(u.undoLabel(), "Tag");
    ASSERT_TRUE(u.undo(s));
    EXPECT_EQ(s.cell(0, 12, FTag), "");
    EXPECT_EQ(u.redoLabel(), "Tag");
    ASSERT_TRUE(u.redo(s));
    EXPECT_EQ(s.cell(0, 12, FTag), "Fire");
    EXPECT_FALSE(u.redo(s));

    // A new step after an Undo drops the Redo steps.
    ASSERT_TRUE(u.undo(s));
    ASSERT_TRUE(change(u, s, "Other", [&] { s.cell(0, 13, FTag) = "Police"; }));
    EXPECT_FALSE(u.canRedo());
    EXPECT_EQ(u.size(), 1u);
}

TEST(UndoStack, EveryPartOfTheStoreIsTakenBack) {
    BankStore s;
    s.clearForStart();
    const BankStore before = s;
    UndoStack u;
    ASSERT_TRUE(change(u, s, "All", [&] {
        s.cell(10, 5, FFrequency) = "0145.5000"; // Dummy bank
        s.cell(kSearchBank, 3, FFrequency) = "0400.0000";
        s.bankTags[3] = "Fire";
        s.trunkIdTable[2][40][1] = "12345";
        s.idListNames[1][0] = "Police";
        s.trunkType[4] = "6";
        s.trunkBankSettings[9][2][7] = "1";
        s.searchBankData[0][0] = "0162.0000";
        s.fipsCodes[15] = "06037";
        s.activeScanBanks[2] = 1;
        s.priorityChannels[9] = 1000;
    }));
    ASSERT_TRUE(u.undo(s));
    EXPECT_EQ(s.row(10, 5), before.row(10, 5));
    EXPECT_EQ(s.row(kSearchBank, 3), before.row(kSearchBank, 3));
    EXPECT_EQ(s.bankTags, before.bankTags);
    EXPECT_EQ(s.trunkIdTable, before.trunkIdTable);
    EXPECT_EQ(s.idListNames, before.idListNames);
    EXPECT_EQ(s.trunkType, before.trunkType);
    EXPECT_EQ(s.trunkBankSettings, before.trunkBankSettings);
    EXPECT_EQ(s.searchBankData, before.searchBankData);
    EXPECT_EQ(s.fipsCodes, before.fipsCodes);
    EXPECT_EQ(s.activeScanBanks, before.activeScanBanks);
    EXPECT_EQ(s.priorityChannels, before.priorityChannels);
    ASSERT_TRUE(u.redo(s));
    EXPECT_EQ(s.priorityChannels[9], 1000);
    EXPECT_EQ(s.trunkIdTable[2][40][1], "12345");
}

TEST(UndoStack, TheOldestStepsGoFirstWhenTheBoundIsReached) {
    BankStore s;
    s.clearForStart();
    UndoStack u(UndoStack::Limits{5, UndoStack::kMaxBytes});
    for (int i = 1; i <= 8; ++i)
        ASSERT_TRUE(change(u, s, "Step " + std::to_string(i),
                           [&] { s.cell(0, 1, FTag) = "T" + std::to_string(i); }));
    EXPECT_EQ(u.size(), 5u);
    EXPECT_EQ(u.undoLabel(), "Step 8");
    while (u.canUndo())
        ASSERT_TRUE(u.undo(s));
    EXPECT_EQ(s.cell(0, 1, FTag), "T3"); // steps 1..3 are forgotten
    EXPECT_FALSE(u.isClean());           // the state before step 1 is out of reach

    // The byte bound: whole banks, at most as many as fit (the newest always stays).
    UndoStack small(UndoStack::Limits{200, 64 * 1024});
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(change(small, s, "Bank", [&] {
            for (int r = 1; r <= kRowsPerBank; ++r)
                for (int f = FFrequency; f <= FStep; ++f)
                    s.cell(0, r, f) = std::to_string(i * 1000 + r * 13 + f);
        }));
        EXPECT_LE(small.bytes(), 64u * 1024) << i;
    }
    EXPECT_GE(small.size(), 1u);
    EXPECT_LT(small.size(), 20u);
}

TEST(UndoStack, TypingIntoOneCellIsOneStep) {
    BankStore s;
    s.clearForStart();
    UndoStack u;
    auto type = [&](const std::string& key, int row, const std::string& text) {
        return change(
            u, s, "typing", [&] { s.cell(0, row, FTag) = text; }, key);
    };
    type("0:1", 1, "F");
    type("0:1", 1, "Fi");
    type("0:1", 1, "Fir");
    EXPECT_EQ(u.size(), 1u);
    type("0:2", 2, "P"); // another cell: a step of its own
    EXPECT_EQ(u.size(), 2u);
    u.closeMerge();
    type("0:2", 2, "Po"); // the cell was left and entered again
    EXPECT_EQ(u.size(), 3u);
    // Typed back to what it was: the step is gone, the one before stays closed.
    type("0:2", 2, "P");
    EXPECT_EQ(u.size(), 2u);
    type("0:2", 2, "P2");
    EXPECT_EQ(u.size(), 3u);
    type("0:2", 2, "P");
    EXPECT_EQ(u.size(), 2u);

    ASSERT_TRUE(u.undo(s));
    EXPECT_EQ(s.cell(0, 2, FTag), "");
    ASSERT_TRUE(u.undo(s));
    EXPECT_EQ(s.cell(0, 1, FTag), "");
    // After an Undo and Redo the typing does not continue the step.
    ASSERT_TRUE(u.redo(s));
    type("0:1", 1, "Fire");
    EXPECT_EQ(u.size(), 2u);
    EXPECT_EQ(u.undoCount(), 2u);
}

TEST(UndoStack, TheSavedStateIsFoundAgain) {
    BankStore s;
    s.clearForStart();
    UndoStack u;
    EXPECT_TRUE(u.isClean());
    change(u, s, "A", [&] { s.cell(0, 1, FTag) = "A"; });
    EXPECT_FALSE(u.isClean());
    u.markClean(); // saved
    change(u, s, "B", [&] { s.cell(0, 2, FTag) = "B"; });
    EXPECT_FALSE(u.isClean());
    u.undo(s);
    EXPECT_TRUE(u.isClean());
    u.undo(s);
    EXPECT_FALSE(u.isClean());
    u.redo(s);
    EXPECT_TRUE(u.isClean());
    // The Dummy bank is never saved: a step that changed only it leaves the file as saved.
    change(u, s, "Dummy", [&] { s.cell(kDummyBank, 1, FTag) = "D"; });
    EXPECT_TRUE(u.isClean());
    u.undo(s);
    // A step recorded over the saved state's Redo steps puts it out of reach.
    u.undo(s);
    change(u, s, "C", [&] { s.cell(0, 3, FTag) = "C"; });
    u.undo(s);
    EXPECT_FALSE(u.isClean());
    u.clear();
    EXPECT_TRUE(u.isClean());
    EXPECT_FALSE(u.canUndo());
    EXPECT_EQ(u.bytes(), 0u);
}
