// Value tables, frequency texts and the commit/show conversions of a channel row.
#include <gtest/gtest.h>

#include "store/conversions.h"
#include "store/frequency.h"
#include "store/valuetables.h"

using namespace zyr;

// Worked cases: with `zero` false the frequency is padded to four integer digits and four decimals
// ("25" → "0025.0000"). With it true there is no leading zero, and the input "  0145.12345" keeps
// its five decimals. Empty, "Empty" and all zeros give "0", and "1500" comes back as "1300". Extra
// decimals are cut, not rounded: "162.40625" → "0162.4062".
TEST(FrequencyText, NormalisedForms) {
    struct Case {
        const char* in;
        bool zero;
        const char* out;
    } cases[] = {
        {"145.5", false, "0145.5000"},
        {"25", false, "0025.0000"},
        {"145.5", true, "145.5000"},
        {"", false, "0"},
        {"Empty", false, "0"},
        {"0000.0000", false, "0"},
        {"1500", false, "1300"},
        {"162.40625", false, "0162.4062"},
        {"  0145.12345", true, "145.12345"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(commitFrequency(c.in, c.zero), c.out) << c.in;
    // Display pads the stored integer form with four decimals.
    EXPECT_EQ(displayFrequency("1300", false), "1300.0000");
}

// Scaled integer results, so "162.40625" gives exactly 16240625 with no float rounding.
// `clampCoverage` moves 600 to 512, 1000 to 956 (or to 960 when that bound is passed), and 10 up
// to 25.
TEST(FrequencyText, ExactDecimalArithmetic) {
    EXPECT_EQ(frequencyTimes10000("145.1234"), 1451234);
    EXPECT_EQ(frequencyTimes100000("162.40625"), 16240625);
    EXPECT_TRUE(is625Channel("162.40625"));
    EXPECT_FALSE(is625Channel("162.4375"));
    EXPECT_EQ(clampCoverage("600"), "512");
    EXPECT_EQ(clampCoverage("1000"), "956");
    EXPECT_EQ(clampCoverage("1000", "960"), "960");
    EXPECT_EQ(clampCoverage("10"), "25");
}

// Stored codes: 0 is None, 1 to 38 are tones, 39 onward are codes, and 150 onward are the negative
// forms. An "L" suffix also shows a negative value. The pick list holds None plus 38 + 104 entries
// for each sign, 285 in all.
TEST(ValueTables, PlDplCodes) {
    struct Case {
        const char* stored;
        const char* shown;
    } cases[] = {{"0", "None"},   {"1", "67.0"},   {"38", "250.3"},
                 {"39", "023"},   {"142", "754"},  {"150", "-67.0"},
                 {"188", "-023"}, {"45L", "-043"}, {"12L", "-100.0"}};
    for (const auto& c : cases) {
        EXPECT_EQ(plDplDisplay(c.stored), c.shown) << c.stored;
        // Only stored codes without "L" are checked for the way back. Committing the shown "None"
        // gives "None", while an empty text commits "0".
        if (std::string(c.stored).find('L') == std::string::npos) {
            EXPECT_EQ(plDplCommit(c.shown), c.stored == std::string("0") ? "None" : c.stored);
        }
    }
    EXPECT_EQ(plDplCommit(""), "0");
    EXPECT_EQ(plDplPickList().size(), 1u + 38 + 104 + 38 + 104);
}

// The bool picks the model family. Without it, "4" and "Inf." both commit as "2", and a 6.25 step
// commits as "0", which shows as "5.0". With it, "Inf." commits as "4", stored delay 7 shows as
// "-10", and 6.25 is kept as "8".
TEST(ValueTables, DelayAndStepPerModel) {
    EXPECT_EQ(delayCommit("4", false), "2");
    EXPECT_EQ(delayCommit("Inf.", false), "2");
    EXPECT_EQ(delayDisplay("2", false), "2");
    EXPECT_EQ(delayCommit("Inf.", true), "4");
    EXPECT_EQ(delayDisplay("7", true), "-10");
    EXPECT_EQ(stepCommit("6.25", false), "0");
    EXPECT_EQ(stepDisplay(stepCommit("6.25", false)), "5.0");
    EXPECT_EQ(stepCommit("6.25", true), "8");
    auto ubc = stepPickList(ReceiverModel::UBC3300);
    EXPECT_NE(std::find(ubc.begin(), ubc.end(), "20.0"), ubc.end());
    EXPECT_NE(std::find(ubc.begin(), ubc.end(), "6.25"), ubc.end());
    auto bc250 = stepPickList(ReceiverModel::BC250D);
    EXPECT_EQ(std::find(bc250.begin(), bc250.end(), "6.25"), bc250.end());
}

// Flags {1, 0, 1} name the UBC3300 and normalise to {0, 1, 1}. That model's window title still
// reads "BC296D". Out-of-range flags {5, -3, 0} map to BC785D.
TEST(ReceiverModels, FlagsAndTitles) {
    ModelFlags f{1, 0, 1};
    EXPECT_EQ(modelFromFlags(f), ReceiverModel::UBC3300);
    EXPECT_EQ(f.normalised(), (ModelFlags{0, 1, 1}));
    EXPECT_EQ(windowTitle(ReceiverModel::UBC3300, "Untitled"),
              "ZYR250 for Uniden BC296D - [ Untitled ]");
    EXPECT_EQ(modelFromFlags({5, -3, 0}), ReceiverModel::BC785D);
    EXPECT_EQ(maxBaudForFlags({0, 1, 0}), 57600);
    EXPECT_EQ(maxBaudForFlags({0, 1, 1}), 19200);
}

TEST(RowConversions, CommitAndShowBothLayouts) {
    DisplayContext bc250{ReceiverModel::BC250D, false};
    DisplayContext bc785{ReceiverModel::BC785D, false};
    // The BC250D row has eleven columns without a record field. "On"/"Off" commit as "1"/"0",
    // "Inf." as "2", and the tone 100.0 as code 12.
    ChannelRecord rec{};
    //                 num  freq     tag     trunk delay  beep   pl      lo     att    mode  step
    commitRow({"", "145.5", "Police", "On", "Inf.", "Off", "100.0", "Off", "On", "NFM", "12.5"},
              rec, bc250);
    EXPECT_EQ(rec[FFrequency], "0145.5000");
    EXPECT_EQ(rec[FTrunk], "1");
    EXPECT_EQ(rec[FDelayTime], "2");
    EXPECT_EQ(rec[FPlDpl], "12");
    EXPECT_EQ(rec[FAttenuator], "1");
    EXPECT_EQ(rec[FMode], "3");
    EXPECT_EQ(rec[FStep], "3");
    auto shown = showRow(rec, bc250);
    EXPECT_EQ(shown[4], "2");
    EXPECT_EQ(shown[6], "100.0");

    // The BC785D row has a twelfth column for the record flag. An empty trunk text commits as "0",
    // and the code "023" is stored as 39.
    ChannelRecord r785{};
    commitRow({"", "851.0125", "Fire", "", "-10", "On", "Off", "023", "Off", "Off", "FM", "Auto"},
              r785, bc785);
    EXPECT_EQ(r785[FTrunk], "0");
    EXPECT_EQ(r785[FDelayTime], "7");
    EXPECT_EQ(r785[FRecord], "1");
    EXPECT_EQ(r785[FPlDpl], "39");
    EXPECT_EQ(showRow(r785, bc785)[5], "On");
    // With the record column shown, grid column 5 maps to field 6.
    EXPECT_EQ(fieldOfHeader(gridHeaders(true)[5]), 6);

    // A frequency of "0" means an empty row: every shown cell is blank, even with a tag stored.
    ChannelRecord empty{};
    empty[FTag] = "ghost";
    empty[FFrequency] = "0";
    for (const auto& c : showRow(empty, bc250))
        EXPECT_EQ(c, "");
    ChannelRecord longComment{};
    longComment[FFrequency] = "146";
    // A 41-character comment is cut to 40 when the row is normalised.
    longComment[FComments] = std::string(41, 'c');
    normaliseCommittedRow(longComment, bc250);
    EXPECT_EQ(longComment[FComments].size(), 40u);
}
