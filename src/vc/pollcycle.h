#pragma once
// Virtual Control's poll cycle: a tick every 25 ms sends the next short query whenever no
// reply is outstanding, a reader every 50 ms gathers the reply and decodes it into the
// receiver view, and a 1 s watchdog resets the line (at most 20 times, then the
// no-communication state until HOLD). Around it: the auto resume after a squelch has been
// open too long and the resume of encrypted APCO-25 calls.
//
// It borrows a port and a clock for its whole life and never builds its own, so the window,
// the monitor command and the tests (virtual time) all run the same cycle.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/serialport.h"
#include "vc/keypad.h"
#include "vc/receiverview.h"

namespace zyr::vc {

/// Resume of encrypted calls, per mode (setup options enc1..enc4).
struct EncResume {
    bool trunkIdSearch = true; // mode 10
    bool trunkScan = true;     // mode 12
    bool search = true;        // mode 02
    bool scan = true;          // mode 00
};

struct PollSettings {
    std::string device;
    int baud = 19200;
    int linkDelayMs = 100;     // pause after each opening command
    bool retryForever = false; // vfo.ini option12
    bool autoResume = false;   // "Auto Resume after:"
    int autoResumeSeconds = 5; // 1, 2, 5, 10 or 60
    EncResume enc;
};

enum class PollEvent {
    Display,         // a display reply was decoded
    Reply,           // another poll reply was decoded (lastState() tells which)
    Sweep,           // the receiver sweeps again: memories of the last hit are stale
    Status,          // statusLine() changed
    Retry,           // the watchdog fired and the line is being reset
    NoCommunication, // the retries are used up; polling stopped
    Restarted,       // polling (re)started
    PortInUse,       // the port did not open because another program holds it
};

constexpr const char* kNoCommMessage =
    "No communication, check baudrate, comsettings. Press HOLD to try again.";
constexpr const char* kNoCommStatus = "No communication, Press HOLD to try again.";
constexpr const char* kPortInUse = "WARNING: Comport is already used by another application.";

class PollCycle {
public:
    PollCycle(SerialPort& port, Clock& clock, PollSettings settings = {});
    ~PollCycle();
    PollCycle(const PollCycle&) = delete;
    PollCycle& operator=(const PollCycle&) = delete;

    void setSettings(const PollSettings& s) { m_settings = s; }
    const PollSettings& settings() const { return m_settings; }
    void setObserver(std::function<void(PollEvent)> fn) { m_observer = std::move(fn); }

    /// Opening: opens the port, sends the connection preamble ("IDF", "CDF", "QUF", "VR",
    /// "SI", each followed by the link delay), keeps the identification reply and then
    /// starts polling. `done` is called once polling runs.
    void open(std::function<void()> done = {});
    /// `resume_polling`: retry count 0, port opened when closed, input discarded, state 0,
    /// every timer running.
    void resumePolling();
    /// `pause_polling`: the line for a key sequence of its own; the tick and watchdog stop.
    void pausePolling();
    /// Closing: every timer stops and the port closes.
    void close();

    /// Writes a key or set command followed by CR LF; nothing when the port is closed.
    void sendCommand(std::string_view command);
    /// Writes the steps with their pauses; with `pause` the poll cycle stops for the
    /// sequence and resumes after it (MODE, a preset search range). `done` follows the end.
    void runSequence(KeySequence steps, bool pause, std::function<void()> done = {});
    /// HOLD: "KEY07", and a fresh start of the line when the retries are nearly used up.
    void pressHold();
    /// Starts the line afresh (HOLD or MANUAL after the no-communication state).
    void restartCommunication();

    const ReceiverView& view() const { return m_view; }
    int pollState() const { return m_pollState; }
    int lastState() const { return m_lastState; }
    bool awaitingReply() const { return m_awaiting; }
    bool fastCycle() const { return m_fast; }
    int retryCount() const { return m_retry; }
    bool polling() const { return m_tickId != 0 || m_resetting; }
    bool noCommunication() const { return m_noComm; }
    const std::string& statusLine() const { return m_status; }
    const std::string& identification() const { return m_identification; }
    /// 0 for BC250D, BC296D, UBC3300; 1 for BC785D, BC796D; -1 before the identification.
    int family() const { return m_family; }
    /// Seconds since the squelch was first seen open in this hold (the auto-resume clock).
    std::optional<int> squelchOpenSeconds() const;
    /// Queries written so far (for benchmarks and tests).
    std::uint64_t queriesSent() const { return m_queries; }

private:
    void notify(PollEvent e);
    void setStatus(std::string s);
    void startTimers();
    void stopTimers();
    void tick();
    void read();
    void handleReply();
    void watchdog();
    void lineReset(int step);
    void autoResumeTick();
    void encryptedTick();
    void encryptedResume();
    void armTick();
    void armReader();
    void armAutoResume();
    void armEncrypted();
    void openPort();
    void openingStep(int step, std::function<void()> done);
    void sequenceStep(std::size_t i, bool pause);

    SerialPort& m_port;
    Clock& m_clock;
    PollSettings m_settings;
    std::function<void(PollEvent)> m_observer;

    ReceiverView m_view;
    int m_pollState = 0;
    int m_lastState = 0;
    bool m_awaiting = false;
    bool m_fast = false;
    int m_retry = 0;
    bool m_noComm = false;
    bool m_resetting = false;
    std::string m_buffer;
    std::string m_status;
    std::string m_identification;
    int m_family = -1;
    std::uint64_t m_queries = 0;

    std::optional<std::int64_t> m_busySinceMs;
    bool m_wasEncrypted = false;
    std::int64_t m_lastEncSendMs = 0;

    KeySequence m_sequence;
    std::function<void()> m_sequenceDone;
    TimerId m_sequenceId = 0;
    TimerId m_tickId = 0, m_readerId = 0, m_watchdogId = 0, m_resetId = 0, m_autoId = 0,
            m_encId = 0, m_openId = 0;
};

/// The next query of the cycle after `state` and the state it leads to.
struct NextQuery {
    const char* query;
    int state;
};
NextQuery nextQuery(int state, bool fastCycle);

/// Model family from the identification reply; -1 when the model is not recognised.
int familyOfIdentification(std::string_view reply);

} // namespace zyr::vc
