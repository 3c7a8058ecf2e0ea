// The model table and what reads it: flags, speeds, steps, coverage; the data check's list
// of changes.
#include <gtest/gtest.h>

#include "store/bankstore.h"
#include "store/datacheck.h"
#include "store/frequency.h"
#include "store/receiverlimits.h"
#include "store/valuetables.h"

namespace zyr {
namespace {

// Each table row is checked against its name, layout and step flags and top speed.
TEST(ReceiverLimits, RowsAgreeWithFlagsNamesAndSpeeds) {
    struct Case {
        ReceiverModel model;
        const char* name;
        bool layout785, step625, step20;
        int maxBaud;
    };
    const Case cases[] = {
        {ReceiverModel::BC250D, "BC250D", false, false, false, 19200},
        {ReceiverModel::BC785D, "BC785D", true, false, false, 19200},
        {ReceiverModel::BC296D, "BC296D", false, true, false, 57600},
        {ReceiverModel::BC796D, "BC796D", true, true, false, 57600},
        {ReceiverModel::UBC3300, "UBC3300", false, true, true, 19200},
    };
    // The table size must equal the case count, so a model added to the table without a case here
    // fails.
    ASSERT_EQ(allReceiverLimits().size(), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReceiverLimits& l = limitsOf(c.model);
        EXPECT_EQ(l.model, c.model);
        EXPECT_EQ(modelName(c.model), c.name);
        EXPECT_EQ(modelFromName(c.name), c.model);
        // flagsForModel and modelFromFlags must round-trip for every model.
        EXPECT_EQ(modelFromFlags(flagsForModel(c.model)), c.model);
        EXPECT_EQ(isLayout785(c.model), c.layout785);
        EXPECT_EQ(hasStep625(c.model), c.step625);
        EXPECT_EQ(hasStep20(c.model), c.step20);
        EXPECT_EQ(maxBaudForFlags(flagsForModel(c.model)), c.maxBaud);
        // The speed list of each row ends with its top speed.
        EXPECT_EQ(l.bauds.back(), c.maxBaud);
        // 4800 works on every model, 38400 only where the top speed is above 19200, 14400 on none.
        EXPECT_TRUE(supportsBaud(c.model, 4800));
        EXPECT_EQ(supportsBaud(c.model, 38400), c.maxBaud > 19200);
        EXPECT_FALSE(supportsBaud(c.model, 14400));
    }
    // One model's menu caption is another model's name.
    EXPECT_EQ(modelMenuCaption(ReceiverModel::UBC3300), "BC296D");
}

TEST(ReceiverLimits, StepListsFollowTheRows) {
    using L = std::vector<std::string>;
    // 6.25 appears only with step625, 20.0 only with step20, and "Auto" is always last.
    EXPECT_EQ(stepPickList(ReceiverModel::BC250D),
              (L{"5.0", "7.5", "10.0", "12.5", "25.0", "50.0", "100.0", "Auto"}));
    EXPECT_EQ(stepPickList(ReceiverModel::BC796D),
              (L{"5.0", "6.25", "7.5", "10.0", "12.5", "25.0", "50.0", "100.0", "Auto"}));
    EXPECT_EQ(stepPickList(ReceiverModel::UBC3300),
              (L{"5.0", "6.25", "7.5", "10.0", "12.5", "20.0", "25.0", "50.0", "100.0", "Auto"}));
}

TEST(ReceiverLimits, CoverageClamp) {
    const Coverage& c = limitsOf(ReceiverModel::BC296D).coverage;
    struct Case {
        std::int64_t mhz;
        int grid, editBox; // -1: in coverage
    };
    const Case cases[] = {{0, 25, 25},        {24, 25, 25},       {25, -1, -1},   {512, -1, -1},
                          {513, 512, 512},    {805, 512, 512},    {806, -1, -1},  {960, -1, -1},
                          {961, 956, 960},    {1239, 956, 960},   {1240, -1, -1}, {1300, -1, -1},
                          {1301, 1300, 1300}, {99999, 1300, 1300}};
    // Out-of-coverage values move to the upper edge of the band below, or up to 25 below the first
    // band; for example 805 gives 512 and 24 gives 25. In range, -1 is returned.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.mhz);
        EXPECT_EQ(coverageClampMHz(c, k.mhz), k.grid);
        // Passing 960 changes only the clamp for 961 to 1239, from 956 to 960.
        EXPECT_EQ(coverageClampMHz(c, k.mhz, 960), k.editBox);
    }
    // The text form clamps the same way; an in-range text such as "146.52" comes back unchanged.
    EXPECT_EQ(clampCoverage("1000.5", "960"), "960");
    EXPECT_EQ(clampCoverage("1000.5"), "956");
    EXPECT_EQ(clampCoverage("146.52"), "146.52");
}

TEST(DataCheckReport, ListsEveryChangedCellAndNothingWhenClean) {
    BankStore store;
    auto& a = store.row(0, 5);
    // Row 5 gets three faults at once: a short frequency, a tone on AM and a tag over sixteen
    // characters.
    a[FFrequency] = "1400";
    a[FMode] = "2"; // AM carries no tone
    a[FPlDpl] = "12";
    a[FTag] = "A tag far longer than sixteen";
    auto& b = store.row(2, 1);
    b[FFrequency] = "0146.5200";

    DataCheckOptions opt;
    opt.model = ReceiverModel::BC296D;
    std::vector<DataCheckChange> changes;
    // Passing a list makes dataCheck record each cell it changes, with the value before and after.
    dataCheck(store, opt, &changes);

    // Returns the first change for that cell, or nullptr when the cell was not changed.
    auto find = [&](int bank, int row, int field) -> const DataCheckChange* {
        for (const auto& c : changes)
            if (c.bank == bank && c.row == row && c.field == field) return &c;
        return nullptr;
    };
    const DataCheckChange* f = find(0, 5, FFrequency);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->before, "1400");
    // after equals what now sits in the store: the check writes its corrections into the store
    // itself.
    EXPECT_EQ(f->after, store.row(0, 5)[FFrequency]);
    EXPECT_EQ(describeChange(*f), "Channel 5, Frequency: \"1400\" became \"" + f->after + "\"");
    ASSERT_NE(find(0, 5, FPlDpl), nullptr);
    EXPECT_EQ(find(0, 5, FPlDpl)->after, "0");
    ASSERT_NE(find(0, 5, FTag), nullptr);
    // The tag is cut to its first sixteen characters.
    EXPECT_EQ(find(0, 5, FTag)->after, "A tag far longer");
    // A cell whose value stayed the same is never listed.
    for (const auto& c : changes)
        EXPECT_NE(c.before, c.after);

    // A second pass over the checked store finds nothing more to do.
    std::vector<DataCheckChange> again;
    dataCheck(store, opt, &again);
    dataCheck(store, opt, &again);
    // Earlier entries are cleared, so only the last pass's changes are counted; it must find none.
    again.clear();
    dataCheck(store, opt, &again);
    EXPECT_TRUE(again.empty()) << describeChange(again.front());
}

} // namespace
} // namespace zyr
