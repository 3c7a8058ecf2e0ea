/*
 * Checks the wire-format helpers that turn channels, banks and frequencies into command text,
 * build each command, read replies back into values and decide which reply answers which command.
 * Most tests are tables of input and expected output, run in a loop that streams the input into
 * any failure message. Menu tests flatten key sequences into strings. A captured-reply fixture
 * checks that real reply texts parse to known values.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "link/commands.h"
#include "support/testsupport.h"

using namespace zyr;

// Channels are three digits on the wire, and 1000 wraps to "000". The reverse rejects two digits
// and any non-digit.
TEST(Commands, WireFields) {
    const std::pair<int, const char*> channels[] = {
        {1, "001"}, {100, "100"}, {999, "999"}, {1000, "000"}};
    for (auto [ch, wire] : channels) {
        EXPECT_EQ(wireChannel(ch), wire);
        EXPECT_EQ(channelFromWire(wire), ch);
    }
    EXPECT_FALSE(channelFromWire("01"));
    EXPECT_FALSE(channelFromWire("0a1"));
    // Banks 0..9 are the letters A..J, and 'K' is rejected. Menu digits run 1..9 and then 0, so
    // bank 0 is '1' and bank 9 is '0'.
    EXPECT_EQ(wireBank(0), "A");
    EXPECT_EQ(wireBank(9), "J");
    EXPECT_EQ(bankFromWire('J'), 9);
    EXPECT_FALSE(bankFromWire('K'));
    EXPECT_EQ(menuBankDigit(0), '1');
    EXPECT_EQ(menuBankDigit(9), '0');
}

// Wire frequencies are eight digits, four before the point and four after: "118.5" gives "0118" +
// "5000", and "162.40625" drops its fifth decimal. Empty, non-numeric, negative or
// five-integer-digit text gives all zeros.
TEST(Commands, FrequenciesOnTheWire) {
    const std::pair<const char*, const char*> cases[] = {
        {"0118.5000", "01185000"}, {"118.5", "01185000"},   {"1300", "13000000"},
        {"162.40625", "01624062"}, {"0", "00000000"},       {"", "00000000"},
        {"Empty", "00000000"},     {"12345.6", "00000000"}, {"-5", "00000000"},
    };
    for (auto [text, wire] : cases)
        EXPECT_EQ(wireFrequency(text), wire) << text;
    // tryWireFrequency reports the same out-of-range text as empty instead of as zeros.
    EXPECT_FALSE(tryWireFrequency("12345.6"));
    // Only the first eight characters are read, so trailing flags are ignored. A non-digit or a
    // seven-digit field is refused.
    EXPECT_EQ(frequencyFromWire("01185000"), "0118.5000");
    EXPECT_EQ(frequencyFromWire("01185000 TF"), "0118.5000");
    EXPECT_FALSE(frequencyFromWire("0118A000"));
    EXPECT_FALSE(frequencyFromWire("0118500"));
}

// Each row pairs a built command with its exact text. Those marked * come from builders that
// return an optional, and every one of them is set here.
TEST(Commands, Builders) {
    const std::array<bool, 10> ace{true, false, true, false, true};
    const std::pair<std::string, std::string> cases[] = {
        {cmdSelectChannel(1000), "MA000"},
        {cmdSelectChannel(7), "MA007"},
        {cmdProgramChannel(1000, true, "0462.5625"), "PM000T04625625"},
        {cmdProgramChannel(89, false, "851.1625"), "PM089 08511625"},
        {cmdProgramChannel(5, false, "99999"), "PM005 00000000"},
        {cmdDeleteChannel(1000), "PM000 00000000"},
        {cmdSetMode(1), "RM WFM"},
        {cmdSetMode(3), "RM NFM"},
        {cmdSetDelay(0), "DLF"},
        {cmdSetDelay(4), "DLN +-"},
        {cmdSetDelay(7), "DLN -10"},
        {cmdQueryChannelBeep(1000), "BA C 000"},
        {cmdSetChannelBeep(1000, true), "BAN C 000"},
        {cmdSetChannelBeep(12, false), "BAF C 012"},
        {cmdSetStep(7), "ST AUTO"},
        {cmdSetStep(8), "ST 6.25K"},
        {cmdSetStep(9), "ST 20K"},
        {cmdQueryChannelTag(1000), "TA C 000"},
        {cmdSetChannelTag(1000, "Tower"), "TA C 000 Tower"},
        {cmdSetTone(0), "CS000"},
        {cmdSetTone(12), "CS012"},
        {cmdSetTone(150), "CS001L"},
        {cmdSetTone(291), "CS142L"},
        {cmdSetLockout(true), "LON"},
        {cmdSetAttenuator(false), "ATF"},
        {cmdSetRecord(true), "ARN"},
        {cmdSetBankTag(2, "Police"), "TA B C Police"},
        {cmdQueryPriority(9), "PC J"},
        {cmdSetPriority(0, 7), "PC A7"},
        {cmdQueryTrunkType(1), "TB B"},
        {*cmdSetTrunkType(0, 1), "TR A 2"},
        {*cmdSetTrunkType(0, 2), "TR A 1"},
        {*cmdSetTrunkType(9, 8), "TR J 9"},
        {*cmdSetTrunkType(9, 9), "TR J 8"},
        {cmdSetTrunkBaseOffset(0, true, "0451.0000", "012.50", "380", 1),
         "TR A 4 04510000 0125 380 1"},
        {cmdSetTrunkBaseOffset(0, true, "0", "012.50", "380", 2), "TR A 4 00000000 0000 000 2"},
        {cmdSetTrunkBaseOffset(1, false, "0", "005.00", "010", 3), "TR B 5 00000000 0050 010 3"},
        {cmdTrunkScanOn(3), "TBN D"},
        {cmdTrunkScanOnCompact(3), "TBND"},
        {cmdQueryFleetBlock(0, 3), "FB A 3"},
        {cmdSetFleetBlock(0, 3, "4"), "FB A 3 04"},
        {cmdSetControlChannel(0, 0), "TCF A"},
        {cmdSetControlChannel(0, 3), "TCN A P3"},
        {cmdSetControlChannel(0, 1, false), "TCN A"},
        {cmdSetScanBanks(ace), "SB ACE"},
        {cmdSetSearchBanks({}), "CB "},
        {cmdSetScanLists(ace), "IS ACE"},
        {cmdQueryListTag(0, 1), "TA L A B"},
        {cmdSetListTag(9, 9, "Fire"), "TA L J J Fire"},
        {cmdQueryTrunkId(0, 1, 3), "TG A B3"},
        {cmdSetTrunkId(0, 1, 3, "12345"), "TG A B3 12345"},
        {cmdDeleteTrunkId(2, 0, 0), "TG C A0 0"},
        {cmdTrunkIdBankStart(4), "TG E A0"},
        {cmdQueryIdTag(0, 1, 3), "TA I A B3"},
        {cmdSetIdTag(0, 1, 3, "Dispatch"), "TA I A B3 Dispatch"},
        {cmdQueryIdBeep(0, 1, 3), "BA I A B3"},
        {cmdSetIdBeep(0, 1, 3, true), "BAN I A B3"},
        {cmdQuerySearchLower(0), "LL A"},
        {cmdSetSearchUpper(9, "0174.0000"), "LU01740000 J"},
        {cmdSetSearchTag(9, "Air"), "TA S J Air"},
        {cmdQueryFips(1), "FP 01"},
        {cmdQueryFips(15), "FP 15"},
        {cmdSetFips(1, ""), "FP 01 0"},
        {cmdSetFips(12, "001234"), "FP 12 001234"},
        {cmdTune("102.3"), "RF01023000"},
        {cmdKey(7), "KEY07"},
        {cmdKey(9, true), "KEY09H"},
        {cmdDigitKey(5), "KEY02 5"},
        {cmdLeaveMenu(Family::BC2xx), "KEY07"},
        {cmdLeaveMenu(Family::BC7xx), "KEY09"},
        {cmdQueryDisplay(), "LCD"},
        {cmdQueryDisplay(3), "LCD3"},
    };
    for (const auto& [built, expected] : cases)
        EXPECT_EQ(built, expected);
    // Trunk types 1 and 2 swap to "2" and "1", and 8 and 9 swap to "9" and "8". Types 0, 4 and 5
    // have no command and give an empty optional.
    EXPECT_FALSE(cmdSetTrunkType(0, 0));
    EXPECT_FALSE(cmdSetTrunkType(0, 4));
    EXPECT_FALSE(cmdSetTrunkType(0, 5));
}

// A status reply has a C channel field, an F frequency and letter flags, where N means on and F
// off. Channel 1000 arrives as "C000".
TEST(Commands, ChannelStatus) {
    auto st = parseChannelStatus("C000 F04625625 TN DF LN AF RN NN", 1000);
    ASSERT_TRUE(st);
    EXPECT_EQ(st->channel, 1000);
    EXPECT_EQ(st->frequency, "0462.5625");
    EXPECT_FALSE(st->empty);
    EXPECT_EQ(st->trunk, true);
    EXPECT_EQ(st->delay, false);
    EXPECT_EQ(st->lockout, true);
    EXPECT_EQ(st->attenuator, false);
    EXPECT_EQ(st->record, true);
    // With the trunk flag N, trunkValue is true here.
    EXPECT_EQ(st->trunkValue(), true);

    // An all-zero frequency, or no F field at all, marks the channel empty rather than failing the
    // parse.
    auto empty = parseChannelStatus("C001 F00000000 TF DF LF AF RF NF", 1);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty);
    auto noFreq = parseChannelStatus("C001 TF DF", 1);
    ASSERT_TRUE(noFreq);
    EXPECT_TRUE(noFreq->empty);

    // The reply is refused when its channel is not the one asked for, when its frequency has a
    // non-digit, and when it is a plain refusal.
    EXPECT_FALSE(parseChannelStatus("C002 F01185000 TF", 1)); // another channel
    EXPECT_FALSE(parseChannelStatus("C001 F0118X000 TF", 1)); // malformed frequency
    EXPECT_FALSE(parseChannelStatus("ERR", 1));
}

// Which reply belongs to which command: a query's own marker, "OK" for a command that
// sets something; never a late reply of another command or line noise.
TEST(Commands, ReplyBelongsToItsCommand) {
    // Each row is a command, a received line and whether that line answers it. "RM" is a query and
    // takes "RM NFM". "RM NFM" sets the mode, so it takes "OK" and not an echo of itself. Channel,
    // bank letter and LL versus LU must match, and bytes before "OK" are tolerated.
    const struct {
        const char* cmd;
        const char* line;
        bool belongs;
    } cases[] = {
        {"PC A", "PC A005\r", true},
        {"PC A", "OK\r", false},
        {"PC A", "PC B105\r", false},
        {"MA017", "C017 F01185000 TF\r", true},
        {"MA017", "C016 F01185000 TF\r", false},
        {"MA017", "SI BC250D,0,1\r", false},
        {"SI", "SI BC296D,0000000000,101\r", true},
        {"RM", "RM NFM\r", true},
        {"RM", "OK\r", false},
        {"RM NFM", "OK\r", true},
        {"RM NFM", "RM NFM\r", false},
        {"DL", "DLN+2\r", true},
        {"BA C 001", "BAN C 001\r", true},
        {"BA C 001", "BAF C 002\r", false},
        {"TA C 001", "TA C 001 Fire\r", true},
        {"TA C 001 Fire", "OK\r", true},
        {"TC A", "TCN A P2\r", true},
        {"TC A", "TCF B\r", false},
        {"LL A", "LL01180000 A\r", true},
        {"LL A", "LU01180000 A\r", false},
        {"LL A", "LL01180000 B\r", false},
        {"FP 01", "FIPS 01 012345\r", true},
        {"KEY07", "OK\r", true},
        {"KEY07", "LCD1 [x]\r", false},
        {"LCD2", "LCD2 [ 0406.0000  ][    ]\r", true},
        {"PM001 01185000", "\x93\xa1OK\r", true}, // noise before the reply
        {"PM001 01185000", "C001 F01185000\r", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(replyBelongsTo(c.cmd, c.line), c.belongs) << c.cmd << " <- " << c.line;
    // Only a line that is wholly ERR or NG is a refusal; ERR inside a tag reply is not.
    EXPECT_TRUE(isRefusalLine("ERR\r"));
    EXPECT_TRUE(isRefusalLine("NG\r"));
    EXPECT_FALSE(isRefusalLine("TA C 001 ERR\r"));
}

// Mode, delay, step and tone replies map to the code numbers the builders use. Delay codes run
// 0..7 over DLF and the seven DLN values, with or without the blank.
TEST(Commands, FieldParsers) {
    const std::pair<const char*, std::optional<int>> modes[] = {
        {"RM FM", 0}, {"RM WFM", 1}, {"RM AM", 2}, {"RM NFM", 3}, {"RM XX", {}}, {"ERR", {}}};
    for (auto [r, v] : modes)
        EXPECT_EQ(parseMode(r), v) << r;

    const std::pair<const char*, std::optional<int>> delays[] = {
        {"DLF", 0},
        {"DLN +1", 1},
        {"DLN +2", 2},
        {"DLN +4", 3},
        {"DLN +-", 4},
        {"DLN -2", 5},
        {"DLN -5", 6},
        {"DLN -10", 7},
        {"DLN", {}},
        {"ERR", {}},
        // written without the blank, as some receivers do
        {"DLN+2", 2},
        {"DLN-10", 7},
        {"DLN+-", 4},
        {"DLN+", {}}};
    for (auto [r, v] : delays)
        EXPECT_EQ(parseDelay(r), v) << r;

    const std::pair<const char*, std::optional<int>> steps[] = {
        {"ST 5K", 0},    {"ST 7.5K", 1}, {"ST 10K", 2},  {"ST 12.5K", 3},
        {"ST 25K", 4},   {"ST 50K", 5},  {"ST 100K", 6}, {"ST AUTO", 7},
        {"ST 6.25K", 8}, {"ST 20K", 9},  {"ST ??", {}},  {"ERR", {}}};
    for (auto [r, v] : steps)
        EXPECT_EQ(parseStep(r), v) << r;

    // A tone is three digits with an optional L. Fewer digits or letters give an empty optional.
    const std::pair<const char*, std::optional<std::string>> tones[] = {
        {"CS000", "000"}, {"CS012", "012"}, {"CS001L", "001L"}, {"CS1", {}}, {"CSABC", {}}};
    for (auto [r, v] : tones)
        EXPECT_EQ(parseTone(r), v) << r;

    EXPECT_EQ(parseBeep("BAN C 001"), true);
    EXPECT_EQ(parseBeep("BAF C 001"), false);
    EXPECT_FALSE(parseBeep("ERR"));
    EXPECT_EQ(parseAttenuator("ATN"), true);
    // Quote marks become blanks and trailing blanks are cut, so "Say \"hi\"  " becomes "Say  hi".
    // A tag reply with no text gives an empty tag.
    EXPECT_EQ(parseChannelTag("TA C 001 Say \"hi\"  "), "Say  hi");
    EXPECT_EQ(parseChannelTag("TA C 001"), "");
    EXPECT_FALSE(parseChannelTag("ERR"));
    EXPECT_EQ(parseControlChannel("TCF A"), 0);
    EXPECT_EQ(parseControlChannel("TCN A P3"), 3);
    // TCN without a P field counts as control channel 1.
    EXPECT_EQ(parseControlChannel("TCN A"), 1);
    EXPECT_FALSE(parseControlChannel("ERR"));
    EXPECT_EQ(parseFleetBlock("FB A 3 04"), "04");
    EXPECT_FALSE(parseFleetBlock("FB A 3"));
    // The search limit must carry the asked prefix; an LU reply is refused for LL.
    EXPECT_EQ(parseSearchLimit("LL01185000 A", "LL"), "0118.5000");
    EXPECT_FALSE(parseSearchLimit("LU01185000 A", "LL"));
    EXPECT_EQ(parseFips("FIPS 01 012345"), "012345");
    EXPECT_EQ(parseOperatingMode("MD01"), "01");
    // Any MD code outside those accepted, and NG, read as "Menu".
    EXPECT_EQ(parseOperatingMode("MD22"), "Menu");
    EXPECT_EQ(parseOperatingMode("NG"), "Menu");
    // Letters after the prefix set the matching bank flags (A is 0, J is 9). A reply with another
    // prefix is refused.
    auto letters = parseBankLetters("SB ACJ", "SB");
    ASSERT_TRUE(letters);
    EXPECT_TRUE((*letters)[0] && (*letters)[2] && (*letters)[9] && !(*letters)[1]);
    EXPECT_FALSE(parseBankLetters("CB A", "SB"));
}

TEST(Commands, CollectedTextFields) {
    // Bank tags, trunk types and IDs are cut out of the replies of several requests at once.
    const std::string tags = "TA B A Police  \rTA B B \rTA B J ABCDEFGHIJKLMNOPQRS";
    // Each bank's tag is found by its own "TA B <letter>" marker in the joined buffer. Trailing
    // blanks are cut, and a tag with no CR within 16 characters keeps 16.
    EXPECT_EQ(parseBankTag(tags, 0), "Police");
    EXPECT_EQ(parseBankTag(tags, 1), "");
    EXPECT_EQ(parseBankTag(tags, 9), "ABCDEFGHIJKLMNOP"); // no CR within 16: keeps 16
    // Bank C has no reply in the buffer, so nothing is returned.
    EXPECT_FALSE(parseBankTag(tags, 2));

    const std::string types = "TB A \rTB B E2-800\rTB C EDCS NARROW\rTB D CONV?\r";
    // A blank type text is type 0. An unknown text such as "CONV?" gives no type, while each known
    // name maps to 1..9.
    EXPECT_EQ(trunkTypeFromText(*parseTrunkTypeText(types, 0)), 0);
    EXPECT_EQ(trunkTypeFromText(*parseTrunkTypeText(types, 1)), 1);
    EXPECT_EQ(trunkTypeFromText(*parseTrunkTypeText(types, 2)), 7);
    EXPECT_FALSE(trunkTypeFromText(*parseTrunkTypeText(types, 3)));
    const std::pair<const char*, int> typeTexts[] = {
        {"E2-800", 1},    {"TYPE I", 2},      {"E2-900", 3}, {"E2-UHF", 4},   {"E2-VHF", 5},
        {"EDCS WIDE", 6}, {"EDCS NARROW", 7}, {"LTR", 8},    {"EDCS SCAT", 9}};
    for (auto [t, type] : typeTexts)
        EXPECT_EQ(trunkTypeFromText(t), type) << t;

    const std::string ids = "TG A A1 12345 \rTG A A2 ------\rTG A A3 02-105\r";
    // An ID of dashes reads as empty. Each ID stops at the CR, so "77" never takes in the next
    // request's line.
    EXPECT_EQ(parseTrunkId(ids, 0, 0, 1), "12345");
    EXPECT_EQ(parseTrunkId(ids, 0, 0, 2), "");
    EXPECT_EQ(parseTrunkId(ids, 0, 0, 3), "02-105");
    EXPECT_EQ(parseTrunkId("TG A A4 77\rTG A A5 1", 0, 0, 4),
              "77"); // never runs into the next line
    EXPECT_FALSE(parseTrunkId(ids, 0, 1, 1));

    // A blank list tag reads as "-" and a blank ID tag as "--".
    EXPECT_EQ(parseListTag("TA L A B \r", 0, 1), "-");
    EXPECT_EQ(parseListTag("TA L J J Fire\r", 9, 9), "Fire");
    EXPECT_EQ(parseIdTag("TA I A B3 \r", 0, 1, 3), "--");
    EXPECT_EQ(parseIdTag("TA I A B3 Dispatch\r", 0, 1, 3), "Dispatch");
    EXPECT_TRUE(parseIdBeep("BAN I A B3"));
    EXPECT_FALSE(parseIdBeep("ERR"));

    // The three digits are a wire channel, so "000" is 1000. The bank letter must match, and a
    // reply without digits is refused.
    EXPECT_EQ(parsePriority("PC A001", 0), 1);
    EXPECT_EQ(parsePriority("PC J000", 9), 1000);
    EXPECT_FALSE(parsePriority("PC B001", 0));
    EXPECT_FALSE(parsePriority("PC A", 0));
}

TEST(Commands, Identification) {
    // The model comes from the name after "SI". UBC3300XLT maps to UBC3300, and an unknown name or
    // an empty reply gives none.
    const std::pair<const char*, std::optional<ReceiverModel>> cases[] = {
        {"SI BC250D,0000000000,104", ReceiverModel::BC250D},
        {"SI BC785D,0000000000,104", ReceiverModel::BC785D},
        {"SI BC296D,0000000000,101", ReceiverModel::BC296D},
        {"SI BC796D,0000000000,101", ReceiverModel::BC796D},
        {"SI UBC3300XLT,0000000000,100", ReceiverModel::UBC3300},
        {"SI BC780XLT", std::nullopt},
        {"", std::nullopt}};
    for (auto [r, m] : cases) {
        EXPECT_EQ(parseModelInfo(r), m) << r;
        EXPECT_EQ(detectModel(r, 19200), m) << r;
    }
    // detectModel also weighs the line speed: BC250D is refused at 38400, while BC796D is accepted
    // at 57600.
    EXPECT_EQ(detectModel("SI BC250D,0000000000,104", 38400), std::nullopt);
    EXPECT_EQ(detectModel("SI BC796D,0000000000,101", 57600), ReceiverModel::BC796D);
    EXPECT_EQ(familyOf(ReceiverModel::UBC3300), Family::BC2xx);
    EXPECT_EQ(familyOf(ReceiverModel::BC796D), Family::BC7xx);
}

TEST(Commands, DisplayLines) {
    // Each display line is "LCD<n> [text][attributes]", with both fields padded to 16 characters.
    const std::string l1 = formatLcdLine(1, "SYSTEM OPTION", "");
    EXPECT_EQ(l1, "LCD1 [SYSTEM OPTION   ][                ]");
    const std::string all = l1 + "\r" + formatLcdLine(3, "2:OFF", "****************") + "\r";
    // Parsed lines sit at index n-1. A missing line, or one with a short field such as "LCD4
    // [short]", stays empty.
    auto lines = parseLcd(all);
    ASSERT_TRUE(lines[0]);
    EXPECT_EQ(lines[0]->text, "SYSTEM OPTION   ");
    EXPECT_FALSE(lines[1]);
    ASSERT_TRUE(lines[2]);
    EXPECT_EQ(lines[2]->attributes, std::string(16, '*'));
    EXPECT_FALSE(parseLcd("LCD4 [short]")[3]);
    // An option counts as selected when its padded text is followed by the start of a row of
    // asterisk attributes. A blank attribute field is never selected.
    EXPECT_TRUE(menuOptionSelected(all, "2:OFF"));
    EXPECT_EQ(menuOptionMarker("2:OFF"), "[2:OFF           ][*****");
    EXPECT_FALSE(menuOptionSelected(all, "1:ON"));
    EXPECT_TRUE(menuPrefixSelected(all, "[2:OFF"));
    EXPECT_FALSE(menuPrefixSelected(l1, "[SYSTEM"));
}

namespace {
// Flattens menu actions to text: sends as the command, flushes as "<flush>" and reads as "<read
// keepFrom>". Any other kind is left out.
std::vector<std::string> sent(const std::vector<MenuAction>& actions) {
    std::vector<std::string> out;
    for (const auto& a : actions) {
        if (a.kind == MenuAction::Kind::Send) out.push_back(a.command);
        if (a.kind == MenuAction::Kind::Flush) out.push_back("<flush>");
        if (a.kind == MenuAction::Kind::Read) out.push_back("<read " + a.keepFrom + ">");
    }
    return out;
}
} // namespace

// A probe leaves any menu, enters it, keys each path digit, flushes, asks for one display line,
// reads from that line's marker and leaves again. The leave key is KEY07 on BC2xx and KEY09 on
// BC7xx.
TEST(Commands, MenuPrimitives) {
    using V = std::vector<std::string>;
    EXPECT_EQ(sent(menuProbe(Family::BC2xx, {2, 2, 3, 9}, MenuLine::Line3)),
              (V{"KEY07", "KEY11", "KEY02 2", "KEY02 2", "KEY02 3", "KEY02 9", "<flush>", "LCD3",
                 "<read LCD3 [>", "KEY07"}));
    EXPECT_EQ(
        sent(menuSet(Family::BC7xx, {2, 2, 0, 4}, 5)),
        (V{"KEY09", "KEY11", "KEY02 2", "KEY02 2", "KEY02 0", "KEY02 4", "KEY02 5", "KEY09"}));
    EXPECT_EQ(sent(steppingProbe(9, 2, MenuLine::Line4)),
              (V{"KEY09", "KEY11", "KEY02 2", "KEY02 2", "KEY02 0", "KEY07", "KEY07", "KEY04",
                 "<flush>", "LCD4", "<read LCD4 [>", "KEY09"}));
    // The bank probe keys bank 9 as digit 0, as menuBankDigit does. It pauses 200 ms on its first
    // action and keeps 180 characters on its read.
    auto probe = bankMenuProbe(Family::BC2xx, 9, 2);
    EXPECT_EQ(sent(probe), (V{"KEY07", "KEY09H", "KEY02 0", "KEY02 2", "<flush>", "LCD",
                              "<read LCD1 [>", "KEY07"}));
    EXPECT_EQ(probe[0].pauseMs, 200);
    EXPECT_EQ(probe[6].keepLength, 180);
    EXPECT_EQ(sent(bankMenuSet(Family::BC7xx, 0, 3, 4)),
              (V{"KEY09", "KEY09H", "KEY02 1", "KEY02 3", "KEY02 4", "KEY09"}));
    EXPECT_EQ(menuSet(Family::BC2xx, {3, 2, 0, 0}, 1)[0].pauseMs, kLinkDelay);

    MenuAction read = probe[6];
    // menuKeep takes keepLength characters from the marker onward, so 200 characters after "LCD1
    // [" give 180. Text without the marker gives an empty string.
    const std::string buffer = "OK\rLCD1 [" + std::string(200, 'x');
    EXPECT_EQ(menuKeep(buffer, read).size(), 180u);
    EXPECT_EQ(menuKeep("nothing", read), "");
}

// Replies captured from real receivers (or quoted from their documentation) must parse.
TEST(Commands, CapturedWireVectors) {
    // Fixture rows are tab-separated. Column 2 is the request and column 3 the reply, with "\r"
    // written as an escape, and a final CR is dropped from each.
    std::ifstream in(test::projectFixturePath("link/wire_vectors.tsv"));
    ASSERT_TRUE(in) << "fixture missing";
    auto unescape = [](std::string s) {
        for (std::size_t at; (at = s.find("\\r")) != std::string::npos;)
            s.replace(at, 2, "\r");
        if (!s.empty() && s.back() == '\r') s.pop_back();
        return s;
    };
    int checked = 0;
    std::string row;
    while (std::getline(in, row)) {
        // Blank rows and rows starting with '#' are comments.
        if (row.empty() || row[0] == '#') continue;
        std::vector<std::string> col;
        std::stringstream ss(row);
        for (std::string c; std::getline(ss, c, '\t');)
            col.push_back(c);
        ASSERT_GE(col.size(), 4u) << row;
        const std::string request = unescape(col[2]);
        const std::string reply = unescape(col[3]);
        SCOPED_TRACE(request + " -> " + reply);
        if (request == "SI") {
            EXPECT_EQ(parseModelInfo(reply), ReceiverModel::BC250D);
        } else if (request == "PM001") {
            auto st = parseChannelStatus(reply, 1);
            ASSERT_TRUE(st);
            EXPECT_EQ(st->frequency, "0118.3500");
            EXPECT_EQ(st->trunk, false);
            EXPECT_EQ(st->delay, true);
            EXPECT_EQ(st->lockout, false);
            EXPECT_EQ(st->n, std::nullopt); // that receiver puts a tone index there
            EXPECT_EQ(st->trunkValue(), false);
        } else if (request == "PM000") {
            EXPECT_TRUE(isRefusal(reply));
            EXPECT_FALSE(parseChannelStatus(reply, 1000));
        } else if (request == "RF") {
            EXPECT_EQ(parseAck(reply), false);
        } else if (request == "SG") {
            EXPECT_TRUE(parseSignal(reply));
        } else if (request == "TA C 001") {
            EXPECT_EQ(cmdQueryChannelTag(1), request);
            EXPECT_EQ(parseChannelTag(reply), "My Alpha Tag");
        } else if (request == "PM089 08511625") {
            EXPECT_EQ(cmdProgramChannel(89, false, "851.1625"), request);
            EXPECT_EQ(parseAck(reply), true);
        } else if (request == "RF01023000") {
            EXPECT_EQ(cmdTune("102.3"), request);
        } else if (request == "TA B A") {
            EXPECT_EQ(parseBankTag(reply, 0), "<bank tag>");
        } else if (request == "TA L A B") {
            EXPECT_EQ(cmdQueryListTag(0, 1), request);
            EXPECT_EQ(parseListTag(reply, 0, 1), "<list tag>");
        } else if (request == "TA B A POLICE") {
            EXPECT_EQ(cmdSetBankTag(0, "POLICE"), request);
            EXPECT_EQ(parseAck(reply), true);
        } else {
            // Requests without a case are skipped and not counted.
            continue;
        }
        ++checked;
    }
    // At least ten rows must have matched a known request.
    EXPECT_GE(checked, 10);
    // The number after S is the signal value, so "S159 F01277500" gives 159.
    EXPECT_EQ(parseSignal("S159 F01277500"), 159);
}
