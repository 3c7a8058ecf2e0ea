// The serial transport on a scripted port in virtual time: settings and delays, the pause
// routine, reply collection, the line time-out, the watchdog and STOP.
#include <gtest/gtest.h>

#include "link/linktexts.h"
#include "link/transport.h"
#include "platform/virtualclock.h"
#include "support/testsupport.h"

using namespace zyr;

namespace {

// An in-memory SerialPort: writes are recorded in order and opens are counted. Bytes placed in
// `input` wait until readAll, and deliver() both appends bytes and calls the receive handler, as a
// port's data event would.
class ScriptPort final : public SerialPort {
public:
    PortError open(const std::string&, int) override {
        ++opens;
        // With refuse set, open fails but still counts the attempt and leaves the port closed.
        if (refuse) return PortError::Unavailable;
        m_open = true;
        return PortError::None;
    }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    PortError write(std::string_view b) override {
        written.emplace_back(b);
        return PortError::None;
    }
    // std::exchange hands over the buffer and leaves it empty, so each byte is read once.
    std::string readAll() override { return std::exchange(input, {}); }
    void setReceiveHandler(std::function<void()> h) override { handler = std::move(h); }
    void deliver(const std::string& bytes) {
        input += bytes;
        if (handler) handler();
    }
    std::vector<std::string> written;
    std::string input;
    std::function<void()> handler;
    int opens = 0;
    bool refuse = false;

private:
    bool m_open = false;
};

// Wraps a transport around the script port and the virtual clock. It records what the observer
// reports in three lists and opens the line in the constructor.
struct Fixture {
    // The clock and the port are declared before the link, so they already exist when the link is
    // built on references to them.
    Fixture() : link(port, clock) {
        link.observer().message = [this](const LinkMessage& m) { messages.push_back(m.text); };
        link.observer().dataBox = [this](const std::string& s) { data.push_back(s); };
        link.observer().status = [this](const std::string& s) { status.push_back(s); };
        link.open();
    }
    // Runs a sequence; returns what it ended with ("" = normally). The callable is kept
    // while its coroutine runs: a coroutine lambda reaches its captures through it.
    template <typename Make> std::string run(Make make) {
        done = false;
        outcome.clear();
        current = std::move(make);
        // The completion callback sets done and turns TransferStopped into "stopped" and ReplyLost
        // into "lost"; any other exception leaves outcome empty. A sequence still suspended when
        // run returns gives "", so the tests read f.outcome after driving the clock.
        startDetached(current(), [this](std::exception_ptr e) {
            done = true;
            if (!e) return;
            try {
                std::rethrow_exception(e);
            } catch (const TransferStopped&) {
                outcome = "stopped";
            } catch (const ReplyLost&) {
                outcome = "lost";
            }
        });
        return outcome;
    }
    test::TempHome home;
    VirtualClock clock;
    ScriptPort port;
    Transport link;
    std::vector<std::string> messages, data, status;
    bool done = false;
    std::string outcome;
    // Keeps the running sequence's callable alive until the next run replaces it.
    std::function<Task<void>()> current;
};

} // namespace

// Worked: 4800 baud clamps a delay3 of 5000 to 1000 and gives a link delay of 1000. At 57600 a
// delay1 of 5 is raised to 25, and with usbc a delay1 of 50 becomes 200. An unknown 1234 baud
// falls back to "19200,n,8,1" while its delay1 of 300 stays.
TEST(Transport, LinkSettingsClampsForcingAndDelayByBaud) {
    const struct {
        LinkSettings in;
        int delay1, delay2, delay3, linkDelay;
        const char* settings;
    } cases[] = {
        {{}, 100, 200, 400, 100, "19200,n,8,1"},
        {{.baud = 4800, .delay3 = 5000}, 100, 200, 1000, 1000, "4800,n,8,1"},
        {{.baud = 9600, .delay2 = 10}, 100, 100, 400, 100, "9600,n,8,1"},
        {{.baud = 57600, .delay1 = 5}, 25, 200, 400, 25, "57600,n,8,1"},
        {{.usbc = true, .delay1 = 50}, 200, 200, 400, 200, "19200,n,8,1"},
        {{.baud = 1234, .delay1 = 300}, 300, 200, 400, 300, "19200,n,8,1"},
    };
    for (const auto& c : cases) {
        const auto s = c.in.normalised();
        EXPECT_EQ(s.delay1, c.delay1);
        EXPECT_EQ(s.delay2, c.delay2);
        EXPECT_EQ(s.delay3, c.delay3);
        EXPECT_EQ(s.linkDelay(), c.linkDelay);
        EXPECT_EQ(s.settingsString(), c.settings);
    }
    // A port number of 25 is brought down to 19.
    EXPECT_EQ(LinkSettings{.port = 25}.normalised().port, 19);
    EXPECT_EQ((LinkSettings{.device = "sim:BC250D"}.deviceName()), "sim:BC250D");
}

// Each pause runs as a fresh sequence, and runUntil drives virtual time until it ends. The time
// measured is exactly the wait: 7000 ms is capped at 5000, while zero and negative values return
// at once.
TEST(Transport, PauseIsCutToFiveSecondsAndZeroReturnsAtOnce) {
    Fixture f;
    const struct {
        int ms;
        std::int64_t took;
    } cases[] = {{7000, 5000}, {0, 0}, {-3, 0}, {1200, 1200}};
    for (const auto& c : cases) {
        const auto t0 = f.clock.nowMs();
        f.run([&]() -> Task<void> { co_await f.link.pause(c.ms); });
        f.clock.runUntil([&] { return f.done; });
        EXPECT_TRUE(f.done);
        EXPECT_EQ(f.clock.nowMs() - t0, c.took) << c.ms;
    }
}

TEST(Transport, CommandsAreFramedWithCrLf) {
    Fixture f;
    f.link.send("MA001");
    // An empty command still goes out as a bare CR LF.
    f.link.send("");
    EXPECT_EQ(f.port.written, (std::vector<std::string>{"MA001\r\n", "\r\n"}));
}

// A reply that comes in pieces is handed over once, joined, when its CR has arrived; a
// trailing LF is accepted as well.
TEST(Transport, ReplySplitOverSeveralReadsIsJoined) {
    // Between the first piece and the CR, 1,200 ms pass. That is more than the 1 s watchdog but
    // within the 2 s line time-out, so the reply is taken.
    for (const char* end : {"\r", "\r\n"}) {
        Fixture f;
        std::string got;
        int replies = 0;
        f.run([&]() -> Task<void> {
            got = co_await f.link.request("MA001", 1);
            ++replies;
        });
        // Lets the sequence run up to sending MA001 and waiting.
        f.clock.runPending();
        f.clock.advance(10);
        f.port.deliver("C001 F0");
        f.clock.advance(300);
        f.port.deliver("1183500 TF");
        EXPECT_FALSE(f.done);
        f.clock.advance(900); // the watchdog stopped at the first character
        f.port.deliver(std::string(" DN LF AF RF NF") + end);
        f.clock.runPending();
        EXPECT_TRUE(f.done);
        EXPECT_EQ(got, std::string("C001 F01183500 TF DN LF AF RF NF") + end);
        EXPECT_EQ(replies, 1);
        // The reply is handed over once, whole, with its ending, and the data box gets exactly one
        // entry.
        EXPECT_EQ(f.data, std::vector<std::string>{"1"});
    }
}

// After the first character the line has 2,000 ms to bring its CR. At 1,999 ms it still waits; at
// 2,000 the sequence ends as stopped and the time-out message is given once.
TEST(Transport, NoCrWithinTwoSecondsIsTheLineTimeout) {
    Fixture f;
    f.run([&]() -> Task<void> { co_await f.link.request("RM", 2); });
    f.clock.runPending();
    f.port.deliver("RM F");
    f.clock.advance(1999);
    EXPECT_FALSE(f.done);
    f.clock.advance(1);
    EXPECT_TRUE(f.done);
    EXPECT_EQ(f.outcome, "stopped");
    EXPECT_EQ(f.messages, std::vector<std::string>{linktext::kCrlfTimeout});
    EXPECT_EQ(f.link.failure().text, linktext::kCrlfTimeout);
    EXPECT_TRUE(f.port.isOpen()); // STOP reopens the line
}

// A refusal shows in the data box and is then counted as a retry (the retry count follows).
TEST(Transport, RefusalShowsQuestionMarksOutsideTheSendCodesAndIsARetry) {
    const struct {
        int code;
        const char* shown;
    } cases[] = {{1, "???"}, {7, "???"}, {21, "21"}, {37, "37"}, {33, "33"}};
    for (const auto& c : cases) {
        Fixture f;
        f.run([&]() -> Task<void> { co_await f.link.request("X", c.code); });
        f.clock.runPending();
        f.port.deliver("ERR\r");
        EXPECT_TRUE(f.done);
        EXPECT_EQ(f.outcome, "lost");
        EXPECT_EQ(f.data, (std::vector<std::string>{c.shown, "1"}));
        EXPECT_EQ(f.link.retryCount(), 1);
    }
}

// Each lost reply costs one watchdog expiry; the sequence retries after the line reset and
// the tenth expiry gives the message once and leaves the port closed.
TEST(Transport, TenLostRepliesGiveTheTimeoutMessageOnce) {
    // The loop stands for a sequence that retries every lost reply after recoverLostReply; on the
    // tenth expiry it ends as stopped instead.
    Fixture f;
    int attempts = 0;
    f.run([&]() -> Task<void> {
        for (;;) {
            bool lost = false;
            try {
                ++attempts;
                co_await f.link.request("MA001", 1);
                co_return;
            } catch (const ReplyLost&) {
                lost = true;
            }
            // co_await is not allowed inside a catch handler, so the handler only sets a flag and
            // the recovery is awaited after it.
            if (lost) co_await f.link.recoverLostReply();
        }
    });
    f.clock.runUntil([&] { return f.done; });
    EXPECT_EQ(f.outcome, "stopped");
    EXPECT_EQ(attempts, 10);
    EXPECT_EQ(f.messages, std::vector<std::string>{linktext::kCommTimeout});
    EXPECT_FALSE(f.port.isOpen());
    // The retry status starts at 3, so the first two retries show no count.
    EXPECT_EQ(f.status.front(), std::string(linktext::kRetryCount) + "3");
    EXPECT_EQ(f.status.back(), std::string(linktext::kRetryCount) + "10");
    // 10 s of watchdogs and 9 line resets of 0.4 s
    EXPECT_EQ(f.clock.nowMs(), 10 * 1000 + 9 * 400);
    // One open from the fixture plus one reopen for each of the nine line resets.
    EXPECT_EQ(f.port.opens, 1 + 9);
}

TEST(Transport, LateReplyAfterTheWatchdogIsDiscarded) {
    Fixture f;
    bool lost = false;
    f.run([&]() -> Task<void> {
        try {
            co_await f.link.request("MA001", 1);
        } catch (const ReplyLost&) {
            lost = true;
        }
    });
    // After 1,000 ms with no reply the watchdog throws ReplyLost into the request. The expected
    // reply becomes kDiscard, so an answer arriving later is dropped.
    f.clock.advance(1000);
    EXPECT_TRUE(lost);
    EXPECT_EQ(f.link.expectedReply(), Transport::kDiscard);
    EXPECT_EQ(f.link.retryCount(), 1);
}

TEST(Transport, StopWakesAWaitingSequence) {
    Fixture f;
    f.run([&]() -> Task<void> {
        co_await f.link.pause(3000);
        f.link.send("never");
    });
    f.clock.advance(100);
    // stop() ends the pause at once, 2,900 ms early. The send after it never runs, and the port is
    // closed and reopened.
    f.link.stop();
    EXPECT_TRUE(f.done);
    EXPECT_EQ(f.outcome, "stopped");
    EXPECT_TRUE(f.port.written.empty());
    EXPECT_EQ(f.port.opens, 2); // closed and reopened so the line starts clean
}

TEST(Transport, UnavailablePortIsReported) {
    test::TempHome home;
    VirtualClock clock;
    ScriptPort port;
    port.refuse = true;
    Transport link(port, clock);
    std::vector<std::string> shown;
    link.observer().message = [&](const LinkMessage& m) { shown.push_back(m.text); };
    EXPECT_EQ(link.open(), PortError::Unavailable);
    EXPECT_EQ(shown, std::vector<std::string>{linktext::kPortUnavailable});
    link.send("SI"); // a closed port swallows the command
    EXPECT_TRUE(port.written.empty());
}

// Bytes already waiting before the call do not appear in the result. The reply arriving at 50 ms
// is read at 100 ms, when the wait given to exchange has passed.
TEST(Transport, SynchronousExchangeWaitsThenReadsEverything) {
    Fixture f;
    std::string got;
    f.port.input = "stale\r";
    f.run([&]() -> Task<void> { got = co_await f.link.exchange("PC A", 100); });
    f.clock.advance(50);
    f.port.input += "PC A005\r"; // no receive event is looked at: events are off
    f.clock.advance(50);
    EXPECT_TRUE(f.done);
    EXPECT_EQ(got, "PC A005\r");
}
