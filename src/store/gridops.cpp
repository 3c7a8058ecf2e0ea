/*
 * Edits the grid's cell texts in place for the clipboard, fill and shift commands. Rows run from 1
 * to 100 and columns from 1 to the last data column. Every rectangle first passes through
 * normalised, so reversed or out-of-range corners are ordered and clipped before any index is
 * used. paste builds on parsePaste, and pasteFrequencies builds on pasteFrequencyValues. No
 * command writes row 0 or column 0.
 */
#include "store/gridops.h"

#include <algorithm>
#include <charconv>

#include "store/textutil.h"
#include "store/valuetables.h"

namespace zyr {

namespace {

constexpr int kLastRow = 100;

// The width is taken from the first row, which holds because every row has the same length; an
// empty grid gives 0.
int lastColumn(const GridText& grid) {
    return grid.empty() ? 0 : static_cast<int>(grid.front().size()) - 1;
}

/// Value of a text of digits and points as the classic Val() reads it (leading number).
double numericValue(std::string_view t) {
    double v = 0;
    const char* end = t.data() + t.size();
    // from_chars stops at the first character that cannot continue the number, so "154.19.5" reads
    // as 154.19. Text that does not begin with a number reads as 0.
    if (std::from_chars(t.data(), end, v).ec != std::errc{}) return 0;
    return v;
}

/// Splits at `sep`, keeping empty pieces.
std::vector<std::string_view> split(std::string_view s, char sep) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t p = s.find(sep, start);
        if (p == std::string_view::npos) {
            out.push_back(s.substr(start));
            return out;
        }
        out.push_back(s.substr(start, p - start));
        start = p + 1;
    }
}

} // namespace

GridText makeGrid(int dataColumns) {
    return GridText(kLastRow + 1, std::vector<std::string>(dataColumns + 1));
}

CellRect normalised(const GridText& grid, CellRect r) {
    // lc is at least 1, so std::clamp keeps its low bound at or below its high bound even for a
    // grid without data columns.
    const int lc = std::max(1, lastColumn(grid));
    CellRect n{std::min(r.top, r.bottom), std::min(r.left, r.right), std::max(r.top, r.bottom),
               std::max(r.left, r.right)};
    n.top = std::clamp(n.top, 1, kLastRow);
    n.bottom = std::clamp(n.bottom, 1, kLastRow);
    n.left = std::clamp(n.left, 1, lc);
    n.right = std::clamp(n.right, 1, lc);
    return n;
}

CellRect lineRect(const GridText& grid, CellRect r) {
    CellRect n = normalised(grid, r);
    n.left = 1;
    n.right = std::max(1, lastColumn(grid));
    return n;
}

std::string clipboardText(const GridText& grid, CellRect sel) {
    const CellRect s = normalised(grid, sel);
    std::string out;
    for (int r = s.top; r <= s.bottom; ++r) {
        // Separators go before every row and cell except the first, so no CR or TAB trails the
        // text.
        if (r > s.top) out += '\r';
        for (int c = s.left; c <= s.right; ++c) {
            if (c > s.left) out += '\t';
            out += grid[r][c];
        }
    }
    return out;
}

void clearCells(GridText& grid, CellRect sel) {
    const CellRect s = normalised(grid, sel);
    for (int r = s.top; r <= s.bottom; ++r)
        for (int c = s.left; c <= s.right; ++c)
            grid[r][c].clear();
}

PasteText parsePaste(std::string_view clip) {
    PasteText p;
    const auto crs = static_cast<int>(std::count(clip.begin(), clip.end(), '\r'));
    const auto tabs = static_cast<int>(std::count(clip.begin(), clip.end(), '\t'));
    int rows = crs;
    // A final CR LF closes the last row rather than opening a new one: "a\tb\r\nc\td\r\n" has 2
    // CRs but extends by 1 row.
    if (clip.size() >= 2 && clip.substr(clip.size() - 2) == "\r\n") --rows;
    p.extraRows = std::max(0, rows);
    // TABs / (rows + 1), rounded half to even as the classic rounding does.
    const int d = p.extraRows + 1;
    int q = tabs / d;
    const int rem2 = 2 * (tabs % d);
    // With 2 rows (d = 2), 3 TABs give 1.5, which rounds up to 2 because q = 1 is odd; 1 TAB gives
    // 0.5, which rounds to 0.
    if (rem2 > d || (rem2 == d && (q % 2) == 1)) ++q;
    p.extraColumns = q;
    p.text.reserve(clip.size());
    for (char ch : clip) {
        const auto c = static_cast<unsigned char>(ch);
        // LFs are removed so that CR alone splits rows in paste. Bytes above 126, read as
        // unsigned, are removed as well.
        if (c == '\n' || c > 126) continue;
        p.text += ch;
    }
    return p;
}

CellRect paste(GridText& grid, int cursorRow, int cursorColumn, std::string_view clip) {
    const PasteText p = parsePaste(clip);
    const CellRect sel = normalised(
        grid, {cursorRow, cursorColumn, cursorRow + p.extraRows, cursorColumn + p.extraColumns});
    const auto lines = split(p.text, '\r');
    // Both loops stop at the clipped selection, so rows past 100 and cells past the last column
    // are dropped.
    for (int i = 0; i < static_cast<int>(lines.size()) && sel.top + i <= sel.bottom; ++i) {
        const auto cells = split(lines[i], '\t');
        for (int j = 0; j < static_cast<int>(cells.size()) && sel.left + j <= sel.right; ++j)
            grid[sel.top + i][sel.left + j] = std::string(cells[j]);
    }
    return sel;
}

std::vector<std::string> pasteFrequencyValues(std::string_view text) {
    // Step 1: only blanks, "." and digits remain.
    std::string clean;
    clean.reserve(text.size());
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        // Control characters and '!' through '-' and '/' become blanks. Anything from ':' up is
        // dropped without a blank, so "154.19MHz" stays one token, "154.19".
        if ((c >= 1 && c <= 31) || (c >= 33 && c <= 45) || c == '/')
            clean += ' ';
        else if (c < 58)
            clean += ch;
    }
    // Step 2: tokens with a point and a value above 25, numeric duplicates dropped.
    std::vector<std::string> found;
    std::vector<double> values;
    for (std::string_view tok : split(clean, ' ')) {
        if (tok.find('.') == std::string_view::npos) continue;
        const double v = numericValue(tok);
        // Tokens must carry a point and exceed 25, so "25.0" and "460" are both skipped.
        if (!(v > 25)) continue;
        // Duplicates are found by value: "154.19" and "154.1900" compare equal, and the first one
        // seen is kept.
        if (std::find(values.begin(), values.end(), v) != values.end()) continue;
        values.push_back(v);
        found.emplace_back(tok);
    }
    // Step 3: CTCSS tone values are not frequencies.
    const auto& tones = toneTable();
    std::vector<std::string> out;
    for (std::size_t i = 0; i < found.size(); ++i) {
        bool tone = false;
        // Tone entries are compared from index 1 on, by numeric value, so "100.0" matches a tone
        // "100".
        for (std::size_t t = 1; t < tones.size() && !tone; ++t)
            tone = numericValue(tones[t]) == values[i];
        if (!tone) out.push_back(std::move(found[i]));
    }
    return out;
}

int pasteFrequencies(GridText& grid, int cursorRow, int frequencyColumn, std::string_view text) {
    // A column or cursor row outside the data area writes nothing and returns 0.
    if (frequencyColumn < 1 || frequencyColumn > lastColumn(grid) || cursorRow < 1) return 0;
    int written = 0;
    for (auto& v : pasteFrequencyValues(text)) {
        const int r = cursorRow + written;
        if (r > kLastRow) break;
        grid[r][frequencyColumn] = std::move(v);
        ++written;
    }
    return written;
}

void fillDown(GridText& grid, CellRect sel) {
    const CellRect s = normalised(grid, sel);
    for (int c = s.left; c <= s.right; ++c)
        for (int r = s.top + 1; r <= s.bottom; ++r)
            grid[r][c] = grid[s.top][c];
}

std::optional<SeriesBase> seriesBase(std::string_view text, int maxDigits) {
    std::size_t n = 0;
    // At most maxDigits digits are counted from the end: "Fire 1234567" with 6 gives the prefix
    // "Fire 1" and the number 234567.
    while (n < text.size() && static_cast<int>(n) < maxDigits && text[text.size() - 1 - n] >= '0' &&
           text[text.size() - 1 - n] <= '9')
        ++n;
    if (n == 0) return std::nullopt;
    SeriesBase b;
    b.prefix = std::string(text.substr(0, text.size() - n));
    for (char c : text.substr(text.size() - n))
        b.number = b.number * 10 + (c - '0');
    return b;
}

bool fillSeries(GridText& grid, int column, int top, int bottom) {
    const CellRect s = normalised(grid, {top, column, bottom, column});
    const auto base = seriesBase(trimRight(grid[s.top][s.left]));
    if (!base) return false;
    for (int r = s.top + 1; r <= s.bottom; ++r)
        grid[r][s.left] = base->prefix + std::to_string(base->number + (r - s.top));
    return true;
}

ShiftResult shiftChannel(GridText& grid, int cursorRow, ShiftCommand cmd, bool shiftdir) {
    // shiftdir only swaps which neighbour is taken; Down then means the row below.
    if (shiftdir) cmd = cmd == ShiftCommand::Up ? ShiftCommand::Down : ShiftCommand::Up;
    const int other = cmd == ShiftCommand::Down ? cursorRow - 1 : cursorRow + 1;
    // Either row outside 1..100 means nothing is swapped, and the cursor stays where it was.
    if (cursorRow < 1 || cursorRow > kLastRow || other < 1 || other > kLastRow)
        return {true, cursorRow};
    // Only the data columns are swapped, so each row keeps its number in column 0.
    for (int c = 1; c <= lastColumn(grid); ++c)
        std::swap(grid[cursorRow][c], grid[other][c]);
    return {false, other};
}

} // namespace zyr
