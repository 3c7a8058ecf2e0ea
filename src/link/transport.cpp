/*
 * Implements the serial transport that paces a scanner transfer and collects its replies. Outgoing
 * commands are framed with CR LF. Incoming bytes are cut into lines, and each line is either
 * handed to the one suspended sequence or logged and thrown away. Event-driven waits (request,
 * nextLine and its variants) are fed by onReceive and dispatchLine, guarded by a 2 s line timer
 * and a 1 s watchdog. Synchronous exchanges (exchange, sendTolerant) instead poll readAll with
 * receive events off. Every wait goes through beginSuspend, the awaiter's own setup and
 * endSuspend, and wake clears the wait state before resuming; stopLine and fail wake the sequence
 * with Stopped, so its awaiter throws TransferStopped.
 */
#include "link/transport.h"

#include <algorithm>

#include "link/commands.h"
#include "link/linktexts.h"
#include "platform/folders.h"
#include "store/receiverlimits.h"

namespace zyr {

namespace {} // namespace

// ---- LinkSettings ----------------------------------------------------------------------

LinkSettings LinkSettings::normalised() const {
    // The checks run on a copy. For example, delay1 10 becomes 25, and a baud of 14400 that is not
    // among allBauds() becomes 19200.
    LinkSettings s = *this;
    s.port = std::clamp(port, 1, 19);
    const auto bauds = allBauds();
    if (std::find(bauds.begin(), bauds.end(), baud) == bauds.end()) s.baud = 19200;
    s.delay1 = std::clamp(delay1, 25, 1000);
    s.delay2 = std::clamp(delay2, 100, 1000);
    s.delay3 = std::clamp(delay3, 200, 1000);
    // The USB values come after the clamping, so they replace whatever delays were set.
    if (usbc) {
        const UsbDelays usb;
        s.delay1 = usb.delay1;
        s.delay2 = usb.delay2;
        s.delay3 = usb.delay3;
    }
    return s;
}

// For example, 4800 baud uses delay3 and 38400 falls through to delay1.
int LinkSettings::linkDelay() const {
    if (baud == 4800) return delay3;
    if (baud == 9600) return delay2;
    return delay1;
}

std::string LinkSettings::settingsString() const {
    return std::to_string(baud) + ",n,8,1";
}

std::string LinkSettings::deviceName() const {
    return device.empty() ? portDeviceName(port) : device;
}

std::string portDeviceName(int port) {
#ifdef _WIN32
    return "COM" + std::to_string(port);
#else
    // Port numbers start at 1 but device numbers start at 0 here, so port 1 becomes /dev/ttyS0.
    return "/dev/ttyS" + std::to_string(port - 1);
#endif
}

// ---- Transport -------------------------------------------------------------------------

Transport::Transport(SerialPort& port, Clock& clock, LinkSettings settings)
    : m_port(port), m_clock(clock), m_settings(settings.normalised()) {
    m_pacing = m_settings.paceByReply ? Pacing::Reply : Pacing::Fixed;
    // The handler captures `this`; the destructor clears it, so the port cannot call into a
    // destroyed transport.
    m_port.setReceiveHandler([this] { onReceive(); });
}

// m_stopped is set before the wake, so the resumed awaiter throws TransferStopped instead of
// returning a value.
Transport::~Transport() {
    // A sequence still waiting here unwinds now, while the transport is alive.
    if (m_waiter) {
        m_stopped = true;
        wake(Wake::Stopped);
    }
    cancelTimer(m_lineTimer);
    cancelTimer(m_watchdog);
    cancelTimer(m_waitTimer);
    cancelTimer(m_pendingCheck);
    m_port.setReceiveHandler({});
    closeLog();
}

void Transport::setDelay1(int ms) {
    m_settings.delay1 = std::clamp(ms, 25, 1000);
}

// A zero id means no timer is running, and resetting it to zero makes a second cancel harmless.
void Transport::cancelTimer(TimerId& id) {
    if (id) m_clock.cancel(id);
    id = 0;
}

// m_heldOpen is true only when the port ended up open. send relies on it to tell a port that was
// closed underneath from one that was never opened.
PortError Transport::open(bool report) {
    if (m_port.isOpen()) {
        m_heldOpen = true;
        return PortError::None;
    }
    const PortError e = m_port.open(m_settings.deviceName(), m_settings.baud);
    m_heldOpen = e == PortError::None;
    if (e != PortError::None && report)
        showMessage({linktext::kPortUnavailable, {}, LinkMessage::Icon::Exclamation});
    return e;
}

void Transport::close() {
    m_heldOpen = false;
    setReceiveEvents(false);
    if (m_port.isOpen()) m_port.close();
}

void Transport::send(std::string_view cmd) {
    // Only non-empty commands are remembered, so the bare CR LF of a line reset keeps the real
    // command for the messages that name it.
    if (!cmd.empty()) m_lastCmd = std::string(cmd);
    if (!m_port.isOpen()) {
        // Closed under us (the port layer closes a device that went away): lost.
        if (m_heldOpen) markPortLost();
        return;
    }
    std::string framed;
    framed.reserve(cmd.size() + 2);
    framed.append(cmd);
    framed.append("\r\n");
    const PortError e = m_port.write(framed);
    // Only Io and NotOpen count as the device going away; other write errors are left alone.
    if (e == PortError::Io || e == PortError::NotOpen) markPortLost();
}

void Transport::markPortLost() {
    // The device went away (unplugged, or the other end of a pseudo-terminal closed). The
    // port is closed at once so that nothing spins on it; the next exchange reopens it.
    if (!m_portLost) log("port lost: " + m_port.errorText());
    m_portLost = true;
    setReceiveEvents(false);
    if (m_port.isOpen()) m_port.close();
}

// Discards pending port bytes, a partial reply and queued lines. The line timer is cancelled so a
// stale half reply cannot later raise the CR LF time-out.
void Transport::flush() {
    if (m_port.isOpen()) m_port.readAll();
    m_rx.clear();
    m_lines.clear();
    cancelTimer(m_lineTimer);
}

std::string Transport::readAll() {
    return m_port.isOpen() ? m_port.readAll() : std::string();
}

void Transport::setReceiveEvents(bool on) {
    // Returning early here means the zero-delay check below is scheduled only when events actually
    // go from off to on.
    if (on == m_events) return;
    m_events = on;
    if (on) {
        // Data that arrived while the events were off is looked at as soon as the loop is
        // free, as a receive event would.
        cancelTimer(m_pendingCheck);
        m_pendingCheck = m_clock.singleShot(0, [this] {
            m_pendingCheck = 0;
            onReceive();
        });
    } else {
        cancelTimer(m_pendingCheck);
    }
}

void Transport::onReceive() {
    if (!m_events || !m_port.isOpen()) return;
    std::string chunk = m_port.readAll();
    if (chunk.empty()) return;
    // The 2 s line timer starts at the first character of a reply. The watchdog is cancelled at
    // that point because an answer has begun.
    if (m_rx.empty()) {
        cancelTimer(m_watchdog);
        cancelTimer(m_lineTimer);
        m_lineTimer = m_clock.singleShot(kLineTimeoutMs, [this] {
            m_lineTimer = 0;
            onLineTimeout();
        });
    }
    m_rx += chunk;
    // Cut the complete lines off: a chunk may end one reply and begin the next, or carry
    // a late reply in front of the awaited one.
    bool cut = false;
    // For example, m_rx "A\r\nB\rC" yields the lines "A\r\n" and "B\r" and leaves "C" as the
    // partial reply.
    for (std::size_t cr; (cr = m_rx.find('\r')) != std::string::npos;) {
        std::size_t end = cr + 1;
        if (end < m_rx.size() && m_rx[end] == '\n') ++end;
        m_lines.push_back(m_rx.substr(0, end));
        m_rx.erase(0, end);
        cut = true;
    }
    // A lone LF is left when CR and LF arrive in separate chunks; the line was already ended at
    // the CR.
    if (m_rx == "\n") m_rx.clear();
    // After any cut, the 2 s timer is restarted only for a remaining partial line, measured from
    // now.
    if (cut) {
        cancelTimer(m_lineTimer);
        if (!m_rx.empty())
            m_lineTimer = m_clock.singleShot(kLineTimeoutMs, [this] {
                m_lineTimer = 0;
                onLineTimeout();
            });
    }
    // A waiter resumed here may flush (which empties the queue) or start its next request.
    while (!m_lines.empty()) {
        // Only nextLine and nextLineStarting meet this test: they wait without the watchdog, with
        // no command to match, and under an expected code other than kDiscard.
        if (m_waiter && m_wantLine && !m_watchdogWait && m_matchCmd.empty() &&
            m_expected != kDiscard) {
            // A collection wait (bank tags, trunk types, ID lists) takes everything that
            // has come as one text, as the receiver's chain of replies expects; lines that
            // are not its own are thrown away.
            std::string joined;
            while (!m_lines.empty()) {
                std::string line = std::move(m_lines.front());
                m_lines.pop_front();
                if (m_matchPrefix.empty() ||
                    replyLineText(line).substr(0, m_matchPrefix.size()) == m_matchPrefix)
                    joined += line;
                else
                    discardLine(line);
            }
            if (joined.empty()) break;
            // wake resumes the sequence synchronously, so the loop checks the queue again for the
            // wait that sequence may have just set up.
            showData(std::to_string(m_expected));
            m_line = std::move(joined);
            wake(Wake::Line);
            continue;
        }
        std::string line = std::move(m_lines.front());
        m_lines.pop_front();
        dispatchLine(std::move(line));
    }
}

void Transport::discardLine(const std::string& line) {
    std::string shown(replyLineText(line));
    log("discarded: " + shown);
}

void Transport::armWatchdog() {
    cancelTimer(m_watchdog);
    m_watchdog = m_clock.singleShot(kWatchdogMs, [this] { onWatchdog(); });
}

void Transport::dispatchLine(std::string line) {
    const bool refused =
        line.find("ERR") != std::string::npos && !(m_expected >= 21 && m_expected <= 37);
    showData(refused ? "???" : std::to_string(m_expected));
    // Lines that arrive with no line wait pending, or under kDiscard, are only logged.
    if (m_expected == kDiscard || !(m_waiter && m_wantLine)) {
        discardLine(line);
        return;
    }
    const bool refusal = isRefusalLine(line);
    bool belongs = true;
    // A prefix takes precedence over a command to match. A refusal counts as the reply to any
    // awaited command.
    if (!m_matchPrefix.empty())
        belongs = replyLineText(line).substr(0, m_matchPrefix.size()) == m_matchPrefix;
    else if (!m_matchCmd.empty())
        belongs = refusal || replyBelongsTo(m_matchCmd, line);
    if (!belongs) {
        // Not this command's reply (a late one of an earlier command, line noise): thrown
        // away, and the wait goes on for the right one.
        discardLine(line);
        // Re-arming gives the right reply a full second from the moment the stray line arrived.
        if (m_watchdogWait) armWatchdog();
        return;
    }
    // A refusal becomes a retry only under a watchdog wait. Under nextReplyTo the refusal line
    // itself is returned.
    if (refusal && m_watchdogWait && !m_matchCmd.empty()) {
        // The receiver refused the command: counted and retried as a lost reply.
        log("refused: " + m_matchCmd);
        m_refusedCmd = m_matchCmd;
        cancelTimer(m_watchdog);
        onWatchdog();
        return;
    }
    m_line = std::move(line);
    wake(Wake::Line);
}

// A reply still incomplete after 2 s is fatal. fail stops the transfer and reopens the port.
void Transport::onLineTimeout() {
    m_rx.clear();
    fail({linktext::kCrlfTimeout, {}, LinkMessage::Icon::Exclamation});
}

// Falls back to fixed pacing for the rest of the transfer, sets kDiscard so a late reply is thrown
// away, and counts the retry. The retry count appears on the status line from the 3rd retry
// onward.
void Transport::onWatchdog() {
    m_watchdog = 0;
    m_paceFallback = true;
    if (!m_lastCmd.empty()) log("no reply: " + m_lastCmd);
    setBusy(false);
    m_expected = kDiscard;
    setReceiveEvents(false);
    ++m_retries;
    ++m_retriesTotal;
    if (m_retries >= 3) showStatus(linktext::kRetryCount + std::to_string(m_retries));
    showData(std::to_string(m_retries));
    if (m_waiter && m_wantLine) wake(m_refusedCmd.empty() ? Wake::Lost : Wake::Refused);
    m_refusedCmd.clear();
}

// ---- suspension bookkeeping ------------------------------------------------------------

void Transport::beginSuspend(std::coroutine_handle<> h) {
    // m_suspending stays true until endSuspend, so a wake during setup (a reply inside write())
    // records the reason without resuming a frame that has not suspended yet.
    m_waiter = h;
    m_wake = Wake::None;
    m_suspending = true;
}

bool Transport::endSuspend() {
    m_suspending = false;
    // After such an early wake, m_waiter has been cleared, so returning false lets the coroutine
    // continue without suspending.
    if (m_wake != Wake::None && !m_waiter) return false; // woken while setting up
    return true;
}

// All wait state is cleared before resuming, so the resumed sequence can start a fresh wait at
// once.
void Transport::wake(Wake why) {
    auto h = m_waiter;
    m_waiter = {};
    m_wantLine = false;
    m_matchCmd.clear();
    m_matchPrefix.clear();
    m_watchdogWait = false;
    m_wake = why;
    cancelTimer(m_waitTimer);
    // Lost and Refused come from onWatchdog, whose timer has already fired or been cancelled.
    if (why != Wake::Lost && why != Wake::Refused) cancelTimer(m_watchdog);
    // Dropping the token expires the weak pointer that askUser's callback holds, so an answer
    // arriving after this wake is ignored.
    m_askToken.reset();
    if (h && !m_suspending) h.resume();
}

Transport::WaitAwaiter Transport::pause(int ms) {
    // pause(8000) waits 5000 ms; sleep never cuts its time.
    return {this, std::min(ms, kMaxPauseMs)};
}
Transport::WaitAwaiter Transport::sleep(int ms) {
    return {this, ms};
}
Transport::WaitAwaiter Transport::paceWait(int ms) {
    // A wait of zero makes await_ready true, so reply-paced steps do not suspend at all.
    return {this, replyPaced() ? 0 : ms};
}

bool Transport::WaitAwaiter::await_ready() const {
    // A stopped transport or a non-positive time skips suspension. await_resume still throws when
    // stopped.
    return t->m_stopped || ms <= 0;
}

bool Transport::WaitAwaiter::await_suspend(std::coroutine_handle<> h) {
    t->beginSuspend(h);
    t->m_waitTimer = t->m_clock.singleShot(ms, [tr = t] {
        tr->m_waitTimer = 0;
        tr->wake(Wake::Timer);
    });
    return t->endSuspend();
}

void Transport::WaitAwaiter::await_resume() const {
    if (t->m_stopped) throw TransferStopped();
}

Transport::WaitAwaiter::~WaitAwaiter() = default;

Transport::LineAwaiter Transport::request(std::string_view cmd, int expectedReply) {
    return {this, std::string(cmd), expectedReply, 0};
}

Transport::LineAwaiter Transport::nextLine(int timeoutMs) {
    // A timeout of 0 would mean a watchdog exchange, so nextLine raises it to at least 1 ms and
    // keeps the current expected code.
    return {this, {}, m_expected, timeoutMs > 0 ? timeoutMs : 1};
}

Transport::LineAwaiter Transport::nextReplyTo(std::string cmd, int timeoutMs) {
    return {this, {}, m_expected, timeoutMs > 0 ? timeoutMs : 1, {}, std::move(cmd)};
}

Transport::LineAwaiter Transport::nextLineStarting(int timeoutMs, std::string prefix) {
    return {this, {}, m_expected, timeoutMs > 0 ? timeoutMs : 1, std::move(prefix)};
}

bool Transport::LineAwaiter::await_ready() const {
    return t->m_stopped;
}

bool Transport::LineAwaiter::await_suspend(std::coroutine_handle<> h) {
    t->beginSuspend(h);
    // The match state is set before send, because the receive handler may run during the write and
    // must find this wait ready.
    t->m_wantLine = true;
    t->m_expected = code;
    t->m_matchPrefix = prefix;
    // For request the sent command is matched; for the waits without the watchdog only
    // nextReplyTo's command is matched.
    t->m_matchCmd = timeoutMs == 0 ? cmd : replyTo;
    t->m_watchdogWait = timeoutMs == 0;
    if (timeoutMs == 0) {
        t->armWatchdog();
        t->setReceiveEvents(true);
        t->send(cmd);
    } else {
        t->m_waitTimer = t->m_clock.singleShot(timeoutMs, [tr = t] {
            tr->m_waitTimer = 0;
            tr->wake(Wake::Timeout);
        });
        t->setReceiveEvents(true);
    }
    return t->endSuspend();
}

std::string Transport::LineAwaiter::await_resume() const {
    if (t->m_stopped) throw TransferStopped();
    switch (t->m_wake) {
    case Wake::Line:
        return std::move(t->m_line);
    case Wake::Lost:
        throw ReplyLost();
    case Wake::Refused:
        // m_refusedCmd has already been cleared by onWatchdog, so the exception carries m_lastCmd.
        throw ReplyRefused(t->m_lastCmd);
    // Timer, Timeout and None resume with an empty text.
    default:
        return {};
    }
}

Transport::LineAwaiter::~LineAwaiter() = default;

Transport::AskAwaiter Transport::askUser(std::function<void(std::function<void(bool)>)> ask) {
    return {this, std::move(ask)};
}

bool Transport::AskAwaiter::await_ready() const {
    return t->m_stopped;
}

bool Transport::AskAwaiter::await_suspend(std::coroutine_handle<> h) {
    t->beginSuspend(h);
    // The transport owns the token and the callback holds only a weak pointer, so an answer given
    // after STOP or after another wake finds the pointer expired.
    auto token = std::make_shared<int>(0);
    t->m_askToken = token;
    std::weak_ptr<int> weak = token;
    ask([tr = t, weak](bool answer) {
        if (weak.expired()) return;
        tr->m_answer = answer;
        tr->wake(Wake::Answer);
    });
    return t->endSuspend();
}

bool Transport::AskAwaiter::await_resume() const {
    if (t->m_stopped) throw TransferStopped();
    return t->m_answer;
}

Transport::AskAwaiter::~AskAwaiter() = default;

// ---- composite operations --------------------------------------------------------------

Task<std::string> Transport::exchange(const std::string& cmd, int waitMs, std::string what) {
    // Each attempt reconnects if the port was lost, then flushes, sends and listens until the
    // watchdog time. Retries are counted only between attempts, so three failed attempts add two.
    for (int attempt = 1; attempt <= kExchangeAttempts; ++attempt) {
        if (m_portLost) co_await reconnect();
        setReceiveEvents(false);
        flush();
        send(cmd);
        co_await sleep(waitMs);
        const std::optional<std::string> reply = co_await awaitReply(cmd, readAll(), waitMs);
        if (reply) co_return *reply;
        m_paceFallback = true;
        if (attempt < kExchangeAttempts) ++m_retriesTotal;
    }
    // After the last attempt fails, the item is recorded and the caller gets an empty text rather
    // than an exception.
    noteNotTransferred(what.empty() ? describeCommand(cmd) : what);
    co_return std::string();
}

Task<bool> Transport::sendTolerant(const std::string& cmd, int waitMs) {
    if (m_portLost) co_await reconnect();
    setReceiveEvents(false);
    send(cmd);
    co_await sleep(waitMs);
    bool refused = false;
    const auto reply = co_await listenForReply(cmd, readAll(), waitMs, &refused);
    // A refusal also returns true, since the point is only that the answer is off the line.
    co_return reply.has_value() || refused;
}

std::optional<std::string> Transport::takeReply(std::string_view cmd, const std::string& buffer,
                                                bool* refused) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    // Only complete lines are taken. For example, "X\r\nY" gives the single line "X\r\n", and the
    // unfinished "Y" is ignored.
    for (std::size_t cr; (cr = buffer.find('\r', at)) != std::string::npos; at = cr + 1) {
        std::size_t end = cr + 1;
        if (end < buffer.size() && buffer[end] == '\n') ++end;
        lines.push_back(buffer.substr(at, end - at));
        // Moving cr to the last character of the line makes the next search start after a trailing
        // LF.
        cr = end - 1;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // The first line that belongs to the command wins, and lines after it are not examined.
        // For "LCD", nothing is returned until the "LCD4 [" line is in, so the caller keeps
        // listening.
        if (replyBelongsTo(cmd, line)) {
            if (cmd != "LCD") return line;
            // The display request answers with four lines, the last one "LCD4 [".
            std::string all;
            for (std::size_t j = i; j < lines.size(); ++j) {
                all += lines[j];
                if (replyLineText(lines[j]).substr(0, 6) == "LCD4 [") return all;
            }
            return std::nullopt;
        }
        // A refusal only sets the flag, so a real reply later in the same buffer still wins.
        if (isRefusalLine(line)) {
            if (refused) *refused = true;
            continue;
        }
        discardLine(line);
    }
    return std::nullopt;
}

Task<std::optional<std::string>> Transport::awaitReply(std::string cmd, std::string buffer,
                                                       int alreadyMs) {
    bool refused = false;
    auto reply = co_await listenForReply(cmd, std::move(buffer), alreadyMs, &refused);
    if (refused) log("refused: " + cmd);
    co_return reply;
}

Task<std::optional<std::string>> Transport::listenForReply(std::string cmd, std::string buffer,
                                                           int alreadyMs, bool* refused) {
    // `refused` is dereferenced, so it must not be null. Polling every 20 ms means alreadyMs 100
    // allows 45 polls before the watchdog time, and the growing buffer joins a reply split across
    // reads.
    for (int waited = alreadyMs;;) {
        if (auto reply = takeReply(cmd, buffer, refused)) co_return reply;
        if (*refused) co_return std::nullopt;
        if (waited >= kWatchdogMs || m_portLost || !m_port.isOpen()) break;
        const int step = std::min(kPollMs, kWatchdogMs - waited);
        co_await sleep(step);
        waited += step;
        buffer += readAll();
    }
    log("no reply: " + cmd);
    co_return std::nullopt;
}

void Transport::setContext(std::string what) {
    m_context = std::move(what);
}

void Transport::noteNotTransferred(const std::string& what) {
    log("not transferred: " + what);
    // Duplicates are dropped and the first-seen order is kept.
    if (std::find(m_notTransferred.begin(), m_notTransferred.end(), what) == m_notTransferred.end())
        m_notTransferred.push_back(what);
}

void Transport::setIdentity(std::string siReply) {
    m_identity = std::string(replyLineText(siReply));
}

// The back-off runs 250, 500, 1000 ms and then 2000 ms steps until 20 s have been spent. That
// gives at most 13 open attempts, about 21.75 s in all.
Task<void> Transport::reconnect() {
    showStatus(linktext::kReopeningPort);
    const std::string what = m_context.empty()
                                 ? std::string()
                                 : "\n" + std::string(linktext::kNotTransferred) + m_context;
    int delay = kReopenFirstMs, spent = 0;
    bool opened = false;
    while (!opened && spent < kReopenGiveUpMs) {
        co_await sleep(delay);
        spent += delay;
        delay = std::min(delay * 2, kReopenMaxMs);
        // Any handle still open is closed before each reopen.
        if (m_port.isOpen()) m_port.close();
        opened = open(false) == PortError::None;
    }
    if (!opened) {
        fail({linktext::kPortLost + what, linktext::kError, LinkMessage::Icon::Error}, true);
        throw TransferStopped();
    }
    m_portLost = false;
    log("port reopened");
    // Whatever now answers on this device must be the receiver the transfer started with.
    setReceiveEvents(false);
    flush();
    send(cmdModelInfo());
    const std::optional<std::string> si = co_await awaitReply(cmdModelInfo(), readAll(), 0);
    const std::string answer = si ? std::string(replyLineText(*si)) : std::string();
    // With no identity recorded, any answer is accepted, but an answer is still required.
    if (!si || m_portLost || (!m_identity.empty() && answer != m_identity)) {
        log("identity after reopening: " + answer);
        fail({linktext::kOtherReceiver + what, linktext::kError, LinkMessage::Icon::Error}, true);
        throw TransferStopped();
    }
    // The second flush keeps any leftovers of the identity check from being read as the next
    // command's reply.
    flush();
}

Task<void> Transport::recoverLostReply() {
    m_paceFallback = true;
    // m_retries is raised by onWatchdog, so the 10th lost reply is fatal and the port stays
    // closed.
    if (m_retries >= kMaxRetries) {
        std::string text = linktext::kCommTimeout;
        if (!m_context.empty())
            text += "\n" + std::string(linktext::kNotTransferred) + m_context +
                    (m_lastCmd.empty() ? std::string() : " (\"" + m_lastCmd + "\")");
        fail({text, linktext::kError, LinkMessage::Icon::Error}, true);
        throw TransferStopped();
    }
    if (m_stopped) throw TransferStopped();
    if (m_portLost) co_await reconnect();
    if (m_port.isOpen()) m_port.close();
    // A device that cannot be opened again has gone away: the next retry waits for it.
    if (open(false) != PortError::None) m_portLost = true;
    // An empty command writes only CR LF and leaves m_lastCmd unchanged.
    send("");
    co_await pause(200);
    send("");
    co_await pause(200);
    flush();
    setReceiveEvents(true);
}

void Transport::stopLine(bool reopen) {
    // The stop flag is set first and the waiter is woken last, so it resumes into a cleared line
    // and throws.
    m_stopped = true;
    setBusy(false);
    setReceiveEvents(false);
    closeLog();
    m_retries = 0;
    cancelTimer(m_watchdog);
    cancelTimer(m_lineTimer);
    cancelTimer(m_pendingCheck);
    m_rx.clear();
    const bool wasOpen = m_port.isOpen();
    if (wasOpen) m_port.close();
    m_heldOpen = false;
    // The port is reopened only if it was open before, which gives the next transfer a clean line.
    if (wasOpen && reopen) open(false);
    if (m_waiter) wake(Wake::Stopped);
}

void Transport::stop() {
    stopLine(true);
}

void Transport::fail(const LinkMessage& msg, bool keepClosed) {
    // The failure is kept for failure() and shown before the line stops. The port is reopened
    // unless keepClosed.
    m_failure = msg;
    showMessage(msg);
    stopLine(!keepClosed);
}

// ---- logs ------------------------------------------------------------------------------

void Transport::openLog(const std::string& fileName) {
    closeLog();
    // trunc starts each log afresh, and binary mode writes the "\r\n" ends exactly as given.
    m_log.open(programFolder() / fileName, std::ios::binary | std::ios::trunc);
}

void Transport::log(std::string_view line) {
    if (!m_log.is_open()) return;
    m_log << line << "\r\n";
}

void Transport::closeLog() {
    if (m_log.is_open()) m_log.close();
}

// ---- UI --------------------------------------------------------------------------------

void Transport::showStatus(const std::string& s) const {
    // Observer callbacks are optional; one that is not set is simply skipped.
    if (m_obs.status) m_obs.status(s);
}
void Transport::showData(const std::string& s) const {
    if (m_obs.dataBox) m_obs.dataBox(s);
}
void Transport::showChannel(const std::string& s) const {
    if (m_obs.channelBox) m_obs.channelBox(s);
}
void Transport::showProgress(int p) const {
    if (m_obs.progress) m_obs.progress(p);
}
void Transport::showMessage(const LinkMessage& m) const {
    if (m_obs.message) m_obs.message(m);
}
void Transport::setBusy(bool b) const {
    if (m_obs.busy) m_obs.busy(b);
}

} // namespace zyr
