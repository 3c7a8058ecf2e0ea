#pragma once
// The CSV Mapper's document: a grid of texts read from a CSV file through the line rules,
// the cleaning and rearranging commands, the column labels (by hand, from keywords in the
// content, or from the header of a known layout) and the CSV text it saves. It never
// writes into a BankStore; `channelimport.h` turns a labelled grid into channels.
//
// Grid shape as the window shows it: row 0 holds the labels, column 0 the row numbers;
// data cells start at row 1, column 1.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fileio/csvlayouts.h"
#include "fileio/csvreader.h"

namespace zyr::fileio {

/// The line rules of the "Line rules" tab.
struct LineRules {
    bool comma = true;      // "Line must have at least one comma"
    bool frequency = false; // "Line must include a frequency"
    bool digits = false;    // "Line must include a number of at least" N "digits."
    int minDigits = 2;      // 2, 3 or 4
    bool dash = false;      // "Line must include a dash"
    bool text = false;      // "Line must include following string:"
    std::string textValue;
};

/// True when the record text passes every ticked rule.
bool lineAccepted(std::string_view raw, const LineRules& rules);

/// An inclusive cell rectangle (any corner order; normalised by the commands).
struct CellRect {
    int row1 = 0, col1 = 0, row2 = 0, col2 = 0;
    CellRect normalised() const;
};

/// What Open read.
struct MapperOpenResult {
    bool ok = true;
    std::string message; // "File too large, quiting import." or a file error
    int accepted = 0;
    int rejected = 0; // records that failed a line rule
    SkipList skipped; // what the reader left out and why
    KnownLayout layout = KnownLayout::None;
};

class CsvMapper {
public:
    CsvMapper();

    // ---- File --------------------------------------------------------------------------
    /// "New": 5 columns, 5 rows, no labels.
    void reset();
    /// "Open" over bytes already read: 10 columns, accepted records from row 2.
    MapperOpenResult openBytes(std::string_view bytes, const LineRules& rules,
                               const CsvLimits& limits = {});
    MapperOpenResult openFile(const std::filesystem::path& path, const LineRules& rules,
                              const CsvLimits& limits = {});
    /// "Save As CSV": the marker line, then rows 1..last with columns 0..last, each cell
    /// followed by ","; cells holding a comma, quote or line break are quoted.
    std::string csvText() const;
    /// Writes csvText() to `path` (".csv" appended to a name without "."). False + message.
    bool saveFile(const std::filesystem::path& path, std::string& message) const;

    // ---- Grid --------------------------------------------------------------------------
    int rowCount() const { return static_cast<int>(m_cells.size()); }
    int columnCount() const { return m_cols; }
    const std::string& cell(int row, int col) const;
    void setCell(int row, int col, std::string text);
    void addColumn();
    /// Rows that hold data (last row with a non-empty cell beyond column 0), 0 when none.
    int lastDataRow() const;

    // ---- Labels ------------------------------------------------------------------------
    ColumnLabel label(int col) const;
    /// Sets the label of column 1..21 and writes its text into row 0.
    void setLabel(int col, ColumnLabel l);
    /// Keyword labelling over rows 1..20 (case-sensitive), then content: a column of
    /// frequencies becomes "Frequency (MHz)" when no column has that label yet.
    void autoLabel();
    /// The layout recognised on Open (its header row), None otherwise.
    KnownLayout layout() const { return m_layout; }
    /// Grid row of the recognised header line (0 when none).
    int headerRow() const { return m_headerRow; }
    /// Column of the CHIRP / RT Systems tone mode, 0 when none.
    int toneModeColumn() const { return m_toneModeCol; }

    // ---- Editing -----------------------------------------------------------------------
    /// Sorts rows r1..r2 by `col`, ascending the first time, descending the next.
    void sortRows(int col, int row1, int row2);
    /// Cells separated by tabs, rows by carriage returns.
    std::string copyText(const CellRect& r) const;
    void deleteCells(const CellRect& r);
    /// Pastes a copied block at (row, col); the grid grows as needed. Returns the block.
    CellRect paste(std::string_view text, int row, int col);
    void fillDown(const CellRect& r);
    /// Deletes rows r1..r2; the rows below move up, the grid keeps its row count.
    void removeRows(int row1, int row2);
    /// Keeps only rows with a non-empty cell beyond column 0, in order.
    void removeEmptyLines();
    void replaceText(const CellRect& r, std::string_view from, std::string_view to);
    void toLower(const CellRect& r);
    void toUpper(const CellRect& r);

private:
    void resize(int rows, int cols);
    void renumber();
    void ensure(int rows, int cols);

    std::vector<std::vector<std::string>> m_cells;
    int m_cols = 0;
    std::vector<ColumnLabel> m_labels;  // per column
    std::vector<bool> m_sortDescending; // per column, toggled by sortRows
    KnownLayout m_layout = KnownLayout::None;
    int m_headerRow = 0;
    int m_toneModeCol = 0;
};

/// True when a text reads as a frequency: digits, a point, digits, value above 25 and below
/// 1300 MHz (blanks around it allowed).
bool looksLikeFrequency(std::string_view text);

} // namespace zyr::fileio
