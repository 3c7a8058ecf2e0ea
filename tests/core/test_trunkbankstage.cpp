// The trunk bank settings of the transfer window against the simulated receiver in virtual
// time: the probes and settings per family and trunk type, the waits of a menu walk, the
// base/offset walk, fleet-map blocks on upload and the preset found on download, the
// option digits and display decoding, and a full round trip of ten banks per family.
#include <gtest/gtest.h>

#include "link/linktexts.h"
#include "link/menuwalk.h"
#include "link/readpipeline.h"
#include "link/sendpipeline.h"
#include "link_test_rig.h"
#include "trunk/trunkbankstage.h"
#include "trunk/trunkconfig.h"

using namespace zyr;
using namespace zyr::linktest;

namespace {

// KEY07 and KEY09 are the only keys a folded walk may start and end with, so a walk framed by
// KEY01 stays unfolded.
bool isLeave(const std::string& c) {
    return c == "KEY07" || c == "KEY09";
}
// Exactly "KEY02 " plus one character, so index 6 is the single digit pressed.
bool isDigitKey(const std::string& c) {
    return c.rfind("KEY02 ", 0) == 0 && c.size() == 7;
}

// Folds each menu primitive of a transcript into one token, so the tables below read like
// the menu tables they check:
//   "P 2239 LCD3"    probe of menu 2, 2, bank 3, item 9, reading line 3
//   "S 2234 1"       set of menu 2, 2, bank 3, item 4 to option 1
//   "P 223 s2 LCD3"  stepping probe with "KEY07" twice (then "KEY04")
//   "S 223 s1 2"     stepping set with "KEY07" once
// The leave key before "KEY11" and the one after the walk are part of the token (a token
// is only made when the walk leaves with the same key it started with). Anything else
// stays as it was sent.
std::vector<std::string> fold(const std::vector<std::string>& c) {
    std::vector<std::string> out;
    std::size_t i = 0;
    // Scans left to right. At each index it either folds a whole walk into one token and jumps
    // past it, or copies one command.
    while (i < c.size()) {
        // A walk can only start with a leave key directly followed by KEY11.
        if (i + 1 < c.size() && isLeave(c[i]) && c[i + 1] == "KEY11") {
            std::size_t j = i + 2;
            std::string digits;
            // Collects at most four digit keys.
            while (j < c.size() && isDigitKey(c[j]) && digits.size() < 4)
                digits += c[j++][6];
            int steps = 0;
            // Three digits mark a stepping walk: one or more KEY07 presses must be followed by
            // KEY04. Otherwise steps falls back to 0 and the walk does not fold.
            if (digits.size() == 3) {
                while (j < c.size() && c[j] == "KEY07") {
                    ++steps;
                    ++j;
                }
                if (steps > 0 && j < c.size() && c[j] == "KEY04")
                    ++j;
                else
                    steps = 0;
            }
            const bool walkOk = digits.size() == 4 || steps > 0;
            std::string what = digits + (steps ? " s" + std::to_string(steps) : "");
            std::string token;
            // Example: KEY07, KEY11, KEY02 2, KEY02 2, KEY02 3, KEY02 9, LCD3, KEY07 folds to "P
            // 2239 LCD3". With a digit key in place of LCD3 it is a set such as "S 2234 1". The
            // closing key must equal the opening one.
            if (walkOk && j + 1 < c.size() && c[j].rfind("LCD", 0) == 0 && c[j + 1] == c[i])
                token = "P " + what + " " + c[j];
            else if (walkOk && j + 1 < c.size() && isDigitKey(c[j]) && c[j + 1] == c[i])
                token = "S " + what + " " + c[j].substr(6);
            if (!token.empty()) {
                out.push_back(token);
                // j + 2 skips the reading or option key and the closing leave key.
                i = j + 2;
                continue;
            }
        }
        // A walk that does not match is not dropped: only its first command is copied, and the
        // scan goes on from the next one.
        out.push_back(c[i++]);
    }
    return out;
}

// Concatenates the parts in order, for transcripts built from pieces.
std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The base/offset walk of bank digit `k`, raw: keys to row 1, then `rows` rows read.
std::vector<std::string> baseWalk(char k, int rows, const std::string& leave) {
    // Row 1 is read in three fields, after four KEY04 presses.
    std::vector<std::string> w = {"KEY07", "KEY11", "KEY02 2", "KEY02 2", std::string("KEY02 ") + k,
                                  "KEY04", "KEY04", "KEY04",   "KEY04",   "LCD2",
                                  "KEY04", "LCD2",  "KEY04",   "LCD2"};
    // Each of rows 2 and 3 costs two KEY04 presses before its first field is read; a row beyond
    // `rows` makes the walk leave there. For rows = 1 it reads one field of row 2 and leaves; for
    // rows = 3 it reads all three rows and ends with KEY01 whatever `leave` is.
    for (int r = 2; r <= 3; ++r) {
        w.insert(w.end(), {"KEY04", "KEY04", "LCD2"});
        if (r > rows) {
            w.push_back(leave);
            return w;
        }
        w.insert(w.end(), {"KEY04", "LCD2", "KEY04", "LCD2"});
    }
    w.push_back("KEY01");
    return w;
}

// Reads the eight fleet-map blocks of bank C after the given leave key, then KEY07.
std::vector<std::string> fleetRead(const std::string& leave) {
    return {leave,    "FB C 0", "FB C 1", "FB C 2", "FB C 3",
            "FB C 4", "FB C 5", "FB C 6", "FB C 7", "KEY07"};
}

// A bank of each type with settings that exercise both options of every field; bank 3
// (index 2) is the one the transcript tables use.
void storeBank(BankStore& s, int bank, int type, Family f) {
    s.trunkType[bank] = std::to_string(type);
    // Both arrays are reset first, so fields this type does not set stay at their defaults instead
    // of keeping earlier values.
    s.trunkSystemInfo[bank] = {};
    s.trunkBankSettings[bank] = {};
    auto& i = s.trunkSystemInfo[bank];
    const bool b7 = f == Family::BC7xx;
    // Odd and even banks take opposite options, so neighbouring banks try both choices of a field.
    const bool odd = bank % 2 == 1;
    i[4] = std::to_string(bank % 3); // I-call
    // BC7xx takes bank % 8. Otherwise odd banks get "0", and even ones "1" for types 6, 7 and 9
    // and "2" for the rest. Worked: bank index 2 of type 1 on BC2xx gets "2".
    i[5] = b7 ? std::to_string(bank % 8) : (odd ? "0" : (type >= 6 && type != 8 ? "1" : "2"));
    i[6] = b7 ? (odd ? "1" : "0") : ""; // record (BC7xx only)
    i[8] = odd ? "0" : "1";             // activity ID
    if (type <= 5) {
        i[1] = odd ? "1" : "0"; // status bit
        i[2] = odd ? "0" : "1"; // end code
    }
    // Types 1 and 2 take bank % 5 in field 0, so bank index 2 gets "2"; type 3 alternates "0" and
    // "1".
    if (type == 1 || type == 2) i[0] = std::to_string(bank % 5);
    if (type == 3) i[0] = odd ? "0" : "1";
    if (type == 6 || type == 7 || type == 9) {
        i[1] = odd ? "0" : "1"; // ID format
        i[9] = odd ? "1" : "0"; // emergency alert
    }
    if (type == 8) i[4].clear(); // LTR has no I-call
    auto& rows = s.trunkBankSettings[bank];
    // Type 2 copies preset 6 into row 0, padding values under 10 with a zero, and records "6" in
    // field 7. The transcripts send it as FB C 0 03 to FB C 6 12, with blocks 5 and 7 skipped.
    if (type == 2) {
        const auto& p = fleetMapPreset(6);
        for (int b = 0; b < 8; ++b)
            rows[0][b] = (p[b] < 10 ? "0" : "") + std::to_string(p[b]);
        i[7] = "6";
    }
    if (type == 4) {
        rows[0] = {"0406.0000", "025.00", "380"};
        rows[1] = {"0451.2500", "012.50", "400"};
        rows[2] = {"0500.0000", "006.00", "758"};
    }
    // Type 5 has one real row and a zero second row with an empty offset and code. The transcripts
    // send that second row as "TR C 5 00000000 0000 000 2".
    if (type == 5) {
        rows[0] = {"0136.0000", "012.50", "380"};
        rows[1] = {"0000.0000", "", ""};
    }
}

// Runs a single stage function through the rig and returns its result.
TransferResult runStage(Rig& rig, Task<void> (*stage)(TransferContext&)) {
    return rig.run([stage](TransferContext& c) { return stage(c); });
}

} // namespace

// ---- option digits and display decoding --------------------------------------------------

TEST(TrunkBankStage, OptionDigitsPerFieldKind) {
    using K = TrunkMenuKind;
    struct Case {
        K kind;
        const char* value;
        int option;
    };
    // Worked: an on/off "1" is option 1, and "0" or empty is option 2. I-call 2 maps to option 3
    // and -1 to option 2. Delay2xx 1 and 2 both map to option 1. Delay7xx is the value plus one,
    // but 9 is capped at 8.
    const Case cases[] = {
        {K::OnOff, "1", 1},    {K::OnOff, "0", 2},    {K::OnOff, "", 2},
        {K::EndCode, "1", 1},  {K::EndCode, "0", 2},  {K::Icall, "0", 2},
        {K::Icall, "1", 1},    {K::Icall, "2", 3},    {K::Icall, "-1", 2},
        {K::IdFormat, "0", 1}, {K::IdFormat, "1", 2}, {K::Delay2xx, "0", 2},
        {K::Delay2xx, "1", 1}, {K::Delay2xx, "2", 1}, {K::Delay7xx, "0", 1},
        {K::Delay7xx, "7", 8}, {K::Delay7xx, "9", 8}, {K::Delay7xxShort, "4", 5},
    };
    for (const auto& c : cases) {
        TrunkMenuEntry e;
        e.kind = c.kind;
        EXPECT_EQ(trunkMenuOption(e, c.value), c.option)
            << static_cast<int>(c.kind) << " '" << c.value << "'";
    }
}

TEST(TrunkBankStage, DisplayDecoding) {
    using K = TrunkMenuKind;
    auto line3 = [](const std::string& option) {
        return formatLcdLine(3, option, std::string(16, '*'));
    };
    auto all = [&](const std::string& option) {
        return formatLcdLine(1, "TRUNK SETTING", "") + "\r" + formatLcdLine(2, "MENU 2214", "") +
               "\r" + line3(option) + "\r" + formatLcdLine(4, "", "");
    };
    struct Case {
        K kind;
        std::string onValue;
        std::string text;
        std::optional<std::string> want;
    };
    const Case cases[] = {
        {K::OnOff, "1", line3("1:ON"), "1"},
        {K::OnOff, "1", line3("2:OFF"), "0"},
        {K::OnOff, "1", formatLcdLine(3, "1:ON", ""), "0"}, // not selected
        {K::Delay2xx, "2", line3("1:ON"), "2"},
        {K::EndCode, "1", line3("1:DETECT"), "1"},
        {K::EndCode, "1", line3("2:IGNORE"), "0"},
        {K::IdFormat, "1", formatLcdLine(4, "2:DECIMAL", std::string(16, '*')), "1"},
        {K::IdFormat, "1", formatLcdLine(4, "1:AFS", std::string(16, '*')), "0"},
        {K::Icall, "1", all("2:OFF"), "0"},
        {K::Icall, "1", all("1:ON"), "1"},
        {K::Icall, "1", all("3:ONLY"), "2"},
        {K::Icall, "1", "", std::nullopt}, // no display: the slot keeps its value
        {K::Delay7xx, "1", all("5:INFINITE"), "4"},
        {K::Delay7xx, "1", all("8:-10 SECONDS"), "7"},
        {K::Delay7xx, "1", "", "0"},
        {K::Delay7xxShort, "1", line3("7:-5 SECONDS"), "6"},
        {K::Delay7xxShort, "1", line3("2:1 SECOND"), "1"},
    };
    for (const auto& c : cases) {
        TrunkMenuEntry e;
        e.kind = c.kind;
        e.onValue = c.onValue;
        EXPECT_EQ(decodeTrunkMenu(e, c.text), c.want) << c.text;
    }
}

// ---- fleet maps and base/offset rows -----------------------------------------------------

TEST(TrunkBankStage, FleetBlockContinuation) {
    // block -> continues for "12", "13", "14"
    const bool want[8][3] = {{false, false, false}, {true, true, true},   {false, true, true},
                             {true, true, true},    {false, false, true}, {true, true, true},
                             {false, true, true},   {true, true, true}};
    // Read off the table: with "12" the odd blocks continue the one before, with "13" every block
    // but 0 and 4, and with "14" every block but 0. "04" and "11" never continue.
    for (int b = 0; b < 8; ++b) {
        EXPECT_EQ(fleetBlockContinues(b, "12"), want[b][0]) << b;
        EXPECT_EQ(fleetBlockContinues(b, "13"), want[b][1]) << b;
        EXPECT_EQ(fleetBlockContinues(b, "14"), want[b][2]) << b;
        EXPECT_FALSE(fleetBlockContinues(b, "04"));
        EXPECT_FALSE(fleetBlockContinues(b, "11"));
    }
}

TEST(TrunkBankStage, FleetMapUploadSkipsContinuedBlocksAndPadsCodes) {
    struct Case {
        std::array<std::string, 8> blocks;
        std::vector<std::string> sent;
        std::array<std::string, 8> stored;
        bool whole = true; // the receiver ends up with the store's map
    };
    // In case 1 the 12 on block 6 is sent and the 12 on block 7 continues it, so block 7 is
    // skipped; single digits go out and are stored padded. All 13s send only blocks 0 and 4; all
    // 14s send only block 0. In the last case block 1 is skipped although block 0 holds 03, so the
    // receiver's map differs and `whole` is false.
    const Case cases[] = {
        {{"4", "4", "4", "4", "4", "4", "12", "12"},
         {"FB A 0 04", "FB A 1 04", "FB A 2 04", "FB A 3 04", "FB A 4 04", "FB A 5 04",
          "FB A 6 12"},
         {"04", "04", "04", "04", "04", "04", "12", "12"}},
        {{"13", "13", "13", "13", "13", "13", "13", "13"}, {"FB A 0 13", "FB A 4 13"}, {}},
        {{"14", "14", "14", "14", "14", "14", "14", "14"}, {"FB A 0 14"}, {}},
        // a 12 on an odd block continues the block before it even when that one differs
        {{"3", "12", "11", "4", "0", "0", "0", "0"},
         {"FB A 0 03", "FB A 2 11", "FB A 3 04", "FB A 4 00", "FB A 5 00", "FB A 6 00",
          "FB A 7 00"},
         {"03", "12", "11", "04", "00", "00", "00", "00"},
         false},
    };
    for (const auto& c : cases) {
        Rig rig(ReceiverModel::BC250D);
        rig.store.trunkType[0] = "2";
        for (int b = 0; b < 8; ++b)
            rig.store.trunkBankSettings[0][0][b] = c.blocks[b];
        rig.sel() = {.option = TransferOption::SingleBank, .bank = 0};
        ASSERT_EQ(runStage(rig, sendTrunkBankStage).outcome, TransferOutcome::Done);
        std::vector<std::string> fb;
        for (const auto& cmd : commands(rig.port))
            if (cmd.rfind("FB ", 0) == 0) fb.push_back(cmd);
        EXPECT_EQ(fb, c.sent) << c.blocks[0];
        // An empty stored array in the case means the store is not checked.
        if (!c.stored[0].empty()) {
            for (int b = 0; b < 8; ++b)
                EXPECT_EQ(rig.store.trunkBankSettings[0][0][b], c.stored[b]) << b;
        }
        // what the receiver took reads back as the whole map
        for (int b = 0; b < 8 && c.whole; ++b)
            EXPECT_EQ(rig.rx->bank(0).fleetMap[b], rig.store.trunkBankSettings[0][0][b].size() == 1
                                                       ? "0" + rig.store.trunkBankSettings[0][0][b]
                                                       : rig.store.trunkBankSettings[0][0][b])
                << b;
    }
}

// Field 7 starts at "17" and is overwritten by the preset the downloaded map matches, or by "0"
// when it matches none. The map blocks are stored as read.
TEST(TrunkBankStage, FleetMapDownloadFindsPreset) {
    struct Case {
        std::array<std::string, 8> map;
        std::string preset;
    };
    const Case cases[] = {
        {{"03", "10", "04", "04", "12", "12", "12", "12"}, "6"},
        {{"11", "11", "11", "11", "11", "11", "11", "11"}, "1"},
        {{"00", "00", "00", "00", "00", "00", "00", "04"}, "12"},
        {{"04", "04", "04", "04", "04", "04", "04", "03"}, "0"}, // custom
    };
    for (const auto& c : cases) {
        Rig rig(ReceiverModel::BC785D);
        rig.rx->bank(4).trunkType = 2;
        rig.rx->bank(4).fleetMap = c.map;
        rig.store.trunkType[4] = "2";
        rig.store.trunkSystemInfo[4][7] = "17";
        rig.sel() = {.option = TransferOption::SingleBank, .bank = 4};
        ASSERT_EQ(runStage(rig, readTrunkBankStage).outcome, TransferOutcome::Done);
        EXPECT_EQ(rig.store.trunkSystemInfo[4][7], c.preset);
        for (int b = 0; b < 8; ++b)
            EXPECT_EQ(rig.store.trunkBankSettings[4][0][b], c.map[b]);
    }
}

TEST(TrunkBankStage, BaseOffsetRowsAreNormalisedBeforeSending) {
    struct Case {
        int type;
        std::array<std::string, 3> row;
        int number;
        std::string want;
    };
    // Worked: a frequency of 136 goes out as 01360000; an offset of 12.5 as 0125, 25 as 0250 and
    // 6.25 as 0062; " 406.00005" becomes 04060001. For type 4 a zero or empty frequency sends an
    // all-zero row, while type 5 still sends the offset with a zero frequency.
    const Case cases[] = {
        {5, {"136", "12.5", "380"}, 1, "TR C 5 01360000 0125 380 1"},
        {4, {"0451.25", "25", "758"}, 2, "TR C 4 04512500 0250 758 2"},
        {4, {" 406.00005", "6.25", "400"}, 1, "TR C 4 04060001 0062 400 1"},
        {4, {"0", "", ""}, 3, "TR C 4 00000000 0000 000 3"},
        {4, {"", "12.5", "380"}, 2, "TR C 4 00000000 0000 000 2"},
        // a VHF row goes out as built; an empty offset keeps the row's shape
        {5, {"", "", ""}, 2, "TR C 5 00000000 0000 000 2"},
        {5, {"0", "12.50", ""}, 3, "TR C 5 00000000 0125 000 3"},
    };
    for (const auto& c : cases) {
        std::array<std::string, 8> row{};
        row[0] = c.row[0];
        row[1] = c.row[1];
        row[2] = c.row[2];
        // Bank index 2 shows as letter C in the command.
        EXPECT_EQ(baseOffsetRowCommand(2, c.type, row, c.number), c.want);
    }
}

// For both families, and for one to three filled rows on the receiver, the read walk must stop at
// the first empty row. The store must end up with exactly the filled rows.
TEST(TrunkBankStage, BaseOffsetWalkStopsAtTheFirstEmptyRow) {
    for (auto model : {ReceiverModel::BC296D, ReceiverModel::BC796D}) {
        const bool b7 = familyOf(model) == Family::BC7xx;
        for (int rows = 1; rows <= 3; ++rows) {
            SCOPED_TRACE(modelName(model) + " rows " + std::to_string(rows));
            Rig rig(model);
            SimBank& bk = rig.rx->bank(2);
            bk.trunkType = 4;
            bk.baseOffset = {"04060000 0125 380", rows >= 2 ? "04512500 0250 400" : "",
                             rows >= 3 ? "05000000 0060 758" : ""};
            rig.store.trunkType[2] = "4";
            // stale values the download replaces or clears
            rig.store.trunkBankSettings[2][1] = {"0999.0000", "999.99", "999"};
            rig.store.trunkBankSettings[2][2] = {"0999.0000", "999.99", "999"};
            rig.sel() = {.option = TransferOption::SingleBank, .bank = 2};
            ASSERT_EQ(runStage(rig, readTrunkBankStage).outcome, TransferOutcome::Done);

            const auto cmds = commands(rig.port);
            // The base/offset walk is the KEY11 whose fourth following command is KEY04. In the
            // four-digit probes that position holds a digit key, and in stepping probes KEY07.
            auto at = std::find(cmds.begin(), cmds.end(), "KEY11");
            while (at != cmds.end() && *(at + 4) != "KEY04")
                at = std::find(at + 1, cmds.end(), "KEY11");
            ASSERT_NE(at, cmds.end());
            // Runs from the leave key before KEY11 up to, but not including, the last command.
            std::vector<std::string> walk(at - 1, cmds.end() - 1); // up to the final KEY07
            // The BC7xx family leaves the walk with KEY01, the BC2xx family with KEY07.
            EXPECT_EQ(walk, baseWalk('3', rows, b7 ? "KEY01" : "KEY07"));

            const auto& s = rig.store.trunkBankSettings[2];
            EXPECT_EQ(s[0][0], "0406.0000");
            EXPECT_EQ(s[0][1], "012.50");
            EXPECT_EQ(s[0][2], "380");
            using Row = std::array<std::string, 3>;
            // The first empty row read is stored as "0000.0000" with an empty offset and code. A
            // row the walk never reached is cleared to empty strings, so with one filled row, row
            // 3 is all empty.
            const Row row2 =
                rows >= 2 ? Row{"0451.2500", "025.00", "400"} : Row{"0000.0000", "", ""};
            const Row row3 = rows >= 3   ? Row{"0500.0000", "006.00", "758"}
                             : rows == 2 ? Row{"0000.0000", "", ""}
                                         : Row{"", "", ""};
            EXPECT_EQ((Row{s[1][0], s[1][1], s[1][2]}), row2);
            EXPECT_EQ((Row{s[2][0], s[2][1], s[2][2]}), row3);
        }
    }
}

// ---- transcripts ---------------------------------------------------------------------------

// Read and send of bank 3 (letter C, menu digit 3) for every type and both families; menu
// walks folded (see `fold`).
TEST(TrunkBankStage, TranscriptsPerFamilyAndType) {
    using V = std::vector<std::string>;
    struct Case {
        Family family;
        int type;
        V read;
        V send;
    };
    const V end2 = {"KEY07"};
    const V tc = {"TC C"};
    // BC2xx sends open and end with KEY07, while BC7xx sends open with MA001. The TR code is
    // swapped against the store type for 1/2 and 8/9: type 1 sends TR C 2 and type 8 sends TR C 9.
    // "TC C" is read only for types 1 to 3, the fleet map only for type 2 and the base/offset rows
    // only for types 4 and 5.
    const std::vector<Case> cases = {
        // ---- BC2xx
        {Family::BC2xx,
         1,
         {"TBN C", "TC C", "P 2239 LCD3", "P 2230 LCD3", "P 2237 LCD3", "P 2238 LCD", "P 2234 LCD3",
          "KEY07"},
         {"KEY07", "TBN C", "TR C 2", "TBNC", "S 2234 1", "S 2237 1", "S 2238 3", "S 2239 2",
          "S 2230 1", "TCN C P2", "KEY07"}},
        {Family::BC2xx,
         2,
         join({{"TBN C", "TC C", "P 2239 LCD3", "P 2230 LCD3", "P 2237 LCD3", "P 2238 LCD",
                "P 2234 LCD3"},
               fleetRead("KEY07"),
               {"KEY07"}}),
         {"KEY07", "TBN C", "TR C 1", "TBNC", "FB C 0 03", "FB C 1 10", "FB C 2 04", "FB C 3 04",
          "FB C 4 12", "FB C 6 12", "KEY07", "S 2234 1", "S 2237 1", "S 2238 3", "S 2239 2",
          "S 2230 1", "TCN C P2", "KEY07"}},
        {Family::BC2xx,
         3,
         {"TBN C", "TC C", "P 2239 LCD3", "P 2230 LCD3", "P 2237 LCD3", "P 2238 LCD", "P 2234 LCD3",
          "KEY07"},
         {"KEY07", "TBN C", "TR C 3", "TBNC", "S 2234 1", "S 2237 1", "S 2238 3", "S 2239 2",
          "S 2230 1", "TCN C", "KEY07"}},
        {Family::BC2xx,
         4,
         join({{"TBN C", "P 2239 LCD3", "P 2230 LCD3", "P 2237 LCD3", "P 2238 LCD", "P 2234 LCD3"},
               baseWalk('3', 3, "KEY07"),
               {"KEY07"}}),
         {"KEY07", "TBN C", "TR C 4 04060000 0250 380 1", "TR C 4 04512500 0125 400 2",
          "TR C 4 05000000 0060 758 3", "TBNC", "S 2234 1", "S 2237 1", "S 2238 3", "S 2239 2",
          "S 2230 1", "KEY07"}},
        {Family::BC2xx,
         5,
         join({{"TBN C", "P 2239 LCD3", "P 2230 LCD3", "P 2237 LCD3", "P 2238 LCD", "P 2234 LCD3"},
               baseWalk('3', 1, "KEY07"),
               {"KEY07"}}),
         {"KEY07", "TBN C", "TR C 5 01360000 0125 380 1", "TR C 5 00000000 0000 000 2",
          "TR C 5 00000000 0000 000 3", "TBNC", "S 2234 1", "S 2237 1", "S 2238 3", "S 2239 2",
          "S 2230 1", "KEY07"}},
        {Family::BC2xx,
         6,
         {"TBN C", "P 2230 LCD3", "P 2238 LCD", "P 2234 LCD3", "P 2237 LCD3", "P 2239 LCD3",
          "KEY07"},
         {"KEY07", "TBN C", "TR C 6", "TBNC", "S 2234 1", "S 2237 1", "S 2238 3", "S 2230 2",
          "S 2239 2", "KEY07"}},
        {Family::BC2xx,
         7,
         {"TBN C", "P 2230 LCD3", "P 2238 LCD", "P 2234 LCD3", "P 2237 LCD3", "P 2239 LCD3",
          "KEY07"},
         {"KEY07", "TBN C", "TR C 7", "TBNC", "S 2234 1", "S 2237 1", "S 2238 3", "S 2230 2",
          "S 2239 2", "KEY07"}},
        {Family::BC2xx,
         8,
         {"TBN C", "P 2234 LCD3", "P 2237 LCD3", "KEY07"},
         {"KEY07", "TBN C", "TR C 9", "TBNC", "S 2234 1", "S 2237 1", "KEY07"}},
        {Family::BC2xx,
         9,
         {"TBN C", "P 2230 LCD3", "P 2238 LCD", "P 2234 LCD3", "P 2237 LCD3", "P 2239 LCD3",
          "KEY07"},
         {"KEY07", "TBN C", "TR C 8", "TBNC", "S 2234 1", "S 2237 1", "S 2238 3", "S 2230 2",
          "S 2239 2", "KEY07"}},
        // ---- BC7xx
        {Family::BC7xx,
         1,
         {"TBN C", "TC C", "P 2230 LCD3", "P 223 s2 LCD3", "P 2238 LCD3", "P 2239 LCD",
          "P 2234 LCD", "P 2235 LCD3", "KEY07"},
         {"MA001", "TBN C", "TR C 2", "TBNC", "S 2234 3", "S 2238 1", "S 2235 2", "S 2239 3",
          "S 2230 2", "S 223 s2 1", "TCN C P2"}},
        {Family::BC7xx,
         2,
         join({{"TBN C", "TC C", "P 2230 LCD3", "P 223 s2 LCD3", "P 2238 LCD3", "P 2239 LCD",
                "P 2234 LCD", "P 2235 LCD3"},
               fleetRead("KEY01"),
               {"KEY07"}}),
         {"MA001", "TBN C", "TR C 1", "TBNC", "FB C 0 03", "FB C 1 10", "FB C 2 04", "FB C 3 04",
          "FB C 4 12", "FB C 6 12", "KEY09", "S 2234 3", "S 2238 1", "S 2235 2", "S 2239 3",
          "S 2230 2", "S 223 s2 1", "TCN C P2"}},
        {Family::BC7xx,
         3,
         {"TBN C", "TC C", "P 2230 LCD3", "P 223 s2 LCD3", "P 2238 LCD3", "P 2239 LCD",
          "P 2234 LCD", "P 2235 LCD3", "KEY07"},
         {"MA001", "TBN C", "TR C 3", "TBNC", "S 2234 3", "S 2238 1", "S 2235 2", "S 2239 3",
          "S 2230 2", "S 223 s2 1", "TCN C"}},
        {Family::BC7xx,
         4,
         join({{"TBN C", "P 2230 LCD3", "P 223 s1 LCD3", "P 2238 LCD3", "P 2239 LCD", "P 2234 LCD",
                "P 2235 LCD3"},
               baseWalk('3', 3, "KEY01"),
               {"KEY07"}}),
         {"MA001", "TBN C", "TR C 4 04060000 0250 380 1", "TR C 4 04512500 0125 400 2",
          "TR C 4 05000000 0060 758 3", "TBNC", "S 2234 3", "S 2238 1", "S 2235 2", "S 2239 3",
          "S 2230 2", "S 223 s1 1"}},
        {Family::BC7xx,
         5,
         join({{"TBN C", "P 2230 LCD3", "P 223 s1 LCD3", "P 2238 LCD3", "P 2239 LCD", "P 2234 LCD",
                "P 2235 LCD3"},
               baseWalk('3', 1, "KEY01"),
               {"KEY07"}}),
         {"MA001", "TBN C", "TR C 5 01360000 0125 380 1", "TR C 5 00000000 0000 000 2",
          "TR C 5 00000000 0000 000 3", "TBNC", "S 2234 3", "S 2238 1", "S 2235 2", "S 2239 3",
          "S 2230 2", "S 223 s1 1"}},
        {Family::BC7xx,
         6,
         {"TBN C", "P 223 s1 LCD4", "P 2239 LCD", "P 2234 LCD", "P 2235 LCD3", "P 2238 LCD3",
          "P 2230 LCD3", "KEY07"},
         {"MA001", "TBN C", "TR C 6", "TBNC", "S 2234 3", "S 2238 1", "S 2235 2", "S 2239 3",
          "S 223 s1 2", "S 2230 2"}},
        {Family::BC7xx,
         9,
         {"TBN C", "P 223 s1 LCD4", "P 2239 LCD", "P 2234 LCD", "P 2235 LCD3", "P 2238 LCD3",
          "P 2230 LCD3", "KEY07"},
         {"MA001", "TBN C", "TR C 8", "TBNC", "S 2234 3", "S 2238 1", "S 2235 2", "S 2239 3",
          "S 223 s1 2", "S 2230 2"}},
        {Family::BC7xx,
         7,
         {"TBN C", "P 223 s1 LCD4", "P 2239 LCD", "P 2234 LCD", "P 2235 LCD3", "P 2238 LCD3",
          "P 2230 LCD3", "KEY07"},
         {"MA001", "TBN C", "TR C 7", "TBNC", "S 2234 3", "S 2238 1", "S 2235 2", "S 2239 3",
          "S 223 s1 2", "S 2230 2"}},
        {Family::BC7xx,
         8,
         {"TBN C", "P 2234 LCD3", "P 2238 LCD3", "P 2235 LCD3", "KEY07"},
         {"MA001", "TBN C", "TR C 9", "TBNC", "S 2234 3", "S 2238 1", "S 2235 2"}},
    };
    for (const auto& c : cases) {
        // BC2xx cases run on a BC250D, BC7xx cases on a BC785D.
        const auto model =
            c.family == Family::BC2xx ? ReceiverModel::BC250D : ReceiverModel::BC785D;
        SCOPED_TRACE(modelName(model) + " type " + std::to_string(c.type));
        // The send runs first; its receiver's state is then copied into a second rig, so the read
        // transcript is taken against what the send left on the receiver.
        Rig send(model);
        storeBank(send.store, 2, c.type, c.family);
        send.sel() = {.option = TransferOption::SingleBank, .bank = 2};
        ASSERT_EQ(runStage(send, sendTrunkBankStage).outcome, TransferOutcome::Done);
        EXPECT_EQ(fold(commands(send.port)), c.send);

        Rig read(model);
        ASSERT_TRUE(read.rx->setStateText(send.rx->stateText()));
        // The read also needs the bank's trunk type in the store, since the probes differ by type.
        read.store.trunkType[2] = std::to_string(c.type);
        read.sel() = {.option = TransferOption::SingleBank, .bank = 2};
        ASSERT_EQ(runStage(read, readTrunkBankStage).outcome, TransferOutcome::Done);
        EXPECT_EQ(fold(commands(read.port)), c.read);
    }
}

// The waits of a probe and a set: the link delay after every key, 0.1 s from the display
// request to the read; the waits of the bank's own commands are delay1.
TEST(TrunkBankStage, WaitsOfMenuWalks) {
    // The rig is built with 40, and every gap checked below is 40 ms except the one noted.
    Rig rig(ReceiverModel::BC296D, 40);
    // Type 8 on bank A, with fields 5 and 8 set, gives two set walks: menu 2214 option 1 and menu
    // 2217 option 1, each framed by KEY07.
    rig.store.trunkType[0] = "8";
    rig.store.trunkSystemInfo[0][5] = "2";
    rig.store.trunkSystemInfo[0][8] = "1";
    rig.sel() = {.option = TransferOption::SingleBank, .bank = 0};
    ASSERT_EQ(runStage(rig, sendTrunkBankStage).outcome, TransferOutcome::Done);
    const std::vector<std::string> want = {
        "KEY07",   "TBN A",   "TR A 9",  "TBNA",    "KEY07",   "KEY11", "KEY02 2",
        "KEY02 2", "KEY02 1", "KEY02 4", "KEY02 1", "KEY07",   "KEY07", "KEY11",
        "KEY02 2", "KEY02 2", "KEY02 1", "KEY02 7", "KEY02 1", "KEY07", "KEY07"};
    ASSERT_EQ(commands(rig.port), want);
    std::vector<int> gaps(want.size() - 1, 40);
    gaps[2] = 20; // "TR" has no wait of its own: "TBN" follows its "OK" (a 20 ms listening step)
    // log holds each command with the virtual time it was written; gaps[i - 1] is the time between
    // entries i - 1 and i.
    for (std::size_t i = 1; i < rig.port.log.size(); ++i)
        EXPECT_EQ(rig.port.log[i].at - rig.port.log[i - 1].at, gaps[i - 1]) << i;

    Rig probe(ReceiverModel::BC296D, 40);
    probe.store.trunkType[0] = "8";
    probe.sel() = {.option = TransferOption::SingleBank, .bank = 0};
    ASSERT_EQ(runStage(probe, readTrunkBankStage).outcome, TransferOutcome::Done);
    // In the read, the display request LCD3 comes 40 ms after the last key, and the next command,
    // KEY07, comes 100 ms after the request.
    const auto& log = probe.port.log;
    // At least ten entries, so the indices up to 8 below exist.
    ASSERT_GE(log.size(), 10u);
    EXPECT_EQ(log[1].cmd, "KEY07");
    EXPECT_EQ(log[1].at - log[0].at, 40); // "TBN A", link delay, read
    for (std::size_t i = 2; i <= 6; ++i)
        EXPECT_EQ(log[i].at - log[i - 1].at, 40) << log[i].cmd;
    EXPECT_EQ(log[7].cmd, "LCD3");
    EXPECT_EQ(log[7].at - log[6].at, 40);
    EXPECT_EQ(log[8].cmd, "KEY07");
    EXPECT_EQ(log[8].at - log[7].at, 100);
}

// ---- round trip --------------------------------------------------------------------------

// Ten banks of every type go out through the send pipeline, the store forgets its trunk
// settings, the read window's activation and the read pipeline bring them back.
TEST(TrunkBankStage, RoundTripThroughTheReceiver) {
    registerTrunkBankStages(transferStages());
    // Each type 1 to 9 once, plus a second type-2 bank at index 9 that gets a custom fleet map.
    const int types[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 2};
    for (auto model : {ReceiverModel::BC250D, ReceiverModel::BC785D, ReceiverModel::UBC3300,
                       ReceiverModel::BC796D}) {
        const Family f = familyOf(model);
        SCOPED_TRACE(modelName(model));
        Rig rig(model);
        rig.job.context().settings.ubc3300Support = true;
        for (int b = 0; b < 10; ++b)
            storeBank(rig.store, b, types[b], f);
        // a custom map on bank 10
        rig.store.trunkBankSettings[9][0] = {"04", "04", "12", "12", "11", "03", "03", "00"};
        // That map matches no preset, so field 7 is "0", as in the custom case of the download
        // test.
        rig.store.trunkSystemInfo[9][7] = "0";
        // A copy of the filled store, compared with what the read brings back.
        const BankStore want = rig.store;
        std::vector<std::string> status;
        rig.job.transport().observer().status = [&](const std::string& s) { status.push_back(s); };

        // Only trunk bank settings, over all banks, with frequencies off.
        rig.sel() = {
            .option = TransferOption::AllBanks, .frequencies = false, .trunkBankSettings = true};
        rig.job.context().settings.synctagst = false;
        auto sent = rig.run([](TransferContext& c) { return runSend(c); });
        ASSERT_EQ(sent.outcome, TransferOutcome::Done) << sent.message;
        EXPECT_NE(std::find(status.begin(), status.end(), "0 - 9 Sending Trunk settings bank: 4"),
                  status.end());
        for (int b = 0; b < 10; ++b)
            EXPECT_EQ(rig.rx->bank(b).trunkType, types[b]) << b;

        // The store forgets its trunk data, so anything equal to `want` afterwards must have come
        // from the receiver.
        for (int b = 0; b < 10; ++b) {
            rig.store.trunkType[b] = "0";
            rig.store.trunkSystemInfo[b] = {};
            rig.store.trunkBankSettings[b] = {};
        }
        status.clear();
        auto activated = rig.run([](TransferContext& c) { return activateReadWindow(c); });
        ASSERT_EQ(activated.outcome, TransferOutcome::Done);
        auto read = rig.run([](TransferContext& c) { return runRead(c); });
        ASSERT_EQ(read.outcome, TransferOutcome::Done) << read.message;
        // The settings numbers run 1 to 10. The base/offset and fleet-map numbers match the
        // zero-based indices of the type 4 and 5 banks (3, 4) and of the type 2 banks (1, 9).
        for (const char* s :
             {"Reading Trunk Settings Bank:1", "Reading Trunk Settings Bank:10",
              "Reading Trunk Settings Ok", "Reading Base/Offset: 3", "Reading Base/Offset: 4",
              "Reading fleetmap: 1", "Reading fleetmap: 9"})
            EXPECT_NE(std::find(status.begin(), status.end(), s), status.end()) << s;

        for (int b = 0; b < 10; ++b) {
            SCOPED_TRACE("bank " + std::to_string(b + 1));
            EXPECT_EQ(rig.store.trunkType[b], want.trunkType[b]);
            EXPECT_EQ(rig.store.trunkBankSettings[b], want.trunkBankSettings[b]);
            // the BC2xx family keeps no record setting for a trunk bank
            auto expected = want.trunkSystemInfo[b];
            if (f == Family::BC2xx) expected[6].clear();
            EXPECT_EQ(rig.store.trunkSystemInfo[b], expected);
        }
    }
}

// A selection without its banks is refused before anything is sent: "Single Bank:" without
// a bank, and no option at all (which must not fall back to every bank).
TEST(TrunkBankStage, SelectionWithoutBanksIsRefused) {
    struct Case {
        TransferOption option;
        int bank;
        const char* readText;
        const char* sendText;
    };
    // SingleBank with no bank gives the select-bank messages. No option gives the option message,
    // even with a bank set.
    const Case cases[] = {
        {TransferOption::SingleBank, -1, linktext::kSelectBankDownload,
         linktext::kSelectBankUpload},
        {TransferOption::None, -1, linktext::kSelectOption, linktext::kSelectOption},
        {TransferOption::None, 3, linktext::kSelectOption, linktext::kSelectOption},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.option));
        Rig rig(ReceiverModel::BC250D);
        // Every bank has a trunk type, so the refusal cannot come from an empty upload.
        for (int b = 0; b < 10; ++b)
            rig.store.trunkType[b] = "1";
        rig.sel() = {.option = k.option, .bank = k.bank};
        EXPECT_EQ(runStage(rig, sendTrunkBankStage).outcome, TransferOutcome::Refused);
        EXPECT_EQ(runStage(rig, readTrunkBankStage).outcome, TransferOutcome::Refused);
        // One message from the send, then one from the read, in that order.
        EXPECT_EQ(rig.messages, (std::vector<std::string>{k.sendText, k.readText}));
        EXPECT_TRUE(commands(rig.port).empty());
    }
}

// Banks without a trunk type are left alone by the upload; STOP ends the stage.
TEST(TrunkBankStage, UploadSkipsConventionalBanksAndStops) {
    // Only banks 1 and 7 carry a trunk type, so only TBN B and TBN H go out.
    Rig rig(ReceiverModel::BC796D);
    rig.store.trunkType[1] = "6";
    rig.store.trunkType[7] = "8";
    rig.sel() = {.option = TransferOption::AllBanks};
    ASSERT_EQ(runStage(rig, sendTrunkBankStage).outcome, TransferOutcome::Done);
    std::vector<std::string> tr;
    for (const auto& c : commands(rig.port))
        if (c.rfind("TBN ", 0) == 0) tr.push_back(c);
    EXPECT_EQ(tr, (std::vector<std::string>{"TBN B", "TBN H"}));

    Rig stop(ReceiverModel::BC796D);
    stop.store.trunkType[1] = "6";
    stop.store.trunkType[7] = "8";
    stop.sel() = {.option = TransferOption::AllBanks};
    // A single-shot at 300 ms of virtual time calls stop(), and the stage ends as Stopped before
    // it reaches bank H.
    stop.clock.singleShot(300, [&] { stop.job.stop(); });
    EXPECT_EQ(runStage(stop, sendTrunkBankStage).outcome, TransferOutcome::Stopped);
    for (const auto& c : commands(stop.port))
        EXPECT_NE(c, "TBN H");
}
