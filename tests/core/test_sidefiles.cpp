// The side files of the program folder (Parts 1.4, 1.6) and their place in start-up.
#include <gtest/gtest.h>

#include "app/settings.h"
#include "app/sidefiles.h"
#include "app/startup.h"
#include "platform/memoryusersettings.h"
#include "store/textutil.h"
#include "support/testsupport.h"

using namespace zyr;
using zyr::test::readFileBytes;
using zyr::test::TempHome;
using zyr::test::writeFileBytes;

// A missing file yields {false, 0, 0, 0, 0, 2}. In the second case left -5 reads as 100, while
// top, width, height and state stay as written. In the third case left 10 is kept, top -1 becomes
// 100, width -20 and height -30 become 1000, and state 2 is kept.
TEST(WindowDat, ReadRules) {
    struct Case {
        const char* text; // nullptr: no file
        WindowPlacement expected;
    } cases[] = {
        {nullptr, {false, 0, 0, 0, 0, 2}},
        {"-5\r\n200\r\n9000\r\n7000\r\n0\r\n", {true, 100, 200, 9000, 7000, 0}},
        {"10\r\n-1\r\n-20\r\n-30\r\n2\r\n", {true, 10, 100, 1000, 1000, 2}},
    };
    for (const auto& c : cases) {
        TempHome home;
        if (c.text) writeFileBytes(home.file("window.dat"), c.text);
        const WindowPlacement w = readWindowPlacement(home.file("window.dat"));
        EXPECT_EQ(w, c.expected) << (c.text ? c.text : "missing");
        // maximised() is true exactly when state is 2, and that includes the missing-file default.
        EXPECT_EQ(w.maximised(), c.expected.state == 2);
    }
    TempHome home;
    // The write emits left, top, width, height and state as five CRLF lines. The leading bool of
    // the placement is not written.
    ASSERT_TRUE(writeWindowPlacement(home.file("window.dat"), {true, 1, 2, 3, 4, 0}));
    EXPECT_EQ(readFileBytes(home.file("window.dat")), "1\r\n2\r\n3\r\n4\r\n0\r\n");
}

TEST(NamesDat, CommaBecomesSemicolonAndShortFileKeepsDefaults) {
    TempHome home;
    writeFileBytes(home.file("names.dat"), "Police, Fire\r\n  Centred  \r\n");
    auto tags = BankStore::startBankTags();
    ASSERT_TRUE(readBankTags(home.file("names.dat"), tags));
    EXPECT_EQ(tags[0], "Police; Fire");
    EXPECT_EQ(tags[1], "  Centred  ");
    EXPECT_EQ(tags[2], "Bank: 3");
    EXPECT_EQ(tags[11], "Search");

    // Writing the start tags gives eleven lines, tags 0 to 10, ending with "Dummy". Tag 11
    // ("Search") is not written.
    ASSERT_TRUE(writeBankTags(home.file("names.dat"), BankStore::startBankTags()));
    EXPECT_EQ(readFileBytes(home.file("names.dat")),
              "Bank: 1\r\nBank: 2\r\nBank: 3\r\nBank: 4\r\nBank: 5\r\nBank: 6\r\nBank: 7\r\n"
              "Bank: 8\r\nBank: 9\r\nBank: 10\r\nDummy\r\n");
    // readBankTags returns false for a missing file.
    EXPECT_FALSE(readBankTags(home.file("none.dat"), tags));
}

// The file has three lines. "-1" reads as "0", and slot 3 onward keeps the "0" filled in
// beforehand.
TEST(TtypeDat, NegativeReadsAsZero) {
    TempHome home;
    writeFileBytes(home.file("ttype.dat"), "3\r\n-1\r\n6\r\n");
    std::array<std::string, 10> types;
    types.fill("0");
    ASSERT_TRUE(readTrunkTypes(home.file("ttype.dat"), types));
    EXPECT_EQ(types[0], "3");
    EXPECT_EQ(types[1], "0");
    EXPECT_EQ(types[2], "6");
    EXPECT_EQ(types[3], "0");
}

// Found by fuzzing: a type with a comma (or blanks around it) came back cut after a write
// and a read. Such a value is written in quotes; codes are written as before.
TEST(TtypeDat, WhatIsReadSurvivesWriteAndRead) {
    TempHome home;
    // A value with a comma or with surrounding blanks is written inside quotes, and the empty
    // value becomes an empty line. Reading the file back returns the array exactly.
    const std::array<std::string, 10> types{".,", " 3 ", "2", "", "0", "1", "4", "5", "6", "7"};
    ASSERT_TRUE(writeTrunkTypes(home.file("ttype.dat"), types));
    EXPECT_EQ(readFileBytes(home.file("ttype.dat")),
              "\".,\"\r\n\" 3 \"\r\n2\r\n\r\n0\r\n1\r\n4\r\n5\r\n6\r\n7\r\n");
    std::array<std::string, 10> again{};
    ASSERT_TRUE(readTrunkTypes(home.file("ttype.dat"), again));
    EXPECT_EQ(again, types);
}

// Each layout file has its own range. tabw250.ini clamps to 10..9000, so 5 becomes 10 and 9500
// becomes 9000. tabw785.ini clamps to 100..7000, so 5 becomes 100 and 9500 becomes 7000.
TEST(ColumnWidths, ClampedPerFile) {
    TempHome home;
    writeFileBytes(home.file("tabw250.ini"), "5\r\n9500\r\n1200\r\n");
    EXPECT_EQ(readColumnWidths(columnWidthPath(false), false), (std::vector<int>{10, 9000, 1200}));
    writeFileBytes(home.file("tabw785.ini"), "5\r\n9500\r\n1200\r\n");
    EXPECT_EQ(readColumnWidths(columnWidthPath(true), true), (std::vector<int>{100, 7000, 1200}));
    std::string twelve;
    for (int i = 0; i < 12; ++i)
        twelve += "500\r\n";
    writeFileBytes(home.file("tabw785.ini"), twelve);
    // Twelve lines in tabw785.ini come back as eleven widths.
    EXPECT_EQ(readColumnWidths(columnWidthPath(true), true).size(), 11u);
    // tabw250.ini was not rewritten, so it still yields its three earlier values.
    EXPECT_EQ(readColumnWidths(columnWidthPath(false), false).size(), 3u);
}

// A last file is written only when loadlast is 1 and the name is neither empty nor "Untitled" or
// "Untitled2".
TEST(LastFile, WrittenOnlyForNamedFilesAndReadAsOneField) {
    EXPECT_TRUE(shouldWriteLastFile(1, "/m/a.mem"));
    EXPECT_FALSE(shouldWriteLastFile(0, "/m/a.mem"));
    EXPECT_FALSE(shouldWriteLastFile(1, ""));
    EXPECT_FALSE(shouldWriteLastFile(1, "Untitled"));
    EXPECT_FALSE(shouldWriteLastFile(1, "Untitled2"));
    TempHome home;
    // A name containing a comma is written in quotes and read back whole. Each write replaces the
    // previous content, as the byte check after the loop shows.
    for (const std::string name : {"/m/a.mem", "/m/a,b.mem"}) {
        ASSERT_TRUE(writeLastFile(home.file("lastfile.ini"), name));
        EXPECT_EQ(readLastFile(home.file("lastfile.ini")), name);
    }
    EXPECT_EQ(readFileBytes(home.file("lastfile.ini")), "\"/m/a,b.mem\"\r\n");
    // A missing lastfile.ini reads as an empty string.
    EXPECT_EQ(readLastFile(home.file("none.ini")), "");
}

TEST(DefdataIni, FlagsOutsideZeroOneBecomeZero) {
    TempHome home;
    DefaultChannelData d;
    // A missing file makes the read return false and leaves d at its start defaults.
    EXPECT_FALSE(readDefaultData(home.file("defdata.ini"), d));
    EXPECT_EQ(d, DefaultChannelData{}); // start defaults: flags 0,1,2,4,5, delay value 1

    // The layout is eleven flag lines followed by values. Flag 0 is 7 and flag 4 is -1; both lie
    // outside 0..1 and read as 0. The values 1, 3 and 9 follow the flags.
    std::string text = "7\r\n1\r\n0\r\n1\r\n-1\r\n";
    for (int i = 5; i < 11; ++i)
        text += "0\r\n";
    text += "1\r\n3\r\n9\r\n";
    writeFileBytes(home.file("defdata.ini"), text);
    ASSERT_TRUE(readDefaultData(home.file("defdata.ini"), d));
    EXPECT_EQ(d.enabled[0], 0);
    EXPECT_EQ(d.enabled[1], 1);
    EXPECT_EQ(d.enabled[3], 1);
    EXPECT_EQ(d.enabled[4], 0);
    EXPECT_EQ(d.values[0], 1);
    EXPECT_EQ(d.values[1], 3);
    EXPECT_EQ(d.values[2], 9); // values are taken as read

    // The defaults are written as 22 lines: eleven enabled flags, then eleven values, of which
    // only the second is 1.
    ASSERT_TRUE(writeDefaultData(home.file("defdata.ini"), DefaultChannelData{}));
    EXPECT_EQ(readFileBytes(home.file("defdata.ini")),
              "1\r\n1\r\n1\r\n0\r\n1\r\n1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n"
              "0\r\n1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n");
}

// The bound runs from just after "FR" to the blank before "MD", keeping leading blanks, and text
// before "FR" is skipped. Mode and step take the single character after "MD" and "ST", so "MD 2"
// gives " ". A lowercase "fr" or a missing "ST" gives no row.
TEST(BandplanDat, LinesCutByMarkers) {
    struct Case {
        const char* line;
        const char *bound, *mode, *step; // nullptr bound: row stays empty
    } cases[] = {
        {"FR162.000 MD0 ST3", "162.000", "0", "3"},   {"FR 25.000 MD 2 ST 0", " 25.000", " ", " "},
        {"xxFR88 MD1 ST6", "88", "1", "6"},           {"FR108.0 MD2 ST", "108.0", "2", ""},
        {"fr162 MD0 ST3", nullptr, nullptr, nullptr}, {"FR162 MD0", nullptr, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        const auto row = parseBandplanLine(c.line);
        if (!c.bound) {
            EXPECT_FALSE(row) << c.line;
            continue;
        }
        ASSERT_TRUE(row) << c.line;
        EXPECT_EQ((*row)[0], c.bound) << c.line;
        EXPECT_EQ((*row)[1], c.mode) << c.line;
        EXPECT_EQ((*row)[2], c.step) << c.line;
    }
    // valInteger turns " 25.000" into 25, dropping the leading blank and the fraction.
    EXPECT_EQ(valInteger(" 25.000"), 25);
}

TEST(BandplanDat, FiftyLinesIntoBank12) {
    TempHome home;
    std::string text = "FR 25.000 MD 2 ST 0\r\nnothing here\r\n";
    for (int i = 2; i < 60; ++i)
        text += "FR" + std::to_string(100 + i) + " MD0 ST3\r\n";
    writeFileBytes(home.file("bandplan.dat"), text);
    BankStore store;
    int bandplan = 2;
    const auto res = loadCustomBandplan(store, bandplan, home.file("bandplan.dat"));
    EXPECT_TRUE(res.found);
    EXPECT_EQ(bandplan, 2);
    EXPECT_EQ(store.cell(kBandplanBank, 0, 1), " 25.000");
    EXPECT_EQ(store.cell(kBandplanBank, 0, 2), " ");
    EXPECT_EQ(store.cell(kBandplanBank, 1, 1), "");
    EXPECT_EQ(store.cell(kBandplanBank, 49, 1), "149");
    EXPECT_EQ(store.cell(kBandplanBank, 50, 1), "");
}

// With no bandplan.dat, setting 2 drops to 0 and gives the not-found message, while setting 1
// stays 1 and gives no message. Through loadStartup, a setup.ini with bandplan=2 ends as 0, adds
// kCustomBandplanMissing, and setupText then writes bandplan=0.
TEST(BandplanDat, MissingCustomPlanSwitchesOff) {
    TempHome home;
    BankStore store;
    for (int setting : {1, 2}) {
        int bandplan = setting;
        const auto res = loadCustomBandplan(store, bandplan, home.file("bandplan.dat"));
        EXPECT_FALSE(res.found);
        EXPECT_EQ(bandplan, setting == 2 ? 0 : 1);
        EXPECT_EQ(res.message, setting == 2
                                   ? "Custum Bandplan bandplan.dat not found in working directory!"
                                   : "");
    }
    MemoryUserSettings us;
    writeFileBytes(home.file("setup.ini"), "[setup]\r\nbandplan=2\r\n");
    const StartupState st = loadStartup(us);
    EXPECT_EQ(st.setup.bandplan, 0);
    EXPECT_EQ(st.messages, std::vector<std::string>{kCustomBandplanMissing});
    EXPECT_NE(setupText(st.setup).find("\r\nbandplan=0\r\n"), std::string::npos);
}

// Under the default settings, names.dat and ttype.dat are read but window.dat and the width file
// are not. After setup.ini turns those switches over, the tags fall back to startBankTags,
// trunkTypes is empty, and the window and widths are read.
TEST(Startup, SideFilesFollowTheirSettings) {
    TempHome home;
    MemoryUserSettings us;
    us.setValue(kAppKeyZyr, kSectionModel, "bc785d", "1");
    us.setValue(kAppKeyZyr, kSectionModel, "ubc33", "0");
    writeFileBytes(home.file("names.dat"), "A,B\r\n");
    writeFileBytes(home.file("ttype.dat"), "5\r\n");
    writeFileBytes(home.file("tabw785.ini"), "50\r\n");
    writeFileBytes(home.file("window.dat"), "-1\r\n0\r\n100\r\n100\r\n2\r\n");
    writeFileBytes(home.file("bandplan.dat"), "FR162.000 MD0 ST3\r\n");

    // Defaults: remtags = 1, remtrunk = 1, window = 0, tabwidth = 0.
    StartupState st = loadStartup(us);
    // The comma in "A,B" became a semicolon. Tag 1 and trunk type 1 keep their start values
    // because each file had only one line.
    EXPECT_EQ(st.bankTags[0], "A;B");
    ASSERT_TRUE(st.trunkTypes);
    EXPECT_EQ((*st.trunkTypes)[0], "5");
    EXPECT_FALSE(st.window);
    EXPECT_FALSE(st.columnWidths);
    EXPECT_TRUE(st.customBandplanFound);

    BankStore store;
    applyStartupToStore(st, store);
    EXPECT_EQ(store.bankTags[0], "A;B");
    EXPECT_EQ(store.bankTags[1], "Bank: 2");
    EXPECT_EQ(store.trunkType[0], "5");
    EXPECT_EQ(store.trunkType[1], "0");
    EXPECT_EQ(store.cell(kBandplanBank, 0, 1), "162.000");

    writeFileBytes(home.file("setup.ini"),
                   "[setup]\r\nremtags=0\r\nremtrunk=0\r\nwindow=1\r\ntabwidth=1\r\n");
    st = loadStartup(us);
    EXPECT_EQ(st.bankTags, BankStore::startBankTags());
    EXPECT_FALSE(st.trunkTypes);
    ASSERT_TRUE(st.window);
    // The window file's left of -1 is read as 100, and state 2 makes it maximised.
    EXPECT_EQ(st.window->left, 100);
    EXPECT_TRUE(st.window->maximised());
    ASSERT_TRUE(st.columnWidths);
    EXPECT_EQ(*st.columnWidths, std::vector<int>{100}); // BC785D layout file, 100..7000
}
