// MEM files: the V1.02 writer layout, the classic sequential reader and its failure
// messages, V1.00 files, ZYR780 files, safe saving and automatic backups.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sstream>
#include <string>
#include <vector>

#ifdef __linux__
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "store/bankstore.h"
#include "store/conversions.h"
#include "store/datacheck.h"
#include "store/memfile.h"
#include "support/testsupport.h"

using namespace zyr;
namespace fs = std::filesystem;
using zyr::test::readFileBytes;
using zyr::test::TempHome;
using zyr::test::writeFileBytes;

namespace {

// Every record the file carries filled with distinct texts (commas, leading and trailing
// blanks and a Latin-1 letter inside quoted fields included), plus the Dummy bank and the
// trunk ID rows that are never written.
void fillFullStore(BankStore& s) {
    // Banks 0 to kDummyBank, rows 1 to 100, get values derived from n = bank*100 + row, so every
    // cell is distinct and its origin can be read back. For example bank 0 row 1 gives n = 1:
    // frequency "0026.0001" (25 + 1 % 500, then n), PL/DPL 1, mode 1 and step 1.
    for (int b = 0; b <= kDummyBank; ++b)
        for (int r = 1; r <= 100; ++r) {
            ChannelRecord& rec = s.row(b, r);
            const int n = b * 100 + r;
            char freq[16];
            std::snprintf(freq, sizeof freq, "%04d.%04d", 25 + n % 500, n);
            rec[FNumber] = std::to_string(n);
            rec[FFrequency] = freq;
            // Leading and trailing blanks and a comma inside the tag check that the writer quotes
            // the field and that the reader keeps the blanks inside the quotes.
            rec[FTag] = " Tag, " + std::to_string(n) + " ";
            rec[FTrunk] = std::to_string(n % 2);
            rec[FRecord] = std::to_string((n / 2) % 2);
            rec[FDelayTime] = std::to_string(n % 8);
            rec[FRecordOutput] = std::to_string((n / 3) % 2);
            rec[FBeepAlert] = std::to_string((n / 5) % 2);
            rec[FPlDpl] = std::to_string(n % 292);
            rec[FLockOut] = std::to_string((n / 7) % 2);
            rec[FAttenuator] = std::to_string((n / 11) % 2);
            rec[FMode] = std::to_string(n % 4);
            rec[FStep] = std::to_string(n % 10);
            // \xE9 is one Latin-1 byte, so a round trip must keep the bytes as they are, with no
            // change of encoding.
            rec[FComments] = "Comment \xE9 " + std::to_string(n);
        }
    // Rows 0 to 9 of kSearchBank, fields 1 to 5, become the ten SR lines of the file.
    for (int i = 0; i < 10; ++i)
        for (int f = 1; f <= 5; ++f)
            s.cell(kSearchBank, i, f) = "SR " + std::to_string(i) + "." + std::to_string(f);
    for (int i = 0; i < 12; ++i)
        s.bankTags[i] = "  My tag " + std::to_string(i) + ", x ";
    for (int b = 0; b < 10; ++b) {
        for (int r = 0; r < kTrunkIdRows; ++r)
            for (int f = 0; f < kTrunkIdFields; ++f)
                s.trunkIdTable[b][r][f] =
                    "I" + std::to_string(b) + "." + std::to_string(r) + "." + std::to_string(f);
        for (int l = 0; l < 10; ++l) {
            s.idListNames[b][l] = "List " + std::to_string(b) + "." + std::to_string(l);
            s.trunkSystemInfo[b][l] = "TSI " + std::to_string(b) + "," + std::to_string(l);
        }
        s.trunkType[b] = std::string(1, static_cast<char>('A' + b));
        for (int k = 0; k < 3; ++k)
            for (int f = 0; f < 8; ++f)
                s.trunkBankSettings[b][k][f] = std::to_string(b * 100 + k * 10 + f);
        for (int f = 0; f < 5; ++f)
            s.searchBankData[b][f] = "SD" + std::to_string(b) + "." + std::to_string(f);
        s.activeScanBanks[b] = b % 2;
        s.activeSearchBanks[b] = (b + 1) % 2;
        // Priority values follow b*100 + 17 + b: 17 for bank 0, 926 for bank 9, which the PRCH
        // lines must show.
        s.priorityChannels[b] = b * 100 + 17 + b;
    }
    for (int i = 0; i < 16; ++i)
        s.fipsCodes[i] = "0" + std::to_string(12000 + i);
}

// Compares everything a V1.02 file carries except the search ranges (never read back).
void expectSameFileRecords(const BankStore& a, const BankStore& b) {
    // The bank loop stops at 10, so the Dummy bank and the search bank are left out. ASSERT stops
    // at the first differing cell so the log is not flooded.
    for (int bank = 0; bank < 10; ++bank)
        for (int r = 1; r <= 100; ++r)
            for (int f = 0; f < kFieldCount; ++f)
                ASSERT_EQ(a.cell(bank, r, f), b.cell(bank, r, f)) << bank << "/" << r << "/" << f;
    EXPECT_EQ(a.bankTags, b.bankTags);
    for (int bank = 0; bank < 10; ++bank)
        for (int r = 0; r < 100; ++r)
            EXPECT_EQ(a.trunkIdTable[bank][r], b.trunkIdTable[bank][r]);
    EXPECT_EQ(a.idListNames, b.idListNames);
    EXPECT_EQ(a.trunkSystemInfo, b.trunkSystemInfo);
    EXPECT_EQ(a.trunkType, b.trunkType);
    EXPECT_EQ(a.trunkBankSettings, b.trunkBankSettings);
    EXPECT_EQ(a.searchBankData, b.searchBankData);
    EXPECT_EQ(a.activeScanBanks, b.activeScanBanks);
    EXPECT_EQ(a.activeSearchBanks, b.activeSearchBanks);
    EXPECT_EQ(a.fipsCodes, b.fipsCodes);
    EXPECT_EQ(a.priorityChannels, b.priorityChannels);
}

// Splits on CRLF only, so a lone CR or LF stays inside a line. A text that ends in CRLF gives no
// empty last entry, so a 2107-line file gives 2107 entries.
std::vector<std::string> splitCrLf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// Appends CRLF after every line, the last included, which undoes splitCrLf for a text that ends in
// CRLF. An empty vector gives an empty text.
std::string joinCrLf(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines)
        out += l + "\r\n";
    return out;
}

// A fingerprint of the whole store as far as a load may touch it (plus name and flag).
std::string storeImage(const BankStore& s) {
    // The written text covers all that a save writes. The Dummy bank rows 0 to 100 are added
    // because the file never carries them, yet a load may clear them.
    std::string img = memFileText(s) + "|" + s.fileName + "|" + (s.dirty ? "1" : "0");
    for (int r = 0; r <= 100; ++r)
        for (int f = 0; f < kFieldCount; ++f)
            img += s.cell(kDummyBank, r, f) + "|";
    return img;
}

// The classic message of a load error (its first line); the second names file and line.
std::string firstLine(const std::string& message) {
    // Everything before the first newline, or the whole message if it has none.
    return message.substr(0, message.find('\n'));
}

class MemFile : public ::testing::Test {
protected:
    TempHome home;
    BankStore full;
    // Each test gets a freshly filled store and its own temporary home.
    void SetUp() override { fillFullStore(full); }
    fs::path file(const std::string& name) const { return home.file(name); }
    std::string fullText() const { return memFileText(full); }
};

} // namespace

TEST_F(MemFile, WriterLayoutIsV102) {
    const std::string text = fullText();
    const auto lines = splitCrLf(text);
    // 1 header + 1000 channels + 1 blank + 12 bank tags + 10 SR + 1000 TD + 10 TID + 10 TSI + 10
    // #$TT + 30 #$TBS + 10 #$SD + #$LKM + #$LKS + FIPS + 10 PRCH = 2107 lines.
    ASSERT_EQ(lines.size(), 2107u);
    // The text must end in CRLF, and the loop below checks that no stray CR or LF sits inside any
    // line.
    EXPECT_EQ(text.size() >= 2 ? text.substr(text.size() - 2) : "", "\r\n");
    for (const auto& l : lines)
        ASSERT_EQ(l.find_first_of("\r\n"), std::string::npos) << l;
    EXPECT_EQ(lines[0], "ZYR250 MEM V1.02 - ZYR250 memory file");
    EXPECT_EQ(lines[1],
              "1,\"0026.0001\",\" Tag, 1 \",\"1\",\"0\",\"1\",\"0\",\"0\",\"1\",\"0\",\"0\","
              "\"1\",\"1\",\"Comment \xE9 1\"");
    EXPECT_EQ(lines[1000].substr(0, 5), "1000,");
    EXPECT_EQ(lines[1001], " ");
    // The tag follows "#$BT0 " unchanged and unquoted, so its own two leading blanks make three.
    EXPECT_EQ(lines[1002], "#$BT0   My tag 0, x ");
    EXPECT_EQ(lines[1013], "#$BT11   My tag 11, x ");
    EXPECT_EQ(lines[1014], "SR0 ,\"SR 0.1\",\"SR 0.2\",\"SR 0.3\",\"SR 0.4\",\"SR 0.5\"");
    EXPECT_EQ(lines[1024], "TD0 ,\"I0.0.0\",\"I0.0.1\",\"I0.0.2\",\"I0.0.3\",\"I0.0.4\"");
    // TD lines number trunk ID rows as bank*100 + row, so TD999 is bank 9 row 99.
    EXPECT_EQ(lines[2023], "TD999 ,\"I9.99.0\",\"I9.99.1\",\"I9.99.2\",\"I9.99.3\",\"I9.99.4\"");
    EXPECT_EQ(lines[2024].substr(0, 22), "TID0 ,\"List 0.0\",\"List");
    EXPECT_EQ(lines[2034].substr(0, 19), "TSI0 ,\"TSI 0,0\",\"TS");
    EXPECT_EQ(lines[2044], "#$TT0 A");
    EXPECT_EQ(lines[2053], "#$TT9 J");
    EXPECT_EQ(lines[2054], "#$TBS0,\"0\",\"1\",\"2\",\"3\",\"4\",\"5\",\"6\",\"7\"");
    EXPECT_EQ(lines[2083],
              "#$TBS9,\"920\",\"921\",\"922\",\"923\",\"924\",\"925\",\"926\",\"927\"");
    // Each #$SD line has ten fields but the store holds five per bank, so the last five are
    // written empty.
    EXPECT_EQ(lines[2084],
              "#$SD0,\"SD0.0\",\"SD0.1\",\"SD0.2\",\"SD0.3\",\"SD0.4\",\"\",\"\",\"\",\"\",\"\"");
    EXPECT_EQ(lines[2094], "#$LKM,\"0\",\"1\",\"0\",\"1\",\"0\",\"1\",\"0\",\"1\",\"0\",\"1\"");
    EXPECT_EQ(lines[2095], "#$LKS,\"1\",\"0\",\"1\",\"0\",\"1\",\"0\",\"1\",\"0\",\"1\",\"0\"");
    EXPECT_EQ(lines[2096].substr(0, 22), "FIPS,\"012000\",\"012001\"");
    EXPECT_EQ(lines[2097], "PRCH0 17");
    EXPECT_EQ(lines[2106], "PRCH9 926");
}

TEST_F(MemFile, FullStoreRoundTripIsByteIdentical) {
    const fs::path a = file("a.mem"), b = file("b.mem"), c = file("c.mem");
    // The flag is set so the test can see a successful save clear it.
    full.dirty = true;
    auto r = saveMem(full, a);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_FALSE(full.dirty);
    EXPECT_EQ(readFileBytes(a), fullText());

    BankStore loaded;
    r = loadMem(loaded, a);
    ASSERT_TRUE(r.ok) << r.message;
    // A V1.02 file reports version 2; the version test shows that V1.01 does too.
    EXPECT_EQ(r.version, 2);
    EXPECT_EQ(r.versionText, "V1.02");
    EXPECT_FALSE(r.partial);
    EXPECT_EQ(loaded.fileName, a.string());
    expectSameFileRecords(full, loaded);

    ASSERT_TRUE(saveMem(loaded, b).ok);
    // Identical but for the search ranges, which Load clears and does not read back.
    auto la = splitCrLf(readFileBytes(a)), lb = splitCrLf(readFileBytes(b));
    ASSERT_EQ(la.size(), lb.size());
    for (std::size_t i = 0; i < la.size(); ++i) {
        if (i >= 1014 && i < 1024)
            EXPECT_EQ(lb[i], "SR" + std::to_string(i - 1014) + " ,\"0\",\"\",\"\",\"\",\"\"");
        else
            EXPECT_EQ(la[i], lb[i]) << "line " << i + 1;
    }
    // From then on the file loads and saves back byte for byte.
    BankStore again;
    ASSERT_TRUE(loadMem(again, b).ok);
    ASSERT_TRUE(saveMem(again, c).ok);
    EXPECT_EQ(readFileBytes(b), readFileBytes(c));
}

TEST_F(MemFile, SearchRangesAreNotRestored) {
    const fs::path p = file("sr.mem");
    ASSERT_TRUE(saveMem(full, p).ok);
    EXPECT_NE(readFileBytes(p).find("SR3 ,\"SR 3.1\""), std::string::npos);
    BankStore s;
    fillFullStore(s); // search ranges set before the load
    ASSERT_TRUE(loadMem(s, p).ok);
    // All rows 0 to 100 of kSearchBank are reset, not only the ten the file has: "0" in field 1
    // and empty fields 2 to 5.
    for (int i = 0; i <= 100; ++i) {
        EXPECT_EQ(s.cell(kSearchBank, i, 1), "0");
        for (int f = 2; f <= 5; ++f)
            EXPECT_EQ(s.cell(kSearchBank, i, f), "");
    }
    // The Dummy bank is cleared as well.
    EXPECT_EQ(s.cell(kDummyBank, 5, FFrequency), "0");
    EXPECT_EQ(s.cell(kDummyBank, 5, FTag), "");
}

TEST_F(MemFile, EmptyChannelRowIsWrittenAsStored) {
    // Every field is cleared but the frequency, which is "0". The expected line still starts with
    // 317, so the writer takes the channel number from the row's position and not from the empty
    // FNumber cell, and it quotes each empty field.
    ChannelRecord& rec = full.row(3, 17);
    for (auto& f : rec)
        f.clear();
    rec[FFrequency] = "0";
    const std::string text = fullText();
    EXPECT_NE(text.find("\r\n317,\"0\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\","
                        "\"\"\r\n"),
              std::string::npos);
}

TEST_F(MemFile, SaveNamesOffWritesNone) {
    const fs::path p = file("names.mem");
    MemSaveOptions opt;
    opt.saveNames = false;
    ASSERT_TRUE(saveMem(full, p, opt).ok);
    const std::string text = readFileBytes(p);
    // With saveNames off, every tag line carries "None", and a load reads "None" back as the tag.
    EXPECT_NE(text.find("\r\n#$BT0 None\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\n#$BT11 None\r\n"), std::string::npos);
    BankStore s;
    ASSERT_TRUE(loadMem(s, p).ok);
    for (const auto& t : s.bankTags)
        EXPECT_EQ(t, "None");
}

TEST_F(MemFile, BareExtensionBecomesBc250) {
    // Only a name that is exactly the extension, in either case, gets "bc250" put in front. ".me",
    // a real name and a path with a folder part stay as given.
    EXPECT_EQ(memSavePath(".mem"), fs::path("bc250.mem"));
    EXPECT_EQ(memSavePath(".MEM"), fs::path("bc250.MEM"));
    EXPECT_EQ(memSavePath(".me"), fs::path(".me"));
    EXPECT_EQ(memSavePath("a.mem"), fs::path("a.mem"));
    EXPECT_EQ(memSavePath("x/.mem"), fs::path("x/.mem"));
    // ".mem" is relative, so it resolves against the current folder. The test moves into the
    // temporary home and moves back before any ASSERT can end the test.
    const fs::path old = fs::current_path();
    fs::current_path(home.path());
    const auto r = saveMem(full, ".mem");
    fs::current_path(old);
    ASSERT_TRUE(r.ok) << r.message;
    // The result gives the path actually written, and no file named ".mem" appears.
    EXPECT_EQ(r.path, fs::path("bc250.mem"));
    EXPECT_TRUE(fs::exists(home.file("bc250.mem")));
    EXPECT_FALSE(fs::exists(home.file(".mem")));
}

// Truncated files: the message names the loop positions where reading stopped, what was read
// stays, the file name becomes "Untitled".
TEST_F(MemFile, TruncatedInChannelLine) {
    const std::string text = fullText();
    // Offset of channel 357's line, just past the CRLF that ends channel 356.
    const auto lineStart = text.find("\r\n357,") + 2;
    // Rebuilds the line up to and including the comma after field 7. The ASSERT checks this prefix
    // against the file, so the cut falls just before field 8.
    std::string prefix = "357";
    for (int f = 1; f <= 7; ++f)
        prefix += ",\"" + full.cell(3, 57, f) + "\"";
    prefix += ",";
    ASSERT_EQ(text.compare(lineStart, prefix.size(), prefix), 0);
    const fs::path p = file("cut.mem");
    writeFileBytes(p, text.substr(0, lineStart + prefix.size()));

    BankStore s;
    // The name and a FIPS code are set to show what a failed load changes: the name becomes
    // "Untitled", while FIPS, which the reader never reached, keeps "keep".
    s.fileName = "before.mem";
    s.fipsCodes[0] = "keep";
    const auto r = loadMem(s, p);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.partial);
    EXPECT_EQ(r.message, "Not a valid file! Line: 3 / 57 / 8 Error: 62\n" + p.string() +
                             ", line 358: the file ends in the middle of channel 357.");
    EXPECT_EQ(r.line, 358);
    EXPECT_EQ(s.fileName, "Untitled");
    // All that was read before the cut stays: row 56 whole and field 7 of row 57. Later rows and
    // the bank tags are back at their cleared start values.
    EXPECT_EQ(s.row(3, 56), full.row(3, 56));
    EXPECT_EQ(s.cell(3, 57, 7), full.cell(3, 57, 7));
    EXPECT_EQ(s.cell(3, 57, FPlDpl), "");
    EXPECT_EQ(s.cell(4, 1, FFrequency), "0");
    EXPECT_EQ(s.bankTags, BankStore::startBankTags());
    EXPECT_EQ(s.fipsCodes[0], "keep");
}

TEST_F(MemFile, TruncatedAtEachSection) {
    // keepLines counts whole lines kept from the start of the good file, and the message's three
    // numbers are the loop positions the reader had reached. For example 1024 + 251 keeps TD0 to
    // TD250, so TD251, which is bank 2 row 51, is missing: "2 / 51 / 0".
    const auto lines = splitCrLf(fullText());
    struct Case {
        int keepLines; // whole lines kept
        const char* message;
    } cases[] = {
        {0, "Not a valid file! Line: 0 / 0 / 0 Error: 62"},           // empty file
        {1, "Not a valid file! Line: 0 / 1 / 0 Error: 62"},           // header only
        {1001, "Not a valid file! Line: 10 / 101 / 14 Error: 62"},    // no blank line
        {1007, "Not a valid file! Line: 5 / 101 / 14 Error: 62"},     // five tags
        {1020, "Not a valid file! Line: 6 / 101 / 14 Error: 62"},     // six search ranges
        {1024 + 251, "Not a valid file! Line: 2 / 51 / 0 Error: 62"}, // TD0..TD250
        {2024 + 4, "Not a valid file! Line: 4 / 100 / 0 Error: 62"},  // TID0..TID3
        {2034 + 9, "Not a valid file! Line: 9 / 100 / 0 Error: 62"},  // TSI0..TSI8
        {2044 + 2, "Not a valid file! Line: 2 / 100 / 11 Error: 62"}, // #$TT0..#$TT1
        {2054 + 7, "Not a valid file! Line: 2 / 1 / 0 Error: 62"},    // seven #$TBS
        {2084 + 10, "Not a valid file! Line: 10 / 3 / 0 Error: 62"},  // no #$LKM
        {2095, "Not a valid file! Line: 10 / 3 / 0 Error: 62"},       // no #$LKS
        {2096, "Not a valid file! Line: 10 / 3 / 0 Error: 62"},       // no FIPS
        {2097 + 3, "Not a valid file! Line: 3 / 3 / 17 Error: 62"},   // PRCH0..PRCH2
        {2106, "Not a valid file! Line: 9 / 3 / 17 Error: 62"},       // no PRCH9
    };
    for (const auto& c : cases) {
        const fs::path p = file("cut" + std::to_string(c.keepLines) + ".mem");
        writeFileBytes(p, joinCrLf({lines.begin(), lines.begin() + c.keepLines}));
        BankStore s;
        const auto r = loadMem(s, p);
        EXPECT_FALSE(r.ok) << c.keepLines;
        EXPECT_TRUE(r.partial) << c.keepLines;
        EXPECT_EQ(firstLine(r.message), c.message) << c.keepLines;
        EXPECT_EQ(s.fileName, "Untitled");
    }
    // The whole file but its last line end still loads: the line end only ends a field.
    const fs::path p = file("nocrlf.mem");
    const std::string text = fullText();
    // Only the final CRLF is dropped. End of file then ends the last PRCH field.
    writeFileBytes(p, text.substr(0, text.size() - 2));
    BankStore s;
    const auto r = loadMem(s, p);
    EXPECT_TRUE(r.ok) << r.message;
    // 926 from PRCH9 shows that the last line was read in full.
    EXPECT_EQ(s.priorityChannels[9], 926);
}

TEST_F(MemFile, MissingHeaderLeavesStoreUntouched) {
    BankStore s;
    fillFullStore(s);
    s.fileName = "mine.mem";
    s.dirty = true;
    const std::string before = storeImage(s);

    auto lines = splitCrLf(fullText());
    // No accepted header text is in this line, so the load stops before it touches the store, and
    // partial stays false.
    lines[0] = "ZYR250 MEM V2.00 - ZYR780 MEM V1.07";
    const fs::path p = file("header.mem");
    writeFileBytes(p, joinCrLf(lines));
    auto r = loadMem(s, p);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.partial);
    // The classic line, then the file and what is wrong with it in plain words.
    EXPECT_EQ(r.message, "File is not compatible with this version.\n" + p.string() +
                             " does not begin with a ZYR250 MEM header (V1.00, V1.01 or V1.02).");
    // storeImage covers the text, the name, the dirty flag and the Dummy bank, so this shows that
    // nothing at all moved.
    EXPECT_EQ(storeImage(s), before);

    // A missing file: a clear message, the flag for "loadlast", nothing changed.
    r = loadMem(s, file("nowhere.mem"));
    EXPECT_FALSE(r.ok);
    // fileNotFound lets a caller tell a file that is gone from a file that is damaged.
    EXPECT_TRUE(r.fileNotFound);
    EXPECT_EQ(r.message, "File not found: " + file("nowhere.mem").string() +
                             "\nThere is no file of that name; it may have been moved, renamed "
                             "or deleted.");
    EXPECT_EQ(storeImage(s), before);

    // A folder in place of the file.
    r = loadMem(s, home.path());
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.fileNotFound);
    EXPECT_EQ(r.message,
              "Cannot open file: " + home.path().string() + "\nIt is a folder, not a file.");
    EXPECT_EQ(storeImage(s), before);
}

TEST_F(MemFile, VersionDetectionLastMatchWins) {
    struct Case {
        const char* header;
        int version;
        const char* text;
    } cases[] = {
        {"ZYR250 MEM V1.00 - x", 1, "V1.00"},
        {"ZYR250 MEM V1.01 - x", 2, "V1.01"},
        {"ZYR250 MEM V1.02 - x", 2, "V1.02"},
        {"ZYR250 MEM V1.02 ZYR250 MEM V1.00", 2, "V1.02"},
        {"ZYR250 MEM V1.01 ZYR250 MEM V1.00", 2, "V1.01"},
        {"  old ZYR250 MEM V1.00", 1, "V1.00"},
    };
    // Only the header changes from case to case; the rest stays the V1.02 writer's output.
    auto lines = splitCrLf(fullText());
    // With two version texts in one header, the one later in the order V1.00, V1.01, V1.02 wins,
    // whatever its place in the line. V1.00 reads as version 1, V1.01 and V1.02 as version 2, and
    // the header need not start at the beginning of the line.
    for (const auto& c : cases) {
        lines[0] = c.header;
        const fs::path p = file("v.mem");
        writeFileBytes(p, joinCrLf(lines));
        BankStore s;
        const auto r = loadMem(s, p);
        EXPECT_TRUE(r.ok) << c.header << ": " << r.message;
        EXPECT_EQ(r.version, c.version) << c.header;
        EXPECT_EQ(r.versionText, c.text) << c.header;
    }
}

TEST_F(MemFile, V100KeepsFipsAndPriority) {
    auto lines = splitCrLf(fullText());
    lines[0] = "ZYR250 MEM V1.00 - old file";
    lines.resize(2096); // V1.00 ends after the "#$LKS" line
    const fs::path p = file("v100.mem");
    writeFileBytes(p, joinCrLf(lines));

    BankStore s;
    // Both arrays are filled with markers: a V1.00 file has no FIPS or PRCH lines, so the load
    // must leave them as they were.
    s.fipsCodes.fill("keep");
    s.priorityChannels.fill(42);
    const auto r = loadMem(s, p);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.version, 1);
    EXPECT_EQ(r.versionText, "V1.00");
    for (const auto& f : s.fipsCodes)
        EXPECT_EQ(f, "keep");
    for (int v : s.priorityChannels)
        EXPECT_EQ(v, 42);
    EXPECT_EQ(s.row(9, 100), full.row(9, 100));
    EXPECT_EQ(s.activeSearchBanks, full.activeSearchBanks);
    EXPECT_EQ(s.fileName, p.string());

    // Saving writes V1.02 with the FIPS and PRCH lines.
    ASSERT_TRUE(saveMem(s, file("v102.mem")).ok);
    const auto out = splitCrLf(readFileBytes(file("v102.mem")));
    ASSERT_EQ(out.size(), 2107u);
    EXPECT_EQ(out[0], kMemHeader);
    // 42 comes from the markers kept in the store, so the save writes every section even for data
    // loaded from V1.00.
    EXPECT_EQ(out[2106], "PRCH9 42");
}

// A comma in the header's notice ends the version field but no longer moves every later
// field by one: the rest of the header line is passed over.
TEST_F(MemFile, NoticeWithCommaShiftsNothing) {
    auto lines = splitCrLf(fullText());
    lines[0] = "ZYR250 MEM V1.02 - hello, world";
    const fs::path p = file("comma.mem");
    writeFileBytes(p, joinCrLf(lines));
    BankStore s;
    const auto r = loadMem(s, p);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.versionText, "V1.02");
    expectSameFileRecords(s, full);
}

// Damage that used to move the rest of the file by a field or a line: foreign line ends and
// blank lines load as the good file does; a line with a field too many or too few, or a
// line out of its place, is an error that names the file and the line.
TEST_F(MemFile, StrictLinesNeverShift) {
    const std::string good = fullText();
    auto withLines = [&](auto edit) {
        auto l = splitCrLf(good);
        edit(l);
        return joinCrLf(l);
    };
    std::string lfcr = good, lfOnly = good, crOnly = good;
    // Each loop replaces every CRLF. The "\n\r" loop steps past the two bytes it wrote; the
    // one-byte loops step past the single byte.
    for (std::size_t i = 0; (i = lfcr.find("\r\n", i)) != std::string::npos; i += 2)
        lfcr.replace(i, 2, "\n\r");
    for (std::size_t i = 0; (i = lfOnly.find("\r\n", i)) != std::string::npos; ++i)
        lfOnly.replace(i, 2, "\n");
    for (std::size_t i = 0; (i = crOnly.find("\r\n", i)) != std::string::npos; ++i)
        crOnly.replace(i, 2, "\r");
    // Each insertion shifts the later indices. The empty line at 500 lies among the channels, the
    // blanks at 1003 fall just before #$BT0, the one at 2060 lands among the #$TBS lines, and the
    // last goes at the end.
    const std::string blanks = withLines([](auto& l) {
        l.insert(l.begin() + 500, "");
        l.insert(l.begin() + 1003, "   ");
        l.insert(l.begin() + 2060, "");
        l.push_back("");
    });
    for (const auto& [name, text] : {std::pair<std::string, std::string>{"lfcr", lfcr},
                                     {"lf", lfOnly},
                                     {"cr", crOnly},
                                     {"blanks", blanks}}) {
        // Each variant must load into the same records as the good file.
        writeFileBytes(file(name + ".mem"), text);
        BankStore s;
        const auto r = loadMem(s, file(name + ".mem"));
        ASSERT_TRUE(r.ok) << name << ": " << r.message;
        expectSameFileRecords(s, full);
    }

    struct Case {
        const char* name;
        std::string text;
        const char* classic; // the first line of the message
        int line;
        // The plain-words reason, matched after the file name and line in the second part of the
        // message. Index 1100 is TD76 (1100 - 1024), so swapping it with TD77 puts TD77 where TD76
        // is expected. A copy of SR9 at index 1024 sits where TD0 belongs. FIPS has its marker
        // plus 16 codes, 17 fields.
        const char* reason;
    } cases[] = {
        {"extra field", withLines([](auto& l) { l[357] += ",\"x\""; }),
         "Not a valid file! Line: 3 / 57 / 14 Error: 13", 358,
         "channel 357 has 15 fields, 14 expected"},
        {"missing field", withLines([](auto& l) { l[357].erase(l[357].rfind(',')); }),
         "Not a valid file! Line: 3 / 57 / 13 Error: 13", 358,
         "channel 357 has 13 fields, 14 expected"},
        {"line dropped", withLines([](auto& l) { l.erase(l.begin() + 60); }),
         "Not a valid file! Line: 0 / 60 / 0 Error: 13", 61,
         "expected channel 60, found a line beginning \"61,"},
        {"line doubled", withLines([](auto& l) { l.insert(l.begin() + 60, l[60]); }),
         "Not a valid file! Line: 0 / 61 / 0 Error: 13", 62,
         "expected channel 61, found a line beginning \"60,"},
        {"trunk ID line moved", withLines([](auto& l) { std::swap(l[1100], l[1101]); }),
         "Not a valid file! Line: 0 / 76 / 0 Error: 13", 1101, "expected line TD76"},
        {"extra search range", withLines([](auto& l) { l.insert(l.begin() + 1024, l[1023]); }),
         "Not a valid file! Line: 0 / 0 / 0 Error: 13", 1025, "expected line TD0"},
        {"FIPS field missing", withLines([](auto& l) { l[2096].erase(l[2096].rfind(',')); }),
         "Not a valid file! Line: 10 / 3 / 16 Error: 13", 2097,
         "line FIPS has 16 fields, 17 expected"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path p = file("bad.mem");
        writeFileBytes(p, c.text);
        BankStore s;
        const auto r = loadMem(s, p);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.partial);
        EXPECT_EQ(firstLine(r.message), c.classic);
        EXPECT_EQ(r.line, c.line);
        EXPECT_NE(r.message.find("\n" + p.string() + ", line " + std::to_string(c.line) + ": " +
                                 c.reason),
                  std::string::npos)
            << r.message;
        // In each of these cases a failed load leaves the name "Untitled".
        EXPECT_EQ(s.fileName, "Untitled");
    }
}

// A double quote in a tag or a comment survives save and load; a file without one is
// written as before, and a second save of a loaded file gives the same bytes.
TEST_F(MemFile, QuotesSurviveSaveAndLoad) {
    // Quotes are placed in channel, trunk ID, bank tag and FIPS fields of a copy of the filled
    // store.
    BankStore s = full;
    s.cell(0, 1, FTag) = "Say \"hi\"";
    s.cell(0, 1, FComments) = "\"";
    s.cell(2, 5, FComments) = "a\",\"b"; // a quote and a comma: the classic field breaker
    s.trunkIdTable[1][2][3] = "\"\"";
    s.bankTags[3] = "Tag \"3\"";
    s.fipsCodes[15] = "\"0\"";
    for (int i = 0; i < 10; ++i) // search ranges are not read back: a load clears them
        for (int f = 1; f <= 5; ++f)
            s.cell(kSearchBank, i, f) = f == 1 ? "0" : "";
    ASSERT_TRUE(saveMem(s, file("q.mem")).ok);
    const std::string bytes = readFileBytes(file("q.mem"));
    // The writer doubles each quote inside a quoted field: Say "hi" is written as "Say ""hi""".
    EXPECT_NE(bytes.find("\r\n1,\"0026.0001\",\"Say \"\"hi\"\"\","), std::string::npos);
    BankStore t;
    const auto r = loadMem(t, file("q.mem"));
    ASSERT_TRUE(r.ok) << r.message;
    expectSameFileRecords(t, s);
    ASSERT_TRUE(saveMem(t, file("q2.mem")).ok);
    const std::string again = readFileBytes(file("q2.mem"));
    // mismatch finds the first differing byte, so the failure message can show where the two saves
    // part.
    const auto diff = std::mismatch(again.begin(), again.end(), bytes.begin(), bytes.end());
    EXPECT_TRUE(again == bytes) << "first difference at byte " << (diff.first - again.begin())
                                << ": " << again.substr(diff.first - again.begin(), 40);
}

// Files far larger than any MEM file, and devices that never end, are refused at once.
TEST_F(MemFile, HugeFilesAreRefused) {
    BankStore s;
    fillFullStore(s);
    const std::string before = storeImage(s);
    std::string huge = fullText();
    // 9 << 20 bytes is 9 MiB, padded with blanks, above the 8 MB that the message names.
    huge.resize(9u << 20, ' ');
    writeFileBytes(file("huge.mem"), huge);
    // /dev/zero never ends, and the loop skips it where it does not exist. Both must be refused
    // without reading, which leaves the store unchanged.
    for (const fs::path& p : {file("huge.mem"), fs::path("/dev/zero")}) {
        if (!fs::exists(p)) continue;
        const auto r = loadMem(s, p);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.partial);
        EXPECT_EQ(r.message, "File is too large to be a MEM file (more than 8 MB): " + p.string());
        EXPECT_EQ(storeImage(s), before);
    }
}

TEST_F(MemFile, TagTypeAndPriorityLineRules) {
    auto lines = splitCrLf(fullText());
    lines[1002] = "#$BT0";           // not longer than 5: tag 0 stays
    lines[1003] = "#$BT1 ";          // empty tag
    lines[1004] = "no marker here";  // stays
    lines[1005] = "xx#$BT3 Shifted"; // contains the marker: from the 7th character on
    lines[1012] = "#$BT10";          // not longer than 6: stays
    lines[1013] = "#$BT11 S";        // from the 8th character on
    lines[2044] = "#$TT0 XYZ";       // the single 7th character
    lines[2045] = "#$TT1";           // nothing at the 7th place
    lines[2046] = "other 7";         // no marker: stays
    lines[2097] = "PRCH0    305";    // blanks before the number
    lines[2098] = "PRCH7 777";       // "H1" missing: stays
    lines[2099] = "PRCH2 12.9xyz";   // the integer part of the number
    lines[2100] = "PRCH3 abc";       // no number: 0
    const fs::path p = file("rules.mem");
    writeFileBytes(p, joinCrLf(lines));
    BankStore s;
    // Trunk type 2 and priority 1 get markers because their lines no longer match, so the markers
    // must survive the load.
    s.trunkType[2] = "Q";
    s.priorityChannels[1] = 55;
    const auto r = loadMem(s, p);
    ASSERT_TRUE(r.ok) << r.message;
    const auto start = BankStore::startBankTags();
    EXPECT_EQ(s.bankTags[0], start[0]);
    EXPECT_EQ(s.bankTags[1], "");
    EXPECT_EQ(s.bankTags[2], start[2]);
    EXPECT_EQ(s.bankTags[3], "3 Shifted");
    EXPECT_EQ(s.bankTags[10], start[10]);
    EXPECT_EQ(s.bankTags[11], "S");
    EXPECT_EQ(s.trunkType[0], "X");
    EXPECT_EQ(s.trunkType[1], "");
    EXPECT_EQ(s.trunkType[2], "Q");
    EXPECT_EQ(s.priorityChannels[0], 305);
    EXPECT_EQ(s.priorityChannels[1], 55);
    EXPECT_EQ(s.priorityChannels[2], 12);
    EXPECT_EQ(s.priorityChannels[3], 0);
    // PRCH4's line was not edited, so it reads the full store's value.
    EXPECT_EQ(s.priorityChannels[4], full.priorityChannels[4]);
}

TEST_F(MemFile, IntegerOverflowIsError6) {
    auto lines = splitCrLf(fullText());
    // The third value, 99999, is out of range; the expected position is 10 / 3 / 3.
    lines[2094] = "#$LKM,\"1\",\"0\",\"99999\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\"";
    writeFileBytes(file("ovf.mem"), joinCrLf(lines));
    BankStore s;
    auto r = loadMem(s, file("ovf.mem"));
    EXPECT_EQ(r.message, "Not a valid file! Line: 10 / 3 / 3 Error: 6\n" +
                             file("ovf.mem").string() +
                             ", line 2095: the number \"99999\" in line #$LKM is out of range.");
    // The first value on the line, "1", was stored before the error was found, so values read
    // before a failure stay.
    EXPECT_EQ(s.activeScanBanks[0], 1);

    lines = splitCrLf(fullText());
    // Index 2102 is PRCH5 (2097 + 5); 70000 is refused in the same way.
    lines[2102] = "PRCH5 70000";
    writeFileBytes(file("ovf2.mem"), joinCrLf(lines));
    r = loadMem(s, file("ovf2.mem"));
    EXPECT_EQ(firstLine(r.message), "Not a valid file! Line: 5 / 3 / 17 Error: 6");
}

TEST_F(MemFile, ReaderFieldRules) {
    // Hand-written channel lines: blanks before fields, unquoted fields, text after a
    // closing quote, a missing closing quote ended by the line end, lone LF line ends.
    auto lines = splitCrLf(fullText());
    lines[1] = "  1 ,  \"0145.5000\"junk, plain text ,\"1\",\"0\",\"2\",\"0\",\"1\",\"12\","
               "\"0\",\"1\",\"2\",\"3\",\"no closing quote";
    std::string text = joinCrLf(lines);
    const auto at = text.find("\r\n3,");
    text.replace(at, 2, "\n"); // a lone LF ends line 3
    writeFileBytes(file("rules.mem"), text);
    BankStore s;
    const auto r = loadMem(s, file("rules.mem"));
    ASSERT_TRUE(r.ok) << r.message;
    // Blanks before a field are skipped and blanks after it are kept: "  1 " reads as "1 ", and "
    // plain text " as "plain text ".
    EXPECT_EQ(s.cell(0, 1, FNumber), "1 ");
    // The text after the closing quote, "junk", is dropped.
    EXPECT_EQ(s.cell(0, 1, FFrequency), "0145.5000");
    EXPECT_EQ(s.cell(0, 1, FTag), "plain text ");
    EXPECT_EQ(s.cell(0, 1, FPlDpl), "12");
    EXPECT_EQ(s.cell(0, 1, FComments), "no closing quote");
    EXPECT_EQ(s.row(0, 2), full.row(0, 2));
    EXPECT_EQ(s.row(0, 3), full.row(0, 3));
}

// ---- ZYR780 files ----------------------------------------------------------------------

namespace {

// One quoted field with its leading comma: q("x") gives ,"x".
std::string q(const std::string& v) {
    return ",\"" + v + "\"";
}

// A small ZYR780 file of version v (1..7) with recognisable values.
std::string make780(int v, const std::string& header = "") {
    std::vector<std::string> l;
    char hv[16];
    // Version v is named V1.0(v-1): v = 1 gives V1.00, and v = 7 gives V1.06.
    std::snprintf(hv, sizeof hv, "V1.0%d", v - 1);
    l.push_back(header.empty() ? std::string("ZYR780 MEM ") + hv + " - old" : header);
    for (int b = 0; b < 10; ++b)
        for (int r = 1; r <= 50; ++r) {
            std::string line = std::to_string(b * 100 + r) +
                               q("0" + std::to_string(100 + b) + "." + std::to_string(1000 + r));
            line += q("T" + std::to_string(b * 100 + r));
            // Ten fields with values alternating 1 and 0 and ending in 0, which the test later
            // reads as the step.
            for (int f = 3; f <= 12; ++f)
                line += q(std::to_string(f % 2));
            // Only version 7 adds the comment field: 14 fields per channel line instead of 13.
            if (v == 7) line += q("C" + std::to_string(b * 100 + r));
            l.push_back(line);
        }
    // Each later version adds sections: tags from version 2; search ranges, trunk IDs and list
    // names from 3; system info, types and bank settings from 4; search bank data from 6; scan and
    // search flags from 7.
    if (v > 1) {
        l.push_back(" ");
        for (int i = 0; i < 12; ++i)
            l.push_back("#$BT" + std::to_string(i) + " Old" + std::to_string(i));
    }
    if (v > 2) {
        for (int i = 0; i < 10; ++i)
            l.push_back("SR" + std::to_string(i) + " ,\"1\",\"2\",\"\",\"\",\"\"");
        for (int n = 0; n < 1000; ++n) {
            std::string line = "TD" + std::to_string(n) + " ";
            for (int f = 0; f < 5; ++f)
                line += q("d" + std::to_string(n) + "." + std::to_string(f));
            l.push_back(line);
        }
        for (int b = 0; b < 10; ++b) {
            std::string line = "TID" + std::to_string(b) + " ";
            for (int k = 0; k < 10; ++k)
                line += q("L" + std::to_string(b) + std::to_string(k));
            l.push_back(line);
        }
    }
    if (v > 3) {
        for (int b = 0; b < 10; ++b) {
            std::string line = "TSI" + std::to_string(b) + " ";
            for (int k = 0; k < 10; ++k)
                line += q("S" + std::to_string(b) + std::to_string(k));
            l.push_back(line);
        }
        for (int b = 0; b < 10; ++b)
            l.push_back("#$TT" + std::to_string(b) + " " + std::to_string(b));
        for (int b = 0; b < 10; ++b)
            for (int k = 0; k < 3; ++k) {
                std::string line = "#$TBS" + std::to_string(b);
                // Version 4 writes three bank settings per line, later versions eight.
                for (int f = 0; f < (v == 4 ? 3 : 8); ++f)
                    line += q(std::to_string(b * 100 + k * 10 + f));
                l.push_back(line);
            }
    }
    if (v > 5)
        for (int sb = 0; sb < 10; ++sb) {
            std::string line = "#$SD" + std::to_string(sb);
            for (int f = 0; f < 10; ++f)
                line += q(f < 5 ? "s" + std::to_string(sb) + std::to_string(f) : "");
            l.push_back(line);
        }
    if (v > 6) {
        l.push_back("#$LKM,\"1\",\"1\",\"1\",\"1\",\"1\",\"1\",\"1\",\"1\",\"1\",\"1\"");
        l.push_back("#$LKS,\"1\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"1\"");
    }
    return joinCrLf(l);
}

} // namespace

TEST_F(MemFile, Zyr780AllVersions) {
    for (int v = 1; v <= 7; ++v) {
        SCOPED_TRACE("version " + std::to_string(v));
        const fs::path p = file("old" + std::to_string(v) + ".mem");
        writeFileBytes(p, make780(v));
        BankStore s;
        // The store starts full, so every section a version lacks must keep the full store's
        // value.
        fillFullStore(s);
        s.fileName = "mine.mem";
        const auto r = loadMem780(s, p);
        ASSERT_TRUE(r.ok) << r.message;
        EXPECT_EQ(r.version, v);
        EXPECT_EQ(s.fileName, "Untitled");
        // Channels: rows 1..50 read, 51..100 cleared; comments only in version 7.
        EXPECT_EQ(s.cell(2, 7, FNumber), "207");
        EXPECT_EQ(s.cell(2, 7, FFrequency), "0102.1007");
        EXPECT_EQ(s.cell(9, 50, FTag), "T950");
        EXPECT_EQ(s.cell(9, 50, FStep), "0");
        EXPECT_EQ(s.cell(9, 50, FComments), v == 7 ? "C950" : "");
        // Rows 51 to 100 are cleared even though the file has no such rows.
        EXPECT_EQ(s.cell(3, 51, FFrequency), "0");
        EXPECT_EQ(s.cell(3, 51, FTag), "");
        EXPECT_EQ(s.bankTags[4], v > 1 ? "Old4" : full.bankTags[4]);
        EXPECT_EQ(s.bankTags[11], v > 1 ? "Old11" : full.bankTags[11]);
        EXPECT_EQ(s.trunkIdTable[3][5][2], v > 2 ? "d305.2" : full.trunkIdTable[3][5][2]);
        EXPECT_EQ(s.idListNames[9][9], v > 2 ? "L99" : full.idListNames[9][9]);
        EXPECT_EQ(s.trunkSystemInfo[1][2], v > 3 ? "S12" : full.trunkSystemInfo[1][2]);
        EXPECT_EQ(s.trunkType[6], v > 3 ? "6" : full.trunkType[6]);
        EXPECT_EQ(s.trunkBankSettings[5][2][2], v > 3 ? "522" : full.trunkBankSettings[5][2][2]);
        // Setting index 7 exists only in the eight-field lines of version 5 and later.
        EXPECT_EQ(s.trunkBankSettings[5][2][7], v > 4 ? "527" : full.trunkBankSettings[5][2][7]);
        EXPECT_EQ(s.searchBankData[8][4], v > 5 ? "s84" : full.searchBankData[8][4]);
        EXPECT_EQ(s.activeScanBanks[0], v > 6 ? 1 : full.activeScanBanks[0]);
        EXPECT_EQ(s.activeSearchBanks[9], v > 6 ? 1 : full.activeSearchBanks[9]);
        // These files carry no FIPS or priority lines, so both keep the full store's values in
        // every version.
        EXPECT_EQ(s.fipsCodes, full.fipsCodes);
        EXPECT_EQ(s.priorityChannels, full.priorityChannels);
    }
}

TEST_F(MemFile, Zyr780Failures) {
    BankStore s;
    fillFullStore(s);
    s.fileName = "mine.mem";
    const std::string before = storeImage(s);

    // A V1.02 file handed to the 780 reader is refused before the store is touched.
    writeFileBytes(file("a250.mem"), fullText());
    auto r = loadMem780(s, file("a250.mem"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "This is not an ZYR780 file! For ZYR250 mem files select FILE _ OPEN\n" +
                             file("a250.mem").string() +
                             " does not begin with a ZYR780 MEM header.");
    EXPECT_EQ(storeImage(s), before);

    // "V2.00" is outside V1.00 to V1.07, so the load is refused and the store is untouched.
    writeFileBytes(file("nover.mem"), make780(3, "ZYR780 MEM V2.00"));
    r = loadMem780(s, file("nover.mem"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "File is not compatible.\n" + file("nover.mem").string() +
                             " is a ZYR780 file of a version this program does not read (it "
                             "reads V1.00 to V1.07).");
    EXPECT_EQ(storeImage(s), before);

    // The last match in the order V1.00..V1.07 wins: a version-2 file whose header also
    // names V1.06 is read as version 7 and runs out of fields.
    writeFileBytes(file("two.mem"), make780(2, "ZYR780 V1.06 V1.01"));
    r = loadMem780(s, file("two.mem"));
    EXPECT_EQ(r.version, 7);
    EXPECT_EQ(r.versionText, "V1.06");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.partial);

    // V1.07 shares the version-7 layout.
    BankStore u;
    writeFileBytes(file("v107.mem"), make780(7, "ZYR780 MEM V1.07"));
    r = loadMem780(u, file("v107.mem"));
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.version, 7);
    EXPECT_EQ(r.versionText, "V1.07");
    EXPECT_EQ(u.cell(0, 1, FComments), "C1");

    // A version-7 file read as such but cut short.
    std::string text = make780(7);
    writeFileBytes(file("cut780.mem"), text.substr(0, text.find("\r\n#$BT0")));
    BankStore t;
    r = loadMem780(t, file("cut780.mem"));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.partial);
    EXPECT_EQ(firstLine(r.message), "Not a valid file! Line: 0 / 51 / 14 Error: 62"); // first tag
    EXPECT_EQ(t.cell(9, 50, FComments), "C950");
    EXPECT_EQ(t.fileName, "Untitled");

    r = loadMem780(t, file("missing.mem"));
    EXPECT_TRUE(r.fileNotFound);
}

// ---- safe saving -------------------------------------------------------------------------

namespace {

// Sorted file names of a folder, so the exact contents can be compared after a save.
std::vector<std::string> folderEntries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

#ifdef __linux__
// Makes a folder refuse new files, also for root: mode 0555, and where that does not stop
// the process, the immutable attribute. Undone on destruction.
class LockedFolder {
public:
    // Mode 0555 takes write rights from everyone. If a probe file can still be created, the
    // process ignores modes, as root does, so the immutable flag is tried. locked is true only
    // when creation then fails.
    explicit LockedFolder(const fs::path& dir) : m_dir(dir) {
        fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                 fs::perms::group_exec | fs::perms::others_read |
                                 fs::perms::others_exec);
        if (!canCreate()) {
            m_locked = true;
            return;
        }
        const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd < 0) return;
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            if (::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0) m_immutable = true;
        }
        ::close(fd);
        m_locked = m_immutable && !canCreate();
    }
    // Clears the immutable flag only if the constructor set it, then gives the owner full rights
    // back so the temporary home can be removed.
    ~LockedFolder() {
        if (m_immutable) {
            const int fd = ::open(m_dir.c_str(), O_RDONLY | O_DIRECTORY);
            int flags = 0;
            if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
                flags &= ~FS_IMMUTABLE_FL;
                ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
            }
            if (fd >= 0) ::close(fd);
        }
        fs::permissions(m_dir, fs::perms::owner_all);
    }
    bool locked() const { return m_locked; }

private:
    // Creates and removes ".probe": an actual attempt is the test of whether this process can add
    // files.
    bool canCreate() const {
        const fs::path probe = m_dir / ".probe";
        std::FILE* f = std::fopen(probe.c_str(), "wb");
        if (!f) return false;
        std::fclose(f);
        std::error_code ec;
        fs::remove(probe, ec);
        return true;
    }
    fs::path m_dir;
    bool m_locked = false;
    bool m_immutable = false;
};
#endif

} // namespace

#ifdef __linux__
TEST_F(MemFile, SaveIntoNonWritableFolderKeepsOldFile) {
    const fs::path dir = home.file("locked");
    fs::create_directories(dir);
    const fs::path p = dir / "user.mem";
    writeFileBytes(p, "OLD CONTENT\r\n");
    full.dirty = true;
    MemIoResult r;
    {
        LockedFolder lock(dir);
        if (!lock.locked()) GTEST_SKIP() << "cannot make a folder non-writable here";
        r = saveMem(full, p);
    }
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message.rfind("Could not save " + p.string() + ": ", 0), 0u) << r.message;
    // A failed save keeps the dirty flag, so the data still counts as unsaved.
    EXPECT_TRUE(full.dirty);
    EXPECT_EQ(readFileBytes(p), "OLD CONTENT\r\n");
    // No temporary or partial file is left beside the old one.
    EXPECT_EQ(folderEntries(dir), std::vector<std::string>{"user.mem"});
}

TEST_F(MemFile, WriteFailureMidFileKeepsOldFile) {
    const fs::path p = file("user.mem");
    writeFileBytes(p, "OLD CONTENT\r\n");
    full.dirty = true;
    // A file size limit makes the write fail halfway, for root as well.
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // SIGXFSZ ends a process that writes past its file size limit by default. Ignoring it makes
    // the write fail with an error instead.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // 4096 bytes is far below the size of the 2107-line text, so the write fails partway.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto r = saveMem(full, p);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message.rfind("Could not save " + p.string() + ": ", 0), 0u) << r.message;
    EXPECT_TRUE(full.dirty);
    EXPECT_EQ(readFileBytes(p), "OLD CONTENT\r\n");
    auto names = folderEntries(home.path());
    // The old bytes stay whole, and no leftover file sits beside them.
    EXPECT_EQ(names, std::vector<std::string>{"user.mem"});
}
#endif

TEST_F(MemFile, SaveReplacesExistingFileAndRefusesFolders) {
    const fs::path p = file("user.mem");
    writeFileBytes(p, "OLD CONTENT\r\n");
    ASSERT_TRUE(saveMem(full, p).ok);
    // The old content is replaced by the full text, and no extra file stays in the folder.
    EXPECT_EQ(readFileBytes(p), fullText());
    EXPECT_EQ(folderEntries(home.path()), std::vector<std::string>{"user.mem"});

    // A folder with the target's name is refused and stays a folder.
    fs::create_directories(file("adir.mem"));
    const auto r = saveMem(full, file("adir.mem"));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(fs::is_directory(file("adir.mem")));

    // A missing parent folder makes the save fail with a message.
    const auto r2 = saveMem(full, file("no/such/folder/x.mem"));
    EXPECT_FALSE(r2.ok);
    EXPECT_FALSE(r2.message.empty());
}

TEST_F(MemFile, AutomaticBackup) {
    // tm_year counts from 1900 and tm_mon from 0. The expected name shows the fields zero-padded,
    // the date joined by '-', the time by '_', then " membackup.mem".
    std::tm when{};
    when.tm_year = 2026 - 1900;
    when.tm_mon = 11;
    when.tm_mday = 12;
    when.tm_hour = 23;
    when.tm_min = 6;
    when.tm_sec = 5;
    EXPECT_EQ(backupFileName(when), "2026-12-12_23_06_05 membackup.mem");
    full.dirty = true;
    // The backup goes into a "backup" folder under the given folder; the test does not create it
    // first.
    const auto r = writeBackup(full, home.path(), when);
    ASSERT_TRUE(r.ok) << r.message;
    const fs::path expected = home.path() / "backup" / "2026-12-12_23_06_05 membackup.mem";
    EXPECT_EQ(r.path, expected);
    EXPECT_EQ(readFileBytes(expected), fullText());
    EXPECT_TRUE(full.dirty); // a backup is not a save of the user's file
    EXPECT_TRUE(writeBackup(full, home.path(), when).ok); // the folder exists now
}

// The hand-made files of tests/fixtures/mem: the good ones load with their quotes and Latin-1
// letters, and load -> save -> load -> save gives the same bytes twice (what normalising
// twice needs); the damaged one names its line.
TEST(MemFileFixtures, HandMadeFiles) {
    TempHome home;
    struct Case {
        const char* name;
        int line; // 0: loads
    } cases[] = {
        {"quotes-v102.mem", 0},
        {"lfcr-blank-lines.mem", 0},
        {"v100.mem", 0},
        {"extra-field.mem", 251},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path p = test::projectFixturePath(std::string("mem/") + c.name);
        BankStore s;
        const auto r = loadMem(s, p);
        if (c.line) {
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.line, c.line) << r.message;
            EXPECT_NE(r.message.find(", line " + std::to_string(c.line) + ": channel 250 has 15"),
                      std::string::npos)
                << r.message;
            continue;
        }
        ASSERT_TRUE(r.ok) << r.message;
        EXPECT_EQ(s.cell(0, 1, FTag), "Tower \"North\"");
        EXPECT_EQ(s.cell(0, 1, FComments), "said \"hi\", twice");
        EXPECT_EQ(s.cell(2, 50, FTag), "Caf\xE9");
        // A V1.00 fixture has no PRCH lines, so priority 9 keeps a fresh store's default.
        EXPECT_EQ(s.priorityChannels[9], r.version == 1 ? BankStore().priorityChannels[9] : 901);
        ASSERT_TRUE(saveMem(s, home.file("once.mem")).ok);
        BankStore t;
        ASSERT_TRUE(loadMem(t, home.file("once.mem")).ok);
        ASSERT_TRUE(saveMem(t, home.file("twice.mem")).ok);
        EXPECT_TRUE(readFileBytes(home.file("once.mem")) == readFileBytes(home.file("twice.mem")));
        if (std::string(c.name) == "quotes-v102.mem") { // our own layout: byte-identical
            EXPECT_TRUE(readFileBytes(home.file("once.mem")) == readFileBytes(p));
        }
    }
}

// Numbers far out of range in every field of a loaded file: showing, checking and saving the
// channels must not overflow (the sanitizer build runs this).
TEST(MemFileFixtures, OutOfRangeNumbersAreSafe) {
    TempHome home;
    BankStore s;
    // Values outside the int range, at its edges, with a suffix and in exponent form.
    const char* huge[] = {"99999999999L", "-99999999999", "2147483647L", "-2147483648", "1e99"};
    for (int r = 1; r <= 100; ++r)
        for (int f = 1; f < kFieldCount; ++f)
            s.cell(r % 10, r, f) = huge[(r + f) % 5];
    for (auto& t : s.trunkType)
        t = "9";
    ASSERT_TRUE(saveMem(s, home.file("huge.mem")).ok);
    BankStore t;
    ASSERT_TRUE(loadMem(t, home.file("huge.mem")).ok);
    for (auto model : {ReceiverModel::BC250D, ReceiverModel::BC785D, ReceiverModel::UBC3300}) {
        // Each model gets its own copy, so one model's check cannot change the data that the next
        // model sees.
        BankStore u = t;
        for (int b = 0; b < 10; ++b)
            for (int r = 1; r <= 100; ++r)
                (void)showRow(u.row(b, r), DisplayContext{model, false});
        DataCheckOptions opt;
        opt.model = model;
        opt.option12 = true;
        dataCheck(u, opt);
        EXPECT_TRUE(saveMem(u, home.file("checked.mem")).ok);
    }
}
