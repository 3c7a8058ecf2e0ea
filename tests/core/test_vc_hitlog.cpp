// The Virtual Control activity log: hit lines, the History, the log file, the automatic
// keys after a hit, the talkgroup tag look-up, and vfo.ini / audio.ini.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "app/textfile.h"
#include "platform/memoryusersettings.h"
#include "store/bankstore.h"
#include "support/testsupport.h"
#include "vc/displaysettings.h"
#include "vc/hitlog.h"
#include "vc/vcini.h"

using namespace zyr;
using namespace zyr::vc;

namespace {

// One fixed time pair goes into every check, so each expected line carries the same time and date
// fields and only the receiver view decides what changes.
const LogTime kT{"12:00:01", "2026-12-13"};

// Builds a busy view in mode "00" of the Scan class, so the log treats it as a frequency hit; the
// first display line takes only the first four characters of the channel text, and the default "
// 101" is what the expected line shows as " 101:POLICE".
ReceiverView manualOn(const std::string& freq, const std::string& channel = " 101") {
    ReceiverView v;
    v.busy = true;
    v.modeNumber = "00";
    v.modeClass = ModeClass::Scan;
    v.frequencyText = freq;
    v.channelText = channel;
    // Each display line is 16 characters wide, for example 11 + 4 + 1 on the first; the NFM after
    // the frequency on the second line matches the NFM in the modulation field of the expected
    // lines.
    v.lines = {"SCAN       " + channel.substr(0, 4) + " ", freq + " NFM   ", "POLICE          ",
               "COUNTY          "};
    return v;
}

// Builds a busy trunk view with a valid ID in ID mode; the mode number is padded to two digits (5
// gives "05", 10 gives "10"), and the fixed bank 3, prefix "1-2" and frequency fill those columns
// of the expected trunk lines.
ReceiverView trunkOn(const std::string& id, int mode) {
    ReceiverView v;
    v.busy = true;
    v.modeNumber = (mode < 10 ? "0" : "") + std::to_string(mode);
    v.modeClass = ModeClass::Trunk;
    v.trunkIdMode = true;
    v.idValid = true;
    v.idText = id;
    v.idPrefix = "1-2";
    v.trunkBank = 3;
    v.frequencyText = "0851.0125";
    v.lines = {"M ID:" + id, "0851.0125 FM    ", "                ", "                "};
    return v;
}

} // namespace

// A hit is logged once per new frequency: repeated checks while busy, and a drop and return of the
// signal on the same frequency, add no line.
TEST(VcHitLog, FrequencyHitsAndTheHistory) {
    HitLog log;
    std::vector<std::string> lines;
    log.setLineHandler([&](const std::string& l) { lines.push_back(l); });
    ReceiverView v = manualOn("0154.4300");
    log.check(v, kT);
    log.check(v, kT);
    v.busy = false;
    log.check(v, kT);
    v.busy = true; // second transmission on the same frequency: no new line
    log.check(v, kT);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "SCAN , 2:COUNTY           ,  101:POLICE           , 0154.4300 ,  ,  ,  "
                        ", 12:00:01 , NFM,2026-12-13");
    // The History keeps the padding around each separator: field 0 is "SCAN " with its trailing
    // space, field 3 is " 0154.4300 " and field 8 is " NFM", while field 9, the date, has none.
    const HistoryRow& row = log.history().front();
    EXPECT_EQ(row[0], "SCAN ");
    EXPECT_EQ(row[3], " 0154.4300 ");
    EXPECT_EQ(row[8], " NFM");
    EXPECT_EQ(row[9], "2026-12-13");

    // A different frequency is a new hit and goes to the front, so front() is the newest row.
    log.check(manualOn("0155.0000"), kT);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(log.history().front()[3], " 0155.0000 ");

    // search mode: no channel, bank from the display, and the keys after the hit
    std::vector<std::string> keys;
    log.setKeySender([&](std::string_view k) { keys.emplace_back(k); });
    // With lockoutSearch and resumeSearch both set, a Search-class hit sends two keys, checked
    // below in their order.
    LogOptions o;
    o.lockoutSearch = true;
    o.resumeSearch = true;
    log.setOptions(o);
    ReceiverView s = manualOn("0420.1000");
    s.modeClass = ModeClass::Search;
    s.currentBank = 4;
    s.lines[2] = "Range  4        ";
    log.check(s, kT);
    // The first 28 characters show the SRC label for the Search class, bank 4 (currentBank and the
    // "Range  4" line agree) in front of the bottom line's text, and an empty channel number
    // before the next colon.
    EXPECT_EQ(lines.back().substr(0, 28), "SRC , 4:COUNTY           , :");
    EXPECT_EQ(keys, (std::vector<std::string>{"KEY06", "KEY00"}));

    // 120 more frequencies, each a new hit; with the 3 earlier ones that makes 123, and the
    // History keeps 100, dropping the 3 earlier ones and the first 20 of this loop, so the oldest
    // kept is 0220.0000.
    for (int i = 0; i < 120; ++i) {
        char f[16];
        // Builds "0", three digits and ".0000": i = 0 gives "0200.0000", i = 119 gives
        // "0319.0000".
        std::snprintf(f, sizeof f, "0%03d.0000", 200 + i);
        log.check(manualOn(f), kT);
    }
    ASSERT_EQ(log.history().size(), 100u);
    EXPECT_EQ(log.history().front()[3], " 0319.0000 ");
    EXPECT_EQ(log.history().back()[3], " 0220.0000 ");
}

// With onlyNew a frequency logged once is not logged again even after other hits; clearHistory
// lets earlier frequencies count as new, but not the last one logged.
TEST(VcHitLog, OnlyNewUntilClearHistory) {
    HitLog log;
    LogOptions o;
    o.onlyNew = true;
    log.setOptions(o);
    log.check(manualOn("0154.4300"), kT);
    log.check(manualOn("0155.0000"), kT);
    // 0154.4300 is no longer the last hit here, yet onlyNew still blocks it, so the History stays
    // at 2.
    log.check(manualOn("0154.4300"), kT);
    EXPECT_EQ(log.history().size(), 2u);
    log.clearHistory();
    log.check(manualOn("0155.0000"), kT); // last logged one: still not again
    // After clearHistory 0154.4300 counts as new again and becomes the only row.
    log.check(manualOn("0154.4300"), kT);
    EXPECT_EQ(log.history().size(), 1u);
    EXPECT_EQ(log.history().front()[3], " 0154.4300 ");
}

TEST(VcHitLog, TrunkHits) {
    HitLog log(ReceiverModel::BC296D);
    std::vector<std::string> lines, keys;
    log.setLineHandler([&](const std::string& l) { lines.push_back(l); });
    log.setKeySender([&](std::string_view k) { keys.emplace_back(k); });
    LogOptions o;
    o.lockoutTrunkSearch = true;
    // Only lockoutTrunkSearch is set, so a trunk hit sends KEY06 alone, with no KEY00 after it.
    log.setOptions(o);

    log.check(trunkOn(" 1234 ", 10), kT);
    log.check(trunkOn(" 1234 ", 10), kT);
    ASSERT_EQ(lines.size(), 1u) << "the frequency of a trunk hit is not logged again";
    // In mode 10 the label is ID and the prefix column stays empty; the ID " 1234 " is written as
    // "1234  ", its leading space moved behind it.
    EXPECT_EQ(lines[0], "ID , 3 ,  , 0851.0125 , 1234  ,  ,  , 12:00:01 , FM ,2026-12-13");
    EXPECT_EQ(keys, std::vector<std::string>{"KEY06"});

    ReceiverView scan = trunkOn(" 2000 ", 12);
    scan.lines[1] = "0851.0125 P25   ";
    log.check(scan, kT);
    // Mode 12 with P25 on the second display line changes the label to P25, fills the prefix
    // column with "1-2" and puts P25 in the modulation field.
    EXPECT_EQ(lines.back(), "P25 , 3 , 1-2 , 0851.0125 , 2000  ,  ,  , 12:00:01 , P25,2026-12-13");

    ReceiverView fresh = trunkOn(" 3000 ", 10);
    fresh.lines[2] = "NEW             ";
    log.check(fresh, kT);
    // NEW on the third display line adds "-NEW" to the label.
    EXPECT_EQ(lines.back().substr(0, 9), "ID-NEW , ");

    // after a sweep the same talkgroup is a new hit again
    log.check(trunkOn(" 1234 ", 10), kT);
    // The check just above logged 1234 again because the ID had changed from 3000; n counts that
    // line.
    const std::size_t n = lines.size();
    log.check(trunkOn(" 1234 ", 10), kT);
    EXPECT_EQ(lines.size(), n) << "only changes of the ID count";
    // The sweep forgets the IDs already seen, so the same ID logs again.
    log.sweep();
    log.check(trunkOn(" 1234 ", 10), kT);
    EXPECT_EQ(lines.size(), n + 1);
    ReceiverView invalid = trunkOn("-----", 10);
    invalid.idValid = false;
    // An ID marked not valid gives no line, whatever its text.
    log.check(invalid, kT);
    EXPECT_EQ(lines.size(), n + 1);
}

TEST(VcHitLog, TrunkTagLookUp) {
    BankStore store;
    store.trunkType[2] = "1"; // Motorola type II: IDs padded to five digits
    store.trunkIdTable[2][5][0] = "01234";
    store.trunkIdTable[2][5][1] = "Fire Dispatch";
    store.trunkType[3] = "8";
    store.trunkIdTable[3][0][0] = "01-00512";
    store.trunkIdTable[3][0][1] = "Tow";
    // The view's trunkBank is one-based against the store: bank 3 reads slot 2 and bank 4 reads
    // slot 3, and the match in slot 2 sits in its sixth entry, so the look-up is not limited to
    // the first.
    HitLog log(ReceiverModel::BC250D);
    log.setStore(&store);
    log.check(trunkOn(" 1234 ", 10), kT);
    // trunkTag holds the tag of the latest trunk hit: type "1" matches " 1234 " against "01234",
    // and type "8" matches "01-00512" as written.
    EXPECT_EQ(log.trunkTag(), "Fire Dispatch");
    ReceiverView ltr = trunkOn("01-00512", 18);
    ltr.trunkBank = 4;
    log.check(ltr, kT);
    EXPECT_EQ(log.trunkTag(), "Tow");

    HitLog apco(ReceiverModel::BC296D); // APCO-25 models show their own tags
    apco.setStore(&store);
    apco.check(trunkOn(" 1234 ", 10), kT);
    EXPECT_EQ(apco.trunkTag(), "");
}

TEST(VcHitLog, SubtoneHits) {
    HitLog log;
    std::vector<std::string> lines;
    log.setLineHandler([&](const std::string& l) { lines.push_back(l); });
    // A channel with a CTCSS tone gives two lines from one check: the frequency hit first, then
    // the SUB line.
    ReceiverView v = manualOn("0154.4300", "   5");
    v.subtoneKind = SubtoneKind::Ctcss;
    v.subtoneText = "100.0";
    log.check(v, kT);
    ASSERT_EQ(lines.size(), 2u);
    // In the SUB line the CTCSS tone fills the sixth field and the DCS field stays blank; the time
    // field has no space before its comma, unlike the frequency lines.
    EXPECT_EQ(lines[1], "SUB , 1 ,    5 , 0154.4300 ,   , 100.0 ,   , 12:00:01, NFM,2026-12-13");
    // The same tone again on the same view adds nothing.
    log.check(v, kT);
    EXPECT_EQ(lines.size(), 2u);

    v.subtoneKind = SubtoneKind::Dcs;
    v.subtoneText = "023";
    v.lines[1] = "0154.4300 P25   ";
    log.check(v, kT);
    // A DCS code fills the seventh field under the DCS label, and with P25 on the second line the
    // modulation field is empty; the frequency is unchanged, so only this line is added, making 3.
    EXPECT_EQ(lines.back(), "DCS , 1 ,    5 , 0154.4300 ,   ,   , 023 , 12:00:01, ,2026-12-13");

    v.subtoneText = "100.0";
    v.subtoneKind = SubtoneKind::Ctcss;
    log.sweep();
    log.check(v, kT);
    // From 3 lines to 4: after the sweep the 100.0 tone logs again, while the unchanged frequency
    // adds no line of its own.
    EXPECT_EQ(lines.size(), 4u) << "a sweep forgets the subtones logged";
}

TEST(VcHitLog, LogFileLinesReachTheDiskAtOnce) {
    test::TempHome home;
    const auto path = home.file("log.csv");
    // The old contents show that a plain open overwrites the file: afterwards only the header
    // remains, ending in CR LF.
    test::writeFileBytes(path, "old contents\r\n");
    HitLog log;
    ASSERT_TRUE(log.openLogFile(path));
    EXPECT_EQ(test::readFileBytes(path), "ZYR250,Virtual Control activity log\r\n");
    log.check(manualOn("0154.4300"), kT);
    // read while the file is still open: the line is already there
    const auto lines = splitLines(test::readFileBytes(path));
    // Header plus hit: each hit reaches the file before closeLogFile.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].substr(0, 7), "SCAN , ");
    EXPECT_TRUE(log.logFileHealthy());
    log.closeLogFile();

    // ticked again with "Append": the earlier lines stay, the new run follows them
    ASSERT_TRUE(log.openLogFile(path, nullptr, HitLog::Existing::Append));
    log.check(manualOn("0156.0000"), kT);
    log.closeLogFile();
    const auto appended = splitLines(test::readFileBytes(path));
    ASSERT_EQ(appended.size(), 4u);
    EXPECT_EQ(appended[1], lines[1]);
    EXPECT_EQ(appended[2], "ZYR250,Virtual Control activity log");
    EXPECT_NE(appended[3].find("0156.0000"), std::string::npos);

    // Opening fails when the folder does not exist; the History keeps recording across all of
    // this, so 0154.4300, 0156.0000 and 0155.0000 give 3 rows.
    EXPECT_FALSE(log.openLogFile(home.file("no/such/folder/log.csv")));
    log.check(manualOn("0155.0000"), kT); // the History still gets it
    EXPECT_EQ(log.history().size(), 3u);

    const auto saved = home.file("history.csv");
    ASSERT_TRUE(log.saveHistory(saved));
    const auto h = splitLines(test::readFileBytes(saved));
    // saveHistory writes 100 rows after its header, here 3 filled and 97 empty; each field is
    // followed by a comma, so an empty row of 10 fields is 10 commas and a filled row ends in ','.
    ASSERT_EQ(h.size(), 101u);
    EXPECT_EQ(h[0].rfind("ZYR250,logdata,", 0), 0u);
    EXPECT_EQ(h[1].substr(0, 6), "SCAN ,");
    EXPECT_EQ(h[1].back(), ',');
    EXPECT_EQ(h[4], ",,,,,,,,,,");
}

TEST(VcIni, VfoAndAudioIniRoundTripExactly) {
    test::TempHome home;
    const auto vfo = home.file("vfo.ini");
    // readVfoIni on a missing file gives the defaults checked below.
    VfoIni v = readVfoIni(vfo); // missing file: defaults
    EXPECT_EQ(v.left, 200);
    EXPECT_EQ(v.height, 8700);
    EXPECT_EQ(v.logFilename, "c:\\log.csv");
    // Options 1, 8, 9 and 12 are set, yet the file below shows only option1 and option12 as 1, and
    // reading back gives options[8] false, so 8 and 9 do not survive this write.
    v.options[1] = v.options[8] = v.options[12] = v.options[9] = true;
    v.logFilename = "/tmp/hits.csv";
    v.height = 300;
    v.statusCustom = true;
    v.statusLeft = 9000;
    // The height is written as 1000 though 300 was set, while left and top of [pos] keep their
    // default of 200.
    ASSERT_TRUE(writeVfoIni(vfo, v, 0));
    const std::string text = test::readFileBytes(vfo);
    const auto lines = splitLines(text);
    // The keys are padded so the equals signs line up: "option1 =" and "option10=" both take 9
    // characters; the spacing is part of the exact text compared.
    const std::vector<std::string> want = {"ZYR250-VFO ini data v1.01",
                                           "[statuswindow]",
                                           "left=9000",
                                           "top=0",
                                           "custom=1",
                                           "[setup]",
                                           "color0=0",
                                           "color1=0",
                                           "color2=0",
                                           "color3=0",
                                           "color4=0",
                                           "color5=0",
                                           "speed=25",
                                           "speed2=25",
                                           "keyboard=0",
                                           "centertune0=0",
                                           "centertune1=0",
                                           "centertune2=0",
                                           "centertune3=0",
                                           "centertune4=0",
                                           "[offset]",
                                           "start=",
                                           "end=",
                                           "shift=",
                                           "[pos]",
                                           "left=200",
                                           "top=200",
                                           "height=1000",
                                           "ontop=0",
                                           "[log]",
                                           "filename = /tmp/hits.csv",
                                           "audiopath = c:\\",
                                           "[color]",
                                           "custom= 0",
                                           "[options]",
                                           "option1 = 1",
                                           "option2 = 0",
                                           "option3 = 0",
                                           "option4 = 0",
                                           "option5 = 0",
                                           "option6 = 0",
                                           "option7 = 0",
                                           "option8 = 0",
                                           "option9 = 0",
                                           "option10= 0",
                                           "option11= 0",
                                           "option12= 1",
                                           "option13= 0"};
    EXPECT_EQ(lines, want);
    // Every line ends in CR LF, the last one included.
    EXPECT_NE(text.find("option13= 0\r\n"), std::string::npos);
    const VfoIni back = readVfoIni(vfo);
    EXPECT_TRUE(back.options[1] && back.options[12]);
    EXPECT_FALSE(back.options[8]);
    EXPECT_EQ(back.logFilename, "/tmp/hits.csv");
    EXPECT_EQ(back.statusLeft, 9000);
    EXPECT_TRUE(back.statusCustom);

    const auto audio = home.file("audio.ini");
    // A stored delay of 5000 is read as 100, while the header and qual are kept as stored.
    test::writeFileBytes(audio, "ZYR-VFO ini data v1.00\r\n[setup]\r\nqual=1\r\ndelay=5000\r\n");
    AudioIni a = readAudioIni(audio);
    EXPECT_EQ(a.quality, 1);
    EXPECT_EQ(a.delayMs, 100);
    a.delayMs = 400;
    // Writing adds a trigger line with 0, though the file read had none.
    ASSERT_TRUE(writeAudioIni(audio, a));
    EXPECT_EQ(test::readFileBytes(audio),
              "ZYR-VFO ini data v1.00\r\n[setup]\r\nqual=1\r\ndelay=400\r\ntrigger=0\r\n");
    // A device name with spaces survives a write and a read.
    a.device = "USB Audio CODEC Mono";
    ASSERT_TRUE(writeAudioIni(audio, a));
    EXPECT_EQ(readAudioIni(audio).device, "USB Audio CODEC Mono");
}

#ifndef _WIN32
// The Windows defaults of vfo.ini ("c:\\log.csv", "c:\\") land in the program folder.
TEST(VcIni, StoredNamesOnThisSystem) {
    // hostPath drops the drive letter and hangs the rest under the base, turning backslashes into
    // separators and keeping a trailing one; "c:\\" alone gives the base itself, an absolute POSIX
    // path stays as is and a relative one is joined to the base.
    const std::filesystem::path base = "/home/u/zyr";
    const struct {
        const char* stored;
        const char* path;
    } cases[] = {
        {"c:\\log.csv", "/home/u/zyr/log.csv"},
        {"c:\\", "/home/u/zyr"},
        {"D:\\radio\\audio\\", "/home/u/zyr/radio/audio/"},
        {"/var/log/scan.csv", "/var/log/scan.csv"},
        {"logs/scan.csv", "/home/u/zyr/logs/scan.csv"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hostPath(c.stored, base), std::filesystem::path(c.path)) << c.stored;
}
#endif

TEST(VcIni, StatusWindowPosition) {
    VfoIni v;
    v.statusLeft = 100;
    v.statusTop = 200;
    // Without statusCustom the place is computed from the screen size: 19200 - 3105 = 16095 and
    // 14400 - 1200 - 500 = 12700.
    EXPECT_EQ(statusWindowPosition(v, 19200, 14400), (TwipsPoint{19200 - 3105, 14400 - 1200 - 500}))
        << "without custom the stored place is ignored";
    v.statusCustom = true;
    // With statusCustom the stored place is used as is.
    EXPECT_EQ(statusWindowPosition(v, 19200, 14400), (TwipsPoint{100, 200}));
    v.statusTop = 0;
    // A stored top of 0 is treated as unset: the top becomes 14400 - 1290 - 500 = 12610, an offset
    // different from the non-custom case, while the stored left stays.
    EXPECT_EQ(statusWindowPosition(v, 19200, 14400), (TwipsPoint{100, 14400 - 1290 - 500}));
}

TEST(VcIni, DisplaySettingsAndAudioStart) {
    MemoryUserSettings us;
    DisplaySettings d = readDisplaySettings(us);
    EXPECT_EQ(d.fontName, "Terminal");
    EXPECT_EQ(d.fontSize, 24);
    EXPECT_TRUE(d.bold);
    EXPECT_EQ(d.textColour, 16776960u);
    EXPECT_EQ(d.windowBackground, 4210752u);
    // "Ar" and "40" are both refused on the next read and the defaults come back, while color2 is
    // taken and lands in textBackground.
    us.setValue("TovegZYR250", "VirtualControl", "Fontname", "Ar");
    us.setValue("TovegZYR250", "VirtualControl", "Fontsize", "40");
    us.setValue("TovegZYR250", "VirtualControl", "color2", "255");
    d = readDisplaySettings(us);
    EXPECT_EQ(d.fontName, "Terminal");
    EXPECT_EQ(d.fontSize, 24);
    EXPECT_EQ(d.textBackground, 255u);
    d.textColour = 65280;
    // textColour is stored under color4 as a decimal string.
    writeDisplaySettings(us, d);
    EXPECT_EQ(us.get("TovegZYR250", "VirtualControl", "color4"), "65280");
    // resetColours brings textBackground back to 0, not to the value read.
    d.resetColours();
    EXPECT_EQ(d.textBackground, 0u);

    EXPECT_FALSE(readAudioStart(us));
    writeAudioStart(us, true);
    // writeAudioStart stores "1x" under a key and section apart from the display settings, with
    // "=" as part of the value name; readAudioStart then reads true.
    EXPECT_EQ(us.get("Software\\Toveg\\ZYR250P", "settings", "audiostart="), "1x");
    EXPECT_TRUE(readAudioStart(us));
}
