// Find, Replace Text Tag, tag layout, bank-empty report and Easy Fill.
#include <gtest/gtest.h>

#include "store/bankstore.h"
#include "store/findreplace.h"

using namespace zyr;

namespace {

// Each test gets its own reset store by value; bankEmptyStatus reports every bank empty right
// after this reset, so tests start from the same blank banks.
BankStore newStore() {
    BankStore s;
    s.resetForNew(false);
    return s;
}

void setCh(BankStore& s, int channel, const std::string& freq, const std::string& tag = "") {
    // The tests bear out the mapping: channel 1 lands at bank index 0, row 1; channel 100 at bank
    // 0, row 100; channel 1000 at bank 9, row 100.
    s.cell(bankOfChannel(channel), rowOfChannel(channel), FFrequency) = freq;
    s.cell(bankOfChannel(channel), rowOfChannel(channel), FTag) = tag;
}

} // namespace

TEST(Find, AllBanksWalksOnAfterEachHit) {
    BankStore s = newStore();
    setCh(s, 100, "0145.5000");
    setCh(s, 200, "0145.1250");
    setCh(s, 150, "0146.0000");
    // pos carries the search point between findNext calls, so each call resumes after the previous
    // hit.
    FindPosition pos;
    const FindQuery q{"145", false, true};
    auto hit = findNext(s, 0, q, pos);
    ASSERT_TRUE(hit);
    // Bank numbers in results are one-based: channel 100 sits at index 0 but reports bank 1.
    // Channel 150 holds 146, so it is skipped.
    EXPECT_EQ(findResultText(*hit), "Channel #100 in bank 1 contains this data.");
    hit = findNext(s, 0, q, pos);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->channel, 200);
    EXPECT_EQ(hit->bank, 2);
    EXPECT_FALSE(findNext(s, 0, q, pos)); // past the end: back to the start
    EXPECT_EQ(findNext(s, 0, q, pos)->channel, 100);
    // A changed text restarts from the beginning.
    EXPECT_EQ(findNext(s, 0, {"0145", false, true}, pos)->channel, 100);
    // An empty search text never produces a hit.
    EXPECT_FALSE(findNext(s, 0, {"", false, true}, pos));
}

TEST(Find, CurrentBankAndTagCase) {
    BankStore s = newStore();
    setCh(s, 105, "0145.5000", "Metro FIRE");
    setCh(s, 5, "0145.5000", "fire");
    FindPosition pos;
    // Only bank index 1 (channels 101–200) is searched, so channel 5 cannot match. The tag "Metro
    // FIRE" matches "Fire", so tag matching ignores case.
    auto hit = findNext(s, 1, {"Fire", true, false}, pos);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->channel, 105);
    EXPECT_FALSE(findNext(s, 1, {"Fire", true, false}, pos));
    FindPosition p2;
    // A fresh position is used. The frequency field holds only digits, so a letter search finds
    // nothing.
    EXPECT_FALSE(findNext(s, 1, {"FIRE", false, false}, p2)); // frequency field
}

TEST(Replace, FirstOccurrenceCutTo16AndScope) {
    BankStore s = newStore();
    s.currentBank = 0;
    setCh(s, 1, "0150.0000", "Metro PD North");
    setCh(s, 100, "0150.0000", "PD PD");
    setCh(s, 1000, "0150.0000", "City PD");
    setCh(s, 2, "0150.0000", "metro pd");
    // Two hits: channels 1 and 100 in bank 0. Only the first "PD" is replaced. "Metro Police Dept
    // North" is cut to its first 16 characters.
    EXPECT_EQ(replaceTagText(s, "PD", "Police Dept", false), 2);
    EXPECT_EQ(s.cell(0, 1, FTag), "Metro Police Dep");
    EXPECT_EQ(s.cell(0, 100, FTag), "Police Dept PD");
    EXPECT_EQ(s.cell(0, 2, FTag), "metro pd");  // exact case
    EXPECT_EQ(s.cell(9, 100, FTag), "City PD"); // other banks untouched
    EXPECT_TRUE(s.dirty);
    // Across all banks, channel 100 ("Police Dept PD") and channel 1000 match again. Channel 1 no
    // longer contains "PD".
    EXPECT_EQ(replaceTagText(s, "PD", "Police", true), 2);
    EXPECT_EQ(s.cell(9, 100, FTag), "City Police"); // channel 100 of bank 10 is reached
    EXPECT_EQ(replaceTagText(s, "", "x", true), 0);
}

TEST(TagLayout, CentreAndLeftJustify) {
    struct Case {
        int length;
        int blanks;
    } cases[] = {{10, 3}, {11, 2}, {13, 2}, {3, 6}, {15, 0}, {1, 8}, {14, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(centreBlanks(c.length), c.blanks) << c.length;

    BankStore s = newStore();
    s.currentBank = 0;
    setCh(s, 1, "0", "abc");
    setCh(s, 2, "0", "  Fire   ");
    setCh(s, 3, "0", "ABCDEFGHIJKLMNOPQRST");
    setCh(s, 4, "0", " ABCDEFGHIJKLMNO"); // 16 characters
    centerMemoryTags(s, 0);
    EXPECT_EQ(s.cell(0, 1, FTag), "      abc");
    // Surrounding blanks are trimmed before centring, so "Fire" is counted as 4 characters and
    // gets 6 blanks.
    EXPECT_EQ(s.cell(0, 2, FTag), "      Fire");
    // A tag over 16 characters is cut to 16 with no padding.
    EXPECT_EQ(s.cell(0, 3, FTag), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(s.cell(0, 4, FTag), "ABCDEFGHIJKLMNO"); // 15 after trimming: no blanks
    // Channel 4 is reset because centring rewrote it.
    setCh(s, 4, "0", " ABCDEFGHIJKLMNO");
    leftJustifyTags(s, 0);
    EXPECT_EQ(s.cell(0, 1, FTag), "abc");
    EXPECT_EQ(s.cell(0, 2, FTag), "Fire");
    EXPECT_EQ(s.cell(0, 4, FTag), " ABCDEFGHIJKLMNO"); // 16 characters: left alone
}

TEST(BankEmpty, MapAndMessage) {
    BankStore s = newStore();
    BankEmptyStatus st = bankEmptyStatus(s);
    EXPECT_EQ(st.map, std::string(21, '-') + " ");
    EXPECT_NE(st.message.find("Bank 9: Empty\r\nBank 10: Empty\r\nBank Dummy: Empty\r\n"),
              std::string::npos);
    setCh(s, 1, "0150.0000");
    setCh(s, 250, "0150.0000");
    setCh(s, 1000, "0150.0000");
    setCh(s, 1100, "0150.0000");
    st = bankEmptyStatus(s);
    // Channels 1, 250, 1000 and 1100 fill banks 1, 3, 10 and Dummy, and those banks show their
    // labels in the map.
    EXPECT_EQ(st.map, "1---3-------------10-D");
    EXPECT_EQ(st.message, "Bank Empty Status:\r\n\r\nBank 2: Empty\r\nBank 4: Empty\r\n"
                          "Bank 5: Empty\r\nBank 6: Empty\r\nBank 7: Empty\r\nBank 8: Empty\r\n"
                          "Bank 9: Empty\r\n");
    // usedChannels is indexed by bank index, so channel 250 counts at index 2.
    EXPECT_EQ(st.usedChannels[2], 1);
}

TEST(EasyFill, FrequenciesAndSeriesTags) {
    BankStore s = newStore();
    s.currentBank = 1;
    s.cell(1, 1, FMode) = "2";
    EasyFillSettings e;
    e.range = {101, 110};
    e.frequency = true;
    e.start = "162.000";
    e.step = "12.5";
    e.tag = "Ch1";
    e.fillSeries = true;
    // Channel k of the range gets start + (k−1) × 12.5 kHz, written with five decimals. The series
    // tag numbers each channel from Ch1 up to Ch10.
    EXPECT_EQ(applyEasyFill(s, e), (ChannelRange{101, 110}));
    EXPECT_EQ(s.cell(1, 1, FFrequency), "0162.00000");
    EXPECT_EQ(s.cell(1, 2, FFrequency), "0162.01250");
    EXPECT_EQ(s.cell(1, 10, FFrequency), "0162.11250");
    EXPECT_EQ(s.cell(1, 1, FTag), "Ch1");
    EXPECT_EQ(s.cell(1, 10, FTag), "Ch10");
    EXPECT_EQ(s.cell(1, 1, FMode), "2"); // not ticked: unchanged
    EXPECT_TRUE(s.isEmptyRow(1, 11));
    EXPECT_EQ(s.undo.bank, 1); // snapshot of the current bank taken
    EXPECT_TRUE(s.dirty);
}

TEST(EasyFill, RangeRulesStepsAndTicks) {
    struct RangeCase {
        ChannelRange in, out;
    } ranges[] = {{{250, 120}, {120, 250}}, {{0, 5}, {1, 5}}, {{1050, 2000}, {1050, 1100}}};
    for (const auto& c : ranges)
        EXPECT_EQ(easyFillEffectiveRange(c.in), c.out);
    EXPECT_EQ(easyFillInitialRange(2, 5, 5), (ChannelRange{201, 300}));
    EXPECT_EQ(easyFillInitialRange(2, 10, 4), (ChannelRange{204, 210}));

    struct StepCase {
        const char* step;
        int k;
        const char* freq;
    } steps[] = {{"8.33", 1, "0118.00833"}, {"8.33", 2, "0118.01667"}, {"8.33", 3, "0118.02500"},
                 {"6.25", 1, "0118.00625"}, {"1", 1, "0118.00500"},    {"20000", 1, "0128.00000"}};
    for (const auto& c : steps)
        EXPECT_EQ(easyFillFrequency("118", easyFillStepThirds(c.step), c.k), c.freq) << c.step;

    BankStore s = newStore();
    EasyFillSettings e;
    e.range = {250, 120};
    e.trunk = 1;
    e.plDpl = 11; // 100.0
    e.autoIncreaseTone = true;
    e.stepCode = "8";
    e.tag = "A very long tag text";
    applyEasyFill(s, e);
    EXPECT_EQ(s.cell(1, 20, FTrunk), "1");
    // With automatic tone increase, channel 120 already receives 12 and channel 121 receives 13.
    EXPECT_EQ(s.cell(1, 20, FPlDpl), "12");
    EXPECT_EQ(s.cell(1, 21, FPlDpl), "13");
    EXPECT_EQ(s.cell(2, 50, FStep), "8");
    // The tag is cut to 16 characters, keeping the trailing blank.
    EXPECT_EQ(s.cell(2, 50, FTag), "A very long tag ");
    EXPECT_EQ(s.cell(1, 19, FTrunk), " "); // channel 119 untouched
    EXPECT_EQ(s.cell(2, 51, FTrunk), " ");
    // Fields that are not ticked keep the reset value.
    EXPECT_EQ(s.cell(1, 20, FFrequency), "0"); // frequency not ticked
    EXPECT_EQ(easyFillPlDplList()[11], "100.0");
}
