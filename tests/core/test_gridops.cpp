// Grid-level commands over display texts: clipboard, Paste, Paste Frequencies,
// Fill Down, Fill Series and Shift Channel.
#include <gtest/gtest.h>

#include "store/gridops.h"

using namespace zyr;

namespace {

// Fills rows 1 to 100 and columns 1 to `columns` with "row/column" text, so after any command a
// cell's text tells which cell it came from; row 0 and column 0 are left as `makeGrid` made them.
GridText numberedGrid(int columns = 10) {
    GridText g = makeGrid(columns);
    for (int r = 1; r <= 100; ++r)
        for (int c = 1; c <= columns; ++c)
            g[r][c] = std::to_string(r) + "/" + std::to_string(c);
    return g;
}

} // namespace

TEST(Clipboard, TabBetweenCellsCrBetweenRows) {
    GridText g = numberedGrid();
    // The rectangle is given with its corners reversed and still covers rows 2 to 3 and columns 1
    // to 2. Cells are joined by a tab and rows by a bare CR, with no CR after the last row.
    EXPECT_EQ(clipboardText(g, {3, 2, 2, 1}), "2/1\t2/2\r3/1\t3/2");
    clearCells(g, {2, 1, 3, 2});
    EXPECT_EQ(g[2][1], "");
    EXPECT_EQ(g[3][2], "");
    // Cell 3/3 lies outside the cleared rectangle, so it keeps its text.
    EXPECT_EQ(g[3][3], "3/3");
    // `lineRect` keeps the rows and widens to whole lines: rows 5 to 6, columns 1 to 10, the
    // grid's column count.
    EXPECT_EQ(lineRect(g, {5, 4, 6, 4}), (CellRect{5, 1, 6, 10}));
}

TEST(Paste, RowAndColumnCounts) {
    struct Case {
        const char* text;
        int rows;
        int cols;
    } cases[] = {
        {"a\tb\r\nc\td\r\n", 1, 1}, // final CR LF does not count
        {"a\tb", 0, 1},
        {"a\r\nb", 1, 0},
        {"x", 0, 0},
        {"", 0, 0},
        {"\r\n", 0, 0},
        {"a\tb\tc\td\r\ne", 1, 2},       // 3 / 2 = 1.5 -> 2
        {"a\tb\tc\td\te\tf\r\ng", 1, 2}, // 5 / 2 = 2.5 -> 2 (half to even)
    };
    // Counts are extras beyond the first row and column. The column count is the tab count over
    // the line count, rounded half to even: "a\tb\tc\td\r\ne" has 3 tabs on 2 lines, so 1.5 rounds
    // to 2.
    for (const auto& c : cases) {
        const PasteText p = parsePaste(c.text);
        EXPECT_EQ(p.extraRows, c.rows) << c.text;
        EXPECT_EQ(p.extraColumns, c.cols) << c.text;
    }
    // The byte above 0x7F is dropped and the CR LF becomes a bare CR.
    EXPECT_EQ(parsePaste("Caf\xE9\tX\r\n").text, "Caf\tX\r");
}

TEST(Paste, WritesFromTheCursorAndCutsAtTheGridEdges) {
    GridText g = numberedGrid(4);
    // A 3 by 3 block pasted at row 99, column 3 of a 4-column grid only fits rows 99 to 100 and
    // columns 3 to 4, and the returned selection is that clipped rectangle.
    const CellRect sel = paste(g, 99, 3, "a\tb\tc\r\nd\te\tf\r\ng\th\ti\r\n");
    EXPECT_EQ(sel, (CellRect{99, 3, 100, 4}));
    EXPECT_EQ(g[99][3], "a");
    EXPECT_EQ(g[99][4], "b");
    EXPECT_EQ(g[100][3], "d");
    EXPECT_EQ(g[100][4], "e");
    // The cells just above and left of the paste keep their text.
    EXPECT_EQ(g[98][3], "98/3");
    EXPECT_EQ(g[99][2], "99/2");
}

TEST(PasteFrequencies, ExtractsFrequenciesFromFreeText) {
    struct Case {
        const char* text;
        std::vector<std::string> values;
    } cases[] = {
        {"Police 154.1900 MHz PL 100.0", {"154.1900"}},
        {"460.025/460.0250 CH-1.5 24.9 ems 155.34", {"460.025", "155.34"}},
        {"162.550,162.4 (WX) 162.55", {"162.550", "162.4"}},
        {"no numbers here 12 100", {}},
    };
    // Only numbers with a decimal point count, and small ones such as "100.0", "24.9" and "1.5"
    // are skipped. A value already found is skipped even in another spelling: "460.0250" after
    // "460.025", "162.55" after "162.550".
    for (const auto& c : cases)
        EXPECT_EQ(pasteFrequencyValues(c.text), c.values) << c.text;

    GridText g = makeGrid(10);
    // Three values pasted at row 99 fit only rows 99 and 100, so the third is cut and the call
    // returns 2, the count written.
    EXPECT_EQ(pasteFrequencies(g, 99, 1, "151.1 152.2 153.3"), 2);
    EXPECT_EQ(g[99][1], "151.1");
    EXPECT_EQ(g[100][1], "152.2");
}

TEST(Fill, DownAndSeries) {
    GridText g = numberedGrid(3);
    // Row 4's cells in columns 2 to 3 are copied into rows 5 and 6, and column 1, outside the
    // rectangle, keeps its text.
    fillDown(g, {4, 2, 6, 3});
    EXPECT_EQ(g[6][2], "4/2");
    EXPECT_EQ(g[5][3], "4/3");
    EXPECT_EQ(g[6][1], "6/1");

    struct Case {
        const char* first;
        const char* third; // the second row below the first
    } cases[] = {{"Fire 9", "Fire 11"},
                 {"Fire 9  ", "Fire 11"},
                 {"Ch007", "Ch9"},
                 {"A1234567", "A1234569"},
                 {"99", "101"}};
    // The trailing number grows by one per row. Trailing spaces are dropped, leading zeros are
    // lost ("Ch007" to "Ch9"), and the width may grow ("99" to "101").
    for (const auto& c : cases) {
        GridText t = makeGrid(3);
        t[10][2] = c.first;
        ASSERT_TRUE(fillSeries(t, 2, 10, 12)) << c.first;
        EXPECT_EQ(t[12][2], c.third) << c.first;
        EXPECT_EQ(t[10][2], c.first);
    }
    GridText t = makeGrid(3);
    t[1][2] = "Fire";
    t[2][2] = "keep";
    // Text with no trailing number makes the fill fail and writes nothing below it.
    EXPECT_FALSE(fillSeries(t, 2, 1, 2));
    EXPECT_EQ(t[2][2], "keep");
}

TEST(Shift, ExchangesRowsAndBeepsAtTheEdges) {
    struct Case {
        int row;
        ShiftCommand cmd;
        bool shiftdir;
        bool beep;
        int newRow;
    } cases[] = {
        {5, ShiftCommand::Down, false, false, 4},  {5, ShiftCommand::Up, false, false, 6},
        {5, ShiftCommand::Down, true, false, 6},   {1, ShiftCommand::Down, false, true, 1},
        {100, ShiftCommand::Up, false, true, 100}, {100, ShiftCommand::Down, true, true, 100},
    };
    // Down moves to the row above and Up to the row below, and `shiftdir` reverses that. A move
    // past row 1 or row 100 beeps and leaves the cursor where it was.
    for (const auto& c : cases) {
        GridText g = numberedGrid(3);
        const ShiftResult res = shiftChannel(g, c.row, c.cmd, c.shiftdir);
        EXPECT_EQ(res.beep, c.beep) << c.row;
        EXPECT_EQ(res.cursorRow, c.newRow) << c.row;
        if (!c.beep) {
            // Both rows are checked in different columns, so whole rows trade places, not single
            // cells.
            EXPECT_EQ(g[c.newRow][3], std::to_string(c.row) + "/3");
            EXPECT_EQ(g[c.row][1], std::to_string(c.newRow) + "/1");
        }
    }
}
