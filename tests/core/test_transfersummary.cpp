// The summary a transfer ends with (a table of results), the plain progress words, the
// changed-only note, and the counts a real run leaves in its result.
#include <gtest/gtest.h>

#include <algorithm>

#include "link/readpipeline.h"
#include "link/sendpipeline.h"
#include "link/transfersummary.h"
#include "link_test_rig.h"

using namespace zyr;
using namespace zyr::linktest;

namespace {

// Builds a result with only the outcome, the planned and done channel counts, the retries and the
// elapsed milliseconds set. Every other field keeps its default, and the lambdas in the first test
// add data sets, missing items or not-taken channels on top.
TransferResult result(TransferOutcome o, int planned, int done, int retries, std::int64_t ms) {
    TransferResult r;
    r.outcome = o;
    r.channelsPlanned = planned;
    r.channelsDone = done;
    r.retries = retries;
    r.elapsedMs = ms;
    return r;
}

} // namespace

// Each case goes through summarizeTransfer and must give the exact headline. Each of its listed
// detail lines must be present somewhere in the details, in any order, and further detail lines
// are allowed.
TEST(TransferSummary, HeadlineAndDetailsPerOutcome) {
    const TransferSelection all{.option = TransferOption::AllBanks};
    const TransferSelection bank3{.option = TransferOption::SingleBank, .bank = 2};
    // The range is given high end first, yet the expected headline reads "channels 17 - 40", so
    // the summary puts the lower end first.
    const TransferSelection range{
        .option = TransferOption::ChannelRange, .rangeStart = "40", .rangeEnd = "17"};
    // These are copies of the all-banks selection. With changedOnly set the headline counts
    // "changed channels"; with frequencies off and search events on, a result of zero channels is
    // summarised by its data set alone.
    TransferSelection changed = all;
    changed.changedOnly = true;
    TransferSelection searchOnly = all;
    searchOnly.frequencies = false;
    searchOnly.searchEvents = true;

    // Each helper takes the result by value and returns the changed copy, so they nest, as in
    // fellBack(withSets(...)).
    auto withSets = [](TransferResult r, std::vector<std::string> sets) {
        r.dataSets = std::move(sets);
        return r;
    };
    auto failedWith = [](TransferResult r, std::vector<std::string> missing) {
        r.notTransferred = std::move(missing);
        return r;
    };
    auto notTaken = [](TransferResult r, std::vector<int> chs) {
        r.notTaken = std::move(chs);
        return r;
    };
    auto fellBack = [](TransferResult r) {
        r.fullSendFallback = true;
        return r;
    };
    // A refusal carries no counts, only the message; the expected headline is then a fixed
    // sentence and the message shows up as a detail line.
    auto refused = [](std::string msg) {
        TransferResult r;
        r.outcome = TransferOutcome::Refused;
        r.message = std::move(msg);
        return r;
    };

    struct Case {
        const char* name;
        TransferKind kind;
        TransferSelection sel;
        TransferResult r;
        std::string headline;
        std::vector<std::string> mustHave; // detail lines that must be present
    };
    // Times are milliseconds and are never rounded up: 734,000 ms is 734 s, "12 min 14 s"; 45,500
    // ms shows as "45 s"; 900 ms as "under 1 s". With two items not transferred, the failure
    // headline names the first and adds "and 1 more".
    const Case cases[] = {
        {"full read with trunk data",
         TransferKind::Read,
         all,
         withSets(result(TransferOutcome::Done, 1000, 1000, 2, 734'000),
                  {"Frequencies", "Trunk Id's"}),
         "Read finished: 1000 channels of all banks, Trunk Id's in 12 min 14 s, 2 retries.",
         {"Data: Frequencies, Trunk Id's", "Channels read: 1000 of 1000 (of all banks)",
          "Retries: 2", "Time: 12 min 14 s"}},
        {"one bank sent",
         TransferKind::Send,
         bank3,
         withSets(result(TransferOutcome::Done, 100, 100, 0, 45'500), {"Frequencies"}),
         "Send finished: 100 channels of bank 3 in 45 s, no retries.",
         {"Channels sent: 100 of 100 (of bank 3)", "Retries: 0"}},
        {"reversed range, one retry",
         TransferKind::Read,
         range,
         withSets(result(TransferOutcome::Done, 24, 24, 1, 900), {"Frequencies"}),
         "Read finished: 24 channels from channels 17 - 40 in under 1 s, 1 retry.",
         {}},
        {"changed only",
         TransferKind::Send,
         changed,
         withSets(result(TransferOutcome::Done, 4, 4, 0, 12'000), {"Frequencies"}),
         "Send finished: 4 changed channels of all banks in 12 s, no retries.",
         {}},
        {"changed only, nothing differs",
         TransferKind::Send,
         changed,
         withSets(result(TransferOutcome::Done, 0, 0, 0, 2'000), {"Frequencies"}),
         "Send finished: no channel differs from the scanner, nothing was sent.",
         {}},
        {"changed only, receiver unknown",
         TransferKind::Send,
         changed,
         fellBack(
             withSets(result(TransferOutcome::Done, 1000, 1000, 0, 3'600'000), {"Frequencies"})),
         "Send finished: 1000 channels of all banks in 1 h, no retries.",
         {"The scanner's memory was not known (or had changed): every channel of the "
          "selection was sent."}},
        {"channels that did not take",
         TransferKind::Send,
         changed,
         notTaken(withSets(result(TransferOutcome::Done, 2, 2, 3, 5'000), {"Frequencies"}), {4, 9}),
         "Send finished: 2 changed channels of all banks in 5 s, 3 retries. 2 channels did "
         "not take.",
         {"Read back different (did not take): channels 4, 9"}},
        {"failure names what did not come across",
         TransferKind::Send,
         bank3,
         failedWith(result(TransferOutcome::Failed, 100, 99, 12, 61'000),
                    {"channel 204 (\"ST 6.25K\")", "tag of bank 3"}),
         "Send failed after 99 of 100 channels (1 min 1 s); not transferred: channel 204 "
         "(\"ST 6.25K\") and 1 more.",
         {"Not transferred: channel 204 (\"ST 6.25K\")", "Not transferred: tag of bank 3"}},
        {"stopped by the user",
         TransferKind::Read,
         all,
         result(TransferOutcome::Stopped, 1000, 40, 0, 30'000),
         "Read stopped after 40 of 1000 channels (30 s).",
         {"Channels read: 40 of 1000 (of all banks)"}},
        {"search banks only",
         TransferKind::Read,
         searchOnly,
         withSets(result(TransferOutcome::Done, 0, 0, 0, 3'000), {"Search Events"}),
         "Read finished: Search Events in 3 s, no retries.",
         {"Data: Search Events"}},
        {"refused before anything went out",
         TransferKind::Send,
         bank3,
         refused("There is nothing to send!"),
         "Nothing was sent.",
         {"There is nothing to send!"}},
        {"bank deleted",
         TransferKind::DeleteBank,
         bank3,
         result(TransferOutcome::Done, 100, 100, 0, 21'000),
         "Delete bank finished: 100 channels of bank 3 in 21 s, no retries.",
         {"Channels deleted: 100 of 100 (of bank 3)"}},
    };
    for (const auto& c : cases) {
        // Labels every failure below with the case name; without it, failures from different rows
        // of the table look the same.
        SCOPED_TRACE(c.name);
        const TransferSummary s = summarizeTransfer(c.kind, c.sel, c.r);
        EXPECT_EQ(s.headline, c.headline);
        // On a missing line the whole summary text is printed, to show what came out instead.
        for (const auto& line : c.mustHave)
            EXPECT_NE(std::find(s.details.begin(), s.details.end(), line), s.details.end())
                << "missing detail: " << line << "\n"
                << s.text();
        // text() must start with the headline, with the details after it.
        EXPECT_EQ(s.text().substr(0, s.headline.size()), s.headline);
    }
}

TEST(TransferSummary, ProgressWordsDurationsAndTheChangedOnlyNote) {
    // When the channel number and its position agree, only one number is shown; channel 205 as the
    // 5th of 100 shows both.
    EXPECT_EQ(channelProgressText("Reading", 2, 2, 100), "Reading channel 2 of 100");
    EXPECT_EQ(channelProgressText("Sending", 205, 5, 100), "Sending channel 205 (5 of 100)");

    // Boundaries of the exact durations: 59,999 ms is cut to "59 s", a whole minute drops the
    // seconds, and 3,780,000 ms (63 min) becomes "1 h 3 min".
    const std::pair<std::int64_t, const char*> durations[] = {
        {0, "under 1 s"},       {59'999, "59 s"},         {60'000, "1 min"},
        {125'000, "2 min 5 s"}, {3'780'000, "1 h 3 min"},
    };
    for (const auto& [ms, text] : durations)
        EXPECT_EQ(durationText(ms), text) << ms;
    // The rough estimates: 1,000 ms still reads "about 10 seconds", 44,000 ms reads as 40 seconds,
    // 754,000 ms (about 12.6 min) as 13 minutes and 9,000,000 ms (2.5 h) as 3 hours.
    const std::pair<std::int64_t, const char*> estimates[] = {
        {1'000, "about 10 seconds"},   {44'000, "about 40 seconds"}, {80'000, "about 1 minute"},
        {754'000, "about 13 minutes"}, {9'000'000, "about 3 hours"},
    };
    for (const auto& [ms, text] : estimates)
        EXPECT_EQ(approxDurationText(ms), text) << ms;

    // The arguments are the channels in the selection, the count that differs (nullopt when there
    // is no record of the scanner) and an estimate in ms. One channel takes the singular verb and
    // zero says nothing will be sent. The unknown case spells out the 754,000 ms estimate in the
    // same words approxDurationText gives.
    EXPECT_EQ(changedOnlyNote(1000, 12, 0),
              "12 of 1000 channels differ from what the scanner holds; only those will be "
              "sent and read back.");
    EXPECT_EQ(changedOnlyNote(100, 1, 0),
              "1 of 100 channels differs from what the scanner holds; only those will be sent "
              "and read back.");
    EXPECT_EQ(changedOnlyNote(100, 0, 0),
              "No channel differs from what the scanner holds: nothing will be sent.");
    EXPECT_EQ(changedOnlyNote(1000, std::nullopt, 754'000),
              "The program has no record of this scanner yet: a full send of all 1000 channels "
              "is needed, which takes about 13 minutes.");

    // The estimate follows the pacing: slower delays, longer sends; reply pacing faster.
    const auto fixed100 = estimateSendMs(100, 0, 100, 100, false, false);
    // fixed100 is the reference. Doubling the third and fourth arguments must take longer and
    // setting the first flag must be quicker. Setting the second flag must be slower, and moving
    // the 100 from the first count to the second must be quicker.
    EXPECT_GT(estimateSendMs(100, 0, 200, 200, false, false), fixed100);
    EXPECT_LT(estimateSendMs(100, 0, 100, 100, true, false), fixed100);
    EXPECT_GT(estimateSendMs(100, 0, 100, 100, false, true), fixed100);
    EXPECT_LT(estimateSendMs(0, 100, 100, 100, false, false), fixed100);
}

// A real run in virtual time: the counts, the retries and the time in the result are the
// ones the run had, so the summary tells the truth.
TEST(TransferSummary, ARunFillsItsCountsRetriesAndTime) {
    // The receiver is filled first, so every channel of the range 1 - 10 has something to read
    // back.
    Rig rig(ReceiverModel::BC250D);
    fillReceiver(*rig.rx);
    rig.sel() = {.option = TransferOption::ChannelRange, .rangeStart = "1", .rangeEnd = "10"};
    // The second channel's first reply is lost once: one retry, the channel still comes.
    std::vector<std::string> status;
    bool lost = false;
    // The hook sees every status line. The `lost` flag arms the fault only at the first "Reading
    // channel 2 of 10", so a repeat of that line cannot cost a second retry.
    rig.job.transport().observer().status = [&](const std::string& st) {
        if (st == "Reading channel 2 of 10" && !lost) {
            rig.sim.faults().loseReplies = 1;
            lost = true;
        }
        status.push_back(st);
    };
    const auto r = rig.run([](TransferContext& c) { return runRead(c); });
    ASSERT_EQ(r.outcome, TransferOutcome::Done) << r.message;
    EXPECT_EQ(r.channelsPlanned, 10);
    EXPECT_EQ(r.channelsDone, 10);
    EXPECT_EQ(r.retries, 1);
    EXPECT_GT(r.elapsedMs, 1000); // ten channels at 100 ms a step and a 1 s watchdog
    EXPECT_EQ(r.dataSets, std::vector<std::string>{"Frequencies"});
    // Plain words on the status line, never a raw reply.
    for (const auto& st : status)
        EXPECT_EQ(st.find("CS"), std::string::npos) << st;
    // The progress line of the last channel must have been shown.
    EXPECT_NE(std::find(status.begin(), status.end(), "Reading channel 10 of 10"), status.end());
    const auto s = summarizeTransfer(TransferKind::Read, rig.sel(), r);
    // rfind at position 0 is a starts-with test. The time at the end of the headline depends on
    // the run, so only the part before it is fixed.
    EXPECT_EQ(s.headline.rfind("Read finished: 10 channels from channels 1 - 10 in ", 0), 0u)
        << s.headline;
}
