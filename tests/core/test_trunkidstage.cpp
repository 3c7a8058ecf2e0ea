// The "Trunk Id's" stage against the simulated receiver in virtual time: golden transcripts
// of the read (EDACS SCAT banks passed over, bank 10 of that type ending the ID pass, the
// BC7xx record flag walk), pieces of the upload (TRUNCK.TXT, empty IDs deleted, the trunk
// type first, EDACS short forms), the list tag time-out, the re-confirmation, and a round
// trip of several trunked banks through the receiver.
#include <gtest/gtest.h>

#include "link/linktexts.h"
#include "link/readpipeline.h"
#include "link/sendpipeline.h"
#include "link_test_rig.h"
#include "trunk/trunkidstage.h"

using namespace zyr;
using namespace zyr::linktest;

namespace {

using Strings = std::vector<std::string>;
using IdRow = std::array<std::string, kTrunkIdFields>;

std::string letter(int i) {
    return std::string(1, static_cast<char>('A' + i));
}

// "TA L A 0" and the hundred list tag requests that follow it.
Strings listTagRequests() {
    Strings v{"TA L A 0"};
    for (int i = 0; i < 100; ++i)
        v.push_back("TA L " + letter(i / 10) + " " + letter(i % 10));
    return v;
}

void append(Strings& to, const Strings& more) {
    to.insert(to.end(), more.begin(), more.end());
}

void setReceiverTypes(TransferContext& c, SimReceiver& rx, const std::array<int, 10>& types) {
    for (int b = 0; b < 10; ++b) {
        rx.bank(b).trunkType = types[b];
        c.receiverTrunkType[b] = std::to_string(types[b]);
        c.store.trunkType[b] = std::to_string(types[b]);
    }
}

std::size_t countOf(const Strings& v, const std::string& s) {
    return static_cast<std::size_t>(std::count(v.begin(), v.end(), s));
}

} // namespace

TEST(TrunkIdStage, ReadGoldenTranscriptSkipsScatBanksAndBankTenEndsTheIdPass) {
    Rig rig(ReceiverModel::BC296D);
    TransferContext& c = rig.job.context();
    setReceiverTypes(c, *rig.rx, {1, 0, 9, 0, 0, 0, 0, 0, 0, 9});
    rig.rx->bank(0).listTags[0] = "Dispatch";
    rig.rx->bank(0).ids[0][1] = {"000100", "Police", true};
    rig.rx->bank(0).ids[9][0] = {"065535", "", false};
    rig.rx->bank(2).ids[0][1] = {"1234", "Scat", false}; // type 9: never asked
    rig.rx->bank(3).ids[4][7] = {"001234", "Fire", false};
    rig.rx->bank(9).ids[0][1] = {"99", "Last", true};
    rig.store.trunkIdTable[5][5] = {"007777", "old", "1", "1", ""};
    rig.store.idListNames[5][9] = "old name";
    rig.state.singleBankTrunkDownload = true;
    rig.sel() = {.option = TransferOption::AllBanks, .frequencies = false, .trunkIds = true};

    auto r = rig.run([](TransferContext& ctx) { return readTrunkIdStage(ctx); });
    ASSERT_EQ(r.outcome, TransferOutcome::Done) << r.message;

    Strings want = listTagRequests();
    want.push_back("TG A Q0");
    for (int slot = 0; slot < 900; ++slot)
        if (slot / 100 != 2)
            want.push_back("TG " + letter(slot / 100) + " " + letter(slot % 100 / 10) +
                           std::to_string(slot % 10));
    append(want, {"TG A Q0", "TA I A A1", "BA I A A1", "TA I A J0", "BA I A J0", "TA I D E7",
                  "BA I D E7"});
    EXPECT_EQ(commands(rig.port), want);

    // each request goes out delay1 after the reply before it
    for (const auto& e : rig.port.log) {
        if (e.cmd == "TA L A B" || e.cmd == "TG A A1" || e.cmd == "TG D A0") {
            EXPECT_EQ(e.at - e.lastReplyAt, 100) << e.cmd;
        }
    }

    const auto& t = rig.store.trunkIdTable;
    EXPECT_EQ(t[0][1], (IdRow{"000100", "Police", "", "1", ""}));
    EXPECT_EQ(t[0][90], (IdRow{"065535", "--", "", "0", ""})); // an empty tag reads "--"
    EXPECT_EQ(t[3][47], (IdRow{"001234", "Fire", "", "0", ""}));
    EXPECT_EQ(t[2][1], IdRow{});
    EXPECT_EQ(t[9][1], IdRow{});
    EXPECT_EQ(t[5][5], IdRow{}); // cleared before reading
    EXPECT_EQ(rig.store.idListNames[0][0], "Dispatch");
    EXPECT_EQ(rig.store.idListNames[5][9], "-");
    EXPECT_FALSE(rig.state.singleBankTrunkDownload);
}

// A single bank on a BC785D with "Read/Send Record from trunk id's ": every ID found also has
// its record flag read through the menu. Other banks keep their list names.
TEST(TrunkIdStage, SingleBankReadWalksTheRecordFlagMenu) {
    Rig rig(ReceiverModel::BC785D);
    TransferContext& c = rig.job.context();
    c.settings.textra = true;
    setReceiverTypes(c, *rig.rx, {0, 1, 0, 0, 0, 0, 0, 0, 0, 0});
    rig.rx->bank(0).listTags[0] = "Theirs";
    rig.rx->bank(1).listTags[3] = "Fleet";
    rig.rx->bank(1).ids[0][1] = {"000200", "Ops", true};
    rig.rx->bank(1).ids[9][0] = {"000300", "Tac", false};
    rig.rx->setMenuValue("F22231.1E3", 2); // record of B A1 off; B J0 keeps on
    rig.store.idListNames[0][0] = "Mine";
    rig.sel() = {.option = TransferOption::SingleBank, .bank = 1, .trunkIds = true};

    auto r = rig.run([](TransferContext& ctx) { return readTrunkIdStage(ctx); });
    ASSERT_EQ(r.outcome, TransferOutcome::Done) << r.message;

    Strings want = listTagRequests();
    want.push_back("TG A Q0");
    for (int row = 0; row < 100; ++row)
        want.push_back("TG B " + letter(row / 10) + std::to_string(row % 10));
    append(want, {"TG A Q0", "TA I B A1", "BA I B A1", "KEY09",     "KEY11",   "KEY02 2", "KEY02 2",
                  "KEY02 2", "KEY02 3",   "KEY02 1",   "KEY03",     "KEY02 1", "KEY04",   "KEY02 3",
                  "LCD",     "KEY09",     "TA I B J0", "BA I B J0", "KEY09",   "KEY11",   "KEY02 2",
                  "KEY02 2", "KEY02 2",   "KEY02 3",   "KEY02 0",   "KEY03",   "KEY02 0", "KEY04",
                  "KEY02 3", "LCD",       "KEY09"});
    EXPECT_EQ(commands(rig.port), want);
    EXPECT_EQ(rig.store.trunkIdTable[1][1], (IdRow{"000200", "Ops", "0", "1", ""}));
    EXPECT_EQ(rig.store.trunkIdTable[1][90], (IdRow{"000300", "Tac", "1", "0", ""}));
    EXPECT_EQ(rig.store.idListNames[1][3], "Fleet");
    EXPECT_EQ(rig.store.idListNames[0][0], "Mine");
    EXPECT_TRUE(rig.state.singleBankTrunkDownload);
}

// Garbled replies are not taken for list tags: each request waits for its own reply, the
// watchdog's retries run out and the transfer ends with the time-out message.
TEST(TrunkIdStage, GarbledListTagRepliesEndInTheTimeOut) {
    Rig rig(ReceiverModel::BC250D, 25);
    rig.sim.faults().garbageReplies = 1000000;
    rig.sel() = {.option = TransferOption::AllBanks, .trunkIds = true};
    auto r = rig.run([](TransferContext& ctx) { return readTrunkIdStage(ctx); });
    EXPECT_EQ(r.outcome, TransferOutcome::Failed);
    EXPECT_EQ(r.message.rfind(linktext::kCommTimeout, 0), 0u) << r.message;
    EXPECT_EQ(rig.messages.size(), 1u);
    const Strings cmds = commands(rig.port);
    EXPECT_EQ(countOf(cmds, "TA L A A"), 10u);
    EXPECT_EQ(countOf(cmds, "TG A Q0"), 0u);                   // the IDs are not read
    EXPECT_EQ(rig.store.idListNames, BankStore{}.idListNames); // nothing taken from noise
}

// One bank on a BC296D whose receiver has another trunk type: the type goes out before the
// bank, empty IDs are deleted, TRUNCK.TXT logs each ID. Without the delete setting and with
// the type now known, only the IDs go out.
TEST(TrunkIdStage, SendGoldenPiecesAndTrunckLog) {
    Rig rig(ReceiverModel::BC296D);
    TransferContext& c = rig.job.context();
    c.store.trunkType[0] = "1";
    c.receiverTrunkType[0] = "0";
    auto& names = c.store.idListNames[0];
    for (int l = 0; l < 10; ++l)
        names[l] = "L" + std::to_string(l + 1);
    names[1].clear();
    auto& t = c.store.trunkIdTable[0];
    t[1] = {"000100", "Police", "", "1", ""};
    t[2] = {"------", "gone", "", "1", ""};
    t[3] = {"007123", "", "", "0", ""};
    rig.sel() = {.option = TransferOption::SingleBank, .bank = 0, .trunkIds = true};

    auto r = rig.run([](TransferContext& ctx) { return sendTrunkIdStage(ctx); });
    ASSERT_EQ(r.outcome, TransferOutcome::Done) << r.message;
    Strings want{"MA001",       "TA L A A L1", "TA L A B  ",     "TA L A C L3",
                 "TA L A D L4", "TA L A E L5", "TA L A F L6",    "TA L A G L7",
                 "TA L A H L8", "TA L A I L9", "TA L A J L10",   "TR A 2",
                 "TG A A0",     "TG A A0 0",   "TG A A1 000100", "TA I A A1 Police",
                 "BAN I A A1",  "TG A A2 0",   "TG A A3 007123", "BAF I A A3"};
    for (int row = 4; row < 100; ++row)
        want.push_back("TG A " + letter(row / 10) + std::to_string(row % 10) + " 0");
    EXPECT_EQ(commands(rig.port), want);
    const auto& log = rig.port.log;
    EXPECT_EQ(log[1].at - log[0].at, 300);   // "MA001", 0.3 s, then each list tag and its "OK"
    EXPECT_EQ(log[12].at - log[11].at, 100); // "TG A A0" 0.1 s after "TR A 2"
    EXPECT_EQ(test::readFileBytes(rig.home.file("TRUNCK.TXT")),
              "1\r\nOK\r\nDATA id: OK\r\nDATA tag: OK\r\n3\r\nOK\r\nDATA id: OK\r\n");
    EXPECT_EQ(rig.rx->bank(0).trunkType, 1);
    EXPECT_EQ(rig.rx->bank(0).ids[0][1], (SimTrunkId{"000100", "Police", true}));
    EXPECT_EQ(rig.rx->bank(0).listTags[1], " ");

    c.settings.delid = false;
    const std::size_t from = rig.port.log.size();
    r = rig.run([](TransferContext& ctx) { return sendTrunkIdStage(ctx); });
    ASSERT_EQ(r.outcome, TransferOutcome::Done) << r.message;
    const Strings again = commands(rig.port, from);
    ASSERT_EQ(again.size(), 11u + 6u);
    EXPECT_EQ(Strings(again.begin() + 11, again.end()),
              (Strings{"TG A A0", "TG A A1 000100", "TA I A A1 Police", "BAN I A A1",
                       "TG A A3 007123", "BAF I A A3"}));
}

// A lost ID reply: the watchdog resets the line and the same slot is asked again. A lost
// write reply is logged as a time-out and the upload goes on.
TEST(TrunkIdStage, LostRepliesAreRetriedOrLogged) {
    Rig rig(ReceiverModel::BC250D);
    rig.rx->bank(0).ids[0][5] = {"000555", "Five", false};
    rig.sel() = {.option = TransferOption::SingleBank, .bank = 0, .trunkIds = true};
    rig.job.transport().observer().status = [&](const std::string& st) {
        if (st == "Read ID list / 5" || st == "Sending trunkdata 5")
            rig.sim.faults().loseReplies = 1;
    };
    auto r = rig.run([](TransferContext& ctx) { return readTrunkIdStage(ctx); });
    ASSERT_EQ(r.outcome, TransferOutcome::Done) << r.message;
    const Strings cmds = commands(rig.port);
    const auto at = std::find(cmds.begin(), cmds.end(), "TG A A5");
    ASSERT_LE(at + 4, cmds.end());
    EXPECT_EQ(Strings(at, at + 4), (Strings{"TG A A5", "", "", "TG A A5"}));
    EXPECT_EQ(rig.store.trunkIdTable[0][5], (IdRow{"000555", "Five", "", "0", ""}));

    rig.job.context().settings.delid = false;
    r = rig.run([](TransferContext& ctx) { return sendTrunkIdStage(ctx); });
    ASSERT_EQ(r.outcome, TransferOutcome::Done) << r.message;
    // The write whose answer was lost is sent again and then confirmed.
    EXPECT_EQ(test::readFileBytes(rig.home.file("TRUNCK.TXT")),
              "5\r\ntimeout\r\nDATA id: \r\nOK\r\nDATA id: OK\r\nDATA tag: OK\r\n");
}

TEST(TrunkIdStage, EdacsIdsGoOutInTheirShortForms) {
    struct Case {
        int type;
        std::string id, wire;
    };
    const Case cases[] = {{6, "05-123", "05-123"}, {6, "05----", "05-"},    {7, "05-12-", "05-12"},
                          {7, "1234", "1234"},     {6, "i00005", "i00005"}, {9, "05----", "05----"},
                          {1, "05-12-", "05-12-"}};
    for (const auto& k : cases)
        EXPECT_EQ(wireTrunkId(k.type, k.id), k.wire) << k.type << " " << k.id;

    Rig rig(ReceiverModel::BC796D);
    TransferContext& c = rig.job.context();
    c.settings.delid = false;
    setReceiverTypes(c, *rig.rx, {0, 6, 0, 0, 0, 0, 0, 0, 0, 0});
    auto& t = c.store.trunkIdTable[1];
    t[1][0] = "05-123";
    t[2][0] = "05----";
    t[3][0] = "05-12-";
    t[4][0] = "1234";
    rig.sel() = {.option = TransferOption::SingleBank, .bank = 1, .trunkIds = true};
    auto r = rig.run([](TransferContext& ctx) { return sendTrunkIdStage(ctx); });
    ASSERT_EQ(r.outcome, TransferOutcome::Done) << r.message;
    Strings ids;
    for (const auto& cmd : commands(rig.port))
        if (cmd.rfind("TG B ", 0) == 0 && cmd.size() > 8) ids.push_back(cmd);
    EXPECT_EQ(ids, (Strings{"TG B A1 05-123", "TG B A2 05-", "TG B A3 05-12", "TG B A4 1234"}));
    EXPECT_EQ(rig.rx->bank(1).ids[0][2].id, "05-");
}

// After a single-bank trunk read an all-banks upload that deletes empty IDs asks again. No
// ends the upload; Yes goes on with it and clears the flag.
TEST(TrunkIdStage, AllBanksAfterSingleBankReadAsksForReconfirmation) {
    struct Case {
        bool delid, answer, asks, sends, flagAfter;
    };
    const Case cases[] = {{true, false, true, false, true},
                          {true, true, true, true, false},
                          {false, false, false, true, true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.delid) + std::to_string(k.answer));
        Rig rig(ReceiverModel::BC250D, 25);
        TransferContext& c = rig.job.context();
        c.settings.delid = k.delid;
        rig.state.singleBankTrunkDownload = true;
        std::vector<LinkQuestion> asked;
        c.ask = [&](const LinkQuestion& q, std::function<void(bool)> reply) {
            asked.push_back(q);
            reply(k.answer);
        };
        rig.sel() = {.option = TransferOption::AllBanks, .trunkIds = true};
        auto r = rig.run([](TransferContext& ctx) { return sendTrunkIdStage(ctx); });
        EXPECT_EQ(r.outcome, k.sends ? TransferOutcome::Done : TransferOutcome::Refused);
        ASSERT_EQ(asked.size(), k.asks ? 1u : 0u);
        if (k.asks) {
            EXPECT_TRUE(asked[0].beep);
            EXPECT_EQ(asked[0].text,
                      "WARNING: Please re-confirm data upload.\nYou previously downloaded trunk "
                      "data from one bank and now you want to upload all banks.\nAll remaining "
                      "trunk id's will be cleared!\nAre you sure?");
        }
        EXPECT_EQ(rig.port.log.empty(), !k.sends);
        EXPECT_EQ(rig.state.singleBankTrunkDownload, k.flagAfter);
    }
}

TEST(TrunkIdStage, SelectionProblemsAreRefused) {
    struct Case {
        bool send;
        TransferOption option;
        const char* text;
    };
    const Case cases[] = {{true, TransferOption::None, linktext::kSelectOption},
                          {true, TransferOption::SingleBank, linktext::kSelectBankUpload},
                          {false, TransferOption::SingleBank, linktext::kSelectBankDownload}};
    for (const auto& k : cases) {
        Rig rig(ReceiverModel::BC250D);
        rig.sel() = {.option = k.option, .bank = -1, .trunkIds = true};
        auto r = rig.run([send = k.send](TransferContext& ctx) {
            return send ? sendTrunkIdStage(ctx) : readTrunkIdStage(ctx);
        });
        EXPECT_EQ(r.outcome, TransferOutcome::Refused);
        EXPECT_EQ(rig.messages, Strings{k.text});
        EXPECT_TRUE(rig.port.log.empty());
    }
}

// The ID tables of several trunked banks go to the receiver through "&Send Data" and come
// back identical through "Read Data" (tags on every ID; record flags on the BC7xx family).
TEST(TrunkIdStage, RoundTripThroughTheReceiver) {
    registerTrunkIdStages(transferStages());
    for (auto model : {ReceiverModel::BC785D, ReceiverModel::BC296D}) {
        SCOPED_TRACE(modelName(model));
        Rig rig(model, 25);
        TransferContext& c = rig.job.context();
        c.settings.textra = true;
        const bool records = familyOf(model) == Family::BC7xx;
        BankStore& s = rig.store;
        struct Bank {
            int index;
            const char* type;
            Strings ids;
        };
        const Bank banks[] = {{0, "1", {"000100", "065535", "712345", "007123"}},
                              {3, "6", {"05-123", "1234", "15-157", "i00005"}},
                              {6, "8", {"001005", "120254"}},
                              {9, "2", {"100-12", "i00005", "200-01"}}};
        for (const auto& b : banks) {
            s.trunkType[b.index] = b.type;
            for (std::size_t i = 0; i < b.ids.size(); ++i) {
                const int row = static_cast<int>(i * 23 % 100); // spread over the lists
                s.trunkIdTable[b.index][row] = {b.ids[i], "Tag " + std::to_string(row),
                                                records ? (i % 2 ? "1" : "0") : "",
                                                i % 3 ? "0" : "1", ""};
            }
            s.idListNames[b.index][b.index % 10] = "List of " + std::to_string(b.index);
        }
        const auto wantIds = s.trunkIdTable;
        const auto wantNames = s.idListNames;
        const auto wantTypes = s.trunkType;

        rig.sel() = {.option = TransferOption::AllBanks, .frequencies = false, .trunkIds = true};
        auto r = rig.run([](TransferContext& ctx) -> Task<void> {
            co_await activateSendWindow(ctx);
            co_await runSend(ctx);
        });
        ASSERT_EQ(r.outcome, TransferOutcome::Done) << r.message;

        for (auto& b : s.trunkIdTable)
            for (auto& row : b)
                row = {};
        for (auto& b : s.idListNames)
            b.fill("x");
        s.trunkType.fill("0");
        r = rig.run([](TransferContext& ctx) -> Task<void> {
            co_await activateReadWindow(ctx);
            co_await runRead(ctx);
        });
        ASSERT_EQ(r.outcome, TransferOutcome::Done) << r.message;
        for (const auto& b : banks)
            EXPECT_EQ(s.trunkType[b.index], wantTypes[b.index]);
        EXPECT_EQ(s.idListNames, wantNames);
        for (int b = 0; b < 10; ++b)
            for (int row = 0; row < 100; ++row)
                EXPECT_EQ(s.trunkIdTable[b][row], wantIds[b][row]) << b << "/" << row;
        EXPECT_TRUE(rig.messages.empty());
    }
}
