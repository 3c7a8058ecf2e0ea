/*
 * Keeps the shown bank as a text grid (row 0 the headers, rows 1..kRowsPerBank the channels),
 * fills it from the store in show and writes it back in commit. Keys, double clicks, choices and
 * the edit box run their work inside edit, which opens a typing step in the document and ends it
 * when the work returns. Grid commands run inside gridCommand, which ends with a commit and a full
 * repaint. Each cell edit passes through written, which commits at once, so store and grid stay in
 * step. Tags typed into rows without a frequency wait in m_waitingTags, keyed by bank and row,
 * until the row gets a frequency or the document's table changes.
 */
#include "app/grideditor.h"

#include <cctype>

#include "store/bandplan.h"
#include "store/conversions.h"
#include "store/freqaccept.h"
#include "store/frequency.h"
#include "store/receiverlimits.h"
#include "store/textutil.h"
#include "store/valuetables.h"

namespace zyr {

namespace {

// Used as the tag length when the model gives none, as the edit box's tag limit, and by the key
// path, which lets a tag grow to one character more than this.
constexpr std::size_t kTagTyped = 16;  // characters a tag keeps
// The same limit holds for keys typed into the cell and for characters typed into the edit box.
constexpr std::size_t kFreqTyped = 10; // characters typed into a frequency cell

// Code points of 128 and above give '\0', which matches no option letter, so such keys choose
// nothing; below 128 the value fits the range std::toupper accepts.
char upper(char32_t c) {
    return c < 128 ? static_cast<char>(std::toupper(static_cast<int>(c))) : '\0';
}

bool isAsciiDigit(char32_t c) {
    return c >= '0' && c <= '9';
}

// Enter moves below the selection's bottom row, but never past the last row of the bank.
int nextRow(const GridSelection& s) {
    return std::min(s.bottom() + 1, kRowsPerBank);
}

GridSelection cellAt(int row, int col) {
    return GridSelection{row, col, row, col};
}

// A frequency in 10 Hz units as the user reads it: four decimals, five when the fifth is used.
std::string mhzText(std::int64_t units) {
    // 1 MHz is 100000 units, so units % 10 is the 10 Hz digit: 150000000 ends in 0 and gets four
    // decimals, 16241255 gets five.
    return formatUnits(units, 1, units % 10 != 0 ? 5 : 4);
}

// A step in 10 Hz units in kHz: 1250 -> "12.5", 625 -> "6.25", 500 -> "5".
std::string khzText(std::int64_t units) {
    // Whole kHz are units / 100. For 5 units, t is "0" and frac is "5", padded to "05" so it reads
    // as hundredths, giving "0.05".
    std::string t = std::to_string(units / 100);
    std::string frac = std::to_string(units % 100);
    if (frac.size() < 2) frac.insert(0, "0");
    while (!frac.empty() && frac.back() == '0')
        frac.pop_back();
    return frac.empty() ? t : t + "." + frac;
}

// What the frequency acceptance did to the typed value, or nothing when it kept it.
std::string frequencyNotice(int channel, const AcceptResult& r, ReceiverModel model) {
    // A value the acceptance kept unchanged, or refused, gets no notice; only adjusted values are
    // reported.
    if (!r.accepted || r.units == r.typedUnits) return {};
    const ReceiverLimits& lim = limitsOf(model);
    const std::string name(lim.name);
    std::string why;
    std::string how = "set to";
    // A non-negative coverageMHz selects the coverage explanation; the cause is worked out again
    // from the typed value and the model's limits.
    if (r.coverageMHz >= 0) {
        // Whole MHz of the typed value: 150000000 units give 1500.
        const std::int64_t mhz = r.typedUnits / 100000;
        // The low edge is compared in units and the high edge in whole MHz, so a typed value
        // anywhere inside the highMHz megahertz does not count as above.
        if (r.typedUnits < std::int64_t{lim.coverage.lowMHz} * 100000) {
            why = "is below the " + name + "'s coverage";
        } else if (mhz > lim.coverage.highMHz) {
            why = "is above the " + name + "'s coverage";
        } else {
            why = "is in a gap of the " + name + "'s coverage";
            // Gap bounds are inclusive, and every gap that holds the typed megahertz is named.
            for (const CoverageGap& g : lim.coverage.gaps)
                if (mhz >= g.fromMHz && mhz <= g.toMHz)
                    why += " (" + std::to_string(g.fromMHz) + " to " + std::to_string(g.toMHz) +
                           " MHz)";
        }
    } else if (r.truncated) {
        why = "is on none of the channel rasters";
        how = "cut to the 5 kHz raster:";
    } else if (r.roundedToStep > 0) {
        why = "is off the bandplan's " + khzText(r.roundedToStep) + " kHz step";
        how = "rounded to";
    } else {
        // The value changed for none of the known causes, so no notice is given.
        return {};
    }
    // For example "Channel 7: 162.4130 MHz is on none of the channel rasters; cut to the 5 kHz
    // raster: 162.4100 MHz."
    return "Channel " + std::to_string(channel) + ": " + mhzText(r.typedUnits) + " MHz " + why +
           "; " + how + " " + mhzText(r.units) + " MHz.";
}

// A refused character as the notice quotes it (the notice is 8-bit store text).
std::string quotedKey(char32_t c) {
    // A space is named in words; code points up to 0xFF fit one 8-bit char and are quoted; higher
    // ones are named generically.
    if (c == U' ') return "the blank";
    if (c <= 0xFF) return "\"" + std::string(1, static_cast<char>(c)) + "\"";
    return "the character";
}

// Where a typing step continues: the same bank and the same selection.
std::string typingKey(int bank, const GridSelection& s) {
    // Bank 2, rows 5 to 7, column 3 give "2:5-7:3-3"; keys typed while this key stays the same
    // belong to the same typing step.
    return std::to_string(bank) + ":" + std::to_string(s.top()) + "-" + std::to_string(s.bottom()) +
           ":" + std::to_string(s.left()) + "-" + std::to_string(s.right());
}

} // namespace

// One row more than the bank holds, so grid row numbers index m_cells directly and row 0 carries
// the headers.
GridEditor::GridEditor(MemDocument& doc) : m_doc(doc) {
    m_cells.resize(kRowsPerBank + 1);
    // Sizes every row before the editor is registered, so nothing reaches the cells before they
    // exist.
    setLayout(false);
    m_doc.addListener(this);
    // Lets the document write the grid into the store before its own operations.
    m_doc.setCommitHook([this] { commit(); });
}

GridEditor::~GridEditor() {
    // Both links to this editor are removed so the document keeps no pointer to it after
    // destruction.
    m_doc.setCommitHook(nullptr);
    m_doc.removeListener(this);
}

// ---- layout ----------------------------------------------------------------------------------

void GridEditor::setLayout(bool layout785) {
    m_layout785 = layout785;
    m_headers = gridHeaders(layout785);
    // Every row gets one cell per header, including row 0, which is then overwritten with the
    // headers themselves.
    for (auto& r : m_cells)
        r.assign(m_headers.size(), std::string());
    m_cells[0] = m_headers;
    // With m_shown false, commit writes nothing, so the emptied cells cannot overwrite the store
    // before show fills them again.
    m_shown = false;
}

int GridEditor::fieldOfColumn(int col) const {
    // Column 0 and columns beyond the headers have no field.
    if (col < 1 || col > dataColumns()) return 0;
    return fieldOfHeader(m_headers[col]);
}

// Returns the first column whose header maps to the field; 0 when the layout does not show it,
// which callers check before indexing.
int GridEditor::columnOfField(int field) const {
    for (int c = 1; c <= dataColumns(); ++c)
        if (fieldOfColumn(c) == field) return c;
    return 0;
}

int GridEditor::fieldAt(const GridSelection& s) const {
    const int f = fieldOfColumn(s.col);
    // In the search bank the lock-out column is edited as a frequency.
    if (m_doc.currentBank() == kSearchBank && f == FLockOut) return FFrequency;
    return f;
}

// ---- cells -----------------------------------------------------------------------------------

void GridEditor::show() {
    const int bank = m_doc.currentBank();
    // Banks outside 0..kDummyBank are not shown, and the cells keep what they had.
    if (bank < 0 || bank > kDummyBank) return;
    const DisplayContext ctx = m_doc.displayContext();
    // Waiting tags belong to one table; a new table number drops them all.
    if (m_waitingTable != m_doc.tableNumber()) {
        m_waitingTags.clear();
        m_waitingTable = m_doc.tableNumber();
    }
    const int tagCol = columnOfField(FTag);
    for (int r = 1; r <= kRowsPerBank; ++r) {
        const ChannelRecord& rec = m_doc.store().row(bank, r);
        m_cells[r] = showRow(rec, ctx);
        // Row width follows the headers whatever showRow returns.
        m_cells[r].resize(m_headers.size());
        const auto waiting = m_waitingTags.find({bank, r});
        if (waiting == m_waitingTags.end()) continue;
        // A waiting tag is shown only while the stored row has no frequency; once it has one, the
        // stored record wins and the waiting entry is dropped.
        if (frequencyValue(rec[FFrequency]) == 0 && tagCol > 0)
            m_cells[r][tagCol] = waiting->second;
        else
            m_waitingTags.erase(waiting); // the row has its own data now
    }
    m_shown = true;
    if (m_listener) m_listener->gridRowsChanged(1, kRowsPerBank);
}

void GridEditor::commit() const {
    const int bank = m_doc.currentBank();
    // Nothing is written before show has filled the cells, nor for a bank outside the shown range.
    if (!m_shown || bank < 0 || bank > kDummyBank) return;
    const DisplayContext ctx = m_doc.displayContext();
    BankStore& store = m_doc.store();
    const int tagCol = columnOfField(FTag);
    // Every row of the bank is written on each commit, not only the edited ones.
    for (int r = 1; r <= kRowsPerBank; ++r) {
        if (tagCol > 0 && !rowHasFrequency(r) && !m_cells[r][tagCol].empty()) {
            // An empty channel keeps no fields: its tag waits in the editor (keepWaitingTags).
            std::vector<std::string> cells = m_cells[r];
            // The copy loses the tag while m_cells keeps it, so the grid still shows the tag the
            // store does not hold.
            cells[tagCol].clear();
            commitRow(cells, store.row(bank, r), ctx);
        } else {
            commitRow(m_cells[r], store.row(bank, r), ctx);
        }
    }
}

bool GridEditor::rowHasFrequency(int row) const {
    const int c = columnOfField(FFrequency);
    // Reads the grid text, not the store; false when the layout has no frequency column.
    return c > 0 && frequencyValue(m_cells[row][c]) != 0;
}

bool GridEditor::tagWaiting(int row) const {
    return m_waitingTags.count({m_doc.currentBank(), row}) > 0;
}

// Runs after commit and reads the grid: a tag on a row without a frequency is remembered, and
// every other row's entry is dropped.
void GridEditor::keepWaitingTags() {
    const int bank = m_doc.currentBank();
    const int tagCol = columnOfField(FTag);
    if (!m_shown || tagCol <= 0) return;
    for (int r = 1; r <= kRowsPerBank; ++r) {
        const std::string& tag = m_cells[r][tagCol];
        if (!rowHasFrequency(r) && !tag.empty())
            m_waitingTags[{bank, r}] = tag;
        else
            m_waitingTags.erase({bank, r});
    }
}

// Order matters: commit first so the store holds the edit, then keepWaitingTags reads the same
// cells, then the repaint; the edit is noted only when the store changed.
void GridEditor::written(int top, int bottom, bool stored) {
    commit();
    keepWaitingTags();
    if (m_listener) m_listener->gridRowsChanged(top, bottom);
    if (stored) m_doc.noteEdit(this);
}

void GridEditor::tagWritten(const GridSelection& s) {
    int firstEmpty = 0;
    bool anyStored = false;
    // Tags reach the store only through rows that have a frequency, so only those count as stored.
    for (int r = s.top(); r <= s.bottom(); ++r) {
        if (rowHasFrequency(r))
            anyStored = true;
        else if (firstEmpty == 0)
            firstEmpty = r;
    }
    written(s.top(), s.bottom(), anyStored);
    // No notice when every row has a frequency or when the first empty row's cell was emptied, for
    // example by Backspace.
    if (firstEmpty == 0 || m_cells[firstEmpty][s.col].empty()) return;
    const std::string wait = "Channel " +
                             std::to_string(channelNumber(m_doc.currentBank(), firstEmpty)) +
                             " has no frequency yet: the tag is kept when you enter one.";
    // Appended, so a cut notice from cutTag stays in front of it.
    m_notice = m_notice.empty() ? wait : m_notice + " " + wait;
}

void GridEditor::writeSelection(const GridSelection& s, const std::string& text) {
    // Columns outside 1..dataColumns are skipped; rows are not checked, so the selection must lie
    // in 1..kRowsPerBank.
    for (int r = s.top(); r <= s.bottom(); ++r)
        for (int c = s.left(); c <= s.right(); ++c)
            if (c >= 1 && c <= dataColumns()) m_cells[r][c] = text;
}

void GridEditor::writeColumn(const GridSelection& s, const std::string& text) {
    if (s.col < 1 || s.col > dataColumns()) return;
    for (int r = s.top(); r <= s.bottom(); ++r)
        m_cells[r][s.col] = text;
}

void GridEditor::documentChanged(const DocumentEvent& e) {
    // Events this editor caused are ignored, so its own edits do not reshow the bank or reset
    // m_firstKey while typing.
    if (e.source == this) return;
    // Shown again from the store (another bank, Undo, another window): the next key starts
    // a new text.
    if (e.kind == DocumentEvent::Kind::Store || e.kind == DocumentEvent::Kind::Bank) {
        m_firstKey = true;
        show();
    }
}

// ---- pick lists and option buttons -------------------------------------------------------------

bool GridEditor::isOptionField(int field) {
    return field == FTrunk || field == FRecord || field == FRecordOutput || field == FBeepAlert ||
           field == FLockOut || field == FAttenuator || field == FMode;
}

bool GridEditor::isListField(int field) {
    return field == FDelayTime || field == FPlDpl || field == FStep;
}

std::vector<std::string> GridEditor::optionCaptions(int field) {
    // The caption order is the index order that cycle and the option buttons use.
    if (field == FMode) return {"AM", "FM", "WFM", "NFM"};
    return {"Off", "On"};
}

std::vector<std::string> GridEditor::pickList(int field) const {
    switch (field) {
    case FStep:
        // Fields without a list get an empty one, and stepList then changes nothing.
        return stepPickList(m_doc.model());
    case FPlDpl:
        return plDplPickList();
    case FDelayTime:
        return delayPickList(m_layout785);
    default:
        return {};
    }
}

int GridEditor::cycle(const GridSelection& s, int checkedOption) {
    const int field = fieldAt(s);
    // A selection of the whole column moves every cell to the value that follows row 2's, and the
    // checked option is returned unchanged.
    if (s.singleColumn() && s.top() == 1 && s.bottom() == kRowsPerBank) {
        // A whole column follows its second row.
        const std::string row2 = m_cells[2][s.col];
        std::string v;
        if (field == FMode)
            v = row2 == "AM" ? "FM" : row2 == "FM" ? "WFM" : row2 == "WFM" ? "NFM" : "FM";
        else
            v = row2 == "Off" ? "On" : "Off";
        writeColumn(s, v);
        return checkedOption;
    }
    const auto caps = optionCaptions(field);
    const int n = static_cast<int>(caps.size());
    // With four mode captions, checked 3 wraps to 0; with Off/On, checked 1 gives 0; none checked
    // (-1) gives 0.
    const int next = (checkedOption >= 0 && checkedOption + 1 < n) ? checkedOption + 1 : 0;
    writeSelection(s, caps[next]);
    return next;
}

int GridEditor::stepList(const GridSelection& s, int delta, int listIndex) {
    const auto list = pickList(fieldAt(s));
    if (list.empty()) return listIndex;
    const std::string& text = m_cells[s.row][s.col];
    // The cursor cell's text finds the current item; when it is not in the list, listIndex is used
    // instead, and -1 stepped by 1 gives item 0.
    int idx = -1;
    for (int i = 0; i < static_cast<int>(list.size()) && idx < 0; ++i)
        if (list[i] == text) idx = i;
    if (idx < 0) idx = listIndex;
    idx += delta;
    // Beyond either end the list starts again at its first item.
    if (idx < 0 || idx >= static_cast<int>(list.size())) idx = 0;
    writeSelection(s, list[idx]);
    return idx;
}

// ---- typing ------------------------------------------------------------------------------------

GridSelection GridEditor::tabMove(const GridSelection& s, bool back) const {
    // Forward from the last column wraps to column 1, back from column 1 wraps to the last; the
    // row stays.
    int c = s.col + (back ? -1 : 1);
    if (c > dataColumns()) c = 1;
    if (c < 1) c = dataColumns();
    return cellAt(s.row, c);
}

template <typename F>
auto GridEditor::edit(const std::string& label, const std::string& mergeKey, F&& fn) {
    // The destructor ends the change when fn returns or throws, after its result has been built.
    struct End {
        GridEditor* e;
        ~End() { e->m_doc.endChange(ChangeMark::Kept); }
    };
    // Every edit starts with an empty notice, so notice() only tells about this edit.
    m_notice.clear();
    m_doc.beginTyping(label, mergeKey, this);
    End end{this};
    return fn();
}

std::string GridEditor::placeName(const GridSelection& s) const {
    const int bank = m_doc.currentBank();
    // channelNumber turns bank and row into the number shown to the user; a range runs from top to
    // bottom.
    std::string out = s.singleRow() ? "channel " + std::to_string(channelNumber(bank, s.row))
                                    : "channels " + std::to_string(channelNumber(bank, s.top())) +
                                          "-" + std::to_string(channelNumber(bank, s.bottom()));
    if (s.singleColumn()) {
        std::string title = fieldTitle(fieldAt(s));
        // A title ending in ':' loses it in the label.
        if (!title.empty() && title.back() == ':') title.pop_back();
        if (!title.empty()) out += " " + title;
    }
    return out;
}

std::string GridEditor::cutTag(const GridSelection& s, std::string tag) {
    const ReceiverLimits& lim = limitsOf(m_doc.model());
    // The model's tag length, or kTagTyped when the model gives 0.
    const std::size_t keep = lim.tagLength > 0 ? std::size_t(lim.tagLength) : kTagTyped;
    if (tag.size() <= keep) return tag;
    const std::string typed = tag;
    tag.resize(keep);
    // Replaces any earlier notice of this edit.
    m_notice = "Channel " + std::to_string(channelNumber(m_doc.currentBank(), s.row)) +
               ": the tag \"" + typed + "\" is longer than the " + std::string(lim.name) + "'s " +
               std::to_string(keep) + " characters; cut to \"" + tag + "\".";
    return tag;
}

void GridEditor::leaveCell() {
    // The next key replaces the cell, and the next typing step opens a new undo step.
    m_firstKey = true;
    m_doc.closeTyping();
}

GridKeyResult GridEditor::key(const GridSelection& s, const GridKey& k, int checkedOption,
                              int listIndex) {
    // Delete goes to clearSelection, a grid command with its own undo step, not a typing step.
    if (k.special == GridKey::Special::Delete) {
        m_notice.clear();
        clearSelection(s);
        GridKeyResult res;
        res.handled = true;
        return res;
    }
    // The merge key ties every key into the same bank and selection to one typing step.
    GridKeyResult res = edit("typing in " + placeName(s), typingKey(m_doc.currentBank(), s),
                             [&] { return keyInCell(s, k, checkedOption, listIndex); });
    // Enter took the text, or the cursor moves on: the next key is a new step.
    if (res.moveTo) m_doc.closeTyping();
    // Read after edit has ended the change, so notices set during the key are included.
    res.notice = m_notice;
    return res;
}

GridKeyResult GridEditor::keyInCell(const GridSelection& s, const GridKey& k, int checkedOption,
                                    int listIndex) {
    GridKeyResult res;
    const int field = fieldAt(s);
    using Sp = GridKey::Special;
    // Space counts only as a plain character, not with a special key.
    const bool space = k.special == Sp::None && k.ch == U' ';
    const char up = upper(k.ch);

    // Option fields: Space cycles, and letters choose a caption directly; other keys fall through
    // to the code below.
    if (isOptionField(field)) {
        if (space) {
            res.option = cycle(s, checkedOption);
            written(s.top(), s.bottom());
            res.handled = true;
            return res;
        }
        std::string v;
        if (field == FMode) {
            // F or M give FM, W gives WFM, A gives AM, N gives NFM.
            if (up == 'F' || up == 'M')
                v = "FM";
            else if (up == 'W')
                v = "WFM";
            else if (up == 'A')
                v = "AM";
            else if (up == 'N')
                v = "NFM";
        } else {
            // O, N or 1 give On; F or 0 give Off.
            if (up == 'O' || up == 'N' || k.ch == U'1')
                v = "On";
            else if (up == 'F' || k.ch == U'0')
                v = "Off";
        }
        if (!v.empty()) {
            writeSelection(s, v);
            written(s.top(), s.bottom());
            res.refreshEditFrame = true;
            res.handled = true;
            return res;
        }
    }
    if (isListField(field)) {
        if (space) {
            res.listIndex = stepList(s, k.shift ? -1 : 1, listIndex);
            written(s.top(), s.bottom());
            res.handled = true;
            return res;
        }
        // Keypad plus and minus without Shift move the PL/DPL list ten items at a time.
        if (field == FPlDpl && k.keypad && !k.shift && (k.ch == U'+' || k.ch == U'-')) {
            res.listIndex = stepList(s, k.ch == U'+' ? 10 : -10, listIndex);
            written(s.top(), s.bottom());
            res.handled = true;
            return res;
        }
        if (field == FPlDpl && up == 'L') {
            // Lock-out: a minus sign in front of a tone or code; nothing on "None".
            std::string v = m_cells[s.row][s.col];
            // Empty cells, "None" and texts of two characters or fewer are left as they are; the
            // step is still written.
            if (!v.empty() && v != "None" && v.size() > 2) {
                if (v[0] == '-')
                    v.erase(0, 1);
                else
                    v.insert(0, "-");
                writeSelection(s, v);
                res.refreshEditFrame = true;
            }
            written(s.top(), s.bottom());
            res.handled = true;
            return res;
        }
    }
    if (field == FFrequency) {
        std::string v = m_cells[s.row][s.col];
        // Enter runs the acceptance on every selected row only when the text gives a non-zero
        // frequency; the cursor moves down in any case.
        if (k.special == Sp::Enter) {
            if (frequencyValue(v) != 0) {
                for (int r = s.top(); r <= s.bottom(); ++r)
                    acceptFrequency(r, v, false);
                written(s.top(), s.bottom());
                // The edit box shows the cursor cell as accepted, which may differ from what was
                // typed.
                res.editBoxText = m_cells[s.row][s.col];
            }
            res.moveTo = cellAt(nextRow(s), s.col);
            m_firstKey = true;
            res.handled = true;
            return res;
        }
        if (k.special == Sp::Backspace) {
            if (!v.empty()) v.pop_back();
            // After Backspace the next digit extends the text rather than replacing it.
            m_firstKey = false;
            writeSelection(s, v);
            written(s.top(), s.bottom());
            res.editBoxText = v;
            res.handled = true;
            return res;
        }
        if (k.special == Sp::None && (isAsciiDigit(k.ch) || k.ch == U'.' || k.ch == U'-')) {
            // The first key after a move replaces the cell, so a new frequency needs no clearing.
            if (m_firstKey) v.clear();
            m_firstKey = false;
            if (v.size() < kFreqTyped)
                v.push_back(static_cast<char>(k.ch));
            else
                refused(s,
                        "a frequency takes at most " + std::to_string(kFreqTyped) + " characters",
                        k.ch);
            // The raw text goes into the selection on each key; the acceptance runs only on Enter.
            writeSelection(s, v);
            written(s.top(), s.bottom());
            res.editBoxText = v;
            res.handled = true;
            return res;
        }
        // Other printable keys are refused with a notice and swallowed; keys that carry no
        // printable character are left to the window.
        if (k.printable && k.special == Sp::None)
            refused(s, "a frequency takes only digits, \".\" and \"-\"", k.ch);
        res.handled = k.printable;
        return res;
    }
    if (field == FTag) {
        std::string v = m_cells[s.row][s.col];
        if (k.special == Sp::Enter) {
            // Enter cuts the tag to the model length, writes it and collects it before storing.
            v = cutTag(s, v);
            writeSelection(s, v);
            m_doc.collectTag(v, m_doc.currentBank());
            tagWritten(s);
            res.moveTo = cellAt(nextRow(s), s.col);
            res.handled = true;
            return res;
        }
        if (k.special == Sp::Backspace) {
            if (!v.empty()) v.pop_back();
            m_firstKey = false;
            writeSelection(s, v);
            tagWritten(s);
            res.editBoxText = v;
            res.handled = true;
            return res;
        }
        // Printable ASCII without the double quote; the typingReplaces preference decides whether
        // the first key starts a new tag.
        if (k.special == Sp::None && k.ch >= 32 && k.ch <= 126 && k.ch != U'"') {
            // "Typing replaces the cell": the first key starts a new tag.
            if (m_firstKey && m_doc.editPrefs().typingReplaces) v.clear();
            m_firstKey = false;
            // One character more than is kept, so that a long tag shows it was cut.
            if (v.size() <= kTagTyped) {
                v.push_back(static_cast<char>(k.ch));
                writeSelection(s, v);
                tagWritten(s);
            } else {
                // The text stays as it was, and the notice names the model's tag length.
                refused(s, tagFullReason(), k.ch);
            }
            res.editBoxText = v;
            res.handled = true;
            return res;
        }
        // Characters outside that range, and the double quote, are refused with their own reason.
        if (k.printable && k.special == Sp::None) refused(s, tagCharReason(k.ch), k.ch);
        res.handled = k.printable;
        return res;
    }
    // In other columns Enter only moves the cursor down.
    if (k.special == Sp::Enter) {
        res.moveTo = cellAt(nextRow(s), s.col);
        res.handled = true;
        return res;
    }
    // Other printable keys change nothing in list and option columns.
    res.handled = k.printable;
    return res;
}

GridKeyResult GridEditor::doubleClick(const GridSelection& s, int checkedOption, int listIndex) {
    const int field = fieldAt(s);
    // Other fields get a default result, which is not handled.
    if (!isOptionField(field) && !isListField(field)) return {};
    return edit("choice in " + placeName(s), {}, [&] {
        GridKeyResult res;
        if (isOptionField(field))
            res.option = cycle(s, checkedOption);
        else
            res.listIndex = stepList(s, 1, listIndex);
        written(s.top(), s.bottom());
        res.handled = true;
        return res;
    });
}

void GridEditor::chooseOption(const GridSelection& s, const std::string& caption) {
    edit("choice in " + placeName(s), {}, [&] {
        // Only the cursor column of the selected rows is written.
        writeColumn(s, caption);
        written(s.top(), s.bottom());
    });
}

void GridEditor::chooseListItem(const GridSelection& s, const std::string& text) {
    edit("choice in " + placeName(s), {}, [&] {
        // Every selected cell gets the item, in every selected column.
        writeSelection(s, text);
        written(s.top(), s.bottom());
    });
}

bool GridEditor::editBoxTakes(const GridSelection& s, char32_t ch, int length,
                              bool hasSelectedText) {
    m_notice.clear();
    const int field = fieldAt(s);
    // Selected text will be replaced, so there is always room then; otherwise the box must be
    // below the field's limit.
    const bool room =
        hasSelectedText || length < static_cast<int>(field == FFrequency ? kFreqTyped : kTagTyped);
    bool takes = true;
    // Characters below 32 are taken in every field, so control keys reach the box.
    if (field == FFrequency && ch >= 32) {
        takes = isAsciiDigit(ch) || ch == U'.' || ch == U'-';
        if (!takes)
            refused(s, "a frequency takes only digits, \".\" and \"-\"", ch);
        else if (!room) {
            takes = false;
            refused(s, "a frequency takes at most " + std::to_string(kFreqTyped) + " characters",
                    ch);
        }
    } else if (field == FTag && ch >= 32) {
        // The edit box limits a tag to kTagTyped characters, while typing in the cell allows one
        // more.
        takes = ch <= 126 && ch != U'"';
        if (!takes)
            refused(s, tagCharReason(ch), ch);
        else if (!room) {
            takes = false;
            refused(s,
                    "the edit box takes at most " + std::to_string(kTagTyped) +
                        " characters of a tag",
                    ch);
        }
    }
    // Each taken character marks the file changed before Enter writes it.
    if (takes) m_doc.markKeyTyped();
    return takes;
}

void GridEditor::refused(const GridSelection& s, const std::string& why, char32_t ch) {
    // For example "Channel 12: a frequency takes at most 10 characters; "5" was not taken."; it
    // replaces any earlier notice.
    m_notice = "Channel " + std::to_string(channelNumber(m_doc.currentBank(), s.row)) + ": " + why +
               "; " + quotedKey(ch) + " was not taken.";
}

std::string GridEditor::tagFullReason() const {
    const ReceiverLimits& lim = limitsOf(m_doc.model());
    // Computed the same way as in cutTag, so the notice names the length that is kept.
    const std::size_t keep = lim.tagLength > 0 ? std::size_t(lim.tagLength) : kTagTyped;
    return "the tag is full (the " + std::string(lim.name) + " keeps " + std::to_string(keep) +
           " characters)";
}

std::string GridEditor::tagCharReason(char32_t ch) {
    if (ch == U'"') return "a tag cannot hold a double quote";
    return "a tag takes plain ASCII characters only (codes 32 to 126)";
}

std::optional<std::string> GridEditor::enterEditBox(const GridSelection& s,
                                                    const std::string& text) {
    const int field = fieldAt(s);
    if (field != FTag && field != FFrequency) {
        m_notice.clear();
        return std::nullopt;
    }
    // Closing before and after makes the Enter its own undo step, apart from keys typed before or
    // after it.
    m_doc.closeTyping();
    auto shown = edit("typing in " + placeName(s), {}, [&] { return takeEditBox(s, text); });
    m_doc.closeTyping();
    return shown;
}

std::optional<std::string> GridEditor::takeEditBox(const GridSelection& s,
                                                   const std::string& text) {
    const int field = fieldAt(s);
    std::string v = text;
    if (field == FTag) {
        v = cutTag(s, v);
        writeSelection(s, v);
        m_doc.collectTag(v, m_doc.currentBank());
        tagWritten(s);
        // For a tag the box text is not replaced.
        return std::nullopt;
    }
    if (field != FFrequency) return std::nullopt;
    // Leading blanks are dropped before the value is read.
    v = trimLeft(v);
    std::optional<std::string> shown;
    if (frequencyValue(v) != 0) {
        for (int r = s.top(); r <= s.bottom(); ++r)
            acceptFrequency(r, v, true);
        shown = m_cells[s.row][s.col];
    } else {
        // Text that gives no frequency is written as it stands.
        writeSelection(s, v);
    }
    written(s.top(), s.bottom());
    return shown;
}

void GridEditor::acceptFrequency(int row, const std::string& text, bool editBoxPath) {
    const Setup& setup = m_doc.setup();
    // The acceptance options come from the setup, the model and the current bank.
    AcceptOptions opt;
    opt.model = m_doc.model();
    opt.round = setup.round;
    opt.bandplan = setup.bandplan;
    opt.option11 = setup.option11;
    opt.zero = setup.zero != 0;
    opt.editBoxPath = editBoxPath;
    opt.bank = m_doc.currentBank();
    // Built again for each row from the store; the local outlives the call that uses its address.
    const BandplanTable custom = customBandplan(m_doc.store());
    opt.customPlan = &custom;
    // The acceptance works on a copy, so a refused value leaves the row unchanged; an accepted row
    // is written back and kept at the header width.
    std::vector<std::string> cells = m_cells[row];
    AcceptResult res;
    if (acceptFrequencyIntoRow(cells, text, opt, m_doc.defaults(), &res)) {
        m_cells[row] = cells;
        m_cells[row].resize(m_headers.size());
        // One notice for a selection: the first row's.
        if (m_notice.empty())
            m_notice = frequencyNotice(channelNumber(m_doc.currentBank(), row), res, m_doc.model());
    }
}

// ---- grid commands ---------------------------------------------------------------------------

template <typename F> auto GridEditor::gridCommand(std::string_view label, F&& fn) {
    struct End {
        GridEditor* e;
        // The destructor runs after fn: rows back to header width, commit, waiting tags, a repaint
        // of every row, then the change ends.
        ~End() {
            for (auto& r : e->m_cells)
                r.resize(e->m_headers.size());
            e->commit();
            e->keepWaitingTags();
            if (e->m_listener) e->m_listener->gridRowsChanged(1, kRowsPerBank);
            e->m_doc.endChange(ChangeMark::Kept);
        }
    };
    m_doc.beginChange(label, -1, this);
    End end{this};
    return fn();
}

std::string GridEditor::copyText(const GridSelection& s) const {
    return clipboardText(m_cells, s.rect());
}

std::string GridEditor::cut(const GridSelection& s) {
    // The text is taken before the cells are emptied, so Cut returns what was there.
    const std::string text = copyText(s);
    gridCommand("Cut", [&] {
        clearCells(m_cells, s.rect());
        m_doc.markChanged(ChangeMark::ShownBank);
    });
    return text;
}

// What Paste leaves out of a UTF-8 text: characters above code 126, counted, and up to five
// distinct ones that an 8-bit notice can quote.
static std::string pasteDropNotice(std::string_view utf8) {
    // Counts and names characters Paste drops, in bytes of UTF-8: ASCII up to 126 and continuation
    // bytes are skipped, so each lead byte counts as one character.
    int count = 0;
    std::string quoted;
    int listed = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b <= 126 || (b & 0xC0) == 0x80) continue; // kept, or the tail of a character
        ++count;
        char32_t cp = b;
        // A two-byte sequence is decoded: C3 AB gives (0x03 << 6) | 0x2B = 0xEB, quoted as that
        // 8-bit character.
        if (b >= 0xC0 && b < 0xE0 && i + 1 < utf8.size())
            cp = char32_t(b & 0x1F) << 6 | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F);
        else if (b >= 0xE0)
            cp = 0x10000; // beyond what the notice can quote
        // Only code points 0xA0..0xFF are quoted, at most five, each once; 127 and other codes are
        // only counted.
        if (cp < 0xA0 || cp > 0xFF || listed >= 5) continue;
        const char c = static_cast<char>(cp);
        if (quoted.find(c) != std::string::npos) continue;
        quoted += quoted.empty() ? "" : " ";
        quoted += c;
        ++listed;
    }
    if (count == 0) return {};
    return "Paste left out " + std::to_string(count) + (count == 1 ? " character" : " characters") +
           " above code 126" + (quoted.empty() ? std::string() : " (" + quoted + ")") +
           ": the grid takes plain ASCII only.";
}

CellRect GridEditor::paste(const GridSelection& s, std::string_view clipboard) {
    // Set before the command, which does not clear the notice.
    m_notice = pasteDropNotice(clipboard);
    return gridCommand("Paste", [&] {
        const CellRect r = zyr::paste(m_cells, s.row, s.col, clipboard);
        m_doc.markChanged(ChangeMark::ShownBank);
        return r;
    });
}

void GridEditor::pasteFrequencies(const GridSelection& s, std::string_view clipboard) {
    gridCommand("Paste Frequencies", [&] {
        // Frequencies are pasted from column 1 of the cursor row, whatever column the cursor is
        // in.
        zyr::pasteFrequencies(m_cells, s.row, 1, clipboard);
        m_doc.markChanged(ChangeMark::ShownBank);
    });
}

void GridEditor::clearSelection(const GridSelection& s) {
    gridCommand("Delete", [&] {
        clearCells(m_cells, s.rect());
        m_doc.markChanged(ChangeMark::ShownBank);
    });
}

void GridEditor::fillDown(const GridSelection& s) {
    gridCommand("Fill Down", [&] {
        zyr::fillDown(m_cells, s.rect());
        m_doc.markChanged(ChangeMark::ShownBank);
    });
}

bool GridEditor::fillSeries(const GridSelection& s) {
    // Only a single tag column qualifies; otherwise no undo step is opened.
    if (fieldAt(s) != FTag || !s.singleColumn()) return false;
    gridCommand("Fill Series", [&] {
        zyr::fillSeries(m_cells, s.col, s.top(), s.bottom());
        m_doc.markChanged(ChangeMark::ShownBank);
    });
    return true;
}

ShiftResult GridEditor::shiftChannel(const GridSelection& s, bool up) {
    return gridCommand(up ? "Shift Channel Up" : "Shift Channel Down", [&] {
        const ShiftResult r =
            zyr::shiftChannel(m_cells, s.row, up ? ShiftCommand::Up : ShiftCommand::Down,
                              m_doc.setup().shiftdir == 1);
        // A beep means nothing moved, so the file is not marked changed, though the step still
        // ends.
        if (!r.beep) m_doc.markChanged(ChangeMark::ShownBank);
        return r;
    });
}

} // namespace zyr
