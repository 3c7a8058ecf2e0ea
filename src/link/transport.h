#pragma once
// The serial transport of the scanner link: link settings and delays, framing with CR LF,
// reply collection up to CR, the 2 s line time-out, the 1 s watchdog with its retries and
// line reset, STOP, `ExpectedReply`, the pause routine and the transfer logs. Everything
// runs on the owner's thread over a SerialPort and a Clock; waits are coroutine suspensions
// on the clock, never a blocking sleep or a nested event loop.

#include <coroutine>
#include <cstdint>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "link/task.h"
#include "platform/clock.h"
#include "platform/serialport.h"

namespace zyr {

/// Port, speed, USB flag and the link delays (`delay1`..`delay3`).
struct LinkSettings {
    int port = 1;             // 1..19, COM port number
    std::string device = {};  // device path or "sim:MODEL"; when set it wins over `port`
    int baud = 19200;         // 4800, 9600, 19200, 38400, 57600
    bool usbc = false;        // "Enable extra delay (option for USB)"
    int delay1 = 100;         // ms, 19200 baud and above; 25..1000
    int delay2 = 200;         // ms, 9600 baud; 100..1000
    int delay3 = 400;         // ms, 4800 baud; 200..1000
    bool paceByReply = false; // "pace=reply": next command as soon as the reply is complete

    /// Delays clamped to their ranges, then the USB forcing (200/200/400), baud one of the
    /// five speeds (19200 otherwise), port 1..19.
    LinkSettings normalised() const;
    /// The link delay chosen by baud: 4800 -> delay3, 9600 -> delay2, else delay1.
    int linkDelay() const;
    /// "19200,n,8,1" style settings text.
    std::string settingsString() const;
    /// The device to open: `device` when set, else the platform name of port n.
    std::string deviceName() const;
};

/// Platform device name of COM port n ("COMn" on Windows, "/dev/ttySn-1" elsewhere).
std::string portDeviceName(int port);

/// A modal message the window shows (the command line prints it).
struct LinkMessage {
    enum class Icon { Information, Error, Exclamation };
    std::string text;
    std::string title;
    Icon icon = Icon::Information;
};

/// What the transport and the pipelines show. Every member has a harmless default.
struct LinkObserver {
    std::function<void(const std::string&)> status;     // status line
    std::function<void(const std::string&)> dataBox;    // "Data:" box
    std::function<void(const std::string&)> channelBox; // channel / ID slot box
    std::function<void(int)> progress;                  // 0..100
    std::function<void(const LinkMessage&)> message;    // message box
    std::function<void(bool)> busy;                     // hourglass cursor on/off
};

/// Thrown into a waiting sequence when STOP was performed (by the user or after a fatal
/// error); the sequence unwinds without touching the store any further.
struct TransferStopped : std::runtime_error {
    TransferStopped() : std::runtime_error("stopped") {}
};

/// Thrown by an event-driven exchange whose reply did not come within the watchdog time,
/// or that the receiver refused ("ERR"); either way the exchange is tried again.
struct ReplyLost : std::runtime_error {
    ReplyLost() : std::runtime_error("reply lost") {}
};

/// Thrown instead of ReplyLost when the receiver answered "ERR" (or "NG"): a retry too,
/// but one that a line reset cannot mend, so a caller may give up on the item sooner.
struct ReplyRefused : ReplyLost {
    std::string command;
    explicit ReplyRefused(std::string cmd) : command(std::move(cmd)) {}
};

/// How the commands of a transfer are spaced: by the fixed link delay, or as soon as the
/// complete reply to the last one is in (until the first retry, then fixed again).
enum class Pacing { Fixed, Reply };

class Transport {
public:
    static constexpr int kWatchdogMs = 1000;
    static constexpr int kLineTimeoutMs = 2000;
    static constexpr int kMaxRetries = 10;
    static constexpr int kMaxPauseMs = 5000;
    static constexpr int kDiscard = 15;           // `ExpectedReply` that throws late replies away
    static constexpr int kExchangeAttempts = 3;   // a synchronous exchange: first try + 2 retries
    static constexpr int kPollMs = 20;            // listening for a reply past its fixed wait
    static constexpr int kReopenFirstMs = 250;    // back-off when the port has gone away ...
    static constexpr int kReopenMaxMs = 2000;     // ... doubling up to this ...
    static constexpr int kReopenGiveUpMs = 20000; // ... for at most this long

    Transport(SerialPort& port, Clock& clock, LinkSettings settings = {});
    ~Transport();
    Transport(const Transport&) = delete;
    Transport& operator=(const Transport&) = delete;

    // ---- settings and state -------------------------------------------------------------
    const LinkSettings& settings() const { return m_settings; }
    /// Sets `delay1` (the "Delay:" slider); later per-step waits use the new value.
    void setDelay1(int ms);
    int delay1() const { return m_settings.delay1; }
    int linkDelay() const { return m_settings.linkDelay(); }
    int expectedReply() const { return m_expected; }
    void setExpectedReply(int code) { m_expected = code; }
    int retryCount() const { return m_retries; }
    void resetRetries() { m_retries = 0; }
    /// Every retry of this transfer (lost replies and repeated exchanges), for its summary.
    int retriesTotal() const { return m_retriesTotal; }
    bool stopped() const { return m_stopped; }
    /// Clears the stop flag (and what the last transfer could not transfer) before a new
    /// transfer.
    void arm() {
        m_stopped = false;
        m_notTransferred.clear();
        m_paceFallback = false;
        m_retriesTotal = 0;
    }

    // ---- pacing -------------------------------------------------------------------------
    void setPacing(Pacing p) { m_pacing = p; }
    Pacing pacing() const { return m_pacing; }
    /// True while commands go out as soon as the last reply is complete (reply pacing and no
    /// retry yet in this transfer).
    bool replyPaced() const { return m_pacing == Pacing::Reply && !m_paceFallback; }
    /// The per-step wait of a transfer: `ms` with fixed pacing, none while reply-paced.
    struct WaitAwaiter;
    WaitAwaiter paceWait(int ms);

    // ---- what a transfer could not transfer ----------------------------------------------
    /// Names what the transfer is working on ("channel 17 to 100", "trunk settings of bank
    /// 3"); a failure message names it.
    void setContext(std::string what);
    const std::string& context() const { return m_context; }
    /// Records a setting or item that was not transferred (the transfer goes on and ends as
    /// a reported failure).
    void noteNotTransferred(const std::string& what);
    const std::vector<std::string>& notTransferred() const { return m_notTransferred; }
    /// The "SI" reply of the receiver the transfer works with; after the port has gone
    /// away and come back, the receiver must answer the same before anything is written.
    void setIdentity(std::string siReply);
    const std::string& identity() const { return m_identity; }
    /// True after a write failed because the device went away (until it is reopened).
    bool portLost() const { return m_portLost; }
    LinkObserver& observer() { return m_obs; }
    SerialPort& port() { return m_port; }
    Clock& clock() { return m_clock; }

    // ---- port ---------------------------------------------------------------------------
    /// Opens the port with the settings. Shows the unavailable-port message on failure
    /// (when `report`) and leaves the port closed.
    PortError open(bool report = true);
    void close();
    bool isOpen() const { return m_port.isOpen(); }

    // ---- primitives ---------------------------------------------------------------------
    /// Writes `cmd` followed by CR LF. A closed port swallows the command.
    void send(std::string_view cmd);
    /// Reads the input buffer and throws it away.
    void flush();
    /// Everything pending in the port (the receive events must be off).
    std::string readAll();
    /// Receive notifications on or off; data that arrives while off waits in the port.
    void setReceiveEvents(bool on);

    struct LineAwaiter;
    /// The pause routine: a non-positive time returns at once, more than 5 s is cut to 5 s.
    /// Throws TransferStopped when STOP comes during or before the wait.
    WaitAwaiter pause(int ms);
    /// A timer wait of exactly `ms` (the per-step timers; not cut).
    WaitAwaiter sleep(int ms);
    /// Event-driven exchange: sets `ExpectedReply`, arms the watchdog, switches receive
    /// events on and sends; resumes with the reply line (CR/LF included). Throws ReplyLost
    /// when the watchdog expires first (the retry bookkeeping is then already done).
    LineAwaiter request(std::string_view cmd, int expectedReply);
    /// Waits for the next reply line without sending and without the watchdog; resumes
    /// with an empty text after `timeoutMs`.
    LineAwaiter nextLine(int timeoutMs);
    /// As `nextLine`, taking only a line that starts with `prefix` (others are logged and
    /// thrown away).
    LineAwaiter nextLineStarting(int timeoutMs, std::string prefix);
    /// As `nextLine`, taking only the reply to `cmd` (sent before) or a refusal.
    LineAwaiter nextReplyTo(std::string cmd, int timeoutMs);
    /// Synchronous exchange: events off, flush, send, wait `waitMs`, read; returns the reply
    /// line that belongs to `cmd` (other lines are logged and thrown away). When it has not
    /// come within `waitMs` it is waited for up to the watchdog time; a reply that does not
    /// come or "ERR" is tried again (`kExchangeAttempts` in all), then the exchange is noted
    /// as not transferred (as `what`, or the command's own description when empty) and
    /// returns an empty text. "LCD" returns its four lines.
    Task<std::string> exchange(const std::string& cmd, int waitMs, std::string what = {});
    /// A command whose answer the receiver gives as it likes (some models refuse it): sent,
    /// `waitMs` waited, then its own reply or refusal is taken off the line (up to the
    /// watchdog time) so that it cannot pass for the next command's. Neither is retried.
    /// True when the receiver answered at all (refusals included).
    Task<bool> sendTolerant(const std::string& cmd, int waitMs);
    /// The reply to `cmd` in `buffer` (complete lines only), or nothing; `refused` when the
    /// receiver said "ERR". Lines that belong to something else are logged.
    std::optional<std::string> takeReply(std::string_view cmd, const std::string& buffer,
                                         bool* refused = nullptr);
    /// Waits (up to the watchdog time after a command went out, `alreadyMs` of it spent)
    /// until `buffer` plus what arrives holds the reply to `cmd`; reads with events off.
    Task<std::optional<std::string>> awaitReply(std::string cmd, std::string buffer, int alreadyMs);
    /// The listening both of the above do: the reply, or nothing at once when the receiver
    /// refused (`*refused` set) or at the watchdog time.
    Task<std::optional<std::string>> listenForReply(std::string cmd, std::string buffer,
                                                    int alreadyMs, bool* refused);
    /// After the port went away: reopens it with a back-off (not a busy loop) and checks
    /// that the same receiver answers before anything more is written. Throws
    /// TransferStopped (with the failure shown) when it does not come back or another
    /// receiver answers.
    Task<void> reconnect();
    /// After a lost reply: at the 10th retry shows the time-out message, closes the port
    /// and stops (throws TransferStopped); otherwise resets the line (close, reopen, CR LF,
    /// 0.2 s, CR LF, 0.2 s, flush, events on).
    Task<void> recoverLostReply();

    /// Waits for something the user answers (a question box); `ask` gets the function to
    /// call with the answer. Throws TransferStopped when STOP comes first.
    struct AskAwaiter;
    AskAwaiter askUser(std::function<void(std::function<void(bool)>)> ask);

    /// STOP: stop flag, receive events off, logs closed, retries reset, watchdog and timers
    /// stopped, port closed and reopened so that the line starts clean. A sequence waiting
    /// on this transport resumes at once with TransferStopped.
    void stop();
    /// STOP after a fatal error whose message has been shown; the port stays closed when
    /// `keepClosed`.
    void fail(const LinkMessage& msg, bool keepClosed = false);
    /// The message of the failure that stopped the last transfer (empty text when none).
    const LinkMessage& failure() const { return m_failure; }
    void clearFailure() { m_failure = {}; }

    // ---- transfer logs (program folder) --------------------------------------------------
    void openLog(const std::string& fileName); // "rxdat.txt", "txlog.txt", "TRUNCK.TXT"
    void log(std::string_view line);
    void closeLog();

    // ---- UI helpers ---------------------------------------------------------------------
    void showStatus(const std::string& s) const;
    void showData(const std::string& s) const;
    void showChannel(const std::string& s) const;
    void showProgress(int p) const;
    void showMessage(const LinkMessage& m) const;
    void setBusy(bool b) const;

    // ---- awaiters (used through pause/sleep/request/nextLine) ----------------------------
    struct WaitAwaiter {
        Transport* t;
        int ms;
        bool await_ready() const;
        bool await_suspend(std::coroutine_handle<> h);
        void await_resume() const;
        ~WaitAwaiter();
    };
    struct LineAwaiter {
        Transport* t;
        std::string cmd;
        int code;
        int timeoutMs;            // 0 = watchdog exchange with `cmd`
        std::string prefix = {};  // nextLineStarting: the start a line must have
        std::string replyTo = {}; // nextReplyTo: the command whose reply is taken
        bool await_ready() const;
        bool await_suspend(std::coroutine_handle<> h);
        std::string await_resume() const;
        ~LineAwaiter();
    };
    struct AskAwaiter {
        Transport* t;
        std::function<void(std::function<void(bool)>)> ask;
        bool await_ready() const;
        bool await_suspend(std::coroutine_handle<> h);
        bool await_resume() const;
        ~AskAwaiter();
    };

private:
    enum class Wake { None, Timer, Line, Lost, Refused, Timeout, Answer, Stopped };
    // Registers the suspending sequence; returns false (resume at once) when it was woken
    // while still setting up its wait (a port that answers within write()).
    void beginSuspend(std::coroutine_handle<> h);
    bool endSuspend();
    void wake(Wake why);
    void stopLine(bool reopen);
    void onReceive();
    void onLineTimeout();
    void onWatchdog();
    void cancelTimer(TimerId& id);
    void dispatchLine(std::string line);
    void discardLine(const std::string& line);
    void markPortLost();
    void armWatchdog();

    SerialPort& m_port;
    Clock& m_clock;
    LinkSettings m_settings;
    LinkObserver m_obs;

    int m_expected = 0;
    int m_retries = 0;
    int m_retriesTotal = 0;
    bool m_stopped = false;
    bool m_events = false;
    LinkMessage m_failure;

    std::string m_rx;                // reply characters gathered so far
    std::deque<std::string> m_lines; // complete lines not yet handed out
    std::string m_matchCmd;          // the request whose reply is awaited (empty = any line)
    std::string m_matchPrefix;       // nextLineStarting: the start the line must have
    bool m_watchdogWait = false;     // the waiting line request runs on the watchdog
    Pacing m_pacing = Pacing::Fixed;
    bool m_paceFallback = false;
    std::string m_context;
    std::string m_lastCmd;
    std::vector<std::string> m_notTransferred;
    std::string m_identity;
    bool m_portLost = false;
    bool m_heldOpen = false; // the port was opened through this transport and not closed
    std::string m_refusedCmd;
    TimerId m_lineTimer = 0;    // 2 s from the first character of a reply
    TimerId m_watchdog = 0;     // 1 s after an event-driven command
    TimerId m_waitTimer = 0;    // pause/sleep and nextLine time-outs
    TimerId m_pendingCheck = 0; // looks at data that arrived while events were off

    // the suspended sequence (at most one at a time)
    std::coroutine_handle<> m_waiter;
    bool m_suspending = false;
    bool m_wantLine = false;
    Wake m_wake = Wake::None;
    std::string m_line;
    bool m_answer = false;
    std::shared_ptr<int> m_askToken;

    std::ofstream m_log;
};

} // namespace zyr
