#pragma once
// The activity log of Virtual Control: every new hit the receiver shows (a frequency, a
// trunk talkgroup, a CTCSS or DCS subtone) becomes one comma-separated line in the History
// (100 rows, newest first) and, when a log file is open, on disk at once. After a logged hit
// it can lock the hit out or resume the receiver.

#include <array>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "store/receivermodel.h"
#include "vc/receiverview.h"

namespace zyr {
class BankStore;
}

namespace zyr::vc {

constexpr int kHistoryRows = 100;
constexpr int kHistoryColumns = 10;
using HistoryRow = std::array<std::string, kHistoryColumns>;

/// Grid headers of columns 0..8 (column 9, the date, is not shown).
extern const std::array<const char*, 9> kHistoryHeaders;

struct LogOptions {
    bool onlyNew = false;            // "Only Log new frequencies / trunk id's"
    bool lockoutTrunkSearch = false; // "Auto Lockout after logged:" "in Trunk ID search mode"
    bool lockoutSearch = false;      // "Auto Lockout after logged:" "in Search mode"
    bool resumeTrunkSearch = false;  // "Auto Resume after logged:" "in Trunk ID search mode"
    bool resumeSearch = false;       // "Auto Resume after logged:" "in Search mode"
};

/// Time of day and date as the log writes them.
struct LogTime {
    std::string time; // "14:03:27"
    std::string date; // "2026-12-13"
};
/// The local time now.
LogTime logTimeNow();

class HitLog {
public:
    explicit HitLog(ReceiverModel model = ReceiverModel::BC250D) : m_model(model) {}
    ~HitLog();
    HitLog(const HitLog&) = delete;
    HitLog& operator=(const HitLog&) = delete;

    void setModel(ReceiverModel m) { m_model = m; }
    ReceiverModel model() const { return m_model; }
    void setOptions(const LogOptions& o) { m_options = o; }
    const LogOptions& options() const { return m_options; }
    /// The ID table for the tag look-up (may be null).
    void setStore(const BankStore* store) { m_store = store; }
    const BankStore* store() const { return m_store; }
    /// Key commands after a logged hit ("KEY06", "KEY00").
    void setKeySender(std::function<void(std::string_view)> fn) { m_sendKey = std::move(fn); }
    /// Called with every line added to the History.
    void setLineHandler(std::function<void(const std::string&)> fn) { m_onLine = std::move(fn); }

    /// What ticking "Log History Data to disk:" does to a log file that is already there.
    enum class Existing { Replace, Append };
    /// "Log History Data to disk:" ticked: creates the file (or, with `Append`, goes on at its
    /// end) and writes the notice line that opens a run of logging. False with `error` set
    /// when the file cannot be opened.
    bool openLogFile(const std::filesystem::path& path, std::string* error = nullptr,
                     Existing existing = Existing::Replace);
    void closeLogFile();
    bool logFileOpen() const { return m_file != nullptr; }
    /// False once an append failed (the History keeps the lines).
    bool logFileHealthy() const { return m_fileOk; }

    /// The producer, every 500 ms: frequency, trunk and subtone hits of the view.
    void check(const ReceiverView& v, const LogTime& t);
    /// The receiver sweeps again: the last ID and the subtones logged are forgotten.
    void sweep();
    /// "Clear History": the table and the per-bank lists of logged entries.
    void clearHistory();

    /// Splits the line into row 1 of the History (and the log file when open).
    void addLine(const std::string& line);
    const std::deque<HistoryRow>& history() const { return m_history; }
    /// "Save current history": first line, then one line per row (each column + ",").
    bool saveHistory(const std::filesystem::path& path, std::string* error = nullptr) const;

    /// The tag of the talkgroup being shown, from the ID table ("" when none).
    const std::string& trunkTag() const { return m_trunkTag; }

private:
    void frequencyHit(const ReceiverView& v, const LogTime& t);
    void trunkHit(const ReceiverView& v, const LogTime& t);
    void subtoneHit(const ReceiverView& v, const LogTime& t);
    void lookUpTrunkTag(const ReceiverView& v);
    bool inBankList(int bank, const std::string& entry) const;
    void addToBankList(int bank, const std::string& entry);
    void key(std::string_view k) {
        if (m_sendKey) m_sendKey(k);
    }

    ReceiverModel m_model;
    LogOptions m_options;
    const BankStore* m_store = nullptr;
    std::function<void(std::string_view)> m_sendKey;
    std::function<void(const std::string&)> m_onLine;

    std::deque<HistoryRow> m_history;
    std::string m_lastFrequency;
    std::string m_lastId;
    std::string m_subtones; // "*"-separated
    std::array<std::string, 11> m_bankLists{};
    std::string m_trunkTag;

    std::FILE* m_file = nullptr;
    bool m_fileOk = true;
};

} // namespace zyr::vc
