// The keypad of Virtual Control: key commands per model, the MANUAL and MODE sequences,
// direct tune, active sets, the preset search range, and a sequence run with polling paused.
#include <gtest/gtest.h>

#include "platform/virtualclock.h"
#include "sim/simport.h"
#include "vc/keypad.h"
#include "vc/pollcycle.h"

using namespace zyr;
using namespace zyr::vc;

namespace {

// Keeps only the command strings, dropping steps with an empty command, so comparisons ignore the
// number each step carries.
std::vector<std::string> commands(const KeySequence& s) {
    std::vector<std::string> out;
    for (const auto& k : s)
        if (!k.command.empty()) out.push_back(k.command);
    return out;
}

// A view with nothing but the mode number, for key functions that are checked against mode only.
ReceiverView inMode(const std::string& mode) {
    ReceiverView v;
    v.modeNumber = mode;
    return v;
}

using Cmds = std::vector<std::string>;

} // namespace

TEST(VcKeypad, ControlKeysPerModel) {
    struct Case {
        ReceiverModel m;
        Cmds down, up, chFreq;
    };
    // BC250D has no Down, Up or ChFreq commands; the last two rows send an "H" form for ChFreq.
    const Case cases[] = {
        {ReceiverModel::BC250D, {}, {}, {}},
        {ReceiverModel::BC785D, {"KEY08"}, {"KEY07"}, {"KEY14"}},
        {ReceiverModel::BC796D, {"KEY08"}, {"KEY07"}, {"KEY14"}},
        {ReceiverModel::BC296D, {"KEY16"}, {"KEY15"}, {"KEY14H"}},
        {ReceiverModel::UBC3300, {"KEY16"}, {"KEY15"}, {"KEY07H"}},
    };
    const ReceiverView v = inMode("00");
    for (const auto& c : cases) {
        SCOPED_TRACE(modelName(c.m));
        EXPECT_EQ(commands(controlKeySteps(ControlKey::Down, v, c.m)), c.down);
        EXPECT_EQ(commands(controlKeySteps(ControlKey::Up, v, c.m)), c.up);
        EXPECT_EQ(commands(controlKeySteps(ControlKey::ChFreq, v, c.m)), c.chFreq);
        const VisibleKeys k = visibleKeys(c.m);
        // The up/down and ch/freq buttons show only for models whose table row has commands for
        // them.
        EXPECT_EQ(k.upDown, !c.up.empty());
        EXPECT_EQ(k.chFreq, !c.chFreq.empty());
    }
    EXPECT_TRUE(visibleKeys(ReceiverModel::BC250D).light);
    EXPECT_FALSE(visibleKeys(ReceiverModel::BC785D).light);
    EXPECT_TRUE(visibleKeys(ReceiverModel::BC796D).knob &&
                visibleKeys(ReceiverModel::BC796D).recordOut);
    EXPECT_FALSE(visibleKeys(ReceiverModel::BC785D).knob);

    // The extra true argument gives the H form of the key.
    EXPECT_EQ(commands(controlKeySteps(ControlKey::Pri, v, ReceiverModel::BC250D, true)),
              Cmds{"KEY05H"});
    // Clr in mode "00" sends nothing; in mode "01" it is two KEY03 steps, the first carrying 100
    // and the second 0.
    EXPECT_TRUE(controlKeySteps(ControlKey::Clr, v, ReceiverModel::BC250D).empty());
    const KeySequence clr = controlKeySteps(ControlKey::Clr, inMode("01"), ReceiverModel::BC250D);
    EXPECT_EQ(clr, (KeySequence{{"KEY03", 100}, {"KEY03", 0}}));

    ReceiverView m = inMode("01");
    const std::pair<const char*, const char*> cycle[] = {
        {"WFM", "RM FM"}, {"FM", "RM NFM"}, {"NFM", "RM AM"}, {"AM", "RM WFM"}};
    // In mode "01" the Mode key asks for the next modulation in the ring WFM, FM, NFM, AM and back
    // to WFM.
    for (const auto& [from, to] : cycle) {
        m.modulation = from;
        EXPECT_EQ(commands(controlKeySteps(ControlKey::Mode, m, ReceiverModel::BC250D)), Cmds{to});
    }
}

TEST(VcKeypad, FunctionKeysAndManualSequences) {
    ReceiverView v = inMode("00");
    EXPECT_EQ(commands(functionKeySteps(FunctionKey::Att, v, ReceiverModel::BC250D)), Cmds{"ATN"});
    // Att follows attenuatorOn: ATN while it is off, ATF once it is on.
    v.attenuatorOn = true;
    EXPECT_EQ(commands(functionKeySteps(FunctionKey::Att, v, ReceiverModel::BC250D)), Cmds{"ATF"});
    EXPECT_EQ(commands(functionKeySteps(FunctionKey::LockOut, v, ReceiverModel::BC250D, true)),
              Cmds{"KEY06H"});

    struct Case {
        const char* mode;
        ReceiverModel m;
        KeySequence steps;
    };
    // The Manual sequence depends on mode and model: from Menu the BC785D sends KEY01 first; in
    // mode "12" a KEY13 step leads, with an empty step carrying 100 before KEY07, and on BC796D
    // KEY01 goes before that empty step.
    const Case cases[] = {
        {"Menu", ReceiverModel::BC250D, {{"KEY07", 0}}},
        {"Menu", ReceiverModel::BC785D, {{"KEY01", 100}, {"KEY07", 0}}},
        {"00", ReceiverModel::BC785D, {{"KEY07", 0}}},
        {"01", ReceiverModel::BC296D, {{"KEY07", 0}}},
        {"03", ReceiverModel::BC296D, {{"KEY01", 100}, {"KEY07", 100}}},
        {"12", ReceiverModel::BC296D, {{"KEY13", 0}, {"", 100}, {"KEY07", 100}}},
        {"12", ReceiverModel::BC796D, {{"KEY13", 0}, {"KEY01", 100}, {"", 100}, {"KEY07", 100}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + modelName(c.m));
        EXPECT_EQ(functionKeySteps(FunctionKey::Manual, inMode(c.mode), c.m), c.steps);
    }

    // Captions follow mode and model, for example Scan reads "ID SCAN" in mode "12", and key 11
    // reads "bank/list" in mode "16" but "." in mode "10".
    EXPECT_EQ(functionKeyCaption(FunctionKey::Scan, inMode("12"), ReceiverModel::BC250D),
              "ID SCAN");
    EXPECT_EQ(functionKeyCaption(FunctionKey::Hold, inMode("09"), ReceiverModel::BC250D), "HOLD");
    EXPECT_EQ(functionKeyCaption(FunctionKey::Manual, inMode("Menu"), ReceiverModel::BC250D),
              "EXIT MENU");
    EXPECT_EQ(functionKeyCaption(FunctionKey::Service, v, ReceiverModel::UBC3300), "AIR/STEP");
    EXPECT_EQ(digitKeyCaption(11, inMode("16")), "bank/list");
    EXPECT_EQ(digitKeyCaption(11, inMode("10")), ".");
    // Digit 7 becomes "KEY02 " followed by the digit, while 10 has a key of its own.
    EXPECT_EQ(commands(digitKeySteps(7)), Cmds{"KEY02 7"});
    EXPECT_EQ(commands(digitKeySteps(10)), Cmds{"KEY04"});
}

TEST(VcKeypad, DirectTuneAndActiveSets) {
    // normaliseVfo pads to four digits before the point and four after, strips leading spaces and
    // cuts extra decimals without rounding: "1296.12345" gives "1296.1234".
    const std::pair<const char*, const char*> ok[] = {{"446", "0446.0000"},
                                                      {"154.43", "0154.4300"},
                                                      {"  0154.43", "0154.4300"},
                                                      {"1296.12345", "1296.1234"},
                                                      {"0.5", "0000.5000"}};
    for (const auto& [in, want] : ok) {
        auto f = normaliseVfo(in);
        ASSERT_TRUE(f) << in;
        EXPECT_EQ(*f, want);
    }
    // tuneSteps sends MA999 first, then RF with the point removed.
    EXPECT_EQ(commands(tuneSteps("0446.0000")), (Cmds{"MA999", "RF04460000"}));
    // Five digits before the point, a second point and any other character are refused.
    for (const char* bad : {"12345.6", "1.2.3", "15-4"})
        EXPECT_FALSE(normaliseVfo(bad)) << bad;
    EXPECT_TRUE(vfoCharAccepted('7') && vfoCharAccepted('.') && vfoCharAccepted('\b'));
    EXPECT_FALSE(vfoCharAccepted('/') || vfoCharAccepted('a') || vfoCharAccepted(' '));

    // "C" is bit 2, so flipping bit 2 leaves no bank set and the command is just its prefix.
    std::bitset<10> banks = letterSet("C");
    banks.flip(2);
    EXPECT_EQ(activeSetCommand("SB ", banks), "SB ");
    EXPECT_EQ(activeSetCommand("IS ", letterSet("ACJ")), "IS ACJ");
}

TEST(VcKeypad, PresetSearchRange) {
    PresetRange r{"0420.0000", "0430.5000", "NFM", "12.5", "UHF LOW"};
    // The first step is an empty command carrying the 100 passed in; KEY07 and the commands built
    // from the range follow, with the step last as "ST 12.5K".
    const KeySequence s = presetRangeSteps(r, 100);
    EXPECT_EQ(commands(s), (Cmds{"KEY07", "LL04200000 J", "LU04305000 J", "TA S J UHF LOW", "KEY01",
                                 "KEY09", "CB J", "RM NFM", "ST 12.5K"}));
    EXPECT_EQ(s.front(), (KeyStep{"", 100}));
    r.step = "6.25";
    // A step of "6.25" adds no ST command, so RM is last.
    EXPECT_EQ(commands(presetRangeSteps(r, 100)).back(), "RM NFM");
}

TEST(VcKeypad, SequenceWithPollingPaused) {
    VirtualClock clock;
    SimPort port(std::make_shared<SimReceiver>(ReceiverModel::BC250D), clock);
    PollSettings s;
    s.device = "sim:BC250D";
    PollCycle poll(port, clock, s);
    poll.resumePolling();
    clock.advance(1000);
    const std::size_t from = port.written().size();
    bool done = false;
    // While the sequence runs, retryCount reads 20, the same value pausePolling gives in the poll
    // tests, and it is back to 0 once the callback has run.
    poll.runSequence(presetRangeSteps({"0420.0000", "0430.0000", "FM", "25", "X"}, 100), true,
                     [&] { done = true; });
    EXPECT_EQ(poll.retryCount(), 20);
    clock.advance(950);
    EXPECT_TRUE(done);
    // Up to the last step the writes are the sequence alone, each command ending in CR LF, with no
    // poll query between them.
    const std::string w = port.written().substr(from);
    // nothing but the sequence while it runs
    EXPECT_EQ(w.substr(0, w.find("ST 25K\r\n") + 8),
              "KEY07\r\nLL04200000 J\r\nLU04300000 J\r\nTA S J X\r\nKEY01\r\nKEY09\r\nCB J\r\n"
              "RM FM\r\nST 25K\r\n");
    EXPECT_EQ(poll.retryCount(), 0);
    clock.advance(500);
    // Polling starts again after the sequence, so more bytes follow within 500.
    EXPECT_GT(port.written().size(), from + w.size());
}
