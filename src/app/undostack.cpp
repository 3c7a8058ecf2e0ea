/*
 * Keeps the undo history of the bank store as steps of differences from a snapshot. capture copies
 * every text and number slot into m_texts and m_numbers. record compares the store with that
 * snapshot and turns the differences into a Step. The Step either merges into the open top step or
 * is pushed after any redo steps are dropped. record does not refresh the snapshot itself. undo
 * and redo write a step's before or after values back through the same slot walk. m_clean holds
 * the step index of the last save, so isClean can tell whether only unsaved Dummy-bank slots lie
 * between it and now.
 */
#include "app/undostack.h"

#include <algorithm>
#include <charconv>

namespace zyr {

namespace {

// Every text and number of the store a change can touch, each with a fixed slot number:
// first the channel cells (bank by bank, row by row, field by field), then the side records.
template <typename Store, typename OnText, typename OnNumber>
void forEachSlot(Store& s, OnText&& text, OnNumber&& number) {
    // Slot numbers come only from the walk order, so every pass gives the same slot to the same
    // field. All texts come before all numbers, so number slot i is m_numbers[i - text count].
    std::uint32_t i = 0;
    for (int b = 0; b < kBankCount; ++b)
        for (int r = 0; r < kRowCount; ++r)
            for (auto& f : s.row(b, r))
                text(i++, f);
    for (auto& t : s.bankTags)
        text(i++, t);
    for (auto& bank : s.trunkIdTable)
        for (auto& row : bank)
            for (auto& f : row)
                text(i++, f);
    for (auto& bank : s.idListNames)
        for (auto& t : bank)
            text(i++, t);
    for (auto& bank : s.trunkSystemInfo)
        for (auto& t : bank)
            text(i++, t);
    for (auto& t : s.trunkType)
        text(i++, t);
    for (auto& bank : s.trunkBankSettings)
        for (auto& set : bank)
            for (auto& t : set)
                text(i++, t);
    for (auto& bank : s.searchBankData)
        for (auto& t : bank)
            text(i++, t);
    for (auto& t : s.fipsCodes)
        text(i++, t);
    for (auto& n : s.activeScanBanks)
        number(i++, n);
    for (auto& n : s.activeSearchBanks)
        number(i++, n);
    for (auto& n : s.priorityChannels)
        number(i++, n);
}

// The Dummy bank's cells: never saved, so a step that changed only them leaves the file as
// it was.
constexpr std::uint32_t kDummyFirst = std::uint32_t(kDummyBank) * kRowCount * kFieldCount;
// The Dummy bank's cell slots are its bank index times one bank's cells, up to one bank further,
// which holds if each row yields kFieldCount fields.
constexpr std::uint32_t kDummyEnd = kDummyFirst + std::uint32_t(kRowCount) * kFieldCount;

bool isSaved(std::uint32_t slot) {
    return slot < kDummyFirst || slot >= kDummyEnd;
}

int toNumber(std::string_view t) {
    int n = 0;
    // On a parse failure from_chars leaves n untouched, so unreadable text becomes 0.
    std::from_chars(t.data(), t.data() + t.size(), n);
    return n;
}

const std::string kNoLabel;

} // namespace

UndoStack::UndoStack(Limits limits) : m_limits(limits) {
    // A limit below one is raised to one, since push always keeps the newest step.
    if (m_limits.maxSteps < 1) m_limits.maxSteps = 1;
}

std::size_t UndoStack::Step::bytes() const {
    return sizeof(Step) + label.capacity() + mergeKey.capacity() +
           changes.capacity() * sizeof(Change) + pool.capacity();
}

void UndoStack::capture(const BankStore& store) {
    std::size_t texts = 0, numbers = 0;
    // The first capture grows the vectors; later ones overwrite by index, which needs the slot
    // count to stay the same between captures.
    const bool sized = !m_texts.empty();
    forEachSlot(
        store,
        [&](std::uint32_t, const std::string& t) {
            // Assigning into the kept strings reuses their buffers.
            if (sized)
                m_texts[texts] = t;
            else
                m_texts.push_back(t);
            ++texts;
        },
        [&](std::uint32_t, int n) {
            if (sized)
                m_numbers[numbers] = n;
            else
                m_numbers.push_back(n);
            ++numbers;
        });
}

bool UndoStack::differs(const BankStore& store) const {
    // With no snapshot yet, nothing counts as changed.
    if (m_texts.empty()) return false;
    bool any = false;
    const std::uint32_t texts = static_cast<std::uint32_t>(m_texts.size());
    forEachSlot(
        store, [&](std::uint32_t i, const std::string& t) { any = any || t != m_texts[i]; },
        [&](std::uint32_t i, int n) { any = any || n != m_numbers[i - texts]; });
    return any;
}

void UndoStack::closeMerge() {
    if (!m_steps.empty()) m_steps.back().open = false;
}

UndoStack::Step UndoStack::makeStep(std::vector<Edit>& edits) {
    // apply walks the slots upward and consumes changes with one forward index, so the changes
    // must be in ascending slot order.
    std::sort(edits.begin(), edits.end(),
              [](const Edit& a, const Edit& b) { return a.slot < b.slot; });
    Step s;
    s.changes.reserve(edits.size());
    std::size_t poolSize = 0;
    for (const Edit& e : edits)
        poolSize += e.before.size() + e.after.size();
    s.pool.reserve(poolSize);
    for (const Edit& e : edits) {
        Change c;
        c.slot = e.slot;
        // Offsets into the step's single pool string: before "AB" and after "ABC" in an empty pool
        // give before 0/len 2, after 2/len 3, pool "ABABC".
        c.before = static_cast<std::uint32_t>(s.pool.size());
        c.beforeLen = static_cast<std::uint32_t>(e.before.size());
        s.pool += e.before;
        c.after = static_cast<std::uint32_t>(s.pool.size());
        c.afterLen = static_cast<std::uint32_t>(e.after.size());
        s.pool += e.after;
        s.changes.push_back(c);
        // The step touches the file if any slot lies outside the Dummy bank.
        s.fileChange = s.fileChange || isSaved(e.slot);
    }
    return s;
}

std::vector<UndoStack::Edit> UndoStack::editsOf(const Step& s) {
    std::vector<Edit> out;
    out.reserve(s.changes.size());
    for (const Change& c : s.changes)
        out.push_back(
            {c.slot, s.pool.substr(c.before, c.beforeLen), s.pool.substr(c.after, c.afterLen)});
    return out;
}

bool UndoStack::record(const BankStore& store, std::string_view label, int bank,
                       std::string_view mergeKey) {
    if (m_texts.empty()) return false;
    std::vector<Edit> edits;
    const std::uint32_t texts = static_cast<std::uint32_t>(m_texts.size());
    forEachSlot(
        store,
        [&](std::uint32_t i, const std::string& t) {
            if (t != m_texts[i]) edits.push_back({i, m_texts[i], t});
        },
        [&](std::uint32_t i, int n) {
            const int was = m_numbers[i - texts];
            // Numbers are kept as decimal text in the pool and read back by toNumber.
            if (n != was) edits.push_back({i, std::to_string(was), std::to_string(n)});
        });
    if (edits.empty()) return false;

    // Merges only with a non-empty key, no redo steps pending, and an open top step with the same
    // key and bank.
    const bool merge = !mergeKey.empty() && m_next == m_steps.size() && m_next > 0 &&
                       m_steps.back().open && m_steps.back().mergeKey == mergeKey &&
                       m_steps.back().bank == bank;
    if (merge) {
        // Earliest text before, latest text after; a cell typed back to what it was drops out.
        Step& top = m_steps.back();
        std::vector<Edit> merged = editsOf(top);
        for (Edit& e : edits) {
            // The binary search is valid because editsOf keeps the top step's ascending slot order
            // and inserts keep it.
            auto it = std::lower_bound(merged.begin(), merged.end(), e.slot,
                                       [](const Edit& m, std::uint32_t s) { return m.slot < s; });
            if (it != merged.end() && it->slot == e.slot)
                it->after = std::move(e.after);
            else
                merged.insert(it, std::move(e));
        }
        merged.erase(std::remove_if(merged.begin(), merged.end(),
                                    [](const Edit& e) { return e.before == e.after; }),
                     merged.end());
        m_bytes -= top.bytes();
        Step s = makeStep(merged);
        s.label = std::move(top.label);
        s.mergeKey = std::move(top.mergeKey);
        s.bank = top.bank;
        s.open = true;
        m_steps.pop_back();
        --m_next;
        // The top step is rebuilt, so a save that matched its state no longer matches. With m_next
        // 3 and m_clean 3, m_next drops to 2 and 3 > 2 clears m_clean.
        if (m_clean > static_cast<long long>(m_next)) m_clean = -1;
        // Every edit cancelled out, so the step is gone and the store is back at the state before
        // it.
        if (s.changes.empty()) return true;
        push(std::move(s));
        return true;
    }

    closeMerge();
    // A new change after undos throws away the redo steps.
    while (m_steps.size() > m_next) {
        m_bytes -= m_steps.back().bytes();
        m_steps.pop_back();
    }
    if (m_clean > static_cast<long long>(m_next)) m_clean = -1;
    Step s = makeStep(edits);
    s.label = std::string(label);
    s.mergeKey = std::string(mergeKey);
    s.bank = bank;
    // Only keyed steps stay open for a later merge.
    s.open = !mergeKey.empty();
    push(std::move(s));
    return true;
}

void UndoStack::push(Step s) {
    s.changes.shrink_to_fit();
    s.pool.shrink_to_fit();
    m_bytes += s.bytes();
    m_steps.push_back(std::move(s));
    ++m_next;
    // The newest step is always kept, however large.
    while (m_steps.size() > 1 &&
           (m_steps.size() > m_limits.maxSteps || m_bytes > m_limits.maxBytes))
        dropOldest();
}

void UndoStack::dropOldest() {
    m_bytes -= m_steps.front().bytes();
    m_steps.pop_front();
    if (m_next > 0) --m_next;
    // A save at index 0 turns into -1 once the step after it is dropped, and isClean then stays
    // false.
    if (m_clean >= 0) --m_clean; // a saved state before the first step is out of reach
}

const std::string& UndoStack::undoLabel() const {
    return canUndo() ? m_steps[m_next - 1].label : kNoLabel;
}

const std::string& UndoStack::redoLabel() const {
    return canRedo() ? m_steps[m_next].label : kNoLabel;
}

int UndoStack::undoBank() const {
    return canUndo() ? m_steps[m_next - 1].bank : -1;
}

int UndoStack::redoBank() const {
    return canRedo() ? m_steps[m_next].bank : -1;
}

void UndoStack::apply(BankStore& store, const Step& s, bool after) const {
    std::size_t j = 0;
    const std::size_t n = s.changes.size();
    auto value = [&](const Change& c) {
        return after ? std::string_view(s.pool).substr(c.after, c.afterLen)
                     : std::string_view(s.pool).substr(c.before, c.beforeLen);
    };
    forEachSlot(
        store,
        [&](std::uint32_t i, std::string& t) {
            // Because the changes are sorted, each slot needs only one check against the next
            // pending change.
            if (j < n && s.changes[j].slot == i) t = value(s.changes[j++]);
        },
        [&](std::uint32_t i, int& v) {
            if (j < n && s.changes[j].slot == i) v = toNumber(value(s.changes[j++]));
        });
}

bool UndoStack::undo(BankStore& store) {
    if (!canUndo()) return false;
    // Closing the top step here stops typing after a later redo from merging into it.
    closeMerge();
    apply(store, m_steps[m_next - 1], false);
    --m_next;
    return true;
}

bool UndoStack::redo(BankStore& store) {
    if (!canRedo()) return false;
    apply(store, m_steps[m_next], true);
    ++m_next;
    return true;
}

void UndoStack::clear() {
    m_steps.clear();
    m_next = 0;
    // An empty history counts as the saved state at index 0.
    m_clean = 0;
    m_bytes = 0;
}

void UndoStack::markClean() {
    closeMerge();
    m_clean = static_cast<long long>(m_next);
}

void UndoStack::loseClean() {
    m_clean = -1;
}

bool UndoStack::isClean() const {
    if (m_clean < 0) return false;
    const std::size_t clean = static_cast<std::size_t>(m_clean);
    // The steps between the saved index and now, in either direction; the state is clean when none
    // of them touched a saved slot. With clean 2 and next 4, steps 2 and 3 are checked.
    const std::size_t lo = std::min(clean, m_next), hi = std::max(clean, m_next);
    for (std::size_t i = lo; i < hi; ++i)
        if (m_steps[i].fileChange) return false;
    return true;
}

} // namespace zyr
