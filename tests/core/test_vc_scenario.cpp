// A scripted scenario through the live simulated receiver, polled and logged by Virtual
// Control in virtual time, with the receiver at its worst (slow, split and garbled replies).
#include <gtest/gtest.h>

#include <memory>

#include "platform/virtualclock.h"
#include "sim/scenario.h"
#include "sim/simlive.h"
#include "sim/simport.h"
#include "vc/vcsession.h"

using namespace zyr;
using namespace zyr::vc;

namespace {

// Both sides share one simulated receiver. The port answers the session's commands from it, and
// the live driver plays the scenario on it. Both are timed by the one virtual clock, so advancing
// that clock runs polls and events together.
struct Rig {
    // A scenario parse error is reported through a non-fatal expectation, and the rig is still
    // built, just without a scenario. The time source is fixed, so every log line carries the same
    // time and date and the tests can compare whole lines.
    explicit Rig(ReceiverModel model, const std::string& scenarioText) {
        receiver = std::make_shared<SimReceiver>(model);
        port = std::make_unique<SimPort>(receiver, clock);
        live = std::make_unique<SimLive>(*receiver, [this] { return clock.nowMs(); });
        std::string error;
        auto sc = parseScenario(scenarioText, &error);
        EXPECT_TRUE(sc) << error;
        if (sc) live->setScenario(*sc);
        PollSettings s;
        s.device = "sim:" + modelName(model);
        session = std::make_unique<VcSession>(*port, clock, s, model);
        session->setTimeSource([] { return LogTime{"10:00:00", "2026-12-13"}; });
        session->log().setLineHandler([this](const std::string& l) { lines.push_back(l); });
    }
    // Members are destroyed in reverse order of declaration, so the session goes first and the
    // clock that the port, live driver and session were all given goes last.
    VirtualClock clock;
    std::shared_ptr<SimReceiver> receiver;
    std::unique_ptr<SimPort> port;
    std::unique_ptr<SimLive> live;
    std::unique_ptr<VcSession> session;
    std::vector<std::string> lines;
};

} // namespace

TEST(VcScenario, ParserReportsTheLine) {
    std::string error;
    // A duration of 0 is refused, and the message names the line counting from 1, here the second.
    EXPECT_FALSE(parseScenario("channel 1 154.43\nat 1 for 0 channel 1\n", &error));
    EXPECT_EQ(error, "line 2: bad time");
    EXPECT_FALSE(parseScenario("at 1 for 2 ctcss 100.0 bank 3\n", &error));
    EXPECT_EQ(error, "line 1: freq or channel missing");
    EXPECT_FALSE(parseScenario("at 1 for 2 freq 154.43 wobble 3\n", &error));
    EXPECT_EQ(error, "line 1: unknown word wobble");
    // Seconds become milliseconds (1.5 gives 1500). The tag keeps everything after the mode,
    // including its space. A frequency becomes eight zero-padded digits: 851.0125 gives 08510125.
    auto sc = parseScenario("# demo\nmode trunk\nchannel 101 154.4300 NFM POLICE DEPT\n"
                            "at 1.5 for 2 freq 851.0125 ltr 01-00512 bank 3 enc\n");
    ASSERT_TRUE(sc);
    EXPECT_EQ(sc->startMode, SimMode::Trunk);
    EXPECT_EQ(sc->channels[0].tag, "POLICE DEPT");
    EXPECT_EQ(sc->channels[0].mode, 3);
    EXPECT_EQ(sc->events[0].startMs, 1500);
    EXPECT_EQ(sc->events[0].frequency, "08510125");
    EXPECT_EQ(sc->events[0].system, SimTrunkSystem::Ltr);
    EXPECT_EQ(sc->events[0].bank, 3);
    EXPECT_TRUE(sc->events[0].encrypted);
}

// Five events give four lines. The 0.4 s repeat on channel 101 logs nothing. The 155.1000 call
// with a CTCSS tone gives both a SCAN line and a SUB line, and the DCS call gives only a DCS line.
TEST(VcScenario, ScanHitsAndSubtonesBecomeLogLines) {
    Rig rig(ReceiverModel::BC250D, "channel 101 154.4300 NFM POLICE\n"
                                   "channel 205 155.1000 FM\n"
                                   "banktag 2 COUNTY\n"
                                   "banktag 3 CITY\n"
                                   "at 2 for 3 channel 101\n"
                                   "at 6 for 0.4 channel 101\n"
                                   "at 9 for 3 freq 155.1000 ctcss 100.0\n"
                                   "at 14 for 3 freq 155.1000 dcs 023\n");
    // Replies are delayed by 40 ms, and split replies arrive in three parts, so the session must
    // put them back together.
    rig.port->setLatencyMs(40);
    rig.port->faults().splitReplies = 100000;
    rig.port->faults().splitParts = 3;
    rig.session->start();
    rig.clock.advance(5500);
    // Garbage starts only after the first call (2 to 5 s) has been logged. The remaining 14.5 s
    // reach past the last call, which ends at 17 s.
    rig.port->faults().garbageReplies = 5; // line noise between the calls
    rig.clock.advance(14500);
    ASSERT_EQ(rig.lines.size(), 4u) << ::testing::PrintToString(rig.lines);
    EXPECT_EQ(rig.lines[0], "SCAN , 2:COUNTY           ,  101:POLICE           , 0154.4300 ,  ,  "
                            ",  , 10:00:00 , NFM,2026-12-13");
    EXPECT_EQ(rig.lines[1], "SCAN , 3:CITY             ,  205: , 0155.1000 ,  ,  ,  , 10:00:00 , "
                            "FM ,2026-12-13");
    EXPECT_EQ(rig.lines[2],
              "SUB , 3 ,  205 , 0155.1000 ,   , 100.0 ,   , 10:00:00, FM ,2026-12-13");
    EXPECT_EQ(rig.lines[3], "DCS , 3 ,  205 , 0155.1000 ,   ,   , 023 , 10:00:00, FM ,2026-12-13");
    // The slow, split and garbled replies must be absorbed without a single retry and without the
    // link being reported as lost.
    EXPECT_EQ(rig.session->poll().retryCount(), 0);
    EXPECT_FALSE(rig.session->poll().noCommunication());
}

// With lockout on, the first call from 1234 is logged and that ID is locked out, so its repeat at
// 8 s never appears. The encrypted 2001 call at 5 s is resumed.
TEST(VcScenario, TrunkCallsAndAutoLockout) {
    Rig rig(ReceiverModel::BC296D, "mode trunk\n"
                                   "at 2 for 2 freq 851.0125 motorola 1234 bank 3\n"
                                   "at 5 for 2 freq 851.0375 motorola 2001 bank 3 enc\n"
                                   "at 8 for 2 freq 851.0125 motorola 1234 bank 3\n");
    LogOptions o;
    o.lockoutTrunkSearch = true;
    rig.session->log().setOptions(o);
    rig.session->start();
    rig.clock.advance(11000);
    // the encrypted call is resumed at once, before the log sees it; the lockout after the
    // first hit keeps 1234 off the air for good
    ASSERT_EQ(rig.lines.size(), 1u) << ::testing::PrintToString(rig.lines);
    EXPECT_EQ(rig.lines[0], "ID , 3 ,  , 0851.0125 , 1234 ,  ,  , 10:00:00 , FM ,2026-12-13");
    // The port keeps everything the session wrote, so the keys it sent can be checked afterwards.
    EXPECT_NE(rig.port->written().find("KEY06\r\n"), std::string::npos);
    EXPECT_NE(rig.port->written().find("KEY00\r\n"), std::string::npos);
    EXPECT_EQ(rig.session->poll().statusLine(), "Trunk - Motorola ID Search - Bank:  3");

    // without the encrypted resume the call is logged as it is shown
    Rig rig2(ReceiverModel::BC296D, "mode trunk\n"
                                    "at 2 for 2 freq 851.0375 motorola 2001 bank 3 enc\n");
    // settings() is copied into s, so the change only takes effect through setSettings, done here
    // before the session starts.
    PollSettings s = rig2.session->poll().settings();
    s.enc.trunkIdSearch = false;
    rig2.session->poll().setSettings(s);
    rig2.session->start();
    rig2.clock.advance(5000);
    ASSERT_EQ(rig2.lines.size(), 1u);
    // Logged as shown, the encrypted call carries ENC in the mode column where a plain call has
    // FM.
    EXPECT_EQ(rig2.lines[0], "ID , 3 ,  , 0851.0375 , 2001 ,  ,  , 10:00:00 , ENC,2026-12-13");
}

// Each key is followed by 1.5 s of virtual time, so the next polls pick up the new mode before it
// is checked. The call on 101 runs from 1 s to 31 s, so it is on the air throughout.
TEST(VcScenario, KeysChangeTheLiveMode) {
    Rig rig(ReceiverModel::BC785D, "channel 101 154.4300 NFM\n"
                                   "at 1 for 30 channel 101\n");
    rig.session->start();
    rig.clock.advance(3000);
    // At 3 s the call on channel 101 is active, so the scan has stopped on it with the squelch
    // open.
    EXPECT_EQ(rig.session->poll().view().modeNumber, "00");
    EXPECT_TRUE(rig.session->poll().view().busy);
    rig.session->poll().sendCommand("KEY07"); // HOLD on the channel
    rig.clock.advance(1500);
    EXPECT_EQ(rig.session->poll().view().modeNumber, "01");
    EXPECT_EQ(rig.session->poll().statusLine(), "Manual Mode - Bank: 2");
    rig.session->poll().sendCommand("KEY09");
    rig.clock.advance(1500);
    EXPECT_EQ(rig.session->poll().view().modeNumber, "02");
    EXPECT_TRUE(rig.session->poll().fastCycle());
    rig.session->poll().sendCommand("KEY01");
    rig.clock.advance(1500);
    rig.session->poll().sendCommand("KEY00"); // RESUME skips the call
    rig.clock.advance(1500);
    // After the resume the mode is back to 00 and the squelch is closed, although the scenario's
    // call is still running.
    EXPECT_EQ(rig.session->poll().view().modeNumber, "00");
    EXPECT_FALSE(rig.session->poll().view().busy);
    EXPECT_TRUE(rig.session->poll().fastCycle());
}
