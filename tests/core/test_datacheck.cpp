// The data check, steps 1..8.
#include <gtest/gtest.h>

#include "store/datacheck.h"

using namespace zyr;

namespace {

// A filled, valid FM channel: freq, tag, trunk, record, delay, recout, beep, pl, lo, att,
// mode, step.
ChannelRecord channel(const char* freq) {
    // Starts from an empty record, so fields not set here stay empty; the rest get values the
    // range tests accept (flags "0", delay "2"), so each test can change one field and read back
    // only that one.
    ChannelRecord r{};
    r[FFrequency] = freq;
    r[FTag] = "Tag";
    for (int f : {FTrunk, FRecord, FRecordOutput, FBeepAlert, FLockOut, FAttenuator})
        r[f] = "0";
    r[FDelayTime] = "2";
    r[FPlDpl] = "0";
    r[FMode] = "0";
    r[FStep] = "0";
    return r;
}

// Runs the check on one channel at bank `bank` row 1 and returns it.
ChannelRecord checked(ChannelRecord in, const DataCheckOptions& opt, int bank = 0,
                      const char* trunkType = "0") {
    BankStore store;
    // Only banks below kChannelBanks are given a trunk type; for any other bank the store's own
    // value is left as it is.
    if (bank < kChannelBanks) store.trunkType[bank] = trunkType;
    store.row(bank, 1) = std::move(in);
    // dataCheck edits the store in place, so the result is read back from the same cell it was
    // written to.
    dataCheck(store, opt);
    return store.row(bank, 1);
}

// One table row: the model picks the rule set, and `in` written into `field` must come back as
// `out`.
struct FieldCase {
    ReceiverModel model;
    int field;
    const char* in;
    const char* out;
};

} // namespace

TEST(DataCheck, EmptyChannelsKeepTheCanonicalZero) {
    // Each spelling of an empty frequency ends as "0". The 20-character tag and the "None" delay
    // come back unchanged, so an empty channel skips the other field checks, while a filled
    // channel has its tag cut to 16.
    for (const char* f : {"", "0", "Empty", "0000.0000", " 0"}) {
        ChannelRecord r{};
        r[FFrequency] = f;
        r[FTag] = std::string(20, 't');
        r[FDelayTime] = "None";
        r = checked(r, {});
        EXPECT_EQ(r[FFrequency], "0") << f;
        EXPECT_EQ(r[FTag].size(), 20u); // otherwise left alone
        EXPECT_EQ(r[FDelayTime], "None");
    }
}

TEST(DataCheck, FrequencyFormAndCoverageClamp) {
    // Valid values are written as four integer digits, a dot and four decimals, cut rather than
    // rounded (162.40625 becomes 0162.4062 in StepLogic). Values outside coverage are clamped to a
    // band edge and lose that form, so 10.5 gives "25" and 1000 gives "956", not a padded value.
    const std::pair<const char*, const char*> cases[] = {
        {"145.5", "0145.5000"},
        {"145.5000", "0145.5000"},
        {"0145.50001", "0145.5000"},
        {"10.5", "25"},
        {"600", "512"},
        {"1000", "956"},
        {"1500", "1300"},
        {"960.5", "0960.5000"},
        {"1240", "1240.0000"},
        {"512.9999", "0512.9999"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(checked(channel(in), {})[FFrequency], out) << in;
}

TEST(DataCheck, FieldRanges) {
    constexpr auto B250 = ReceiverModel::BC250D;
    constexpr auto B785 = ReceiverModel::BC785D;
    constexpr auto U33 = ReceiverModel::UBC3300;
    // On BC250D the delay keeps "0" and "1", and "3", "-1", "000", empty or "None" become 2;
    // UBC3300 also refuses 7. BC785D accepts values up to 7 and "None", but not "None00". PL/DPL
    // takes up to 300 and coded forms such as "12L", mode up to 3, step up to 9. Flag fields take
    // exactly "0" or "1", so " 1" with a space fails.
    const FieldCase cases[] = {
        {B250, FDelayTime, "None", "2"},
        {B250, FDelayTime, "", "2"},
        {B250, FDelayTime, "0", "0"},
        {B250, FDelayTime, "1", "1"},
        {B250, FDelayTime, "3", "2"},
        {B250, FDelayTime, "-1", "2"},
        {B250, FDelayTime, "000", "2"},
        {U33, FDelayTime, "7", "2"},
        {B785, FDelayTime, "None", "None"},
        {B785, FDelayTime, "7", "7"},
        {B785, FDelayTime, "8", "2"},
        {B785, FDelayTime, "", "2"},
        {B785, FDelayTime, "None00", "2"},
        {B250, FPlDpl, "", "0"},
        {B250, FPlDpl, "None", "0"},
        {B250, FPlDpl, "301", "0"},
        {B250, FPlDpl, "300", "300"},
        {B250, FPlDpl, "12L", "12L"},
        {B250, FPlDpl, "188", "188"},
        {B250, FMode, "4", "0"},
        {B250, FMode, "", "0"},
        {B250, FMode, "3", "3"},
        {B250, FStep, "10", "0"},
        {B250, FStep, "9", "9"},
        {B250, FStep, "", "0"},
        {B250, FTrunk, "On", "0"},
        {B250, FLockOut, "", "0"},
        {B250, FLockOut, "1", "1"},
        {B250, FAttenuator, " 1", "0"},
        {B250, FRecord, "2", "0"},
        {B250, FRecordOutput, "Off", "0"},
        {B250, FBeepAlert, "1", "1"},
    };
    for (const auto& c : cases) {
        // Each case starts from a valid channel, so only the field under test is out of range.
        ChannelRecord r = channel("0446.0000");
        r[c.field] = c.in;
        DataCheckOptions opt;
        opt.model = c.model;
        EXPECT_EQ(checked(r, opt)[c.field], c.out)
            << modelName(c.model) << " field " << c.field << " '" << c.in << "'";
    }
    ChannelRecord r = channel("0446.0000");
    // A tag longer than 16 characters is cut to its first 16, not refused.
    r[FTag] = "Twenty characters!!!";
    EXPECT_EQ(checked(r, {})[FTag], "Twenty character");
}

TEST(DataCheck, StepLogic) {
    // With option12 and bandplan 1, BC250D rewrites step codes and trims frequencies (145.1234 to
    // 145.1200, 145.0075 down to 145.0050). Bandplan 5 or option12 off leaves step 4 alone.
    // UBC3300 keeps step 3 at 152.0075, where BC250D turns it into 1.
    struct Case {
        ReceiverModel model;
        int bandplan;
        bool option12;
        const char* freq;
        const char* step;
        const char* outFreq;
        const char* outStep;
    } cases[] = {
        {ReceiverModel::BC250D, 1, true, "145.0125", "4", "0145.0125", "3"},
        {ReceiverModel::BC250D, 1, false, "145.0125", "4", "0145.0125", "4"},
        {ReceiverModel::BC250D, 5, true, "145.0125", "4", "0145.0125", "4"},
        {ReceiverModel::BC250D, 1, true, "145.1234", "0", "0145.1200", "0"},
        {ReceiverModel::BC250D, 1, true, "145.1234", "2", "0145.1200", "2"},
        {ReceiverModel::BC250D, 1, true, "145.1234", "3", "0145.1200", "0"},
        {ReceiverModel::BC250D, 1, true, "145.0075", "0", "0145.0050", "0"},
        {ReceiverModel::BC250D, 1, true, "145.0275", "0", "0145.0275", "1"},
        {ReceiverModel::BC250D, 1, true, "146.0000", "6", "0146.0000", "6"},
        {ReceiverModel::BC250D, 1, true, "146.0500", "6", "0146.0500", "3"},
        {ReceiverModel::BC250D, 1, true, "152.0075", "3", "0152.0075", "1"},
        {ReceiverModel::UBC3300, 1, true, "152.0075", "3", "0152.0075", "3"},
        {ReceiverModel::UBC3300, 1, true, "162.40625", "0", "0162.4062", "0"}, // 6.25: kept
    };
    for (const auto& c : cases) {
        ChannelRecord r = channel(c.freq);
        r[FStep] = c.step;
        DataCheckOptions opt;
        opt.model = c.model;
        opt.bandplan = c.bandplan;
        opt.option12 = c.option12;
        r = checked(r, opt);
        EXPECT_EQ(r[FFrequency], c.outFreq) << c.freq << " step " << c.step;
        EXPECT_EQ(r[FStep], c.outStep) << c.freq << " step " << c.step;
    }
}

TEST(DataCheck, StepCodesWithoutAMultipleUseThePreviousRows) {
    BankStore store;
    auto put = [&](int row, const char* f, const char* step) {
        store.row(0, row) = channel(f);
        store.cell(0, row, FStep) = step;
    };
    put(1, "0145.0125", "8"); // no previous multiple yet: left as it is
    put(2, "0145.0000", "2"); // 10 kHz: fine, remembered
    put(3, "0145.0125", "8"); // not a multiple of 10 kHz -> 12.5
    put(4, "0145.0100", "7"); // a multiple of 10 kHz: kept
    DataCheckOptions opt;
    opt.model = ReceiverModel::BC296D;
    opt.option12 = true;
    // dataCheck walks the rows of a bank in order and carries the last 10 kHz multiple forward, so
    // the outcome for a row depends on the rows above it.
    dataCheck(store, opt);
    EXPECT_EQ(store.cell(0, 1, FStep), "8");
    EXPECT_EQ(store.cell(0, 2, FStep), "2");
    EXPECT_EQ(store.cell(0, 3, FStep), "3");
    EXPECT_EQ(store.cell(0, 4, FStep), "7");
}

TEST(DataCheck, ToneAndTrunkRules) {
    struct Case {
        const char* freq;
        const char* mode;
        const char* trunkType;
        bool option5;
        const char* outTrunk;
        const char* outPl;
    } cases[] = {
        {"0460.0000", "2", "0", false, "0", "0"},  // AM: no tone, no trunk
        {"0460.0000", "1", "0", false, "0", "0"},  // WFM
        {"0460.0000", "3", "0", false, "1", "12"}, // NFM keeps them
        {"0135.9950", "0", "0", false, "0", "12"}, // below 136 MHz
        {"0136.0000", "0", "0", false, "1", "12"},
        {"0460.0000", "0", "4", false, "1", "12"}, // type 4: 406..512
        {"0851.0125", "0", "4", false, "0", "12"},
        {"0851.0125", "0", "4", true, "1", "12"},  // option5: no band checks
        {"0174.9950", "0", "5", false, "1", "12"}, // type 5: 136..174 by integer part
        {"0175.0000", "0", "5", false, "0", "12"},
        {"0850.0000", "0", "2", false, "0", "12"}, // type 2: 851..960
        {"0960.9000", "0", "1", false, "1", "12"}, // type 1: 806..960
        {"0136.5000", "0", "6", false, "0", "12"}, // type 6: 137..960
        {"0137.0000", "0", "7", false, "1", "12"},
    };
    for (const auto& c : cases) {
        ChannelRecord r = channel(c.freq);
        r[FMode] = c.mode;
        // Trunk and tone are set in every case, so each expectation shows whether a rule cleared
        // them; bank 3 is the one whose trunk type `checked` sets.
        r[FTrunk] = "1";
        r[FPlDpl] = "12";
        DataCheckOptions opt;
        opt.option5 = c.option5;
        r = checked(r, opt, 3, c.trunkType);
        EXPECT_EQ(r[FTrunk], c.outTrunk) << c.freq << " type " << c.trunkType;
        EXPECT_EQ(r[FPlDpl], c.outPl) << c.freq << " mode " << c.mode;
    }
}

TEST(DataCheck, BanksCovered) {
    BankStore store;
    // Row 100 of channel banks 0 and 9, the dummy bank and the search bank is filled; only the
    // search bank is left untouched, its "Empty" row included.
    for (int b : {0, 9, kDummyBank, kSearchBank})
        store.row(b, 100) = channel("145.5");
    store.cell(kSearchBank, 1, FFrequency) = "Empty";
    dataCheck(store, {});
    EXPECT_EQ(store.cell(0, 100, FFrequency), "0145.5000");
    EXPECT_EQ(store.cell(9, 100, FFrequency), "0145.5000");
    EXPECT_EQ(store.cell(kDummyBank, 100, FFrequency), "0145.5000");
    EXPECT_EQ(store.cell(kSearchBank, 100, FFrequency), "145.5");
    EXPECT_EQ(store.cell(kSearchBank, 1, FFrequency), "Empty");
    EXPECT_EQ(store.cell(0, 1, FFrequency), "0"); // a never-filled row becomes "0"
}
