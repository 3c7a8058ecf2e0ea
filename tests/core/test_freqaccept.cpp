// Frequency acceptance and default fill.
#include <gtest/gtest.h>

#include "store/bandplan.h"
#include "store/freqaccept.h"

using namespace zyr;

namespace {

constexpr auto B250 = ReceiverModel::BC250D;
constexpr auto B785 = ReceiverModel::BC785D;
constexpr auto B296 = ReceiverModel::BC296D;
constexpr auto U33 = ReceiverModel::UBC3300;

struct Case {
    ReceiverModel model;
    int round, plan, option11;
    bool zero, editBox;
    const char* in;
    const char* freq;
    const char* mode; // nullptr = cell not set
    const char* step;
};

std::string show(const std::optional<std::string>& s) {
    return s ? *s : "<unset>";
}

} // namespace

TEST(FrequencyAcceptance, Table) {
    const Case cases[] = {
        // Grid edge cases (BC250D, round 0, bandplan 0 unless stated).
        {B250, 0, 0, 0, false, false, "145.1234", "0145.1200", nullptr, nullptr},
        {B250, 0, 0, 0, false, false, "162.40625", "0162.4062", nullptr, "6.25"},
        {B250, 0, 1, 0, false, false, "162.40625", "0162.4062", nullptr, "6.25"}, // no look-up
        {B250, 0, 0, 0, false, false, "162.4375", "0162.4375", nullptr, nullptr},
        {B250, 0, 0, 0, false, false, "600", "0512.0000", nullptr, nullptr},
        {B250, 0, 0, 0, false, false, "1000", "0956.0000", nullptr, nullptr},
        {B250, 0, 0, 0, false, true, "1000", "0960.0000", nullptr, nullptr},
        {B250, 0, 0, 0, false, false, "10", "0025.0000", nullptr, nullptr},
        {B250, 0, 0, 1, false, false, "152.0075", "0152.0075", nullptr, "7.5"},
        {B250, 0, 0, 0, false, false, "152.0075", "0152.0075", nullptr, nullptr},
        {B250, 0, 1, 0, false, false, "121.5", "0121.5000", "AM", "25.0"},
        {B250, 0, 1, 0, false, false, "108", "0108.0000", "AM", "25.0"},
        {B250, 0, 1, 0, false, false, "107.9999", "0107.9950", "WFM", "100.0"},
        {B250, 0, 1, 0, false, false, "24.9", "0025.0000", "AM", "5.0"},
        {U33, 0, 5, 0, false, false, "84.015", "0084.0150", "FM", "20.0"},
        {U33, 0, 5, 0, false, false, "446.00625", "0446.0062", "FM", "6.25"},
        {B250, 0, 3, 0, false, false, "160", "0160.0000", "FM", "10.0"},
        // Look-up then 7.5 kHz in 150.81..154.6275 overrides the plan's step.
        {B250, 1, 1, 1, false, false, "152.0075", "0152.0075", "FM", "7.5"},
        // Clamps and coverage gaps.
        {B250, 0, 0, 0, false, false, "1500", "1300.0000", nullptr, nullptr},
        {B250, 0, 0, 0, false, false, "-3", "0025.0000", nullptr, nullptr},
        {B250, 0, 0, 0, false, false, "805.5", "0512.0000", nullptr, nullptr},
        {B250, 0, 0, 0, false, false, "960.5", "0960.5000", nullptr, nullptr},
        {B250, 0, 0, 0, false, false, "1239", "0956.0000", nullptr, nullptr},
        {B250, 0, 0, 0, false, false, "1240", "1240.0000", nullptr, nullptr},
        // Exact decimals: a binary float reads 136.0150 * 10000 as 1360149.99 and would
        // truncate this 5 kHz channel to 136.0100.
        {B250, 0, 0, 0, false, false, "136.0150", "0136.0150", nullptr, nullptr},
        {B250, 0, 0, 0, false, false, "136.3275", "0136.3275", nullptr, nullptr},
        {B250, 0, 0, 0, false, false, "136.0149", "0136.0100", nullptr, nullptr},
        // r1: 12.5 kHz of f on the BC250D layout, 6.25 kHz of v*100000 on the BC785D layout
        // (the edit box always uses the former) and on the UBC3300.
        {B250, 0, 0, 0, false, false, "145.03751", "0145.0375", nullptr, nullptr},
        {B785, 0, 0, 0, false, false, "145.03751", "0145.0350", nullptr, nullptr},
        {B785, 0, 0, 0, false, true, "145.03751", "0145.0375", nullptr, nullptr},
        {U33, 0, 0, 0, false, false, "145.03751", "0145.0350", nullptr, nullptr},
        // Rounding with "round" = 1: half up to the plan's step, not in 150.81..154.6275.
        {B250, 1, 1, 0, false, false, "146.522", "0146.5200", "FM", "5.0"},
        {B250, 1, 1, 0, false, false, "146.5225", "0146.5250", "FM", "5.0"},
        {B250, 1, 1, 0, false, false, "162.41", "0162.4125", "FM", "12.5"},
        {B250, 1, 1, 0, false, false, "152.003", "0152.0030", "FM", "5.0"},
        {B250, 1, 0, 0, false, false, "146.523", "0146.5230", nullptr, nullptr},
        // 6.25 kHz rounding: Int(s*10) = 62 makes the fraction negative: always down.
        {B296, 1, 3, 0, false, false, "445.005", "0445.0000", "FM", "6.25"},
        {B296, 1, 3, 0, false, false, "445.011", "0445.0062", "FM", "6.25"},
        // UBC3300: rounding while the plan is below 5, also inside the VHF range; no 7.5;
        // a 6.25 kHz channel is looked up and rounded first, then gets step 6.25.
        {U33, 1, 1, 1, false, false, "152.003", "0152.0050", "FM", "5.0"},
        {U33, 1, 0, 1, false, false, "152.0075", "0152.0075", nullptr, nullptr},
        {U33, 1, 3, 0, false, false, "84.017", "0084.0125", "FM", "12.5"},
        {U33, 1, 5, 0, false, false, "84.017", "0084.0170", "FM", "20.0"},
        {U33, 1, 1, 0, false, false, "162.40625", "0162.4125", "FM", "6.25"},
        {U33, 0, 0, 0, false, false, "162.40625", "0162.4062", nullptr, "6.25"},
        // "zero" = 1: four decimals in the grid, five through the edit box.
        {B250, 0, 0, 0, true, false, "162.40625", "162.4062", nullptr, "6.25"},
        {B250, 0, 0, 0, true, true, "162.40625", "162.40625", nullptr, "6.25"},
        {B250, 0, 0, 0, true, true, "  145.5", "145.50000", nullptr, nullptr},
        {B250, 0, 0, 0, false, true, "  0145.5", "0145.5000", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        AcceptOptions o;
        o.model = c.model;
        o.round = c.round;
        o.bandplan = c.plan;
        o.option11 = c.option11;
        o.zero = c.zero;
        o.editBoxPath = c.editBox;
        const AcceptResult r = acceptFrequency(c.in, o);
        const std::string where = modelName(c.model) + " round=" + std::to_string(c.round) +
                                  " plan=" + std::to_string(c.plan) + " in=" + c.in;
        ASSERT_TRUE(r.accepted) << where;
        EXPECT_EQ(r.frequency, c.freq) << where;
        EXPECT_EQ(show(r.mode), c.mode ? c.mode : "<unset>") << where;
        EXPECT_EQ(show(r.step), c.step ? c.step : "<unset>") << where;
    }
}

TEST(FrequencyAcceptance, NothingForEmptyOrZero) {
    AcceptOptions o;
    for (const char* in : {"", "0", "0000.0000", "-", ".", "  "}) {
        EXPECT_FALSE(acceptFrequency(in, o).accepted) << in;
        o.editBoxPath = true;
        EXPECT_FALSE(acceptFrequency(in, o).accepted) << in;
        o.editBoxPath = false;
    }
}

TEST(FrequencyAcceptance, LookUpOnlyOnChannelBanksAndWithATable) {
    AcceptOptions o;
    o.model = B250;
    o.round = 1;
    o.bank = 11; // search ranges: no look-up, so no rounding either
    AcceptResult r = acceptFrequency("146.523", o);
    EXPECT_EQ(r.frequency, "0146.5230");
    EXPECT_FALSE(r.mode);
    o.bank = 10; // Dummy bank looks up
    EXPECT_EQ(acceptFrequency("146.523", o).mode, "FM");

    o.bandplan = 2; // custom plan without a table finds nothing
    EXPECT_FALSE(acceptFrequency("146.523", o).mode);

    BandplanTable custom;
    custom.numbering = StepNumbering::Custom;
    custom.rows = {{"140", "3", "8"}, {"146", "0", "7"}, {"147", "1", " "}};
    o.customPlan = &custom;
    r = acceptFrequency("145.003", o); // NFM, 6.25 (custom code 8), rounded down by 6.25
    EXPECT_EQ(r.mode, "NFM");
    EXPECT_EQ(r.step, "6.25");
    EXPECT_EQ(r.frequency, "0145.0000");
    r = acceptFrequency("146.523", o); // code 7 is not in the custom numbering: no step
    EXPECT_EQ(r.mode, "FM");
    EXPECT_FALSE(r.step);
    EXPECT_EQ(r.frequency, "0146.5230");
    r = acceptFrequency("147.0001", o); // blank step: nothing, no rounding
    EXPECT_EQ(r.mode, "WFM");
    EXPECT_FALSE(r.step);
    EXPECT_EQ(r.frequency, "0147.0001");

    custom.numbering = StepNumbering::Ubc3300; // "Auto" is a step text but rounds by 0
    custom.rows = {{"140", "0", "9"}};
    r = acceptFrequency("146.523", o);
    EXPECT_EQ(r.step, "Auto");
    EXPECT_EQ(r.frequency, "0146.5230");
}

TEST(DefaultFill, BothLayouts) {
    DefaultChannelData d; // start-up defaults: 0,1,2,4,5 enabled, delay value 1
    std::vector<std::string> row(11, "x");
    applyDefaultFill(row, false, d);
    //                      num  freq tag  trunk  delay beep   pl   lo     att    mode step
    EXPECT_EQ(row, (std::vector<std::string>{"x", "x", "x", "Off", "2", "Off", "x", "Off", "Off",
                                             "x", "x"}));

    d.enabled = {1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0};
    d.values = {1, 3, 0, 1, 1, 2, 1, 0, 0, 0, 0};
    row.assign(11, "x");
    applyDefaultFill(row, false, d); // delay 3 shows "2"; value 2 writes nothing; no PL/DPL
    EXPECT_EQ(
        row, (std::vector<std::string>{"x", "x", "x", "On", "2", "Off", "x", "On", "x", "x", "x"}));

    std::vector<std::string> r785; // grows to the layout
    applyDefaultFill(r785, true, d);
    //   num freq tag trunk delay record beep pl lo att mode step
    EXPECT_EQ(r785,
              (std::vector<std::string>{"", "", "", "On", "4", "On", "Off", "", "On", "", "", ""}));
    d.values[1] = 0;
    applyDefaultFill(r785, true, d);
    EXPECT_EQ(r785[4], "None");
    d.values[1] = 8; // outside the list: left as it is
    applyDefaultFill(r785, true, d);
    EXPECT_EQ(r785[4], "None");
    d.values[1] = 0;
    applyDefaultFill(row, false, d);
    EXPECT_EQ(row[4], "None");
}

TEST(DefaultFill, AcceptIntoRowWritesFrequencyModeStepAndDefaults) {
    DefaultChannelData d;
    AcceptOptions o;
    o.model = B785;
    o.round = 0;
    std::vector<std::string> row = {"", "old", "Tag", "On", "", "", "", "100.0", "", "", "", ""};
    ASSERT_TRUE(acceptFrequencyIntoRow(row, "121.5", o, d));
    EXPECT_EQ(row, (std::vector<std::string>{"", "0121.5000", "Tag", "Off", "1", "", "Off", "100.0",
                                             "Off", "Off", "AM", "25.0"}));
    std::vector<std::string> before = row;
    EXPECT_FALSE(acceptFrequencyIntoRow(row, "0", o, d));
    EXPECT_EQ(row, before);
}
