/*
 * These tests cover the simulated receiver and the port that carries it. SimReceiver::handleLine
 * takes one command and returns its reply, so tests set values and query them back for each model,
 * walk menus built by menuSet and menuProbe, check refusals, keyed entry and the LCD, and save and
 * load state. SimPort shares a SimReceiver and a VirtualClock. Written commands are answered after
 * latency plus per-byte line time and delivered through the receive handler only as the clock
 * advances, with injectable faults. makeSimPort builds a port from a "sim:" device name.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "link/commands.h"
#include "platform/virtualclock.h"
#include "sim/simport.h"
#include "support/testsupport.h"

using namespace zyr;

namespace {

// These five models are the parameters of every SimModel test, and each instance is named by
// modelName.
constexpr ReceiverModel kModels[] = {ReceiverModel::BC250D, ReceiverModel::BC785D,
                                     ReceiverModel::BC296D, ReceiverModel::BC796D,
                                     ReceiverModel::UBC3300};

// Runs a menu walk against the receiver the way the link does: sends, flushes, reads.
std::string runWalk(SimReceiver& rx, const std::vector<MenuAction>& actions) {
    // Each Send adds the reply plus a CR to the buffer, much as it would arrive on the line. Flush
    // empties the buffer, and Read keeps what menuKeep cuts from it for that action. Only the last
    // Read is returned, so a walk with no Read returns an empty string.
    std::string buffer, kept;
    for (const auto& a : actions) {
        switch (a.kind) {
        case MenuAction::Kind::Send:
            buffer += rx.handleLine(a.command) + "\r";
            break;
        case MenuAction::Kind::Flush:
            buffer.clear();
            break;
        case MenuAction::Kind::Read:
            kept = menuKeep(buffer, a);
            break;
        }
    }
    return kept;
}

} // namespace

class SimModel : public ::testing::TestWithParam<ReceiverModel> {};

// Each write must be answered "OK", except the MA writes, and its query must then give the exact
// reply. The order matters because the MA000 queries show channel 0 as changed by the earlier PM,
// LON and ARN writes. For example, after PM000T04625625 the channel shows F04625625 with TN and
// NN.
TEST_P(SimModel, SetThenQueryRoundTrip) {
    SimReceiver rx(GetParam());
    const bool bc7 = familyOf(GetParam()) == Family::BC7xx;
    // {write, query, exact reply}
    const std::tuple<std::string, std::string, std::string> cases[] = {
        {"MA000", "MA", "C000 F00000000 TF DF LF AF RF NF"},
        {"PM000T04625625", "MA000", "C000 F04625625 TN DF LF AF RF NN"},
        {"RM NFM", "RM", "RM NFM"},
        {"ST 12.5K", "ST", "ST 12.5K"},
        {"DLN -10", "DL", bc7 ? "DLN -10" : "DLN +2"},
        {"BAN C 000", "BA C 000", "BAN C 000"},
        {"TA C 000 Tower 1", "TA C 000", "TA C 000 Tower 1"},
        {"CS001L", "CS", "CS001L"},
        {"LON", "MA000", "C000 F04625625 TN DN LN AF RF NN"},
        {"ATN", "AT", "ATN"},
        {"ARN", "MA000", "C000 F04625625 TN DN LN AN RN NN"},
        {"TA B J Fire Dept", "TA B J", "TA B J Fire Dept"},
        {"PC J1000", "PC J", "PC J000"},
        {"PC A007", "PC A", "PC A007"},
        {"TR A 1", "TB A", "TB A TYPE I"},
        {"TR B 4 04510000 0125 380 1", "TB B", "TB B E2-UHF"},
        {"TR C 8", "TB C", "TB C EDCS SCAT"},
        {"FB A 3 04", "FB A 3", "FB A 3 04"},
        {"TCN A P3", "TC A", "TCN A P3"},
        {"TCF A", "TC A", "TCF A"},
        {"TA L A B Fire", "TA L A B", "TA L A B Fire"},
        {"TG A B3 12345", "TG A B3", "TG A B3 12345 "},
        {"TG A B3 0", "TG A B3", "TG A B3 ------"},
        {"TA I A B4 Dispatch", "TA I A B4", "TA I A B4 Dispatch"},
        {"BAN I A B4", "BA I A B4", "BAN I A B4"},
        {"LL01185000 A", "LL A", "LL01185000 A"},
        {"LU01370000 J", "LU J", "LU01370000 J"},
        {"TA S J Air", "TA S J", "TA S J Air"},
        {"SB ACE", "SB", "SB ACE"},
        {"CB ", "CB", "CB "},
        {"IS J", "IS", "IS J"},
        {"FP 01 1234", "FP 01", "FIPS 01 001234"},
        {"FP 01 0", "FP 01", "FIPS 01 ------"},
    };
    for (const auto& [write, query, reply] : cases) {
        SCOPED_TRACE(write);
        const std::string ack = rx.handleLine(write);
        EXPECT_TRUE(ack == "OK" || write.substr(0, 2) == "MA") << ack;
        EXPECT_EQ(rx.handleLine(query), reply);
    }
    // And the link's parsers read the sim's replies back.
    EXPECT_EQ(parseChannelStatus(rx.handleLine("MA000"), 1000)->frequency, "0462.5625");
    EXPECT_EQ(parseDelay(rx.handleLine("DL")), bc7 ? 7 : 2);
    EXPECT_EQ(parseTone(rx.handleLine("CS")), "001L");
    EXPECT_EQ(parsePriority(rx.handleLine("PC J"), 9), 1000);
    EXPECT_EQ(trunkTypeFromText(*parseTrunkTypeText(rx.handleLine("TB A"), 0)), 2);
    EXPECT_EQ(parseModelInfo(rx.handleLine("SI")), GetParam());
}

TEST_P(SimModel, MenuSetThenProbe) {
    SimReceiver rx(GetParam());
    const Family f = familyOf(GetParam());
    const bool bc7 = f == Family::BC7xx;
    // OFF/ON/ONLY of bank 3: item 8 on the BC2xx family, item 9 on the BC7xx family.
    const int item = bc7 ? 9 : 8;
    runWalk(rx, menuSet(f, {2, 2, 3, item}, 3));
    EXPECT_TRUE(
        menuOptionSelected(runWalk(rx, menuProbe(f, {2, 2, 3, item}, MenuLine::All)), "3:ONLY"));
    EXPECT_FALSE(
        menuOptionSelected(runWalk(rx, menuProbe(f, {2, 2, 4, item}, MenuLine::All)), "3:ONLY"));
    // A line-3 probe of an on/off item.
    runWalk(rx, menuSet(f, {2, 2, 1, 8}, 2));
    EXPECT_FALSE(
        menuPrefixSelected(runWalk(rx, menuProbe(f, {2, 2, 1, 8}, MenuLine::Line3)), "[1:ON"));
    runWalk(rx, menuSet(f, {2, 2, 1, 8}, 1));
    EXPECT_TRUE(
        menuPrefixSelected(runWalk(rx, menuProbe(f, {2, 2, 1, 8}, MenuLine::Line3)), "[1:ON"));

    // Search bank: tag through the tag command, mode and step through the bank menu.
    rx.handleLine("TA S B Airband");
    const std::string tagText = runWalk(rx, bankMenuProbe(f, 1, 4));
    ASSERT_NE(tagText.find("LCD3 ["), std::string::npos);
    // The tag field on LCD3 begins six characters after "LCD3 [" and is padded with blanks to 16
    // characters.
    EXPECT_EQ(tagText.substr(tagText.find("LCD3 [") + 6, 16), "Airband         ");
    runWalk(rx, bankMenuSet(f, 1, 3, 1));
    EXPECT_TRUE(menuOptionSelected(runWalk(rx, bankMenuProbe(f, 1, 3)), "1:AM"));
    runWalk(rx, bankMenuSet(f, 1, 2, 2));
    const std::string step = runWalk(rx, bankMenuProbe(f, 1, 2));
    // Which option 2 is offered for the step depends on hasStep625 for the model.
    EXPECT_TRUE(menuOptionSelected(step, hasStep625(GetParam()) ? "2:6.25KHz" : "2:7.5KHz"));
    EXPECT_EQ(rx.handleLine("MD"), "MD01"); // every walk leaves the menu
}

INSTANTIATE_TEST_SUITE_P(AllModels, SimModel, ::testing::ValuesIn(kModels),
                         [](const auto& p) { return modelName(p.param); });

// Every command listed is refused on BC250D. Step support differs by model: 6.25K is refused on
// BC250D but accepted on BC296D, and 20K is refused on BC296D but accepted on UBC3300. An empty
// line gives an empty reply.
TEST(Sim, RefusalsAndFamilyDifferences) {
    SimReceiver bc250(ReceiverModel::BC250D);
    SimReceiver bc296(ReceiverModel::BC296D);
    SimReceiver ubc(ReceiverModel::UBC3300);
    const char* const refused[] = {
        "XYZ",    "TG A Q0", "TA L A 0", "PM001 0118500", "PM001 00100000", "PC A150", "CS143",
        "CS000L", "TR A 4",  "RM XM",    "SB AK",         "KEY99",          "FP 16"};
    for (const char* r : refused)
        EXPECT_EQ(bc250.handleLine(r), "ERR") << r;
    EXPECT_EQ(bc250.handleLine("ST 6.25K"), "ERR");
    EXPECT_EQ(bc296.handleLine("ST 6.25K"), "OK");
    EXPECT_EQ(bc296.handleLine("ST 20K"), "ERR");
    EXPECT_EQ(ubc.handleLine("ST 20K"), "OK");
    EXPECT_EQ(bc250.handleLine(""), "");
    EXPECT_FALSE(bc250.supportsBaud(38400));
    EXPECT_TRUE(bc296.supportsBaud(57600));
    EXPECT_FALSE(ubc.supportsBaud(57600));
}

TEST(Sim, DisplayAndKeyedEntry) {
    SimReceiver rx(ReceiverModel::BC785D);
    rx.handleLine("MA005");
    // 0025.0000 keyed: 2, 5, point, no decimals, E, E, CH/FREQ.
    for (const char* k : {"KEY02 2", "KEY02 5", "KEY03", "KEY04", "KEY04", "KEY14"})
        EXPECT_EQ(rx.handleLine(k), "OK");
    // The keyed digits land in channel 5, the channel selected by MA005, stored as eight digits
    // without the point.
    EXPECT_EQ(rx.channel(5).frequency, "00250000");
    rx.handleLine("TA C 005 Ch five");
    const std::string lcd = rx.handleLine("LCD");
    // The LCD reply has four lines separated by three CRs, and each must parse.
    EXPECT_EQ(std::count(lcd.begin(), lcd.end(), '\r'), 3);
    auto lines = parseLcd(lcd);
    for (const auto& l : lines)
        ASSERT_TRUE(l);
    EXPECT_EQ(lines[0]->text.substr(10, 4), "   5");
    EXPECT_EQ(lines[1]->text.substr(0, 9), "0025.0000");
    EXPECT_EQ(lines[2]->text.substr(6, 2), " 1");
    EXPECT_EQ(lines[3]->text, "Ch five         ");
    // LCD4 alone returns the same text that formatLcdLine(4, tag, "") builds.
    EXPECT_EQ(rx.handleLine("LCD4"), formatLcdLine(4, "Ch five", ""));
    rx.handleLine("KEY11");
    rx.handleLine("KEY02 3");
    // After these two keys the mode becomes MD22, and the top line reads "SYSTEM OPTION".
    EXPECT_EQ(rx.handleLine("MD"), "MD22");
    EXPECT_EQ(parseLcd(rx.handleLine("LCD"))[0]->text, "SYSTEM OPTION   ");
}

// TR B 4 stores a base, step and offset for bank B. The key walk then reaches a screen where each
// KEY04 moves to the next field on LCD2: the base shows as 0451.0000, the step as 012.50, and the
// offset as 380 at column 4.
TEST(Sim, BaseOffsetWalk) {
    SimReceiver rx(ReceiverModel::BC250D);
    rx.handleLine("TR B 4 04510000 0125 380 1");
    for (const char* k :
         {"KEY07", "KEY11", "KEY02 2", "KEY02 2", "KEY02 2", "KEY04", "KEY04", "KEY04", "KEY04"})
        rx.handleLine(k);
    // The helper fetches LCD2 afresh on each call and returns n characters starting 'from' past
    // the "LCD2 [" marker.
    auto field = [&](std::size_t from, std::size_t n) {
        const std::string l = rx.handleLine("LCD2");
        return l.substr(l.find("LCD2 [") + 6 + from, n);
    };
    EXPECT_EQ(field(0, 9), "0451.0000");
    rx.handleLine("KEY04");
    EXPECT_EQ(field(0, 6), "012.50");
    rx.handleLine("KEY04");
    EXPECT_EQ(field(4, 3), "380");
    rx.handleLine("KEY04");
    rx.handleLine("KEY04");
    EXPECT_EQ(field(0, 9), "0000.0000"); // row 2 unset
}

// State written by saveState and read by loadState must give identical stateText. Channel 1000
// holds what the commands addressed as 000 set, and the tab in "Last\tone" comes back as a blank.
TEST(Sim, StateSurvivesSaveAndLoad) {
    test::TempHome home;
    SimReceiver rx(ReceiverModel::BC796D);
    for (const char* c : {"TA C 000 Last\tone", "TA B C Bank C", "TR C 6", "TG C D5 02-105",
                          "TA I C D5 Fleet", "LL01080000 B", "SB BD", "FP 03 42", "KEY11",
                          "KEY02 2", "KEY02 2", "KEY02 3", "KEY02 0", "KEY02 2"})
        rx.handleLine(c);
    rx.handleLine("PM000T08511625");
    const std::string path = home.file("sim.state").string();
    ASSERT_TRUE(rx.saveState(path));

    SimReceiver back(ReceiverModel::BC796D);
    ASSERT_TRUE(back.loadState(path));
    EXPECT_EQ(back.stateText(), rx.stateText());
    EXPECT_EQ(back.channel(1000).frequency, "08511625");
    EXPECT_EQ(back.channel(1000).tag, "Last one");
    EXPECT_EQ(back.bank(2).ids[3][5].id, "02-105");
    EXPECT_EQ(back.menuValue("F2230"), 2);

    // A state file with an unparseable frequency, or a missing file, makes loadState return false.
    // Either way, the bank tag set earlier is left as it was.
    test::writeFileBytes(home.file("bad.state"), "ZYR250-SIM\t1\tBC796D\nC\t5\tnot-a-frequency\n");
    SimReceiver untouched(ReceiverModel::BC796D);
    untouched.handleLine("TA B A Keep");
    EXPECT_FALSE(untouched.loadState(home.file("bad.state").string()));
    EXPECT_FALSE(untouched.loadState(home.file("missing.state").string()));
    EXPECT_EQ(untouched.bank(0).tag, "Keep");
}

// ---- the port ------------------------------------------------------------------------------

struct PortFixture : ::testing::Test {
    VirtualClock clock;
    // The receiver is shared with the port, so tests can inspect its state directly after commands
    // sent over the line.
    std::shared_ptr<SimReceiver> rx = std::make_shared<SimReceiver>(ReceiverModel::BC250D);
    SimPort port{rx, clock};
    std::vector<std::string> reads;
    void SetUp() override {
        // Each delivery is drained into its own entry, so reads.size() counts deliveries, not
        // replies.
        port.setReceiveHandler([this] { reads.push_back(port.readAll()); });
    }
    std::string joined() const {
        std::string s;
        for (const auto& r : reads)
            s += r;
        return s;
    }
};

TEST_F(PortFixture, ReplyArrivesAfterLatencyAndLineTime) {
    ASSERT_EQ(port.open("sim:BC250D", 9600), PortError::None);
    port.setLatencyMs(5);
    ASSERT_EQ(port.write("SI\r\n"), PortError::None);
    // 9600 baud: 1042 us a byte. 3 bytes up to the CR, 5 ms, then 25 bytes out:
    // 3 * 1042 + 5000 + 25 * 1042 = 34176 us -> due at 35 ms.
    clock.advance(34);
    // One millisecond before the due time nothing has arrived. written() keeps the bytes exactly
    // as sent, LF included.
    EXPECT_TRUE(reads.empty());
    clock.advance(1);
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0], "SI BC250D,0000000000,104\r");
    EXPECT_EQ(port.written(), "SI\r\n");
}

TEST_F(PortFixture, RepliesQueueBehindEachOtherAndCrAloneEndsALine) {
    port.open("x", 19200);
    // A bare CR ends the first command, and the two replies arrive one after the other as separate
    // deliveries.
    port.write("SQ\rVR\r\n");
    clock.advance(1000);
    EXPECT_EQ(joined(), "-\rVR1.04\r");
    EXPECT_EQ(reads.size(), 2u);
}

TEST_F(PortFixture, Faults) {
    port.open("x", 19200);
    // With loseReplies = 1 only the next reply is dropped, and the following SI is answered
    // normally.
    port.faults().loseReplies = 1;
    port.write("SI\r\n");
    clock.advance(1000);
    EXPECT_TRUE(reads.empty());
    port.write("SI\r\n");
    clock.advance(1000);
    EXPECT_EQ(joined(), "SI BC250D,0000000000,104\r");

    reads.clear();
    port.faults().splitReplies = 1;
    // splitParts = 3 delivers the one reply in three pieces, which together make the complete
    // text.
    port.faults().splitParts = 3;
    port.write("SI\r\n");
    clock.advance(1000);
    EXPECT_EQ(reads.size(), 3u);
    EXPECT_EQ(joined(), "SI BC250D,0000000000,104\r");

    reads.clear();
    port.faults().errorReplies = 1;
    port.write("TA B A X\r\n");
    clock.advance(1000);
    EXPECT_EQ(joined(), "ERR\r");
    EXPECT_EQ(rx->bank(0).tag, "X"); // the command still acted

    reads.clear();
    // A garbage reply still ends with a single CR, but its text carries no model name.
    port.faults().garbageReplies = 1;
    port.write("SI\r\n");
    clock.advance(1000);
    const std::string g = joined();
    ASSERT_FALSE(g.empty());
    EXPECT_EQ(g.find('\r'), g.size() - 1);
    EXPECT_EQ(g.find("BC250D"), std::string::npos);

    reads.clear();
    // While silent, the command gets no answer and does not act, so the tag stays "X". Clearing
    // silent restores normal replies.
    port.faults().silent = true;
    port.write("TA B A Y\r\n");
    clock.advance(1000);
    EXPECT_TRUE(reads.empty());
    EXPECT_EQ(rx->bank(0).tag, "X");
    port.faults().silent = false;
    port.write("SI\r\n");
    clock.advance(1000);
    EXPECT_EQ(joined(), "SI BC250D,0000000000,104\r");
}

TEST_F(PortFixture, OpenCloseAndSpeed) {
    EXPECT_EQ(port.write("SI\r\n"), PortError::NotOpen);
    // The open at 57600 succeeds, but the BC250D then never answers. A second open without a close
    // returns AlreadyOpen.
    ASSERT_EQ(port.open("x", 57600), PortError::None); // a BC250D cannot run at 57600
    EXPECT_EQ(port.open("x", 57600), PortError::AlreadyOpen);
    port.write("SI\r\n");
    clock.advance(1000);
    EXPECT_TRUE(reads.empty());
    port.close();
    ASSERT_EQ(port.open("x", 19200), PortError::None);
    port.write("SI\r\n");
    port.close(); // a reply under way is dropped with the line
    clock.advance(1000);
    EXPECT_TRUE(reads.empty());
}

// Only "sim:" names of known models produce a port, so an unknown model and a real device path
// give none. The BC796D port answers at 57600 within 100 ms of the write.
TEST(SimFactory, DeviceNames) {
    VirtualClock clock;
    EXPECT_TRUE(makeSimPort("sim:BC296D", clock));
    EXPECT_TRUE(makeSimPort("sim:UBC3300", clock));
    EXPECT_FALSE(makeSimPort("sim:BC999", clock));
    EXPECT_FALSE(makeSimPort("/dev/ttyUSB0", clock));
    EXPECT_EQ(simDeviceModel("sim:BC785D"), ReceiverModel::BC785D);

    auto port = makeSimPort("sim:BC796D", clock);
    std::string got;
    port->setReceiveHandler([&] { got += port->readAll(); });
    port->open("sim:BC796D", 57600);
    port->write("SI\r\n");
    clock.advance(100);
    EXPECT_EQ(got, "SI BC796D,0000000000,101\r");
}
