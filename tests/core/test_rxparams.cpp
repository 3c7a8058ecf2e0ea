// The receiver-side windows' sequences against the simulated receivers in virtual time:
// opening keys, general parameters (system menu lists and FIPS codes) written and read back,
// the reset, priority channels and Easy Program, with the exact commands they send.

#include <gtest/gtest.h>

#include <algorithm>

#include "link/rxparams.h"
#include "link_test_rig.h"
#include "store/bankstore.h"

using namespace zyr;
using zyr::linktest::RecordingPort;

namespace {

// Bundles what each test needs. Members are initialised in declaration order, so clock and rx
// exist before sim, sim before the recording port, and the port before the transport that sends
// through it; reordering the fields would hand a constructor an unbuilt member.
struct Line {
    // delay1 defaults to 100 ms, the spacing the opening-sequence test checks. The Easy Program
    // test passes 50 and expects 50 ms gaps. The device name is "sim:" followed by the model name.
    explicit Line(ReceiverModel model, int delay1 = 100)
        : rx(std::make_shared<SimReceiver>(model)), sim(rx, clock), port(sim, clock),
          link(port, clock, LinkSettings{.device = "sim:" + modelName(model), .delay1 = delay1}) {
        // The link is opened here so every sequence starts on an open port; the closed-port test
        // closes it again itself.
        link.open();
    }
    Family family() const { return rx->family(); }
    // Runs a sequence to its end in virtual time; true when it ended normally.
    bool run(Task<void> task) {
        bool done = false;
        bool ok = false;
        // The completion callback receives the sequence's exception, if any. ok stays false when
        // one was thrown, so a failing sequence makes run return false instead of aborting the
        // test.
        startDetached(std::move(task), [&](std::exception_ptr e) {
            done = true;
            ok = !e;
        });
        // Virtual time advances only until the callback has run, so the pauses inside a sequence
        // cost no real time.
        clock.runUntil([&] { return done; });
        // Flags a sequence that stalled without finishing.
        EXPECT_TRUE(done);
        return ok;
    }
    // from is an index into the port's log, so recording log.size() before a second sequence and
    // passing it here yields only that sequence's commands.
    std::vector<std::string> sent(std::size_t from = 0) const {
        return linktest::commands(port, from);
    }

    test::TempHome home;
    VirtualClock clock;
    std::shared_ptr<SimReceiver> rx;
    SimPort sim;
    RecordingPort port;
    Transport link;
};

using Cmds = std::vector<std::string>;

} // namespace

// ---- opening sequences -------------------------------------------------------------------

TEST(RxOpening, KeysPerWindowAndFamilyWithTenthSecondPauses) {
    struct Case {
        RxWindow window;
        ReceiverModel model;
        Cmds expected;
    } cases[] = {
        {RxWindow::GeneralParameters,
         ReceiverModel::BC250D,
         {"KEY07", "KEY07", "IDF", "CDF", "QUF"}},
        {RxWindow::GeneralParameters,
         ReceiverModel::BC796D,
         {"KEY09", "KEY07", "IDF", "CDF", "QUF"}},
        {RxWindow::PriorityChannels,
         ReceiverModel::BC785D,
         {"KEY09", "KEY07", "IDF", "CDF", "QUF"}},
        {RxWindow::PriorityChannels,
         ReceiverModel::UBC3300,
         {"KEY07", "KEY07", "IDF", "CDF", "QUF"}},
        {RxWindow::EasyProgram, ReceiverModel::BC785D, {"KEY01", "KEY01", "IDF", "CDF", "QUF"}},
    };
    // Each case gets a fresh Line, so the log holds only its opening. In these cases the first key
    // is KEY07 on the BC250D and UBC3300 and KEY09 on the BC785D and BC796D; the Easy Program case
    // sends KEY01 twice instead.
    for (const Case& c : cases) {
        SCOPED_TRACE(modelName(c.model));
        Line l(c.model);
        // Time is taken after the link was opened, so the first command's offset is the pause
        // before it.
        const auto start = l.clock.nowMs();
        EXPECT_TRUE(l.run(rxOpeningSequence(l.link, c.window, l.family())));
        EXPECT_EQ(l.sent(), c.expected);
        // Command i is expected at 100 × (i + 1) ms: the first after 100 ms, QUF as the fifth at
        // 500 ms. Every command, the first included, waits one delay1.
        for (std::size_t i = 0; i < l.port.log.size(); ++i)
            EXPECT_EQ(l.port.log[i].at - start, 100 * std::int64_t(i + 1));
    }
}

// ---- general parameters ------------------------------------------------------------------

TEST(GeneralParams, OptionLinesOfTheDisplayGiveListPositions) {
    struct Case {
        GeneralList list;
        const char* display;
        std::optional<int> position;
    } cases[] = {
        {GeneralList::DimmerLight, "LCD3 [ 1:HIGH         ][*****", 0},
        {GeneralList::DimmerLight, "LCD3 [ 2:MEDIUM       ][*****", 1},
        {GeneralList::DimmerTime, "[ 1:15SECONDS    ][*****", 0},
        {GeneralList::DimmerTime, "[ 2:INFINITE     ][*****", 1},
        {GeneralList::KeyBeep, "[1:ON            ][*****", 0},
        {GeneralList::DataSkip, "[2:OFF           ][*****", 1},
        {GeneralList::SqMode, "[ 2:TONE SQ      ][*****", 1},
        {GeneralList::SqMode, "[ 3:TONE SEARCH  ][*****", 2},
        {GeneralList::ApcoCard, "[ 2:DISABLE      ][*****", 1},
        {GeneralList::Clone, "[MASTER          ][*****", 0},
        {GeneralList::Clone, "[SLAVE           ][*****", 1},
        // not selected (no reversed attributes) or another item's line
        {GeneralList::KeyBeep, "[1:ON            ][      ", std::nullopt},
        {GeneralList::KeyBeep, "[ 1:HIGH         ][*****", std::nullopt},
    };
    // Positions are 0-based while the displayed option number is 1-based, so "[ 2:MEDIUM" gives 1.
    // The "*****" run marks the selected line. Clone lines carry no number: MASTER gives 0 and
    // SLAVE gives 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display);
        EXPECT_EQ(generalListPosition(c.list, c.display), c.position);
    }
}

// Digits are left-padded to six, so "1234" becomes "001234". Empty input and "--" both give an
// empty field, while shownFips turns an all-dash slot from the receiver into "--" for display.
TEST(GeneralParams, FipsFieldsNormaliseToSixDigits) {
    const std::pair<const char*, const char*> cases[] = {
        {"1234", "001234"}, {"1", "000001"}, {"123456", "123456"},
        {"", ""},           {"--", ""},      {"0", "000000"},
    };
    for (auto [in, out] : cases)
        EXPECT_EQ(normalisedFips(in), out) << in;
    EXPECT_EQ(shownFips("------"), "--");
    EXPECT_EQ(shownFips("012345"), "012345");
}

TEST(GeneralParams, ProbeAndSetTranscriptsOnBc2xx) {
    Line l(ReceiverModel::BC250D);
    GeneralParameters p;
    ASSERT_TRUE(l.run(readGeneralParameters(l.link, l.family(), p)));
    const Cmds all = l.sent();
    // first probe: the dimmer light line, with its sub-item
    const Cmds dimmer(all.begin(), all.begin() + 7);
    EXPECT_EQ(dimmer, (Cmds{"MA001", "KEY11", "KEY02 3", "KEY02 1", "KEY02 1", "LCD", "KEY07"}));
    // the clone line is read (menu item 6) and the FIPS slots follow the nine probes
    EXPECT_EQ(std::count(all.begin(), all.end(), "LCD"), 9);
    EXPECT_NE(std::find(all.begin(), all.end(), "KEY02 6"), all.end());
    // The last fifteen commands read FIPS slots 1 to 15 with two-digit slot numbers, so slot 10 is
    // "FP 10".
    const Cmds fips(all.end() - 15, all.end());
    EXPECT_EQ(fips.front(), "FP 01");
    EXPECT_EQ(fips[8], "FP 09");
    EXPECT_EQ(fips[9], "FP 10");
    EXPECT_EQ(fips.back(), "FP 15");

    // only one list chosen: one menu set, then the FIPS slots
    GeneralParameters q;
    // Position 1 is the second option; the transcript below keys it as digit 2 after menu 3, item
    // 3.
    q.list(GeneralList::KeyBeep) = 1;
    q.fips[10] = "4711";
    const std::size_t from = l.port.log.size();
    ASSERT_TRUE(l.run(sendGeneralParameters(l.link, l.family(), q)));
    const Cmds set = l.sent(from);
    // Five keys enter menu 3-3 and choose the option, one KEY07 leaves, then there is one write
    // per FIPS slot.
    ASSERT_EQ(set.size(), 5u + 1u + 15u);
    EXPECT_EQ(Cmds(set.begin(), set.begin() + 7),
              (Cmds{"KEY07", "KEY11", "KEY02 3", "KEY02 3", "KEY02 2", "KEY07", "FP 01 0"}));
    // Slot writes start at index 6, so slot 10 sits at 6 + 9. Its "4711" goes out padded to six
    // digits, and an empty slot goes out as a lone "0".
    EXPECT_EQ(set[6 + 9], "FP 10 004711");
    EXPECT_EQ(set.back(), "FP 15 0");
    // The sequence also normalises the caller's FIPS fields in place.
    EXPECT_EQ(q.fips[10], "004711");
    // The simulated receiver records option 2, the 1-based form of position 1.
    EXPECT_EQ(l.rx->menuValue("F33"), 2);
}

TEST(GeneralParams, WrittenSettingsReadBackIdentical) {
    for (ReceiverModel model : {ReceiverModel::BC296D, ReceiverModel::BC785D}) {
        SCOPED_TRACE(modelName(model));
        Line l(model);
        const bool bc2 = l.family() == Family::BC2xx;
        GeneralParameters out;
        // The last list is left at -1, the no-choice value, so no menu walk is sent for it.
        out.lists = {1, 1, 1, 0, 1, 1, 2, 1, -1};
        out.fips[1] = "1234";
        out.fips[2] = "";
        // Writing "--" clears the slot on the receiver just as "" does, as the checks below show.
        out.fips[9] = "--";
        out.fips[15] = "987654";
        ASSERT_TRUE(l.run(sendGeneralParameters(l.link, l.family(), out)));
        EXPECT_EQ(l.rx->fips(1), "001234");
        EXPECT_EQ(l.rx->fips(2), "");
        EXPECT_EQ(l.rx->fips(9), "");
        EXPECT_EQ(l.rx->fips(15), "987654");
        if (!bc2) {
            // the dimmer lines are the BC2xx family's: nothing walks menu 3-1 on a BC7xx
            const Cmds sent = l.sent();
            // Scans each run of three consecutive commands; the i + 2 < size bound keeps short
            // transcripts from being read past their end.
            for (std::size_t i = 0; i + 2 < sent.size(); ++i)
                EXPECT_FALSE(sent[i] == "KEY11" && sent[i + 1] == "KEY02 3" &&
                             sent[i + 2] == "KEY02 1");
        }

        GeneralParameters in;
        ASSERT_TRUE(l.run(readGeneralParameters(l.link, l.family(), in)));
        for (int i = 0; i < kGeneralListCount; ++i) {
            const auto list = static_cast<GeneralList>(i);
            SCOPED_TRACE(generalListInfo(list).caption);
            // Clone reads back as position 0 whatever was written, and lists the family doesn't
            // show read back as -1; every other list must match what was sent.
            if (list == GeneralList::Clone)
                EXPECT_EQ(in.list(list), 0); // MASTER
            else if (!generalListShown(list, l.family()))
                EXPECT_EQ(in.list(list), -1);
            else
                EXPECT_EQ(in.list(list), out.list(list));
        }
        EXPECT_EQ(in.fips[1], "001234");
        // An empty slot reads back as "--", the receiver's dashes passed through shownFips, not as
        // the "" that was written.
        EXPECT_EQ(in.fips[2], "--");
        EXPECT_EQ(in.fips[15], "987654");
    }
}

TEST(GeneralParams, ListsWithoutChoiceAreNotSentAndMissingRepliesKeepValues) {
    Line l(ReceiverModel::BC250D);
    GeneralParameters p; // no list chosen
    ASSERT_TRUE(l.run(sendGeneralParameters(l.link, l.family(), p)));
    const Cmds sent = l.sent();
    // Unchosen lists cost no menu walk, so KEY07 plus fifteen slot writes make sixteen commands.
    ASSERT_EQ(sent.size(), 16u);
    EXPECT_EQ(sent.front(), "KEY07"); // only the leave key before the slots
    EXPECT_EQ(sent[1], "FP 01 0");

    // a silent receiver changes nothing
    l.sim.faults().silent = true;
    GeneralParameters kept;
    kept.list(GeneralList::SqMode) = 2;
    kept.fips[3] = "000777";
    // With a silent receiver the read still ends normally. No reply means no field is touched, and
    // a list never chosen stays -1.
    ASSERT_TRUE(l.run(readGeneralParameters(l.link, l.family(), kept)));
    EXPECT_EQ(kept.list(GeneralList::SqMode), 2);
    EXPECT_EQ(kept.list(GeneralList::KeyBeep), -1);
    EXPECT_EQ(kept.fips[3], "000777");
}

TEST(GeneralParams, ResetOnlyForUpperCaseResetAndYes) {
    struct Case {
        const char* field;
        bool answer;
        bool asked;
        bool sent;
    } cases[] = {
        {"RESET", true, true, true},    {"RESET", false, true, false},
        {"reset", true, false, false},  {"Reset", true, false, false},
        {"RESET ", true, false, false}, {"", true, false, false},
    };
    // Only the exact upper-case "RESET" leads to the question. Any other case, a trailing space or
    // an empty field skips it and sends nothing, and a "no" answer asks but sends nothing either.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        Line l(ReceiverModel::BC250D);
        l.rx->channel(5).frequency = "01550000";
        bool asked = false;
        bool result = false;
        // The answer is handed back through the continuation at once, in place of a dialog.
        auto ask = [&](std::function<void(bool)> answer) {
            asked = true;
            answer(c.answer);
        };
        auto seq = [&]() -> Task<void> { result = co_await resetReceiver(l.link, c.field, ask); };
        ASSERT_TRUE(l.run(seq()));
        l.clock.advance(100);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(result, c.sent);
        EXPECT_EQ(l.sent(), c.sent ? Cmds{"AC"} : Cmds{});
        // A sent AC clears the simulated channel memory, so channel 5 returns to all zeros.
        EXPECT_EQ(l.rx->channel(5).frequency, c.sent ? "00000000" : "01550000");
    }
}

// ---- priority channels -------------------------------------------------------------------

TEST(Priority, ValidationKeepsEachBankInItsChannels) {
    struct Case {
        int bank;
        const char* field;
        const char* shown;
    } cases[] = {
        {0, "250", "001"},   {0, "7", "007"},   {0, "100", "100"}, {0, "101", "001"},
        {0, "", "001"},      {0, "0", "001"},   {1, "abc", "101"}, {4, "0450", "450"},
        {9, "1000", "1000"}, {9, "900", "901"}, {9, "000", "901"}, {2, "299", "299"},
    };
    // Bank b holds channels 100·b + 1 to 100·b + 100. A number outside that range, zero, empty
    // text or non-numeric text falls back to the bank's first channel, and results are padded to
    // three digits. So bank 9's "900" gives "901" and bank 4's "0450" gives "450".
    for (const Case& c : cases)
        EXPECT_EQ(validatedPriority(c.bank, c.field), c.shown) << c.bank << " " << c.field;
}

TEST(Priority, StoreKeepsValidatedNumbers) {
    BankStore store;
    // The defaults are each bank's first channel, shown as "001" to "901".
    store.setDefaultPriorityChannels();
    PriorityFields f = priorityFields(store);
    EXPECT_EQ(f[0], "001");
    EXPECT_EQ(f[9], "901");
    f[0] = "250";
    f[1] = "7";
    f[3] = "345";
    f[9] = "1000";
    // storePriorities validates the fields in place before storing numbers, so bank 1's "7"
    // becomes 101 and bank 0's "250" becomes 1.
    storePriorities(store, f);
    EXPECT_EQ(store.priorityChannels[0], 1);
    EXPECT_EQ(store.priorityChannels[1], 101);
    EXPECT_EQ(store.priorityChannels[3], 345);
    EXPECT_EQ(store.priorityChannels[9], 1000);
    EXPECT_EQ(f[0], "001");
    EXPECT_EQ(f[9], "1000");
}

TEST(Priority, SendThenReadBackThroughTheReceiver) {
    Line l(ReceiverModel::BC296D);
    PriorityFields f{"7", "250", "250", "399", "401", "599", "600", "777", "850", "1000"};
    ASSERT_TRUE(l.run(sendPriorities(l.link, f)));
    // Each command is PC, the bank letter A–J and the validated number, so "600" in bank 6 goes
    // out as G601.
    EXPECT_EQ(l.sent(), (Cmds{"PC A007", "PC B101", "PC C250", "PC D399", "PC E401", "PC F599",
                              "PC G601", "PC H777", "PC I850", "PC J1000"}));
    // The writes are 200 ms apart although this Line's delay1 is 100 ms.
    for (std::size_t i = 1; i < l.port.log.size(); ++i)
        EXPECT_EQ(l.port.log[i].at - l.port.log[i - 1].at, 200);
    EXPECT_EQ(l.rx->bank(0).priority, 7);
    EXPECT_EQ(l.rx->bank(9).priority, 1000);

    PriorityFields back{};
    const std::size_t from = l.port.log.size();
    ASSERT_TRUE(l.run(readPriorities(l.link, back)));
    // A read queries each bank by its letter alone. Replies come back padded to three digits, for
    // example 7 as "007".
    EXPECT_EQ(l.sent(from)[0], "PC A");
    EXPECT_EQ(back, (PriorityFields{"007", "101", "250", "399", "401", "599", "601", "777", "850",
                                    "1000"}));
    validatePriorities(back);
    // Validation leaves the four-digit 1000 unchanged.
    EXPECT_EQ(back[9], "1000");
}

TEST(Priority, ClosedPortLeavesFieldsAsTheyWere) {
    Line l(ReceiverModel::BC250D);
    l.link.close();
    PriorityFields f{"005", "105", "205", "305", "405", "505", "605", "705", "805", "905"};
    const PriorityFields before = f;
    // On a closed port the read still ends normally, but nothing is sent and the fields keep their
    // values.
    ASSERT_TRUE(l.run(readPriorities(l.link, f)));
    EXPECT_EQ(f, before);
    EXPECT_TRUE(l.sent().empty());
}

// ---- Easy Program ------------------------------------------------------------------------

TEST(EasyProgram, RangeValidation) {
    const std::tuple<int, int, bool> cases[] = {
        {1, 1000, true}, {995, 1000, true}, {5, 5, true},       {0, 5, false},
        {5, 0, false},   {6, 5, false},     {990, 1001, false}, {-3, 10, false},
    };
    // A range is valid only when 1 ≤ first ≤ last ≤ 1000, so 0..5, 6..5 and 990..1001 all fail.
    for (auto [a, b, ok] : cases)
        EXPECT_EQ(easyProgramRangeValid(a, b), ok) << a << ".." << b;
    // true selects all 1000 channels whatever the bank, while false gives bank b's hundred, so
    // bank 9 gives 901 to 1000.
    EXPECT_EQ(easyProgramRange(true, 3), (std::pair{1, 1000}));
    EXPECT_EQ(easyProgramRange(false, 0), (std::pair{1, 100}));
    EXPECT_EQ(easyProgramRange(false, 9), (std::pair{901, 1000}));
}

TEST(EasyProgram, LastChannelsOfBankTenWithEverySetting) {
    Line l(ReceiverModel::BC785D, 50);
    EasyProgramChoice c;
    c.trunk = true;
    c.delay = 7;
    c.record = true;
    c.beep = true;
    c.lockout = true;
    c.attenuator = false;
    std::vector<int> shown;
    ASSERT_TRUE(
        l.run(runEasyProgram(l.link, c, 995, 1000, {}, [&](int n) { shown.push_back(n); })));
    // shown is called once per channel, in ascending order.
    EXPECT_EQ(shown, (std::vector<int>{995, 996, 997, 998, 999, 1000}));
    const Cmds sent = l.sent();
    // With every setting chosen, each of the six channels gets seven commands.
    ASSERT_EQ(sent.size(), 6u * 7u);
    // Channel 1000 is addressed with three digits, as 000, in both MA and BAN.
    EXPECT_EQ(Cmds(sent.end() - 7, sent.end()),
              (Cmds{"MA000", "KEY13H", "DLN -10", "ARN", "BAN C 000", "LON", "ATF"}));
    EXPECT_EQ(sent[0], "MA995");
    EXPECT_EQ(sent[4], "BAN C 995");
    for (std::size_t i = 1; i < l.port.log.size(); ++i)
        EXPECT_EQ(l.port.log[i].at - l.port.log[i - 1].at, 50);
    for (int ch : {995, 1000}) {
        const SimChannel& s = l.rx->channel(ch);
        EXPECT_TRUE(s.trunk);
        EXPECT_EQ(s.delay, 7);
        EXPECT_TRUE(s.record);
        EXPECT_TRUE(s.beep);
        EXPECT_TRUE(s.lockout);
        EXPECT_FALSE(s.attenuator);
    }
}

TEST(EasyProgram, UntickedParametersAndTrunkOffSendNothing) {
    Line l(ReceiverModel::BC250D);
    EasyProgramChoice c;
    c.trunk = false;
    c.beep = false;
    // With only trunk and beep set false, a single off command follows the MA; the parameters left
    // unchosen send nothing.
    EXPECT_EQ(easyProgramCommands(1000, c), (Cmds{"MA000", "BAF C 000"}));
    c = {};
    c.delay = 0;
    c.attenuator = true;
    // A delay of 0 goes out as DLF, and the attenuator as ATN.
    EXPECT_EQ(easyProgramCommands(12, c), (Cmds{"MA012", "DLF", "ATN"}));

    // an invalid range sends nothing at all
    ASSERT_TRUE(l.run(runEasyProgram(l.link, c, 990, 1001, {}, {})));
    EXPECT_TRUE(l.sent().empty());
}

TEST(EasyProgram, StopsWhenTheWindowCloses) {
    Line l(ReceiverModel::BC296D);
    EasyProgramChoice c;
    c.lockout = true;
    int last = 0;
    bool closing = false;
    // closing is polled by the sequence. As the commands below show, the check falls after a
    // channel's MA and before its parameters, so channel 3 is addressed but not locked out.
    ASSERT_TRUE(l.run(runEasyProgram(
        l.link, c, 1, 100, [&] { return closing; },
        [&](int n) {
            last = n;
            if (n == 3) closing = true; // the window is closed while channel 3 goes out
        })));
    EXPECT_EQ(last, 3);
    EXPECT_EQ(l.sent(), (Cmds{"MA001", "LON", "MA002", "LON", "MA003"}));
    EXPECT_TRUE(l.rx->channel(2).lockout);
    EXPECT_FALSE(l.rx->channel(3).lockout);
}
