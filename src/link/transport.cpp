#include "link/transport.h"

#include <algorithm>

#include "link/linktexts.h"
#include "platform/folders.h"
#include "store/receiverlimits.h"

namespace zyr {

namespace {

bool lineComplete(const std::string& s) {
    const auto n = s.size();
    if (n == 0) return false;
    if (s[n - 1] == '\r') return true;
    return n >= 2 && s[n - 1] == '\n' && s[n - 2] == '\r';
}
} // namespace

// ---- LinkSettings ----------------------------------------------------------------------

LinkSettings LinkSettings::normalised() const {
    LinkSettings s = *this;
    s.port = std::clamp(port, 1, 19);
    const auto bauds = allBauds();
    if (std::find(bauds.begin(), bauds.end(), baud) == bauds.end()) s.baud = 19200;
    s.delay1 = std::clamp(delay1, 25, 1000);
    s.delay2 = std::clamp(delay2, 100, 1000);
    s.delay3 = std::clamp(delay3, 200, 1000);
    if (usbc) {
        const UsbDelays usb;
        s.delay1 = usb.delay1;
        s.delay2 = usb.delay2;
        s.delay3 = usb.delay3;
    }
    return s;
}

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
    return "/dev/ttyS" + std::to_string(port - 1);
#endif
}

// ---- Transport -------------------------------------------------------------------------

Transport::Transport(SerialPort& port, Clock& clock, LinkSettings settings)
    : m_port(port), m_clock(clock), m_settings(settings.normalised()) {
    m_port.setReceiveHandler([this] { onReceive(); });
}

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

void Transport::cancelTimer(TimerId& id) {
    if (id) m_clock.cancel(id);
    id = 0;
}

PortError Transport::open(bool report) {
    if (m_port.isOpen()) return PortError::None;
    const PortError e = m_port.open(m_settings.deviceName(), m_settings.baud);
    if (e != PortError::None && report)
        showMessage({linktext::kPortUnavailable, {}, LinkMessage::Icon::Exclamation});
    return e;
}

void Transport::close() {
    setReceiveEvents(false);
    if (m_port.isOpen()) m_port.close();
}

void Transport::send(std::string_view cmd) {
    if (!m_port.isOpen()) return;
    std::string framed;
    framed.reserve(cmd.size() + 2);
    framed.append(cmd);
    framed.append("\r\n");
    m_port.write(framed);
}

void Transport::flush() {
    if (m_port.isOpen()) m_port.readAll();
    m_rx.clear();
    cancelTimer(m_lineTimer);
}

std::string Transport::readAll() {
    return m_port.isOpen() ? m_port.readAll() : std::string();
}

void Transport::setReceiveEvents(bool on) {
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
    if (m_rx.empty()) {
        cancelTimer(m_watchdog);
        cancelTimer(m_lineTimer);
        m_lineTimer = m_clock.singleShot(kLineTimeoutMs, [this] {
            m_lineTimer = 0;
            onLineTimeout();
        });
    }
    m_rx += chunk;
    if (!lineComplete(m_rx)) return;
    cancelTimer(m_lineTimer);
    std::string line = std::move(m_rx);
    m_rx.clear();
    const bool refused =
        line.find("ERR") != std::string::npos && !(m_expected >= 21 && m_expected <= 37);
    showData(refused ? "???" : std::to_string(m_expected));
    if (m_expected == kDiscard) return;
    if (m_waiter && m_wantLine) {
        m_line = std::move(line);
        wake(Wake::Line);
    }
}

void Transport::onLineTimeout() {
    m_rx.clear();
    fail({linktext::kCrlfTimeout, {}, LinkMessage::Icon::Exclamation});
}

void Transport::onWatchdog() {
    m_watchdog = 0;
    setBusy(false);
    m_expected = kDiscard;
    setReceiveEvents(false);
    ++m_retries;
    if (m_retries >= 3) showStatus(linktext::kRetryCount + std::to_string(m_retries));
    showData(std::to_string(m_retries));
    if (m_waiter && m_wantLine) wake(Wake::Lost);
}

// ---- suspension bookkeeping ------------------------------------------------------------

void Transport::beginSuspend(std::coroutine_handle<> h) {
    m_waiter = h;
    m_wake = Wake::None;
    m_suspending = true;
}

bool Transport::endSuspend() {
    m_suspending = false;
    if (m_wake != Wake::None && !m_waiter) return false; // woken while setting up
    return true;
}

void Transport::wake(Wake why) {
    auto h = m_waiter;
    m_waiter = {};
    m_wantLine = false;
    m_wake = why;
    cancelTimer(m_waitTimer);
    if (why != Wake::Lost) cancelTimer(m_watchdog);
    m_askToken.reset();
    if (h && !m_suspending) h.resume();
}

Transport::WaitAwaiter Transport::pause(int ms) {
    return {this, std::min(ms, kMaxPauseMs)};
}
Transport::WaitAwaiter Transport::sleep(int ms) {
    return {this, ms};
}

bool Transport::WaitAwaiter::await_ready() const {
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
    return {this, {}, m_expected, timeoutMs > 0 ? timeoutMs : 1};
}

bool Transport::LineAwaiter::await_ready() const {
    return t->m_stopped;
}

bool Transport::LineAwaiter::await_suspend(std::coroutine_handle<> h) {
    t->beginSuspend(h);
    t->m_wantLine = true;
    t->m_expected = code;
    if (timeoutMs == 0) {
        t->cancelTimer(t->m_watchdog);
        t->m_watchdog = t->m_clock.singleShot(kWatchdogMs, [tr = t] { tr->onWatchdog(); });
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

Task<std::string> Transport::exchange(const std::string& cmd, int waitMs) {
    setReceiveEvents(false);
    flush();
    send(cmd);
    co_await sleep(waitMs);
    co_return readAll();
}

Task<void> Transport::recoverLostReply() {
    if (m_retries >= kMaxRetries) {
        fail({linktext::kCommTimeout, linktext::kError, LinkMessage::Icon::Error}, true);
        throw TransferStopped();
    }
    if (m_stopped) throw TransferStopped();
    if (m_port.isOpen()) m_port.close();
    open(false);
    send("");
    co_await pause(200);
    send("");
    co_await pause(200);
    flush();
    setReceiveEvents(true);
}

void Transport::stopLine(bool reopen) {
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
    if (wasOpen && reopen) open(false);
    if (m_waiter) wake(Wake::Stopped);
}

void Transport::stop() {
    stopLine(true);
}

void Transport::fail(const LinkMessage& msg, bool keepClosed) {
    m_failure = msg;
    showMessage(msg);
    stopLine(!keepClosed);
}

// ---- logs ------------------------------------------------------------------------------

void Transport::openLog(const std::string& fileName) {
    closeLog();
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
