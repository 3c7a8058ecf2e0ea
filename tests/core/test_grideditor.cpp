// The grid editor's rules without widgets: typing into frequency and tag cells, the option
// and list columns, lock-out, the edit box, the grid commands and how grid and store stay in
// step through the document.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "app/grideditor.h"
#include "platform/memoryusersettings.h"
#include "support/testsupport.h"

using namespace zyr;

namespace {

GridKey ch(char32_t c) {
    GridKey k;
    k.ch = c;
    k.printable = c >= 32 && c != 127;
    return k;
}
GridKey special(GridKey::Special s) {
    GridKey k;
    k.special = s;
    return k;
}
GridSelection cellSel(int row, int col) {
    return GridSelection{row, col, row, col};
}

struct RowsSeen : GridEditorListener {
    int top = 0, bottom = 0, calls = 0;
    void gridRowsChanged(int t, int b) override {
        top = t;
        bottom = b;
        ++calls;
    }
};

class GridEditorTest : public ::testing::Test {
protected:
    zyr::test::TempHome home;
    MemDocument doc{std::make_unique<MemoryUserSettings>()};
    GridEditor ed{doc};
    RowsSeen rows;

    void SetUp() override {
        doc.setup().round = 0;
        doc.setup().bandplan = 0;
        ed.setListener(&rows);
        ed.setLayout(isLayout785(doc.model()));
        ed.show();
    }
    int col(int field) const { return ed.columnOfField(field); }
    GridKeyResult type(const GridSelection& s, std::u32string_view keys) {
        GridKeyResult r;
        for (char32_t c : keys)
            r = ed.key(s, ch(c));
        return r;
    }
    // A frequency typed into the grid and taken with Enter.
    void enterFrequency(int row, std::u32string_view text) {
        ed.resetFirstKey();
        type(cellSel(row, col(FFrequency)), text);
        ed.key(cellSel(row, col(FFrequency)), special(GridKey::Special::Enter));
    }
};

} // namespace

TEST_F(GridEditorTest, LayoutsNameTheirFields) {
    EXPECT_EQ(ed.dataColumns(), 10);
    EXPECT_EQ(col(FFrequency), 1);
    EXPECT_EQ(col(FRecord), 0); // the BC250D layout has no Record column
    ed.setLayout(true);
    EXPECT_EQ(ed.dataColumns(), 11);
    EXPECT_NE(col(FRecordOutput), 0);
    EXPECT_EQ(ed.tabMove(cellSel(4, 11), false).col, 1);
    EXPECT_EQ(ed.tabMove(cellSel(4, 1), true).col, 11);
}

TEST_F(GridEditorTest, FrequencyTypingAndEnter) {
    const GridSelection f = cellSel(1, col(FFrequency));
    GridKeyResult r = type(f, U"145.1234x");
    EXPECT_TRUE(r.handled); // a letter is swallowed and changes nothing
    EXPECT_EQ(ed.cell(1, f.col), "145.1234");
    EXPECT_TRUE(doc.changed());
    r = ed.key(f, special(GridKey::Special::Backspace));
    EXPECT_EQ(r.editBoxText, std::optional<std::string>("145.123"));
    type(f, U"4");
    r = ed.key(f, special(GridKey::Special::Enter));
    EXPECT_EQ(ed.cell(1, f.col), "0145.1200"); // truncated to the 5 kHz raster
    EXPECT_EQ(ed.cell(1, col(FTrunk)), "Off"); // the default fill completed the row
    ASSERT_TRUE(r.moveTo);
    EXPECT_EQ(r.moveTo->row, 2);
    // Written through: the store holds it without a commit.
    EXPECT_EQ(doc.store().cell(0, 1, FFrequency), "0145.1200");

    // The first key after a move starts a new text; at most 10 characters.
    ed.resetFirstKey();
    type(f, U"1234567890123");
    EXPECT_EQ(ed.cell(1, f.col), "1234567890");
    // Enter on an empty or zero frequency only moves on.
    const GridSelection g = cellSel(5, f.col);
    r = ed.key(g, special(GridKey::Special::Enter));
    EXPECT_EQ(ed.cell(5, f.col), "");
    EXPECT_EQ(r.moveTo->row, 6);
    r = ed.key(cellSel(100, f.col), special(GridKey::Special::Enter));
    EXPECT_EQ(r.moveTo->row, 100);
}

TEST_F(GridEditorTest, TagTyping) {
    doc.setup().option9 = 1;
    const GridSelection t = cellSel(3, col(FTag));
    type(t, U"Fire \"Dept\"");
    EXPECT_EQ(ed.cell(3, t.col), "Fire Dept"); // the double quote is refused
    type(t, U" Station 12345");                // one character beyond 16 shows, more are dropped
    EXPECT_EQ(ed.cell(3, t.col), "Fire Dept Station");
    const GridKeyResult r = ed.key(t, special(GridKey::Special::Enter));
    EXPECT_EQ(ed.cell(3, t.col), "Fire Dept Statio"); // Enter keeps 16
    EXPECT_EQ(r.moveTo->row, 4);
    EXPECT_EQ(doc.tagList(), std::vector<std::string>{"Fire Dept Statio"});
    EXPECT_TRUE(ed.key(t, ch(0xE9)).handled); // printable, not taken
    EXPECT_EQ(ed.cell(3, t.col), "Fire Dept Statio");
}

TEST_F(GridEditorTest, OptionColumns) {
    enterFrequency(1, U"145.5");
    enterFrequency(2, U"146.5");
    const int trunk = col(FTrunk), mode = col(FMode);
    struct Case {
        int column;
        char32_t key;
        const char* shown;
    } cases[] = {
        {trunk, U'o', "On"},  {trunk, U'f', "Off"}, {trunk, U'1', "On"},
        {trunk, U'0', "Off"}, {trunk, U'n', "On"},  {mode, U'w', "WFM"},
        {mode, U'a', "AM"},   {mode, U'n', "NFM"},  {mode, U'm', "FM"},
    };
    for (const Case& c : cases) {
        const GridKeyResult r = ed.key(cellSel(1, c.column), ch(c.key));
        EXPECT_TRUE(r.refreshEditFrame);
        EXPECT_EQ(ed.cell(1, c.column), c.shown) << char(c.key);
    }
    // Space moves the checked option button on, wrapping round.
    GridKeyResult r = ed.key(cellSel(1, mode), ch(U' '), 3);
    EXPECT_EQ(r.option, std::optional<int>(0));
    EXPECT_EQ(ed.cell(1, mode), "AM");
    r = ed.doubleClick(cellSel(1, mode), 0);
    EXPECT_EQ(ed.cell(1, mode), "FM");
    // A whole column follows row 2.
    ed.key(GridSelection{1, trunk, kRowsPerBank, trunk}, ch(U' '));
    for (int row : {1, 2, 50, 100})
        EXPECT_EQ(ed.cell(row, trunk), "On");
    EXPECT_EQ(doc.store().cell(0, 2, FTrunk), "1");
}

TEST_F(GridEditorTest, PickListsAndLockOut) {
    enterFrequency(1, U"145.5");
    const GridSelection p = cellSel(1, col(FPlDpl));
    const auto list = ed.pickList(FPlDpl);
    ASSERT_GT(list.size(), 20u);
    ed.key(p, ch(U' '));
    EXPECT_EQ(ed.cell(1, p.col), list[0]);
    ed.key(p, ch(U'L'));
    EXPECT_EQ(ed.cell(1, p.col), "None"); // nothing on "None"
    for (int i = 0; i < 12; ++i)
        ed.key(p, ch(U' '));
    EXPECT_EQ(ed.cell(1, p.col), "100.0");
    EXPECT_TRUE(ed.key(p, ch(U'l')).refreshEditFrame);
    EXPECT_EQ(ed.cell(1, p.col), "-100.0");
    EXPECT_EQ(doc.store().cell(0, 1, FPlDpl), "161"); // written through as the locked-out code
    ed.key(p, ch(U'L'));
    EXPECT_EQ(ed.cell(1, p.col), "100.0");

    GridKey back = ch(U' ');
    back.shift = true;
    GridKeyResult r = ed.key(p, back);
    EXPECT_EQ(ed.cell(1, p.col), "97.4");
    EXPECT_EQ(r.listIndex, std::optional<int>(11));
    GridKey minus = ch(U'-');
    minus.keypad = true;
    ed.key(p, minus);
    EXPECT_EQ(ed.cell(1, p.col), "67.0"); // ten items back
    ed.key(p, minus);
    EXPECT_EQ(ed.cell(1, p.col), "None"); // before the first item: the first
    // A text that is not in the list steps from the list's current item.
    ed.chooseListItem(p, "odd");
    r = ed.key(p, ch(U' '), -1, 4);
    EXPECT_EQ(ed.cell(1, p.col), list[5]);
}

// Space and Shift+Space walk the delay and step lists over values only, and a "None" chosen
// from the list is what a saved and loaded file shows again.
TEST_F(GridEditorTest, DelayAndStepListsHoldValuesOnly) {
    enterFrequency(1, U"145.5");
    GridKey back = ch(U' ');
    back.shift = true;
    for (int field : {FDelayTime, FStep}) {
        const auto list = ed.pickList(field);
        EXPECT_EQ(std::count(list.begin(), list.end(), std::string()), 0) << field;
        const GridSelection s = cellSel(1, col(field));
        for (std::size_t i = 0; i < 2 * list.size(); ++i) {
            ed.key(s, i % 3 == 2 ? back : ch(U' '));
            EXPECT_FALSE(ed.cell(1, s.col).empty()) << field << " after key " << i;
        }
    }
    const GridSelection delay = cellSel(1, col(FDelayTime));
    ed.chooseListItem(delay, "2");
    ed.chooseListItem(delay, "None");
    const auto file = home.file("kept.mem");
    ASSERT_TRUE(doc.saveAs(file).ok);
    MemDocument again{std::make_unique<MemoryUserSettings>()};
    GridEditor shown{again};
    shown.setLayout(false);
    ASSERT_TRUE(again.open(file).ok);
    shown.show();
    EXPECT_EQ(again.store().cell(0, 1, FDelayTime), "0");
    EXPECT_EQ(shown.cell(1, col(FDelayTime)), "None");
}

TEST_F(GridEditorTest, EditBox) {
    const GridSelection f = GridSelection{1, col(FFrequency), 3, col(FFrequency)};
    struct Case {
        int field;
        char32_t c;
        int length;
        bool selected;
        bool takes;
    } cases[] = {
        {FFrequency, U'5', 0, false, true},  {FFrequency, U'x', 0, false, false},
        {FFrequency, U'/', 0, false, false}, {FFrequency, 8, 3, false, true},
        {FTag, U'"', 0, false, false},       {FTag, U'a', 16, false, false},
        {FTag, U'a', 16, true, true},        {FTag, 0xE9, 2, false, false},
        {FMode, U'x', 0, false, true},
    };
    for (const Case& c : cases) {
        const GridSelection s = cellSel(1, col(c.field));
        EXPECT_EQ(ed.editBoxTakes(s, c.c, c.length, c.selected), c.takes)
            << c.field << " " << int(c.c);
    }
    // Enter takes the edit box path of the acceptance into every selected row.
    const auto shown = ed.enterEditBox(f, "  1000");
    EXPECT_EQ(shown, std::optional<std::string>("0960.0000"));
    for (int row = 1; row <= 3; ++row)
        EXPECT_EQ(ed.cell(row, f.col), "0960.0000");
    EXPECT_EQ(ed.enterEditBox(cellSel(4, col(FTag)), "A tag longer than sixteen"), std::nullopt);
    EXPECT_EQ(ed.cell(4, col(FTag)), "A tag longer tha");
}

TEST_F(GridEditorTest, DummyBankEditsDoNotChangeTheFile) {
    doc.showBank(kDummyBank);
    enterFrequency(1, U"145.5");
    EXPECT_EQ(doc.store().cell(kDummyBank, 1, FFrequency), "0145.5000");
    EXPECT_FALSE(doc.changed());
    doc.showBank(0);
    EXPECT_EQ(ed.cell(1, col(FFrequency)), "");
    enterFrequency(1, U"145.5");
    EXPECT_TRUE(doc.changed());
}

TEST_F(GridEditorTest, GridCommandsAreUndoableAndTheGridFollowsTheStore) {
    enterFrequency(1, U"145.5");
    enterFrequency(2, U"146.5");
    const GridSelection block{1, 1, 2, col(FTrunk)};
    const std::string text = ed.copyText(block);
    EXPECT_EQ(text, "0145.5000\t\tOff\r0146.5000\t\tOff");
    const CellRect r = ed.paste(cellSel(10, 1), text);
    EXPECT_EQ(r, (CellRect{10, 1, 11, col(FTrunk)}));
    EXPECT_EQ(doc.store().cell(0, 11, FFrequency), "0146.5000");
    EXPECT_EQ(rows.top, 1);
    EXPECT_EQ(rows.bottom, kRowsPerBank);

    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(ed.cell(10, 1), ""); // the editor showed the bank again
    ASSERT_TRUE(doc.redo());
    EXPECT_EQ(ed.cell(10, 1), "0145.5000");

    // A change made through the document by another window shows at once.
    doc.applyChange("Elsewhere", [&] { doc.store().cell(0, 20, FFrequency) = "0450.0000"; });
    EXPECT_EQ(ed.cell(20, 1), "0450.0000");

    // "Down" exchanges a row with the one above: nothing moves on row 1, and that is said.
    EXPECT_TRUE(ed.shiftChannel(cellSel(1, 1), false).beep);
    const ShiftResult up = ed.shiftChannel(cellSel(1, 1), true);
    EXPECT_FALSE(up.beep);
    EXPECT_EQ(up.cursorRow, 2);
    EXPECT_EQ(ed.cell(2, 1), "0145.5000");
    EXPECT_EQ(doc.store().cell(0, 1, FFrequency), "0146.5000");

    EXPECT_FALSE(ed.fillSeries(cellSel(1, 1))); // only in the tag column
    EXPECT_EQ(ed.cut(cellSel(2, 1)), "0145.5000");
    EXPECT_EQ(doc.store().cell(0, 2, FFrequency), "0");
    ed.pasteFrequencies(cellSel(30, 1), "Police 154.1900 MHz\nFire 155.2200");
    EXPECT_EQ(ed.cell(31, 1), "155.2200");
    EXPECT_EQ(doc.store().cell(0, 31, FFrequency), "0155.2200");
}

TEST_F(GridEditorTest, TheDocumentCommitsTheShownBankBeforeItsOperations) {
    // Leaving a bank commits it, as the grid showed it: an empty channel keeps no fields.
    doc.store().cell(0, 4, FTag) = "stale";
    ed.show();
    EXPECT_EQ(ed.cell(4, col(FTag)), "");
    doc.showBank(1);
    EXPECT_EQ(doc.store().cell(0, 4, FTag), "");

    // A change another window made through the document is on show before the next
    // operation commits the grid, so it is never overwritten by what the grid showed before.
    doc.showBank(0);
    enterFrequency(1, U"145.5");
    doc.applyChange(
        "Read", [&] { doc.store().cell(0, 1, FFrequency) = "0150.0000"; }, ChangeMark::Kept);
    doc.setModel(ReceiverModel::BC296D);
    EXPECT_EQ(doc.store().cell(0, 1, FFrequency), "0150.0000");

    // Before the grid has shown a bank there is nothing to commit.
    MemDocument fresh{std::make_unique<MemoryUserSettings>()};
    GridEditor laidOut{fresh};
    fresh.store().cell(0, 1, FFrequency) = "0145.5000";
    fresh.sync();
    EXPECT_EQ(fresh.store().cell(0, 1, FFrequency), "0145.5000");
}

TEST_F(GridEditorTest, EachEditIsOneUndoStep) {
    enterFrequency(12, U"145.5");
    EXPECT_EQ(doc.undoLabel(), "typing in channel 12 Frequency");
    const GridSelection t = cellSel(12, col(FTag));
    ed.leaveCell();
    type(t, U"Fire");
    EXPECT_EQ(doc.undoStack().size(), 2u); // four keys, one step
    ed.leaveCell();                        // left and entered again: a new step
    type(t, U"!");
    EXPECT_EQ(doc.undoStack().size(), 3u);
    ed.chooseListItem(cellSel(12, col(FStep)), "25.0");
    EXPECT_EQ(doc.undoLabel(), "choice in channel 12 Step");
    ed.key(GridSelection{12, col(FMode), 14, col(FMode)}, ch(U'a'));
    EXPECT_EQ(doc.undoLabel(), "typing in channels 12-14 Mode");
    ed.key(cellSel(12, col(FTag)), special(GridKey::Special::Delete));
    EXPECT_EQ(doc.undoLabel(), "Delete");

    while (doc.canUndo())
        ASSERT_TRUE(doc.undo());
    EXPECT_EQ(ed.cell(12, col(FFrequency)), "");
    EXPECT_EQ(ed.cell(12, col(FTag)), "");
    EXPECT_EQ(doc.store().cell(0, 12, FFrequency), "0");
    EXPECT_FALSE(doc.changed()); // back to the state nothing was typed into
    while (doc.canRedo())
        ASSERT_TRUE(doc.redo());
    EXPECT_EQ(ed.cell(12, col(FTag)), "");
    EXPECT_EQ(ed.cell(12, col(FStep)), "25.0");
    EXPECT_EQ(ed.cell(12, col(FFrequency)), "0145.5000");
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(ed.cell(12, col(FTag)), "Fire!");
}

TEST_F(GridEditorTest, TypingReplacesTheCellWhenChosen) {
    const GridSelection t = cellSel(2, col(FTag));
    const GridSelection f = cellSel(2, col(FFrequency));
    for (bool replaces : {false, true}) {
        doc.editPrefs().typingReplaces = replaces;
        ed.leaveCell();
        type(t, U"Fire");
        ed.key(t, special(GridKey::Special::Enter));
        ed.leaveCell();
        type(t, U"X");
        EXPECT_EQ(ed.cell(2, t.col), replaces ? "X" : "FireX");
        ed.key(t, special(GridKey::Special::Backspace));
        type(t, U"Y"); // only the first key replaces
        EXPECT_EQ(ed.cell(2, t.col), replaces ? "Y" : "FireY");
        // A frequency is replaced by the first key either way.
        enterFrequency(2, U"145.5");
        ed.leaveCell();
        type(f, U"1");
        EXPECT_EQ(ed.cell(2, f.col), "1");
        ed.key(t, special(GridKey::Special::Delete));
        ed.key(f, special(GridKey::Special::Delete));
    }
}

TEST_F(GridEditorTest, WhatTheEditorAdjustedIsSaid) {
    using M = ReceiverModel;
    struct Case {
        M model;
        int round, bandplan;
        bool editBox;
        const char* typed;
        const char* notice;
    } cases[] = {
        {M::BC296D, 0, 0, false, "1500",
         "Channel 12: 1500.0000 MHz is above the BC296D's coverage; set to 1300.0000 MHz."},
        {M::BC250D, 0, 0, false, "10",
         "Channel 12: 10.0000 MHz is below the BC250D's coverage; set to 25.0000 MHz."},
        {M::BC785D, 0, 0, false, "600.125",
         "Channel 12: 600.1250 MHz is in a gap of the BC785D's coverage (513 to 805 MHz); set to "
         "512.0000 MHz."},
        {M::BC250D, 0, 0, true, "1000",
         "Channel 12: 1000.0000 MHz is in a gap of the BC250D's coverage (961 to 1239 MHz); set "
         "to 960.0000 MHz."},
        {M::BC250D, 0, 0, false, "145.1234",
         "Channel 12: 145.1234 MHz is on none of the channel rasters; cut to the 5 kHz raster: "
         "145.1200 MHz."},
        {M::UBC3300, 0, 0, true, "145.12345",
         "Channel 12: 145.12345 MHz is on none of the channel rasters; cut to the 5 kHz raster: "
         "145.1200 MHz."},
        {M::BC250D, 1, 1, false, "460.13",
         "Channel 12: 460.1300 MHz is off the bandplan's 12.5 kHz step; rounded to 460.1250 MHz."},
        // Taken as typed: nothing to say.
        {M::BC250D, 0, 0, false, "145.5", ""},
        {M::BC296D, 0, 0, false, "162.40625", ""}, // the 6.25 kHz channel keeps its value
        {M::BC250D, 1, 1, false, "460.125", ""},
    };
    for (const Case& c : cases) {
        doc.setModel(c.model);
        ed.setLayout(isLayout785(c.model));
        ed.show();
        doc.setup().round = c.round;
        doc.setup().bandplan = c.bandplan;
        const GridSelection s = cellSel(12, col(FFrequency));
        std::string notice;
        if (c.editBox) {
            ed.enterEditBox(s, c.typed);
            notice = ed.notice();
        } else {
            ed.leaveCell();
            std::u32string keys;
            for (const char* p = c.typed; *p; ++p)
                keys += char32_t(*p);
            type(s, keys);
            notice = ed.key(s, special(GridKey::Special::Enter)).notice;
        }
        EXPECT_EQ(notice, c.notice) << c.typed;
    }

    // A tag cut to the model's tag length.
    const GridSelection t = cellSel(12, col(FTag));
    ed.leaveCell();
    type(t, U"Metro Police Depa");
    EXPECT_EQ(ed.key(t, special(GridKey::Special::Enter)).notice,
              "Channel 12: the tag \"Metro Police Depa\" is longer than the BC250D's 16 "
              "characters; cut to \"Metro Police Dep\".");
    ed.enterEditBox(t, "Short");
    EXPECT_EQ(ed.notice(), "");
}

TEST_F(GridEditorTest, WhatTheGridRefusesIsSaid) {
    doc.setModel(ReceiverModel::BC296D);
    ed.setLayout(isLayout785(doc.model()));
    ed.show();
    enterFrequency(7, U"145.5");
    struct Case {
        int field;
        const char32_t* before; // typed first, taken
        char32_t refused;
        const char* cell;   // the cell afterwards
        const char* notice; // what the status bar says
    } cases[] = {
        {FFrequency, U"1234567890", U'1', "1234567890",
         "Channel 7: a frequency takes at most 10 characters; \"1\" was not taken."},
        {FFrequency, U"145", U'x', "145",
         "Channel 7: a frequency takes only digits, \".\" and \"-\"; \"x\" was not taken."},
        {FTag, U"Seventeen chars!!", U'x', "Seventeen chars!!",
         "Channel 7: the tag is full (the BC296D keeps 16 characters); \"x\" was not taken."},
        {FTag, U"Fire", U'"', "Fire",
         "Channel 7: a tag cannot hold a double quote; \"\"\" was not taken."},
        {FTag, U"Fire", 0xE9, "Fire",
         "Channel 7: a tag takes plain ASCII characters only (codes 32 to 126); \"\xE9\" was not "
         "taken."},
        {FTag, U"Fire", 0x20AC, "Fire",
         "Channel 7: a tag takes plain ASCII characters only (codes 32 to 126); the character "
         "was not taken."},
    };
    for (const Case& c : cases) {
        const GridSelection s = cellSel(7, col(c.field));
        ed.leaveCell();
        if (c.field == FTag) ed.key(s, special(GridKey::Special::Delete));
        EXPECT_EQ(type(s, c.before).notice, "") << c.notice;
        const GridKeyResult r = ed.key(s, ch(c.refused));
        EXPECT_TRUE(r.handled);
        EXPECT_EQ(ed.cell(7, s.col), c.cell);
        EXPECT_EQ(r.notice, c.notice);
    }
    // The edit box says the same of what it refuses, and nothing of what it takes.
    EXPECT_FALSE(ed.editBoxTakes(cellSel(7, col(FFrequency)), U'5', 10, false));
    EXPECT_EQ(ed.notice(),
              "Channel 7: a frequency takes at most 10 characters; \"5\" was not taken.");
    EXPECT_TRUE(ed.editBoxTakes(cellSel(7, col(FFrequency)), U'5', 10, true));
    EXPECT_EQ(ed.notice(), "");
    EXPECT_FALSE(ed.editBoxTakes(cellSel(7, col(FTag)), U'"', 3, false));
    EXPECT_EQ(ed.notice(), "Channel 7: a tag cannot hold a double quote; \"\"\" was not taken.");

    // Paste leaves out what is above code 126 (UTF-8 from the clipboard) and names it.
    struct PasteCase {
        const char* clip;
        const char* cell;
        const char* notice;
    } pastes[] = {
        {"Caf\xC3\xA9 M\xC3\xBCnchen", "Caf Mnchen",
         "Paste left out 2 characters above code 126 (\xE9 \xFC): the grid takes plain ASCII "
         "only."},
        {"\xE2\x82\xAC"
         "5 Fire",
         "5 Fire", "Paste left out 1 character above code 126: the grid takes plain ASCII only."},
        {"Plain", "Plain", ""},
    };
    for (const PasteCase& p : pastes) {
        ed.paste(cellSel(8, col(FTag)), p.clip);
        EXPECT_EQ(ed.cell(8, col(FTag)), p.cell);
        EXPECT_EQ(ed.notice(), p.notice);
    }
}

TEST_F(GridEditorTest, ATagWaitsForItsFrequency) {
    const GridSelection t = cellSel(12, col(FTag));
    GridKeyResult r = type(t, U"Fire");
    EXPECT_EQ(r.notice, "Channel 12 has no frequency yet: the tag is kept when you enter one.");
    ed.key(t, special(GridKey::Special::Enter));
    // Not in the store (an empty channel keeps no fields), so nothing to save or undo yet.
    EXPECT_EQ(doc.store().cell(0, 12, FTag), "");
    EXPECT_FALSE(doc.changed());
    EXPECT_FALSE(doc.canUndo());
    EXPECT_TRUE(ed.tagWaiting(12));

    // Shown again (another bank, a change elsewhere): the tag is still there.
    doc.showBank(3);
    doc.showBank(0);
    doc.applyChange("Elsewhere", [&] { doc.store().cell(0, 40, FFrequency) = "0450.0000"; });
    EXPECT_EQ(ed.cell(12, col(FTag)), "Fire");

    // The frequency arrives: the row is stored with its tag, as one step.
    enterFrequency(12, U"145.5");
    EXPECT_EQ(doc.store().cell(0, 12, FTag), "Fire");
    EXPECT_FALSE(ed.tagWaiting(12));
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(doc.store().cell(0, 12, FTag), "");
    ASSERT_TRUE(doc.redo());
    EXPECT_EQ(ed.cell(12, col(FTag)), "Fire");

    // A row that loses its frequency keeps its tag on show; Delete takes it away.
    ed.key(cellSel(12, col(FFrequency)), special(GridKey::Special::Delete));
    EXPECT_EQ(doc.store().cell(0, 12, FTag), "");
    ed.show();
    EXPECT_EQ(ed.cell(12, col(FTag)), "Fire");
    ed.key(t, special(GridKey::Special::Delete));
    ed.show();
    EXPECT_EQ(ed.cell(12, col(FTag)), "");

    // New and Open start a table of their own.
    ed.leaveCell();
    type(cellSel(13, col(FTag)), U"Old");
    doc.newFile();
    EXPECT_EQ(ed.cell(13, col(FTag)), "");
}
