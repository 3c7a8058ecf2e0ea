// setup.ini, com250.ini, the per-user settings store and the start-up reads.
#include <gtest/gtest.h>

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include "app/comsettings.h"
#include "app/inifile.h"
#include "app/settings.h"
#include "app/startup.h"
#include "app/userprefs.h"
#include "platform/folders.h"
#include "platform/memoryusersettings.h"
#include "platform/qt/qtusersettings.h"
#include "support/testsupport.h"

using namespace zyr;
using zyr::test::readFileBytes;
using zyr::test::TempHome;
using zyr::test::writeFileBytes;

namespace {

// The setup.ini of a fresh installation as exit writes it (forced values applied).
const char* const kFreshSetupIni =
    "[setup]\r\nffont=1\r\nmodel=0\r\n9khz=0\r\nsmart=0\r\nround=1\r\nzero=0\r\nbandplan=1\r\n"
    "savenames=1\r\ncleartag=0\r\nwindow=0\r\ntoolbar=1\r\nhelpbar=1\r\nsynctagsr=1\r\n"
    "synctagst=1\r\nremtags=1\r\ncopytags=0\r\nshiftdir=0\r\nconfirm=0\r\ndelid=1\r\n"
    "textra=0\r\nloadlast=0\r\ntabwidth=0\r\nlinkbank=0\r\noption1=0\r\noption2=0\r\n"
    "option3=0\r\noption4=0\r\noption5=0\r\noption6=0\r\noption7=0\r\noption8=0\r\n"
    "option9=0\r\noption10=0\r\noption11=1\r\noption12=0\r\nvcstat=0\r\nalign=0\r\n"
    "expert=0\r\ndelay1=100\r\ndelay2=200\r\ndelay3=400\r\ndelay4=100\r\nbackupdelay=30\r\n"
    "backena=1\r\nfindoptie0=0\r\nfindoptie1=0\r\nfindoptie2=0\r\nqview=1\r\nvstart=0\r\n"
    "vpos=0\r\ninfob=0\r\nvcm=0\r\nenc1=1\r\nenc2=1\r\nenc3=1\r\nenc4=1\r\n[cputune]\r\n"
    "val2=200\r\nval3=0\r\n";

// Only flags given as non-null are written. A null one leaves its key absent so the default
// applies.
void setFlags(UserSettings& us, const char* f785, const char* x96, const char* ubc33) {
    if (f785) us.setValue(kAppKeyZyr, kSectionModel, "bc785d", f785);
    if (x96) us.setValue(kAppKeyZyr, kSectionModel, "x96", x96);
    if (ubc33) us.setValue(kAppKeyZyr, kSectionModel, "ubc33", ubc33);
}

} // namespace

TEST(IniFile, WindowsProfileRules) {
    const IniFile ini = IniFile::fromText(
        "; comment\r\nstray=1\r\n[Setup]\r\n  Round = 0 \r\nquoted=\"a b \"\r\nempty=\r\n"
        "[setup]\r\nround=7\r\n[other]\nround=5\n");
    // The key is found in any case, and the first [setup] section and its first "round" win, so
    // "round=7" in the duplicate section is never seen. Spaces around the key and the value are
    // trimmed.
    EXPECT_EQ(ini.get("SETUP", "ROUND", "1"), "0"); // first section and key, any case
    // Surrounding quotes are removed and the space inside them is kept.
    EXPECT_EQ(ini.get("setup", "quoted", ""), "a b ");
    // An empty value is returned as empty, not replaced by the default.
    EXPECT_EQ(ini.get("setup", "empty", "9"), "");
    // The default is trimmed too: "dflt  " comes back as "dflt".
    EXPECT_EQ(ini.get("setup", "missing", "dflt  "), "dflt");
    EXPECT_EQ(ini.get("setup", "stray", "x"), "x"); // keys before any section belong nowhere
    // Lines that end in LF alone are read as well.
    EXPECT_EQ(ini.get("other", "round", ""), "5");
    // A 300-character value is cut to kIniValueMax.
    EXPECT_EQ(IniFile::fromText("[s]\r\nk=" + std::string(300, 'a')).get("s", "k", "").size(),
              kIniValueMax);
}

TEST(IniFile, WriteReplacesInPlaceOrAppends) {
    IniFile ini = IniFile::fromText("[com]\r\nPort=3\r\nbaud=9600\r\n\r\n[x]\r\ny=1\r\n");
    // An existing key is replaced where it stands, written with the case given here, so "Port=3"
    // becomes "port=5". A new key is added at the end of its section, before the blank line. A new
    // section is added at the end of the file.
    ini.set("COM", "port", "5");
    ini.set("com", "usbc", "1");
    ini.set("new", "k", "v");
    EXPECT_EQ(ini.text(),
              "[com]\r\nport=5\r\nbaud=9600\r\nusbc=1\r\n\r\n[x]\r\ny=1\r\n[new]\r\nk=v\r\n");

    TempHome home;
    // The second write replaces the value, so the file holds a single k line.
    ASSERT_TRUE(iniWriteString(home.file("a.ini"), "s", "k", "v1"));
    ASSERT_TRUE(iniWriteString(home.file("a.ini"), "s", "k", "v2"));
    EXPECT_EQ(readFileBytes(home.file("a.ini")), "[s]\r\nk=v2\r\n");
    EXPECT_EQ(iniReadString(home.file("a.ini"), "S", "K", ""), "v2");
}

TEST(SetupIni, FreshStartDefaultsAndCompleteFileAtExit) {
    TempHome home;
    MemoryUserSettings us;
    // With no setup.ini, no com250.ini and an empty settings store, every value comes from the
    // defaults.
    const StartupState st = loadStartup(us);
    ASSERT_TRUE(st.ok());
    EXPECT_EQ(st.setup.round, 1);
    EXPECT_EQ(st.setup.bandplan, 1);
    EXPECT_EQ(st.setup.option11, 1);
    EXPECT_EQ(st.setup.backena, 1);
    EXPECT_EQ(st.setup.backupdelay, 30);
    EXPECT_EQ(st.com, ComSettings{});
    EXPECT_FALSE(st.comFileFound);
    // The default model flags (0, 0, 1) select the UBC3300.
    EXPECT_EQ(st.model(), ReceiverModel::UBC3300);
    EXPECT_EQ(st.folders, Folders{});

    ASSERT_TRUE(writeSetup(setupPath(), st.setup));
    // Writing the defaults produces every key in a fixed order, with the forced values already
    // applied.
    EXPECT_EQ(readFileBytes(home.file("setup.ini")), kFreshSetupIni);
    // Written and read again, nothing changes.
    EXPECT_EQ(readSetup(setupPath()), st.setup);
}

TEST(SetupIni, ConversionForcedValuesAndClamps) {
    struct Case {
        const char* line;
        int Setup::*member;
        int expected;
    } cases[] = {
        {"delay1=5", &Setup::delay1, 25},
        {"delay1=5000", &Setup::delay1, 1000},
        {"delay2=50", &Setup::delay2, 100},
        {"delay3=0", &Setup::delay3, 200},
        {"delay4=10", &Setup::delay4, 50},
        {"delay4=999", &Setup::delay4, 999},
        {"backupdelay=0", &Setup::backupdelay, 1},
        {"backupdelay=150", &Setup::backupdelay, 99},
        {"align=3", &Setup::align, 0},
        {"align=2", &Setup::align, 2},
        {"9khz=1", &Setup::khz9, 0},
        {"smart=1", &Setup::smart, 0},
        {"option2=1", &Setup::option2, 0},
        {"option7=1", &Setup::option7, 0},
        {"infob=1", &Setup::infob, 0},
        {"round=abc", &Setup::round, 0},
        {"zero=1.9", &Setup::zero, 1},
        {"vstart= 1 ", &Setup::vstart, 1},
        {"BANDPLAN=-3", &Setup::bandplan, -3},
        {"remtrunk=0", &Setup::remtrunk, 0},
    };
    TempHome home;
    for (const auto& c : cases) {
        // Each line is written alone under "[Setup]" and read, so every other field stays at its
        // default.
        writeFileBytes(home.file("setup.ini"), std::string("[Setup]\r\n") + c.line + "\r\n");
        // The expected values show the effects of the clamps. delay1=5 reads as 25 and 5000 as
        // 1000. backupdelay 0 reads as 1 and 150 as 99. align=3 falls back to 0. 9khz, smart,
        // option2, option7 and infob are forced to 0. "abc" reads as 0, "1.9" as 1 and " 1 " as 1.
        // A negative bandplan is kept on read.
        EXPECT_EQ(readSetup(setupPath()).*c.member, c.expected) << c.line;
    }
    struct CpuCase {
        const char* line;
        int val2;
    } cpu[] = {{"val2=50", 200}, {"val2=1001", 200}, {"val2=100", 100}, {"val2=500", 500}};
    // A val2 below 100 or above 1000 is reset to 200, while 100 and 500 are kept.
    for (const auto& c : cpu) {
        writeFileBytes(home.file("setup.ini"), std::string("[cputune]\r\n") + c.line + "\r\n");
        EXPECT_EQ(readSetup(setupPath()).val2, c.val2) << c.line;
    }
}

TEST(SetupIni, WrittenSpecialCases) {
    zyr::Setup s;
    s.bandplan = -2;
    s.model = 7;
    s.align = 2;
    s.remtrunk = 0;
    const std::string text = setupText(s);
    // A negative bandplan and an unknown model are both written as 0. align=2 is kept, and
    // remtrunk is never written even though the reader accepts it.
    EXPECT_NE(text.find("\r\nbandplan=0\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nmodel=0\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nalign=2\r\n"), std::string::npos);
    EXPECT_EQ(text.find("remtrunk"), std::string::npos);
}

TEST(ComIni, PortCheckMessage) {
    const std::string msg = "The comport setting in the communication .ini file is wrong. "
                            "Value is set at: %. Value must be between 1 and 19. Please run "
                            "the commmunication setup program.";
    // The "%" in the message is replaced by the rejected port number. Ports 1 to 19 give no
    // message.
    for (int port : {0, 20, -1}) {
        std::string want = msg;
        want.replace(want.find('%'), 1, std::to_string(port));
        EXPECT_EQ(comPortError(port).value_or(""), want);
    }
    EXPECT_FALSE(comPortError(1));
    EXPECT_FALSE(comPortError(19));

    TempHome home;
    MemoryUserSettings us;
    // A port of 20 in com250.ini makes startup fail, with the same message as its fatal text.
    writeFileBytes(home.file("com250.ini"), "[com]\r\nport=20\r\n");
    const StartupState st = loadStartup(us);
    EXPECT_FALSE(st.ok());
    EXPECT_EQ(st.fatalMessage, comPortError(20).value());
}

TEST(ComIni, UsbDelaysAndBaudCapPerModel) {
    struct Case {
        const char *f785, *x96, *ubc33;
        int baud;
    } cases[] = {{"0", "0", "0", 19200},
                 {"1", "0", "0", 19200},
                 {"0", "1", "0", 57600},
                 {"1", "1", "0", 57600},
                 {"0", "1", "1", 19200}};
    for (const auto& c : cases) {
        TempHome home;
        MemoryUserSettings us;
        setFlags(us, c.f785, c.x96, c.ubc33);
        writeFileBytes(home.file("com250.ini"), "[com]\r\nport=4\r\nbaud=57600\r\nusbc=1\r\n");
        writeFileBytes(home.file("setup.ini"), "[setup]\r\ndelay1=300\r\ndelay2=300\r\n"
                                               "delay3=500\r\ndelay4=300\r\n");
        const StartupState st = loadStartup(us);
        ASSERT_TRUE(st.ok());
        EXPECT_TRUE(st.comFileFound);
        EXPECT_EQ(st.com.port, 4);
        EXPECT_EQ(st.com.baud, c.baud) << modelName(st.model());
        // With usbc=1, delay1 and delay2 are capped at 200 and delay3 at 400, while delay4 keeps
        // 300. A plain read lets delay1 go up to 1000.
        EXPECT_EQ(st.setup.delay1, 200);
        EXPECT_EQ(st.setup.delay2, 200);
        EXPECT_EQ(st.setup.delay3, 400);
        EXPECT_EQ(st.setup.delay4, 300);
    }
}

TEST(ComIni, WrittenFormat) {
    TempHome home;
    ComSettings c;
    c.port = 25;
    c.baud = 9600;
    c.usbc = 1;
    // A port of 25 is written as 19, and later a port of 0 is written as 1. The device line
    // appears only in the second write, where a device is set.
    ASSERT_TRUE(writeComSettings(comSettingsPath(), c));
    EXPECT_EQ(readFileBytes(home.file("com250.ini")),
              "[com]\r\nport=19\r\nbaud=9600\r\nusbc=1\r\n");
    c.port = 0;
    c.usbc = 0;
    c.device = "sim:BC296D";
    ASSERT_TRUE(writeComSettings(comSettingsPath(), c));
    EXPECT_EQ(readFileBytes(home.file("com250.ini")),
              "[com]\r\nport=1\r\nbaud=9600\r\nusbc=0\r\ndevice=sim:BC296D\r\n");
    const ComSettings back = readComSettings(comSettingsPath());
    EXPECT_EQ(back.port, 1);
    EXPECT_EQ(back.device, "sim:BC296D");
}

TEST(UserSettings, ModelFlagsDefaultsClampAndForcing) {
    struct Case {
        const char *f785, *x96, *ubc33;
        ModelFlags expected;
    } cases[] = {
        {nullptr, nullptr, nullptr, {0, 1, 1}}, // defaults "0","0","1" -> UBC3300
        {"1", "0", "0", {1, 0, 0}},
        {"1", "0", "1", {0, 1, 1}},  // ubc33 forces the others
        {"5", "-2", "0", {1, 0, 0}}, // clamped
        {"abc", "1", "0", {0, 1, 0}},
    };
    for (const auto& c : cases) {
        MemoryUserSettings us;
        setFlags(us, c.f785, c.x96, c.ubc33);
        EXPECT_EQ(loadModelFlags(us), c.expected) << (c.f785 ? c.f785 : "-");
    }
    MemoryUserSettings us;
    saveModelFlags(us, {1, 1, 0});
    // The key is written as "bc785d" and read here as "BC785D", so the store matches keys in any
    // case.
    EXPECT_EQ(us.get(kAppKeyZyr, kSectionModel, "BC785D"), "1");
    EXPECT_EQ(us.get(kAppKeyZyr, kSectionModel, "x96"), "1");
    EXPECT_EQ(us.get(kAppKeyZyr, kSectionModel, "ubc33"), "0");
    // Flags {1, 1, 0} select the BC796D.
    EXPECT_EQ(modelFromFlags(loadModelFlags(us)), ReceiverModel::BC796D);
}

TEST(UserSettings, RegistryFillerAndFolders) {
    // Encoding appends an "x" and decoding strips it. An empty stored value stays empty.
    EXPECT_EQ(registryEncode("C:\\data"), "C:\\datax");
    EXPECT_EQ(registryDecode("C:\\datax"), "C:\\data");
    EXPECT_EQ(registryDecode(""), "");

    MemoryUserSettings us;
    EXPECT_EQ(loadFolders(us), Folders{}); // all "unknown"
    us.setValue(kAppKeyZyrRegistry, kSectionSettings, "opendir", "/home/me/memx");
    // The stored "/home/me/memx" loses its final "x" when read.
    EXPECT_EQ(loadFolders(us).opendir, "/home/me/mem");

    Folders f{"/a", "/b b", ""};
    saveFolders(us, f);
    EXPECT_EQ(us.get(kAppKeyZyrRegistry, kSectionSettings, "savedir"), "/b bx");
    // An empty folder is stored as the filler "x" alone.
    EXPECT_EQ(us.get(kAppKeyZyrRegistry, kSectionSettings, "backdir"), "x");
    EXPECT_EQ(loadFolders(us), f);

    TempHome home;
    // "unknown" resolves to the program folder, and any other path is kept as given.
    EXPECT_EQ(resolveFolder("unknown"), programFolder());
    EXPECT_EQ(resolveFolder("/a"), std::filesystem::path("/a"));
}

TEST(UserSettings, QtStoreRoundTrip) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    {
        QtUserSettings qs(dir.path());
        saveModelFlags(qs, {1, 0, 0});
        saveFolders(qs, {"/x", "unknown", "/y"});
        // sync writes to disk before the object goes out of scope. The second instance then reads
        // the values back from the file, not from memory.
        qs.sync();
    }
    QtUserSettings qs(dir.path());
    EXPECT_EQ(loadModelFlags(qs), (ModelFlags{1, 0, 0}));
    EXPECT_EQ(loadFolders(qs), (Folders{"/x", "unknown", "/y"}));
    // A key that was never written gives an empty result.
    EXPECT_FALSE(qs.value(kAppKeyZyr, kSectionModel, "nothing"));
    // The raw stored text carries the filler.
    QSettings raw(QDir(dir.path()).filePath("Software_Toveg_ZYR250P.ini"), QSettings::IniFormat);
    EXPECT_EQ(raw.value("settings/opendir").toString(), QStringLiteral("/xx"));
}

// With ZYR250_HOME set the per-user store is an INI file in that folder: a new folder is a
// fresh start, and nothing lands in the desktop's own settings (HOME is a scratch folder).
TEST(UserSettings, ProgramHomeHoldsThePerUserStore) {
    QTemporaryDir userHome;
    ASSERT_TRUE(userHome.isValid());
    const QByteArray oldHome = qgetenv("HOME"), oldXdg = qgetenv("XDG_CONFIG_HOME");
    // HOME points at an empty scratch folder and XDG_CONFIG_HOME is unset. Any file that escaped
    // the program home would then land in that folder and be caught below.
    qputenv("HOME", userHome.path().toLocal8Bit());
    qunsetenv("XDG_CONFIG_HOME");
    {
        TempHome home;
        {
            QtUserSettings fresh;
            // The default-built store starts empty in the new home.
            EXPECT_FALSE(fresh.value(kAppKeyZyr, kSectionModel, "ubc33"));
            saveModelFlags(fresh, {1, 0, 0});
            saveFolders(fresh, {"/x", "unknown", "/y"});
            fresh.sync();
        }
        // The store file TovegZYR250.ini lies in the program home and holds the written flag.
        EXPECT_NE(readFileBytes(home.file("TovegZYR250.ini")).find("bc785d=1"), std::string::npos);
        QtUserSettings again;
        EXPECT_EQ(loadModelFlags(again), (ModelFlags{1, 0, 0}));
        EXPECT_EQ(loadFolders(again).backdir, "/y");
    }
    // The scratch HOME folder is still empty, hidden files included.
    EXPECT_TRUE(QDir(userHome.path())
                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                    .isEmpty());
    qputenv("HOME", oldHome);
    // XDG_CONFIG_HOME is restored only if it had a value before the test.
    if (!oldXdg.isEmpty()) qputenv("XDG_CONFIG_HOME", oldXdg);
}
