/*
 * Runs the query cycle with the receiver over a serial port, driven by one-shot timers on the
 * Clock that re-arm themselves. A 25 ms tick sends the next query whenever no reply is awaited. A
 * 50 ms reader collects bytes until a CR-ended reply is complete and hands it to the decoder
 * chosen by the poll state. A 1 s watchdog per query counts retries and resets the line, and
 * separate timers resume the receiver after long busy spells or encrypted traffic. open runs an
 * identification preamble first, and runSequence sends key steps, optionally with polling paused.
 */
#include "vc/pollcycle.h"

#include <vector>

namespace zyr::vc {

namespace {

// Timer periods in milliseconds; the reset pause separates each of the three line-reset steps.
constexpr std::int64_t kTickMs = 25;
constexpr std::int64_t kReaderMs = 50;
constexpr std::int64_t kWatchdogMs = 1000;
constexpr std::int64_t kResetPauseMs = 300;
constexpr std::int64_t kAutoResumeMs = 100;
constexpr std::int64_t kEncWatchMs = 50;
constexpr std::int64_t kEncRepeatMs = 500;
constexpr std::size_t kBufferMax = 4096; // a line that never ends must not grow for ever

bool contains(std::string_view s, std::string_view p) {
    return s.find(p) != std::string_view::npos;
}

// The CR-ended lines of a reply, last first.
std::vector<std::string_view> linesLastFirst(std::string_view buffer) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (start < buffer.size()) {
        std::size_t cr = buffer.find('\r', start);
        if (cr == std::string_view::npos) cr = buffer.size();
        std::string_view l = buffer.substr(start, cr - start);
        while (!l.empty() && (l.front() == '\n' || l.front() == ' '))
            l.remove_prefix(1);
        if (!l.empty()) out.insert(out.begin(), l);
        start = cr + 1;
    }
    return out;
}

} // namespace

NextQuery nextQuery(int state, bool fastCycle) {
    // The returned state is the one whose decoder will read the reply. The fast cycle asks only
    // LCD, MD and TB in turn. The full cycle asks LCD, ST, SQ, SG, SQ, MD, RM, SQ, AT, IS, SB, CB
    // and TB, with each SQ given its own state so the order can continue after it. Any unknown
    // state restarts at LCD.
    if (fastCycle) {
        if (state == 1) return {"MD", 5};
        if (state == 5) return {"TB", 0};
        return {"LCD", 1};
    }
    switch (state) {
    case 0:
        return {"LCD", 1};
    case 1:
        return {"ST", 2};
    case 2:
        return {"SQ", 10};
    case 10:
        return {"SG", 3};
    case 3:
        return {"SQ", 4};
    case 4:
        return {"MD", 5};
    case 5:
        return {"RM", 6};
    case 6:
        return {"SQ", 11};
    case 11:
        return {"AT", 7};
    case 7:
        return {"IS", 8};
    case 8:
        return {"SB", 9};
    case 9:
        return {"CB", 12};
    case 12:
        return {"TB", 0};
    default:
        return {"LCD", 1};
    }
}

// -1 when the reply names none of the listed models.
int familyOfIdentification(std::string_view reply) {
    if (contains(reply, "BC250D") || contains(reply, "BC296D") || contains(reply, "UBC33"))
        return 0;
    if (contains(reply, "BC785D") || contains(reply, "BC796D")) return 1;
    return -1;
}

PollCycle::PollCycle(SerialPort& port, Clock& clock, PollSettings settings)
    : m_port(port), m_clock(clock), m_settings(std::move(settings)) {}

PollCycle::~PollCycle() {
    stopTimers();
    m_clock.cancel(m_openId);
    m_clock.cancel(m_sequenceId);
}

void PollCycle::notify(PollEvent e) {
    if (m_observer) m_observer(e);
}

void PollCycle::setStatus(std::string s) {
    if (s == m_status) return;
    m_status = std::move(s);
    notify(PollEvent::Status);
}

void PollCycle::openPort() {
    if (m_port.isOpen()) return;
    const PortError e = m_port.open(m_settings.device, m_settings.baud);
    // Only a port already in use is reported. Any other open failure leaves the port closed, and
    // the isOpen checks elsewhere skip their I/O.
    if (e == PortError::AlreadyOpen) notify(PollEvent::PortInUse);
}

void PollCycle::open(std::function<void()> done) {
    if (m_port.isOpen()) m_port.close();
    openPort();
    openingStep(0, std::move(done));
}

void PollCycle::openingStep(int step, std::function<void()> done) {
    static const char* const kPreamble[] = {"IDF", "CDF", "QUF", "VR", "SI"};
    // Before VR is sent, the replies to IDF, CDF and QUF are read and thrown away, so only the VR
    // and SI replies remain at the end.
    if (step == 3) m_port.readAll(); // the preamble's own replies
    if (step < 5) {
        sendCommand(kPreamble[step]);
        // Each preamble command is followed by the link delay, and the callback carries done
        // forward to the next step.
        m_openId = m_clock.singleShot(m_settings.linkDelayMs, [this, step, done]() mutable {
            m_openId = 0;
            openingStep(step + 1, std::move(done));
        });
        return;
    }
    std::string reply = m_port.isOpen() ? m_port.readAll() : std::string();
    // "VR" and "SI" replies arrive together; keep the identification line
    const std::size_t si = reply.rfind("SI ");
    if (si != std::string::npos) reply = reply.substr(si);
    while (!reply.empty() && (reply.back() == '\r' || reply.back() == '\n'))
        reply.pop_back();
    const std::size_t cr = reply.find('\r');
    if (cr != std::string::npos) reply.resize(cr);
    m_identification = reply;
    m_family = familyOfIdentification(reply);
    // Polling is restarted before done runs.
    resumePolling();
    if (done) done();
}

void PollCycle::resumePolling() {
    m_retry = 0;
    m_noComm = false;
    openPort();
    // Leftover bytes are discarded, and state 0 makes LCD the first query. The watchdog is not
    // started here; each tick arms its own.
    if (m_port.isOpen()) m_port.readAll();
    m_buffer.clear();
    m_pollState = 0;
    m_fast = false;
    m_awaiting = false;
    startTimers();
    notify(PollEvent::Restarted);
}

void PollCycle::pausePolling() {
    // A retry count of 20 makes pressHold restart communication while polling is paused;
    // resumePolling sets it back to 0. The reader and the two resume timers keep running.
    m_retry = 20;
    if (m_port.isOpen()) m_port.readAll();
    m_clock.cancel(m_tickId);
    m_clock.cancel(m_watchdogId);
    m_tickId = m_watchdogId = 0;
}

void PollCycle::close() {
    stopTimers();
    m_clock.cancel(m_sequenceId);
    m_sequenceId = 0;
    m_clock.cancel(m_openId);
    m_openId = 0;
    if (m_port.isOpen()) m_port.close();
}

void PollCycle::startTimers() {
    armTick();
    armReader();
    armAutoResume();
    armEncrypted();
}

void PollCycle::stopTimers() {
    for (TimerId* id : {&m_tickId, &m_readerId, &m_watchdogId, &m_resetId, &m_autoId, &m_encId}) {
        m_clock.cancel(*id);
        *id = 0;
    }
    m_resetting = false;
}

void PollCycle::armTick() {
    m_clock.cancel(m_tickId);
    // Each timer re-arms itself before its handler runs, so the period continues and a handler
    // that cancels timers cancels the fresh one.
    m_tickId = m_clock.singleShot(kTickMs, [this] {
        m_tickId = 0;
        armTick();
        tick();
    });
}

void PollCycle::armReader() {
    m_clock.cancel(m_readerId);
    m_readerId = m_clock.singleShot(kReaderMs, [this] {
        m_readerId = 0;
        armReader();
        read();
    });
}

void PollCycle::armAutoResume() {
    m_clock.cancel(m_autoId);
    m_autoId = m_clock.singleShot(kAutoResumeMs, [this] {
        m_autoId = 0;
        armAutoResume();
        autoResumeTick();
    });
}

void PollCycle::armEncrypted() {
    m_clock.cancel(m_encId);
    m_encId = m_clock.singleShot(kEncWatchMs, [this] {
        m_encId = 0;
        armEncrypted();
        encryptedTick();
    });
}

void PollCycle::sendCommand(std::string_view command) {
    if (!m_port.isOpen()) return;
    std::string s(command);
    // Commands end with CR LF, while tick ends its queries with CR alone.
    s += "\r\n";
    m_port.write(s);
}

void PollCycle::tick() {
    // No query is sent while one is awaited, or once the retry count exceeds 21 unless retries are
    // endless.
    if (m_awaiting || (m_retry > 21 && !m_settings.retryForever)) return;
    // Unread bytes and the buffer are dropped first, so a late answer is not taken for this
    // query's reply.
    if (m_port.isOpen()) m_port.readAll();
    m_buffer.clear();
    const NextQuery q = nextQuery(m_pollState, m_fast);
    if (m_port.isOpen()) m_port.write(std::string(q.query) + "\r");
    ++m_queries;
    m_pollState = q.state;
    m_awaiting = true;
    m_clock.cancel(m_watchdogId);
    // A reply cancels this watchdog in read; without a reply it fires after 1 s.
    m_watchdogId = m_clock.singleShot(kWatchdogMs, [this] {
        m_watchdogId = 0;
        watchdog();
    });
}

void PollCycle::read() {
    if (!m_port.isOpen()) return;
    m_buffer += m_port.readAll();
    if (m_buffer.size() > kBufferMax) m_buffer.erase(0, m_buffer.size() - kBufferMax);
    // A reply is handled only while one is awaited and once the buffer ends in CR. A display reply
    // must also pass displayReplyComplete.
    if (!m_awaiting || m_buffer.empty() || m_buffer.back() != '\r') return;
    if (m_pollState == 1 && !displayReplyComplete(m_buffer)) return;
    handleReply();
    m_buffer.clear();
    m_awaiting = false;
    m_clock.cancel(m_watchdogId);
    m_watchdogId = 0;
}

void PollCycle::handleReply() {
    m_lastState = m_pollState;
    if (m_pollState == 1) {
        // Only a display reply clears the retry count. decodeDisplay's result switches the fast
        // cycle on or off; while it is on, every display reply forgets the busy start and reports
        // a sweep.
        m_retry = 0;
        m_fast = decodeDisplay(m_view, m_buffer);
        if (m_fast) {
            m_busySinceMs.reset();
            notify(PollEvent::Sweep);
        }
        notify(PollEvent::Display);
        return;
    }
    // A stray answer to a key command may precede the reply; the last line of the
    // query's own shape is the answer, and a reply of no known shape changes nothing.
    bool decoded = false;
    for (std::string_view line : linesLastFirst(m_buffer)) {
        switch (m_pollState) {
        case 2:
            decoded = decodeStep(m_view, line);
            break;
        case 3:
            decoded = decodeSignal(m_view, line);
            break;
        case 4:
        case 10:
        case 11:
            decoded = decodeSquelch(m_view, line);
            break;
        case 5:
            decoded = decodeMode(m_view, line);
            break;
        case 6:
            decoded = decodeModulation(m_view, line);
            break;
        case 7:
            decoded = decodeAttenuator(m_view, line);
            break;
        case 8:
            decoded = decodeLetters(m_view.scanLists, "IS", line);
            break;
        case 9:
            decoded = decodeLetters(m_view.scanBanks, "SB", line);
            break;
        case 12:
            decoded = decodeLetters(m_view.searchBanks, "CB", line);
            break;
        case 0:
            decoded = decodeTrunkBank(m_view, line);
            break;
        default:
            break;
        }
        if (decoded) break;
    }
    if (!decoded) return;
    // The status text is recomputed only from a decoded mode reply.
    if (m_pollState == 5) setStatus(statusText(m_view));
    notify(PollEvent::Reply);
}

void PollCycle::watchdog() {
    // The status shows the count before this timeout, so the first timeout shows "Retry:0".
    // Timeouts 1 to 20 each reset the line; the 21st stops all timers and reports no
    // communication, unless retries are endless.
    setStatus("Retry:" + std::to_string(m_retry));
    ++m_retry;
    m_awaiting = false;
    if (m_retry <= 20 || m_settings.retryForever) {
        notify(PollEvent::Retry);
        lineReset(0);
        return;
    }
    stopTimers();
    m_noComm = true;
    setStatus(kNoCommStatus);
    notify(PollEvent::NoCommunication);
}

void PollCycle::lineReset(int step) {
    // CR alone, close, open again, each 0.3 s apart; the tick waits meanwhile
    m_resetting = true;
    switch (step) {
    case 0:
        // The tick is cancelled so that no query goes out during the reset; the last step re-arms
        // it with state 0.
        m_clock.cancel(m_tickId);
        m_tickId = 0;
        if (m_port.isOpen()) {
            m_port.readAll();
            m_port.write("\r");
        }
        m_buffer.clear();
        break;
    case 1:
        m_port.close();
        break;
    default:
        openPort();
        if (m_port.isOpen()) m_port.readAll();
        m_pollState = 0;
        m_resetting = false;
        armTick();
        return;
    }
    m_resetId = m_clock.singleShot(kResetPauseMs, [this, step] {
        m_resetId = 0;
        lineReset(step + 1);
    });
}

void PollCycle::runSequence(KeySequence steps, bool pause, std::function<void()> done) {
    // A sequence still running is abandoned: its pending step is cancelled and its done callback
    // is dropped without being called.
    m_clock.cancel(m_sequenceId);
    m_sequence = std::move(steps);
    m_sequenceDone = std::move(done);
    if (pause) pausePolling();
    sequenceStep(0, pause);
}

void PollCycle::sequenceStep(std::size_t i, bool pause) {
    m_sequenceId = 0;
    if (i >= m_sequence.size()) {
        if (pause) resumePolling();
        // done is moved out before it runs, so it can start another sequence without that
        // sequence's callback being lost.
        if (auto done = std::move(m_sequenceDone)) done();
        return;
    }
    // An empty command is a pause alone.
    if (!m_sequence[i].command.empty()) sendCommand(m_sequence[i].command);
    m_sequenceId =
        m_clock.singleShot(m_sequence[i].waitMs, [this, i, pause] { sequenceStep(i + 1, pause); });
}

void PollCycle::pressHold() {
    sendCommand("KEY07");
    // A retry count above 18 means the last retries are running, communication has stopped, or
    // polling is paused; the line is then restarted.
    if (m_retry > 18) restartCommunication();
}

void PollCycle::restartCommunication() {
    stopTimers();
    m_retry = 0;
    m_port.close();
    resumePolling();
}

std::optional<int> PollCycle::squelchOpenSeconds() const {
    if (!m_busySinceMs) return std::nullopt;
    // Whole seconds since busy was first seen, e.g. 2500 ms gives 2.
    return static_cast<int>((m_clock.nowMs() - *m_busySinceMs) / 1000);
}

void PollCycle::autoResumeTick() {
    const std::string& mode = m_view.modeNumber;
    // Nothing is timed in the menu or in mode "01".
    if (mode == "Menu" || mode == "01") return;
    const std::int64_t now = m_clock.nowMs();
    // The busy start is set on the first busy tick. It is kept until a resume is sent or a fast
    // display reply clears it; once it is 99 s old, timing starts over from now.
    if (m_view.busy && !m_busySinceMs) m_busySinceMs = now;
    if (!m_busySinceMs) return;
    if (now - *m_busySinceMs > 99000) m_busySinceMs = now;
    // Resume is sent only in modes "00" and "02", and only once strictly more than the set time
    // has passed: with 5 s it goes on the first 100 ms tick past 5000 ms.
    if ((mode == "00" || mode == "02") && m_settings.autoResume &&
        now - *m_busySinceMs > std::int64_t{m_settings.autoResumeSeconds} * 1000) {
        sendCommand("KEY00");
        m_busySinceMs.reset();
    }
}

void PollCycle::encryptedTick() {
    const bool enc = m_view.line2Mode() == "ENC";
    const std::int64_t now = m_clock.nowMs();
    // Resume is sent when encryption first shows, then every 500 ms while it lasts.
    if (enc && (!m_wasEncrypted || now - m_lastEncSendMs >= kEncRepeatMs)) {
        encryptedResume();
        m_lastEncSendMs = now;
    }
    m_wasEncrypted = enc;
}

void PollCycle::encryptedResume() {
    const std::string& m = m_view.modeNumber;
    const EncResume& e = m_settings.enc;
    // Each mode resumes only when its own setting is on; any other mode sends nothing.
    if ((m == "10" && e.trunkIdSearch) || (m == "12" && e.trunkScan) || (m == "02" && e.search) ||
        (m == "00" && e.scan))
        sendCommand("KEY00");
}

} // namespace zyr::vc
