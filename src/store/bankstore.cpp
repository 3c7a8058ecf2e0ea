/*
 * Sets up and resets the thirteen banks of channel rows and the side records, and keeps an Undo
 * copy of one bank. The constructor sizes the cell storage to kBankCount banks of kRowCount rows
 * before clearForStart fills it. resetForNew and clearChannelBanksForLoad later reset only banks
 * 0..11, rows 0..100, and leave the bandplan bank and rows 101..111 as they were. takeSnapshot and
 * restoreSnapshot share the undo member, and a restore does something only after a snapshot has
 * been taken.
 */
#include "store/bankstore.h"

#include "store/frequency.h"

namespace zyr {

// m_cells must hold all kBankCount banks before clearForStart runs, because it walks whatever
// banks exist.
BankStore::BankStore() : m_cells(kBankCount) {
    clearForStart();
}

// These tags carry a colon ("Bank: 3"); clearedBankTags gives "Bank 3".
std::array<std::string, 12> BankStore::startBankTags() {
    std::array<std::string, 12> t;
    for (int i = 0; i < 10; ++i)
        t[i] = "Bank: " + std::to_string(i + 1);
    t[10] = "Dummy";
    t[11] = "Search";
    return t;
}

std::array<std::string, 12> BankStore::clearedBankTags() {
    std::array<std::string, 12> t;
    for (int i = 0; i < 10; ++i)
        t[i] = "Bank " + std::to_string(i + 1);
    t[10] = "Dummy";
    t[11] = "Search";
    return t;
}

// Example: bank index 2 with list index 0 gives "Bank 3 List 1".
void BankStore::setDefaultIdListNames() {
    for (int b = 0; b < kChannelBanks; ++b)
        for (int l = 0; l < 10; ++l)
            idListNames[b][l] = "Bank " + std::to_string(b + 1) + " List " + std::to_string(l + 1);
}

// Each bank's priority channel is its first channel, channelNumber(b, 1), so index 3 gives 301.
void BankStore::setDefaultPriorityChannels() {
    for (int b = 0; b < kChannelBanks; ++b)
        priorityChannels[b] = b * 100 + 1;
}

// Unlike resetForNew, this empties every bank, including the bandplan bank and rows above 100.
// Frequencies become "" rather than "0", and currentBank and the bank tags are reset as well.
void BankStore::clearForStart() {
    for (auto& bank : m_cells)
        for (auto& r : bank)
            for (auto& f : r)
                f.clear();
    bankTags = startBankTags();
    for (auto& b : trunkIdTable)
        for (auto& r : b)
            for (auto& f : r)
                f.clear();
    setDefaultIdListNames();
    for (auto& b : trunkSystemInfo)
        for (auto& f : b)
            f.clear();
    trunkType.fill("0");
    for (auto& b : trunkBankSettings)
        for (auto& k : b)
            for (auto& f : k)
                f.clear();
    for (auto& s : searchBankData)
        for (auto& f : s)
            f.clear();
    activeScanBanks.fill(0);
    activeSearchBanks.fill(0);
    for (auto& f : fipsCodes)
        f.clear();
    setDefaultPriorityChannels();
    dirty = false;
    fileName = "Untitled";
    currentBank = 0;
    undo = UndoSnapshot{};
}

// ID list names become empty here, not the "Bank n List m" defaults of clearForStart, and
// currentBank is left as it is.
void BankStore::resetForNew(bool clearTags) {
    for (int b = 0; b <= kSearchBank; ++b)
        for (int r = 0; r <= 100; ++r) {
            auto& row = m_cells[b][r];
            row[FNumber].clear();
            row[FFrequency] = "0";
            for (int f = FTag; f < kFieldCount; ++f)
                row[f] = " ";
        }
    for (auto& b : trunkIdTable)
        for (auto& r : b)
            for (auto& f : r)
                f.clear();
    for (auto& b : idListNames)
        for (auto& f : b)
            f.clear();
    for (auto& b : trunkSystemInfo)
        for (auto& f : b)
            f.clear();
    trunkType.fill("0");
    for (auto& b : trunkBankSettings)
        for (auto& k : b)
            for (auto& f : k)
                f.clear();
    for (auto& s : searchBankData)
        for (auto& f : s)
            f.clear();
    activeScanBanks.fill(0);
    activeSearchBanks.fill(0);
    for (auto& f : fipsCodes)
        f.clear();
    setDefaultPriorityChannels();
    fileName = "Untitled";
    dirty = false;
    undo = UndoSnapshot{};
    if (clearTags) bankTags = clearedBankTags();
}

// Side records, the bandplan bank and rows above 100 are left untouched.
void BankStore::clearChannelBanksForLoad() {
    for (int b = 0; b <= kSearchBank; ++b)
        for (int r = 0; r <= 100; ++r) {
            auto& row = m_cells[b][r];
            for (auto& f : row)
                f.clear();
            row[FFrequency] = "0";
        }
}

// The test reads the value, so any frequency text that frequencyValue reads as 0 counts as empty,
// not only "0".
bool BankStore::isEmptyRow(int bank, int r) const {
    return frequencyValue(m_cells[bank][r][FFrequency]) == 0;
}

// Copies fields 0..12 (Number through Step), so Comments is not kept. A bank outside 0..10 leaves
// the previous snapshot in place.
void BankStore::takeSnapshot(int bank) {
    if (bank < 0 || bank > kDummyBank) return;
    undo.bank = bank;
    for (int r = 1; r <= kRowsPerBank; ++r)
        for (int f = FNumber; f <= FStep; ++f)
            undo.rows[r][f] = m_cells[bank][r][f];
}

// The snapshot is not cleared, so a second call restores the same rows again.
bool BankStore::restoreSnapshot() {
    if (undo.bank < 0) return false;
    for (int r = 1; r <= kRowsPerBank; ++r)
        for (int f = FNumber; f <= FStep; ++f)
            m_cells[undo.bank][r][f] = undo.rows[r][f];
    return true;
}

} // namespace zyr
