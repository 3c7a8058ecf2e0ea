// Bandplans: tables, row choice, look-up, check and the custom plan rows.
#include <gtest/gtest.h>

#include "store/bandplan.h"

using namespace zyr;

namespace {

struct LookupCase {
    int plan;
    const char* freq;
    const char* mode; // nullptr = not set
    const char* step;
    const char* rounding;
};

std::string show(const std::optional<std::string>& s) {
    return s ? *s : "<unset>";
}

} // namespace

TEST(Bandplan, BuiltInTablesHaveTheirRowsAndNumberings) {
    EXPECT_EQ(bandplanUS().rows.size(), 12u);
    EXPECT_EQ(bandplan3300A().rows.size(), 18u);
    EXPECT_EQ(bandplan3300B().rows.size(), 13u);
    EXPECT_EQ(bandplan3300C().rows.size(), 18u);
    EXPECT_EQ(bandplanCheck3().rows.size(), 10u);
    // Codes as the program's tables hold them, in each table's own numbering.
    EXPECT_EQ(bandplanUS().rows[3].step, "6");     // 88: 100.0 in record numbering
    EXPECT_EQ(bandplanUS().rows[11].mode, "3");    // 400: NFM
    EXPECT_EQ(bandplan3300A().rows[15].step, "1"); // 440: 6.25 in UBC3300 numbering
    EXPECT_EQ(bandplan3300C().rows[2].step, "5");  // 84.015: 20.0
    EXPECT_EQ(bandplanCheck3().rows[6].step, "3"); // 148: 12.5 in record numbering
    EXPECT_EQ(lookupTableForPlan(0, nullptr), nullptr);
    EXPECT_EQ(lookupTableForPlan(4, nullptr), &bandplan3300B());
    EXPECT_EQ(checkTableForPlan(3, nullptr), &bandplanCheck3());
    for (int p : {0, 4, 5, 6, -1})
        EXPECT_EQ(checkTableForPlan(p, nullptr), nullptr) << p;
}

TEST(Bandplan, StepNumberings) {
    EXPECT_EQ(show(bandplanStepText(StepNumbering::Record, "8")), "<unset>");
    EXPECT_EQ(show(bandplanStepText(StepNumbering::Custom, "8")), "6.25");
    EXPECT_EQ(show(bandplanStepText(StepNumbering::Custom, "7")), "<unset>");
    EXPECT_EQ(show(bandplanStepText(StepNumbering::Ubc3300, "1")), "6.25");
    EXPECT_EQ(show(bandplanStepText(StepNumbering::Ubc3300, "9")), "Auto");
    EXPECT_EQ(show(bandplanStepText(StepNumbering::Record, "1")), "7.5");
    EXPECT_EQ(show(bandplanStepText(StepNumbering::Record, " ")), "<unset>");
    EXPECT_EQ(show(bandplanModeText("4")), "<unset>");
}

TEST(Bandplan, LookUp) {
    const LookupCase cases[] = {
        {1, "121.5", "AM", "25.0", "25.0"},        {1, "108", "AM", "25.0", "25.0"},
        {1, "107.99999", "WFM", "100.0", "100.0"}, {1, "25", "AM", "5.0", "5.0"},
        {1, "24.99999", nullptr, nullptr, "0"},    {1, "1300", "NFM", "12.5", "12.5"},
        {3, "160", "FM", "10.0", "10.0"},          {3, "440", "FM", "6.25", "6.25"},
        {4, "30", "FM", "6.25", "6.25"},           {4, "900", "FM", "12.5", "12.5"},
        {5, "84.015", "FM", "20.0", "20.0"},       {5, "84.01499", "FM", "12.5", "12.5"},
        {5, "446.00625", "FM", "6.25", "6.25"},    {5, "440.0062", "FM", "6.25", "6.25"},
        {5, "440.00619", "FM", "12.5", "12.5"},    {5, "0440.006200", "FM", "6.25", "6.25"},
    };
    for (const auto& c : cases) {
        const BandplanLookup r = bandplanLookup(*lookupTableForPlan(c.plan, nullptr), c.freq);
        EXPECT_EQ(show(r.mode), c.mode ? c.mode : "<unset>") << c.plan << " " << c.freq;
        EXPECT_EQ(show(r.step), c.step ? c.step : "<unset>") << c.plan << " " << c.freq;
        EXPECT_EQ(r.roundingStep, c.rounding) << c.plan << " " << c.freq;
    }
}

TEST(Bandplan, RowChoiceKeepsTheFirstOfEqualBoundsAndNeverTakesZero) {
    BandplanTable t;
    t.numbering = StepNumbering::Custom;
    t.rows = {{"", "1", "1"},      {"0", "1", "1"},   {"150", "0", "2"}, {"140", "3", "3"},
              {"150.0", "2", "4"}, {"-10", "1", "1"}, {"170", "1", "5"}};
    EXPECT_EQ(chooseBandplanRow(t, "155"), 2); // later equal bound does not replace
    EXPECT_EQ(chooseBandplanRow(t, "145"), 3); // largest bound not above, any order
    EXPECT_EQ(chooseBandplanRow(t, "139.9"), -1);
    EXPECT_EQ(chooseBandplanRow(t, "0"), -1);
    EXPECT_EQ(chooseBandplanRow(t, "170"), 6);
    EXPECT_EQ(compareDecimal("440.0062", "440.00620"), 0);
    EXPECT_LT(compareDecimal("440.0062", "440.006200000000000001"), 0);
    EXPECT_LT(compareDecimal("-5", "0"), 0);
}

TEST(Bandplan, CustomPlanFromBandplanRows) {
    BankStore store;
    auto row = [&](int r, const char* bound, const char* mode, const char* step) {
        store.cell(kBandplanBank, r, 1) = bound;
        store.cell(kBandplanBank, r, 2) = mode;
        store.cell(kBandplanBank, r, 3) = step;
    };
    row(0, "162.000", "0", "3"); // FR162.000 MD0 ST3
    row(2, " 25.000", " ", " "); // FR 25.000 MD 2 ST 0: blanks after the markers
    row(3, "446.000", "3", "8"); // 6.25 exists in the custom numbering
    row(5, "140.000", "3", "");  // step past the line end
    row(99, "900", "1", "6");    // rows 50..99 are scanned too

    const BandplanTable custom = customBandplan(store);
    EXPECT_EQ(custom.numbering, StepNumbering::Custom);
    EXPECT_EQ(custom.rows.size(), 100u);
    BandplanLookup r = bandplanLookup(custom, "100"); // blanks: neither mode nor step
    EXPECT_FALSE(r.mode);
    EXPECT_FALSE(r.step);
    EXPECT_EQ(r.roundingStep, "0");
    r = bandplanLookup(custom, "162.5");
    EXPECT_EQ(show(r.mode), "FM");
    EXPECT_EQ(show(r.step), "12.5");
    r = bandplanLookup(custom, "446.5");
    EXPECT_EQ(show(r.mode), "NFM");
    EXPECT_EQ(show(r.step), "6.25");
    r = bandplanLookup(custom, "145"); // row 5, empty step code
    EXPECT_EQ(show(r.mode), "NFM");
    EXPECT_FALSE(r.step);
    EXPECT_EQ(show(bandplanLookup(custom, "950").step), "100.0");
    EXPECT_EQ(chooseBandplanRow(custom, "20"), -1); // empty rows are never chosen
}

TEST(Bandplan, CheckStoresCodesOfTheCheckTable) {
    BankStore store;
    auto put = [&](int bank, int row, const char* f) {
        store.cell(bank, row, FFrequency) = f;
        store.cell(bank, row, FMode) = "x";
        store.cell(bank, row, FStep) = "x";
    };
    put(0, 1, "0160.0000");
    put(0, 2, "0");         // empty: untouched
    put(0, 3, "0020.0000"); // below every bound: untouched
    put(0, 50, "0460.0000");
    put(1, 1, "0160.0000");
    put(kDummyBank, 1, "0160.0000");

    // Plan 3 checks with BandplanCheck3: 160 is FM 12.5 (code 3), not the look-up's 10.0.
    bandplanCheckCurrentBank(store, 3, 0, 5, 5); // single row selected: rows 1..100
    EXPECT_EQ(store.cell(0, 1, FMode), "0");
    EXPECT_EQ(store.cell(0, 1, FStep), "3");
    EXPECT_EQ(store.cell(0, 2, FMode), "x");
    EXPECT_EQ(store.cell(0, 3, FStep), "x");
    EXPECT_EQ(store.cell(0, 50, FMode), "3"); // 400: NFM
    EXPECT_EQ(store.cell(1, 1, FMode), "x");

    // Plans 4 and 5 (and 0) change nothing.
    for (int plan : {0, 4, 5}) {
        bandplanCheckAllBanks(store, plan);
        EXPECT_EQ(store.cell(1, 1, FMode), "x") << plan;
    }

    // A selection: only rows cursor..end (either direction).
    put(1, 2, "0121.5000");
    put(1, 3, "0121.5000");
    bandplanCheckCurrentBank(store, 1, 1, 3, 2);
    EXPECT_EQ(store.cell(1, 1, FMode), "x");
    EXPECT_EQ(store.cell(1, 2, FMode), "2");
    EXPECT_EQ(store.cell(1, 3, FStep), "4");

    // All banks: banks 1..10, the Dummy bank excluded.
    bandplanCheckAllBanks(store, 1);
    EXPECT_EQ(store.cell(1, 1, FMode), "0"); // 160 in BandplanUS: row 144, FM 5.0
    EXPECT_EQ(store.cell(1, 1, FStep), "0");
    EXPECT_EQ(store.cell(kDummyBank, 1, FMode), "x");

    // The current-bank check does nothing above bank 10.
    put(kSearchBank, 1, "0160.0000");
    bandplanCheckCurrentBank(store, 1, kSearchBank, 1, 1);
    EXPECT_EQ(store.cell(kSearchBank, 1, FMode), "x");

    // Custom plan: codes stored as read, blanks included.
    store.row(kBandplanBank, 0)[1] = "150";
    store.row(kBandplanBank, 0)[2] = "3";
    store.row(kBandplanBank, 0)[3] = "8";
    store.row(kBandplanBank, 1)[1] = " 155";
    store.row(kBandplanBank, 1)[2] = " ";
    store.row(kBandplanBank, 1)[3] = " ";
    put(2, 1, "0151.0000");
    put(2, 2, "0156.0000");
    bandplanCheckAllBanks(store, 2);
    EXPECT_EQ(store.cell(2, 1, FMode), "3");
    EXPECT_EQ(store.cell(2, 1, FStep), "8");
    EXPECT_EQ(store.cell(2, 2, FMode), " ");
    EXPECT_EQ(store.cell(2, 2, FStep), " ");
}
