#pragma once
// Undo and Redo of the Memory Manager: a bounded stack of steps over the whole store.
//
// A step keeps only what it changed: the texts (and the few numbers) of the store that differ
// between a copy taken when the change began and the store when it ended, each with its text
// before and after. A typed character costs a few bytes, a sorted bank a few ten kilobytes;
// the stack holds at most `maxSteps` steps and `maxBytes` bytes and forgets the oldest first.
//
// Every part of the store a change can touch takes part: the channel cells of every bank
// (the Dummy bank, the search ranges and the custom bandplan too), the bank tags, the trunk
// records, the search bank data, the FIPS codes, the active banks and the priority channels.
// Undo puts the texts a step changed back as they were before it and leaves every other part
// alone, so a step still undoes cleanly after changes that were not recorded (the data check
// of a save, the grid's own normalising of a row).
//
// The saved state: `markClean` notes the position of the last save, New or Open; after an
// Undo or Redo `isClean` says whether the store is back there (steps that changed only the
// Dummy bank, which is never saved, do not count).

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "store/bankstore.h"

namespace zyr {

class UndoStack {
public:
    static constexpr std::size_t kMaxSteps = 200;
    static constexpr std::size_t kMaxBytes = std::size_t{32} << 20;

    struct Limits {
        std::size_t maxSteps = kMaxSteps;
        std::size_t maxBytes = kMaxBytes;
    };

    UndoStack() : UndoStack(Limits{}) {}
    explicit UndoStack(Limits limits);

    /// Copies everything a change may touch. Call before the change.
    void capture(const BankStore& store);
    /// Ends the change begun with `capture`: what differs becomes a step labelled `label`,
    /// made while `bank` was shown. Nothing is recorded (false) when nothing differs. A step
    /// with a `mergeKey` continues the last step instead when that one has the same key and
    /// is still open (typing into one cell is one step); it may then vanish when the typing
    /// brought everything back. Redo steps are dropped when a step is recorded.
    bool record(const BankStore& store, std::string_view label, int bank,
                std::string_view mergeKey = {});
    /// True when the store differs from the last capture.
    bool differs(const BankStore& store) const;
    /// The next typing starts a step of its own.
    void closeMerge();

    bool canUndo() const { return m_next > 0; }
    bool canRedo() const { return m_next < m_steps.size(); }
    /// Label and bank of the step Undo (Redo) would take back (bring again).
    const std::string& undoLabel() const;
    const std::string& redoLabel() const;
    int undoBank() const;
    int redoBank() const;
    /// Puts the texts of the last step back as they were before it. False when none.
    bool undo(BankStore& store);
    /// Brings the step taken back last again. False when none.
    bool redo(BankStore& store);

    /// Every step forgotten; the store as it is now counts as saved (New, Open).
    void clear();
    /// The store as it is now is the saved one.
    void markClean();
    /// The saved state can no longer be reached by Undo or Redo (a change that was not
    /// recorded marked the file changed).
    void loseClean();
    /// True when the steps between here and the saved state changed nothing that is saved.
    bool isClean() const;

    /// Steps held (done and undone).
    std::size_t size() const { return m_steps.size(); }
    /// Steps that Undo can take back.
    std::size_t undoCount() const { return m_next; }
    /// Bytes held by the steps (not counting the capture of a change in progress).
    std::size_t bytes() const { return m_bytes; }
    const Limits& limits() const { return m_limits; }

private:
    struct Change {
        std::uint32_t slot = 0;
        std::uint32_t before = 0, beforeLen = 0; // offsets into the step's pool
        std::uint32_t after = 0, afterLen = 0;
    };
    struct Step {
        std::string label;
        std::string mergeKey;
        int bank = -1;
        bool open = false;           // typing may still continue it
        bool fileChange = false;     // it changed something that is saved
        std::vector<Change> changes; // ascending slot order
        std::string pool;
        std::size_t bytes() const;
    };
    struct Edit {
        std::uint32_t slot;
        std::string before, after;
    };

    static Step makeStep(std::vector<Edit>& edits);
    static std::vector<Edit> editsOf(const Step& s);
    void apply(BankStore& store, const Step& s, bool after) const;
    void push(Step s);
    void dropOldest();

    Limits m_limits;
    std::deque<Step> m_steps;
    std::size_t m_next = 0; // steps done; Undo takes back m_steps[m_next - 1]
    long long m_clean = 0;  // position of the saved state; -1 = out of reach
    std::size_t m_bytes = 0;
    std::vector<std::string> m_texts; // the capture
    std::vector<int> m_numbers;
};

} // namespace zyr
