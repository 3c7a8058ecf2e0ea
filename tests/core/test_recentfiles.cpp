// The recent-files list: newest first, each file once, eight at most, stored and read back,
// and its menu labels.
#include <gtest/gtest.h>

#include "app/recentfiles.h"
#include "platform/memoryusersettings.h"

using namespace zyr;

TEST(RecentFiles, OrderDoublesLimitAndStore) {
    RecentFiles r;
    for (int i = 1; i <= 9; ++i)
        r.add("/data/f" + std::to_string(i) + ".mem");
    r.add("/data/f5.mem"); // opened again: to the top, not twice
    r.add("");             // nothing to remember
    const std::vector<std::string> want = {"/data/f5.mem", "/data/f9.mem", "/data/f8.mem",
                                           "/data/f7.mem", "/data/f6.mem", "/data/f4.mem",
                                           "/data/f3.mem", "/data/f2.mem"};
    EXPECT_EQ(r.paths(), want);

    MemoryUserSettings s;
    r.save(s);
    EXPECT_EQ(RecentFiles::load(s).paths(), want);
    // A shorter list clears the values past its end.
    RecentFiles({"/data/a.mem"}).save(s);
    EXPECT_EQ(RecentFiles::load(s).paths(), std::vector<std::string>{"/data/a.mem"});
    EXPECT_EQ(s.get(kAppKeyZyr, kSectionRecentFiles, "file2", "?"), "");
}

TEST(RecentFiles, Labels) {
    EXPECT_EQ(recentFileLabel(0, "/home/me/scan.mem", false), "&1 scan.mem  (/home/me)");
    EXPECT_EQ(recentFileLabel(7, "/home/me/Fire & Rescue.mem", true),
              "&8 Fire && Rescue.mem  (/home/me)  - not found");
}
