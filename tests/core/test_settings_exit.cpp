// The file-writing steps of the exit sequence (exit steps 1, 6 and 7).
#include <gtest/gtest.h>

#include "app/settings.h"
#include "app/shutdown.h"
#include "app/sidefiles.h"
#include "app/startup.h"
#include "platform/memoryusersettings.h"
#include "support/testsupport.h"

using namespace zyr;
using zyr::test::readFileBytes;
using zyr::test::TempHome;

// A fresh start from empty user settings goes through loadStartup and applyStartupToStore, changes
// one cell and one trunk type, and runs the exit writes. It then checks each file's bytes or
// parsed content, and confirms that a second loadStartup reads the same setup and the changed
// trunk type back.
TEST(ExitFiles, FreshStartWritesEverySettingsFile) {
    TempHome home;
    MemoryUserSettings us;
    const StartupState st = loadStartup(us);
    ASSERT_TRUE(st.ok());
    BankStore store;
    applyStartupToStore(st, store);
    store.cell(0, 1, FFrequency) = "0145.5000";
    store.trunkType[2] = "4";

    ExitData data;
    data.setup = st.setup;
    data.folders = st.folders;
    data.flags = st.flags;
    data.defaults = st.defaults;
    data.columnWidths = {900, 1800, 600, 600, 600, 600, 600, 600, 600, 600};
    // The model flags go into the user settings through a call of their own, separate from
    // writeExitFiles. The us.get check on "ubc33" further down relies on this call.
    writeExitModelFlags(us, data.flags);
    const MemIoResult res = writeExitFiles(store, data, us);
    ASSERT_TRUE(res.ok) << res.message;

    EXPECT_EQ(readFileBytes(home.file("lastused.sav")).rfind("ZYR250 MEM V1.02", 0), 0u);
    EXPECT_EQ(readFileBytes(home.file("setup.ini")), setupText(st.setup));
    EXPECT_EQ(readSetup(home.file("setup.ini")), st.setup);
    // There are ten CRLF lines, one per trunk type slot. Slot 2 holds the "4" set above, and every
    // other slot holds "0".
    EXPECT_EQ(readFileBytes(home.file("ttype.dat")),
              "0\r\n0\r\n4\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n");
    EXPECT_TRUE(std::filesystem::exists(home.file("names.dat")));
    DefaultChannelData d;
    // The flags are zeroed before the read, so that equality with DefaultChannelData{} proves the
    // read restored the start defaults from defdata.ini.
    d.enabled.fill(0);
    ASSERT_TRUE(readDefaultData(home.file("defdata.ini"), d));
    EXPECT_EQ(d, DefaultChannelData{});
    EXPECT_EQ(readColumnWidths(home.file("tabw250.ini"), false), data.columnWidths);
    // "loadlast" = 0 and "window" = 0: neither file.
    EXPECT_FALSE(std::filesystem::exists(home.file("lastfile.ini")));
    EXPECT_FALSE(std::filesystem::exists(home.file("window.dat")));
    EXPECT_EQ(us.get(kAppKeyZyr, kSectionModel, "ubc33"), "1");
    EXPECT_EQ(us.get(kAppKeyZyrRegistry, kSectionSettings, "opendir"), "unknownx");

    // Next start reads back what exit wrote.
    const StartupState again = loadStartup(us);
    EXPECT_EQ(again.setup, st.setup);
    EXPECT_EQ((*again.trunkTypes)[2], "4");
}

// Three store names are tried with loadlast = 1. Only the real path produces lastfile.ini and
// reads back unchanged, while "Untitled" and the empty name leave no file. With window = 1,
// window.dat is written and read back in every case.
TEST(ExitFiles, LastFileAndWindowFollowTheirSettings) {
    struct Case {
        const char* fileName;
        bool lastFileWritten;
    } cases[] = {{"/mem/police.mem", true}, {"Untitled", false}, {"", false}};
    for (const auto& c : cases) {
        TempHome home;
        MemoryUserSettings us;
        BankStore store;
        store.fileName = c.fileName;
        ExitData data;
        data.setup.loadlast = 1;
        data.setup.window = 1;
        data.flags = {1, 0, 0};
        data.window = {true, 10, 20, 9000, 6000, 0};
        // These flags send the eleven widths to tabw785.ini and leave tabw250.ini absent, whereas
        // the fresh start with default flags wrote tabw250.ini.
        data.columnWidths = std::vector<int>(11, 700);
        writeExitFiles(store, data, us);
        EXPECT_EQ(std::filesystem::exists(home.file("lastfile.ini")), c.lastFileWritten)
            << c.fileName;
        if (c.lastFileWritten) {
            EXPECT_EQ(readLastFile(home.file("lastfile.ini")), c.fileName);
        }
        EXPECT_EQ(readWindowPlacement(home.file("window.dat")), data.window);
        EXPECT_EQ(readColumnWidths(home.file("tabw785.ini"), true), data.columnWidths);
        EXPECT_FALSE(std::filesystem::exists(home.file("tabw250.ini")));
    }
}
