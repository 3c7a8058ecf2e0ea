// Everything a user keeps in a MEM file goes to the receiver and comes back: channels, trunk
// types, trunk bank settings, ID lists with tags, beep and list names, and search banks, with
// every stage registered as the program registers them, through a MEM file on both ends.

#include <gtest/gtest.h>

#include "app/transferstages.h"
#include "link/readpipeline.h"
#include "link/sendpipeline.h"
#include "link_test_rig.h"
#include "store/datacheck.h"
#include "store/memfile.h"
#include "trunk/trunkconfig.h"

using namespace zyr;
using namespace zyr::linktest;

namespace {

void fillStore(BankStore& s, Family f) {
    const bool b7 = f == Family::BC7xx;
    // Channels in three banks; bank 2 carries a Motorola Type I system.
    for (int r = 1; r <= 12; ++r) {
        auto& a = s.row(0, r);
        a[FFrequency] = "0154." + std::to_string(1000 + r * 150);
        a[FTag] = "Fire " + std::to_string(r);
        auto& b = s.row(1, r);
        b[FFrequency] = "0851." + std::to_string(1000 + r * 250);
        b[FTrunk] = "1";
        b[FTag] = "CC " + std::to_string(r);
        auto& c = s.row(9, r);
        c[FFrequency] = "0462." + std::to_string(5500 + r * 250);
        c[FTag] = "FRS " + std::to_string(r);
    }
    // Bank 2: Type I with a fleet map; bank 4: Type II UHF with base/offset rows; bank 6:
    // EDACS; bank 8: LTR.
    s.trunkType = {"0", "2", "0", "4", "0", "6", "0", "8", "0", "0"};
    s.trunkSystemInfo[1] = {"1", "0", "1", "", "1", b7 ? "3" : "2", b7 ? "1" : "", "6", "1", ""};
    const auto& preset = fleetMapPreset(6);
    for (int b = 0; b < 8; ++b)
        s.trunkBankSettings[1][0][b] = (preset[b] < 10 ? "0" : "") + std::to_string(preset[b]);
    s.trunkSystemInfo[3] = {"", "1", "0", "", "0", "0", b7 ? "0" : "", "", "1", ""};
    s.trunkBankSettings[3][0] = {"0406.0000", "025.00", "380"};
    s.trunkBankSettings[3][1] = {"0451.2500", "012.50", "400"};
    s.trunkSystemInfo[5] = {"", "0", "", "", "2", b7 ? "4" : "1", b7 ? "1" : "", "", "0", "1"};
    s.trunkSystemInfo[7] = {"", "", "", "", "", "0", b7 ? "0" : "", "", "1", ""};
    const struct {
        int bank;
        std::vector<std::string> ids;
    } ids[] = {{1, {"100-12", "200-01", "i00005"}},
               {3, {"000100", "065535", "712345"}},
               {5, {"05-123", "15-157"}},
               {7, {"001005", "120254"}}};
    for (const auto& b : ids) {
        for (std::size_t i = 0; i < b.ids.size(); ++i) {
            const int row = static_cast<int>(i * 37 % 100);
            s.trunkIdTable[b.bank][row] = {b.ids[i], "Group " + std::to_string(row), "",
                                           i % 2 ? "1" : "0", ""};
        }
        s.idListNames[b.bank][0] = "Lists of " + std::to_string(b.bank + 1);
    }
    for (int b = 0; b < kChannelBanks; ++b)
        s.priorityChannels[b] = b * 100 + 1 + (b * 7) % 12;
    s.searchBankData[0] = {"0118.0000", "0136.9750", "1", "4", "Air band"};
    s.searchBankData[1] = {"0156.0000", "0157.4250", "2", "3", "Marine"};
    s.searchBankData[9] = {"0462.5500", "0467.7250", "4", "5", "FRS GMRS"};
}

// What the receiver gives back for what it was sent empty: "-" for a list name, the base
// 0000.0000 of an unused third base/offset row, and an unused search bank with zero limits
// and its mode and step on AUTO.
BankStore withReceiverPlaceholders(BankStore s) {
    for (int b = 0; b < kChannelBanks; ++b) {
        if (s.trunkType[b] == "9") continue;
        for (auto& name : s.idListNames[b])
            if (name.empty()) name = "-";
        auto& rows = s.trunkBankSettings[b];
        if ((s.trunkType[b] == "4" || s.trunkType[b] == "5") && rows[2][0].empty() &&
            !rows[1][0].empty())
            rows[2][0] = "0000.0000";
    }
    for (auto& bank : s.searchBankData)
        if (bank[0].empty()) bank = {"0000.0000", "0000.0000", "5", "8", "", "", "", "", "", ""};
    return s;
}

struct Sets {
    bool freq = true, tid = true, tbs = true, search = true;
};

// Sends a MEM file's data sets to the simulated receiver and reads them back into a MEM
// file; the data sets that went both ways must come back as they were sent.
void roundTrip(ReceiverModel model, Sets sets, const SimTiming& timing) {
    registerTransferStages();
    SCOPED_TRACE(modelName(model));
    const Family f = familyOf(model);
    Rig rig(model, 25);
    rig.sim.line().setTiming(timing);
    TransferContext& c = rig.job.context();
    c.settings.expert = true;
    c.settings.synctagst = true;

    // What the user saved.
    BankStore edited;
    fillStore(edited, f);
    DataCheckOptions opt;
    opt.model = model;
    dataCheck(edited, opt);
    const auto sentFile = rig.home.file("sent.mem");
    ASSERT_TRUE(saveMem(edited, sentFile).ok);
    ASSERT_TRUE(loadMem(rig.store, sentFile).ok);
    const BankStore sent = rig.store;

    rig.sel() = {.option = TransferOption::AllBanks,
                 .frequencies = sets.freq,
                 .trunkIds = sets.tid,
                 .trunkBankSettings = sets.tbs,
                 .searchEvents = sets.search};
    auto r = rig.run([](TransferContext& ctx) -> Task<void> {
        co_await activateSendWindow(ctx);
        co_await runSend(ctx);
    });
    ASSERT_EQ(r.outcome, TransferOutcome::Done) << r.message;

    rig.store = BankStore{};
    r = rig.run([](TransferContext& ctx) -> Task<void> {
        co_await activateReadWindow(ctx);
        co_await runRead(ctx);
    });
    ASSERT_EQ(r.outcome, TransferOutcome::Done) << r.message;
    EXPECT_TRUE(rig.messages.empty());
    applyReadBankNames(c);

    // Through a MEM file once more, as the user would keep it.
    const auto readFile = rig.home.file("read.mem");
    ASSERT_TRUE(saveMem(rig.store, readFile).ok);
    BankStore back;
    ASSERT_TRUE(loadMem(back, readFile).ok);

    const BankStore want = withReceiverPlaceholders(sent);
    for (int b = 0; b < kChannelBanks; ++b) {
        SCOPED_TRACE("bank " + std::to_string(b + 1));
        EXPECT_EQ(back.bankTags[b], want.bankTags[b]);
        if (sets.freq) {
            for (int row = 1; row <= 100; ++row) {
                const auto& w = want.row(b, row);
                const auto& g = back.row(b, row);
                if (want.isEmptyRow(b, row)) {
                    EXPECT_TRUE(back.isEmptyRow(b, row)) << row;
                    continue;
                }
                EXPECT_EQ(g[FFrequency], w[FFrequency]) << row;
                EXPECT_EQ(g[FTag], w[FTag]) << row;
                EXPECT_EQ(g[FTrunk], w[FTrunk]) << row;
                EXPECT_EQ(g[FMode], w[FMode]) << row;
                EXPECT_EQ(g[FStep], w[FStep]) << row;
            }
            EXPECT_EQ(back.priorityChannels[b], want.priorityChannels[b]);
        }
        if (want.trunkType[b] == "0") continue;
        if (sets.tbs) {
            EXPECT_EQ(back.trunkType[b], want.trunkType[b]);
            EXPECT_EQ(back.trunkBankSettings[b], want.trunkBankSettings[b]);
            for (int slot : {0, 1, 2, 4, 5, 7, 8, 9})
                EXPECT_EQ(back.trunkSystemInfo[b][slot], want.trunkSystemInfo[b][slot]) << slot;
        }
        if (sets.tid) {
            EXPECT_EQ(back.trunkIdTable[b], want.trunkIdTable[b]);
            EXPECT_EQ(back.idListNames[b], want.idListNames[b]);
        }
    }
    if (sets.search) {
        EXPECT_EQ(back.searchBankData, want.searchBankData);
    }
}

} // namespace

TEST(FullRoundTrip, MemFileToReceiverAndBackToMemFile) {
    for (auto model : {ReceiverModel::BC296D, ReceiverModel::BC785D})
        roundTrip(model, Sets{}, SimTiming{});
}

// Each pair of stages that follow one another, in both directions (reading: channels ->
// trunk IDs -> trunk settings -> search -> priority channels; sending: channels -> trunk
// settings -> trunk IDs -> search -> bank tags and priority channels), against a receiver
// whose every reply, key replies included, comes with latency and jitter: a reply still on
// its way when the next stage begins must not be taken for that stage's first reply.
TEST(FullRoundTrip, StageBoundariesWithLatencyAndJitter) {
    const struct {
        const char* name;
        Sets sets;
    } cases[] = {
        {"channels | trunk IDs", {true, true, false, false}},
        {"trunk IDs | trunk settings", {false, true, true, false}},
        {"channels | trunk settings", {true, false, true, false}},
        {"trunk settings | search", {false, false, true, true}},
        {"trunk IDs | search", {false, true, false, true}},
        {"search | priority channels, bank tags", {true, false, false, true}},
    };
    SimTiming timing;
    timing.jitterMs = 40;
    timing.seed = 7;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (auto model : {ReceiverModel::BC296D, ReceiverModel::BC785D})
            roundTrip(model, c.sets, timing);
    }
}
