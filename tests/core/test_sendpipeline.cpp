// Sending to the receiver: golden transcripts of one channel per family, a full upload equal
// to the store, the watchdog's resend point, confirmations, Delete Bank, and the changed-only
// upload with its verification.
#include <gtest/gtest.h>

#include "app/transferstages.h"
#include "link/linktexts.h"
#include "link/readpipeline.h"
#include "link/sendpipeline.h"
#include "link/snapshot.h"
#include "link_test_rig.h"
#include "store/valuetables.h"

using namespace zyr;
using namespace zyr::linktest;

namespace {

// The store row of a channel as the receiver holds it.
void rowFromSim(BankStore& s, const SimChannel& c, int ch, Family fam) {
    // The row is found from the channel number through its bank and row, then reset to an empty
    // record so no field from an earlier fill survives.
    auto& r = s.row(bankOfChannel(ch), rowOfChannel(ch));
    r = ChannelRecord{};
    // An all-zero frequency is an empty channel: the store keeps only "0" in the frequency field
    // and leaves every other field empty.
    if (c.frequency == "00000000") {
        r[FFrequency] = "0";
        return;
    }
    // The receiver's eight digits get a dot after the fourth, so "01544150" becomes "0154.4150".
    r[FFrequency] = c.frequency.substr(0, 4) + "." + c.frequency.substr(4);
    r[FTrunk] = c.trunk ? "1" : "0";
    r[FLockOut] = c.lockout ? "1" : "0";
    r[FAttenuator] = c.attenuator ? "1" : "0";
    // The record flag goes into FRecord for the BC7xx family and into FRecordOutput for the
    // others, so each family finds it in the field it uses.
    r[fam == Family::BC7xx ? FRecord : FRecordOutput] = c.record ? "1" : "0";
    r[FDelayTime] = std::to_string(c.delay);
    r[FBeepAlert] = c.beep ? "1" : "0";
    r[FMode] = std::to_string(c.mode);
    r[FStep] = std::to_string(c.step);
    // The simulated channel holds the tone as text, and the store holds the code that plDplCode
    // gives for it.
    r[FPlDpl] = std::to_string(plDplCode(c.tone));
    r[FTag] = c.tag;
}

} // namespace

// One filled channel (5), one row cleared to "0" (6) and one untouched row (7) are sent to both
// models. The test then checks the exact command list, the gaps between commands and the channel
// the receiver ends up with.
TEST(SendPipeline, GoldenTranscriptOfOneChannelPerFamily) {
    for (auto model : {ReceiverModel::BC250D, ReceiverModel::BC785D}) {
        SCOPED_TRACE(modelName(model));
        Rig rig(model);
        auto& r = rig.store.row(0, 5);
        r[FFrequency] = "0154.4150";
        r[FTag] = "Fire North";
        r[FLockOut] = "1";
        r[FAttenuator] = "0";
        // Both record fields are set and they differ, so the expected ARN or ARF line shows which
        // field each family reads.
        r[FRecord] = "1";
        r[FRecordOutput] = "0";
        r[FDelayTime] = "2";
        r[FBeepAlert] = "1";
        r[FMode] = "3";
        r[FStep] = "3";
        r[FPlDpl] = "150";
        rig.store.row(0, 6)[FFrequency] = "0";
        // Only rows 5 and 6 are filled in. Row 7 is still empty and goes out as zeros.
        rig.run([](TransferContext& c) { return sendFrequencies(c, {5, 6, 7}); });
        const bool b7 = model == ReceiverModel::BC785D;
        // Channel 5 is selected with MA005 and written with PM005. Step "3" then gives "ST 12.5K",
        // PL/DPL "150" gives "CS001L" and mode "3" gives "RM NFM". The empty channels 6 and 7 get
        // only their MA and PM pair with eight zeros.
        const std::vector<std::string> want = {"KEY07",
                                               "KEY07",
                                               "MA005",
                                               "PM005 01544150",
                                               "ST 12.5K",
                                               "PM005 01544150",
                                               "LON",
                                               "ATF",
                                               b7 ? "ARN" : "ARF",
                                               "DLN +2",
                                               "BAN C 005",
                                               "TA C 005 Fire North",
                                               "RM NFM",
                                               "CS001L",
                                               "MA006",
                                               "PM006 00000000",
                                               "MA007",
                                               "PM007 00000000"};
        EXPECT_EQ(commands(rig.port), want);
        // waits: after a write (no reply awaited) or after the reply
        const struct {
            int index;
            int ms;
            bool afterReply;
        } waits[] = {{1, 100, false},  {2, 100, false}, {3, 200, false}, {4, 100, true},
                     {5, 100, true},   {6, 100, true},  {13, 100, true}, {14, 100, true},
                     {15, 200, false}, {16, 100, true}};
        for (const auto& w : waits) {
            const auto& e = rig.port.log[w.index];
            // When afterReply is false the gap counts from when the previous command was sent.
            // Entry {3, 200, false} means "PM005 01544150" leaves 200 ms after "MA005" was
            // written. Entry {15, 200, false} sets the same 200 ms gap for the empty channel 6.
            const auto ref = w.afterReply ? e.lastReplyAt : rig.port.log[w.index - 1].at;
            EXPECT_EQ(e.at - ref, w.ms) << e.cmd;
        }
        const SimChannel& c = rig.rx->channel(5);
        EXPECT_EQ(c.frequency, "01544150");
        EXPECT_EQ(c.tag, "Fire North");
        // The tone comes back as the text carried by "CS001L", not as the store's code 150.
        EXPECT_EQ(c.tone, "001L");
        // The record flag ends up set only on the BC785D, which matches the ARN/ARF line above.
        EXPECT_EQ(c.record, b7);
        EXPECT_EQ(c.mode, 3);
        EXPECT_EQ(c.step, 3);
        // The send leaves a txlog.txt in the rig's home folder.
        EXPECT_TRUE(std::filesystem::exists(rig.home.file("txlog.txt")));
    }
}

TEST(SendPipeline, FullSendMakesTheReceiverEqualToTheStore) {
    for (auto model : {ReceiverModel::BC296D, ReceiverModel::BC796D}) {
        SCOPED_TRACE(modelName(model));
        Rig rig(model);
        // A second simulated receiver, filled the same way, is the target. The store is built from
        // it, so after the send the real receiver must equal it channel by channel.
        SimReceiver want(model);
        fillReceiver(want);
        for (int ch = 1; ch <= 1000; ++ch)
            rowFromSim(rig.store, want.channel(ch), ch, familyOf(model));
        // A bank tag and a priority channel are set as well, so the check also covers bank
        // settings and not only channels.
        rig.store.bankTags[3] = "Marine";
        rig.store.priorityChannels[3] = 333;
        rig.sel() = {.option = TransferOption::AllBanks};
        std::vector<std::string> questions;
        // Every question is recorded and answered yes. Exactly one confirmation, naming the span
        // "1 / 1000", must be asked.
        rig.job.context().ask = [&](const LinkQuestion& q, std::function<void(bool)> answer) {
            questions.push_back(q.text);
            answer(true);
        };
        auto r = rig.run([](TransferContext& c) { return runSend(c); });
        ASSERT_EQ(r.outcome, TransferOutcome::Done) << r.message;
        EXPECT_EQ(questions, std::vector<std::string>{
                                 "Please confirm data upload.\nChannels: 1 / 1000\nAre you sure?"});
        for (int ch = 1; ch <= 1000; ++ch)
            EXPECT_EQ(rig.rx->channel(ch), want.channel(ch)) << ch;
        EXPECT_EQ(rig.rx->bank(3).tag, "Marine");
        EXPECT_EQ(rig.rx->bank(3).priority, 333);
    }
}

TEST(SendPipeline, WatchdogRetryResendsTheChannelFromItsSelectCommand) {
    Rig rig(ReceiverModel::BC250D);
    rig.store.row(0, 1)[FFrequency] = "0150.0000";
    rig.store.row(0, 2)[FFrequency] = "0151.0000";
    bool armed = false;
    // The observer sees each text the data box shows. The first time it shows "23" (the answered
    // "LO" step), one reply is set to be lost, which is the reply to "ATF". The armed flag makes
    // this happen once only.
    rig.job.transport().observer().dataBox = [&](const std::string& s) {
        if (!armed && s == "23") { // "LO" answered: lose the "AT" reply
            armed = true;
            rig.sim.faults().loseReplies = 1;
        }
    };
    auto r = rig.run([](TransferContext& c) { return sendFrequencies(c, {1, 2}); });
    ASSERT_EQ(r.outcome, TransferOutcome::Done);
    const auto cmds = commands(rig.port);
    std::size_t at = 0;
    // The search finds "ATF", the command whose reply never arrives.
    while (at < cmds.size() && cmds[at] != "ATF")
        ++at;
    // Four commands must follow it: the two blank line-reset writes, then the channel select and
    // the frequency write.
    ASSERT_LT(at + 4, cmds.size());
    EXPECT_EQ(cmds[at + 1], ""); // line reset: CR LF twice
    EXPECT_EQ(cmds[at + 2], "");
    // The retry starts again at the channel's MA select, not at the step that lost its reply.
    EXPECT_EQ(cmds[at + 3], "MA001"); // the same channel again from its first step
    EXPECT_EQ(cmds[at + 4], "PM001 01500000");
    // Both channels still end up with their frequencies, so the retry made up for the lost reply.
    EXPECT_EQ(rig.rx->channel(1).frequency, "01500000");
    EXPECT_EQ(rig.rx->channel(2).frequency, "01510000");
}

TEST(SendPipeline, SingleBankDownloadThenAllBanksAsksAgain) {
    Rig rig(ReceiverModel::BC250D);
    rig.store.row(0, 1)[FFrequency] = "0150.0000";
    // The state marks the last download as a single bank, while the selection now asks to upload
    // all banks.
    rig.state.singleBankDownload = true;
    rig.sel() = {.option = TransferOption::AllBanks};
    std::vector<LinkQuestion> asked;
    bool answer = false;
    // The first question is always answered yes. Later questions take the value of answer, so the
    // first run refuses the re-confirmation.
    rig.job.context().ask = [&](const LinkQuestion& q, std::function<void(bool)> reply) {
        asked.push_back(q);
        reply(asked.size() == 1 || answer);
    };
    auto r = rig.run([](TransferContext& c) { return runSend(c); });
    EXPECT_EQ(r.outcome, TransferOutcome::Refused);
    ASSERT_EQ(asked.size(), 2u);
    // The re-confirmation is the second question and it beeps.
    EXPECT_TRUE(asked[1].beep);
    EXPECT_EQ(asked[1].text,
              "WARNING: Please re-confirm data upload.\nYou previously downloaded 1 bank and now "
              "you want to upload all banks.\nAll remaining channels will be cleared!\nAre you "
              "sure?");
    // A refused upload leaves the single-bank flag set, so the next full upload asks again.
    EXPECT_TRUE(rig.state.singleBankDownload);
    asked.clear();
    answer = true;
    rig.job.context().settings.synctagst = false;
    r = rig.run([](TransferContext& c) { return runSend(c); });
    EXPECT_EQ(r.outcome, TransferOutcome::Done);
    // An accepted full upload clears the flag.
    EXPECT_FALSE(rig.state.singleBankDownload);
}

TEST(SendPipeline, SelectionProblems) {
    BankStore s;
    // Only bank 1 has a channel, so bank 0 has nothing to send.
    s.row(1, 1)[FFrequency] = "0150.0000";
    const struct {
        TransferSelection sel;
        const char* text;
    } cases[] = {
        {{.option = TransferOption::None}, linktext::kSelectOption},
        {{.option = TransferOption::SingleBank}, linktext::kSelectBankUpload},
        {{.option = TransferOption::SingleBank, .bank = 0}, linktext::kNothingToSend},
    };
    // Each faulty selection maps to its message. value_or("") turns "no problem" into an empty
    // string, which matches none of them.
    for (const auto& c : cases)
        EXPECT_EQ(validateSendSelection(c.sel, s).value_or(""), c.text);
    // A single bank that holds a channel gives no message at all.
    EXPECT_FALSE(validateSendSelection({.option = TransferOption::SingleBank, .bank = 1}, s));
}

TEST(SendPipeline, KeyedFrequencyEntry) {
    const struct {
        const char* freq;
        std::vector<std::string> keys;
    } cases[] = {
        {"0025.0000", {"KEY02 2", "KEY02 5", "KEY03", "KEY04", "KEY04"}},
        {"0154.4150",
         {"KEY02 1", "KEY02 5", "KEY02 4", "KEY03", "KEY02 4", "KEY02 1", "KEY02 5", "KEY04",
          "KEY04"}},
        {"1240.0125",
         {"KEY02 1", "KEY02 2", "KEY02 4", "KEY02 0", "KEY03", "KEY02 0", "KEY02 1", "KEY02 2",
          "KEY02 5", "KEY04", "KEY04"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keyedEntryKeys(c.freq), c.keys) << c.freq;
    ChannelRecord r;
    r[FFrequency] = "0162.5500";
    r[FStep] = "3";
    // For 162.55 MHz, step code "3" counts as native and step code "0" does not.
    EXPECT_FALSE(stepIsNotNative(r));
    r[FStep] = "0";
    EXPECT_TRUE(stepIsNotNative(r));
}

TEST(SendPipeline, TrunkTypeIsSetBeforeTheFirstChannelOfABankWithTrunkChannels) {
    Rig rig(ReceiverModel::BC250D);
    rig.store.row(1, 1)[FFrequency] = "0851.0125";
    rig.store.row(1, 2)[FFrequency] = "0851.0250";
    rig.store.row(1, 2)[FTrunk] = "1";
    // The store wants trunk type "1" for bank 1 while the context says the receiver has "0". That
    // difference should make the send set the type first.
    rig.store.trunkType[1] = "1";
    rig.job.context().receiverTrunkType[1] = "0";
    rig.run([](TransferContext& c) { return sendFrequencies(c, {101, 102}); });
    const auto cmds = commands(rig.port);
    ASSERT_GE(cmds.size(), 4u);
    // The trunk type command comes before MA101, the first channel of the bank, and MA101 follows
    // it after 100 ms.
    EXPECT_EQ(cmds[2], "TR B 2");
    EXPECT_EQ(cmds[3], "MA101");
    EXPECT_EQ(rig.port.log[3].at - rig.port.log[2].at, 100);
    // The receiver's bank 1 ends with trunk type 1.
    EXPECT_EQ(rig.rx->bank(1).trunkType, 1);
}

// Trunk data goes by whole banks: a channel range sends its channels and nothing of the
// trunk IDs or bank settings, even with those data sets ticked.
TEST(SendPipeline, ChannelRangeCarriesNoTrunkData) {
    registerTransferStages();
    Rig rig(ReceiverModel::BC296D, 25);
    rig.job.context().settings.expert = true;
    rig.job.context().settings.synctagst = false;
    rig.store.row(1, 1)[FFrequency] = "0851.0125";
    rig.store.trunkType[1] = "2";
    // Bank 1 gets a trunk type and a trunk ID entry, so there is trunk data that a whole-bank send
    // could carry.
    rig.store.trunkIdTable[1][0][0] = "100-12";
    rig.sel() = {.option = TransferOption::ChannelRange,
                 .rangeStart = "101",
                 .rangeEnd = "102",
                 .frequencies = true,
                 .trunkIds = true,
                 .trunkBankSettings = true};
    const auto r = rig.run([](TransferContext& c) { return runSend(c); });
    ASSERT_EQ(r.outcome, TransferOutcome::Done) << r.message;
    // rfind(prefix, 0) == 0 tests whether the command starts with that prefix. No command may
    // start with TG, TBN or "TA L".
    for (const std::string& cmd : commands(rig.port)) {
        EXPECT_NE(cmd.rfind("TG", 0), 0u) << cmd;
        EXPECT_NE(cmd.rfind("TBN", 0), 0u) << cmd;
        EXPECT_NE(cmd.rfind("TA L", 0), 0u) << cmd;
    }
    EXPECT_EQ(rig.rx->channel(101).frequency, "08510125");
}

// A step the receiver lacks (20 kHz is the UBC3300's), taken without a word as "Auto" by a
// receiver at its worst: the send goes on and ends as a failure that names the channel.
TEST(SendPipeline, AStepTheReceiverLacksIsNamed) {
    Rig rig(ReceiverModel::BC296D, 25);
    // The receiver turns any step it lacks into Auto and gives no error.
    rig.rx->setLackingStepBecomesAuto(true);
    rig.job.context().settings.expert = true;
    rig.job.context().settings.synctagst = false;
    for (int row : {1, 2}) {
        ChannelRecord& r = rig.store.row(0, row);
        r[FFrequency] = "0145.5000";
        // All other fields are zeroed so the two rows differ only in their step.
        for (int f : {FTrunk, FRecordOutput, FBeepAlert, FPlDpl, FLockOut, FAttenuator, FMode})
            r[f] = "0";
        r[FDelayTime] = "2";
        // Row 1 gets step code "9", which the failure message names 20.0 kHz. Row 2 gets "3",
        // which the BC296D has.
        r[FStep] = row == 1 ? "9" : "3";
    }
    rig.sel() = {.option = TransferOption::ChannelRange, .rangeStart = "1", .rangeEnd = "2"};
    const auto r = rig.run([](TransferContext& c) { return runSend(c); });
    EXPECT_EQ(r.outcome, TransferOutcome::Failed);
    EXPECT_NE(r.message.find("channel 1 (step 20.0 kHz: the BC296D has no such step)"),
              std::string::npos)
        << r.message;
    // Only channel 1 is named. Channel 2 took its step and must not appear in the message.
    EXPECT_EQ(r.message.find("channel 2"), std::string::npos) << r.message;
    // The receiver stored channel 1 with step 7, so the send went on instead of stopping at that
    // channel.
    EXPECT_EQ(rig.rx->channel(1).step, 7); // "Auto"
    EXPECT_EQ(rig.rx->channel(2).frequency, "01455000");
}

TEST(SendPipeline, DeleteBankClearsEveryChannelOfTheBank) {
    Rig rig(ReceiverModel::BC785D);
    fillReceiver(*rig.rx);
    // Bank index 9 is the tenth bank, shown to the user as "bank 10" and covering channels 901 to
    // 1000.
    rig.sel() = {.option = TransferOption::SingleBank, .bank = 9};
    std::string question;
    rig.job.context().ask = [&](const LinkQuestion& q, std::function<void(bool)> a) {
        question = q.text;
        a(true);
    };
    auto r = rig.run([](TransferContext& c) { return runDeleteBank(c); });
    ASSERT_EQ(r.outcome, TransferOutcome::Done);
    EXPECT_EQ(question, "You selected to delete all data in bank 10.\n901 / 1000\nAre you sure?");
    for (int ch = 901; ch <= 1000; ++ch)
        EXPECT_EQ(rig.rx->channel(ch).frequency, "00000000");
    // Channel 900 is the last channel of the bank before, and it keeps its data.
    EXPECT_NE(rig.rx->channel(900).frequency, "00000000");
    const auto cmds = commands(rig.port);
    // The final command is "PM000 00000000", sent 200 ms after the command before it.
    EXPECT_EQ(cmds.back(), "PM000 00000000");
    const auto n = rig.port.log.size();
    EXPECT_EQ(rig.port.log[n - 1].at - rig.port.log[n - 2].at, 200);
}

// Read everything, edit ten channels, send changed channels only: ten channels go out (plus
// three probe reads), each is read back, and the receiver ends equal to the store.
TEST(SendPipeline, ChangedOnlySendsTheEditedChannelsAndVerifiesThem) {
    Rig rig(ReceiverModel::BC296D);
    fillReceiver(*rig.rx);
    rig.job.context().settings.expert = true;
    rig.job.context().settings.synctagst = false;
    rig.sel() = {.option = TransferOption::AllBanks};
    // A full read first makes the store match the receiver, so later only the edits differ.
    ASSERT_EQ(rig.run([](TransferContext& c) { return runRead(c); }).outcome,
              TransferOutcome::Done);
    // Ten channels in several banks are edited, including the first of bank 4 and the very last
    // channel, 1000.
    const std::vector<int> edited = {2, 17, 150, 333, 334, 500, 640, 777, 901, 1000};
    for (int ch : edited) {
        auto& r = rig.store.row(bankOfChannel(ch), rowOfChannel(ch));
        r[FFrequency] = "0460.1250";
        r[FTag] = "Edited " + std::to_string(ch);
        r[FMode] = "0";
    }
    // The log size is noted so that only the commands of the changed-only send are counted.
    const auto before = rig.port.log.size();
    rig.sel() = {.option = TransferOption::AllBanks, .changedOnly = true};
    auto r = rig.run([](TransferContext& c) { return runSend(c); });
    ASSERT_EQ(r.outcome, TransferOutcome::Done) << r.message;
    // Only the edited channels are sent, in channel order. None failed and there was no fall back
    // to a full send.
    EXPECT_EQ(r.sentChannels, edited);
    EXPECT_TRUE(r.notTaken.empty());
    EXPECT_FALSE(r.fullSendFallback);
    int pm = 0;
    for (std::size_t i = before; i < rig.port.log.size(); ++i)
        pm += rig.port.log[i].cmd.rfind("PM", 0) == 0;
    EXPECT_EQ(pm, 20); // two "PM" per channel
    for (int ch : edited) {
        EXPECT_EQ(rig.rx->channel(ch).frequency, "04601250");
        EXPECT_EQ(rig.rx->channel(ch).tag, "Edited " + std::to_string(ch));
    }
    // Nothing differs any more.
    r = rig.run([](TransferContext& c) { return runSend(c); });
    EXPECT_TRUE(r.sentChannels.empty());
}

TEST(SendPipeline, ChangedOnlyReportsChannelsThatDidNotTake) {
    Rig rig(ReceiverModel::BC250D);
    fillReceiver(*rig.rx);
    rig.job.context().settings.expert = true;
    rig.job.context().settings.synctagst = false;
    rig.sel() = {.option = TransferOption::ChannelRange, .rangeStart = "1", .rangeEnd = "20"};
    ASSERT_EQ(rig.run([](TransferContext& c) { return runRead(c); }).outcome,
              TransferOutcome::Done);
    // Channel 4 gets step code "8" and channel 5 a new tag. These are the only two differences.
    rig.store.row(0, 4)[FStep] = "8"; // 6.25 kHz: the BC250D does not take it
    rig.store.row(0, 5)[FTag] = "Taken";
    rig.sel().changedOnly = true;
    auto r = rig.run([](TransferContext& c) { return runSend(c); });
    // The refused step is tried again, then the channel is named; channel 5 still goes out.
    ASSERT_EQ(r.outcome, TransferOutcome::Failed);
    // The message is the fixed not-transferred text, then the channel and the command the receiver
    // refused.
    EXPECT_EQ(r.message, std::string(linktext::kNotTransferred) + "channel 4 (\"ST 6.25K\")");
    // Both channels count as sent, but only channel 4 is listed as not taken.
    EXPECT_EQ(r.sentChannels, (std::vector<int>{4, 5}));
    EXPECT_EQ(r.notTaken, std::vector<int>{4});
}

TEST(SendPipeline, ChangedOnlyFallsBackToAFullSendWhenTheReceiverChangedBehindItsBack) {
    Rig rig(ReceiverModel::BC250D);
    fillReceiver(*rig.rx);
    rig.job.context().settings.expert = true;
    rig.job.context().settings.synctagst = false;
    rig.sel() = {.option = TransferOption::ChannelRange, .rangeStart = "1", .rangeEnd = "10"};
    rig.run([](TransferContext& c) { return runRead(c); });
    // Changing channel 1 on the receiver only makes it differ from the store. As a probe, it shows
    // the receiver changed since the read.
    rig.rx->channel(1).tag = "Keypad edit"; // the first unchanged channel is a probe
    rig.store.row(0, 6)[FTag] = "Edited";
    rig.sel().changedOnly = true;
    auto r = rig.run([](TransferContext& c) { return runSend(c); });
    ASSERT_EQ(r.outcome, TransferOutcome::Done);
    // The send falls back to a full send of the whole range of ten channels. Channel 1 gets the
    // store's tag back.
    EXPECT_TRUE(r.fullSendFallback);
    EXPECT_EQ(r.sentChannels.size(), 10u);
    EXPECT_EQ(rig.rx->channel(1).tag, rig.store.row(0, 1)[FTag]);
}
