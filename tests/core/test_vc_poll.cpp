// Virtual Control's poll cycle in virtual time: the query transcripts of the full and fast
// cycles, the watchdog down to the no-communication state and back, stray replies, and the
// two automatic resumes.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>

#include "link/commands.h"
#include "platform/virtualclock.h"
#include "sim/simport.h"
#include "vc/pollcycle.h"

using namespace zyr;
using namespace zyr::vc;

namespace {

// A receiver whose answers the test writes: each query line gets the reply of `answer`
// after `latencyMs`.
class ScriptPort final : public SerialPort {
public:
    explicit ScriptPort(Clock& c) : m_clock(c) {}
    PortError open(const std::string&, int) override {
        if (unplugged) return PortError::Unavailable;
        m_open = true;
        return PortError::None;
    }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    // A command ends at CR, and an LF right after it is dropped; a partial command waits in m_line
    // until a later write completes it, and a lone CR gives an empty command with no reply.
    PortError write(std::string_view bytes) override {
        if (!m_open) return PortError::NotOpen;
        m_written += bytes;
        m_line += bytes;
        std::size_t cr;
        while ((cr = m_line.find('\r')) != std::string::npos) {
            std::string cmd = m_line.substr(0, cr);
            m_line.erase(0, cr + 1);
            if (!m_line.empty() && m_line[0] == '\n') m_line.erase(0, 1);
            if (cmd.empty()) continue;
            const std::string reply = answer ? answer(cmd) : "";
            if (reply.empty()) continue;
            // The reply is queued on the clock, so it reaches m_input only after latencyMs of
            // virtual time, and it is lost if the port was closed in between.
            m_clock.singleShot(latencyMs, [this, reply] {
                if (m_open) m_input += reply;
            });
        }
        return PortError::None;
    }
    // Hands over everything received so far and empties the buffer.
    std::string readAll() override {
        std::string s;
        s.swap(m_input);
        return s;
    }
    // This port never calls the handler, so received replies wait in m_input until readAll is
    // called.
    void setReceiveHandler(std::function<void()>) override {}

    std::function<std::string(const std::string&)> answer;
    // While set, open returns Unavailable.
    bool unplugged = false; // the device is gone: opening fails
    const std::string& written() const { return m_written; }
    int latencyMs = 8;

private:
    Clock& m_clock;
    bool m_open = false;
    std::string m_written;
    std::string m_line;
    std::string m_input;
};

// Builds a four-line display reply, each line formatted against a 16-space blank and ended by CR;
// lines not given are blank.
std::string lcdReply(const std::string& l1, const std::string& l2, const std::string& l3 = "",
                     const std::string& l4 = "") {
    const std::string blank(16, ' ');
    return formatLcdLine(1, l1, blank) + "\r" + formatLcdLine(2, l2, blank) + "\r" +
           formatLcdLine(3, l3, blank) + "\r" + formatLcdLine(4, l4, blank) + "\r";
}

PollSettings settingsFor(const char* device) {
    PollSettings s;
    s.device = device;
    return s;
}

// Queries in the order written, CR-separated, key commands (CR LF) included.
std::vector<std::string> queries(const std::string& written) {
    // A trailing command without a CR is left out.
    std::vector<std::string> out;
    std::string cur;
    for (char c : written) {
        if (c == '\r') {
            out.push_back(cur);
            cur.clear();
        } else if (c != '\n') {
            cur += c;
        }
    }
    return out;
}

} // namespace

TEST(VcPoll, FullCycleTranscriptAgainstTheSimulator) {
    VirtualClock clock;
    SimPort port(std::make_shared<SimReceiver>(ReceiverModel::BC296D), clock);
    PollCycle poll(port, clock, settingsFor("sim:BC296D"));
    bool opened = false;
    poll.open([&] { opened = true; });
    // Open completes later, through its callback, which is awaited on the virtual clock for up to
    // 5000.
    clock.runUntil([&] { return opened; }, 5000);
    EXPECT_EQ(poll.identification(), "SI BC296D,0000000000,101");
    EXPECT_EQ(poll.family(), 0);

    const std::size_t from = port.written().size();
    clock.advance(3000);
    const auto q = queries(port.written().substr(from));
    // One full cycle is these 13 queries, SQ among them three times; 3000 of virtual time covers
    // at least two rounds, checked in order.
    const std::vector<std::string> cycle = {"LCD", "ST", "SQ", "SG", "SQ", "MD", "RM",
                                            "SQ",  "AT", "IS", "SB", "CB", "TB"};
    ASSERT_GE(q.size(), 2 * cycle.size());
    for (std::size_t i = 0; i < 2 * cycle.size(); ++i)
        EXPECT_EQ(q[i], cycle[i % cycle.size()]) << i;
    EXPECT_EQ(poll.view().modeNumber, "01");
    EXPECT_EQ(poll.statusLine(), "Manual Mode - Bank: 1");
    EXPECT_EQ(poll.view().lines[0], "MANUAL       1  ");
    EXPECT_EQ(poll.view().scanBanks, "ABCDEFGHIJ");
    EXPECT_EQ(poll.retryCount(), 0);
    poll.close();
    EXPECT_FALSE(port.isOpen());
}

TEST(VcPoll, FastCycleWhileSweepingAndStrayReplies) {
    VirtualClock clock;
    ScriptPort port(clock);
    bool scanning = true;
    // While scanning, the second display line shows no frequency; every other query is echoed and
    // keys get "OK".
    port.answer = [&](const std::string& q) -> std::string {
        if (q == "LCD")
            return scanning ? lcdReply("SCAN", "  SCAN  ", "Bank  1234567890")
                            : lcdReply("SCAN", "0154.4300 FM", "Bank  1234567890");
        if (q == "MD") return "MD00\r";
        if (q == "TB") return "TB A\r";
        if (q == "SQ") return "+\r";
        if (q.rfind("KEY", 0) == 0) return "OK\r";
        return q + "\r";
    };
    PollCycle poll(port, clock, settingsFor("x"));
    int sweeps = 0;
    poll.setObserver([&](PollEvent e) { sweeps += e == PollEvent::Sweep; });
    poll.resumePolling();
    clock.advance(1000);
    auto q = queries(port.written());
    ASSERT_GE(q.size(), 6u);
    // the first display reply switches to the fast cycle (from state 1: MD)
    EXPECT_EQ(q[0], "LCD");
    EXPECT_EQ(q[1], "MD");
    EXPECT_EQ(q[2], "TB");
    EXPECT_EQ(q[3], "LCD");
    EXPECT_EQ(q[4], "MD");
    EXPECT_TRUE(poll.fastCycle());
    // Each fast round raises a Sweep event, and the view is not busy while sweeping.
    EXPECT_GE(sweeps, 2);
    EXPECT_FALSE(poll.view().busy);

    // stopped on a signal: the full cycle again; a key's "OK" arriving inside a reply
    // changes nothing
    scanning = false;
    // With a frequency on the display the cycle is back to full within 300.
    clock.advance(300);
    EXPECT_FALSE(poll.fastCycle());
    // 40 keys, 37 apart, land among the queries, so "OK" replies arrive between query replies; the
    // view still reads busy in mode "00" with no retries.
    for (int i = 0; i < 40; ++i) {
        poll.sendCommand("KEY07");
        clock.advance(37);
    }
    EXPECT_TRUE(poll.view().busy);
    EXPECT_EQ(poll.view().modeNumber, "00");
    EXPECT_EQ(poll.retryCount(), 0);
    EXPECT_EQ(poll.statusLine(), "Scan Mode");
}

TEST(VcPoll, WatchdogToNoCommunicationAndBackWithHold) {
    VirtualClock clock;
    SimPort port(std::make_shared<SimReceiver>(ReceiverModel::BC250D), clock);
    PollCycle poll(port, clock, settingsFor("sim:BC250D"));
    int retries = 0;
    bool noComm = false;
    poll.setObserver([&](PollEvent e) {
        retries += e == PollEvent::Retry;
        noComm = noComm || e == PollEvent::NoCommunication;
    });
    poll.resumePolling();
    clock.advance(2000);
    ASSERT_EQ(poll.view().modeNumber, "01");

    // silent makes the simulated receiver stop answering.
    port.faults().silent = true;
    const std::size_t from = port.written().size();
    EXPECT_TRUE(clock.runUntil([&] { return noComm; }, 60000));
    // After 20 Retry events the count reads 21 when NoCommunication arrives and polling stops.
    EXPECT_EQ(retries, 20);
    EXPECT_EQ(poll.retryCount(), 21);
    EXPECT_EQ(poll.statusLine(), kNoCommStatus);
    EXPECT_FALSE(poll.polling());
    // each reset sends a lone CR before closing the line
    const std::string w = port.written().substr(from);
    EXPECT_NE(w.find("\r\r"), std::string::npos);
    const std::int64_t stoppedAt = clock.nowMs();
    const std::size_t quiet = port.written().size();
    // 10000 more with nothing written: the no-communication state sends nothing on its own.
    clock.advance(10000);
    EXPECT_EQ(port.written().size(), quiet) << "nothing is sent in the no-communication state";
    // The clock read over 30000 when polling stopped, silence having begun at 2000.
    EXPECT_GT(stoppedAt, 30000);

    port.faults().silent = false;
    // pressHold starts polling afresh; within 2000 the receiver is heard again and the count is 0.
    poll.pressHold();
    clock.advance(2000);
    EXPECT_FALSE(poll.noCommunication());
    EXPECT_EQ(poll.retryCount(), 0);
    EXPECT_EQ(poll.statusLine(), "Manual Mode - Bank: 1");
}

TEST(VcPoll, RetryForeverKeepsTrying) {
    VirtualClock clock;
    SimPort port(std::make_shared<SimReceiver>(ReceiverModel::BC250D), clock);
    PollSettings s = settingsFor("sim:BC250D");
    s.retryForever = true;
    PollCycle poll(port, clock, s);
    poll.resumePolling();
    port.faults().silent = true;
    clock.advance(60000);
    // With retryForever the count goes past 21 and no NoCommunication state comes; once the
    // receiver answers again the count is back to 0 within 4000.
    EXPECT_GT(poll.retryCount(), 21);
    EXPECT_FALSE(poll.noCommunication());
    port.faults().silent = false;
    clock.advance(4000);
    EXPECT_EQ(poll.retryCount(), 0);
    EXPECT_EQ(poll.view().modeNumber, "01");
}

TEST(VcPoll, AutoResumeAndEncryptedResume) {
    VirtualClock clock;
    ScriptPort port(clock);
    std::string mode = "MD00";
    std::string line2 = "0154.4300 FM";
    port.answer = [&](const std::string& q) -> std::string {
        if (q == "LCD") return lcdReply("SCAN", line2, "Bank   1");
        if (q == "MD") return mode + "\r";
        if (q == "SQ") return "+\r";
        // Keys get no reply here, so only the written bytes show them.
        if (q.rfind("KEY", 0) == 0) return "";
        return q + "\r";
    };
    PollSettings s = settingsFor("x");
    s.autoResume = true;
    s.autoResumeSeconds = 2;
    s.enc.scan = false;
    PollCycle poll(port, clock, s);
    poll.resumePolling();
    // Counts every KEY line written, each key being sent with CR LF.
    auto count = [&](const std::string& key) {
        std::size_t n = 0, at = 0;
        while ((at = port.written().find(key + "\r\n", at)) != std::string::npos) {
            ++n;
            ++at;
        }
        return n;
    };
    clock.advance(1900);
    EXPECT_EQ(count("KEY00"), 0u);
    // The view has been busy in scan mode since the start, and KEY00 goes out once between 1900
    // and 2900, after the 2 seconds set.
    clock.advance(1000); // busy for more than 2 s in scan mode
    EXPECT_EQ(count("KEY00"), 1u);

    // encrypted call in trunk ID search: at once, then every 0.5 s; not in scan mode
    s.autoResume = false;
    // With autoResume off, only the encrypted rule can send KEY00 from here.
    poll.setSettings(s);
    line2 = "0851.0125 ENC";
    clock.advance(1000);
    const std::size_t inScan = count("KEY00");
    // With enc.scan false an ENC display in scan mode (MD00) sends no KEY00.
    EXPECT_EQ(inScan, 1u);
    mode = "MD10";
    clock.advance(1500);
    // In mode "10", 1500 at one send per 500 allows 2 to 4 counted sends, depending on where the
    // poll rounds fall.
    EXPECT_GE(count("KEY00") - inScan, 2u);
    EXPECT_LE(count("KEY00") - inScan, 4u);
}

TEST(VcPoll, KeysNeedAnOpenPortAndPauseStopsTheTick) {
    VirtualClock clock;
    ScriptPort port(clock);
    port.answer = [](const std::string& q) { return q + "\r"; };
    PollCycle poll(port, clock, settingsFor("x"));
    // Before resumePolling the port is not open, so sendCommand writes nothing.
    poll.sendCommand("KEY01");
    EXPECT_TRUE(port.written().empty());
    poll.resumePolling();
    clock.advance(200);
    poll.pausePolling();
    const std::size_t n = port.written().size();
    clock.advance(3000);
    EXPECT_EQ(port.written().size(), n);
    // While paused the count reads 20 and nothing is written; resumePolling sets it back to 0.
    EXPECT_EQ(poll.retryCount(), 20);
    poll.resumePolling();
    clock.advance(200);
    EXPECT_GT(port.written().size(), n);
    EXPECT_EQ(poll.retryCount(), 0);
}

TEST(VcPoll, UnpluggedReceiverAndBack) {
    VirtualClock clock;
    ScriptPort port(clock);
    port.answer = [](const std::string& q) -> std::string {
        if (q == "LCD") return lcdReply("MANUAL       1", "0154.4300 FM");
        if (q == "MD") return "MD01\r";
        return q + "\r";
    };
    PollCycle poll(port, clock, settingsFor("/dev/ttyUSB0"));
    bool noComm = false;
    poll.setObserver([&](PollEvent e) { noComm = noComm || e == PollEvent::NoCommunication; });
    poll.resumePolling();
    clock.advance(1000);
    ASSERT_EQ(poll.view().modeNumber, "01");

    port.close(); // pulled out: the line closes and will not open again
    port.unplugged = true;
    // With the port closed and open failing, the cycle reaches NoCommunication and the port stays
    // closed.
    EXPECT_TRUE(clock.runUntil([&] { return noComm; }, 60000));
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(poll.statusLine(), kNoCommStatus);
    poll.pressHold(); // still gone: the fresh start ends the same way
    noComm = false;
    EXPECT_TRUE(clock.runUntil([&] { return noComm; }, 60000));

    port.unplugged = false; // plugged in again
    // pressHold opens the port again once open succeeds, and polling is back within 1000.
    poll.pressHold();
    clock.advance(1000);
    EXPECT_TRUE(port.isOpen());
    EXPECT_FALSE(poll.noCommunication());
    EXPECT_EQ(poll.statusLine(), "Manual Mode - Bank: 1");
}
