#pragma once
// The in-memory data set of one receiver: ten channel banks, the Dummy bank, the search
// ranges and the custom bandplan, plus the side records that travel with the channels.
// Everything is held as short 8-bit (ISO-8859-1) texts, exactly as the MEM file and the
// value tables spell them; typed helpers do arithmetic at the edges.

#include <array>
#include <string>
#include <vector>

namespace zyr {

/// Field indexes of a channel row.
enum Field : int {
    FNumber = 0,
    FFrequency = 1,
    FTag = 2,
    FTrunk = 3,
    FRecord = 4,
    FDelayTime = 5,
    FRecordOutput = 6,
    FBeepAlert = 7,
    FPlDpl = 8,
    FLockOut = 9,
    FAttenuator = 10,
    FMode = 11,
    FStep = 12,
    FComments = 13,
};

constexpr int kFieldCount = 14;
constexpr int kBankCount = 13;    // 0..9 channel banks, 10 Dummy, 11 search ranges, 12 bandplan
constexpr int kRowCount = 112;    // rows 0..111; channel rows are 1..100
constexpr int kChannelBanks = 10; // banks the receiver has
constexpr int kDummyBank = 10;
constexpr int kSearchBank = 11;
constexpr int kBandplanBank = 12;
constexpr int kRowsPerBank = 100;
constexpr int kTrunkIdRows = 111; // 0..99 ten lists, 100..109 Dummy list, 110 swap row
constexpr int kTrunkIdFields = 5;

/// One channel row: fields 0..13 as texts (see `Field`).
using ChannelRecord = std::array<std::string, kFieldCount>;

/// `ChannelNumber` of bank index b (0..10) and row r (1..100).
constexpr int channelNumber(int bank, int row) {
    return bank * 100 + row;
}
/// Bank index of a channel number 1..1100.
constexpr int bankOfChannel(int ch) {
    return (ch - 1) / 100;
}
/// Row of a channel number 1..1100.
constexpr int rowOfChannel(int ch) {
    return ch - 100 * bankOfChannel(ch);
}

/// Fields 1..12 of rows 1..100 of one bank (index 0 unused), kept by commands for Undo.
struct UndoSnapshot {
    int bank = -1; // bank the snapshot was taken of; -1 = none
    std::array<ChannelRecord, kRowsPerBank + 1> rows{};
};

class BankStore {
public:
    BankStore();

    ChannelRecord& row(int bank, int r) { return m_cells[bank][r]; }
    const ChannelRecord& row(int bank, int r) const { return m_cells[bank][r]; }
    std::string& cell(int bank, int r, int field) { return m_cells[bank][r][field]; }
    const std::string& cell(int bank, int r, int field) const { return m_cells[bank][r][field]; }

    /// Program start: every cell of banks 0..12 empty, side records at their start defaults
    /// (ID list names "Bank n List m", priority channels bank*100+1, start bank tags).
    void clearForStart();

    /// File > New after the unsaved-data question: rows 0..100 of banks 0..11 get field 0 "",
    /// field 1 "0", fields 2..13 a blank; trunk, ID, search and FIPS records cleared, trunk
    /// types "0", active banks 0, priority channels reset, file name "Untitled", dirty cleared.
    /// Bank tags become "Bank 1".."Bank 10","Dummy","Search" only when `clearTags`.
    void resetForNew(bool clearTags);

    /// Clears banks 0..11 rows 0..100 as Load does (field 1 "0", the others empty).
    void clearChannelBanksForLoad();

    /// True when the row's frequency reads as 0 (empty channel).
    bool isEmptyRow(int bank, int r) const;

    // ---- side records --------------------------------------------------------------
    std::array<std::string, 12> bankTags; // 0..9 banks, 10 Dummy, 11 search
    std::array<std::array<std::array<std::string, kTrunkIdFields>, kTrunkIdRows>, kChannelBanks>
        trunkIdTable{};
    std::array<std::array<std::string, 10>, kChannelBanks> idListNames{};
    std::array<std::array<std::string, 10>, kChannelBanks> trunkSystemInfo{};
    std::array<std::string, kChannelBanks> trunkType{}; // one character each, "0" default
    std::array<std::array<std::array<std::string, 8>, 3>, kChannelBanks> trunkBankSettings{};
    std::array<std::array<std::string, 10>, 10> searchBankData{};
    std::array<int, 10> activeScanBanks{};
    std::array<int, 10> activeSearchBanks{};
    std::array<std::string, 16> fipsCodes{};
    std::array<int, kChannelBanks> priorityChannels{};

    // ---- other state ---------------------------------------------------------------
    bool dirty = false; // `DirtyFlag`
    std::string fileName = "Untitled";
    int currentBank = 0; // 0..10 for channel banks
    UndoSnapshot undo;

    /// Start defaults of the bank tags: "Bank: 1".."Bank: 10", "Dummy", "Search".
    static std::array<std::string, 12> startBankTags();
    /// Tags after File > New with "cleartag" = 1: "Bank 1".."Bank 10", "Dummy", "Search".
    static std::array<std::string, 12> clearedBankTags();

    void setDefaultIdListNames();
    void setDefaultPriorityChannels();

    /// Copies fields 1..12 of rows 1..100 of `bank` into the Undo snapshot.
    void takeSnapshot(int bank);
    /// Restores fields 0..12 of rows 1..100 of the snapshot's bank. False when none.
    bool restoreSnapshot();

private:
    std::vector<std::array<ChannelRecord, kRowCount>> m_cells;
};

} // namespace zyr
