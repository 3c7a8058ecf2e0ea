/*
 * Keeps the editable text grid of the CSV Mapper. Row 0 holds the label texts of the columns,
 * column 0 holds the row numbers, and data starts at row 1, column 1. openBytes reads CSV records,
 * drops lines the LineRules refuse, and copies fields one column to the right. It then either
 * recognises a known layout from the first accepted record or guesses labels with autoLabel. Edits
 * work on cell rectangles clamped to the grid, and those that may move or add rows end with
 * renumber. resize and ensure keep m_cells rows, m_labels and m_sortDescending all m_cols wide,
 * and removeRows and removeEmptyLines keep m_headerRow pointing at the header row.
 */
#include "fileio/csvmapper.h"

#include <algorithm>
#include <fstream>

#include "platform/atomicfile.h"
#include "store/textutil.h"

namespace zyr::fileio {

namespace {

// Returned by cell() for out-of-range coordinates, so cell() can hand back a reference in every
// case.
const std::string kEmpty;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A number with a point and a value above 25 and below 1300 (units of 10^-5 MHz).
bool partIsFrequency(std::string_view part) {
    // A point is required, so plain integers such as channel numbers never count. Example:
    // "146.520" gives 14652000, which lies between 2500000 and 130000000; "25.0" gives exactly
    // 2500000, which is not above the bound.
    if (part.find('.') == std::string_view::npos) return false;
    const std::int64_t v = decimalValue(part, 5);
    return v > 25 * 100000LL && v < 1300 * 100000LL;
}

// Text-or-number ordering: numbers before texts, numbers by value, texts by their bytes.
bool lessCell(const std::string& a, const std::string& b) {
    // Allows an optional leading sign, digits and at most one point. "-5" and "12.5" are numbers;
    // "1.2.3" fails at the second point, and "." and "+" fail for lack of a digit.
    const auto isNumber = [](const std::string& s) {
        const std::string t = trim(s);
        if (t.empty()) return false;
        bool digit = false, point = false;
        for (std::size_t i = 0; i < t.size(); ++i) {
            const char c = t[i];
            if (isDigit(c))
                digit = true;
            else if (c == '.' && !point)
                point = true;
            else if ((c == '-' || c == '+') && i == 0)
                continue;
            else
                return false;
        }
        return digit;
    };
    const bool na = isNumber(a), nb = isNumber(b);
    // For mixed cells the number sorts first, so numbers collect above texts.
    if (na != nb) return na;
    // Numbers compare by value: "9" sorts before "12.5" even though its bytes sort after.
    if (na) return decimalValue(a, 8) < decimalValue(b, 8);
    // Byte order puts upper case before lower case: "Zulu" sorts before "alpha".
    return a < b;
}

} // namespace

bool looksLikeFrequency(std::string_view text) {
    const std::string t = trim(text);
    const std::size_t dot = t.find('.');
    // There must be at least one character on each side of the point. The digit loop below then
    // allows exactly one point: "146.52" passes, while ".5", "146." and "146.5 MHz" fail.
    if (dot == std::string::npos || dot == 0 || dot + 1 >= t.size()) return false;
    for (std::size_t i = 0; i < t.size(); ++i)
        if (i != dot && !isDigit(t[i])) return false;
    return partIsFrequency(t);
}

// Every enabled rule can refuse the line. test is a copy in which everything except digits, commas
// and points becomes a blank. The digit and frequency rules read test, while the comma, dash and
// text rules read the raw line.
bool lineAccepted(std::string_view raw, const LineRules& rules) {
    std::string test(raw);
    for (char& c : test)
        if (c != ',' && c != '.' && !isDigit(c)) c = ' ';
    if (rules.comma && raw.find(',') == std::string_view::npos) return false;
    if (rules.dash && raw.find('-') == std::string_view::npos) return false;
    // With the text rule on, an empty textValue refuses every line.
    if (rules.text &&
        (rules.textValue.empty() || raw.find(rules.textValue) == std::string_view::npos))
        return false;
    if (rules.digits) {
        int run = 0, best = 0;
        for (const char c : test) {
            run = isDigit(c) ? run + 1 : 0;
            best = std::max(best, run);
        }
        // minDigits is clamped to 2..4. Example: "CH 12, 146.520" gives runs of 2, 3 and 3, so
        // best is 3 and a minDigits of 4 refuses it.
        if (best < std::clamp(rules.minDigits, 2, 4)) return false;
    }
    // test is split at commas and each part is checked until one is a frequency. Example:
    // "Ch1,146.520,FM" gives the parts "  1" and "146.520", and the second passes.
    if (rules.frequency) {
        bool found = false;
        std::size_t start = 0;
        while (!found) {
            const std::size_t comma = test.find(',', start);
            found = partIsFrequency(std::string_view(test).substr(
                start, comma == std::string::npos ? std::string::npos : comma - start));
            // The last part has no comma after it, so the loop stops once it has been tested.
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        if (!found) return false;
    }
    return true;
}

// Swaps corners so that row1<=row2 and col1<=col2; the rectangle operations below rely on this
// before they loop.
CellRect CellRect::normalised() const {
    return {std::min(row1, row2), std::min(col1, col2), std::max(row1, row2), std::max(col1, col2)};
}

CsvMapper::CsvMapper() {
    reset();
}

// Discards all cells, labels, sort directions and layout state. Every row gets cols empty cells,
// and m_cols records that width.
void CsvMapper::resize(int rows, int cols) {
    m_cells.assign(static_cast<std::size_t>(rows),
                   std::vector<std::string>(static_cast<std::size_t>(cols)));
    m_cols = cols;
    m_labels.assign(static_cast<std::size_t>(cols), ColumnLabel::Unknown);
    m_sortDescending.assign(static_cast<std::size_t>(cols), false);
    m_layout = KnownLayout::None;
    m_headerRow = 0;
    m_toneModeCol = 0;
}

// Only grows, never shrinks. Columns are widened first, across every row and both per-column
// vectors, so rows added afterwards are created at the new m_cols width.
void CsvMapper::ensure(int rows, int cols) {
    if (cols > m_cols) {
        for (auto& r : m_cells)
            r.resize(static_cast<std::size_t>(cols));
        m_labels.resize(static_cast<std::size_t>(cols), ColumnLabel::Unknown);
        m_sortDescending.resize(static_cast<std::size_t>(cols), false);
        m_cols = cols;
    }
    if (rows > rowCount())
        m_cells.resize(static_cast<std::size_t>(rows),
                       std::vector<std::string>(static_cast<std::size_t>(m_cols)));
}

// Writes each row's index into column 0, with "0" in the label row. It is called after any change
// that moves rows so the numbers match the positions.
void CsvMapper::renumber() {
    for (int r = 1; r < rowCount(); ++r)
        m_cells[static_cast<std::size_t>(r)][0] = std::to_string(r);
    if (!m_cells.empty()) m_cells[0][0] = "0";
}

void CsvMapper::reset() {
    resize(5, 5);
    renumber();
}

MapperOpenResult CsvMapper::openBytes(std::string_view bytes, const LineRules& rules,
                                      const CsvLimits& limits) {
    MapperOpenResult res;
    CsvReadResult csv = readCsv(bytes, limits);
    // The grid is cleared to 100 by 10 before the read result is checked, so even a failed read
    // leaves an empty, numbered grid.
    resize(100, 10);
    if (!csv.ok) {
        res.ok = false;
        res.message = csv.message;
        renumber();
        return res;
    }
    // A truncated read still succeeds with the records read so far; only the message tells of it.
    if (csv.truncated) res.message = "File too large, quiting import.";
    res.skipped = std::move(csv.skipped);
    int row = 2; // row 1 stays empty, as the grid has always done
    for (CsvRecord& rec : csv.records) {
        // Refused lines only raise the rejected count and take no grid row, so accepted rows stay
        // contiguous.
        if (!lineAccepted(rec.raw, rules)) {
            ++res.rejected;
            continue;
        }
        // need adds column 0 to the field count. Example: 12 fields on row 2 grow the grid to at
        // least 3 rows and 13 columns.
        const int need = static_cast<int>(rec.fields.size()) + 1;
        ensure(row + 1, need);
        auto& cells = m_cells[static_cast<std::size_t>(row)];
        for (std::size_t j = 0; j < rec.fields.size(); ++j) {
            std::string& f = rec.fields[j];
            // Line breaks inside quoted fields: the grid shows one line per cell.
            std::replace(f.begin(), f.end(), '\n', ' ');
            // The first field is never changed. Only the exact texts "fm", "am", "wfm", "OFF" and
            // "ON" are rewritten.
            if (j > 0) {
                if (f == "fm")
                    f = "FM";
                else if (f == "am")
                    f = "AM";
                else if (f == "wfm")
                    f = "WFM";
                else if (f == "OFF")
                    f = "Off";
                else if (f == "ON")
                    f = "On";
            }
            cells[j + 1] = std::move(f);
        }
        // Only the first accepted record is tested as a header, so a header line refused by the
        // rules is never recognised.
        if (res.accepted == 0) {
            const LayoutMatch m =
                recogniseLayout(std::vector<std::string>(cells.begin() + 1, cells.begin() + need));
            if (m.layout != KnownLayout::None) {
                res.layout = m.layout;
                m_layout = m.layout;
                m_headerRow = row;
                // toneModeField is a header index. Adding 1 turns it into a grid column, and 0
                // means none because column 0 holds the numbers.
                m_toneModeCol = m.toneModeField >= 0 ? m.toneModeField + 1 : 0;
                // Header field j lands in grid column j+1, so only columns 1..kMappedColumns take
                // labels.
                for (std::size_t j = 0; j < m.labels.size(); ++j)
                    if (m.labels[j] != ColumnLabel::Unknown && static_cast<int>(j) < kMappedColumns)
                        setLabel(static_cast<int>(j) + 1, m.labels[j]);
            }
        }
        ++res.accepted;
        // Each accepted record resets the row count to accepted+10, so the 100 rows set above
        // survive only when no record is accepted.
        ++row;
        // The grid keeps ten spare rows below the data.
        m_cells.resize(static_cast<std::size_t>(res.accepted + 10),
                       std::vector<std::string>(static_cast<std::size_t>(m_cols)));
    }
    renumber();
    // Labels are guessed only when no layout was recognised, so a recognised layout's labels are
    // never overwritten.
    if (m_layout == KnownLayout::None) autoLabel();
    return res;
}

MapperOpenResult CsvMapper::openFile(const std::filesystem::path& path, const LineRules& rules,
                                     const CsvLimits& limits) {
    std::string bytes, message;
    // Reads at most limits.maxBytes. On failure the grid is left exactly as it was, because
    // openBytes is not reached.
    if (!readFileCapped(path, limits.maxBytes, bytes, message)) {
        MapperOpenResult res;
        res.ok = false;
        res.message = message;
        return res;
    }
    return openBytes(bytes, rules, limits);
}

std::string CsvMapper::csvText() const {
    // Starts with a fixed marker line and then writes every row from 1, including the numbers in
    // column 0, but not the label row. Each field is followed by a comma, so each line ends with
    // ",\r\n".
    std::string out = "TrunkPagescoop,data,Toveg,Corvania\r\n";
    for (int r = 1; r < rowCount(); ++r) {
        for (int c = 0; c < m_cols; ++c) {
            out += csvField(cell(r, c));
            out += ',';
        }
        out += "\r\n";
    }
    return out;
}

bool CsvMapper::saveFile(const std::filesystem::path& path, std::string& message) const {
    std::filesystem::path p = path;
    // Only the file name is checked, so a point in a directory name does not count: "bank3"
    // becomes "bank3.csv", while "bank3.old" is kept as given.
    if (p.filename().string().find('.') == std::string::npos) p += ".csv";
    const AtomicWriteResult w = writeFileAtomic(p, csvText());
    // message is set only on failure.
    if (!w) message = w.message(p);
    return w.ok;
}

const std::string& CsvMapper::cell(int row, int col) const {
    if (row < 0 || col < 0 || row >= rowCount() || col >= m_cols) return kEmpty;
    return m_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

void CsvMapper::setCell(int row, int col, std::string text) {
    // Negative coordinates are ignored; any other position grows the grid to fit.
    if (row < 0 || col < 0) return;
    ensure(row + 1, col + 1);
    m_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = std::move(text);
}

void CsvMapper::addColumn() {
    ensure(rowCount(), m_cols + 1);
}

// Looks at columns 1 and up only, so row numbers do not count as data. Returns 0 when no row holds
// any text.
int CsvMapper::lastDataRow() const {
    for (int r = rowCount() - 1; r >= 1; --r)
        for (int c = 1; c < m_cols; ++c)
            if (!cell(r, c).empty()) return r;
    return 0;
}

ColumnLabel CsvMapper::label(int col) const {
    // Column 0 and columns beyond the grid report Unknown.
    if (col < 1 || col >= m_cols) return ColumnLabel::Unknown;
    return m_labels[static_cast<std::size_t>(col)];
}

void CsvMapper::setLabel(int col, ColumnLabel l) {
    // Only columns 1..kMappedColumns can be labelled. The label text is also written into row 0 so
    // the grid shows it, and the grid grows if needed.
    if (col < 1 || col > kMappedColumns) return;
    ensure(1, col + 1);
    m_labels[static_cast<std::size_t>(col)] = l;
    m_cells[0][static_cast<std::size_t>(col)] = columnLabelText(l);
}

// Makes two passes. In the first, each column's cells in rows 1..20 are checked in order, and the
// first cell containing any rule word (case-sensitive substring, rules in listed order) fixes that
// column's label. Example: "TSQL" contains "TS" but takes Subtone, because that rule is listed
// before Step. The second pass runs only when no column ended up as Frequency.
void CsvMapper::autoLabel() {
    struct Rule {
        std::vector<const char*> words;
        ColumnLabel label;
    };
    static const std::vector<Rule> rules = {
        {{"FREQ", "Frequency", "(MHz)"}, ColumnLabel::Frequency},
        {{"tgid", "ID"}, ColumnLabel::TrunkId},
        {{"DPL", "PL", "CSQ", "TSQL", "TONE"}, ColumnLabel::Subtone},
        {{"AM", "FM", "NFM", "WFM", "Mode"}, ColumnLabel::Mode},
        {{"ATT"}, ColumnLabel::Attenuator},
        {{"TS"}, ColumnLabel::Step},
        {{"SKIP"}, ColumnLabel::LockOut},
    };
    // Capped to match setLabel's column limit, and at most 20 rows are scanned.
    const int lastCol = std::min(m_cols - 1, kMappedColumns);
    const int lastRow = std::min(rowCount() - 1, 20);
    for (int c = 1; c <= lastCol; ++c) {
        for (int r = 1; r <= lastRow; ++r) {
            const std::string& t = cell(r, c);
            const Rule* hit = nullptr;
            for (const Rule& rule : rules) {
                for (const char* w : rule.words)
                    if (t.find(w) != std::string::npos) {
                        hit = &rule;
                        break;
                    }
                if (hit) break;
            }
            if (hit) {
                setLabel(c, hit->label);
                break;
            }
        }
    }
    // Content: without any frequency column, the first column whose filled cells are all
    // frequencies (at least two of them) holds the frequencies.
    for (int c = 1; c <= lastCol; ++c)
        if (label(c) == ColumnLabel::Frequency) return;
    // Only unlabelled columns are considered and blank cells are skipped. Example: a column with
    // "146.520", "" and "446.00625" counts 2 frequencies and 0 others.
    for (int c = 1; c <= lastCol; ++c) {
        if (label(c) != ColumnLabel::Unknown) continue;
        int freqs = 0, others = 0;
        for (int r = 1; r <= lastRow; ++r) {
            const std::string& t = cell(r, c);
            if (trim(t).empty()) continue;
            (looksLikeFrequency(t) ? freqs : others)++;
        }
        if (freqs >= 1 && others == 0) {
            setLabel(c, ColumnLabel::Frequency);
            return;
        }
    }
}

// The row range is clamped to 1..last, so the label row never moves. Whole rows are reordered,
// including column 0, which renumber then rewrites. Each call flips that column's direction, so
// sorting the same column twice gives ascending order and then descending.
void CsvMapper::sortRows(int col, int row1, int row2) {
    if (col < 0 || col >= m_cols) return;
    const int a = std::max(1, std::min(row1, row2));
    const int b = std::min(rowCount() - 1, std::max(row1, row2));
    if (a >= b) return;
    const bool desc = m_sortDescending[static_cast<std::size_t>(col)];
    const auto first = m_cells.begin() + a, last = m_cells.begin() + b + 1;
    const auto c = static_cast<std::size_t>(col);
    std::stable_sort(first, last, [&](const auto& x, const auto& y) {
        // For descending order the arguments are swapped rather than the result negated. This
        // keeps the ordering strict, so stable_sort leaves equal cells in their old order.
        return desc ? lessCell(y[c], x[c]) : lessCell(x[c], y[c]);
    });
    m_sortDescending[c] = !desc;
    renumber();
}

// Puts a tab between cells and '\r' after every row, the last one included, which is the same
// format paste reads. Cells outside the grid come out empty.
std::string CsvMapper::copyText(const CellRect& rect) const {
    const CellRect r = rect.normalised();
    std::string out;
    for (int row = r.row1; row <= r.row2; ++row) {
        for (int col = r.col1; col <= r.col2; ++col) {
            if (col > r.col1) out += '\t';
            out += cell(row, col);
        }
        out += '\r';
    }
    return out;
}

// Clears text only and removes no rows. Column 0 is never cleared.
void CsvMapper::deleteCells(const CellRect& rect) {
    const CellRect r = rect.normalised();
    for (int row = std::max(0, r.row1); row <= std::min(r.row2, rowCount() - 1); ++row)
        for (int col = std::max(1, r.col1); col <= std::min(r.col2, m_cols - 1); ++col)
            m_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)].clear();
}

CellRect CsvMapper::paste(std::string_view text, int row, int col) {
    std::string t(text);
    // '\n' is removed, so "\r\n" and bare '\r' both end a row, while a bare '\n' joins two lines.
    t.erase(std::remove(t.begin(), t.end(), '\n'), t.end());
    if (!t.empty() && t.back() == '\r') t.pop_back(); // a final line end is no row
    // Example: "a\tb\r\nc\r\n" becomes "a\tb\rc", which gives {{a,b},{c}} with width 2. Pasted at
    // row 3, column 2, the grid grows to at least 5 rows and 4 columns, and the method returns the
    // rectangle (3,2)-(4,3).
    std::vector<std::vector<std::string>> block(1);
    block.back().emplace_back();
    for (const char ch : t) {
        if (ch == '\r') {
            block.emplace_back(1);
        } else if (ch == '\t') {
            block.back().emplace_back();
        } else {
            block.back().back().push_back(ch);
        }
    }
    // Clamping to 1 means a paste never writes into the label row or the number column.
    row = std::max(row, 1);
    col = std::max(col, 1);
    std::size_t width = 0;
    for (const auto& b : block)
        width = std::max(width, b.size());
    ensure(row + static_cast<int>(block.size()), col + static_cast<int>(width));
    for (std::size_t i = 0; i < block.size(); ++i)
        for (std::size_t j = 0; j < block[i].size(); ++j)
            m_cells[static_cast<std::size_t>(row) + i][static_cast<std::size_t>(col) + j] =
                block[i][j];
    renumber();
    return {row, col, row + static_cast<int>(block.size()) - 1, col + static_cast<int>(width) - 1};
}

void CsvMapper::fillDown(const CellRect& rect) {
    const CellRect r = rect.normalised();
    // A rectangle reaching outside the data rows changes nothing at all instead of being clamped.
    if (r.row1 < 1 || r.row2 >= rowCount()) return;
    for (int col = std::max(1, r.col1); col <= std::min(r.col2, m_cols - 1); ++col) {
        // For each column, the value of the top row is copied into the rows below it.
        const std::string v = cell(r.row1, col);
        for (int row = r.row1 + 1; row <= r.row2; ++row)
            m_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = v;
    }
}

void CsvMapper::removeRows(int row1, int row2) {
    const int a = std::max(1, std::min(row1, row2));
    const int b = std::min(rowCount() - 1, std::max(row1, row2));
    if (a > b) return;
    // After the erase, the same number of empty rows is appended at the bottom, so the row count
    // is unchanged.
    m_cells.erase(m_cells.begin() + a, m_cells.begin() + b + 1);
    m_cells.resize(m_cells.size() + static_cast<std::size_t>(b - a + 1),
                   std::vector<std::string>(static_cast<std::size_t>(m_cols)));
    // A header row inside the removed range is forgotten, and one below it moves up. Example:
    // header at row 10 with rows 3..5 removed becomes row 7.
    if (m_headerRow >= a && m_headerRow <= b)
        m_headerRow = 0;
    else if (m_headerRow > b)
        m_headerRow -= b - a + 1;
    renumber();
}

void CsvMapper::removeEmptyLines() {
    std::vector<std::vector<std::string>> kept;
    kept.push_back(m_cells[0]);
    int newHeader = 0;
    for (int r = 1; r < rowCount(); ++r) {
        const auto& row = m_cells[static_cast<std::size_t>(r)];
        // A row counts as empty only when every cell besides column 0 is empty; a cell holding
        // only blanks counts as content.
        if (std::any_of(row.begin() + 1, row.end(),
                        [](const std::string& s) { return !s.empty(); })) {
            if (r == m_headerRow) newHeader = static_cast<int>(kept.size());
            kept.push_back(row);
        }
    }
    // At least two rows are kept, so a data row 1 always exists. newHeader stays 0 when the header
    // row was dropped.
    const std::size_t rows = std::max<std::size_t>(kept.size(), 2);
    kept.resize(rows, std::vector<std::string>(static_cast<std::size_t>(m_cols)));
    m_cells = std::move(kept);
    m_headerRow = newHeader;
    renumber();
}

void CsvMapper::replaceText(const CellRect& rect, std::string_view from, std::string_view to) {
    // An empty search text would match at the same position forever without advancing, so it is
    // refused.
    if (from.empty()) return;
    const CellRect r = rect.normalised();
    for (int row = std::max(1, r.row1); row <= std::min(r.row2, rowCount() - 1); ++row)
        for (int col = std::max(1, r.col1); col <= std::min(r.col2, m_cols - 1); ++col) {
            std::string& s = m_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
            std::string out;
            std::size_t pos = 0;
            // Matches are found left to right without overlapping, and inserted text is not
            // searched again: replacing "aa" with "b" turns "aaa" into "ba".
            for (std::size_t hit; (hit = s.find(from, pos)) != std::string::npos;
                 pos = hit + from.size()) {
                out.append(s, pos, hit - pos);
                out.append(to);
            }
            out.append(s, pos, std::string::npos);
            s = std::move(out);
        }
}

// Latin-1 case mapping over the clamped rectangle, leaving the label row and the number column
// untouched.
void CsvMapper::toLower(const CellRect& rect) {
    const CellRect r = rect.normalised();
    for (int row = std::max(1, r.row1); row <= std::min(r.row2, rowCount() - 1); ++row)
        for (int col = std::max(1, r.col1); col <= std::min(r.col2, m_cols - 1); ++col) {
            std::string& s = m_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
            s = toLowerLatin1(s);
        }
}

// Same clamping as toLower, with the upper-case Latin-1 mapping.
void CsvMapper::toUpper(const CellRect& rect) {
    const CellRect r = rect.normalised();
    for (int row = std::max(1, r.row1); row <= std::min(r.row2, rowCount() - 1); ++row)
        for (int col = std::max(1, r.col1); col <= std::min(r.col2, m_cols - 1); ++col) {
            std::string& s = m_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
            s = toUpperLatin1(s);
        }
}

} // namespace zyr::fileio
