// Reading the receiver: golden transcripts of one channel per family, a full read equal to
// the receiver's memory, the watchdog's resend point, split replies, STOP, no scanner, and
// the reversed channel range. Everything runs against the simulated receiver in virtual time.
#include <gtest/gtest.h>

#include "link/linktexts.h"
#include "link/readpipeline.h"
#include "link_test_rig.h"

using namespace zyr;
using namespace zyr::linktest;

// Two full channels, per family: exact commands, order and the
// delay1 wait between each reply and the next command.
TEST(ReadPipeline, GoldenTranscriptOfOneChannelPerFamily) {
    // Both models run the same two-channel read; SCOPED_TRACE tags every failure with the model
    // name, so a mismatch shows which family produced it.
    for (auto model : {ReceiverModel::BC250D, ReceiverModel::BC785D}) {
        SCOPED_TRACE(modelName(model));
        Rig rig(model);
        fillReceiver(*rig.rx);
        // The range ends are strings as typed in the window; "5" to "6" reads exactly two
        // channels.
        rig.sel() = {.option = TransferOption::ChannelRange, .rangeStart = "5", .rangeEnd = "6"};
        // rig.run drives the job in virtual time until the step returns, so the times in the port
        // log are exact milliseconds with no jitter.
        auto r = rig.run([](TransferContext& c) { return readFrequencies(c); });
        ASSERT_EQ(r.outcome, TransferOutcome::Done);
        // Each channel opens with its own MA command and ends with CS. The list fixes which
        // commands are sent and their order, so an extra, missing or reordered query fails here.
        const std::vector<std::string> want = {"MA005",    "RM", "DL",       "BA C 005", "ST",
                                               "TA C 005", "CS", "MA006",    "RM",       "DL",
                                               "BA C 006", "ST", "TA C 006", "CS"};
        EXPECT_EQ(commands(rig.port), want);
        // Starts at 1 because the first command has no earlier reply to measure its wait from.
        for (std::size_t i = 1; i < rig.port.log.size(); ++i) {
            const auto& e = rig.port.log[i];
            // rfind with position 0 is a prefix test: true only when the command starts with "MA".
            if (e.cmd.rfind("MA", 0) == 0) {
                EXPECT_EQ(e.at, e.lastReplyAt) << e.cmd; // next channel at once
            } else {
                // Every other command waits exactly delay1, 100 ms in this rig, after the reply
                // before it.
                EXPECT_EQ(e.at - e.lastReplyAt, 100) << e.cmd;
            }
        }
        // Both channels must end up in the store exactly as the simulated receiver holds them.
        expectRowMatches(rig.store, *rig.rx, 5);
        expectRowMatches(rig.store, *rig.rx, 6);
    }
}

TEST(ReadPipeline, EmptyChannelJumpsToToneQuery) {
    // The second argument sets the delay for this rig; the last check expects the 25 ms gap before
    // CS.
    Rig rig(ReceiverModel::BC296D, 25);
    fillReceiver(*rig.rx);
    rig.sel() = {.option = TransferOption::ChannelRange, .rangeStart = "10", .rangeEnd = "10"};
    // Guards the premise: the fill leaves channel 10 with a zero frequency, so the shortcut is
    // really exercised.
    ASSERT_EQ(rig.rx->channel(10).frequency, "00000000");
    rig.run([](TransferContext& c) { return readFrequencies(c); });
    // An empty channel sends only MA and CS; the queries for its other fields are skipped.
    EXPECT_EQ(commands(rig.port), (std::vector<std::string>{"MA010", "CS"}));
    EXPECT_EQ(rig.port.log[1].at - rig.port.log[1].lastReplyAt, 25);
}

TEST(ReadPipeline, FullReadEqualsReceiverMemory) {
    for (auto model : {ReceiverModel::BC296D, ReceiverModel::BC796D}) {
        Rig rig(model);
        fillReceiver(*rig.rx);
        // A bank tag, a priority channel and an old comment in the store are set so that each can
        // be seen to arrive or to be cleared.
        rig.rx->bank(2).tag = "Fire";
        rig.rx->bank(4).priority = 455;
        rig.store.row(0, 1)[FComments] = "old";
        rig.sel() = {.option = TransferOption::AllBanks};
        // activateReadWindow must run before the read; it reads the receiver's bank names
        // (namesRead) that applyReadBankNames later copies into the store.
        auto activate = rig.run([](TransferContext& c) { return activateReadWindow(c); });
        ASSERT_EQ(activate.outcome, TransferOutcome::Done);
        EXPECT_TRUE(rig.job.context().namesRead);
        auto r = rig.run([](TransferContext& c) { return runRead(c); });
        ASSERT_EQ(r.outcome, TransferOutcome::Done) << r.message;
        // All 1000 channels are compared one by one.
        for (int ch = 1; ch <= 1000; ++ch)
            expectRowMatches(rig.store, *rig.rx, ch);
        // A cleared comment cell holds a single space, not an empty string.
        EXPECT_EQ(rig.store.row(0, 1)[FComments], " "); // cleared before reading
        EXPECT_EQ(rig.store.priorityChannels[4], 455);
        // Bank tags stay in the context after the read and reach the store only through
        // applyReadBankNames.
        applyReadBankNames(rig.job.context());
        EXPECT_EQ(rig.store.bankTags[2], "Fire");
        // A successful read shows no message at all.
        EXPECT_TRUE(rig.messages.empty());
        // A full read also writes rxdat.txt and version.ini in the home folder, and version.ini
        // names the model.
        EXPECT_TRUE(std::filesystem::exists(rig.home.file("rxdat.txt")));
        EXPECT_NE(test::readFileBytes(rig.home.file("version.ini")).find(modelName(model)),
                  std::string::npos);
    }
}

// A lost reply in the middle of a channel: the line is reset and the channel is read
// again from its "MA"; the result is complete.
TEST(ReadPipeline, WatchdogRetryResendsTheChannelFromItsFirstStep) {
    Rig rig(ReceiverModel::BC250D);
    fillReceiver(*rig.rx);
    rig.sel() = {.option = TransferOption::ChannelRange, .rangeStart = "1", .rangeEnd = "2"};
    // Lose the reply to "DL" of channel 1 (its third reply).
    bool armed = false;
    // The dataBox observer sees every reply as the job receives it; the armed flag makes the fault
    // fire only once, on the first "2".
    rig.job.transport().observer().dataBox = [&](const std::string& s) {
        if (!armed && s == "2") { // the "RM" reply has come: the next one is "DL"'s
            armed = true;
            // loseReplies = 1 drops just the next reply, the one to "DL".
            rig.sim.faults().loseReplies = 1;
        }
    };
    auto r = rig.run([](TransferContext& c) { return readFrequencies(c); });
    ASSERT_EQ(r.outcome, TransferOutcome::Done);
    const auto cmds = commands(rig.port);
    // The two empty entries are the CR LF sends of the line reset, logged without text; after them
    // channel 1 starts over at MA001.
    const std::vector<std::string> head = {"MA001", "RM", "DL", "", "", "MA001", "RM", "DL"};
    ASSERT_GE(cmds.size(), head.size());
    // Only the first eight commands are compared; the rest of the read is checked through the
    // stored rows.
    EXPECT_EQ(std::vector<std::string>(cmds.begin(), cmds.begin() + 8), head);
    // the watchdog fired 1 s after "DL"; the two CR LF of the line reset are 0.2 s apart
    EXPECT_EQ(rig.port.log[3].at - rig.port.log[2].at, 1000);
    EXPECT_EQ(rig.port.log[4].at - rig.port.log[3].at, 200);
    EXPECT_EQ(rig.port.log[5].at - rig.port.log[4].at, 200);
    // Despite the lost reply, both channels are stored complete.
    expectRowMatches(rig.store, *rig.rx, 1);
    expectRowMatches(rig.store, *rig.rx, 2);
}

TEST(ReadPipeline, TenLostRepliesGiveTheTimeoutMessageOnceAndLeaveThePortClosed) {
    Rig rig(ReceiverModel::BC250D);
    fillReceiver(*rig.rx);
    // A tag in the store shows that a failed read leaves the row untouched.
    rig.store.row(0, 1)[FTag] = "keep";
    rig.sel() = {.option = TransferOption::ChannelRange, .rangeStart = "1", .rangeEnd = "1"};
    // With silent set the simulator answers nothing, so every try times out.
    rig.sim.faults().silent = true;
    auto r = rig.run([](TransferContext& c) { return readFrequencies(c); });
    // The message names what was not transferred.
    const std::string text = std::string(linktext::kCommTimeout) + "\n" +
                             linktext::kNotTransferred + "channel 1 (\"MA001\")";
    EXPECT_EQ(r.outcome, TransferOutcome::Failed);
    EXPECT_EQ(r.message, text);
    // Exactly one message: the timeout is not reported once per retry.
    EXPECT_EQ(rig.messages, std::vector<std::string>{text});
    // After the last try the port stays closed.
    EXPECT_FALSE(rig.port.isOpen());
    EXPECT_EQ(rig.store.row(0, 1)[FTag], "keep");
    int ma = 0;
    for (const auto& c : commands(rig.port))
        ma += c == "MA001";
    // Channel 1 is tried ten times in all before the read gives up.
    EXPECT_EQ(ma, 10);
}

TEST(ReadPipeline, SplitRepliesAreJoinedBeforeTheyAreParsed) {
    Rig rig(ReceiverModel::BC785D);
    fillReceiver(*rig.rx);
    rig.sim.faults().splitReplies = 1000;
    // The simulator delivers replies in pieces, four per split reply; the rows can only match if
    // the pieces are joined before parsing.
    rig.sim.faults().splitParts = 4;
    rig.sel() = {.option = TransferOption::ChannelRange, .rangeStart = "1", .rangeEnd = "20"};
    auto r = rig.run([](TransferContext& c) { return readFrequencies(c); });
    ASSERT_EQ(r.outcome, TransferOutcome::Done);
    for (int ch = 1; ch <= 20; ++ch)
        expectRowMatches(rig.store, *rig.rx, ch);
}

// STOP in the middle of a channel: finished channels are stored, the channel in progress
// keeps its old contents entirely.
TEST(ReadPipeline, StopMidTransferLeavesNoHalfWrittenChannel) {
    Rig rig(ReceiverModel::BC250D);
    fillReceiver(*rig.rx);
    rig.sel() = {.option = TransferOption::AllBanks, .merge = true};
    // Rows 1 to 100 of the first bank get the tag "old", so any row the read does not reach stays
    // visibly old.
    for (int r = 1; r <= 100; ++r)
        rig.store.row(0, r)[FTag] = "old";
    // Channel 4 also gets an old frequency, to prove neither of its fields is replaced.
    rig.store.row(0, 4)[FFrequency] = "0146.0000";
    // replies counts only "5" replies; stop() fires on the third of them, inside channel 4.
    int replies = 0;
    rig.job.transport().observer().dataBox = [&](const std::string& s) {
        // channel 4's "ST" reply (code 5): press STOP there
        if (s == "5" && ++replies == 3) rig.job.stop();
    };
    auto r = rig.run([](TransferContext& c) { return readFrequencies(c); });
    // STOP ends the job as Stopped, not as Failed.
    EXPECT_EQ(r.outcome, TransferOutcome::Stopped);
    // Channels finished before the stop match the receiver.
    expectRowMatches(rig.store, *rig.rx, 1);
    expectRowMatches(rig.store, *rig.rx, 2);
    EXPECT_EQ(rig.store.row(0, 4)[FFrequency], "0146.0000");
    EXPECT_EQ(rig.store.row(0, 4)[FTag], "old");
    // Channel 5 is never reached and keeps its old tag.
    EXPECT_EQ(rig.store.row(0, 5)[FTag], "old");
    EXPECT_TRUE(rig.port.isOpen()); // closed and reopened so the line starts clean
}

TEST(ReadPipeline, NoScannerFound) {
    Rig rig(ReceiverModel::BC250D);
    // A silent receiver answers no probe.
    rig.sim.faults().silent = true;
    rig.sel() = {.option = TransferOption::AllBanks};
    // A value in another bank shows that a refused read changes nothing in the store.
    rig.store.row(3, 3)[FFrequency] = "0155.0000";
    auto r = rig.run([](TransferContext& c) { return runRead(c); });
    EXPECT_EQ(r.outcome, TransferOutcome::Refused);
    EXPECT_EQ(rig.messages, std::vector<std::string>{linktext::kNoScannerRead});
    EXPECT_EQ(rig.store.row(3, 3)[FFrequency], "0155.0000");
    // Two SI probes and nothing else: no channel command reaches the port once detection fails.
    EXPECT_EQ(commands(rig.port), (std::vector<std::string>{"SI", "SI"}));
}

TEST(ReadPipeline, UbcWithoutItsOptionCountsAsNoScanner) {
    Rig rig(ReceiverModel::UBC3300);
    rig.sel() = {.option = TransferOption::AllBanks};
    // Without the ubc3300Support setting this model is refused as if no scanner answered.
    auto r = rig.run([](TransferContext& c) { return runRead(c); });
    EXPECT_EQ(r.outcome, TransferOutcome::Refused);
    // Turning the setting on in the same rig's context lets the next read proceed, and the
    // detected model is kept in the context.
    rig.job.context().settings.ubc3300Support = true;
    rig.sel() = {.option = TransferOption::ChannelRange, .rangeStart = "1", .rangeEnd = "1"};
    r = rig.run([](TransferContext& c) { return runRead(c); });
    EXPECT_EQ(r.outcome, TransferOutcome::Done);
    EXPECT_EQ(rig.job.context().model, ReceiverModel::UBC3300);
}

TEST(ReadPipeline, ReversedRangeEndingAtChannel1000) {
    Rig rig(ReceiverModel::BC296D);
    fillReceiver(*rig.rx);
    // Start above end: the read must still cover the range.
    rig.sel() = {.option = TransferOption::ChannelRange, .rangeStart = "1000", .rangeEnd = "990"};
    // channelSpan puts the ends in order, so 1000..990 becomes 990..1000.
    EXPECT_EQ(channelSpan(rig.sel()), (ChannelSpan{990, 1000}));
    rig.run([](TransferContext& c) { return readFrequencies(c); });
    std::vector<std::string> ma;
    for (const auto& c : commands(rig.port))
        if (c.rfind("MA", 0) == 0) ma.push_back(c);
    // 990 to 1000 inclusive is 11 channels, each opened with one MA command.
    ASSERT_EQ(ma.size(), 11u);
    EXPECT_EQ(ma.front(), "MA990");
    // Channel 1000 is sent as MA000: only three digits go into the command.
    EXPECT_EQ(ma.back(), "MA000");
    for (int ch = 990; ch <= 1000; ++ch)
        expectRowMatches(rig.store, *rig.rx, ch);
    // A range read is not a single-bank download.
    EXPECT_FALSE(rig.state.singleBankDownload);
}

TEST(ReadPipeline, SingleBankReadsItsPriorityFirstAndKeepsOtherBanks) {
    Rig rig(ReceiverModel::BC250D);
    fillReceiver(*rig.rx);
    rig.rx->bank(2).priority = 250;
    rig.store.row(1, 1)[FFrequency] = "0151.0000";
    // bank is counted from zero: bank 2 holds channels 201 to 300, as the check loop below shows.
    rig.sel() = {.option = TransferOption::SingleBank, .bank = 2};
    auto r = rig.run([](TransferContext& c) { return readFrequencies(c); });
    ASSERT_EQ(r.outcome, TransferOutcome::Done);
    // The bank's priority channel is queried first, before any of its channels.
    EXPECT_EQ(commands(rig.port).front(), "PC C");
    EXPECT_EQ(rig.store.priorityChannels[2], 250);
    // A row in another bank keeps its value: only the chosen bank is replaced.
    EXPECT_EQ(rig.store.row(1, 1)[FFrequency], "0151.0000");
    for (int ch = 201; ch <= 300; ++ch)
        expectRowMatches(rig.store, *rig.rx, ch);
    EXPECT_TRUE(rig.state.singleBankDownload);
}

TEST(ReadPipeline, SelectionProblems) {
    const struct {
        TransferSelection sel;
        const char* text;
    } cases[] = {
        {{.option = TransferOption::None}, linktext::kSelectOption},
        {{.option = TransferOption::SingleBank}, linktext::kSelectBankDownload},
        {{.option = TransferOption::AllBanks, .frequencies = false}, linktext::kSelectDataDownload},
        {{.option = TransferOption::ChannelRange, .frequencies = false, .trunkIds = true},
         linktext::kSelectDataDownload},
    };
    for (const auto& c : cases)
        EXPECT_EQ(validateReadSelection(c.sel).value_or(""), c.text);
    // All banks with the default data switches is a valid selection.
    EXPECT_FALSE(validateReadSelection({.option = TransferOption::AllBanks}));
}

// The question before a read over unsaved changes names what the read replaces; only the
// whole-table read clears the table. A reversed range is reported as typed.
TEST(ReadPipeline, QuestionNamesWhatTheReadReplaces) {
    // Every non-empty question ends with this tail.
    const std::string tail = "\nIf not saved, data is lost!\nSave data?";
    const struct {
        TransferSelection sel;
        bool tags;
        std::string text;
    } cases[] = {
        {{.option = TransferOption::AllBanks}, true, "This will clear your table." + tail},
        {{.option = TransferOption::AllBanks, .frequencies = false, .searchEvents = true},
         true,
         "This will replace the ten search banks and the bank tags read from the receiver." + tail},
        {{.option = TransferOption::SingleBank, .bank = 2, .trunkIds = true},
         false,
         "This will replace the channels of bank 3 (201 - 300) with its priority channel and "
         "the trunk ID's of bank 3." +
             tail},
        {{.option = TransferOption::ChannelRange, .rangeStart = "500", .rangeEnd = "100"},
         false,
         "This will replace channels 100 to 500." + tail},
        {{.option = TransferOption::SingleBank}, true, ""}, // no bank chosen yet
        {{.option = TransferOption::AllBanks, .frequencies = false}, true, ""},
    };
    // An empty expected text means no question is asked: no bank chosen, or nothing to read.
    for (const auto& c : cases)
        EXPECT_EQ(readQuestion(c.sel, c.tags), c.text);

    TransferSelection range{
        .option = TransferOption::ChannelRange, .rangeStart = "500", .rangeEnd = "100"};
    // reversedChannelRange gives the ends as typed, start first, only when start is above end.
    EXPECT_EQ(reversedChannelRange(range), (std::pair{500, 100}));
    range.rangeEnd = "600";
    // 500 to 600 is in order, so no pair is returned.
    EXPECT_FALSE(reversedChannelRange(range));
}

TEST(ReadPipeline, BankNamesAndTrunkTypesAtActivation) {
    Rig rig(ReceiverModel::BC250D);
    rig.rx->bank(0).tag = "Police";
    // A comma in a receiver tag becomes ";" in receiverBankNames.
    rig.rx->bank(1).tag = "A,B";
    rig.rx->bank(3).trunkType = 2;
    // The store's trunk type "0" must be replaced by the receiver's 2 at activation.
    rig.store.trunkType[3] = "0";
    auto r = rig.run([](TransferContext& c) { return activateReadWindow(c); });
    ASSERT_EQ(r.outcome, TransferOutcome::Done);
    const auto& c = rig.job.context();
    EXPECT_EQ(c.receiverBankNames[0], "Police");
    EXPECT_EQ(c.receiverBankNames[1], "A;B");
    // A bank without a tag reads as "_".
    EXPECT_EQ(c.receiverBankNames[5], "_");
    EXPECT_EQ(rig.store.trunkType[3], "2");
    EXPECT_EQ(c.receiverTrunkType[3], "2");
    // "TA B A", "TA B B" first, then A, B and on up to J as the replies come
    std::vector<std::string> tags;
    for (const auto& cmd : commands(rig.port))
        if (cmd.rfind("TA B ", 0) == 0) tags.push_back(cmd.substr(5));
    EXPECT_EQ(tags, (std::vector<std::string>{"A", "B", "A", "B", "C", "D", "E", "F", "G", "H", "I",
                                              "J"}));
}
