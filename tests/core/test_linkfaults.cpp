// The link against a receiver at its worst, in virtual time: replies that come late, are
// lost, split, refused or preceded by noise, and a port that goes away. Every transfer ends
// with the store equal to the receiver (read) or the receiver equal to the store (send), or
// with a reported failure that names what was not transferred.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <set>

#include "app/comsettings.h"
#include "app/transferstages.h"
#include "link/linktexts.h"
#include "link/readpipeline.h"
#include "link/sendpipeline.h"
#include "link_test_rig.h"

using namespace zyr;
using namespace zyr::linktest;

namespace {

void fillBanks(SimReceiver& rx) {
    fillReceiver(rx);
    for (int b = 0; b < 10; ++b) {
        rx.bank(b).priority = b * 100 + 3 + b;
        rx.bank(b).tag = "Bank " + std::to_string(b + 1);
    }
    rx.bank(1).trunkType = 2;
    rx.bank(4).trunkType = 8;
}

// Channels a failure message names: "channel 17 ...", and with "after it" or "to" every
// channel from the first one named.
std::set<int> namedChannels(const std::string& message, int last) {
    std::set<int> out;
    static const std::regex re("channels? ([0-9]+)");
    for (std::sregex_iterator it(message.begin(), message.end(), re), end; it != end; ++it)
        out.insert(std::stoi((*it)[1]));
    if (!out.empty() && (message.find("after it") != std::string::npos ||
                         message.find(" to ") != std::string::npos))
        for (int ch = *out.begin(); ch <= last; ++ch)
            out.insert(ch);
    return out;
}

// A transfer either went through or says what it did not transfer.
void expectDoneOrNamed(const TransferResult& r) {
    if (r.outcome == TransferOutcome::Done) return;
    EXPECT_EQ(r.outcome, TransferOutcome::Failed);
    EXPECT_NE(r.message.find(linktext::kNotTransferred), std::string::npos) << r.message;
}

Task<void> activateAndRead(TransferContext& c) {
    co_await activateReadWindow(c);
    co_await runRead(c);
}

} // namespace

// Issue: with the search data set after the channels, the last menu key's "OK" came a few
// milliseconds after the priority read had flushed the line and was taken for "PC A".
TEST(LinkFaults, PriorityChannelsAreReadAfterTheSearchStage) {
    registerTransferStages();
    Rig rig(ReceiverModel::BC296D, 25);
    fillBanks(*rig.rx);
    rig.sel() = {.option = TransferOption::ChannelRange,
                 .rangeStart = "1",
                 .rangeEnd = "20",
                 .frequencies = true,
                 .trunkIds = true,
                 .trunkBankSettings = true,
                 .searchEvents = true};
    const auto r = rig.run(activateAndRead);
    ASSERT_EQ(r.outcome, TransferOutcome::Done) << r.message;
    for (int b = 0; b < 10; ++b)
        EXPECT_EQ(rig.store.priorityChannels[b], rig.rx->bank(b).priority) << b;
}

// Issue: a receiver ~350 ms late shifted the model check's fixed waits; its late "SI" reply
// was taken as channel 1's and every later reply was one step behind.
TEST(LinkFaults, LateModelCheckReplyIsNotTakenForChannelOne) {
    for (int late : {1, 2, 3}) {
        SCOPED_TRACE(late);
        Rig rig(ReceiverModel::BC250D, 25);
        fillBanks(*rig.rx);
        rig.sim.faults().lateReplies = late;
        rig.sel() = {.option = TransferOption::ChannelRange, .rangeStart = "1", .rangeEnd = "27"};
        const auto r = rig.run([](TransferContext& c) { return runRead(c); });
        ASSERT_EQ(r.outcome, TransferOutcome::Done) << r.message;
        for (int ch = 1; ch <= 27; ++ch)
            expectRowMatches(rig.store, *rig.rx, ch);
    }
}

// Issue: one lost reply in a synchronous exchange let the priority channels, trunk types
// or bank tags fall back to their defaults without a word.
TEST(LinkFaults, SynchronousExchangesRetryLostReplies) {
    registerTransferStages();
    for (double rate : {0.02, 0.05}) {
        for (std::uint32_t seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(std::to_string(rate) + " seed " + std::to_string(seed));
            Rig rig(ReceiverModel::BC296D, 25);
            fillBanks(*rig.rx);
            rig.sim.line().setTiming({.dropRate = rate, .seed = seed});
            rig.sel() = {.option = TransferOption::ChannelRange,
                         .rangeStart = "1",
                         .rangeEnd = "20",
                         .searchEvents = true};
            const auto r = rig.run(activateAndRead);
            expectDoneOrNamed(r);
            if (r.outcome != TransferOutcome::Done) continue;
            applyReadBankNames(rig.job.context());
            for (int b = 0; b < 10; ++b) {
                EXPECT_EQ(rig.store.priorityChannels[b], rig.rx->bank(b).priority) << b;
                EXPECT_EQ(rig.store.bankTags[b], rig.rx->bank(b).tag) << b;
            }
            EXPECT_EQ(rig.store.trunkType[1], "2");
            EXPECT_EQ(rig.store.trunkType[4], "8");
            for (int ch = 1; ch <= 20; ++ch)
                expectRowMatches(rig.store, *rig.rx, ch);
        }
    }
}

// Issue: the upload took any line for the receiver's confirmation: "ERR", or the reply to
// another command (here a reply so late that it comes during the next command's wait).
TEST(LinkFaults, SendTakesOnlyItsOwnConfirmation) {
    const struct {
        const char* name;
        SimTiming timing;
    } cases[] = {
        {"ERR", {.errorRate = 0.08, .seed = 5}},
        {"late past the watchdog",
         {.lateRate = 0.04, .lateMinMs = 1100, .lateMaxMs = 1400, .seed = 6}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Rig rig(ReceiverModel::BC250D, 25);
        fillBanks(*rig.rx);
        rig.job.context().settings.expert = true;
        rig.job.context().settings.synctagst = false;
        rig.sel() = {.option = TransferOption::ChannelRange, .rangeStart = "1", .rangeEnd = "30"};
        ASSERT_EQ(rig.run([](TransferContext& c) { return runRead(c); }).outcome,
                  TransferOutcome::Done);
        rig.rx->clearAll();
        rig.sim.line().setTiming(k.timing);
        const auto r = rig.run([](TransferContext& c) { return runSend(c); });
        expectDoneOrNamed(r);
        const auto named = namedChannels(r.message, 30);
        for (int ch = 1; ch <= 30; ++ch)
            if (!named.count(ch)) expectRowMatches(rig.store, *rig.rx, ch);
        EXPECT_GT(rig.sim.line().stats().refused + rig.sim.line().stats().late, 0);
    }
}

// The port goes away in the middle of an upload. It is reopened with a back-off (a few
// failed writes, not a busy loop); the same receiver lets the upload go on, another one
// (the freed device name taken by something else) or none ends it with a message that
// names what was not written.
TEST(LinkFaults, PortThatGoesAwayMidSend) {
    const struct {
        const char* name;
        int awayMs;
        bool other;
        const char* text;
    } cases[] = {
        {"back after 3 s", 3000, false, nullptr},
        {"another device", 3000, true, linktext::kOtherReceiver},
        {"gone for good", 600000, false, linktext::kPortLost},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Rig rig(ReceiverModel::BC296D, 25);
        fillBanks(*rig.rx);
        rig.job.context().settings.expert = true;
        rig.job.context().settings.synctagst = false;
        rig.sel() = {.option = TransferOption::SingleBank, .bank = 0};
        ASSERT_EQ(rig.run([](TransferContext& c) { return runRead(c); }).outcome,
                  TransferOutcome::Done);
        rig.rx->clearAll();
        std::shared_ptr<SimReceiver> other;
        if (k.other) other = std::make_shared<SimReceiver>(ReceiverModel::BC785D);
        rig.sim.vanish(400, k.awayMs, other);
        const auto r = rig.run([](TransferContext& c) { return runSend(c); });
        EXPECT_LT(rig.sim.failedWrites(), 20);
        if (!k.text) {
            ASSERT_EQ(r.outcome, TransferOutcome::Done) << r.message;
            for (int ch = 1; ch <= 100; ++ch)
                expectRowMatches(rig.store, *rig.rx, ch);
            continue;
        }
        EXPECT_EQ(r.outcome, TransferOutcome::Failed);
        EXPECT_EQ(r.message.rfind(k.text, 0), 0u) << r.message;
        const auto named = namedChannels(r.message, 100);
        ASSERT_FALSE(named.empty()) << r.message;
        for (int ch = 1; ch < *named.begin(); ++ch)
            expectRowMatches(rig.store, *rig.rx, ch);
        if (other) {
            for (int ch = 1; ch <= 100; ++ch) // nothing was written to the other device
                EXPECT_EQ(other->channel(ch), SimChannel{}) << ch;
        }
    }
}

// The soak: a full bank read and sent under each fault, in virtual time.
TEST(LinkFaults, SoakOfAFullBank) {
    struct Fault {
        const char* name;
        SimTiming timing;
        int vanishAfter = -1;
    };
    const Fault faults[] = {
        {"2 % dropped", {.dropRate = 0.02, .seed = 11}},
        {"5 % dropped", {.dropRate = 0.05, .seed = 12}},
        {"split replies", {.splitRate = 0.3, .seed = 13}},
        {"late replies", {.jitterMs = 20, .lateRate = 0.05, .seed = 14}},
        {"garbage bursts", {.garbageRate = 0.03, .seed = 15}},
        {"ERR answers", {.errorRate = 0.03, .seed = 18}},
        {"port gone for 2 s", {.jitterMs = 10, .seed = 17}, 300},
    };
    for (const Fault& f : faults) {
        for (bool send : {false, true}) {
            SCOPED_TRACE(std::string(f.name) + (send ? " send" : " read"));
            Rig rig(ReceiverModel::BC296D, 25);
            fillBanks(*rig.rx);
            rig.job.context().settings.expert = true;
            rig.job.context().settings.synctagst = true;
            rig.sel() = {.option = TransferOption::SingleBank, .bank = 0};
            if (send) {
                ASSERT_EQ(rig.run([](TransferContext& c) { return runRead(c); }).outcome,
                          TransferOutcome::Done);
                rig.rx->clearAll();
            }
            rig.sim.line().setTiming(f.timing);
            if (f.vanishAfter >= 0) rig.sim.vanish(f.vanishAfter, 2000);
            const std::int64_t start = rig.clock.nowMs();
            const auto r = send ? rig.run([](TransferContext& c) { return runSend(c); })
                                : rig.run([](TransferContext& c) { return runRead(c); });
            const double seconds = static_cast<double>(rig.clock.nowMs() - start) / 1000.0;
            expectDoneOrNamed(r);
            const auto named = namedChannels(r.message, 100);
            int equal = 0;
            for (int ch = 1; ch <= 100; ++ch) {
                if (named.count(ch)) continue;
                expectRowMatches(rig.store, *rig.rx, ch);
                ++equal;
            }
            if (r.outcome == TransferOutcome::Done) {
                EXPECT_EQ(rig.store.priorityChannels[0], rig.rx->bank(0).priority);
            }
            const auto& st = rig.sim.line().stats();
            std::printf("[soak] %-18s %-4s %7.1f s virtual  %-6s  %3d/100 equal  replies %d "
                        "dropped %d late %d split %d ERR %d noise %d  %s\n",
                        f.name, send ? "send" : "read", seconds,
                        r.outcome == TransferOutcome::Done ? "done" : "failed", equal, st.replies,
                        st.dropped, st.late, st.split, st.refused, st.garbage, r.message.c_str());
        }
    }
}

// Reply pacing: the next command goes out as soon as the last reply is complete, the data
// are the same as with the fixed delay, and after the first retry the rest of the transfer
// goes back to the fixed delay. The setting lives in com250.ini as "pace=reply".
TEST(LinkFaults, ReplyPacingFallsBackToTheFixedDelayAfterARetry) {
    const auto readWith = [](bool reply, int lose, double& seconds, bool& pacedAtEnd) {
        Rig rig(ReceiverModel::BC296D, 100);
        fillBanks(*rig.rx);
        rig.sim.line().setTiming({.jitterMs = 5, .seed = 3});
        rig.job.transport().setPacing(reply ? Pacing::Reply : Pacing::Fixed);
        rig.sel() = {.option = TransferOption::ChannelRange, .rangeStart = "1", .rangeEnd = "20"};
        std::int64_t start = 0;
        const auto r = rig.run([&, lose](TransferContext& c) -> Task<void> {
            start = rig.clock.nowMs();
            rig.sim.faults().loseReplies = lose;
            co_await readFrequencies(c);
            pacedAtEnd = c.link.replyPaced();
        });
        EXPECT_EQ(r.outcome, TransferOutcome::Done) << r.message;
        for (int ch = 1; ch <= 20; ++ch)
            expectRowMatches(rig.store, *rig.rx, ch);
        seconds = (rig.clock.nowMs() - start) / 1000.0;
    };
    double fixed = 0, paced = 0, pacedLost = 0;
    bool fixedPaced = true, stillPaced = false, pacedAfterLoss = true;
    readWith(false, 0, fixed, fixedPaced);
    readWith(true, 0, paced, stillPaced);
    readWith(true, 1, pacedLost, pacedAfterLoss);
    EXPECT_FALSE(fixedPaced);
    EXPECT_TRUE(stillPaced);
    EXPECT_FALSE(pacedAfterLoss);
    EXPECT_LT(paced * 4, fixed); // 100 ms per step saved on 20 channels of 7 exchanges
    EXPECT_GT(pacedLost, fixed); // a lost reply: the rest at the fixed delay, plus the retry

    test::TempHome home;
    const auto ini = home.file("com250.ini");
    ComSettings com;
    EXPECT_EQ(comSettingsText(com).find("pace"), std::string::npos); // the default stays out
    com.paceByReply = true;
    ASSERT_TRUE(writeComSettings(ini, com));
    EXPECT_TRUE(readComSettings(ini).paceByReply);
}
