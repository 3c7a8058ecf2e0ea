// Every exchange of the trunk, search, active-bank, delete-bank and extender stages, the
// window opening, the channel chain's recall and HOLD keys and the receiver-side windows'
// sequences against a receiver that loses, delays, splits, garbles or refuses the replies of
// exactly that exchange: each ends with the item right, or with a failure that names it (and, for a
// read, the store's old value of that item left as it was).
#include <gtest/gtest.h>

#include <functional>

#include <fstream>
#include <sstream>

#include "link/linktexts.h"
#include "link/rxparams.h"
#include "link/sendpipeline.h"
#include "link_test_rig.h"
#include "platform/folders.h"
#include "search/searchstages.h"
#include "trunk/trunkbankstage.h"
#include "trunk/trunkidstage.h"

using namespace zyr;
using namespace zyr::linktest;

namespace {

using IdRow = std::array<std::string, kTrunkIdFields>;

// One row of the table: the receiver to simulate, a setup of the store and the simulated receiver,
// the stage to run, and the checks after it. The main test hands `aim` to `SimFaults::onlyFor`, so
// a fault touches only the replies to those commands.
struct Item {
    const char* name; // what a failure calls it
    const char* aim;  // the commands whose replies go wrong
    ReceiverModel model;
    std::function<void(Rig&)> setup;
    std::function<Task<void>(TransferContext&)> run;
    // Checked after every run that must end Done: the run on a good line, and the run with a
    // survivable fault.
    std::function<bool(Rig&)> right; // the item came across
    // Checked only after a run that must fail. Send items pass `always`, so only reads and the
    // opening prove that a failure left the store's value as it was.
    std::function<bool(Rig&)> kept;  // after a failure: the store's old value (reads)
};

// One way the simulated line misbehaves. `apply` sets counters in `SimFaults` before the run, and
// `survivable` picks which set of expectations the main test applies.
struct Fault {
    const char* name;
    std::function<void(SimFaults&)> apply;
    bool survivable; // one bad reply: retried and right; otherwise the item is named
};

// The `kept` check for items where nothing old has to survive a failure.
bool always(Rig&) {
    return true;
}

// A Motorola bank 1 with three IDs in list 1 (slots 1..3) and tags on its lists.
void trunkIdStore(Rig& rig) {
    // Store and receiver-side record agree on trunk type 1 for bank index 0, and the simulated
    // bank matches. So a send here has no trunk type to change; the "trunk type of bank 1" items
    // break this agreement to force a TR.
    TransferContext& c = rig.job.context();
    c.store.trunkType[0] = "1";
    c.receiverTrunkType[0] = "1";
    rig.rx->bank(0).trunkType = 1;
    // Fills the list names "L1" to "L10"; the list tag send item expects list 2 to arrive as "L2".
    for (int l = 0; l < 10; ++l)
        c.store.idListNames[0][l] = "L" + std::to_string(l + 1);
    // Row 1 is what the items call ID 1 of list 1. Field 3 is its beep flag, "1" here, which the
    // beep alert send item expects on the receiver.
    c.store.trunkIdTable[0][1] = {"000100", "Police", "", "1", ""};
    // A dashed ID with everything else blank. With `delid` set, the deletion item expects the
    // receiver's ID 2 to end up with an empty id.
    c.store.trunkIdTable[0][2] = {"------", "", "", "0", ""};
    // The receiver already holds an ID in that slot, so a deletion can be seen.
    rig.rx->bank(0).ids[0][2] = {"000555", "Old", false};
    rig.sel() = {.option = TransferOption::SingleBank, .bank = 0, .trunkIds = true};
}

// The receiver's ID 3 of bank 1 list 2 and a store that holds older values of it.
void trunkIdReceiver(Rig& rig) {
    TransferContext& c = rig.job.context();
    // Only bank index 1 is marked as trunk type 1 on the receiver side; every other bank is "0".
    for (int b = 0; b < 10; ++b)
        c.receiverTrunkType[b] = "0";
    c.receiverTrunkType[1] = "1";
    rig.rx->bank(1).trunkType = 1;
    // The receiver's ID has its flag on, while the store's row below has beep "0". A read that
    // works flips it to "1", and one that fails leaves "0".
    rig.rx->bank(1).ids[1][3] = {"001234", "Fire", true};
    rig.rx->setMenuValue("F22232.3E3", 2); // its record flag off
    // Every field of the store's row 13 differs from what the receiver holds: tag "Old tag",
    // record flag "1", beep "0". Each read item can therefore tell a completed read from an
    // untouched row.
    c.store.trunkIdTable[1][13] = {"001234", "Old tag", "1", "0", ""};
    c.settings.textra = true;
    rig.sel() = {.option = TransferOption::SingleBank, .bank = 1, .trunkIds = true, .merge = true};
}

// The store's row that the read items call ID 3 of bank 2 list 2.
const IdRow& id13(Rig& rig) {
    return rig.store.trunkIdTable[1][13];
}

// A BC296D whose channel 5 is to be sent (the receiver's is empty).
void channel5ToSend(Rig& r) {
    // Bank 0 row 5 is channel 5. The store writes the frequency as "0146.0000", and the item
    // checks the receiver for "01460000": the same digits without the dot.
    ChannelRecord& row = r.store.row(0, 5);
    row[FFrequency] = "0146.0000";
    row[FMode] = "0";
    row[FStep] = "0";
    row[FPlDpl] = "0";
    row[FTag] = "Five";
    // The receiver starts with the empty frequency, so a channel that never arrived is seen as
    // "00000000".
    r.rx->channel(5).frequency = "00000000";
}

// Reads the file in binary so the "\r\n" line ends survive for the exact comparisons below.
std::string versionIni() {
    std::ifstream in(programFolder() / "version.ini", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// What the receiver-side windows edit (the windows hold it; here the test does).
GeneralParameters g_params;

// The confirmation callback answers yes at once, so the reset goes ahead. The returned flag is
// dropped because the item judges the result by channel 5 being emptied.
Task<void> resetAnsweredYes(TransferContext& c) {
    const bool taken = co_await resetReceiver(
        c.link, "RESET", [](std::function<void(bool)> answer) { answer(true); });
    (void)taken;
}

// Asks for delay 2 on channels 5 to 5, a single channel, with both remaining arguments empty.
Task<void> easyDelay2OnChannel5(TransferContext& c) {
    EasyProgramChoice choice;
    choice.delay = 2;
    return runEasyProgram(c.link, choice, 5, 5, {}, {});
}

// The extended search preset. The "lower limit" item expects its "0462.5500" to reach search bank
// 10 as "04625500".
const SearchPreset kPreset{"0462.5500", "0467.7250", "FM", "25", "FRS"};

// Builds a new table on every call, so each test gets its own setup and check closures.
std::vector<Item> items() {
    return {
        // ---- trunk IDs, read -------------------------------------------------------------
        // the ID pass and the list tag pass run on the watchdog: a lost reply resets the
        // line and asks again; a receiver that stops answering ends the read, named
        {"ID 3 of bank 2 list 2", "TG B B3", ReceiverModel::BC785D, trunkIdReceiver,
         readTrunkIdStage, [](Rig& r) { return id13(r)[1] == "Fire"; },
         [](Rig& r) { return id13(r)[1] == "Old tag"; }},
        {"ID list tags", "TA L B B", ReceiverModel::BC785D,
         [](Rig& r) {
             // The list tag item starts from the same receiver and store as the ID read items,
             // plus a tag on each side for list 2.
             trunkIdReceiver(r);
             r.rx->bank(1).listTags[1] = "Fleet";
             r.store.idListNames[1][1] = "Old list";
         },
         readTrunkIdStage, [](Rig& r) { return r.store.idListNames[1][1] == "Fleet"; },
         [](Rig& r) { return r.store.idListNames[1][1] == "Old list"; }},
        {"ID 3 tag of bank 2 list 2", "TA I B B3", ReceiverModel::BC785D, trunkIdReceiver,
         readTrunkIdStage, [](Rig& r) { return id13(r)[1] == "Fire"; },
         [](Rig& r) { return id13(r)[1] == "Old tag"; }},
        {"ID 3 beep alert of bank 2 list 2", "BA I B B3", ReceiverModel::BC785D, trunkIdReceiver,
         readTrunkIdStage, [](Rig& r) { return id13(r)[3] == "1"; },
         [](Rig& r) { return id13(r)[3] == "0"; }},
        {"ID 3 record flag of bank 2 list 2", "LCD", ReceiverModel::BC785D, trunkIdReceiver,
         readTrunkIdStage, [](Rig& r) { return id13(r)[2] == "0"; },
         [](Rig& r) { return id13(r)[2] == "1"; }},
        // ---- trunk IDs, send -------------------------------------------------------------
        {"tag of bank 1 list 2", "TA L A B ", ReceiverModel::BC296D, trunkIdStore, sendTrunkIdStage,
         [](Rig& r) { return r.rx->bank(0).listTags[1] == "L2"; }, always},
        {"ID 1 beep alert of bank 1 list 1", "BAN I A A1", ReceiverModel::BC296D, trunkIdStore,
         sendTrunkIdStage, [](Rig& r) { return r.rx->bank(0).ids[0][1].beep; }, always},
        {"ID 2 deletion of bank 1 list 1", "TG A A2 0", ReceiverModel::BC296D,
         [](Rig& r) {
             trunkIdStore(r);
             // With `delid` on, the store's dashed ID 2 is to delete the receiver's ID 2.
             r.job.context().settings.delid = true;
         },
         sendTrunkIdStage, [](Rig& r) { return r.rx->bank(0).ids[0][2].id.empty(); }, always},
        {"trunk type of bank 1", "TR A", ReceiverModel::BC296D,
         [](Rig& r) {
             trunkIdStore(r);
             // The receiver side now says type 0 while the store says 1, so the send must issue
             // the TR command that this item aims at.
             r.job.context().receiverTrunkType[0] = "0";
             r.rx->bank(0).trunkType = 0;
         },
         sendTrunkIdStage, [](Rig& r) { return r.rx->bank(0).trunkType == 1; }, always},
        // ---- trunk bank settings ----------------------------------------------------------
        {"base/offset of bank 3", "KEY04", ReceiverModel::BC296D,
         [](Rig& r) {
             // A type 4 bank whose receiver base/offset reply begins "04060000". The store starts
             // at "0999.0000", so a good read ends with "0406.0000" and a failed one keeps
             // "0999.0000".
             r.rx->bank(2).trunkType = 4;
             r.rx->bank(2).baseOffset = {"04060000 0125 380", "", ""};
             r.store.trunkType[2] = "4";
             r.store.trunkBankSettings[2][0] = {"0999.0000", "999.99", "999"};
             r.sel() = {.option = TransferOption::SingleBank, .bank = 2};
         },
         readTrunkBankStage,
         [](Rig& r) { return r.store.trunkBankSettings[2][0][0] == "0406.0000"; },
         [](Rig& r) { return r.store.trunkBankSettings[2][0][0] == "0999.0000"; }},
        {"trunk setting 1 of bank 3", "LCD3", ReceiverModel::BC296D,
         [](Rig& r) {
             r.rx->bank(2).trunkType = 4;
             // The receiver's menu value 1 must reach `trunkSystemInfo[2][1]` after a read; the
             // store's "7" is what a failure must leave.
             r.rx->setMenuValue("F2239", 1);
             r.store.trunkType[2] = "4";
             r.store.trunkSystemInfo[2][1] = "7";
             r.sel() = {.option = TransferOption::SingleBank, .bank = 2};
         },
         readTrunkBankStage, [](Rig& r) { return r.store.trunkSystemInfo[2][1] == "1"; },
         [](Rig& r) { return r.store.trunkSystemInfo[2][1] == "7"; }},
        {"fleet map block 0 of bank 5", "FB E 0", ReceiverModel::BC785D,
         [](Rig& r) {
             r.rx->bank(4).trunkType = 2;
             // Eight fleet map entries on the receiver. The expected "6" is whatever the stage
             // derives from them for the block; the setup's "17" and "11" are the values a failed
             // read must leave.
             r.rx->bank(4).fleetMap = {"03", "10", "04", "04", "12", "12", "12", "12"};
             r.store.trunkType[4] = "2";
             r.store.trunkSystemInfo[4][7] = "17";
             r.store.trunkBankSettings[4][0][0] = "11";
             r.sel() = {.option = TransferOption::SingleBank, .bank = 4};
         },
         readTrunkBankStage, [](Rig& r) { return r.store.trunkSystemInfo[4][7] == "6"; },
         [](Rig& r) {
             // neither the block nor the preset worked out from an incomplete map
             return r.store.trunkSystemInfo[4][7] == "17" &&
                    r.store.trunkBankSettings[4][0][0] == "11";
         }},
        {"fleet map block 0 of bank 1", "FB A 0", ReceiverModel::BC296D,
         [](Rig& r) {
             r.store.trunkType[0] = "2";
             // The same eight entries, this time in the store for a send; the check looks at the
             // first of them on the receiver.
             r.store.trunkBankSettings[0][0] = {"03", "10", "04", "04", "12", "12", "12", "12"};
             r.sel() = {.option = TransferOption::SingleBank, .bank = 0};
         },
         sendTrunkBankStage, [](Rig& r) { return r.rx->bank(0).fleetMap[0] == "03"; }, always},
        {"trunk setting 5 of bank 1", "KEY11", ReceiverModel::BC296D,
         [](Rig& r) {
             r.store.trunkType[0] = "1";
             r.store.trunkSystemInfo[0][5] = "2";
             // The receiver's value starts other than the one the check expects, so a write that
             // was skipped stays visible.
             r.rx->setMenuValue("F2214", 2);
             r.sel() = {.option = TransferOption::SingleBank, .bank = 0};
         },
         sendTrunkBankStage, [](Rig& r) { return r.rx->menuValue("F2214") == 1; }, always},
        // ---- search banks ---------------------------------------------------------------
        {"tag of search bank 1", "KEY09H", ReceiverModel::BC250D,
         [](Rig& r) {
             r.rx->searchBank(0) = {"01180000", "01369750", 1, 4, "Air band"};
             // The store's old tag "Old" must survive a failed read; a good read replaces it with
             // the receiver's "Air band".
             r.store.searchBankData[0][4] = "Old";
         },
         readSearchStage, [](Rig& r) { return r.store.searchBankData[0][4] == "Air band"; },
         [](Rig& r) { return r.store.searchBankData[0][4] == "Old"; }},
        {"mode of search bank 1", "KEY09H", ReceiverModel::BC250D,
         [](Rig& r) {
             // Only the limits and mode field are filled; the check is on the mode reaching the
             // receiver as 1.
             r.store.searchBankData[0] = {"0118.0000", "0136.9750", "1", "", ""};
         },
         sendSearchStage, [](Rig& r) { return r.rx->searchBank(0).modeOption == 1; }, always},
        {"lower limit of search bank 10", "LL", ReceiverModel::BC296D, [](Rig&) {},
         [](TransferContext& c) { return programExtendedSearch(c.link, kPreset); },
         [](Rig& r) { return r.rx->searchBank(9).lower == "04625500"; }, always},
        // ---- active banks and delete-bank -------------------------------------------------
        {"active scan banks", "SB ", ReceiverModel::BC296D,
         [](Rig& r) {
             // Store indexes 0 and 2 are active, and the frequencies are left out of the send.
             // Only the active bank commands ("SB ") are in the run's way.
             r.job.context().settings.linkbank = true;
             r.job.context().settings.synctagst = false;
             r.store.activeScanBanks[0] = 1;
             r.store.activeScanBanks[2] = 1;
             r.sel() = {
                 .option = TransferOption::AllBanks, .frequencies = false, .searchEvents = true};
         },
         runSend,
         [](Rig& r) {
             // The three listed values cover banks 1 to 3; the remaining seven of the array are
             // value-initialised to false.
             return r.rx->scanBanks() == std::array<bool, 10>{true, false, true};
         },
         always},
        {"deletion of channel 5", "PM005 ", ReceiverModel::BC296D,
         [](Rig& r) {
             // The receiver holds a frequency on channel 5, so the delete-bank run has something
             // to clear. `expert` is set along with a single-bank selection of bank 0.
             r.rx->channel(5).frequency = "01460000";
             r.job.context().settings.expert = true;
             r.sel() = {.option = TransferOption::SingleBank, .bank = 0};
         },
         runDeleteBank, [](Rig& r) { return r.rx->channel(5).frequency == "00000000"; }, always},
        // ---- the read/send window's opening ----------------------------------------------
        {"receiver identification", "SI", ReceiverModel::BC785D,
         [](Rig&) {
             // An old version.ini is written first. A failed identification must leave "OLD" and
             // the context's model still BC785D.
             std::ofstream(programFolder() / "version.ini", std::ios::binary) << "OLD\r\n";
         },
         openingSequence, [](Rig&) { return versionIni() == "SI BC785D,0000000000,104\r\n"; },
         [](Rig& r) {
             return versionIni() == "OLD\r\n" && r.job.context().model == ReceiverModel::BC785D;
         }},
        // ---- the channel chain of a send --------------------------------------------------
        {"HOLD key before the channels", "KEY07", ReceiverModel::BC296D, channel5ToSend,
         [](TransferContext& c) { return sendFrequencies(c, {5}); },
         [](Rig& r) { return r.rx->channel(5).frequency == "01460000"; }, always},
        {"channel 5", "MA005", ReceiverModel::BC296D, channel5ToSend,
         [](TransferContext& c) { return sendFrequencies(c, {5}); },
         [](Rig& r) { return r.rx->channel(5).tag == "Five"; }, always},
        {"trunk type of bank 1", "TR A", ReceiverModel::BC296D,
         [](Rig& r) {
             // Channel 1 is a trunk row in a type 1 bank while the receiver side records type 0.
             // Sending it must first set the trunk type, which is this item's aim.
             channel5ToSend(r);
             r.store.row(0, 1)[FFrequency] = "0851.0125";
             r.store.row(0, 1)[FTrunk] = "1";
             r.store.trunkType[0] = "1";
             r.job.context().receiverTrunkType[0] = "0";
         },
         [](TransferContext& c) { return sendFrequencies(c, {1}); },
         [](Rig& r) { return r.rx->bank(0).trunkType == 1; }, always},
        // ---- receiver-side windows ------------------------------------------------------
        {"\"Screen Mask:\"", "KEY11", ReceiverModel::BC785D,
         [](Rig& r) {
             // `g_params` outlives each rig, so every window item resets it before setting its one
             // value.
             g_params = {};
             g_params.list(GeneralList::ScreenMask) = 0;
             // In both Screen Mask items the receiver's menu value is one more than the list
             // index: menu 2 reads as 1, and list 1 sends as 2.
             r.rx->setMenuValue("F32", 2);
         },
         [](TransferContext& c) { return readGeneralParameters(c.link, Family::BC7xx, g_params); },
         [](Rig&) { return g_params.list(GeneralList::ScreenMask) == 1; },
         [](Rig&) { return g_params.list(GeneralList::ScreenMask) == 0; }},
        {"\"Screen Mask:\"", "KEY11", ReceiverModel::BC785D,
         [](Rig& r) {
             g_params = {};
             g_params.list(GeneralList::ScreenMask) = 1;
             // The receiver starts at 1, so only a completed send shows 2.
             r.rx->setMenuValue("F32", 1);
         },
         [](TransferContext& c) { return sendGeneralParameters(c.link, Family::BC7xx, g_params); },
         [](Rig& r) { return r.rx->menuValue("F32") == 2; }, always},
        {"full reset", "AC", ReceiverModel::BC250D,
         [](Rig& r) { r.rx->channel(5).frequency = "01550000"; }, resetAnsweredYes,
         [](Rig& r) { return r.rx->channel(5).frequency == "00000000"; }, always},
        {"channel 5 (\"DLN +2\")", "DLN", ReceiverModel::BC785D, [](Rig&) {}, easyDelay2OnChannel5,
         [](Rig& r) { return r.rx->channel(5).delay == 2; }, always},
        {"channel 5", "MA005", ReceiverModel::BC785D, [](Rig&) {}, easyDelay2OnChannel5,
         [](Rig& r) { return r.rx->channel(5).delay == 2; },
         // never written into the channel the receiver happens to be on
         [](Rig& r) { return r.rx->channel(1).delay == 0; }},
    };
}

// The first six faults each spoil one reply and must be survived. The last two keep going for 1000
// replies and must end the run Failed with the item named.
const Fault kFaults[] = {
    {"lost", [](SimFaults& f) { f.loseReplies = 1; }, true},
    {"late", [](SimFaults& f) { f.lateReplies = 1; }, true},
    {"split", [](SimFaults& f) { f.splitReplies = 1; }, true},
    {"noise before it", [](SimFaults& f) { f.garbageBursts = 1; }, true},
    {"ERR, carried out", [](SimFaults& f) { f.errorReplies = 1; }, true},
    {"ERR, not carried out", [](SimFaults& f) { f.refuseCommands = 1; }, true},
    {"never answered", [](SimFaults& f) { f.loseReplies = 1000; }, false},
    {"always refused", [](SimFaults& f) { f.refuseCommands = 1000; }, false},
};

} // namespace

// Every item is run against every fault, each time on a new rig, so no fault or store value
// carries over between runs.
TEST(StageChecks, EveryItemComesAcrossOrIsNamed) {
    for (const Item& item : items()) {
        for (const Fault& fault : kFaults) {
            SCOPED_TRACE(std::string(item.name) + " / " + fault.name);
            Rig rig(item.model);
            item.setup(rig);
            SimFaults& f = rig.sim.faults();
            fault.apply(f);
            // Set after `apply`, so whatever the fault set up touches only the replies to the
            // item's commands.
            f.onlyFor = item.aim;
            const TransferResult r = rig.run(item.run);
            if (fault.survivable) {
                EXPECT_EQ(r.outcome, TransferOutcome::Done) << r.message;
                EXPECT_TRUE(item.right(rig));
            } else {
                EXPECT_EQ(r.outcome, TransferOutcome::Failed);
                // A failure must carry the not-transferred text and also the item's own name, so
                // the message says what was lost.
                EXPECT_NE(r.message.find(linktext::kNotTransferred), std::string::npos)
                    << r.message;
                EXPECT_NE(r.message.find(item.name), std::string::npos) << r.message;
                EXPECT_TRUE(item.kept(rig));
            }
        }
    }
}

// Without faults every item of the table comes across (so the table checks something).
TEST(StageChecks, ItemsComeAcrossOnAGoodLine) {
    // The same table on a line without faults. Every item must come across, so no item passes the
    // fault test only because it does nothing.
    for (const Item& item : items()) {
        SCOPED_TRACE(item.name);
        Rig rig(item.model);
        item.setup(rig);
        const TransferResult r = rig.run(item.run);
        EXPECT_EQ(r.outcome, TransferOutcome::Done) << r.message;
        EXPECT_TRUE(item.right(rig));
    }
}

// The opening's keys are only taken off the line: one answered late cannot end up in
// version.ini, and one never answered names nothing.
TEST(StageChecks, WindowOpeningKeysAnsweredLateOrNever) {
    // Runs the opening with the "QUF" replies either late or lost, 1000 times over. In both cases
    // the opening must end Done and write the BC296D identification line.
    for (const bool never : {false, true}) {
        SCOPED_TRACE(never ? "never" : "late");
        Rig rig(ReceiverModel::BC296D);
        SimFaults& f = rig.sim.faults();
        (never ? f.loseReplies : f.lateReplies) = 1000;
        f.onlyFor = "QUF";
        const TransferResult r = rig.run(openingSequence);
        EXPECT_EQ(r.outcome, TransferOutcome::Done) << r.message;
        EXPECT_EQ(versionIni(), "SI BC296D,0000000000,101\r\n");
    }
}

TEST(StageChecks, FailureNamesOfCommands) {
    // Worked from the cases: the bank letters A to J stand for banks 1 to 10, as "TBN D" gives
    // bank 4 and "BA I J A0" gives bank 10. A trailing value does not change the name, as "TA I B
    // C3 Fire" shows. "PM000" names channel 1000, and a PM with a frequency comes back quoted as
    // the raw command.
    const std::pair<const char*, const char*> cases[] = {
        {"TA I B C3", "ID 3 tag of bank 2 list 3"},
        {"TA I B C3 Fire", "ID 3 tag of bank 2 list 3"},
        {"BA I J A0", "ID 0 beep alert of bank 10 list 1"},
        {"BAN I A A1", "ID 1 beep alert of bank 1 list 1"},
        {"TG C D4 001234", "ID 4 of bank 3 list 4"},
        {"TA L A B L2", "tag of bank 1 list 2"},
        {"TR A 2", "trunk type of bank 1"},
        {"TR C 4 04060000 0125 380 2", "base/offset row 2 of bank 3"},
        {"TBN D", "trunk scanning of bank 4"},
        {"SB ACE", "active scan banks"},
        {"CB J", "active search banks"},
        {"PM000 00000000", "deletion of channel 1000"},
        {"PM005 01460000", "\"PM005 01460000\""},
    };
    for (const auto& [cmd, name] : cases)
        EXPECT_EQ(describeCommand(cmd), name) << cmd;
}

// The editors open with or without a receiver: the opening takes each answer off the line,
// names nothing, and does not wait on every command when nobody answers.
TEST(StageChecks, EditorOpeningOnASilentLine) {
    Rig rig(ReceiverModel::BC785D);
    rig.sim.faults().silent = true;
    // The clock is simulated; `runUntil` advances it until the detached opening reports done.
    const std::int64_t start = rig.clock.nowMs();
    bool done = false;
    // The completion callback ignores any exception and only marks the run as finished.
    startDetached(searchExtenderOpening(rig.job.transport()),
                  [&](std::exception_ptr) { done = true; });
    rig.clock.runUntil([&] { return done; });
    // Five commands go out and less than 2000 simulated ms pass, so the opening does not wait out
    // each command in turn. Nothing is recorded as not transferred.
    EXPECT_EQ(commands(rig.port).size(), 5u);
    EXPECT_LT(rig.clock.nowMs() - start, 2000);
    EXPECT_TRUE(rig.job.transport().notTransferred().empty());
}
