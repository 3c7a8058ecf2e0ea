// Trunk configuration per bank: fleet maps, base/offset plans, loading and storing the
// settings frame, the "All" buttons and "Clear This Bank".
#include <gtest/gtest.h>

#include "store/bankstore.h"
#include "trunk/trunkconfig.h"

using namespace zyr;

namespace {

using Blocks = std::array<std::string, 8>;

BankStore storeWithType(int bank, int type) {
    BankStore s;
    s.resetForNew(false);
    s.trunkType[bank] = std::to_string(type);
    s.dirty = false;
    return s;
}

} // namespace

// Each case is one block row before and after normalisation. A "12" also fills the next block, a
// "13" the next three, and a "14" all eight. The "0" and "" after a "12" become "12", and "15" or
// "99" turn into "14".
TEST(FleetMap, NormalisationTable) {
    struct Case {
        Blocks in;
        Blocks out;
    };
    const Case cases[] = {
        {{"14", "4", "4", "4", "4", "4", "4", "4"},
         {"14", "14", "14", "14", "14", "14", "14", "14"}},
        {{"12", "4", "4", "4", "4", "4", "4", "4"}, {"12", "12", "4", "4", "4", "4", "4", "4"}},
        {{"4", "4", "12", "0", "4", "4", "12", ""}, {"4", "4", "12", "12", "4", "4", "12", "12"}},
        {{"13", "1", "1", "1", "13", "", "", ""}, {"13", "13", "13", "13", "13", "13", "13", "13"}},
        {{"4", "4", "4", "4", "13", "2", "2", "2"}, {"4", "4", "4", "4", "13", "13", "13", "13"}},
        {{"15", "4", "99", "4", "4", "4", "4", "4"}, {"14", "4", "14", "4", "4", "4", "4", "4"}},
        // two-digit codes as a download leaves them compare by value
        {{"012", "04", "", "", "", "", "", ""}, {"012", "012", "", "", "", "", "", ""}},
        {{"", "", "", "", "", "", "", ""}, {"", "", "", "", "", "", "", ""}},
    };
    // normaliseFleetBlocks is a pure function, so every case can be checked on its own without a
    // store.
    for (const auto& c : cases)
        EXPECT_EQ(normaliseFleetBlocks(c.in), c.out);
}

TEST(FleetMap, PresetsFillBlocksAndAreRecognised) {
    TrunkFrame f;
    chooseFleetMap(f, 6);
    EXPECT_EQ(f.blocks, (Blocks{"3", "10", "4", "4", "12", "12", "12", "12"}));
    EXPECT_EQ(f.fleetMap, 6);
    chooseFleetMap(f, 0); // Custom keeps the fields for editing
    EXPECT_EQ(f.blocks[1], "10");
    clearFleetBlocks(f);
    EXPECT_EQ(f.blocks, Blocks{});

    // Leading zeros are compared by numeric value, so "03" and "04" match the integer preset 6. A
    // single differing block, as in the next case, gives 0 (Custom).
    EXPECT_EQ(fleetMapPresetOf({"03", "10", "04", "04", "12", "12", "12", "12"}), 6);
    EXPECT_EQ(fleetMapPresetOf({"04", "04", "04", "04", "04", "04", "04", "04"}), 2);
    EXPECT_EQ(fleetMapPresetOf({"04", "04", "04", "04", "04", "04", "04", "05"}), 0);
    EXPECT_EQ(fleetMapPresetOf(Blocks{}), 0);
    // Every preset, turned into its decimal strings, must be recognised as itself. This guards
    // against two presets sharing one block pattern.
    for (int p = 1; p <= kFleetPresetCount; ++p) {
        Blocks b;
        for (int k = 0; k < 8; ++k)
            b[k] = std::to_string(fleetMapPreset(p)[k]);
        EXPECT_EQ(fleetMapPresetOf(b), p) << p;
    }
    // The choice list has 18 entries and ends with "None", so the list index is not simply the
    // preset number for that last entry.
    EXPECT_EQ(fleetMapChoices().size(), 18u);
    EXPECT_EQ(fleetMapChoices()[17], "None");
}

TEST(BaseOffset, NormalisationTable) {
    struct Case {
        int type;
        BaseConfig in;
        BaseConfig out;
    };
    const Case cases[] = {
        {5, {"100", "", ""}, {"0136.0000", "012.50", "380"}},
        {5, {"200", "6.25", "400"}, {"0174.0000", "006.25", "400"}},
        {5, {"150.5", "150", "200"}, {"0150.5000", "100.00", "380"}},
        {4, {"420", "25", "900"}, {"0420.0000", "025.00", "758"}},
        {4, {"300", "-5", "0"}, {"0406.0000", "012.50", "380"}},
        {4, {"851.0125", "12.5", "500"}, {"0512.0000", "012.50", "500"}},
        {4, {"0", "12.5", "400"}, {"0", "", ""}},
        {4, {"", "12.5", "400"}, {"", "", ""}},
        {5, {"0136.00004", "012.505", "380"}, {"0136.0000", "012.51", "380"}},
    };
    for (const auto& c : cases) {
        // The same input fills all three configurations, but only the first is checked, so the
        // dependency rule of the next test cannot clear it.
        const auto out = normaliseBaseConfigs(c.type, {c.in, c.in, c.in});
        EXPECT_EQ(out[0], c.out) << c.in.frequency << " " << c.in.step << " " << c.in.offset;
    }
}

// When the second configuration has frequency "0", it is reduced to {"0","",""}. The valid third
// one is then cleared completely. With a valid second configuration, the third is normalised like
// the first.
TEST(BaseOffset, ThirdConfigurationNeedsTheSecond) {
    const auto out =
        normaliseBaseConfigs(5, {BaseConfig{"140", "12.5", "380"}, BaseConfig{"0", "5", "400"},
                                 BaseConfig{"150", "12.5", "400"}});
    EXPECT_EQ(out[0], (BaseConfig{"0140.0000", "012.50", "380"}));
    EXPECT_EQ(out[1], (BaseConfig{"0", "", ""}));
    EXPECT_EQ(out[2], (BaseConfig{"", "", ""}));

    const auto kept =
        normaliseBaseConfigs(5, {BaseConfig{"140", "12.5", "380"}, BaseConfig{"145", "5", "400"},
                                 BaseConfig{"150", "12.5", "400"}});
    EXPECT_EQ(kept[2], (BaseConfig{"0150.0000", "012.50", "400"}));
}

TEST(TrunkFrame, StoringATypeOneBankNormalisesItsFleetMap) {
    // A bank with no stored values loads delay and fleet map as -1, meaning nothing chosen.
    BankStore s = storeWithType(3, 2);
    TrunkFrame f = loadTrunkFrame(s, 3, ReceiverModel::BC796D);
    EXPECT_EQ(f.delay, -1);
    EXPECT_EQ(f.fleetMap, -1);
    f.blocks = {"12", "4", "4", "4", "4", "4", "4", "4"};
    f.fleetMap = 0;
    f.controlChannel = 2;
    f.icall = 2;
    f.statusBit = true;
    f.delay = 4;
    storeTrunkFrame(s, 3, f);
    // The store marks the bank dirty, and the "12" in block 0 is spread to block 1 before it is
    // written.
    EXPECT_TRUE(s.dirty);
    EXPECT_EQ(s.trunkBankSettings[3][0], (Blocks{"12", "12", "4", "4", "4", "4", "4", "4"}));
    // From these tests, slot 4 holds icall, slot 5 the delay, and slot 7 the fleet map choice.
    // Slot 2 is written as "-1" even though the frame never set it.
    const std::array<std::string, 10> info{"2", "1", "-1", "", "2", "4", "0", "0", "0", ""};
    EXPECT_EQ(s.trunkSystemInfo[3], info);

    // A chosen preset is shown over whatever the block row holds.
    s.trunkSystemInfo[3][7] = "9";
    const TrunkFrame again = loadTrunkFrame(s, 3, ReceiverModel::BC796D);
    EXPECT_EQ(again.blocks, (Blocks{"4", "4", "0", "0", "0", "0", "0", "0"}));
    EXPECT_EQ(again.controlChannel, 2);
    EXPECT_EQ(again.delay, 4);
}

// Type 3 has no control channel list, so controlChannel stays -1. Slot 0 is read as the on/off
// flag instead, and any non-zero text such as "5" is written back as "1".
TEST(TrunkFrame, ControlChannelOnlyOfType3) {
    BankStore s = storeWithType(0, 3);
    s.trunkSystemInfo[0][0] = "5"; // reads as on
    s.trunkBankSettings[0][0] = {"0136.0000", "012.50", "380", "", "", "", "", ""};
    TrunkFrame f = loadTrunkFrame(s, 0, ReceiverModel::BC785D);
    EXPECT_TRUE(f.controlChannelOnly);
    EXPECT_EQ(f.controlChannel, -1);
    storeTrunkFrame(s, 0, f);
    EXPECT_EQ(s.trunkSystemInfo[0][0], "1");
    // the block row is not a fleet map on this type and stays as it was
    EXPECT_EQ(s.trunkBankSettings[0][0][0], "0136.0000");
    EXPECT_EQ(s.trunkBankSettings[0][0][1], "012.50");
}

TEST(TrunkFrame, FamilyZeroDelayShowsAndStoresAsTwoSeconds) {
    struct Case {
        int type;
        ReceiverModel model;
        std::string stored;
        int shown;
    };
    // The shown value is an index into trunkDelayChoices of the model. For BC250D that list is
    // {"None","2"}, so a stored "5" shows as 1. Storing then writes "1" back. An empty slot shows
    // -1, and BC796D shows -1 for "8".
    const Case cases[] = {
        {1, ReceiverModel::BC250D, "5", 1},  {2, ReceiverModel::BC296D, "2", 1},
        {6, ReceiverModel::UBC3300, "2", 1}, {8, ReceiverModel::BC250D, "0", 0},
        {1, ReceiverModel::BC250D, "", -1},  {1, ReceiverModel::BC785D, "5", 5},
        {1, ReceiverModel::BC796D, "8", -1},
    };
    for (const auto& c : cases) {
        BankStore s = storeWithType(1, c.type);
        s.trunkSystemInfo[1][5] = c.stored;
        const TrunkFrame f = loadTrunkFrame(s, 1, c.model);
        EXPECT_EQ(f.delay, c.shown) << c.type << " " << c.stored;
        storeTrunkFrame(s, 1, f);
        EXPECT_EQ(s.trunkSystemInfo[1][5], std::to_string(c.shown));
    }
}

TEST(TrunkFrame, VhfBankStoresNormalisedBases) {
    // Type 5 keeps base plans in the block rows. The second plan has no frequency, so it is
    // emptied, and the third is then dropped even though it is valid.
    BankStore s = storeWithType(4, 5);
    TrunkFrame f = loadTrunkFrame(s, 4, ReceiverModel::BC250D);
    f.bases[0] = {"100", "", ""};
    f.bases[1] = {"", "25", "500"};
    f.bases[2] = {"160", "12.5", "600"};
    storeTrunkFrame(s, 4, f);
    const auto& rows = s.trunkBankSettings[4];
    EXPECT_EQ(rows[0][0], "0136.0000");
    EXPECT_EQ(rows[0][1], "012.50");
    EXPECT_EQ(rows[0][2], "380");
    EXPECT_EQ(rows[1][1], "");
    EXPECT_EQ(rows[2][0], "");
    EXPECT_EQ(rows[2][2], "");
    EXPECT_EQ(s.trunkSystemInfo[4][0], ""); // not a slot of this type
}

TEST(TrunkFrame, EdacsIdFormatWithoutChoiceKeepsTheSlot) {
    // Slot 1 holds "7", which loads as idFormat -1. Storing -1 leaves the slot as it was. The bank
    // stays clean, which shows the store marks it dirty only on a real change.
    BankStore s = storeWithType(2, 9); // no frame shown, kept like EDACS
    s.trunkSystemInfo[2] = {"", "7", "", "", "1", "0", "1", "", "1", "1"};
    TrunkFrame f = loadTrunkFrame(s, 2, ReceiverModel::BC796D);
    EXPECT_EQ(f.idFormat, -1);
    EXPECT_EQ(f.icall, 1);
    EXPECT_TRUE(f.record);
    EXPECT_TRUE(f.emergencyAlt);
    storeTrunkFrame(s, 2, f);
    EXPECT_EQ(s.trunkSystemInfo[2][1], "7");
    EXPECT_FALSE(s.dirty); // a round trip of a complete bank changes nothing
    f.idFormat = 1;
    storeTrunkFrame(s, 2, f);
    EXPECT_EQ(s.trunkSystemInfo[2][1], "1");
    EXPECT_TRUE(s.dirty);
}

TEST(TrunkFrame, UnknownTypeStoresNothingAndLtrOnlyItsSlots) {
    // Type 0 has no frame, so storing writes nothing.
    BankStore s = storeWithType(0, 0);
    TrunkFrame f;
    f.delay = 1;
    storeTrunkFrame(s, 0, f);
    EXPECT_EQ(s.trunkSystemInfo[0][5], "");
    // On type 8, only slots 5, 6 and 8 are written. The icall value of 2 does not reach slot 4.
    s.trunkType[0] = "8";
    f.icall = 2;
    f.record = true;
    storeTrunkFrame(s, 0, f);
    const std::array<std::string, 10> info{"", "", "", "", "", "1", "1", "", "0", ""};
    EXPECT_EQ(s.trunkSystemInfo[0], info);
}

TEST(TrunkConfig, AllButtonsAndClearThisBank) {
    BankStore s = storeWithType(0, 6);
    s.trunkType[1] = "7";
    s.trunkType[2] = "9";
    s.trunkType[3] = "1";
    // Delay, icall and end code reach every bank whatever its type. The id format reaches only the
    // type 6 and 7 banks (0 and 1), not types 9 or 1 or banks with the default type.
    applyDelayToAll(s, 3);
    applyIcallToAll(s, 2);
    applyEndCodeToAll(s, -1);
    applyIdFormatToAll(s, 1);
    for (int b = 0; b < kChannelBanks; ++b) {
        EXPECT_EQ(s.trunkSystemInfo[b][5], "3");
        EXPECT_EQ(s.trunkSystemInfo[b][4], "2");
        EXPECT_EQ(s.trunkSystemInfo[b][2], "-1");
        EXPECT_EQ(s.trunkSystemInfo[b][1], b < 2 ? "1" : "") << b;
    }
    // An id format of -1 means no choice, so existing values are left alone.
    applyIdFormatToAll(s, -1);
    EXPECT_EQ(s.trunkSystemInfo[0][1], "1");

    s.trunkBankSettings[0][2][7] = "x";
    // Clearing empties this bank's system info and setting rows. It keeps the bank's type and does
    // not touch other banks.
    clearTrunkBank(s, 0);
    EXPECT_EQ(s.trunkSystemInfo[0], (std::array<std::string, 10>{}));
    EXPECT_EQ(s.trunkBankSettings[0][2][7], "");
    EXPECT_EQ(s.trunkType[0], "6");
    EXPECT_EQ(s.trunkSystemInfo[1][5], "3");
}

TEST(TrunkConfig, TypeTableCaptionsAndFilters) {
    // The names are compared exactly, including the trailing space of entry 2.
    EXPECT_EQ(trunkTypeNames()[2], "Motorola Type 1 ");
    EXPECT_EQ(trunkTypeNames()[9], "Edacs SCT");
    EXPECT_EQ(trunkFrameCaption(4), "Settings (T2 VHF T2-UHF)::");
    EXPECT_EQ(trunkFrameCaption(9), "");
    EXPECT_EQ(trunkFrameCaption(8), "LT:");
    EXPECT_TRUE(showsControlChannelList(2));
    EXPECT_FALSE(showsControlChannelList(3));
    EXPECT_TRUE(showsControlChannelOnly(3));
    EXPECT_EQ(trunkDelayChoices(ReceiverModel::BC250D), (std::vector<std::string>{"None", "2"}));
    EXPECT_EQ(trunkDelayChoices(ReceiverModel::BC785D).back(), "-10");

    BankStore s = storeWithType(0, 0);
    // A type that is not a number reads as 0. Setting a type writes its decimal text and marks the
    // store dirty.
    s.trunkType[5] = "x";
    EXPECT_EQ(trunkTypeOf(s, 5), 0);
    setTrunkType(s, 5, 4);
    EXPECT_EQ(s.trunkType[5], "4");
    EXPECT_TRUE(s.dirty);

    // Each field accepts characters from its own set: an offset rejects '.', while a base step
    // accepts '-'.
    EXPECT_TRUE(trunkConfigFieldAccepts(TrunkConfigField::FleetBlock, '7'));
    EXPECT_FALSE(trunkConfigFieldAccepts(TrunkConfigField::Offset, '.'));
    EXPECT_TRUE(trunkConfigFieldAccepts(TrunkConfigField::BaseStep, '-'));
    EXPECT_FALSE(trunkConfigFieldAccepts(TrunkConfigField::BaseFrequency, 'e'));

    const BankDataKinds k = trunkSettingsBankKinds();
    EXPECT_FALSE(k.frequencies);
    EXPECT_TRUE(k.trunkSettings);
}
