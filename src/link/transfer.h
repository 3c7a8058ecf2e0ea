#pragma once
// What the read and send pipelines share: the user's selection (option, bank, range, data
// sets), the settings that steer a transfer, the window's transfer state (receiver trunk
// types and bank names as read), the opening sequence, the model check, and
// `TransferJob`, which runs one sequence at a time on a transport and reports its outcome.
// The window `zyrcomm8` and zyr250-cli drive the same job.

#include <array>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "link/commands.h"
#include "link/task.h"
#include "link/transport.h"
#include "store/bankstore.h"
#include "store/receivermodel.h"

namespace zyr {

/// "All Banks", "Single Bank:", "Channel Range:" (or none chosen yet).
enum class TransferOption { None, AllBanks, SingleBank, ChannelRange };

/// What the user chose in the transfer window.
struct TransferSelection {
    TransferOption option = TransferOption::None;
    int bank = -1;                  // 0..9 for "Single Bank:", -1 = none selected
    std::string rangeStart = "1";   // "Start:"
    std::string rangeEnd = "1000";  // "End:"
    bool frequencies = true;        // "Frequencies"
    bool trunkIds = false;          // "Trunk Id's"
    bool trunkBankSettings = false; // "Trunk Bank Settings"
    bool searchEvents = false;      // "Search Events"
    bool merge = false;             // "Merge Data" (read only)
    bool changedOnly = false;       // "Send changed channels only" (send only)
};

struct ChannelSpan {
    int first = 1;
    int last = 1000;
    bool operator==(const ChannelSpan&) const = default;
};

/// Channels of the selection: 1..1000, one bank, or "Start:".."End:" clamped to 1..1000 and
/// swapped when reversed.
ChannelSpan channelSpan(const TransferSelection& sel);
/// Banks of the selection (first, last); Channel Range covers the banks of its channels.
std::pair<int, int> bankSpan(const TransferSelection& sel);
/// A "Channel Range:" typed the wrong way round: the range as typed (clamped to 1..1000),
/// which the transfer takes swapped; nullopt when it is in order or no range is chosen.
std::optional<std::pair<int, int>> reversedChannelRange(const TransferSelection& sel);

/// The question before a read over a table with unsaved changes, naming what the read
/// replaces: the whole table for "All Banks" ("This will clear your table." ...); for one bank
/// or a channel range its channels and whatever else the ticked data sets and
/// `readsBankTags` ("Read memory bank tags from scanner when reading data.") replace. Empty
/// when the selection is not complete (the read itself then says what is missing).
std::string readQuestion(const TransferSelection& sel, bool readsBankTags);

/// The settings that steer a transfer (setup.ini and the build option).
struct TransferSettings {
    bool synctagsr = true; // "Read memory bank tags from scanner when reading data."
    bool synctagst = true; // "Send memory bank tags to scanner when sending data."
    bool linkbank = false; // "Upload Active Bank settings"
    bool expert = false;   // no confirmations
    bool delid = true;     // "Delete Empty Trunk Id's during upload"
    bool textra = false;   // "Read/Send Record from trunk id's "
    int option8 = 0;       // 1 = never set a bank's trunk type before its channels
    int option10 = 0;
    bool advancedUpload = false;     // "9khz": keyed frequency entry for every channel
    bool autoAdvancedUpload = false; // "option2": keyed entry when the step is not native
    bool ubc3300Support = false;     // build option: accept a UBC3300
};

/// Process-wide link state that outlives one transfer window.
struct LinkState {
    bool singleBankDownload = false;      // last channel download covered one bank
    bool singleBankTrunkDownload = false; // last trunk download covered one bank
};

/// A yes/no question (error icon) the window asks; `beep` before it.
struct LinkQuestion {
    std::string text;
    bool beep = false;
};

class TransferJob;
struct TransferResult;

/// Everything a stage works with.
struct TransferContext {
    Transport& link;
    BankStore& store;
    TransferSettings settings;
    LinkState& state;
    ReceiverModel model = ReceiverModel::BC296D;
    TransferSelection sel;

    // window state
    std::array<std::optional<std::string>, kChannelBanks> receiverTrunkType{}; // as read
    std::array<std::string, kChannelBanks> receiverBankNames{};
    bool namesRead = false;
    std::string modelReply; // last "SI" reply of the model check
    bool modelChanged = false;

    std::function<void(const LinkQuestion&, std::function<void(bool)>)> ask;
    std::function<void()> beep;
    TransferResult* result = nullptr; // where a run reports more than its outcome

    Family family() const { return familyOf(model); }
    int delay1() const { return link.delay1(); }
    int linkDelay() const { return link.linkDelay(); }
    /// Asks the user (answers yes when nobody is there to ask).
    Task<bool> confirm(const LinkQuestion& q);
    /// Shows a message box with the error icon.
    void error(const std::string& text) const;
    void info(const std::string& text) const;
};

/// A data-set stage of a transfer (trunk IDs, trunk bank settings, search events). The
/// frequencies stage is built in; the others are registered by their subsystems.
using TransferStage = std::function<Task<void>(TransferContext&)>;
struct TransferStages {
    TransferStage readTrunkIds, readTrunkBankSettings, readSearchEvents;
    TransferStage sendTrunkBankSettings, sendTrunkIds, sendSearchEvents;
};
/// The stages known to this program (empty members are skipped).
TransferStages& transferStages();

// ---- sequences shared by reading and sending ---------------------------------------------

/// Opening on load: open the port (message when unavailable), flush, events off, `delay1`,
/// the leave key, "MA001", "IDF", "CDF", "QUF", "MA001" each followed by `delay1`, flush,
/// "VR", "SI"; the "SI" reply goes to version.ini and selects the family.
Task<void> openingSequence(TransferContext& c);
/// Reads the receiver's bank tags ("TA B"), status texts included. True when all ten came.
Task<bool> readBankNames(TransferContext& c);
/// Reads the receiver's trunk types ("TB") into `receiverTrunkType`; in the read window
/// (`replaceStore`) they also replace the store's `TrunkType`.
Task<bool> readTrunkTypes(TransferContext& c, bool replaceStore);
/// The model check on a bare line: events off, the port-busy message (its second line
/// `portBusyLine2`) when the port is closed, flush, "SI" twice with 0.3 s waits, read. The
/// model named in the reply (a UBC3300 only with `ubc3300Support`); the reply in `reply`.
Task<std::optional<ReceiverModel>> probeModel(Transport& t, bool ubc3300Support,
                                              const char* portBusyLine2,
                                              std::string* reply = nullptr);
/// "SI" twice with 0.3 s waits; sets `model` or shows `noScannerText`. False: no scanner.
Task<bool> modelCheck(TransferContext& c, const char* noScannerText);
/// Bank names read by the window replace the store's bank tags 1..10 (empty -> blank)
/// when the setting asks for it; called when the read window closes.
void applyReadBankNames(TransferContext& c);

/// How a job ended.
enum class TransferOutcome { Done, Refused, Stopped, Failed };

struct TransferResult {
    TransferOutcome outcome = TransferOutcome::Done;
    std::string message;           // the message shown for Refused/Failed
    std::vector<int> notTaken;     // changed-only send: channels whose read-back differed
    std::vector<int> sentChannels; // changed-only send: channels sent
    bool fullSendFallback = false; // changed-only send fell back to the whole selection
};

/// Thrown by a stage that ends the transfer with a message already shown (validation,
/// "No" to a question).
struct TransferRefused : std::runtime_error {
    explicit TransferRefused(std::string msg) : std::runtime_error(std::move(msg)) {}
};

/// Runs one sequence at a time over a transport; owns the context.
class TransferJob {
public:
    TransferJob(SerialPort& port, Clock& clock, BankStore& store, LinkSettings link,
                TransferSettings settings, LinkState& state, ReceiverModel model);
    ~TransferJob();
    TransferJob(const TransferJob&) = delete;
    TransferJob& operator=(const TransferJob&) = delete;

    Transport& transport() { return m_link; }
    TransferContext& context() { return m_ctx; }
    bool running() const { return m_running; }
    const TransferResult& result() const { return m_result; }

    using Done = std::function<void(const TransferResult&)>;
    /// Starts the sequence `make` builds from the context, unless one is running. `make` is
    /// kept until the sequence ends, so a capturing coroutine lambda is safe.
    bool start(std::function<Task<void>(TransferContext&)> make, Done done);
    /// STOP.
    void stop();

private:
    Transport m_link;
    TransferContext m_ctx;
    TransferResult m_result;
    std::function<Task<void>(TransferContext&)> m_make;
    bool m_running = false;
    std::shared_ptr<bool> m_alive;
};

// ---- the window's activation and the data runs (readpipeline / sendpipeline) -------------

/// Activation of the transfer window: opening sequence, bank names (read window only) and
/// trunk types.
Task<void> activateReadWindow(TransferContext& c);
Task<void> activateSendWindow(TransferContext& c);

/// Three-digit channel box text.
std::string channelBoxText(int ch);

} // namespace zyr
