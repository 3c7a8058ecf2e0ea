#pragma once
// The Memory Manager grid's editing rules without widgets: the shown bank's display texts,
// show (store -> grid) and commit (grid -> store), and what typing, Space, the option
// letters, the pick lists, the lock-out key and the tag column do. The window translates its
// key events into `GridKey`s, paints `grid()` and shows the edit frame the results name.
//
// Every edit is written through to the store at once (the shown bank committed), so the
// store and the grid are always in step; the document marks the file changed and tells its
// listeners. When anything else changes the store through the document, the editor shows the
// bank again.
//
// Every edit is one undo step of the document: the keys typed into one cell (or one
// selection) until the cursor leaves it or Enter takes the text, a list or option choice, a
// double click, the edit box's Enter, and each grid command. When the editor adjusts what
// was typed (coverage, raster, rounding, the tag length) `notice()` says so in plain words.

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/memdocument.h"
#include "store/gridops.h"

namespace zyr {

/// Grid selection in grid coordinates: rows 1..100, data columns 1..N.
struct GridSelection {
    int row = 1, col = 1;       // the cursor cell
    int rowSel = 1, colSel = 1; // the opposite corner (`RowSel`/`ColSel`)
    int top() const { return std::min(row, rowSel); }
    int bottom() const { return std::max(row, rowSel); }
    int left() const { return std::min(col, colSel); }
    int right() const { return std::max(col, colSel); }
    bool singleCell() const { return row == rowSel && col == colSel; }
    bool singleColumn() const { return col == colSel; }
    bool singleRow() const { return row == rowSel; }
    CellRect rect() const { return CellRect{top(), left(), bottom(), right()}; }
};

/// A key as the grid editor sees it. Space is the character ' '.
struct GridKey {
    enum class Special { None, Enter, Backspace, Delete };
    Special special = Special::None;
    char32_t ch = 0;        // the key's character, 0 for none
    bool printable = false; // the key carries a printable character
    bool shift = false;
    bool keypad = false;
};

/// What the window does after a key (or a double click).
struct GridKeyResult {
    bool handled = false;                   // the key is used up (swallowed when printable)
    std::optional<GridSelection> moveTo;    // the cursor moves here
    std::optional<std::string> editBoxText; // `Text1` shows this
    bool refreshEditFrame = false;          // the edit frame shows the cursor cell again
    std::optional<int> option;              // option button now checked (0..4)
    std::optional<int> listIndex;           // the pick list's current item
    bool beep = false;
    std::string notice; // what the editor adjusted, for the status bar
};

/// Receives the grid's changes (the table model behind the grid control).
class GridEditorListener {
public:
    virtual ~GridEditorListener() = default;
    /// Cells of rows `top`..`bottom` changed (all columns).
    virtual void gridRowsChanged(int top, int bottom) = 0;
};

class GridEditor : public MemDocumentListener {
public:
    explicit GridEditor(MemDocument& doc);
    ~GridEditor() override;
    GridEditor(const GridEditor&) = delete;
    GridEditor& operator=(const GridEditor&) = delete;

    void setListener(GridEditorListener* l) { m_listener = l; }
    MemDocument& document() { return m_doc; }

    // ---- layout --------------------------------------------------------------------------
    /// Lays the columns out for the BC785D layout or the BC250D one; the cells are emptied
    /// (call `show` afterwards). The table model announces this as a reset.
    void setLayout(bool layout785);
    bool layout785() const { return m_layout785; }
    int dataColumns() const { return static_cast<int>(m_headers.size()) - 1; }
    const std::string& header(int col) const { return m_headers[col]; }
    /// Field of grid column 1..N (0 for none).
    int fieldOfColumn(int col) const;
    /// Grid column showing `field`, or 0.
    int columnOfField(int field) const;
    /// The field the cursor edits (in the search bank the lock-out field counts as a
    /// frequency).
    int fieldAt(const GridSelection& s) const;

    // ---- cells ---------------------------------------------------------------------------
    const GridText& grid() const { return m_cells; }
    const std::string& cell(int row, int col) const { return m_cells[row][col]; }
    const std::vector<std::string>& rowCells(int row) const { return m_cells[row]; }
    /// Store -> grid for the shown bank.
    void show();
    /// Grid -> store for the shown bank. Edits do this themselves, and the document does it
    /// before each of its operations; nothing before the grid has shown a bank.
    void commit() const;
    /// A tag typed into a row that has no frequency yet: an empty channel keeps no fields in
    /// the store (nor in a MEM file), so the editor holds the tag and shows it, also after
    /// another bank was shown, until a frequency arrives in the row and it is stored with it.
    /// New and Open forget these tags.
    bool tagWaiting(int row) const;

    // ---- pick lists and option buttons -----------------------------------------------------
    static bool isOptionField(int field);
    static bool isListField(int field);
    /// Captions of the option buttons for an option field ("AM" "FM" "WFM" "NFM" for the
    /// mode, "Off" "On" otherwise).
    static std::vector<std::string> optionCaptions(int field);
    /// The pick list of a list field (delay time, PL/DPL, step) for the model and layout.
    std::vector<std::string> pickList(int field) const;

    // ---- typing --------------------------------------------------------------------------
    /// The next key in a frequency cell starts a new text (after a click or a move).
    void resetFirstKey() { m_firstKey = true; }
    bool firstKey() const { return m_firstKey; }
    /// A key in the grid. `checkedOption` is the option button checked now (-1 none),
    /// `listIndex` the pick list's current item (-1 none).
    GridKeyResult key(const GridSelection& s, const GridKey& k, int checkedOption = -1,
                      int listIndex = -1);
    /// Double click: option fields cycle, list fields step forward.
    GridKeyResult doubleClick(const GridSelection& s, int checkedOption = -1, int listIndex = -1);
    /// Tab (forward) and Shift+Tab: the next column of the row, wrapping round.
    GridSelection tabMove(const GridSelection& s, bool back) const;

    /// Option button clicked: its caption into the selected rows of the cursor column.
    void chooseOption(const GridSelection& s, const std::string& caption);
    /// Pick list item chosen: the text into every selected cell.
    void chooseListItem(const GridSelection& s, const std::string& text);
    /// A character typed into the edit box `Text1`, which holds `length` characters (some of
    /// them selected): true when the box takes it. Taken characters mark the file changed.
    bool editBoxTakes(const GridSelection& s, char32_t ch, int length, bool hasSelectedText);
    /// Enter in `Text1`: the text into the selection (frequencies accepted, tags cut to 16 and
    /// collected). Returns what `Text1` shows afterwards, if that changes.
    std::optional<std::string> enterEditBox(const GridSelection& s, const std::string& text);
    /// What the last key, choice or edit-box Enter adjusted of the typed text, in plain words
    /// ("Channel 12: 1500.0000 MHz is above the BC296D's coverage; set to 1300.0000 MHz.");
    /// empty when it took the text as typed.
    const std::string& notice() const { return m_notice; }
    /// The cursor left the cell: the next key starts a new text and a new undo step.
    void leaveCell();

    // ---- grid commands (each an undo point of the shown bank) ----------------------------
    std::string copyText(const GridSelection& s) const;
    /// Cut: returns the copy text and empties the selection.
    std::string cut(const GridSelection& s);
    /// Paste of the clipboard's text (UTF-8): returns the selection the pasted block covers.
    /// Characters above code 126 are left out, and `notice()` names them.
    CellRect paste(const GridSelection& s, std::string_view clipboardUtf8);
    void pasteFrequencies(const GridSelection& s, std::string_view clipboard);
    /// Delete (command and key): the selection emptied.
    void clearSelection(const GridSelection& s);
    void fillDown(const GridSelection& s);
    /// Fill Series on a tag column selection; false when not possible there.
    bool fillSeries(const GridSelection& s);
    /// Shift Channel Up/Down of the cursor row. `beep` when nothing moved.
    ShiftResult shiftChannel(const GridSelection& s, bool up);

    void documentChanged(const DocumentEvent& e) override;

private:
    /// The cells of rows `top`..`bottom` were edited: stored, shown and (when `stored`, the
    /// store changed) the file marked changed.
    void written(int top, int bottom, bool stored = true);
    bool rowHasFrequency(int row) const;
    /// Remembers the tags of the shown bank's rows without a frequency (and forgets the rest).
    void keepWaitingTags();
    /// Tag edits of the selection: stored where a row has a frequency; the notice names the
    /// first row that has none.
    void tagWritten(const GridSelection& s);
    void writeSelection(const GridSelection& s, const std::string& text);
    void writeColumn(const GridSelection& s, const std::string& text);
    void acceptFrequency(int row, const std::string& text, bool editBoxPath);
    std::optional<std::string> takeEditBox(const GridSelection& s, const std::string& text);
    GridKeyResult keyInCell(const GridSelection& s, const GridKey& k, int checkedOption,
                            int listIndex);
    /// "channel 12 Frequency", "channels 12-15 Tag": where an edit went, for its undo label.
    std::string placeName(const GridSelection& s) const;
    /// The tag cut to the model's tag length (the notice says so when it was longer).
    std::string cutTag(const GridSelection& s, std::string tag);
    template <typename F> auto edit(const std::string& label, const std::string& mergeKey, F&& fn);
    int cycle(const GridSelection& s, int checkedOption);
    int stepList(const GridSelection& s, int delta, int listIndex);
    template <typename F> auto gridCommand(std::string_view label, F&& fn);
    /// The notice for a character the cell (or the edit box) does not take.
    void refused(const GridSelection& s, const std::string& why, char32_t ch);
    std::string tagFullReason() const;
    static std::string tagCharReason(char32_t ch);

    MemDocument& m_doc;
    GridEditorListener* m_listener = nullptr;
    bool m_layout785 = false;
    std::vector<std::string> m_headers;
    GridText m_cells;
    bool m_shown = false; // the cells show the shown bank (not just laid out)
    bool m_firstKey = true;
    std::string m_notice;
    std::map<std::pair<int, int>, std::string> m_waitingTags; // (bank, row) -> tag
    std::uint64_t m_waitingTable = 0; // the document's table the waiting tags belong to
};

} // namespace zyr
