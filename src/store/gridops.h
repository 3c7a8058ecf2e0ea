#pragma once
// Grid-level commands of the Memory Manager as pure functions over the grid's
// display texts: clipboard text of a selection, Paste, Paste Frequencies, Fill Down, Fill
// Series and Shift Channel. They move only what the grid shows; the window commits the grid
// into the store afterwards, so hidden fields and comments stay with their rows.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zyr {

/// The grid's cell texts [row][column] as the grid control holds them: row 0 the header,
/// rows 1..100 the channels; column 0 the number column, columns 1..N the layout's data
/// columns. Every row has the same number of columns.
using GridText = std::vector<std::vector<std::string>>;

/// An inclusive cell rectangle of the grid (rows 1..100, columns 1..N).
struct CellRect {
    int top = 1;
    int left = 1;
    int bottom = 1;
    int right = 1;
    bool operator==(const CellRect&) const = default;
};

/// An empty grid of 101 rows and `dataColumns` + 1 columns.
GridText makeGrid(int dataColumns);

/// The rectangle with its corners ordered and clipped to rows 1..100 / columns 1..N.
CellRect normalised(const GridText& grid, CellRect r);

/// The line variants (Cut/Copy/Paste Line(s)): the selection widened to all data columns.
CellRect lineRect(const GridText& grid, CellRect r);

/// Copy: the selection's cells, TAB between cells, CR between rows (no final CR).
std::string clipboardText(const GridText& grid, CellRect sel);

/// Delete, and the second half of Cut: every selected cell emptied.
void clearCells(GridText& grid, CellRect sel);

/// What Paste makes of the clipboard text: the number of rows and columns the selection is
/// extended by (rows = the CR count, one less when the text ends with CR LF, never below 0;
/// columns = the TAB count divided by rows + 1, rounded half to even), and the text with
/// every LF and every character above code 126 removed.
struct PasteText {
    int extraRows = 0;
    int extraColumns = 0;
    std::string text;
};
PasteText parsePaste(std::string_view clipboard);

/// Paste: extends the selection from the cursor cell by the counts above (cut at row 100 and
/// at the last column), writes the cleaned text into it (TAB to the next cell, CR to the next
/// row; cells of the text beyond the selection are dropped) and returns the selection.
CellRect paste(GridText& grid, int cursorRow, int cursorColumn, std::string_view clipboard);

/// Paste Frequencies, steps 1..3: the frequency texts found in free text, in order, without
/// numeric duplicates and without CTCSS tone values. "Police 154.1900 MHz PL 100.0" gives
/// {"154.1900"}.
std::vector<std::string> pasteFrequencyValues(std::string_view text);
/// Step 4: writes those texts into `frequencyColumn` from the cursor row down (values past
/// row 100 are dropped). Returns the number of rows written.
int pasteFrequencies(GridText& grid, int cursorRow, int frequencyColumn, std::string_view text);

/// Fill Down: in every selected column the first selected row's text goes to the others.
void fillDown(GridText& grid, CellRect sel);

/// The numbered part of a series text: the text before its trailing digits (at most
/// `maxDigits` of them) and their value. Nothing when the text does not end in a digit.
struct SeriesBase {
    std::string prefix;
    std::int64_t number = 0;
};
std::optional<SeriesBase> seriesBase(std::string_view text, int maxDigits = 6);

/// Fill Series (tag column, single column selected): the first row's tag, right-trimmed,
/// must end in a digit; row k below it gets the prefix and (number + k): "Fire 9" gives
/// "Fire 10", "Fire 11", ... False (nothing written) when the tag does not end in a digit.
bool fillSeries(GridText& grid, int column, int top, int bottom);

/// Shift Channel. `Down` exchanges the cursor row with the row above it, `Up` with the row
/// below (all data columns), as the menu names them; with the setting "shiftdir" = 1 the
/// two are exchanged. At row 1 (or 100) the window beeps instead.
enum class ShiftCommand { Up, Down };
struct ShiftResult {
    bool beep = false; // nothing moved: at the bank edge
    int cursorRow = 1; // where the cursor goes with its row
};
ShiftResult shiftChannel(GridText& grid, int cursorRow, ShiftCommand cmd, bool shiftdir);

} // namespace zyr
