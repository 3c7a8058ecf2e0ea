// Virtual Control's decoding of the poll replies into the receiver view.
#include <gtest/gtest.h>

#include <random>

#include "link/commands.h"
#include "vc/receiverview.h"

using namespace zyr;
using namespace zyr::vc;

namespace {

// Sixteen spaces, the default text and attribute string of a display line.
const std::string kBlank(16, ' ');

std::string lcd(const std::string& l1, const std::string& l2, const std::string& l3,
                const std::string& l4, const std::string& a3 = kBlank,
                const std::string& a1 = kBlank) {
    return formatLcdLine(1, l1, a1) + "\r" + formatLcdLine(2, l2, kBlank) + "\r" +
           formatLcdLine(3, l3, a3) + "\r" + formatLcdLine(4, l4, kBlank) + "\r";
}

} // namespace

// One display reply and the view fields expected after decoding it. `sweeping` is also the
// expected return value of `decodeDisplay`.
struct DisplayCase {
    const char* name;
    std::string reply;
    std::string line1, line2;
    std::string frequency, channel;
    int bank;
    bool sweeping, lockOut, trunkIdMode, idValid;
    std::string id, prefix, trunkType, subtone;
    SubtoneKind kind;
};

TEST(VcDecode, DisplayCases) {
    const std::vector<DisplayCase> cases = {
        {"manual", lcd("MANUAL     101", "0154.4300 NFM", "Bank   2", "POLICE"), "MANUAL     101  ",
         "0154.4300 NFM   ", "0154.4300", " 101", 2, false, false, false, false, "", "", "", "",
         SubtoneKind::None},
        {"lockout", lcd("MANUAL     101Lo", "0154.4300 NFM", "Bank   2", ""), "MANUAL     101 L/O",
         "0154.4300 NFM   ", "0154.4300", " 101", 2, false, true, false, false, "", "", "", "",
         SubtoneKind::None},
        {"scanning, blinking bank 3",
         lcd("SCAN", "  SCAN  ", "Bank  1234567890", "", "        #       "), "SCAN            ",
         "SCANNING", "", "    ", 3, true, false, false, false, "", "", "", "", SubtoneKind::None},
        {"motorola id", lcd("M ID: 1234", "0851.0125 FM", "", ""), "M ID: 1234      ",
         "0851.0125 FM    ", "0851.0125", "    ", 0, false, false, true, true, " 1234 ", "", "", "",
         SubtoneKind::None},
        {"motorola dash placeholder", lcd("M ID:-----", "0851.0125 FM", "", ""), "M ID:-----      ",
         "0851.0125 FM    ", "0851.0125", "    ", 0, false, false, true, false, "----- ", "", "",
         "", SubtoneKind::None},
        {"ltr id with prefix", lcd(" L1-2 01-00512 L", "0460.1250 FM", "", ""), " L1-2 01-00512 L",
         "0460.1250 FM    ", "0460.1250", "0512", 0, false, false, true, true, "01-00512", "1-2",
         "", "", SubtoneKind::None},
        {"prefix id placeholder", lcd("PM2-3 ------ M", "0851.0125 FM", "", ""), "PM2-3 ------ M  ",
         "0851.0125 FM    ", "0851.0125", "-- M", 0, false, false, true, false, "------", "2-3", "",
         "", SubtoneKind::None},
        {"id search sweeps", lcd("ID SRCH  M", "0851.0125 FM", "", ""), "ID SRCH  M      ",
         "0851.0125 FM    ", "0851.0125", "    ", 0, true, false, true, false, "", "", "Motorola",
         "", SubtoneKind::None},
        {"ctcss detected",
         lcd("MANUAL       5", "0154.4300 FM", "CTCSS   100.0", "", "##### #####     "),
         "MANUAL       5  ", "0154.4300 FM    ", "0154.4300", "   5", 0, false, false, false, false,
         "", "", "", "100.0", SubtoneKind::Ctcss},
        {"ctcss detected, four digits",
         lcd("MANUAL       5", "0154.4300 FM", "CTCSS   67.0", "", "##### ####      "),
         "MANUAL       5  ", "0154.4300 FM    ", "0154.4300", "   5", 0, false, false, false, false,
         "", "", "", "67.0", SubtoneKind::Ctcss},
        {"ctcss searching", lcd("MANUAL       5", "0154.4300 FM", " CTCSS  SRCH", ""),
         "MANUAL       5  ", "0154.4300 FM    ", "0154.4300", "   5", 0, false, false, false, false,
         "", "", "", "SRCH ", SubtoneKind::Searching},
        {"dcs detected",
         lcd("MANUAL       5", "0154.4300 FM", "DCS     023", "", "###   ###       "),
         "MANUAL       5  ", "0154.4300 FM    ", "0154.4300", "   5", 0, false, false, false, false,
         "", "", "", "023", SubtoneKind::Dcs},
        {"search range", lcd("LIMIT", "0420.0000 FM", "Range  4", ""), "LIMIT           ",
         "0420.0000 FM    ", "0420.0000", "    ", 4, true, false, false, false, "", "", "", "",
         SubtoneKind::None},
    };
    // Each reply goes into a fresh view with `busy` set. `busy` must come out as the opposite of
    // sweeping, so a sweeping display clears it and a stopped one leaves it set.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReceiverView v;
        v.busy = true;
        EXPECT_EQ(decodeDisplay(v, c.reply), c.sweeping);
        EXPECT_EQ(v.lines[0], c.line1);
        EXPECT_EQ(v.lines[1], c.line2);
        EXPECT_EQ(v.frequencyText, c.frequency);
        EXPECT_EQ(v.channelText, c.channel);
        EXPECT_EQ(v.currentBank, c.bank);
        EXPECT_EQ(v.lockOutLamp, c.lockOut);
        EXPECT_EQ(v.trunkIdMode, c.trunkIdMode);
        EXPECT_EQ(v.idValid, c.idValid);
        EXPECT_EQ(v.idText, c.id);
        EXPECT_EQ(v.idPrefix, c.prefix);
        EXPECT_EQ(v.trunkType, c.trunkType);
        EXPECT_EQ(v.subtoneText, c.subtone);
        EXPECT_EQ(v.subtoneKind, c.kind);
        EXPECT_EQ(v.busy, !c.sweeping);
    }
}

TEST(VcDecode, DisplayAttributesAndLeftOverLines) {
    ReceiverView v;
    decodeDisplay(v, lcd("MENU", "1:ON", "", "MUTE ON", kBlank, std::string(16, '*')));
    EXPECT_TRUE(v.lineReverse[0]);
    EXPECT_FALSE(v.lineReverse[1]);
    EXPECT_TRUE(v.muteLamp);
    // A segment string is the padded text and its attributes joined by "][".
    EXPECT_EQ(v.segments[0], "MENU            ][****************");

    // line 2 missing, line 3 cut short: both keep what they showed
    const std::string before2 = v.lines[1], before3 = v.lines[2];
    const std::string part = formatLcdLine(1, "SYSTEM OPTION  ", kBlank) + "\r" +
                             formatLcdLine(3, "XXXX", kBlank).substr(0, 20) + "\r" +
                             formatLcdLine(4, "", kBlank) + "\r";
    decodeDisplay(v, part);
    EXPECT_EQ(v.lines[0], "SYSTEM OPTION   ");
    EXPECT_TRUE(v.systemOptionHelp);
    EXPECT_EQ(v.lines[1], before2);
    EXPECT_EQ(v.lines[2], before3);
    EXPECT_FALSE(v.muteLamp);

    // A reply counts as complete only with all four records. The first 160 characters of a full
    // reply are not enough.
    EXPECT_FALSE(displayReplyComplete("LCD1 [x]\r"));
    EXPECT_FALSE(displayReplyComplete(lcd("a", "b", "c", "d").substr(0, 160)));
    EXPECT_TRUE(displayReplyComplete(lcd("a", "b", "c", "d")));
}

// Trunk id mode is set by an id line, left alone by "TRUNK", and cleared only by a sweep line.
TEST(VcDecode, TrunkIdModeStaysUntilASweepLine) {
    ReceiverView v;
    decodeDisplay(v, lcd("M ID: 1234", "0851.0125 FM", "", ""));
    EXPECT_TRUE(v.trunkIdMode);
    decodeDisplay(v, lcd("TRUNK", "0851.0125 FM", "", "")); // neither sets nor clears
    EXPECT_TRUE(v.trunkIdMode);
    decodeDisplay(v, lcd("SCAN", "  SCAN  ", "", ""));
    EXPECT_FALSE(v.trunkIdMode);
}

// Each short decoder returns false on a reply it does not accept and leaves its field unchanged.
TEST(VcDecode, ShortReplies) {
    ReceiverView v;
    EXPECT_TRUE(decodeStep(v, "ST 12.5K"));
    EXPECT_EQ(v.stepText, "12.5");
    EXPECT_FALSE(decodeStep(v, "ST AUTO"));
    EXPECT_EQ(v.stepText, "12.5");

    EXPECT_TRUE(decodeSignal(v, "S255 F01544300"));
    EXPECT_EQ(v.signalLevel, 255);
    // The steps between 31 and 32 and the eight segments at 255 show one segment per 32 levels.
    EXPECT_EQ(meterSegments(255), 8);
    EXPECT_EQ(meterSegments(31), 1);
    EXPECT_EQ(meterSegments(32), 2);
    EXPECT_FALSE(decodeSignal(v, "OK"));
    EXPECT_EQ(v.signalLevel, 255);

    EXPECT_TRUE(decodeMode(v, "MD22"));
    EXPECT_EQ(v.modeNumber, "Menu");
    // "NG" is accepted but keeps the last mode, unlike "ERR", which is refused.
    EXPECT_TRUE(decodeMode(v, "NG"));
    EXPECT_EQ(v.modeNumber, "Menu");
    EXPECT_TRUE(decodeMode(v, "MD12"));
    EXPECT_EQ(v.modeNumber, "12");
    EXPECT_EQ(v.modeClass, ModeClass::Trunk);
    EXPECT_FALSE(decodeMode(v, "MD7x"));
    EXPECT_FALSE(decodeMode(v, "ERR"));
    EXPECT_EQ(v.modeNumber, "12");

    EXPECT_TRUE(decodeModulation(v, "RM NFM"));
    EXPECT_EQ(v.modulation, "NFM");
    EXPECT_TRUE(decodeModulation(v, "RM WFM"));
    EXPECT_EQ(v.modulation, "WFM");
    EXPECT_TRUE(decodeModulation(v, "RM FM"));
    EXPECT_EQ(v.modulation, "FM");
    EXPECT_FALSE(decodeModulation(v, "OK"));
    EXPECT_EQ(v.modulation, "FM");

    EXPECT_TRUE(decodeAttenuator(v, "ATN"));
    EXPECT_TRUE(v.attenuatorOn);
    EXPECT_FALSE(decodeAttenuator(v, "garbage"));
    EXPECT_TRUE(v.attenuatorOn);

    EXPECT_TRUE(decodeLetters(v.scanBanks, "SB", "SB ACE"));
    EXPECT_EQ(v.scanBanks, "ACE");
    // "ACE" maps to bits 0, 2 and 4, i.e. bit n for the n-th letter from 'A'.
    EXPECT_EQ(letterSet(v.scanBanks).to_ulong(), 0b10101u);
    EXPECT_FALSE(decodeLetters(v.scanBanks, "SB", "CB AB"));
    EXPECT_FALSE(decodeLetters(v.scanBanks, "SB", "SB A#"));
    EXPECT_EQ(v.scanBanks, "ACE");
    // "SB" with no letters clears the set. A wrong prefix or a non-letter is refused whole.
    EXPECT_TRUE(decodeLetters(v.scanBanks, "SB", "SB"));
    EXPECT_EQ(v.scanBanks, "");
}

TEST(VcDecode, SquelchInTrunkIdModeNeedsAValidIdInASearchOrScanMode) {
    struct Case {
        bool trunk;
        const char* mode;
        bool valid;
        const char* reply;
        bool busy;
    };
    // Outside trunk id mode, '+' is busy and '-' is quiet. In trunk id mode, busy also needs a
    // valid id and a mode such as 10 or 20; mode 11 stays quiet even with a valid id. "SQ +" is
    // accepted like '+'.
    const Case cases[] = {
        {false, "01", false, "+", true}, {false, "01", false, "-", false},
        {true, "10", true, "+", true},   {true, "11", true, "+", false},
        {true, "12", false, "+", false}, {true, "20", true, "SQ +", true},
    };
    for (const auto& c : cases) {
        ReceiverView v;
        v.trunkIdMode = c.trunk;
        v.modeNumber = c.mode;
        v.idValid = c.valid;
        EXPECT_TRUE(decodeSquelch(v, c.reply));
        EXPECT_EQ(v.busy, c.busy) << c.mode << " " << c.reply;
    }
    // Unaccepted replies return false and leave `busy` as it was.
    ReceiverView v;
    v.busy = true;
    EXPECT_FALSE(decodeSquelch(v, "OK"));
    EXPECT_FALSE(decodeSquelch(v, "S123 F-"));
    EXPECT_TRUE(v.busy);
}

TEST(VcDecode, TrunkBankAndStatusTexts) {
    ReceiverView v;
    v.trunkIdMode = true;
    // The bank letter C gives 3, but only in trunk id mode; outside it the bank is reset to 0 and
    // the status drops the bank.
    EXPECT_TRUE(decodeTrunkBank(v, "TB C LTR"));
    EXPECT_EQ(v.trunkBank, 3);
    ASSERT_TRUE(decodeMode(v, "MD20"));
    EXPECT_EQ(statusText(v), "Trunk - LTR ID Scan - Bank:  3");
    EXPECT_FALSE(decodeTrunkBank(v, "OK"));
    EXPECT_EQ(v.trunkBank, 3);
    v.trunkIdMode = false;
    EXPECT_TRUE(decodeTrunkBank(v, "TB C LTR"));
    EXPECT_EQ(v.trunkBank, 0);
    EXPECT_EQ(statusText(v), "Trunk - LTR ID Scan");

    ReceiverView m;
    ASSERT_TRUE(decodeMode(m, "MD01"));
    // Channel 100 is in bank 1 and channel 101 in bank 2, i.e. 100 channels per bank.
    m.channelText = " 100";
    EXPECT_EQ(statusText(m), "Manual Mode - Bank: 1");
    m.channelText = " 101";
    EXPECT_EQ(statusText(m), "Manual Mode - Bank: 2");
    m.subtoneKind = SubtoneKind::Dcs;
    EXPECT_EQ(statusText(m), "Manual Mode - DCS tone detected - Bank: 2");
    // A trunk type replaces the DCS note in the status text.
    m.trunkType = "Edacs";
    EXPECT_EQ(statusText(m), "Manual Mode - Edacs Trunk Channel - Bank: 2");
    ASSERT_TRUE(decodeMode(m, "MD00"));
    m.subtoneKind = SubtoneKind::Searching;
    EXPECT_EQ(statusText(m), "Scan Mode - searching subtone");
    ASSERT_TRUE(decodeMode(m, "MD22"));
    EXPECT_EQ(statusText(m), "Menu mode");
    EXPECT_TRUE(keyLamps(m).menu);
    ASSERT_TRUE(decodeMode(m, "MD13"));
    const KeyLamps k = keyLamps(m);
    EXPECT_TRUE(k.scan && k.hold && k.trunk);
    EXPECT_FALSE(k.search || k.manual || k.menu);
}

TEST(VcDecode, GarbageNeverCrashes) {
    // A fixed seed makes every failing input repeatable.
    std::mt19937 rng(11);
    const std::string good = lcd("MANUAL     101", "0154.4300 NFM", "Bank   2", "POLICE");
    for (int i = 0; i < 2000; ++i) {
        std::string s = good;
        // Each round applies up to five random byte replacements or erasures of up to 19
        // characters.
        const int cuts = static_cast<int>(rng() % 6);
        for (int k = 0; k < cuts; ++k) {
            const std::size_t at = rng() % s.size();
            if (rng() % 2)
                s[at] = static_cast<char>(rng() % 256);
            else
                s.erase(at, rng() % 20);
            // An empty string is replaced so that `rng() % s.size()` never divides by zero.
            if (s.empty()) s = "L";
        }
        ReceiverView v;
        decodeDisplay(v, s);
        decodeStep(v, s);
        decodeSignal(v, s);
        decodeSquelch(v, s);
        decodeMode(v, s);
        decodeModulation(v, s);
        decodeTrunkBank(v, s);
        decodeLetters(v.scanLists, "IS", s);
        EXPECT_LE(v.lines[0].size(), 18u);
        EXPECT_LE(v.currentBank, 10);
        EXPECT_LE(v.signalLevel, 255);
    }
}

// The bank beside the decoded values follows the channel the receiver stopped on; while it
// sweeps (no channel on line 1) it is the bank last read from line 3.
TEST(VcDecode, ShownBankFollowsTheChannel) {
    ReceiverView v;
    v.currentBank = 10; // the last blinking bank digit of the scan
    struct Case {
        const char* channel;
        bool trunkIdMode;
        int bank;
    };
    // A numbered channel gives its own bank: 101 gives 2, 1000 gives 10 and 5 gives 1. A blank
    // channel, a "-- M" placeholder or trunk id mode falls back to `currentBank`.
    const Case cases[] = {{" 101", false, 2},  {"1000", false, 10}, {"   5", false, 1},
                          {"    ", false, 10}, {"-- M", false, 10}, {" 101", true, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        v.channelText = c.channel;
        v.trunkIdMode = c.trunkIdMode;
        EXPECT_EQ(shownBank(v), c.bank);
    }
}
