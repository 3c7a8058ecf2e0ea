// Trunk ID table: row numbering, the ID rules of each system type, EDACS AFS/decimal, the
// working copy of the ID window with its editing commands, list names, tag replace and the
// ID/list copy-move-swap.
#include <gtest/gtest.h>

#include "store/bankstore.h"
#include "trunk/trunkids.h"

using namespace zyr;

namespace {

// Builds a fresh store with the default list names and clears dirty afterwards, so a later dirty
// check sees only the test's own edits.
BankStore newStore() {
    BankStore s;
    s.resetForNew(false);
    s.setDefaultIdListNames();
    s.dirty = false;
    return s;
}

// CellRect is ordered top row, left column, bottom row, right column, so this spans one grid row;
// by default it covers only the ID column.
CellRect rowSel(int row, int left = IdColId, int right = IdColId) {
    return {row, left, row, right};
}

} // namespace

// trunkIdRow takes a 1-based list and position. Position 10 of a list is stored at the list's
// first table row and positions 1 to 9 follow it: list 2, position 1 gives 10 + 1 = 11, and list
// 1, position 10 gives 0.
TEST(TrunkIdRows, ListLayout) {
    EXPECT_EQ(trunkIdRow(1, 10), 0);
    EXPECT_EQ(trunkIdRow(2, 1), 11);
    EXPECT_EQ(trunkIdRow(10, 10), 90);
    // Grid rows run from 1 to 100 in display order, so grid row 10 (list 1, position 10) maps back
    // to table row 0.
    EXPECT_EQ(trunkIdRowOfGridRow(10), 0);
    EXPECT_EQ(trunkIdRowOfGridRow(11), 11);
    EXPECT_EQ(trunkIdRowOfGridRow(1), 1);
    EXPECT_EQ(trunkIdRowOfGridRow(100), 90);
    // The round trip over all 100 grid rows shows that the two mappings are inverses.
    for (int r = 1; r <= 100; ++r)
        EXPECT_EQ(gridRowOfTrunkIdRow(trunkIdRowOfGridRow(r)), r);
    // The label takes a grid row, not a table row: grid row 30 is list 3, position 10, and grid
    // row 31 is list 4, position 1.
    EXPECT_EQ(trunkIdRowLabel(30), "3-10");
    EXPECT_EQ(trunkIdRowLabel(31), "4-1");
}

TEST(TrunkIdRules, NormalisationByType) {
    struct Case {
        int type;
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        // Motorola Type 2
        {1, "7123", "007123"},
        {1, "i5", "700005"},
        {4, "I123", "700123"},
        {1, "712345", "712345"},
        {3, "123456", "065535"},
        {5, "70000", "065535"},
        {1, "5", "000005"},
        {1, "65535", "065535"},
        {1, "765536", "765535"},
        {1, "i99999", "765535"},
        {1, "99999", "065535"}, // out of range: the highest talkgroup,
        {1, "  42 ", "000042"},
        {1, "", ""},
        // Motorola Type 1
        {2, "65536", "65536"},
        {2, "65537", "65536"},
        {2, "i5", "i00005"},
        {2, "i70000", "i65536"},
        {2, "100-12", "100-12"},
        // EDACS
        {6, "1-23", "01-15"},
        {7, "12-3", "12-03"},
        {6, "17-153", "15-153"},
        {6, "2048", "2047"},
        {6, "0-0", "00-00"},
        {6, "2047", "2047"},
        {6, "0", "0"},
        {6, "-", "00-"},
        {6, "123-459", "15-157"},
        {6, "12345-1", ""},
        {6, "00----", ""},
        {7, "i16383", "i16383"},
        {7, "i16384", "i16383"},
        {6, "i7", "i00007"},
        // LTR
        {8, "5", "001005"},
        {8, "325300", "120254"},
        {8, "0", "0"},
        {8, "12", "001012"},
        {8, "100000", "101000"},
        {8, "1355", "001254"},
        {8, "1220100", "120010"},
        // no rules
        {0, "abc", "abc"},
        {9, " 12-3", " 12-3"},
    };
    // On a failure the message names the type and input, since several cases share the same
    // output.
    for (const auto& c : cases)
        EXPECT_EQ(normaliseTrunkId(c.type, c.in), c.out) << "type " << c.type << " " << c.in;
    // characters of code 128 and above read as blanks before trimming
    EXPECT_EQ(normaliseTrunkId(1, "\xA0"
                                  "42"),
              "000042");
}

// Decimal is agency * 128 + fleet * 8 + subfleet, where the three-digit part is a two-digit fleet
// and a one-digit subfleet: "07-130" gives 896 + 104 + 0 = 1000, and "15-157" gives 1920 + 120 + 7
// = 2047.
TEST(TrunkIdRules, EdacsAfsAndDecimal) {
    struct Case {
        const char* afs;
        int decimal;
    };
    const Case cases[] = {{"00-000", 0},   {"15-157", 2047}, {"07-130", 1000},
                          {"01-000", 128}, {"00-011", 9},    {"12-034", 1564}};
    for (const auto& c : cases) {
        EXPECT_EQ(edacsAfsToDecimal(c.afs), c.decimal) << c.afs;
        EXPECT_EQ(edacsDecimalToAfs(c.decimal), c.afs);
    }
    // short AFS forms go through the ID rules first
    EXPECT_EQ(edacsAfsToDecimal("12-3"), 12 * 128 + 3 * 8);
    EXPECT_EQ(edacsAfsToDecimal("1-"), 128);
    EXPECT_EQ(edacsAfsToDecimal("01----"), 128);
    // A plain decimal or an i form is not AFS, so no value comes back. Out-of-range decimals give
    // an empty string.
    EXPECT_EQ(edacsAfsToDecimal("1000"), std::nullopt);
    EXPECT_EQ(edacsAfsToDecimal("i00005"), std::nullopt);
    EXPECT_EQ(edacsDecimalToAfs(2048), "");
    EXPECT_EQ(edacsDecimalToAfs(-1), "");
    // The loop covers the whole 0..2047 range, so every decimal survives a trip through AFS.
    for (int d = 0; d <= 2047; ++d)
        ASSERT_EQ(edacsAfsToDecimal(edacsDecimalToAfs(d)), d);
}

// Only some types take '-': 2 and 7 do, while 1 and 9 do not. LTR IDs reject letters.
TEST(TrunkIdRules, AcceptedCharactersAndCaptions) {
    EXPECT_TRUE(trunkIdCharAccepted(1, 'i'));
    EXPECT_TRUE(trunkIdCharAccepted(1, '.'));
    EXPECT_FALSE(trunkIdCharAccepted(1, '-'));
    EXPECT_TRUE(trunkIdCharAccepted(2, '-'));
    EXPECT_TRUE(trunkIdCharAccepted(7, '-'));
    EXPECT_FALSE(trunkIdCharAccepted(9, '-'));
    EXPECT_FALSE(trunkIdCharAccepted(8, 'a'));
    EXPECT_EQ(trunkIdCaption(4), "Motorola Type 2");
    EXPECT_EQ(trunkIdCaption(9), "Edacs");
    EXPECT_EQ(trunkIdFormatHelp(8),
              "AHHUUU where  A= Area Code (0-1)  HH= Home Repeater (01-20)  UUU = User ID "
              "(000-254)");
    EXPECT_EQ(trunkIdFormatHelp(2), "ID: NNN-XX      ICALL = i-----");
    // Tag cells reject the comma, the double quote and bytes of code 128 and above, while the tag
    // field still takes such a byte.
    EXPECT_FALSE(tagCellAccepts(','));
    EXPECT_FALSE(tagCellAccepts('"'));
    EXPECT_FALSE(tagCellAccepts('\xE9'));
    EXPECT_TRUE(tagFieldAccepts('\xE9'));
}

// The workspace shows the bank in grid order, so table row 0 appears at grid row 10. Flags stored
// as "1" read "On", and the list tag column shows the store's list name.
TEST(TrunkIdWorkspace, OpensByGridRowAndWritesBack) {
    BankStore s = newStore();
    s.trunkType[0] = "1";
    s.trunkIdTable[0][0] = {"000100", "Tenth", "1", "", "x"};
    s.trunkIdTable[0][11] = {"000200", "List2 first", "0", "1", "y"};
    TrunkIdWorkspace w(s, 0);
    EXPECT_EQ(w.cell(10, IdColId), "000100");
    EXPECT_EQ(w.cell(10, IdColRecord), "On");
    EXPECT_EQ(w.cell(11, IdColTag), "List2 first");
    EXPECT_EQ(w.cell(11, IdColBeep), "On");
    EXPECT_EQ(w.cell(11, IdColListTag), "Bank 1 List 2");
    EXPECT_EQ(w.cell(10, IdColLabel), "1-10");

    // enterId and enterTag normalise at once, while setCell keeps the raw text until commit.
    w.enterId(1, "7123");
    // Quotes become blanks and the tag is cut to 16 characters: "A  quoted  long " is exactly 16.
    w.enterTag(1, "A \"quoted\" long tag text");
    w.setFlag(10, IdColRecord, false);
    w.setCell(12, IdColId, "i5"); // typed, normalised on Ok
    // Nothing reaches the store before commit; only commit writes back and sets dirty.
    EXPECT_FALSE(s.dirty);
    w.commit();
    EXPECT_TRUE(s.dirty);
    EXPECT_EQ(s.trunkIdTable[0][1][0], "007123");
    EXPECT_EQ(s.trunkIdTable[0][1][1], "A  quoted  long ");
    EXPECT_EQ(s.trunkIdTable[0][12][0], "700005");
    EXPECT_EQ(s.trunkIdTable[0][0][2], "0");
    EXPECT_EQ(s.trunkIdTable[0][0][4], "x"); // field 4 stays
    EXPECT_EQ(s.trunkIdTable[0][11][4], "y");
    // Unedited rows are not rewritten, so their empty record flag is not turned into "0".
    EXPECT_EQ(s.trunkIdTable[0][5][2], ""); // untouched rows keep their texts
}

// Leaving bank 0 (type 8) normalises its grid with LTR rules, so "5" becomes "001005". Changing
// the shown bank also drops the sort undo.
TEST(TrunkIdWorkspace, TabChangeNormalisesByTheShownBanksType) {
    BankStore s = newStore();
    s.trunkType[0] = "8";
    s.trunkType[1] = "1";
    TrunkIdWorkspace w(s, 0);
    w.setCell(1, IdColId, "5");
    w.sortIds(true);
    EXPECT_TRUE(w.canUndoSort());
    w.showBank(1);
    EXPECT_FALSE(w.canUndoSort());
    EXPECT_EQ(w.grid(0)[1][IdColId], "001005");
    EXPECT_EQ(w.trunkType(), 1);
    EXPECT_EQ(s.trunkIdTable[0][1][0], ""); // nothing written before Ok
}

// Every grid row is numbered after its own index, so each shift can be traced by value.
TEST(TrunkIdWorkspace, InsertRemoveAndMove) {
    BankStore s = newStore();
    TrunkIdWorkspace w(s, 2);
    for (int r = 1; r <= 100; ++r)
        w.setCell(r, IdColId, std::to_string(r));

    // Insert and remove work only on a one-row selection; the column span does not matter.
    EXPECT_FALSE(w.insertId({5, 1, 6, 1})); // several rows: nothing
    EXPECT_TRUE(w.insertId(rowSel(100)));
    EXPECT_EQ(w.cell(100, IdColId), "");
    EXPECT_EQ(w.cell(99, IdColId), "99");
    // Inserting at 50 shifts rows 50..99 down by one and drops the old row 100. After the insert
    // at 100, that row was empty.
    EXPECT_TRUE(w.insertId(rowSel(50, IdColTag, IdColTag)));
    EXPECT_EQ(w.cell(50, IdColId), "");
    EXPECT_EQ(w.cell(51, IdColId), "50");
    EXPECT_EQ(w.cell(100, IdColId), "99");

    // Removing row 1 shifts every later row up and leaves row 100 empty.
    EXPECT_TRUE(w.removeId(rowSel(1)));
    EXPECT_EQ(w.cell(1, IdColId), "2");
    EXPECT_EQ(w.cell(99, IdColId), "99");
    EXPECT_EQ(w.cell(100, IdColId), "");

    // Moving up from row 1 or down from row 100 cannot happen and beeps, as does any multi-row
    // selection. Otherwise two rows are swapped and the new row is returned.
    auto up = w.moveLineUp(rowSel(1));
    EXPECT_TRUE(up.beep);
    up = w.moveLineUp(rowSel(3));
    EXPECT_FALSE(up.beep);
    EXPECT_EQ(up.row, 2);
    EXPECT_EQ(w.cell(2, IdColId), "4");
    EXPECT_EQ(w.cell(3, IdColId), "3");
    EXPECT_TRUE(w.moveLineDown(rowSel(100)).beep);
    EXPECT_TRUE(w.moveLineDown({3, 1, 4, 1}).beep);
    const auto down = w.moveLineDown(rowSel(2));
    EXPECT_EQ(down.row, 3);
    EXPECT_EQ(w.cell(3, IdColId), "4");
}

// The sort is by numeric value of the whole row, so the beep flag travels with its ID. Text with
// no number counts as 0, which puts "abc" first.
TEST(TrunkIdWorkspace, SortWithOneStepUndo) {
    BankStore s = newStore();
    TrunkIdWorkspace w(s, 0);
    w.setCell(3, IdColId, "300");
    w.setCell(3, IdColTag, "beta");
    w.setCell(15, IdColId, "20");
    w.setCell(15, IdColTag, "Alpha");
    w.setCell(15, IdColBeep, "On");
    w.setCell(40, IdColId, "abc"); // no number: 0
    w.setCell(40, IdColTag, "gamma");
    w.setCell(41, IdColTag, "tag without id");

    w.sortIds(true);
    EXPECT_EQ(w.cell(1, IdColId), "abc");
    EXPECT_EQ(w.cell(2, IdColId), "20");
    EXPECT_EQ(w.cell(2, IdColBeep), "On");
    EXPECT_EQ(w.cell(3, IdColId), "300");
    EXPECT_EQ(w.cell(4, IdColId), "");
    EXPECT_EQ(w.cell(4, IdColTag), "");
    // rows without an ID keep their order: 37 empty rows came before this one
    EXPECT_EQ(w.cell(41, IdColTag), "tag without id");

    // The descending tag sort runs on the ID-sorted grid, but the undo below returns only to the
    // state before this last sort.
    w.sortTags(false);
    EXPECT_EQ(w.cell(1, IdColTag), "gamma");
    EXPECT_EQ(w.cell(2, IdColTag), "beta");
    EXPECT_EQ(w.cell(3, IdColTag), "Alpha");

    EXPECT_TRUE(w.undoSort()); // back to the ID order, one step only
    EXPECT_EQ(w.cell(1, IdColId), "abc");
    EXPECT_EQ(w.cell(3, IdColId), "300");
    EXPECT_FALSE(w.undoSort());
    EXPECT_FALSE(w.canUndoSort());
}

// Type 1 is set so that ID typing and normalising follow the Motorola Type 2 rules.
TEST(TrunkIdWorkspace, ClipboardDeleteAndTyping) {
    BankStore s = newStore();
    s.trunkType[0] = "1";
    TrunkIdWorkspace w(s, 0);
    w.setCell(1, IdColId, "000001");
    w.setCell(1, IdColTag, "One");
    w.setCell(2, IdColId, "000002");
    w.setCell(2, IdColTag, "Two");
    const CellRect sel{1, IdColId, 2, IdColTag};
    // Cells are split by tabs and rows by CRLF, with no line end after the last row.
    EXPECT_EQ(w.copyText(sel), "000001\tOne\r\n000002\tTwo");

    // The paste fills from row 20 and returns the area it covered, ending at the Record column.
    // The 0xFF byte is not kept in the tag.
    const CellRect pasted = w.paste(20, IdColId, "000001\tOne\r\n000002\tTwo\xFF\tX\tY\tZ");
    EXPECT_EQ(pasted, (CellRect{20, IdColId, 21, IdColRecord}));
    EXPECT_EQ(w.cell(21, IdColTag), "Two");
    EXPECT_EQ(w.cell(21, IdColRecord), "X");
    // The list tag column falls inside the returned area, but its text still comes from the list
    // names.
    EXPECT_EQ(w.paste(30, IdColBeep, "On\tHacked"), (CellRect{30, IdColBeep, 30, IdColListTag}));
    EXPECT_EQ(w.cell(30, IdColBeep), "On");
    EXPECT_EQ(w.cell(30, IdColListTag), "Bank 1 List 3"); // list names stay

    // cut returns the same text as copyText and then clears those cells.
    EXPECT_EQ(w.cut({1, IdColId, 1, IdColTag}), "000001\tOne");
    EXPECT_EQ(w.cell(1, IdColId), "");
    // Deleting only the list tag column changes nothing. A full-row delete empties the ID and tag
    // but keeps the list name.
    w.deleteArea({2, IdColListTag, 2, IdColListTag});
    EXPECT_EQ(w.cell(2, IdColId), "000002");
    w.deleteArea({2, IdColId, 2, IdColListTag});
    EXPECT_EQ(w.cell(2, IdColId), "");
    EXPECT_EQ(w.cell(2, IdColTag), "");
    EXPECT_EQ(w.cell(2, IdColListTag), "Bank 1 List 1");

    // typed characters go to every selected cell that takes them
    EXPECT_TRUE(w.typeChar({5, IdColId, 6, IdColTag}, '7'));
    // A character is rejected when no selected cell accepts it: '-' in a type 1 ID, or ',' in a
    // tag.
    EXPECT_FALSE(w.typeChar({5, IdColId, 5, IdColId}, '-'));
    EXPECT_FALSE(w.typeChar({5, IdColTag, 5, IdColTag}, ','));
    EXPECT_EQ(w.cell(6, IdColId), "7");
    EXPECT_EQ(w.cell(6, IdColTag), "7");
    // Ten keystrokes leave eight characters, because an ID cell holds at most eight.
    for (int i = 0; i < 10; ++i)
        w.typeChar(rowSel(7), '1');
    EXPECT_EQ(w.cell(7, IdColId), "11111111");
    w.backspace(rowSel(7));
    EXPECT_EQ(w.cell(7, IdColId), "1111111");
    // Normalising grid row 5 applies the type 1 rules: "7" becomes "000007".
    w.normaliseIdCell(5);
    EXPECT_EQ(w.cell(5, IdColId), "000007");
    // toggleFlag returns the new state: first on, then off.
    EXPECT_TRUE(w.toggleFlag(5, IdColBeep));
    EXPECT_FALSE(w.toggleFlag(5, IdColBeep));
}

// Tags are 16 characters wide. Centering trims the text and pads the left with (16 - length) / 2
// blanks: "Fire" gets 6 and a 15-character tag gets 0.
TEST(TrunkIdWorkspace, TagLayoutAndReplace) {
    BankStore s = newStore();
    TrunkIdWorkspace w(s, 0);
    w.setCell(1, IdColTag, "  Fire  ");
    w.setCell(2, IdColTag, "Exactly sixteen!");
    w.setCell(3, IdColTag, "Seventeen chars!!");
    w.setCell(4, IdColTag, "Fifteen chars!!");
    w.centerTags();
    EXPECT_EQ(w.cell(1, IdColTag), "      Fire");
    EXPECT_EQ(w.cell(2, IdColTag), "Exactly sixteen!");
    // Longer tags are cut to 16 while laying out.
    EXPECT_EQ(w.cell(3, IdColTag), "Seventeen chars!");
    EXPECT_EQ(w.cell(4, IdColTag), "Fifteen chars!!");
    w.alignLeft();
    EXPECT_EQ(w.cell(1, IdColTag), "Fire");

    w.setCell(5, IdColTag, "Fire Fire");
    w.setCell(6, IdColTag, "fire");
    // The count is of changed cells, not occurrences: "Fire Fire" counts once, and lowercase
    // "fire" is not matched. Each result is cut back to 16 characters.
    EXPECT_EQ(w.replaceTagText("Fire", "Police Department"), 2);
    EXPECT_EQ(w.cell(1, IdColTag), "Police Departmen");
    EXPECT_EQ(w.cell(5, IdColTag), "Police Departmen");
    EXPECT_EQ(w.cell(6, IdColTag), "fire");
    // An empty search text changes nothing.
    EXPECT_EQ(w.replaceTagText("", "x"), 0);
}

TEST(TrunkIdListNames, ListtagsButtons) {
    BankStore s = newStore();
    auto names = defaultIdListNames(4);
    // The bank argument is 0-based, so bank index 4 is named "Bank 5".
    EXPECT_EQ(names[9], "Bank 5 List 10");
    names[0] = "  North  ";
    names[1] = "A name of 17 char";
    // The same centering rule as tags applies: "North" gets (16 - 5) / 2 = 5 blanks.
    centerListNames(names);
    EXPECT_EQ(names[0], "     North");
    alignListNamesLeft(names);
    EXPECT_EQ(names[0], "North");
    EXPECT_EQ(names[1], "A name of 17 cha");
    names[2] = "Seventeen chars!!";
    // Storing cuts each name to 16 characters and marks the store dirty.
    storeListNames(s, 4, names);
    EXPECT_EQ(s.idListNames[4][2], "Seventeen chars!");
    EXPECT_TRUE(s.dirty);
    EXPECT_FALSE(listNameAccepts('"'));
    EXPECT_FALSE(listNameAccepts('\x7F'));
}

// For one bank there are 110 entries: 100 table rows plus the 10 Dummy rows 100..109, which count
// as list 11. Each entry reads list - position : ID - tag.
TEST(EditTrunk, EntriesOfIdsAndLists) {
    BankStore s = newStore();
    s.trunkIdTable[1][23] = {"001234", "Dispatch", "", "", ""};
    const DummyListNames dummy = dummyListNamesAtOpen();
    auto ids = editTrunkEntries(s, dummy, TrunkIdUnit::Ids, false, 1);
    ASSERT_EQ(ids.size(), 110u);
    // Table row 23 is list 3, position 3, since row 20 holds position 10 of that list.
    EXPECT_EQ(ids[23].text, "3 - 3 : 001234 - Dispatch");
    EXPECT_EQ(ids[109].text, "11 - 9 :  - ");
    EXPECT_EQ(editTrunkEntries(s, dummy, TrunkIdUnit::Ids, true, 1).size(), 1100u);

    // The list view gives the 10 lists and the Dummy list. With all banks it gives 100 lists and
    // no Dummy entry.
    auto lists = editTrunkEntries(s, dummy, TrunkIdUnit::Lists, false, 1);
    ASSERT_EQ(lists.size(), 11u);
    EXPECT_EQ(lists[0].text, "1: Bank 2 List 1");
    EXPECT_EQ(lists[10].text, "Dummy: Dummy");
    auto all = editTrunkEntries(s, dummy, TrunkIdUnit::Lists, true, 1);
    ASSERT_EQ(all.size(), 100u);
    EXPECT_EQ(all[99].text, "Bank 10 10: Bank 10 List 10");
}

// Row 1 carries flags and field 4, so the test can see which fields each operation moves.
TEST(EditTrunk, CopyMoveSwapOfIdsAndLists) {
    BankStore s = newStore();
    DummyListNames dummy = dummyListNamesAtOpen();
    s.trunkIdTable[0][1] = {"000001", "One", "1", "1", "f4"};
    s.trunkIdTable[0][2] = {"000002", "Two", "", "", ""};

    // A transfer onto its own slot is refused and leaves dirty unset.
    EXPECT_FALSE(
        applyEditTrunk(s, dummy, TrunkIdUnit::Ids, TransferOp::Copy, {0, 1, ""}, {0, 1, ""}));
    EXPECT_FALSE(s.dirty);

    // Copy takes only the ID and the tag.
    ASSERT_TRUE(
        applyEditTrunk(s, dummy, TrunkIdUnit::Ids, TransferOp::Copy, {0, 1, ""}, {3, 105, ""}));
    EXPECT_EQ(s.trunkIdTable[3][105][0], "000001");
    EXPECT_EQ(s.trunkIdTable[3][105][1], "One");
    EXPECT_EQ(s.trunkIdTable[3][105][2], ""); // record, beep, field 4 not copied
    EXPECT_EQ(s.trunkIdTable[3][105][4], "");

    // Swap exchanges ID and tag but leaves the flags in place: row 1 keeps record "1" under the
    // new ID.
    applyEditTrunk(s, dummy, TrunkIdUnit::Ids, TransferOp::Swap, {0, 1, ""}, {0, 2, ""});
    EXPECT_EQ(s.trunkIdTable[0][1][0], "000002");
    EXPECT_EQ(s.trunkIdTable[0][1][2], "1");
    EXPECT_EQ(s.trunkIdTable[0][2][1], "One");

    applyEditTrunk(s, dummy, TrunkIdUnit::Ids, TransferOp::Move, {0, 2, ""}, {0, 50, ""});
    EXPECT_EQ(s.trunkIdTable[0][2][0], "");
    EXPECT_EQ(s.trunkIdTable[0][50][1], "One");

    // lists: rows 0..9 of list 1 into the Dummy list (rows 100..109) of bank 2
    s.trunkIdTable[0][0] = {"000010", "Ten", "", "", ""};
    // A list move carries all ten rows in order (table rows 0..9 to 100..109), clears the source
    // rows and hands the list name to the Dummy name of the target bank. The source name becomes a
    // single blank.
    ASSERT_TRUE(applyEditTrunk(s, dummy, TrunkIdUnit::Lists, TransferOp::Move, {0, 0, ""},
                               {2, kDummyIdList, ""}));
    EXPECT_EQ(s.trunkIdTable[2][100][0], "000010");
    EXPECT_EQ(s.trunkIdTable[2][101][0], "000002");
    EXPECT_EQ(s.trunkIdTable[0][1][0], "");
    EXPECT_EQ(dummy[2], "Bank 1 List 1");
    EXPECT_EQ(s.idListNames[0][0], " ");

    // Swapping Dummy with list 10 (rows 90..99) exchanges both the rows and the names.
    applyEditTrunk(s, dummy, TrunkIdUnit::Lists, TransferOp::Swap, {2, kDummyIdList, ""},
                   {2, 9, ""});
    EXPECT_EQ(s.trunkIdTable[2][90][0], "000010");
    EXPECT_EQ(s.trunkIdTable[2][100][0], "");
    EXPECT_EQ(s.idListNames[2][9], "Bank 1 List 1");
    EXPECT_EQ(dummy[2], "Bank 3 List 10");
    EXPECT_TRUE(s.dirty);
}
