#pragma once
// The trunk ID table: talkgroup/radio IDs with their tags in ten lists of ten per bank, the
// ID rules of each trunk system type, list names, and the editing the "Trunk Id's:" window
// (and its helpers "Listtags", "Replace Text Tag:" and "Edit Trunk ID's") does. The windows
// only show a `TrunkIdWorkspace` and call these functions.
//
// Row layout of `TrunkIdTable`: entry p (1..10) of list L (1..10) is row (L-1)*10 + (p mod 10),
// the receiver's own numbering (entries 1..9 and 0). Rows 100..109 are the "Dummy" list of
// the ID copy dialog and row 110 its swap row.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/bankstore.h"
#include "store/gridops.h"
#include "store/tableops.h"

namespace zyr {

constexpr int kIdLists = 10;
constexpr int kIdsPerList = 10;
constexpr int kIdGridRows = 100;
constexpr int kDummyIdList = 10; // list index of the Dummy list (rows 100..109)
constexpr int kIdSwapRow = 110;
constexpr std::size_t kIdTagLength = 16;
constexpr std::size_t kIdCellMaxLength = 8;   // characters typed into an ID cell
constexpr std::size_t kListNameMaxTyped = 17; // characters the list-name fields take

// ---- row numbering ---------------------------------------------------------------------

/// `TrunkIdTable` row of entry `entry` (1..10) of list `list` (1..10).
constexpr int trunkIdRow(int list, int entry) {
    return (list - 1) * 10 + entry % 10;
}
/// Table row 0..99 of grid row 1..100 (list (r-1)/10+1, entry (r-1)%10+1).
constexpr int trunkIdRowOfGridRow(int gridRow) {
    return trunkIdRow((gridRow - 1) / 10 + 1, (gridRow - 1) % 10 + 1);
}
/// Grid row 1..100 of table row 0..99.
constexpr int gridRowOfTrunkIdRow(int row) {
    return (row % 10 == 0) ? row + 10 : row;
}
/// Row label of grid row 1..100: list, "-", entry ("3-10").
std::string trunkIdRowLabel(int gridRow);

// ---- ID rules per trunk type -----------------------------------------------------------

/// Type caption of the window: "Motorola Type 2", "Motorola Type 1", "Edacs", "LT" or "".
std::string trunkIdCaption(int type);
/// The format help shown under the grid for the type ("" for types 0 and 9).
std::string trunkIdFormatHelp(int type);
/// Characters an ID takes: digits, ".", "I", "i", and "-" only for types 2, 6 and 7.
bool trunkIdCharAccepted(int type, char c);
/// The ID normalised by the rules of the type; IDs are never refused, ill-fitting ones become
/// "0" or are clamped. The text is first trimmed (characters of code 128 and above read as
/// blanks); an empty ID stays empty.
std::string normaliseTrunkId(int type, std::string_view id);

/// EDACS: the decimal form (0..2047) of an AFS ID "AA-FFS" (agency 4 bits, fleet 4 bits,
/// subfleet 3 bits; a missing fleet or subfleet counts as 0). Nothing for a text that is not
/// AFS or out of range.
std::optional<int> edacsAfsToDecimal(std::string_view afs);
/// EDACS: the AFS form "AA-FFS" of a decimal ID 0..2047; "" outside that range.
std::string edacsDecimalToAfs(int decimal);

// ---- tags and list names ---------------------------------------------------------------

/// "Tag:" field: printable characters except "," and the double quote.
bool tagFieldAccepts(char c);
/// Typing into a tag cell: codes 32..126 except "," and the double quote.
bool tagCellAccepts(char c);
/// List-name fields: no control characters (Backspace is the window's), nothing of code 127
/// and above, no "," and no double quote.
bool listNameAccepts(char c);

/// "Center Tags": trimmed, cut to 16; a non-empty tag of at most 15 characters gets
/// (16 - length) / 2 blanks in front, rounded down.
std::string centeredIdTag(std::string_view tag);
/// "Align Left": cut to 16 and trimmed.
std::string leftAlignedIdTag(std::string_view tag);

/// "Bank " + bank number + " List " + list number, both counted from 1 (`bank`, `list` 0-based).
std::string defaultIdListName(int bank, int list);
std::array<std::string, kIdLists> defaultIdListNames(int bank);
inline constexpr std::string_view kDummyListName = "Dummy";

/// "Listtags" buttons on the ten names being edited.
void alignListNamesLeft(std::array<std::string, kIdLists>& names);
void centerListNames(std::array<std::string, kIdLists>& names);
/// "Ok" of "Listtags": the ten names into `IdListNames` of the bank, each cut to 16.
void storeListNames(BankStore& store, int bank, const std::array<std::string, kIdLists>& names);

/// What the bank Copy/Move/Swap dialog opened from the ID window starts with: "Frequencies"
/// unticked, "Trunk id's" ticked.
BankDataKinds trunkIdsBankKinds();

/// Captions of the ID windows, word for word.
namespace trunkidtext {
inline constexpr std::string_view Caption = "Trunk Id's:";
inline constexpr std::string_view ColumnId = "ID";
inline constexpr std::string_view ColumnTag = "Tag";
inline constexpr std::string_view ColumnRecord = "Record";
inline constexpr std::string_view ColumnBeep = "Beep Al.";
inline constexpr std::string_view ColumnListTag = "Scan List Tag";
inline constexpr std::string_view IdLabel = "ID:";
inline constexpr std::string_view TagLabel = "Tag:";
inline constexpr std::string_view RecordBox = "Record";
inline constexpr std::string_view BeepBox = "Beep Alert";
inline constexpr std::string_view FlagOn = "On";
inline constexpr std::string_view EditListTags = "Edit ScanList Tags";
inline constexpr std::string_view CopyMoveSwapIds = "Copy/Move/Swap ID's";
inline constexpr std::string_view CopyMoveSwapBanks = "Copy/Move/Swap Banks";
inline constexpr std::string_view FindReplace = "Find and Replace Tag Text";
inline constexpr std::string_view InsertId = "Insert single id";
inline constexpr std::string_view RemoveId = "Remove single id";
inline constexpr std::string_view MoveUp = "Move single line up";
inline constexpr std::string_view MoveDown = "Move single line down";
inline constexpr std::string_view DeleteArea = "delete selected area";
inline constexpr std::string_view Delete = "Delete";
inline constexpr std::string_view Cut = "Cut";
inline constexpr std::string_view Copy = "Copy";
inline constexpr std::string_view Paste = "Paste";
inline constexpr std::string_view CenterTags = "Center Tags";
inline constexpr std::string_view AlignLeft = "Align Left";
inline constexpr std::string_view SortIds = "Sort Trunk Id's";
inline constexpr std::string_view SortTags = "Sort Trunk Tags";
inline constexpr std::string_view UndoSort = "Undo last Sort Operation";
inline constexpr std::string_view Ok = "Ok";
inline constexpr std::string_view Cancel = "Cancel";
// "Listtags"
inline constexpr std::string_view ListTagsCaption = "Listtags";
inline constexpr std::string_view ListNo = "List No.";
inline constexpr std::string_view Left = "Left";
inline constexpr std::string_view Center = "Center";
inline constexpr std::string_view ClearAll = "Clear All";
inline constexpr std::string_view Default = "Default";
// "Replace Text Tag:"
inline constexpr std::string_view ReplaceCaption = "Replace Text Tag:";
inline constexpr std::string_view FindWhat = "Find What:";
inline constexpr std::string_view ReplaceWith = "Replace With:";
inline constexpr std::string_view Apply = "Apply";
inline constexpr std::string_view Close = "Close";
// "Edit Trunk ID's"
inline constexpr std::string_view EditCaption = "Edit Trunk ID's";
inline constexpr std::string_view From = "From:";
inline constexpr std::string_view To = "To:";
inline constexpr std::string_view UnitIds = "ID's";
inline constexpr std::string_view UnitLists = "Lists";
inline constexpr std::string_view ActiveBank = "Active Bank";
inline constexpr std::string_view AllBanks = "All Banks";
inline constexpr std::string_view OpCopy = "&Copy";
inline constexpr std::string_view OpMove = "&Move";
inline constexpr std::string_view OpSwap = "&Swap";
inline constexpr std::string_view OpApply = "&Apply";
} // namespace trunkidtext

// ---- the window's working copy ---------------------------------------------------------

/// Grid columns of the ID table.
enum TrunkIdColumn : int {
    IdColLabel = 0,
    IdColId = 1,
    IdColTag = 2,
    IdColRecord = 3,  // "On" or blank
    IdColBeep = 4,    // "On" or blank
    IdColListTag = 5, // the row's list name, read-only
};
constexpr int kIdGridDataColumns = 5;

/// The "Trunk Id's:" window's working copy of all ten banks, laid out by grid row (1..100)
/// as the grid shows them. Opening copies the store in; `commit` ("Ok") writes it back;
/// dropping the object is "Cancel". List names (column 5) are read from the store, which
/// "Listtags" edits directly.
class TrunkIdWorkspace {
public:
    TrunkIdWorkspace(BankStore& store, int bank);

    /// Copies `TrunkIdTable` of all banks into the working copy again (after the ID or bank
    /// copy dialogs changed the store) and drops the undo copy.
    void reload();

    int bank() const { return m_bank; }
    int trunkType() const;
    /// The shown bank: rows 1..100 (row 0 the header), columns 0..5.
    const GridText& grid() const { return m_banks[m_bank]; }
    const GridText& grid(int bank) const { return m_banks[bank]; }
    const std::string& cell(int row, int column) const { return m_banks[m_bank][row][column]; }
    /// Sets a data cell (columns 1..4) of the shown bank as typed; nothing else.
    void setCell(int row, int column, std::string text);
    /// Column 5 again from the store's list names (after "Listtags").
    void refreshListNames();

    /// Tab change: the shown bank normalised, the new bank shown, the undo copy dropped.
    void showBank(int bank);
    /// Every non-empty ID of the shown bank normalised by the bank's type.
    void normaliseShownBank();
    /// "Ok": normalise the shown bank and write all banks back into the store; tags are cut
    /// to 16 characters and double quotes become blanks. Fields 4 and rows 100..110 stay.
    void commit();

    // -- entry fields and typing --
    /// "ID:" + Enter: the normalised ID into column 1 of the row.
    void enterId(int row, std::string_view id);
    /// "Tag:" + Enter: the tag cut to 16 characters into column 2 of the row.
    void enterTag(int row, std::string_view tag);
    /// A character typed into the grid goes to every selected ID or tag cell that takes it
    /// (ID cells hold at most 8 characters). False when no cell took it.
    bool typeChar(CellRect sel, char c);
    /// Backspace in the grid: the last character of every selected ID or tag cell removed.
    void backspace(CellRect sel);
    /// Enter in an ID cell: the cell normalised (the window moves to the next row).
    void normaliseIdCell(int row);

    // -- record and beep --
    bool flag(int row, int column) const;
    void setFlag(int row, int column, bool on);
    /// Double click on a record or beep cell. Returns the new state.
    bool toggleFlag(int row, int column);

    // -- editing commands (rows 1..100 of the shown bank, columns 1..4) --
    /// Only with a single row selected; false otherwise.
    bool insertId(CellRect sel);
    bool removeId(CellRect sel);
    /// Swaps the row with the one above (below). Nothing on row 1 (100) or with several rows
    /// selected: the result says beep. The selection follows the row.
    struct MoveResult {
        bool beep = false;
        int row = 1;
    };
    MoveResult moveLineUp(CellRect sel);
    MoveResult moveLineDown(CellRect sel);
    /// Delete: every selected data cell emptied, unless the selection starts in column 5.
    void deleteArea(CellRect sel);
    /// Copy: the selected cells, TAB between cells, CR LF between rows.
    std::string copyText(CellRect sel) const;
    /// Cut: the copy text; the selection is emptied as Delete does.
    std::string cut(CellRect sel);
    /// Paste: the selection extended from the cursor cell by the clipboard block (line feeds
    /// and characters above 126 removed) and filled; column 5 keeps the list names.
    CellRect paste(int cursorRow, int cursorColumn, std::string_view clipboard);

    void centerTags();
    void alignLeft();

    /// Sorting moves rows (columns 1..4) across the lists; rows without an ID go to the end.
    /// IDs sort by numeric value (no number counts as 0), tags case-insensitively.
    void sortIds(bool ascending);
    void sortTags(bool ascending);
    bool canUndoSort() const { return m_undoValid; }
    /// Restores columns 1..4 as they were before the last sort. False when there is none.
    bool undoSort();

    /// "Replace Text Tag:" Apply: in every non-empty tag containing `findWhat` (case
    /// sensitive) its first occurrence replaced, the result cut to 16. Returns the count.
    int replaceTagText(std::string_view findWhat, std::string_view replaceWith);

private:
    void loadBank(int bank);
    void fillFixedColumns(int bank);
    void takeUndo();
    bool dataCell(int row, int column) const;

    BankStore& m_store;
    int m_bank = 0;
    std::array<GridText, kChannelBanks> m_banks;
    GridText m_undo;
    bool m_undoValid = false;
};

// ---- copy, move and swap of IDs and lists ("Edit Trunk ID's") --------------------------

enum class TrunkIdUnit { Ids, Lists };

/// One entry of the "From:"/"To:" lists: bank 0..9 and row 0..109 (IDs) or list 0..10
/// (lists; 10 = Dummy).
struct EditTrunkEntry {
    int bank = 0;
    int index = 0;
    std::string text;
};

/// The eleventh list name of each bank, set to "Dummy" whenever the ID window opens.
using DummyListNames = std::array<std::string, kChannelBanks>;
DummyListNames dummyListNamesAtOpen();

/// The lists' entries. IDs: every row 0..109 as list (row/10 + 1), " - ", row mod 10, " : ",
/// ID, " - ", tag. Lists: "n: " + name for the ten lists, then "Dummy: " + the eleventh
/// name. With `allBanks`: IDs the rows 0..109 of every bank, lists the ten list names of
/// every bank, each entry prefixed "Bank " + bank number + " ".
std::vector<EditTrunkEntry> editTrunkEntries(const BankStore& store, const DummyListNames& dummy,
                                             TrunkIdUnit unit, bool allBanks, int activeBank);

/// Apply: Copy writes ID and tag (fields 0, 1) of the source row(s) into the target, Move
/// also empties them in the source, Swap exchanges them through the swap row. Lists carry
/// their ten rows and their name (a moved list's name becomes a single blank). Record, beep
/// and field 4 stay. Nothing (false) when From and To are the same entry.
bool applyEditTrunk(BankStore& store, DummyListNames& dummy, TrunkIdUnit unit, TransferOp op,
                    const EditTrunkEntry& from, const EditTrunkEntry& to);

} // namespace zyr
