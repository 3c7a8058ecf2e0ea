// The run's link session: the line lent to one user at a time with the refusal texts, ports
// for names nobody knows, Direct Tune over the transport (recall, retry, the newest channel
// winning, skipped while the line is lent), and the bank tags' "Update scanner now" with its
// watchdog, against the simulated receiver in virtual time.

#include <gtest/gtest.h>

#include <algorithm>

#include "link/linksession.h"
#include "link/linktexts.h"
#include "link/rxparams.h"
#include "link_test_rig.h"
#include "platform/virtualclock.h"
#include "sim/simport.h"

using namespace zyr;
using zyr::linktest::RecordingPort;

namespace {

// A simulated port that writes what the host sent into a shared list.
class LoggedSimPort final : public SerialPort {
public:
    // A SerialPort that forwards every call to a SimPort and appends each write to the shared log.
    // The log is what the DirectTune tests compare with.
    LoggedSimPort(std::shared_ptr<SimReceiver> rx, Clock& clock, std::vector<std::string>& log)
        : m_sim(std::move(rx), clock), m_log(log) {}
    PortError open(const std::string& d, int b) override { return m_sim.open(d, b); }
    void close() override { m_sim.close(); }
    bool isOpen() const override { return m_sim.isOpen(); }
    PortError write(std::string_view bytes) override {
        std::string cmd(bytes);
        // Trailing CR and LF are stripped, so a bare line end is logged as an empty string, which
        // is how the "" entries in the expected command lists arise.
        while (!cmd.empty() && (cmd.back() == '\n' || cmd.back() == '\r'))
            cmd.pop_back();
        m_log.push_back(cmd);
        return m_sim.write(bytes);
    }
    std::string readAll() override { return m_sim.readAll(); }
    void setReceiveHandler(std::function<void()> h) override {
        m_sim.setReceiveHandler(std::move(h));
    }
    // Lets `TuneRig` copy its faults into each port it makes.
    SimFaults& faults() { return m_sim.faults(); }

private:
    SimPort m_sim;
    std::vector<std::string>& m_log;
};

// A session on a virtual clock whose "sim:BC250D" is one receiver; `faults` go to every port
// it makes.
struct TuneRig {
    // The session owns the virtual clock, and the raw pointer is kept for driving it. The port
    // maker answers only "sim:BC250D" and returns nullptr for any other name.
    TuneRig() {
        auto c = std::make_unique<VirtualClock>();
        clock = c.get();
        session = std::make_unique<LinkSession>(
            std::move(c),
            [this](std::string_view device, Clock& clk) -> std::unique_ptr<SerialPort> {
                if (device != "sim:BC250D") return nullptr;
                ++portsMade;
                // Every port made shares the one receiver and the one log. Faults are copied when
                // the port is made, so they must be set before the Direct Tune starts.
                auto p = std::make_unique<LoggedSimPort>(rx, clk, sent);
                p->faults() = faults;
                return p;
            });
    }
    void settle() {
        // Runs virtual time until no Direct Tune is running, giving up at the limit of 60'000.
        clock->runUntil([&] { return !session->directTuneRunning(); }, 60'000);
    }
    std::shared_ptr<SimReceiver> rx = std::make_shared<SimReceiver>(ReceiverModel::BC250D);
    VirtualClock* clock = nullptr;
    std::unique_ptr<LinkSession> session;
    std::vector<std::string> sent;
    SimFaults faults;
    int portsMade = 0;
    LinkSettings link{.device = "sim:BC250D"};
};

using Cmds = std::vector<std::string>;

} // namespace

// ---- lending the line --------------------------------------------------------------------

TEST(LinkSession, LendsTheLineToOneUserAtATime) {
    TuneRig r;
    LinkSession& s = *r.session;
    EXPECT_EQ(LinkSession::instance(), &s);
    {
        // A lease tests true only when it was granted. While one is held, a second `acquire` fails
        // even for the same user.
        LinkLease transfer = s.acquire(LinkUser::Transfer);
        ASSERT_TRUE(transfer);
        EXPECT_EQ(s.holder(), LinkUser::Transfer);
        EXPECT_FALSE(s.acquire(LinkUser::EasyProgram));
        EXPECT_FALSE(s.acquire(LinkUser::Transfer));
        // Moving the lease empties the source but keeps the line in use until the new holder
        // releases it.
        LinkLease moved = std::move(transfer);
        EXPECT_FALSE(transfer);
        EXPECT_TRUE(s.inUse());
        moved.release();
        EXPECT_FALSE(s.inUse());
        LinkLease again = s.acquire(LinkUser::EasyProgram);
        EXPECT_TRUE(again);
    }
    EXPECT_FALSE(s.inUse()); // the lease went with its scope
    r.session.reset();
    // The session registers itself as the instance when built and unregisters when destroyed.
    EXPECT_EQ(LinkSession::instance(), nullptr);
}

TEST(LinkSession, RefusalTextsWhileVirtualControlHoldsTheLine) {
    TuneRig r;
    LinkSession& s = *r.session;
    LinkLease vc = s.acquire(LinkUser::VirtualControl);
    ASSERT_TRUE(vc);
    // While Virtual Control holds the line, these four users are refused with `kNotWhileVc`, and
    // the users in the next list get empty text.
    for (LinkUser who :
         {LinkUser::Transfer, LinkUser::Setup, LinkUser::GeneralParameters, LinkUser::SearchEditor})
        EXPECT_EQ(s.refusal(who), linktext::kNotWhileVc);
    for (LinkUser who : {LinkUser::PriorityChannels, LinkUser::EasyProgram,
                         LinkUser::SearchExtender, LinkUser::BankTags, LinkUser::DirectTune})
        EXPECT_EQ(s.refusal(who), "");
    vc.release();
    LinkLease transfer = s.acquire(LinkUser::Transfer);
    EXPECT_EQ(s.refusal(LinkUser::VirtualControl), ""); // a modal window: nothing to say
}

TEST(LinkSession, ANameNoMakerKnowsGivesAPortThatNeverOpens) {
    TuneRig r;
    // For a name no maker knows, the maker returns nullptr, yet `makePort` still returns a port,
    // and opening it reports `Unavailable`.
    auto p = r.session->makePort("/dev/zyr-no-such-port");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->open("/dev/zyr-no-such-port", 19200), PortError::Unavailable);
    EXPECT_FALSE(p->isOpen());
}

// ---- Direct Tune -------------------------------------------------------------------------

TEST(DirectTune, RecallsTheChannelAndGivesTheLineBack) {
    TuneRig r;
    // The line is taken for Direct Tune at once, and given back once the recall has been answered.
    r.session->directTune(r.link, 105);
    EXPECT_EQ(r.session->holder(), LinkUser::DirectTune);
    r.settle();
    EXPECT_EQ(r.rx->currentChannel(), 105);
    // The channel goes out as three digits after "MA", as one command.
    EXPECT_EQ(r.sent, Cmds{"MA105"});
    EXPECT_FALSE(r.session->inUse());

    r.session->directTune(r.link, 1000); // channel 1000 goes out as "000"
    r.settle();
    EXPECT_EQ(r.sent.back(), "MA000");
    EXPECT_EQ(r.rx->currentChannel(), 1000);
}

TEST(DirectTune, TheLastChannelAskedForWins) {
    TuneRig r;
    r.session->directTune(r.link, 101);
    r.session->directTune(r.link, 102);
    r.session->directTune(r.link, 103);
    r.settle();
    // 101 goes out at once. 102 and 103 arrive while it is in flight, so only the newest, 103, is
    // sent after it.
    EXPECT_EQ(r.sent, (Cmds{"MA101", "MA103"}));
    EXPECT_EQ(r.rx->currentChannel(), 103);
}

TEST(DirectTune, ALostReplyIsSentAgainOnAResetLine) {
    TuneRig r;
    r.faults.loseReplies = 1;
    r.session->directTune(r.link, 42);
    r.settle();
    // After the lost reply, two bare line ends reset the line before the same command is sent once
    // more.
    EXPECT_EQ(r.sent, (Cmds{"MA042", "", "", "MA042"}));
    EXPECT_EQ(r.rx->currentChannel(), 42);
    EXPECT_FALSE(r.session->inUse());
}

TEST(DirectTune, ASilentReceiverOrMissingPortIsSkippedWithoutAWord) {
    TuneRig r;
    r.faults.silent = true;
    r.session->directTune(r.link, 7);
    r.settle();
    EXPECT_EQ(r.sent, (Cmds{"MA007", "", "", "MA007"})); // one retry, then it gives up
    EXPECT_FALSE(r.session->inUse());

    r.sent.clear();
    // An unknown device makes no port that sends anything, reports nothing and leaves the line
    // free.
    r.session->directTune(LinkSettings{.device = "/dev/zyr-no-such-port"}, 8);
    r.settle();
    EXPECT_TRUE(r.sent.empty());
    EXPECT_FALSE(r.session->inUse());
}

TEST(DirectTune, SkippedWhileTheLineIsLent) {
    TuneRig r;
    LinkLease transfer = r.session->acquire(LinkUser::Transfer);
    r.session->directTune(r.link, 105);
    // While the line is lent, Direct Tune does not start and no port is made.
    EXPECT_FALSE(r.session->directTuneRunning());
    r.settle();
    EXPECT_EQ(r.portsMade, 0);
    transfer.release();
    r.session->directTune(r.link, 106); // the earlier wish is not carried over
    r.settle();
    EXPECT_EQ(r.sent, Cmds{"MA106"});
}

TEST(DirectTune, EndingTheSessionStopsARecallOnItsWay) {
    TuneRig r;
    r.faults.silent = true;
    r.session->directTune(r.link, 5);
    // Advances 10 of virtual time, so the recall is still waiting on the silent receiver when the
    // session is destroyed.
    r.clock->advance(10);
    EXPECT_TRUE(r.session->directTuneRunning());
    r.session.reset(); // no dangling timer or frame left behind
    SUCCEED();
}

// ---- bank tags ---------------------------------------------------------------------------

namespace {

// A transport on a BC796D simulator with `delay1` at 50 in virtual time. Members start in
// declaration order, so `clock` and `rx` exist before `sim`, `port` and `link` use them. `port`
// records each command with its time.
struct TagLine {
    TagLine()
        : rx(std::make_shared<SimReceiver>(ReceiverModel::BC796D)), sim(rx, clock),
          port(sim, clock), link(port, clock, LinkSettings{.device = "sim:BC796D", .delay1 = 50}) {
        link.observer().message = [this](const LinkMessage& m) { messages.push_back(m.text); };
        link.open();
    }
    // Starts the task detached and runs virtual time until it completes. Returns true only when it
    // ended without an exception.
    bool run(Task<void> task) {
        bool done = false, ok = false;
        startDetached(std::move(task), [&](std::exception_ptr e) {
            done = true;
            ok = !e;
        });
        clock.runUntil([&] { return done; });
        EXPECT_TRUE(done);
        return ok;
    }
    // Ten tags, "Bank tag 1" to "Bank tag 10", for banks 0 to 9.
    static std::array<std::string, 10> tags() {
        std::array<std::string, 10> t;
        for (int b = 0; b < 10; ++b)
            t[static_cast<std::size_t>(b)] = "Bank tag " + std::to_string(b + 1);
        return t;
    }
    test::TempHome home;
    VirtualClock clock;
    std::shared_ptr<SimReceiver> rx;
    SimPort sim;
    RecordingPort port;
    Transport link;
    std::vector<std::string> messages;
};

} // namespace

TEST(BankTagUpdate, OpeningKeysThenTenTagsEachAnsweredAndPaced) {
    TagLine l;
    ASSERT_TRUE(l.run(bankTagsOpening(l.link)));
    // The opening sends KEY01 twice, then IDF, CDF and QUF.
    EXPECT_EQ(linktest::commands(l.port), (Cmds{"KEY01", "KEY01", "IDF", "CDF", "QUF"}));
    EXPECT_EQ(l.port.log[0].at, 50); // `delay1` after opening and after each key
    // With each of the five commands 50 after the one before, the fifth goes out at 250.
    EXPECT_EQ(l.port.log[4].at, 250);

    const std::size_t from = l.port.log.size();
    ASSERT_TRUE(l.run(sendBankTags(l.link, TagLine::tags())));
    const Cmds sent = linktest::commands(l.port, from);
    ASSERT_EQ(sent.size(), 10u);
    // The bank is sent as a letter, A for the first tag through J for the tenth.
    EXPECT_EQ(sent[0], "TA B A Bank tag 1");
    EXPECT_EQ(sent[9], "TA B J Bank tag 10");
    for (int b = 0; b < 10; ++b)
        EXPECT_EQ(l.rx->bank(b).tag, "Bank tag " + std::to_string(b + 1));
    for (std::size_t i = from + 1; i < l.port.log.size(); ++i) {
        // the next tag only after the receiver answered, and `delay1` after that
        EXPECT_GE(l.port.log[i].at, l.port.log[i].lastReplyAt + 50);
        // The reply counted for each command came after the previous command, so no command went
        // out unanswered.
        EXPECT_GT(l.port.log[i].lastReplyAt, l.port.log[i - 1].at);
    }
    EXPECT_TRUE(l.messages.empty());
}

TEST(BankTagUpdate, ALostReplySendsTheSameTagAgain) {
    TagLine l;
    bool done = false;
    startDetached(sendBankTags(l.link, TagLine::tags()), [&](std::exception_ptr) { done = true; });
    bool armed = false;
    l.clock.runUntil([&] {
        if (!armed && l.port.log.size() == 2) { // the reply to the third tag goes missing
            l.sim.faults().loseReplies = 1;
            armed = true;
        }
        return done;
    });
    ASSERT_TRUE(done);
    const Cmds sent = linktest::commands(l.port);
    // Only the tag whose reply was lost is sent twice; the tags after it go out once.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "TA B C Bank tag 3"), 2);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "TA B D Bank tag 4"), 1);
    EXPECT_EQ(l.rx->bank(2).tag, "Bank tag 3");
    EXPECT_EQ(l.rx->bank(9).tag, "Bank tag 10");
    // A loss that a resend recovers raises no message.
    EXPECT_TRUE(l.messages.empty());
}

TEST(BankTagUpdate, ASilentReceiverEndsWithTheTimeOutMessage) {
    TagLine l;
    l.sim.faults().silent = true;
    // A silent receiver ends the task with an exception, one timeout message, and the link closed.
    EXPECT_FALSE(l.run(sendBankTags(l.link, TagLine::tags())));
    ASSERT_EQ(l.messages.size(), 1u);
    EXPECT_EQ(l.messages[0], linktext::kCommTimeout);
    EXPECT_FALSE(l.link.isOpen());
}
