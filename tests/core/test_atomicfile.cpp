// The one file writer every file of the program goes through: replace safely, write through
// symbolic links, refuse read-only files and folders, leave nothing behind on failure; and
// the capped reader that keeps devices and runaway files out of memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/settings.h"
#include "app/sidefiles.h"
#include "platform/atomicfile.h"
#include "store/memfile.h"
#include "support/testsupport.h"

using namespace zyr;
namespace fs = std::filesystem;
using zyr::test::readFileBytes;
using zyr::test::TempHome;
using zyr::test::writeFileBytes;

namespace {

// Sorted file names in a folder; tests compare them to show that a write left no temporary file
// behind.
std::vector<std::string> entries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// Creates the file, replaces it after narrowing its permissions, then writes empty content. The
// mode set before the second write must survive it.
TEST(AtomicFile, ReplacesKeepsPermissionsAndLeavesNoTemporaryFile) {
    TempHome home;
    const fs::path p = home.file("a.txt");
    ASSERT_TRUE(writeFileAtomic(p, "one\r\n"));
    EXPECT_EQ(readFileBytes(p), "one\r\n");
    fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(writeFileAtomic(p, "two\r\n"));
    EXPECT_EQ(readFileBytes(p), "two\r\n");
    // Masking with perms::all drops any bits outside the permission set before the compare.
    EXPECT_EQ(fs::status(p).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(writeFileAtomic(p, ""));
    EXPECT_EQ(readFileBytes(p), "");
    EXPECT_EQ(entries(home.path()), std::vector<std::string>{"a.txt"});
}

TEST(AtomicFile, WritesThroughSymbolicLinks) {
    TempHome home;
    fs::create_directories(home.file("real"));
    const fs::path target = home.file("real/setup.ini");
    writeFileBytes(target, "old\r\n");
    const fs::path link = home.file("setup.ini");
    // The relative target is resolved against the link's own folder.
    fs::create_symlink("real/setup.ini", link); // relative, as users make them
    ASSERT_TRUE(writeFileAtomic(link, "new\r\n"));
    // The link is still a link afterward, so the writer replaced the target and not the link.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    EXPECT_EQ(readFileBytes(target), "new\r\n");
    // A link whose file does not exist yet: the file is created where the link points.
    fs::create_symlink("real/names.dat", home.file("names.dat"));
    // writeBankTags goes through the same writer and must create the missing target.
    ASSERT_TRUE(writeBankTags(home.file("names.dat"), BankStore::startBankTags()));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(home.file("names.dat"))));
    EXPECT_TRUE(fs::is_regular_file(home.file("real/names.dat")));
    // The target folder holds only the two files, with no temporary file beside them.
    EXPECT_EQ(entries(home.file("real")), (std::vector<std::string>{"names.dat", "setup.ini"}));
}

TEST(AtomicFile, RefusalsSayWhyAndKeepTheOldFile) {
    TempHome home;
    const fs::path ro = home.file("ro.ini");
    writeFileBytes(ro, "keep\r\n");
    // Removing every write bit makes the file read-only for the writer.
    fs::permissions(ro, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::create_directories(home.file("dir.ini"));
    struct Case {
        fs::path path;
        const char* reason;
    } cases[] = {
        {ro, "the file is read-only"},
        {home.file("dir.ini"), "it is a folder"},
        {home.file("no/such/folder/x.ini"), nullptr}, // the system's own words
    };
    // Each case must fail with a non-empty reason and build its message as "Could not save <path>:
    // <reason>".
    for (const auto& c : cases) {
        const auto r = writeFileAtomic(c.path, "new\r\n");
        EXPECT_FALSE(r.ok) << c.path;
        if (c.reason) {
            EXPECT_EQ(r.reason, c.reason);
        }
        EXPECT_FALSE(r.reason.empty());
        EXPECT_EQ(r.message(c.path), "Could not save " + c.path.string() + ": " + r.reason);
    }
    // The refused writes left the read-only file as it was.
    EXPECT_EQ(readFileBytes(ro), "keep\r\n");
    // The settings writers and Save use the same writer.
    zyr::Setup s;
    // writeSetup and saveMem meet the same refusal, and the saveMem message carries the writer's
    // reason.
    EXPECT_FALSE(writeSetup(ro, s));
    BankStore store;
    const auto m = saveMem(store, ro);
    EXPECT_FALSE(m.ok);
    EXPECT_EQ(m.message, "Could not save " + ro.string() + ": the file is read-only");
    EXPECT_EQ(readFileBytes(ro), "keep\r\n");
    fs::permissions(ro, fs::perms::owner_all);
    EXPECT_EQ(entries(home.path()), (std::vector<std::string>{"dir.ini", "ro.ini"}));
}

TEST(AtomicFile, CappedReadStopsDevicesAndRunawayFiles) {
    TempHome home;
    writeFileBytes(home.file("small"), "12345");
    std::string data;
    bool tooLarge = true;
    // A cap equal to the size reads the file. A cap one byte short still returns true, but it sets
    // tooLarge and leaves data empty.
    ASSERT_TRUE(readFileCapped(home.file("small"), 5, data, tooLarge));
    EXPECT_FALSE(tooLarge);
    EXPECT_EQ(data, "12345");
    ASSERT_TRUE(readFileCapped(home.file("small"), 4, data, tooLarge));
    EXPECT_TRUE(tooLarge);
    EXPECT_TRUE(data.empty());
    // A missing file and a folder both give false.
    EXPECT_FALSE(readFileCapped(home.file("missing"), 4, data, tooLarge));
    EXPECT_FALSE(readFileCapped(home.path(), 4, data, tooLarge));
    // An endless device stops at the 1 MiB cap and reports tooLarge; the check is skipped where
    // /dev/zero does not exist.
    if (fs::exists("/dev/zero")) {
        ASSERT_TRUE(readFileCapped("/dev/zero", 1u << 20, data, tooLarge));
        EXPECT_TRUE(tooLarge);
    }
}
